#include "tfrmcomset.h"
#include "growthsettings.h"
#include "scaleport.h"
#include "radiogroup.h"
#include "writefailure.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmComSet::TfrmComSet(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmComSet"));
    setWindowTitle(QStringLiteral("통신포트설정"));
    rgCom = new RadioGroup(QString(), {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                                        QStringLiteral("COM4")},
                           1, this);
    rgCom->setObjectName(QStringLiteral("rgCom"));
    bStart = new QPushButton(QStringLiteral("설정"), this);
    bStart->setObjectName(QStringLiteral("bStart"));
    bCancel = new QPushButton(QStringLiteral("닫기"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bStart->setAutoDefault(false);
    bCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bStart);
    buttons->addWidget(bCancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(rgCom);
    v->addLayout(buttons);
    setFixedSize(220, 200);

    connect(bStart, &QPushButton::clicked, this, &TfrmComSet::bStartClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmComSet::bCancelClick);
    FormCreate();

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmComSet::FormCreate()
{
    // The first port shown for a file that could not be read is not what it holds: nothing to save then.
    const bool readable = GrowthSettings::readableOrSay(windowTitle());
    rgCom->setEnabled(readable);
    bStart->setEnabled(readable);
    // A number outside the four ports (or a device path) selects nothing.
    rgCom->setItemIndex(ScalePort::portNumber() - 1);
}

void TfrmComSet::bStartClick()
{
    // With nothing chosen there is no port to write; a 0 would name no port at all.
    const int i = rgCom->itemIndex();
    QString error;
    if (i >= 0 && !ScalePort::setPortNumber(i + 1, &error))
        WriteFailure::report(error, QStringLiteral("통신포트를 저장하지 못했습니다."));
}

void TfrmComSet::bCancelClick()
{
    close();
}
