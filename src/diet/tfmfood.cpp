#include "tfmfood.h"
#include "cp949.h"
#include "db/query.h"
#include "dietbutton.h"
#include "dietresources.h"
#include "messageservice.h"
#include "programdir.h"
#include "tdm.h"
#include "tfmmemberinfo.h"
#include "tmcheckbox.h"
#include "uidlist.h"
#include "trptfood.h"
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

const QStringList TfmFood::Bounds{
    QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라"), QStringLiteral("마"),
    QStringLiteral("바"), QStringLiteral("사"), QStringLiteral("아"), QStringLiteral("자"), QStringLiteral("차"),
    QStringLiteral("카"), QStringLiteral("타"), QStringLiteral("파"), QStringLiteral("하"), QStringLiteral("힝")};

namespace {
const int DesignWidth = 801;
const int StripHeight = 45;
const QString CheckName = QStringLiteral("Mcheck");
}

TfmFood::TfmFood(QWidget *parent)
    : TfmMemberBase(parent)
{
    initDietResources();
    buildForm();
    FormCreate();
}

TfmFood::~TfmFood() = default;

void TfmFood::buildForm()
{
    setObjectName(QStringLiteral("fmFood"));
    setWindowTitle(QStringLiteral("우리아이 체질에 맞는 식이요법"));
    QFont f(QStringLiteral("굴림체"));
    f.setPixelSize(13);
    setFont(f);
    resize(DesignWidth, 614);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);

    pnlTop = new QWidget(Panel1);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    QPalette pal = pnlTop->palette();
    pal.setColor(QPalette::Window, QColor(232, 231, 226));
    pnlTop->setPalette(pal);

    lblTitle = new QLabel(QStringLiteral("체질에 맞는 식이요법"), pnlTop);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf(QStringLiteral("휴먼모음T"));
    tf.setPixelSize(27);
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->setGeometry(16, 4, 400, 37);

    dxButton4 = new DietButton(QStringLiteral("신규"), QStringLiteral(":/diet/button-new.png"), pnlTop);
    dxButton4->setObjectName(QStringLiteral("dxButton4"));
    dxButton2 = new DietButton(QStringLiteral("전체선택"), QStringLiteral(":/diet/button-selectall.png"), pnlTop);
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    dxButton3 = new DietButton(QStringLiteral("전체해제"), QStringLiteral(":/diet/button-clearall.png"), pnlTop);
    dxButton3->setObjectName(QStringLiteral("dxButton3"));
    dxButton1 = new DietButton(QStringLiteral(" 체질에 맞는   식이요법"), QStringLiteral(":/diet/button-print.png"), pnlTop);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    connect(dxButton1, &QPushButton::clicked, this, &TfmFood::dxButton1Click);
    connect(dxButton2, &QPushButton::clicked, this, &TfmFood::dxButton2Click);
    connect(dxButton3, &QPushButton::clicked, this, &TfmFood::dxButton3Click);
    connect(dxButton4, &QPushButton::clicked, this, &TfmFood::dxButton4Click);

    SBox = new QScrollArea(Panel1);
    SBox->setObjectName(QStringLiteral("SBox"));
    SBox->setFrameShape(QFrame::NoFrame);
    SBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SBox->setWidgetResizable(false);
    SBox->setBackgroundRole(QPalette::Base);
    QPalette white = SBox->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    SBox->setPalette(white);
    SBox->verticalScrollBar()->setSingleStep(RowHeight);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("SBoxContent"));
    m_content->setAutoFillBackground(true);
    m_content->setPalette(white);
    m_content->setFont(QFont(QStringLiteral("돋움체"), 11)); // the check boxes' font
    SBox->setWidget(m_content);
    SBox->viewport()->installEventFilter(this);

    Panel1->installEventFilter(this);
}

void TfmFood::FormCreate()
{
    FCheckCount = 0;
}

// The buttons keep their distance from the right edge, as designed on an 801-pixel screen.
void TfmFood::placeButtons()
{
    const int shift = pnlTop->width() - DesignWidth;
    dxButton4->setGeometry(469 + shift, 4, 40, 36);
    dxButton2->setGeometry(521 + shift, 4, 40, 36);
    dxButton3->setGeometry(563 + shift, 4, 40, 36);
    dxButton1->setGeometry(620 + shift, 4, 129, 36);
}

bool TfmFood::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize) {
        Panel1Resize();
    } else if (SBox && watched == SBox->viewport() && event->type() == QEvent::Wheel) {
        FormMouseWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
        event->accept();
        return true;
    }
    return TfmMemberBase::eventFilter(watched, event);
}

