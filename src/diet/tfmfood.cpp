/*
 * Builds the diet screen by hand: a title strip with four buttons above a scroll box whose canvas,
 * a DietChecklist, paints one check box per active member. BuildMemberChecklist reads the members
 * in one query. It splits them by the stored bytes of their names into the groups bounded by
 * Bounds, gives each non-empty group a picture label, and hands names, identifiers and
 * carried-over ticks to the checklist's model. layoutChecklist places pictures and rows for as
 * many columns as the scroll box fits. Panel1's resize events drive both: the first resize builds
 * the list and later ones only lay it out again.
 */
#include "tfmfood.h"
#include "cp949.h"
#include "dietchecklist.h"
#include "db/query.h"
#include "dietbutton.h"
#include "dietresources.h"
#include "messageservice.h"
#include "programdir.h"
#include "tdm.h"
#include "tfmmemberinfo.h"
#include "uidlist.h"
#include "trptfood.h"
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

// Fifteen bounds make fourteen groups; the last bound serves only as the query's upper limit, so
// names at or past it are left out.
const QStringList TfmFood::Bounds{
    QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라"), QStringLiteral("마"),
    QStringLiteral("바"), QStringLiteral("사"), QStringLiteral("아"), QStringLiteral("자"), QStringLiteral("차"),
    QStringLiteral("카"), QStringLiteral("타"), QStringLiteral("파"), QStringLiteral("하"), QStringLiteral("힝")};

namespace {
// The width the strip was laid out for; placeButtons shifts every button by the strip's width
// minus this.
const int DesignWidth = 801;
const int StripHeight = 45;
const int TitleLeft = 16;
// The buttons keep their distance from the right edge as designed: the first of them starts here.
const int ButtonsLeft = 469;
// Room below the strip for a group's picture and some rows of boxes; the list scrolls the rest.
const int SmallestListHeight = 8 * TfmFood::RowHeight + 15;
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
    lblTitle->setGeometry(TitleLeft, 4, lblTitle->sizeHint().width(), 37);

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
    // One scroll step is one row of boxes, which FormMouseWheel moves per wheel notch.
    SBox->verticalScrollBar()->setSingleStep(RowHeight);
    m_content = new DietChecklist;
    m_content->setObjectName(QStringLiteral("SBoxContent"));
    m_content->setAutoFillBackground(true);
    m_content->setPalette(white);
    m_content->setFont(QFont(QStringLiteral("돋움체"), 11)); // the check boxes' font
    SBox->setWidget(m_content);
    SBox->viewport()->installEventFilter(this);
    m_content->setAccessibleName(QStringLiteral("인쇄할 관원생"));

    Panel1->installEventFilter(this);
    // Created at the smallest size that shows everything, which the form host then keeps at least: in
    // a work panel narrower than the designed 801 pixels the buttons and the list's scroll bar stay in
    // view, and the list shows fewer columns.
    resize(smallestSize());
}

QSize TfmFood::smallestSize() const
{
    const int titleRight = TitleLeft + lblTitle->sizeHint().width();
    // Example: a title 300 pixels wide gives 16+300+16+801-469 = 664, i.e. the title, a gap and
    // the buttons' designed span to the right edge; the height is 45 + 8*30 + 15 = 300.
    return QSize(titleRight + 16 + DesignWidth - ButtonsLeft, StripHeight + SmallestListHeight);
}

void TfmFood::FormCreate()
{
    FCheckCount = 0;
}

