/*
 * A dialog for the monthly height and weight increments held in the growth settings. The
 * constructor builds the two number edits and two buttons, wires the buttons, calls FormCreate and
 * centres itself on the primary screen. FormCreate reads both increments and records what the
 * edits then show. bStartClick compares the edits against those shown values to choose between the
 * value read and the value typed, so an untouched edit saves what the file held.
 */
#include "tfrmavgset.h"
#include "growthsettings.h"
#include "writefailure.h"
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Builds one increment edit with three decimals, a range of ±999.999, no arrow buttons and a bold
// right-aligned value.
QDoubleSpinBox *numberEdit(QWidget *parent, const char *name)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(3);
    e->setRange(-999.999, 999.999);
    e->setSingleStep(0.01);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setLocale(QLocale::c()); // the file and the edit both show a point
    return e;
}
}

TfrmAvgSet::TfrmAvgSet(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAvgSet"));
    setWindowTitle(QStringLiteral("평균값설정"));
    edtHAvg = numberEdit(this, "edtHAvg");
    edtWAvg = numberEdit(this, "edtWAvg");
    bStart = new QPushButton(QStringLiteral("설정"), this);
    bStart->setObjectName(QStringLiteral("bStart"));
    bCancel = new QPushButton(QStringLiteral("닫기"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    // With auto-default off, neither button becomes the one that Enter presses while an edit has
    // focus.
    bStart->setAutoDefault(false);
    bCancel->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("신장평균값"), this), 0, 0);
    grid->addWidget(edtHAvg, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("체중평균값"), this), 1, 0);
    grid->addWidget(edtWAvg, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bStart);
    buttons->addWidget(bCancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addStretch();
    v->addLayout(buttons);
    setFixedSize(240, 130);

    connect(bStart, &QPushButton::clicked, this, &TfrmAvgSet::bStartClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmAvgSet::bCancelClick);
    // FormCreate runs after the fixed size is set and before centring, so rect() already has its
    // final size when the dialog is moved.
    FormCreate();

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmAvgSet::FormCreate()
{
    // Defaults shown for a file that could not be read are not what it holds: nothing to save then.
    const bool readable = GrowthSettings::readableOrSay(windowTitle());
    // When the settings cannot be read, both edits and the save button are disabled, and only
    // closing is left.
    for (QWidget *w : {static_cast<QWidget *>(edtHAvg), static_cast<QWidget *>(edtWAvg), static_cast<QWidget *>(bStart)})
        w->setEnabled(readable);
    m_readH = GrowthSettings::heightStep();
    m_readW = GrowthSettings::weightStep();
    edtHAvg->setValue(m_readH);
    edtWAvg->setValue(m_readW);
    // Read back after setValue, so these hold the edit's own rounding and clamping of the stored
    // value.
    m_shownH = edtHAvg->value();
    m_shownW = edtWAvg->value();
}

void TfrmAvgSet::bStartClick()
{
    // Example: the file holds 0.12345 and the edit shows 0.123; left untouched, 0.12345 is
    // written, while a typed 0.2 is written as 0.2.
    const double h = edtHAvg->value() == m_shownH ? m_readH : edtHAvg->value();
    const double w = edtWAvg->value() == m_shownW ? m_readW : edtWAvg->value();
    QString error;
    // A failed write is reported and the dialog stays open with the values shown.
    if (!GrowthSettings::setSteps(h, w, &error))
        WriteFailure::report(error, QStringLiteral("평균값을 저장하지 못했습니다."));
}

void TfrmAvgSet::bCancelClick()
{
    close();
}