void TfmFood::wheelEvent(QWheelEvent *event)
{
    FormMouseWheel(event->angleDelta().y());
    event->accept();
}

void TfmFood::FormMouseWheel(int WheelDelta)
{
    if (WheelDelta == 0)
        return;
    int notches = WheelDelta / 120;
    if (notches == 0)
        notches = WheelDelta > 0 ? 1 : -1;
    QScrollBar *bar = SBox->verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
}

void TfmFood::Panel1Resize()
{
    const int w = Panel1->width();
    pnlTop->setGeometry(0, 0, w, StripHeight);
    placeButtons();
    SBox->setGeometry(0, StripHeight, w, qMax(0, Panel1->height() - StripHeight));
    // The members are read once per data change; a size change only places the boxes anew.
    if (!m_built)
        BuildMemberChecklist();
    else
        layoutChecklist();
}

TMCheckBox *TfmFood::checkBox(int Index) const
{
    if (Index < 0 || Index >= m_boxes.size())
        return nullptr;
    return const_cast<TfmFood *>(this)->makeBox(Index);
}

// A member's box, made when first needed: the first screenful at once, the rest a batch per turn of
// the event loop, so that a list of thousands never holds the window up.
TMCheckBox *TfmFood::makeBox(int Index)
{
    if (TMCheckBox *box = m_boxes.at(Index))
        return box;
    auto *box = new TMCheckBox(m_names.at(Index), m_content);
    box->FUid = m_uids.at(Index);
    box->setObjectName(CheckName + QString::number(Index));
    box->setChecked(m_ticks.testBit(Index));
    if (m_laidOutColumns)
        box->setGeometry(QRect(m_places.at(Index), QSize(ColumnWidth - 10, 20)));
    if (!m_content->isHidden())
        box->show();
    m_boxes[Index] = box;
    return box;
}

void TfmFood::makeMoreBoxes(int Count)
{
    const int end = qMin(int(m_boxes.size()), m_made + Count);
    for (; m_made < end; ++m_made)
        makeBox(m_made);
    if (m_made < m_boxes.size())
        QTimer::singleShot(0, this, [this, build = m_build] {
            if (build == m_build)
                makeMoreBoxes(BoxBatch);
        });
}

int TfmFood::columns() const
{
    return qMax(1, SBox->width() / ColumnWidth);
}

void TfmFood::clearChecklist()
{
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_uids.clear();
    m_names.clear();
    m_ticks.clear();
    m_places.clear();
    m_made = 0;
    ++m_build;
    for (const Group &g : std::as_const(m_groups))
        delete g.picture;
    m_groups.clear();
    delete m_spacer;
    m_spacer = nullptr;
    FCheckCount = 0;
    m_laidOutColumns = 0;
}

void TfmFood::BuildMemberChecklist()
{
    // A rebuild keeps the ticks of the members that come back.
    QSet<QString> ticked;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (isTicked(i))
            ticked.insert(m_uids.at(i));
    clearChecklist();
    m_built = true;

    // Boxes made while the canvas is hidden appear together when it is shown again.
    const bool shown = !m_content->isHidden();
    m_content->hide();
    auto finish = [&] {
        m_spacer = new QLabel(m_content);
        m_boxes.resize(m_uids.size());
        m_places.resize(m_uids.size());
        FCheckCount = int(m_uids.size());
        layoutChecklist();
        makeMoreBoxes(FirstBoxes);
        if (shown)
            m_content->show();
    };
    // One read for all 14 ranges (a read per range scans the table 14 times); the names are split into
    // the ranges by their stored bytes, as the ranges compare them.
    db::Query q(DM->ZCon,
                QStringLiteral("Select uname, uid, binary(uname) as ukey from members where binary(uname)>=:npart1 "
                               "and binary(uname)<:npart2 and bigo in ('입관', '복관', '명예')  order by binary(uname) "));
    q.bindValue(QStringLiteral("npart1"), Bounds.first());
    q.bindValue(QStringLiteral("npart2"), Bounds.last());
    DataSet rows;
    try {
        rows = q.open();
    } catch (...) {
        finish();
        throw;
    }
    const int uname = rows.fieldIndex(QStringLiteral("uname"));
    const int uid = rows.fieldIndex(QStringLiteral("uid"));
    const int ukey = rows.fieldIndex(QStringLiteral("ukey"));
    m_uids.reserve(rows.rowCount());
    m_names.reserve(rows.rowCount());
    m_ticks.resize(rows.rowCount());
    int n = 0;
    for (int g = 0; g + 1 < Bounds.size(); ++g) {
        const QByteArray upper = Cp949::encode(Bounds.at(g + 1));
        const int first = n;
        while (n < rows.rowCount() && rows.value(n, ukey).toByteArray() < upper)
            ++n;
        if (n == first)
            continue;
        auto *picture = new QLabel(m_content);
        picture->setObjectName(QStringLiteral("Image%1").arg(g + 1));
        picture->setAttribute(Qt::WA_TranslucentBackground);
        picture->resize(27, 21);
        const QString file = ProgramDir::file(QStringLiteral("image/") + Bounds.at(g) + QStringLiteral(".gif"));
        if (QFile::exists(file))
            picture->setPixmap(QPixmap(file));
        m_groups.push_back({picture, int(m_uids.size()), n - first});
        for (int r = first; r < n; ++r) {
            m_uids << rows.value(r, uid).toString();
            m_names << rows.value(r, uname).toString();
            if (ticked.contains(m_uids.last()))
                m_ticks.setBit(int(m_uids.size()) - 1);
        }
    }
    finish();
}