// The buttons keep their distance from the right edge, as designed on an 801-pixel screen.
void TfmFood::placeButtons()
{
    // Example: on a 1001-pixel strip the shift is 200, so the new button sits at 669 and the print
    // button ends at 620+200+129 = 949, 52 pixels from the right edge as on the design.
    const int shift = pnlTop->width() - DesignWidth;
    dxButton4->setGeometry(ButtonsLeft + shift, 4, 40, 36);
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
    // Whole notches of 120; a smaller delta such as 40 still scrolls one row in its direction.
    // Example: -240 gives -2, moving the bar down by 2 × 30 = 60.
    int notches = WheelDelta / 120;
    if (notches == 0)
        notches = WheelDelta > 0 ? 1 : -1;
    QScrollBar *bar = SBox->verticalScrollBar();
    // A positive delta lowers the value, scrolling up; setValue clamps the result to the bar's
    // range.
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

std::optional<TMCheckBox> TfmFood::checkBox(int Index) const
{
    // Only rows of the current build give a handle; the index is checked against FCheckCount.
    if (Index < 0 || Index >= FCheckCount)
        return std::nullopt;
    return TMCheckBox(m_content, Index);
}

int TfmFood::columns() const
{
    // Example: a 620-pixel scroll box gives 4 columns of 150; anything narrower than 150 still
    // gives one.
    return qMax(1, SBox->width() / ColumnWidth);
}

void TfmFood::clearChecklist()
{
    m_content->model()->clear();
    qDeleteAll(m_pictures);
    m_pictures.clear();
    m_groupCounts.clear();
    delete m_spacer;
    m_spacer = nullptr;
    FCheckCount = 0;
    // Zeroing this forces the next layoutChecklist to place everything even if the column count is
    // unchanged.
    m_laidOutColumns = 0;
}

void TfmFood::BuildMemberChecklist()
{
    // A rebuild keeps the ticks of the members that come back.
    const QStringList checked = m_content->model()->checkedUids();
    const QSet<QString> ticked(checked.cbegin(), checked.cend());
    clearChecklist();
    // Set before the read, so a failed query does not make every later resize try the read again;
    // later resizes only lay out.
    m_built = true;

    QStringList uids, names;
    QBitArray ticks;
    // finish runs on the normal path and on a failed read, so the spacer, the box count and the
    // model match what was collected (nothing, on failure) before the exception goes on.
    auto finish = [&] {
        m_spacer = new QLabel(m_content);
        m_spacer->show();
        FCheckCount = int(uids.size());
        m_content->model()->reset(std::move(uids), std::move(names), ticks);
        layoutChecklist();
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
    uids.reserve(rows.rowCount());
    names.reserve(rows.rowCount());
    ticks.resize(rows.rowCount());
    int n = 0;
    // Rows come sorted by the same bytes, so one forward pass of n cuts them into groups, each
    // taking the rows below the encoding of the next bound. Example: names beginning 가, 각 and 다
    // give group 0 two rows, group 1 none (skipped) and group 2 one.
    for (int g = 0; g + 1 < Bounds.size(); ++g) {
        const QByteArray upper = Cp949::encode(Bounds.at(g + 1));
        const int first = n;
        while (n < rows.rowCount() && rows.value(n, ukey).toByteArray() < upper)
            ++n;
        // An empty group gets neither a picture nor a count, which keeps m_pictures and
        // m_groupCounts index-aligned.
        if (n == first)
            continue;
        auto *picture = new QLabel(m_content);
        picture->setObjectName(QStringLiteral("Image%1").arg(g + 1));
        picture->setAttribute(Qt::WA_TranslucentBackground);
        picture->resize(27, 21);
        const QString file = ProgramDir::file(QStringLiteral("image/") + Bounds.at(g) + QStringLiteral(".gif"));
        if (QFile::exists(file))
            picture->setPixmap(QPixmap(file));
        picture->show();
        m_pictures << picture;
        m_groupCounts << n - first;
        for (int r = first; r < n; ++r) {
            uids << rows.value(r, uid).toString();
            names << rows.value(r, uname).toString();
            // A member ticked before the rebuild stays ticked at its new row, the one just
            // appended.
            if (!ticked.isEmpty() && ticked.contains(uids.last()))
                ticks.setBit(int(uids.size()) - 1);
        }
    }
    finish();
}

void TfmFood::layoutChecklist()
{
    const int cols = columns();
    // Between builds, only a change in the column count moves pictures or boxes.
    if (cols == m_laidOutColumns)
        return;
    m_laidOutColumns = cols;
    QList<DietChecklist::Group> groups;
    // Starting at -30 puts the first group's row at y 50 and its picture at y 20.
    int lastRow = -30;
    int first = 0;
    for (int g = 0; g < m_pictures.size(); ++g) {
        const int count = m_groupCounts.at(g);
        const int groupTop = lastRow + 80;
        m_pictures.at(g)->move(20, groupTop - 30);
        groups.push_back({first, count, groupTop});
        first += count;
        // lastRow is the y of the group's last row. Example: 7 boxes in 3 columns fill rows at
        // groupTop, +30 and +60, and the next group starts 80 below +60.
        lastRow = groupTop + ((count - 1) / cols) * RowHeight;
    }
    m_content->setPlaces(std::move(groups), cols);
    if (m_spacer)
        m_spacer->setGeometry(30, lastRow + 50, 1, 13);
    // As wide as the scroll box, so that no column is cut off while the viewport is still settling.
    m_content->resize(qMax(SBox->width(), cols * ColumnWidth + 30), lastRow + 50 + 13);
}

QString TfmFood::CheckedUidList() const
{
    return JoinUidList(m_content->model()->checkedUids());
}

void TfmFood::dxButton1Click()
{
    const QString uids = CheckedUidList();
    // An empty or very short list is treated as no member ticked: the warning shows and nothing is
    // printed.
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
    m_content->model()->setAllChecked(true);
}

void TfmFood::dxButton3Click()
{
    m_content->model()->setAllChecked(false);
}

void TfmFood::dxButton4Click()
{
    std::unique_ptr<TfmMemberInfo> card(new TfmMemberInfo(this));
    card->SetCardMode(0);
    card->exec();
    // The card is deleted before the list is read again.
    card.reset();
    // The card may have added a member: a data change, so the list is read again.
    BuildMemberChecklist();
}

void TfmFood::Button1Click()
{
    // The caption appears only when the build has at least two boxes.
    if (const auto box = checkBox(1))
        MessageService::instance().showMessage(box->text());
    MessageService::instance().showMessage(CheckedUidList());
}