void TfmFood::layoutChecklist()
{
    const int cols = columns();
    if (cols == m_laidOutColumns)
        return;
    m_laidOutColumns = cols;
    int lastRow = -30;
    for (const Group &g : std::as_const(m_groups)) {
        const int groupTop = lastRow + 80;
        g.picture->move(20, groupTop - 30);
        for (int n = 0; n < g.count; ++n) {
            const QPoint place((n % cols) * ColumnWidth + 30, (n / cols) * RowHeight + groupTop);
            m_places[g.first + n] = place;
            if (TMCheckBox *box = m_boxes.at(g.first + n))
                box->setGeometry(QRect(place, QSize(ColumnWidth - 10, 20)));
        }
        lastRow = groupTop + ((g.count - 1) / cols) * RowHeight;
    }
    if (m_spacer)
        m_spacer->setGeometry(30, lastRow + 50, 1, 13);
    // As wide as the scroll box, so that no column is cut off while the viewport is still settling.
    m_content->resize(qMax(SBox->width(), cols * ColumnWidth + 30), lastRow + 50 + 13);
}

bool TfmFood::isTicked(int Index) const
{
    const TMCheckBox *box = m_boxes.at(Index);
    return box ? box->isChecked() : m_ticks.testBit(Index);
}

QString TfmFood::CheckedUidList() const
{
    QStringList uids;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (isTicked(i))
            uids << m_uids.at(i);
    return JoinUidList(uids);
}

void TfmFood::dxButton1Click()
{
    const QString uids = CheckedUidList();
    if (uids.size() < 4) {
        MessageService::instance().warning(QStringLiteral("인쇄할 관원생을 \r\n먼저 선택하시기 바랍니다."),
                                           QStringLiteral("관원생선택"));
        return;
    }
    std::unique_ptr<TrptFood> sheet(new TrptFood(this));
    sheet->FUidList = uids;
    sheet->Preview();
}

void TfmFood::dxButton2Click()
{
    setAllChecked(true);
}

void TfmFood::dxButton3Click()
{
    setAllChecked(false);
}

void TfmFood::setAllChecked(bool on)
{
    // One repaint of the canvas instead of one per box: a box marked for repaint on its own is compared
    // with every box after it, which costs the square of the member count. Each box is held from
    // repainting while it changes, and the canvas repaints what lies in view once.
    m_ticks.fill(on);
    for (TMCheckBox *box : std::as_const(m_boxes)) {
        if (!box)
            continue; // made later from its tick
        const bool held = box->testAttribute(Qt::WA_UpdatesDisabled);
        box->setAttribute(Qt::WA_UpdatesDisabled, true);
        box->setChecked(on);
        box->setAttribute(Qt::WA_UpdatesDisabled, held);
    }
    m_content->update();
}

void TfmFood::dxButton4Click()
{
    std::unique_ptr<TfmMemberInfo> card(new TfmMemberInfo(this));
    card->SetCardMode(0);
    card->exec();
    card.reset();
    // The card may have added a member: a data change, so the list is read again.
    BuildMemberChecklist();
}

void TfmFood::Button1Click()
{
    if (TMCheckBox *box = checkBox(1))
        MessageService::instance().showMessage(box->text());
    MessageService::instance().showMessage(CheckedUidList());
}
