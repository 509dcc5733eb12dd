/*
 * Runs the fitness-measurement screen: a dates tab whose entry grid holds one row per member for
 * the chosen date (height, weight, one column per test item and a last change field), and a member
 * tab that edits one member's stored records and item values. Each posted entry row is written at
 * once by the data set's after-post hook, which compares the server's record with m_readRows (the
 * row as it was read) and stores only the changed cells, or reports the row as changed elsewhere
 * and reads the grid again. m_generation rises with every rebuild of the grid, so code that writes
 * or rereads can tell that the grid it started on is gone. The static RowSaveEnabled flag turns
 * those row writes off while the code posts a row itself and during the batch save, which stores
 * rows in slices on the connection's thread. A scale on the serial port fills height and weight of
 * the current row.
 */
#include "tfmgrowthpaps.h"
#include "db/blockingcall.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dayrowlock.h"
#include "messageservice.h"
#include "checkmarkdelegate.h"
#include "checksync.h"
#include "papsentrymodel.h"
#include "papsgrading.h"
#include "papsguidance.h"
#include "papsgridview.h"
#include "papsheaderstyle.h"
#include "papsmemodelegate.h"
#include "papsnumberdelegate.h"
#include "papsprints.h"
#include "papsstatements.h"
#include "papsstatuslabel.h"
#include "reportformat.h"
#include "scaleframeassembler.h"
#include "scaleport.h"
#include "tdm.h"
#include "tfmmemberinfo.h"
#include "zapplication.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include "dateinput.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <memory>

using namespace PapsStatements;

namespace {

const QColor kBarBack(232, 231, 226);
const QColor kAlternate(205, 219, 245);
const QColor kCurrentRow(255, 246, 190);
// Entry rows stand taller than the 24- and 26-pixel rows of the other grids; the 46-pixel header
// leaves room for a long item name, which styleGrid lets wrap.
constexpr int kEntryRowHeight = 36;
constexpr int kHeaderHeight = 46;

// Fixed fields of an entry row by position.
constexpr int ColClass = 0, ColName = 1, ColUid = 2, ColNo = 3, ColMark = 4, ColHeight = 5, ColWeight = 6;

// The row writes are off while a row is written (its own postings must not write again).
struct RowSaveOff {
    // The destructor sets the flag back to true whatever it held before, and it also runs when the
    // scope is left by an exception from the write.
    RowSaveOff() { TfmGrowthPAPS::RowSaveEnabled = false; }
    ~RowSaveOff() { TfmGrowthPAPS::RowSaveEnabled = true; }
};

// Invalid, null, or a string of nothing but white space counts as empty; a number 0 is not empty.
bool isEmpty(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

QString number(const QVariant &v)
{
    // An empty cell shows no text at all rather than a formatted 0, so a cell nobody filled stays
    // blank.
    if (isEmpty(v))
        return QString();
    return ReportFormat::formatFloat(QStringLiteral("#,##0.##"), v.toDouble());
}

QString dateText(const QVariant &v)
{
    // A value that is not a valid date gives an empty text, since an invalid QDate formats to an
    // empty string.
    return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Device buttons: a green start mark and a red stop mark, drawn so that they need no files.
QIcon deviceIcon(bool start)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Start is a right-pointing triangle, stop a rounded square, both inset in the 32-pixel pixmap
    // and scaled down to the 20-pixel icon size of the buttons.
    if (start) {
        p.setBrush(QColor(40, 150, 60));
        QPainterPath t;
        t.moveTo(9, 5);
        t.lineTo(27, 16);
        t.lineTo(9, 27);
        t.closeSubpath();
        p.drawPath(t);
    } else {
        p.setBrush(QColor(200, 40, 40));
        p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
    }
    return QIcon(pm);
}

// The graph print: a small line chart over its axes.
QIcon graphIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.drawLine(5, 4, 5, 27);
    p.drawLine(5, 27, 28, 27);
    p.setPen(QPen(QColor(31, 78, 121), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Four points rising from left to right, drawn inside the axes at x 5 and y 27.
    const QPointF line[] = {{8, 22}, {14, 15}, {19, 18}, {27, 7}};
    p.drawPolyline(line, 4);
    return QIcon(pm);
}

QPushButton *pushButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Auto-default off, so the button never turns into a default button that Enter would press;
    // the minimum height matches the 30-pixel tool buttons beside it.
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
}

// A tool-bar button as wide as its text: the bar must fit a screen 1,024 pixels wide.
QPushButton *barButton(const QString &text, const char *name, QWidget *parent)
{
    auto *b = pushButton(text, name, parent);
    // Text width plus 14 pixels of margin, never below 60: a text 80 pixels wide gives 94, one 30
    // wide gives 60.
    b->setFixedWidth(qMax(60, b->fontMetrics().horizontalAdvance(text) + 14));
    return b;
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

void styleGrid(PapsGridView *v, int rowHeight)
{
    v->setAlternatingRowColors(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::AlternateBase, kAlternate);
    v->setPalette(pal);
    // Fixed row height, so rows never grow with their content; each caller passes its own height.
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(rowHeight);
    v->verticalHeader()->setMinimumWidth(18);
    v->horizontalHeader()->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    v->horizontalHeader()->setHighlightSections(false);
    auto *headerStyle = new PapsHeaderStyle;
    // The header style is parented to the header, because setStyle does not take ownership; it is
    // deleted with the header.
    headerStyle->setParent(v->horizontalHeader());
    v->horizontalHeader()->setStyle(headerStyle);
    v->setSortingEnabled(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setWordWrap(false);
    v->setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    // Shown while a grid has no rows; the dates list clears it again, as an empty list needs no
    // words.
    v->setEmptyText(QStringLiteral("검색된 정보가 없습니다."));
}

}

// ---------------------------------------------------------------------------------------------------
// Helpers of the screen's rules

QString TfmGrowthPAPS::TextBetween(const QString &S, const QString &Open, const QString &Close)
{
    // Takes the first Close, then the first Open. No Close gives an empty text; no Open gives
    // everything before Close; Close before the end of Open gives empty. With "(" and ")":
    // "Kids(Class 0)" gives "Class 0", "abc)" gives "abc", and a class entry without brackets
    // gives an empty text.
    const int c = S.indexOf(Close);
    if (c < 0)
        return QString();
    const int o = S.indexOf(Open);
    if (o < 0)
        return S.left(c);
    const int from = o + Open.size();
    if (c < o || c < from)
        return QString();
    return S.mid(from, c - from);
}

QString TfmGrowthPAPS::NullAsZeroText(const QVariant &Value)
{
    // Empty cells are written as "0"; a number keeps up to 15 significant digits (12.5 stays
    // "12.5"), and any text that is not a number is passed on as it is.
    if (isEmpty(Value))
        return QStringLiteral("0");
    bool ok = false;
    const double v = Value.toDouble(&ok);
    return ok ? QString::number(v, 'g', 15) : Value.toString();
}

double TfmGrowthPAPS::NullAsZero(const QVariant &Value)
{
    // Both an empty cell and a text that does not read as a number give 0, so "abc" and an empty
    // cell compare equal to 0.
    if (isEmpty(Value))
        return 0;
    bool ok = false;
    const double v = Value.toDouble(&ok);
    return ok ? v : 0;
}

ScaleFrameAssembler &TfmGrowthPAPS::ReceiveBuffer()
{
    // Made on first use and shared by every instance of the screen; the bytes of a frame not yet
    // complete stay in it between reads.
    static ScaleFrameAssembler buffer;
    return buffer;
}

QDateTime TfmGrowthPAPS::now() const
{
    // A clock set through setNow wins; an invalid (default) value means the system time.
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void TfmGrowthPAPS::setNow(const QDateTime &now)
{
    m_now = now;
    FGrading->setNow(now); // the ages of the grades and expected heights follow the screen's clock
}

void TfmGrowthPAPS::replaceRows(DataSet &Target, PapsEntryModel *Model, DataSet &&Fresh)
{
    // The model is detached while the data set is rebuilt and attached after it, so the view never
    // sees fields without rows in between. Target keeps its identity, so the models and hooks
    // bound to it stay valid; only its fields (names and types copied from Fresh) and rows change.
    Model->detach();
    Target.clear();
    for (int i = 0; i < Fresh.fieldCount(); ++i)
        Target.addField(Fresh.fieldName(i), Fresh.field(i).type);
    QVector<QVector<QVariant>> rows;
    rows.reserve(Fresh.rowCount());
    for (int r = 0; r < Fresh.rowCount(); ++r)
        rows.append(Fresh.row(r));
    Target.setRows(std::move(rows));
    Model->attach(true);
}

// ---------------------------------------------------------------------------------------------------
// Construction

TfmGrowthPAPS::TfmGrowthPAPS(QWidget *parent)
    : TfmMemberBase(parent)
{
    setObjectName(QStringLiteral("fmGrowthPAPS"));
    setWindowTitle(QStringLiteral("건강·운동기능체력 측정( PAPS)"));
    resize(1180, 760);

    Cport = new QSerialPort(this);
    Cport->setObjectName(QStringLiteral("Cport"));
    // Port reads go through guarded like every other handler of the screen.
    connect(Cport, &QSerialPort::readyRead, this, [this] { guarded([this] { CportRxChar(); }); });

    // The grading object must exist before PapsPrints, which is given a reference to it.
    FGrading = std::make_unique<PapsGrading>();
    FPrints = std::make_unique<PapsPrints>(*this, *FGrading);
    buildUi();
    // Only after buildUi, since the port watch is handed the start and stop buttons it creates.
    ScalePort::watch(*Cport, btnStart, btnStop, [this](const QString &t) { setStatus(t); });

    // Posting an entry row marks it before and writes it after; on the member tab a posting stores
    // the record or the value that was edited.
    qryDateBodyList.beforePost = [this](DataSet &) { qryDateBodyListBeforePost(); };
    qryDateBodyList.afterPost = [this](DataSet &) { qryDateBodyListAfterPost(); };
    qryOnceSetDate.afterPost = [this](DataSet &) { storeOnceRecord(); };
    qryOnceBodyItemInfo.afterPost = [this](DataSet &) { storeOnceValue(); };

    // The entry layout until the main window says otherwise.
    UseEntryLayout();
    // Kept so the destructor can cut it first: the application outlives the screen, and focus
    // changes while its widgets are torn down must not reach focusChanged.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *o, QWidget *n) { focusChanged(o, n); });

    // Last, when every widget and hook exists; it may already fill the grid.
    FormCreate();
}

TfmGrowthPAPS::~TfmGrowthPAPS()
{
    disconnect(m_focusWatch);
    // An open scale port is closed before the screen goes.
    if (Cport->isOpen())
        Cport->close();
    // The grids go before the data sets they show.
    delete pcGrowthPAPS;
    pcGrowthPAPS = nullptr;
}

void TfmGrowthPAPS::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The title panel with the editors of the item tables; kept for the menu's editors, never shown.
    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    {
        auto *l = new QHBoxLayout(Panel6);
        l->addWidget(label(QStringLiteral("성장발육진단표"), "lblTitle", Panel6));
        dxButton1 = pushButton(QStringLiteral("운동능력구분"), "dxButton1", Panel6);
        dxButton2 = pushButton(QStringLiteral("체력측정 기능구분"), "dxButton2", Panel6);
        dxButton3 = pushButton(QStringLiteral("체력측정 항목구분"), "dxButton3", Panel6);
        dxButton4 = pushButton(QStringLiteral("체력측정 항목설정"), "dxButton4", Panel6);
        for (auto *b : {dxButton1, dxButton2, dxButton3, dxButton4})
            l->addWidget(b);
    }
    Panel6->hide();
    outer->addWidget(Panel6);

    outer->addWidget(buildTopBar());

    // Hidden until a batch save or delete shows it, between the bar and the tabs.
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setTextVisible(true);
    pb->setFixedHeight(18);
    pb->hide();
    outer->addWidget(pb);

    pcGrowthPAPS = new QTabWidget(this);
    pcGrowthPAPS->setObjectName(QStringLiteral("pcGrowthPAPS"));
    pcGrowthPAPS->setDocumentMode(true);
    // The dates tab is added first and so is the page at index 0.
    tsDate = buildDateTab();
    tsMember = buildMemberTab();
    pcGrowthPAPS->addTab(tsDate, QStringLiteral("측정일자별"));
    pcGrowthPAPS->addTab(tsMember, QStringLiteral("관원생별"));
    connect(pcGrowthPAPS, &QTabWidget::currentChanged, this, [this](int i) { guarded([&] { pcGrowthPAPSChange(i); }); });
    // A double click on the page control (its tabs or the bar beside them) or on the title panel switches
    // the prints to the designer.
    connect(pcGrowthPAPS, &QTabWidget::tabBarDoubleClicked, this, [this] { guarded([this] { Panel6DblClick(); }); });
    // The filter on the page control handles its double clicks, see eventFilter.
    pcGrowthPAPS->installEventFilter(this);
    // A tab switch hides the grid and with it an open editor, whose value would then be dropped: the
    // value is taken, or refused, before the tab bar acts.
    pcGrowthPAPS->tabBar()->installEventFilter(this);
    Panel6->installEventFilter(this);
    outer->addWidget(pcGrowthPAPS, 1);
}

QWidget *TfmGrowthPAPS::buildTopBar()
{
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    QPalette pal = pnlTop->palette();
    pal.setColor(QPalette::Window, kBarBack);
    pnlTop->setPalette(pal);
    auto *rows = new QVBoxLayout(pnlTop);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(4);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(5);
    rows->addLayout(bar);

    // Checked, Enter and a taken value move down to the next member; unchecked, Enter moves along
    // the row (see cxGrid1DBTableView1KeyPress).
    cbGaro = new QCheckBox(QStringLiteral("가로입력"), pnlTop);
    cbGaro->setObjectName(QStringLiteral("cbGaro"));
    cbGaro->setToolTip(QStringLiteral("Enter를 누르면 아래 회원으로 이동합니다"));
    connect(cbGaro, &QCheckBox::toggled, this, [this] { cbGaroPropertiesEditValueChanged(); });
    bar->addWidget(cbGaro);
    // Hidden; Panel6DblClick ticks it before it starts the evaluation print.
    cbFormEdit = new QCheckBox(QStringLiteral("양식편집"), pnlTop);
    cbFormEdit->setObjectName(QStringLiteral("cbFormEdit"));
    cbFormEdit->hide();
    connect(cbFormEdit, &QCheckBox::toggled, this, [this] { cbGaroPropertiesEditValueChanged(); });
    bar->addSpacing(4);

    lbMeasureDate = label(QStringLiteral("평가일자"), "lbMeasureDate", pnlTop);
    bar->addWidget(lbMeasureDate);
    edtMeasureDate = new DateInput(pnlTop);
    edtMeasureDate->setObjectName(QStringLiteral("edtMeasureDate"));
    // The first date the screen puts here is always a change, so the grid is built for it.
    edtMeasureDate->setDate(edtMeasureDate->minimumDate());
    edtMeasureDate->setMinimumWidth(112);
    // A change of date rebuilds the entry grid for it through edtMeasureDatePropertiesChange.
    connect(edtMeasureDate, &QDateEdit::dateChanged, this, [this] { guarded([this] { edtMeasureDatePropertiesChange(); }); });
    bar->addWidget(edtMeasureDate);
    bar->addSpacing(4);

    lbClass = label(QStringLiteral("수강반"), "lbClass", pnlTop);
    bar->addWidget(lbClass);
    // Index 0 is the whole range; index p stands for class p - 1, the mapping classTexts uses, so
    // index 3 gives "class 2".
    const QStringList classes{QStringLiteral("전체"),           QStringLiteral("유치부(Class 0)"),
                              QStringLiteral("초등1(Class 1)"),  QStringLiteral("초등2(Class 2)"),
                              QStringLiteral("초등3(Class 3)"),  QStringLiteral("초등4(Class 4)"),
                              QStringLiteral("초등5(Class 5)"),  QStringLiteral("초등6(Class 6)"),
                              QStringLiteral("중등1(Class 7)"),  QStringLiteral("중등2(Class 8)"),
                              QStringLiteral("중등3(Class 9)"),  QStringLiteral("고등1(Class 10)"),
                              QStringLiteral("고등2(Class 11)"), QStringLiteral("고등3(Class 12)"),
                              QStringLiteral("명예1(Class 13)"), QStringLiteral("명예2(Class 14)"),
                              QStringLiteral("명예3(Class 15)")};
    auto classBox = [&](const char *name) {
        auto *b = new QComboBox(pnlTop);
        b->setObjectName(QLatin1String(name));
        b->addItems(classes);
        // Seventeen rows show the whole list without a scroll bar.
        b->setMaxVisibleItems(17);
        b->setMinimumWidth(118);
        // Both combos share the handler, which is told which one changed.
        connect(b, &QComboBox::currentIndexChanged, this, [this, b] { guarded([&] { cbClassPropertiesChange(b); }); });
        return b;
    };
    cbClass = classBox("cbClass");
    bar->addWidget(cbClass);
    lbClassTo = label(QStringLiteral("~"), "lbClassTo", pnlTop);
    bar->addWidget(lbClassTo);
    cbClass1 = classBox("cbClass1");
    bar->addWidget(cbClass1);
    bar->addSpacing(6);

    // Tool panel of the entry layout.
    pnl1 = new QWidget(pnlTop);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    {
        auto *l = new QHBoxLayout(pnl1);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        auto deviceButton = [&](bool start, const char *name, const QString &hint) {
            auto *b = new QToolButton(pnl1);
            b->setObjectName(QLatin1String(name));
            b->setIcon(deviceIcon(start));
            b->setIconSize(QSize(20, 20));
            b->setToolTip(hint);
            b->setFixedSize(32, 30);
            l->addWidget(b);
            return b;
        };
        btnStart = deviceButton(true, "btnStart", QStringLiteral("측정시작"));
        btnStop = deviceButton(false, "btnStop", QStringLiteral("측정종료"));
        connect(btnStart, &QToolButton::clicked, this, [this] { guarded([this] { btnStartClick(); }); });
        connect(btnStop, &QToolButton::clicked, this, [this] { guarded([this] { btnStopClick(); }); });
        // Start is enabled and stop disabled at first; ScalePort is handed both buttons
        // afterwards.
        btnStart->setEnabled(true);
        btnStop->setEnabled(false);
        l->addSpacing(4);
        dxButton5 = barButton(QStringLiteral("일괄저장"), "dxButton5", pnl1);
        dxButton6 = barButton(QStringLiteral("일괄삭제"), "dxButton6", pnl1);
        dxButton9 = barButton(QStringLiteral("체력평가 인쇄"), "dxButton9", pnl1);
        // The graph print takes only an icon's room: the bar must still fit 1,024 pixels.
        dxBarButton8 = new QToolButton(pnl1);
        dxBarButton8->setObjectName(QStringLiteral("dxBarButton8"));
        dxBarButton8->setText(QStringLiteral("체력측정 그래프 인쇄"));
        dxBarButton8->setToolTip(QStringLiteral("체력측정 그래프 인쇄"));
        dxBarButton8->setIcon(graphIcon());
        dxBarButton8->setIconSize(QSize(20, 20));
        dxBarButton8->setFixedSize(32, 30);
        dxButton10 = barButton(QStringLiteral("기초체력평가 인쇄"), "dxButton10", pnl1);
        dxButton10->setEnabled(false);
        for (auto *b : {dxButton5, dxButton6, dxButton9}) {
            // A click leaves the focus where it is, so the handler decides about a value still being typed.
            b->setFocusPolicy(Qt::TabFocus);
            l->addWidget(b);
        }
        l->addWidget(dxBarButton8);
        l->addWidget(dxButton10);
        connect(dxBarButton8, &QToolButton::clicked, this, [this] { guarded([this] { dxBarButton8Click(); }); });
        connect(dxButton5, &QPushButton::clicked, this, [this] { guarded([this] { btnAllSaveClick(); }); });
        connect(dxButton6, &QPushButton::clicked, this, [this] { guarded([this] { btnAllDeleteClick(); }); });
        connect(dxButton9, &QPushButton::clicked, this, [this] { guarded([this] { dxButton9Click(); }); });
    }
    bar->addWidget(pnl1);

    // Card panel of the card layout.
    pnl2 = new QWidget(pnlTop);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    {
        auto *l = new QHBoxLayout(pnl2);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        cb1 = new QRadioButton(QStringLiteral("관원생별"), pnl2);
        cb1->setObjectName(QStringLiteral("cb1"));
        cb2 = new QRadioButton(QStringLiteral("종목별"), pnl2);
        cb2->setObjectName(QStringLiteral("cb2"));
        cb1->setChecked(true);
        // Both radio buttons call cb2Click, which reads cb1's state, so either click sets the item
        // and month line.
        connect(cb1, &QRadioButton::clicked, this, [this] { cb2Click(); });
        connect(cb2, &QRadioButton::clicked, this, [this] { cb2Click(); });
        l->addWidget(cb1);
        l->addWidget(cb2);
        // The item and month choosers take a line of their own under the bar, so the bar fits a narrow
        // screen.
        pl1 = new QWidget(pnlTop);
        pl1->setObjectName(QStringLiteral("pl1"));
        auto *pl = new QHBoxLayout(pl1);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(4);
        lbBodyItem = label(QStringLiteral("측정종목"), "lbBodyItem", pl1);
        cbBodyItem = new QComboBox(pl1);
        cbBodyItem->setObjectName(QStringLiteral("cbBodyItem"));
        cbBodyItem->setMinimumWidth(150);
        lbMonth = label(QStringLiteral("측정월"), "lbMonth", pl1);
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QString::number(m);
        cbMonth1 = new QComboBox(pl1);
        cbMonth1->setObjectName(QStringLiteral("cbMonth1"));
        cbMonth1->addItems(months);
        cbMonth2 = new QComboBox(pl1);
        cbMonth2->setObjectName(QStringLiteral("cbMonth2"));
        cbMonth2->addItems(months);
        // Picking a first month sets the last month to it, so a new choice starts as a range of
        // one month, such as 3 to 3.
        connect(cbMonth1, &QComboBox::currentIndexChanged, this, [this] { cbMonth1PropertiesChange(); });
        lbMonth3 = label(QStringLiteral("월"), "lbMonth3", pl1);
        lbMonth1 = label(QStringLiteral("~"), "lbMonth1", pl1);
        lbMonth4 = label(QStringLiteral("월"), "lbMonth4", pl1);
        for (QWidget *w : std::initializer_list<QWidget *>{lbBodyItem, cbBodyItem, lbMonth, cbMonth1, lbMonth3, lbMonth1,
                                                           cbMonth2, lbMonth4})
            pl->addWidget(w);
        // Ten pixels after the item label and combo (positions 0 and 1), before the month label.
        pl->insertSpacing(2, 10);
        dxButton8 = barButton(QStringLiteral("신체발달카드 인쇄"), "dxButton8", pnl2);
        dxButton8->setFocusPolicy(Qt::TabFocus);
        // This button runs dxButton5Click, the card print; the batch save is what the button named
        // dxButton5 runs.
        connect(dxButton8, &QPushButton::clicked, this, [this] { guarded([this] { dxButton5Click(); }); });
        l->addWidget(dxButton8);
    }
    bar->addWidget(pnl2);

    // The rest of the bar is the status line's: a long reason wraps or is cut there, never over a button.
    lblStatus = new PapsStatusLabel(pnlTop);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    {
        // The status text is drawn in a dark red over the bar's colour.
        QPalette red = lblStatus->palette();
        red.setColor(QPalette::WindowText, QColor(0xa0, 0x30, 0x20));
        lblStatus->setPalette(red);
    }
    bar->addSpacing(4);
    // Stretch 1 gives the status line all the room the buttons leave.
    bar->addWidget(lblStatus, 1);

    auto *second = new QHBoxLayout;
    second->addWidget(pl1);
    second->addStretch(1);
    rows->addLayout(second);
    // Shown only while the card layout's item choice is picked, through cb2Click.
    pl1->hide();

    // Hidden search buttons; their handlers are also called directly by the combos, the tabs and
    // the rebuilds.
    btnSearch = pushButton(QStringLiteral("검색"), "btnSearch", pnlTop);
    btnSearch->hide();
    connect(btnSearch, &QPushButton::clicked, this, [this] { guarded([this] { btnSearchClick(); }); });
    btnSearch2 = pushButton(QStringLiteral("검색"), "btnSearch2", pnlTop);
    btnSearch2->hide();
    connect(btnSearch2, &QPushButton::clicked, this, [this] { guarded([this] { btnSearch2Click(); }); });

    return pnlTop;
}

QWidget *TfmGrowthPAPS::buildDateTab()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsDate"));
    auto *l = new QHBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Dates list on the left, entry grid and guidance panel on the right; the list cannot be
    // collapsed away.
    auto *split = new QSplitter(Qt::Horizontal, page);
    split->setChildrenCollapsible(false);
    l->addWidget(split);

    dsSetDate = new PapsEntryModel(this);
    dsSetDate->setDataSet(&qrySetDate);
    dsSetDate->setAllReadOnly(true);
    dsSetDate->setHeaderLabel(QStringLiteral("setdate"), QStringLiteral("측정일자"));
    dsSetDate->setAlignment(QStringLiteral("setdate"), Qt::AlignCenter);
    cxGridDBTableView1 = new PapsGridView(split);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    styleGrid(cxGridDBTableView1, 26);
    cxGridDBTableView1->setAlternatingRowColors(false);
    // An empty dates list shows no text.
    cxGridDBTableView1->setEmptyText(QString());
    cxGridDBTableView1->setModel(dsSetDate);
    cxGridDBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridDBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridDBTableView1->verticalHeader()->hide();
    // A click on a date switches the grid; the switch itself takes or refuses a value still being typed.
    cxGridDBTableView1->setFocusPolicy(Qt::TabFocus);
    cxGridDBTableView1->horizontalHeader()->setStretchLastSection(true);
    cxGridDBTableView1->horizontalHeader()->setFixedHeight(30);
    cxGridDBTableView1->setMinimumWidth(110);
    cxGridDBTableView1->setMaximumWidth(180);
    connect(cxGridDBTableView1, &QTableView::clicked, this,
            [this](const QModelIndex &i) { guarded([&] { cxGridDBTableView1CellClick(i.row()); }); });
    split->addWidget(cxGridDBTableView1);

    cxSplitter1 = new QSplitter(Qt::Vertical, split);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->setChildrenCollapsible(false);

    dsDateBodyList = new PapsEntryModel(this);
    dsDateBodyList->setDataSet(&qryDateBodyList);
    // With a check column, model column 0 is the tick and data-set field f shows in view column f
    // + 1; setUpEntryColumns and every ColHeight + 1 index follow this shift.
    dsDateBodyList->setCheckColumn(true, QStringLiteral("선택"));
    dsDateBodyList->setCurrentRowColor(kCurrentRow);
    cxGrid1DBTableView1 = new PapsGridView(cxSplitter1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    styleGrid(cxGrid1DBTableView1, kEntryRowHeight);
    cxGrid1DBTableView1->setRowSeparatorWidth(2);
    cxGrid1DBTableView1->setModel(dsDateBodyList);
    // Several rows may be selected; SyncCheckSelection keeps the selection in step with the ticks.
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    cxGrid1DBTableView1->horizontalHeader()->setFixedHeight(kHeaderHeight);
    cxGrid1DBTableView1->horizontalHeader()->setSectionsClickable(true);
    cxGrid1DBTableView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    cxGrid1DBTableView1->verticalHeader()->setMinimumWidth(24);
    cxGrid1DBTableView1->verticalHeader()->setSectionsClickable(true);

    numberDelegate = new PapsNumberDelegate(this);
    // Two delegates: numberDelegate for the item columns with no limits, bodyDelegate for height
    // and weight.
    bodyDelegate = new PapsNumberDelegate(this);
    bodyDelegate->setPrecision(4);
    // Height and weight as the growth screen and the scale take them; the items have no limits.
    bodyDelegate->setRange(ScaleFrameAssembler::MinValue, ScaleFrameAssembler::MaxValue);
    checkDelegate = new CheckMarkDelegate(this);
    cxGrid1DBTableView1->setItemDelegateForColumn(0, checkDelegate);
    for (auto *d : {numberDelegate, bodyDelegate}) {
        connect(d, &PapsNumberDelegate::refused, this, [this](const QString &why) {
            setStatus(why);
            // Told once the editor has closed, not from inside its closing.
            QTimer::singleShot(0, this, [why] { MessageService::instance().warning(why, QStringLiteral("입력 오류")); });
        });
        // Enter in a number editor and in the grid itself both move the focus the same way.
        connect(d, &PapsNumberDelegate::enterPressed, this, [this] { guarded([this] { cxGrid1DBTableView1KeyPress(); }); });
        connect(d, &PapsNumberDelegate::valueCommitted, this, [this](const QModelIndex &i) {
            // After the view has finished closing the editor, so that a move it makes itself counts.
            const QPersistentModelIndex at(i);
            QTimer::singleShot(0, this, [this, at] { guarded([&] { cxGrid1DBTableView1EditValueChanged(at); }); });
        });
    }
    connect(cxGrid1DBTableView1, &PapsGridView::enterPressed, this, [this] { guarded([this] { cxGrid1DBTableView1KeyPress(); }); });
    // Current-row changes are where a left row is posted and thus written.
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &c, const QModelIndex &p) { guarded([&] { entryCurrentChanged(c, p); }); });
    // Pressing a row's header ticks that row.
    connect(cxGrid1DBTableView1->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this](int row) { guarded([&] { GridMouseDown(row); }); });
    // Only a click on the tick column's header toggles all ticks.
    connect(cxGrid1DBTableView1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0)
            guarded([this] { CheckHeaderClick(); });
    });
    connect(dsDateBodyList, &PapsEntryModel::checkEdited, this, [this](int row) {
        guarded([&] {
            // A tick is handled like a taken value, so horizontal entry moves down after it.
            CheckValueChanged(row);
            cxGrid1DBTableView1EditValueChanged(dsDateBodyList->index(row, 0));
        });
    });
    connect(dsDateBodyList, &PapsEntryModel::valueEdited, this, [this](int, int field) {
        // A value taken replaces whatever the status line told before.
        setStatus(QString());
        // The field here is a data-set field, not a view column: height and weight are fields 5
        // and 6.
        if (field == ColHeight || field == ColWeight)
            guarded([this] { RecalcBMI(); });
    });
    cxSplitter1->addWidget(cxGrid1DBTableView1);

    // The guidance panel under the grid; it shows once its controls are built into it.
    Panel9 = new QWidget(cxSplitter1);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    auto *guidance = new QVBoxLayout(Panel9);
    guidance->setContentsMargins(0, 0, 0, 0);
    pnlGuidance = new PapsGuidance(*this, Panel9);
    guidance->addWidget(pnlGuidance);
    Panel9->hide();
    cxSplitter1->addWidget(Panel9);
    // The grid gets three parts of the height, the guidance panel one.
    cxSplitter1->setStretchFactor(0, 3);
    cxSplitter1->setStretchFactor(1, 1);

    split->addWidget(cxSplitter1);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The dates list starts at 120 pixels, within its 110 to 180 limits.
    split->setSizes({120, 1000});
    return page;
}

QWidget *TfmGrowthPAPS::buildMemberTab()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsMember"));
    auto *l = new QHBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);

    auto *left = new QWidget(page);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    auto *filter = new QHBoxLayout;
    filter->addWidget(label(QStringLiteral("수강반"), "lbClass2", left));
    cbClass2 = new QComboBox(left);
    cbClass2->setObjectName(QStringLiteral("cbClass2"));
    // "All" and then classes 0 to 9, so index 3 is "Class 2"; btnSearch2Click passes the text on
    // for any index above 0.
    cbClass2->addItem(QStringLiteral("전체"));
    for (int i = 0; i <= 9; ++i)
        cbClass2->addItem(QStringLiteral("Class %1").arg(i));
    connect(cbClass2, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { cxComboBox1PropertiesChange(); }); });
    filter->addWidget(cbClass2, 1);
    ll->addLayout(filter);

    dsMembers = new PapsEntryModel(this);
    dsMembers->setDataSet(&qryMembers);
    dsMembers->setAllReadOnly(true);
    dsMembers->setCurrentRowColor(kCurrentRow);
    dsMembers->setHeaderLabel(QStringLiteral("uname"), QStringLiteral("이름"));
    dsMembers->setHeaderLabel(QStringLiteral("uid"), QStringLiteral("ID"));
    dsMembers->setHeaderLabel(QStringLiteral("uclass"), QStringLiteral("반편성"));
    cxGridDBTableView3 = new PapsGridView(left);
    cxGridDBTableView3->setObjectName(QStringLiteral("cxGridDBTableView3"));
    styleGrid(cxGridDBTableView3, 26);
    cxGridDBTableView3->setModel(dsMembers);
    cxGridDBTableView3->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridDBTableView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridDBTableView3->horizontalHeader()->setFixedHeight(30);
    // The column widths set in OpenMembers fill the grid, so no horizontal scroll bar is shown.
    cxGridDBTableView3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxGridDBTableView3->setToolTip(QStringLiteral("두 번 누르면 원생정보를 고칠 수 있습니다"));
    connect(cxGridDBTableView3->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &c, const QModelIndex &p) { guarded([&] { memberCurrentChanged(c, p); }); });
    // A double click opens the chosen member's card.
    connect(cxGridDBTableView3, &QTableView::doubleClicked, this, [this] { guarded([this] { cxGridDBTableView3DblClick(); }); });
    ll->addWidget(cxGridDBTableView3, 1);
    left->setMinimumWidth(300);
    left->setMaximumWidth(360);
    l->addWidget(left);

    auto *right = new QWidget(page);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, right);
    split->setChildrenCollapsible(false);

    dsOnceSetDate = new PapsEntryModel(this);
    dsOnceSetDate->setDataSet(&qryOnceSetDate);
    // Each edit posts at once, so its after-post hook stores the change without waiting for a row
    // change.
    dsOnceSetDate->setPostOnEdit(true);
    dsOnceSetDate->setCurrentRowColor(kCurrentRow);
    cxGridDBTableView4 = new PapsGridView(split);
    cxGridDBTableView4->setObjectName(QStringLiteral("cxGridDBTableView4"));
    styleGrid(cxGridDBTableView4, 24);
    cxGridDBTableView4->setModel(dsOnceSetDate);
    cxGridDBTableView4->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridDBTableView4->horizontalHeader()->setFixedHeight(30);
    // Columns by position, the same positions LoadMemberRecords sizes: 3 and 4 take numbers, 5 a
    // memo.
    cxGridDBTableView4->setItemDelegateForColumn(3, new PapsNumberDelegate(this));
    cxGridDBTableView4->setItemDelegateForColumn(4, new PapsNumberDelegate(this));
    cxGridDBTableView4->setItemDelegateForColumn(5, new PapsMemoDelegate(this));
    connect(cxGridDBTableView4->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &c, const QModelIndex &p) { guarded([&] { recordCurrentChanged(c, p); }); });
    split->addWidget(cxGridDBTableView4);

    dsOnceBodyItemInfo = new PapsEntryModel(this);
    dsOnceBodyItemInfo->setDataSet(&qryOnceBodyItemInfo);
    dsOnceBodyItemInfo->setPostOnEdit(true);
    cxGridDBTableView2 = new PapsGridView(split);
    cxGridDBTableView2->setObjectName(QStringLiteral("cxGridDBTableView2"));
    styleGrid(cxGridDBTableView2, 26);
    cxGridDBTableView2->setModel(dsOnceBodyItemInfo);
    cxGridDBTableView2->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridDBTableView2->horizontalHeader()->setFixedHeight(30);
    // Column 6, the measured value, is the only one typed into; setUpMemberGrids makes the others
    // read-only.
    cxGridDBTableView2->setItemDelegateForColumn(6, new PapsNumberDelegate(this));
    split->addWidget(cxGridDBTableView2);
    rl->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    dxButton7 = pushButton(QStringLiteral("삭제합니다."), "dxButton7", right);
    dxButton7->setToolTip(QStringLiteral("선택한 측정일자의 기록과 측정값을 지웁니다"));
    connect(dxButton7, &QPushButton::clicked, this, [this] { guarded([this] { dxButton7Click(); }); });
    buttons->addWidget(dxButton7);
    rl->addLayout(buttons);
    l->addWidget(right, 1);

    setUpMemberGrids();
    return page;
}

void TfmGrowthPAPS::setUpMemberGrids()
{
    dsOnceSetDate->setHeaderLabel(QStringLiteral("setdate"), QStringLiteral("측정일자"));
    dsOnceSetDate->setHeaderLabel(QStringLiteral("stature"), QStringLiteral("키"));
    dsOnceSetDate->setHeaderLabel(QStringLiteral("weight"), QStringLiteral("몸무게"));
    dsOnceSetDate->setHeaderLabel(QStringLiteral("note"), QStringLiteral("비고"));
    // Only stature, weight and note stay editable, the three fields storeOnceRecord compares and
    // writes.
    for (const char *f : {"NO", "uid", "setdate"})
        dsOnceSetDate->setReadOnly(QLatin1String(f));
    dsOnceSetDate->setAlignment(QStringLiteral("setdate"), Qt::AlignCenter);
    for (const char *f : {"stature", "weight"}) {
        dsOnceSetDate->setFormatter(QLatin1String(f), number);
        dsOnceSetDate->setAlignment(QLatin1String(f), Qt::AlignRight | Qt::AlignVCenter);
    }

    const QStringList texts{QStringLiteral("ExerciseAbility"), QStringLiteral("Skill"), QStringLiteral("MeasureItem"),
                            QStringLiteral("Strength"), QStringLiteral("StrengthUnit")};
    const QStringList captions{QStringLiteral("운동능력"), QStringLiteral("기능"), QStringLiteral("측정종목"),
                               QStringLiteral("강도"), QStringLiteral("단위")};
    for (int i = 0; i < texts.size(); ++i) {
        dsOnceBodyItemInfo->setHeaderLabel(texts[i], captions[i]);
        // The item texts come from the item table and cannot be typed over; only Measure_value can
        // be edited.
        dsOnceBodyItemInfo->setReadOnly(texts[i]);
    }
    dsOnceBodyItemInfo->setReadOnly(QStringLiteral("bodyList_NO"));
    dsOnceBodyItemInfo->setHeaderLabel(QStringLiteral("Measure_value"), QStringLiteral("입력"));
    dsOnceBodyItemInfo->setFormatter(QStringLiteral("Measure_value"), number);
    dsOnceBodyItemInfo->setAlignment(QStringLiteral("Measure_value"), Qt::AlignRight | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------------------------------
// Creation, showing, closing

void TfmGrowthPAPS::FormCreate()
{
    // The scale's port name is read once, when the screen is made.
    FPortName = ScalePort::portName(ScalePort::portText());
    // The dates tab is selected with signals blocked, so pcGrowthPAPSChange does not run for it.
    pcGrowthPAPS->blockSignals(true);
    pcGrowthPAPS->setCurrentWidget(tsDate);
    pcGrowthPAPS->blockSignals(false);
    // Whatever the link's state now: the statements connect again themselves, or say why they cannot.
    if (!DM || !DM->ZCon.isOpen())
        return;
    guarded([this] {
        OpenSetDates();
        // The first date of the list, or today when no date is stored.
        SetMeasureDate(qrySetDate.isEmpty() ? today() : qrySetDate.value(0, 0).toDate());
    });
    // A guarded call of its own, so a failure of the dates does not keep the message list from
    // loading.
    guarded([this] { LoadMessageList(); });
}

void TfmGrowthPAPS::FormShow()
{
    if (!DM || !DM->ZCon.isOpen())
        return;
    // The item texts and the item names are read again on each showing, so items edited elsewhere
    // take effect.
    const DataSet items = itemTexts(DM->ZCon).open();
    FItemMap.clear();
    m_literals.clear();
    const QString current = cbBodyItem->currentText();
    cbBodyItem->clear();
    for (int r = 0; r < items.rowCount(); ++r) {
        TbodyItem it;
        it.ExerciseAbility = items.value(r, 0).toString();
        it.Skill = items.value(r, 1).toString();
        it.MeasureItem = items.value(r, 2).toString();
        it.Strength = items.value(r, 3).toString();
        it.StrengthUnit = items.value(r, 4).toString();
        FItemMap.add(it);
    }
    const DataSet names = allItems(DM->ZCon).open();
    for (int r = 0; r < names.rowCount(); ++r)
        cbBodyItem->addItem(names.value(r, 0).toString());
    const int keep = cbBodyItem->findText(current);
    // The item chosen before is kept when it is still listed; otherwise the first item, or none
    // (-1) for an empty list.
    cbBodyItem->setCurrentIndex(keep >= 0 ? keep : (cbBodyItem->count() ? 0 : -1));
    // The grading criteria, read once per showing.
    FGrading->OpenCriteria(DM->ZCon);
}

void TfmGrowthPAPS::FormClose()
{
    FItemMap.clear();
}

void TfmGrowthPAPS::showEvent(QShowEvent *event)
{
    TfmMemberBase::showEvent(event);
    // Only for the program's own show calls, not for window-system ones such as a restore from
    // minimised.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TfmGrowthPAPS::closeEvent(QCloseEvent *event)
{
    // A batch lets window messages run; the screen must outlive it.
    if (m_busy) {
        event->ignore();
        return;
    }
    // A value still in its editor is written before the screen goes (another screen's command takes no
    // focus, so the grid would not be left otherwise); when it is refused or cannot be written the screen
    // stays.
    try {
        // The count of changed-elsewhere messages before the writes, compared below.
        const int told = m_changedElsewhereTold;
        if (!CommitEntryEdit()) {
            event->ignore();
            return;
        }
        // A row whose write failed with a database error is tried again here.
        writeUnwrittenRow();
        // A row not written because its record changed elsewhere: the screen stays on what is stored
        // now, so the values can be entered again.
        if (told != m_changedElsewhereTold) {
            event->ignore();
            return;
        }
    } catch (...) {
        ZApplication::showException(std::current_exception());
        event->ignore();
        return;
    }
    // The item map is cleared only once the screen really closes.
    FormClose();
    TfmMemberBase::closeEvent(event);
}

bool TfmGrowthPAPS::eventFilter(QObject *Watched, QEvent *e)
{
    // A press or wheel on the tab bar with an editor open: the value is taken, or the event is
    // swallowed so the tab stays.
    if (Watched == pcGrowthPAPS->tabBar() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel)
        && cxGrid1DBTableView1->openEditor()) {
        bool taken = false;
        guarded([&] { taken = CommitEntryEdit(); });
        if (!taken)
            return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && (Watched == pcGrowthPAPS || Watched == Panel6)) {
        // Only the control's own area counts: a double click that a child widget left unhandled comes
        // up here too, and must not switch the prints to the designer.
        auto *w = static_cast<QWidget *>(Watched);
        // The point is in the watched widget's own coordinates; a hit on a child means the child's
        // area.
        if (!w->childAt(static_cast<QMouseEvent *>(e)->position().toPoint())) {
            guarded([this] { Panel6DblClick(); });
            return true;
        }
    }
    return TfmMemberBase::eventFilter(Watched, e);
}

bool TfmGrowthPAPS::event(QEvent *e)
{
    // Posted by GridFocusedRecordChanged and handled once the current event is done; the event is
    // consumed even when no view came with it.
    if (e->type() == QEvent::Type(WM_CHECK_SYNC)) {
        auto *sync = static_cast<CheckSyncEvent *>(e);
        if (sync->View)
            guarded([&] { WMCheckSync(sync->View); });
        return true;
    }
    return TfmMemberBase::event(e);
}

// ---------------------------------------------------------------------------------------------------
// Layouts

void TfmGrowthPAPS::UseEntryLayout()
{
    m_cardLayout = false;
    pnl2->hide();
    pl1->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{lbBodyItem, cbBodyItem, lbMonth, cbMonth1, lbMonth3, lbMonth1,
                                                       cbMonth2, lbMonth4})
        w->hide();
    pnl1->show();
    cbGaro->show();
    for (QWidget *w : std::initializer_list<QWidget *>{btnStart, btnStop, dxButton5, dxButton6, dxButton9, dxButton10})
        w->show();
    pcGrowthPAPS->setTabVisible(pcGrowthPAPS->indexOf(tsMember), true);
    // Shown only when the guidance panel's layout holds widgets.
    Panel9->setVisible(Panel9->layout() && Panel9->layout()->count() > 0);
    // Cells and ticks become editable again after the card layout made them read-only.
    dsDateBodyList->setAllReadOnly(false);
    dsDateBodyList->setChecksEditable(true);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void TfmGrowthPAPS::UseCardLayout()
{
    m_cardLayout = true;
    cbGaro->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{dxButton5, dxButton6, dxButton9, btnStart, btnStop})
        w->hide();
    pnl1->hide();
    Panel6->hide();
    Panel9->hide();
    pnl2->show();
    for (QWidget *w : std::initializer_list<QWidget *>{lbBodyItem, cbBodyItem, lbMonth, cbMonth1, lbMonth3, lbMonth1,
                                                       cbMonth2, lbMonth4})
        w->show();
    // Both month combos go back to index 0, the first month, and the per-member choice is set.
    cbMonth1->setCurrentIndex(0);
    cbMonth2->setCurrentIndex(0);
    cb1->setChecked(true);
    cb2Click();
    // Moving off the member tab goes through pcGrowthPAPSChange, which reloads the dates, before
    // that tab is hidden.
    if (pcGrowthPAPS->currentWidget() == tsMember)
        pcGrowthPAPS->setCurrentWidget(tsDate);
    pcGrowthPAPS->setTabVisible(pcGrowthPAPS->indexOf(tsMember), false);
    // Nothing can be typed or ticked; the indicator and the header still mark rows.
    PostEntryRow();
    dsDateBodyList->setAllReadOnly(true);
    dsDateBodyList->setChecksEditable(false);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TfmGrowthPAPS::cb2Click()
{
    // The item and month line shows only for the per-item choice.
    pl1->setVisible(!cb1->isChecked());
}

void TfmGrowthPAPS::cbMonth1PropertiesChange()
{
    cbMonth2->setCurrentIndex(cbMonth1->currentIndex());
}

// ---------------------------------------------------------------------------------------------------
// Dates list and measurement date

QDate TfmGrowthPAPS::MeasureDate() const
{
    return edtMeasureDate->date();
}

void TfmGrowthPAPS::SetMeasureDate(const QDate &Date)
{
    // setDate signals only a changed date, so a new date rebuilds the grid and the same date only
    // moves the list's selection.
    edtMeasureDate->setDate(Date);
    selectShownDate();
}

void TfmGrowthPAPS::OpenSetDates()
{
    // Ends in qrySetDateAfterOpen, which sets the box to the list's first date or today; when that
    // differs from the date shown, the grid is rebuilt for it and m_generation rises, which
    // callers check.
    DataSet dates = setDates(DM->ZCon).open();
    // The same dates as shown leave the list alone, so that a click on it that made the grid write its
    // row still lands on the date it was aimed at.
    bool same = dates.rowCount() == qrySetDate.rowCount() && qrySetDate.fieldCount() == 1;
    for (int r = 0; same && r < dates.rowCount(); ++r)
        same = dates.value(r, 0) == qrySetDate.value(r, 0);
    if (!same) {
        replaceRows(qrySetDate, dsSetDate, std::move(dates));
        dsSetDate->setFormatter(QStringLiteral("setdate"), dateText);
    }
    qrySetDateAfterOpen();
}

void TfmGrowthPAPS::qrySetDateAfterOpen()
{
    // No date stored yet (or the last one deleted): today, and the grid is built for it.
    SetMeasureDate(qrySetDate.isEmpty() ? today() : qrySetDate.value(0, 0).toDate());
}

void TfmGrowthPAPS::selectShownDate()
{
    // No stored row for the date (a new date) leaves nothing selected in the list.
    const int row = qrySetDate.locate(QStringLiteral("setdate"), MeasureDate());
    auto *sm = cxGridDBTableView1->selectionModel();
    if (row < 0) {
        sm->clearSelection();
        return;
    }
    sm->setCurrentIndex(dsSetDate->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfmGrowthPAPS::cxGridDBTableView1CellClick(int Row)
{
    if (Row < 0 || Row >= qrySetDate.rowCount())
        return;
    const QDate d = qrySetDate.value(Row, 0).toDate();
    // The row being typed is written (which may reload the dates list) before the grid goes to d.
    if (!CommitEntryEdit()) {
        selectShownDate();
        return;
    }
    if (d == MeasureDate()) {
        // The same date again rebuilds a grid that a batch delete left empty.
        if (!m_gridOpen)
            btnSearchClick();
        return;
    }
    SetMeasureDate(d);
}

void TfmGrowthPAPS::edtMeasureDatePropertiesChange()
{
    selectShownDate();
    btnSearchClick();
}

void TfmGrowthPAPS::cbClassPropertiesChange(QObject *Sender)
{
    // Set while cbClass1 is copied, so the copy's own signal does not search a second time.
    if (m_copyingClass)
        return;
    if (Sender == cbClass) {
        // A new first class lists exactly that class.
        m_copyingClass = true;
        // Choosing the first class 4 also sets the last to 4; one search follows, for that class
        // alone.
        cbClass1->setCurrentIndex(cbClass->currentIndex());
        m_copyingClass = false;
    }
    btnSearchClick();
}

QStringList TfmGrowthPAPS::classTexts() const
{
    QStringList out;
    const int a = cbClass->currentIndex();
    const int b = cbClass1->currentIndex();
    // Either combo at "all" gives an empty list.
    if (a <= 0 || b <= 0)
        return out;
    // Indexes 2 to 4 give "class 1", "class 2" and "class 3".
    for (int p = a; p <= b; ++p)
        out << QStringLiteral("class %1").arg(p - 1);
    return out;
}

int TfmGrowthPAPS::ItemField(int Item) const
{
    // Item i sits at field FirstItemField + i; its view column is one further because of the tick
    // column.
    return FirstItemField + Item;
}

int TfmGrowthPAPS::ChangeField() const
{
    // The change field is always the last field, after the last item.
    return qryDateBodyList.fieldCount() - 1;
}

// ---------------------------------------------------------------------------------------------------
// The entry grid

void TfmGrowthPAPS::btnSearchClick()
{
    // The rebuild moves the current row and so sends signals back here; m_rebuilding stops that
    // loop, and m_busy keeps a batch's rows in place.
    if (m_busy || m_rebuilding || !DM)
        return;
    // A last class before the first searches nothing; the grid keeps its rows.
    if (cbClass->currentIndex() > cbClass1->currentIndex())
        return;
    const QDate D = MeasureDate();

    // A date with results shows the items stored for it; a new date the current item list.
    const QStringList items = itemColumns(DM->ZCon, D);
    DataSet rows = entryGrid(DM->ZCon, D, today(), items, classTexts()).open();

    m_rebuilding = true;
    // Marks every earlier grid as gone for code holding an older generation.
    ++m_generation;
    cxGrid1DBTableView1->setUpdatesEnabled(false);
    FItemNames = items;
    m_gridDate = D;
    replaceRows(qryDateBodyList, dsDateBodyList, std::move(rows));
    // The rows as read, kept for planRow to find changed cells and for storeRow to check that the
    // server still holds them.
    m_readRows.resize(qryDateBodyList.rowCount());
    for (int r = 0; r < qryDateBodyList.rowCount(); ++r)
        m_readRows[r] = qryDateBodyList.row(r);
    m_gridOpen = true;
    setUpEntryColumns();
    cxGrid1DBTableView1->setUpdatesEnabled(true);
    m_rebuilding = false;
    setStatus(QString()); // it spoke of the rows that are gone
    if (qryDateBodyList.rowCount() > 0)
        cxGrid1DBTableView1->setCurrentIndex(dsDateBodyList->index(0, ColHeight + 1));
}

void TfmGrowthPAPS::setUpEntryColumns()
{
    PapsEntryModel *m = dsDateBodyList;
    PapsGridView *v = cxGrid1DBTableView1;
    const int fields = qryDateBodyList.fieldCount();
    // A grid without fields (nothing opened) gets no column setup.
    if (fields == 0)
        return;
    auto name = [&](int f) { return qryDateBodyList.fieldName(f); };
    for (int f : {ColClass, ColName, ColUid, ColNo, ColMark})
        m->setReadOnly(name(f));
    // The last field, the change mark, is read-only.
    m->setReadOnly(name(fields - 1));
    m->setAlignment(name(ColClass), Qt::AlignLeft | Qt::AlignVCenter);
    m->setAlignment(name(ColName), Qt::AlignLeft | Qt::AlignVCenter);
    m->setAlignment(name(ColMark), Qt::AlignCenter);
    // Height, weight and every item up to before the change field; they are read-only in the card
    // layout.
    for (int f = ColHeight; f < fields - 1; ++f) {
        m->setReadOnly(name(f), m_cardLayout);
        m->setFormatter(name(f), number);
        m->setAlignment(name(f), Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int i = 0; i < FItemNames.size(); ++i)
        m->setHeaderLabel(name(ItemField(i)), FItemNames[i]);

    // Columns of the view: the check column first, then one per field.
    for (int c = 0; c < m->columnCount(); ++c) {
        v->setColumnHidden(c, false);
        v->setItemDelegateForColumn(c, nullptr);
    }
    v->setItemDelegateForColumn(0, checkDelegate);
    v->setColumnWidth(0, 40);
    v->setColumnWidth(ColClass + 1, 80);
    v->setColumnWidth(ColName + 1, 80);
    v->setColumnWidth(ColUid + 1, 100);
    v->setColumnHidden(ColUid + 1, true);
    v->setColumnWidth(ColNo + 1, 60);
    v->setColumnHidden(ColNo + 1, true);
    v->setColumnWidth(ColMark + 1, 40);
    // Height, weight and every item: 60 pixels; a long item name wraps in its header.
    for (int f = ColHeight; f < fields - 1; ++f) {
        // Fields up to ColWeight (height and weight) take the range-checked delegate; the items
        // take the open one.
        v->setItemDelegateForColumn(f + 1, f <= ColWeight ? bodyDelegate : numberDelegate);
        v->setColumnWidth(f + 1, 60);
    }
    // View column fields shows field fields - 1: with 11 fields, column 11 holds field 10, the
    // change mark.
    v->setColumnHidden(fields, true); // 수정구분
    // The tick, class, name and mark columns are handed to the view as skipped columns; uid and NO
    // are hidden already.
    v->setSkippedColumns({0, ColClass + 1, ColName + 1, ColMark + 1});
}

void TfmGrowthPAPS::entryCurrentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    // A rebuild or a batch moves the current index itself; those moves must not post or write.
    if (m_rebuilding || dsDateBodyList->isDetached())
        return;
    // Moving within the same row keeps it in edit, so nothing is written until the row is left.
    if (Current.isValid() && Previous.isValid() && Current.row() == Previous.row()
        && qryDateBodyList.currentRow() == Current.row())
        return;
    const int generation = m_generation;
    // Leaving a row posts it, which writes it.
    if (qryDateBodyList.isEditing())
        PostEntryRow();
    if (generation != m_generation)
        return; // the write moved the grid to another date
    // The data set follows the view's row after the post, so the post acts on the row that was
    // left.
    if (Current.isValid())
        qryDateBodyList.setCurrentRow(Current.row());
    GridFocusedRecordChanged();
}

void TfmGrowthPAPS::focusChanged(QWidget *Old, QWidget *Now)
{
    // A focus moving to or from another application or window gives a null widget here and posts
    // nothing.
    if (!Old || !Now)
        return;
    // The grid or any of its editors; leaving both for, say, a combo of the bar posts the row.
    auto inside = [this](QWidget *w) { return w == cxGrid1DBTableView1 || cxGrid1DBTableView1->isAncestorOf(w); };
    if (inside(Old) && !inside(Now))
        guarded([this] { cxGrid1Exit(); });
}

void TfmGrowthPAPS::cxGrid1Exit()
{
    PostEntryRow();
}

void TfmGrowthPAPS::PostEntryRow()
{
    // Only a row in edit that exists is posted; an empty grid or a row without edit does nothing.
    if (qryDateBodyList.isEditing() && !qryDateBodyList.eof())
        qryDateBodyList.post();
}

bool TfmGrowthPAPS::CommitEntryEdit()
{
    // False only when the open editor's value is refused; a post that fails throws instead.
    if (!takeEditorValue())
        return false;
    PostEntryRow();
    return true;
}

bool TfmGrowthPAPS::takeEditorValue()
{
    // The buttons take no focus, so an editor may still be open here: its value is taken as Enter takes
    // it, or refused before anything else happens.
    if (QPointer<QWidget> editor = cxGrid1DBTableView1->openEditor()) {
        // Only number editors are finished here; the tick column's editor needs nothing, so the
        // result is true.
        auto *d = qobject_cast<PapsNumberDelegate *>(cxGrid1DBTableView1->itemDelegateForIndex(cxGrid1DBTableView1->currentIndex()));
        QString why;
        if (d && !d->finish(editor, &why)) {
            setStatus(why);
            MessageService::instance().warning(why, QStringLiteral("입력 오류"));
            if (editor)
                editor->setFocus();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Marks

void TfmGrowthPAPS::GridFocusedRecordChanged()
{
    // Queued, so the selection is matched to the ticks after the view has finished moving its
    // current index.
    QCoreApplication::postEvent(this, new CheckSyncEvent(cxGrid1DBTableView1));
}

void TfmGrowthPAPS::WMCheckSync(QAbstractItemView *View)
{
    SyncCheckSelection(View);
}

void TfmGrowthPAPS::SyncCheckSelection(QAbstractItemView *View)
{
    ::SyncCheckSelection(View);
}

void TfmGrowthPAPS::CheckValueChanged(int Row)
{
    // Whichever row changed, every tick is matched again and the current row is posted.
    Q_UNUSED(Row);
    SyncCheckSelection(cxGrid1DBTableView1);
    PostEntryRow();
}

void TfmGrowthPAPS::CheckHeaderClick()
{
    if (dsDateBodyList->rowCount() == 0)
        return;
    // The first row decides: ticked makes every row unticked, unticked makes every row ticked.
    const bool first = dsDateBodyList->isChecked(0);
    dsDateBodyList->setAllChecked(!first);
    SyncCheckSelection(cxGrid1DBTableView1);
}

void TfmGrowthPAPS::GridMouseDown(int Row)
{
    if (Row < 0 || Row >= dsDateBodyList->rowCount())
        return;
    // Pressing a row header only ticks; a second press does not untick.
    dsDateBodyList->setChecked(Row, true);
    SyncCheckSelection(cxGrid1DBTableView1);
}

// ---------------------------------------------------------------------------------------------------
// Writing rows

void TfmGrowthPAPS::qryDateBodyListBeforePost()
{
    // Every posting marks the row with a fixed change text, including the code's own posting in
    // postStoredRow.
    if (!qryDateBodyList.eof() && qryDateBodyList.fieldCount() > 0)
        qryDateBodyList.setValue(qryDateBodyList.currentRow(), ChangeField(), QStringLiteral("수정"));
}

QString TfmGrowthPAPS::memberText(int Row) const
{
    if (Row < 0 || Row >= qryDateBodyList.rowCount())
        return QString();
    // "name(uid)": a name "A" and uid "a1" give "A(a1)".
    return QStringLiteral("%1(%2)").arg(qryDateBodyList.value(Row, ColName).toString(),
                                        qryDateBodyList.value(Row, ColUid).toString());
}

void TfmGrowthPAPS::qryDateBodyListAfterPost()
{
    // Off during a batch and inside RowSaveOff, so a posting made by the code itself writes
    // nothing again.
    if (!RowSaveEnabled)
        return;
    const int row = qryDateBodyList.currentRow();
    const int generation = m_generation;
    // Taken before the write, because the rows as read and the grid can change during it.
    const QString unstored = unstoredText(row);
    Stored how = Stored::Written;
    {
        const RowSaveOff off;
        how = writeRowNamed(row);
        // May set the box to another date and rebuild the grid, which the generation then tells.
        OpenSetDates();
        // The grid shows what is stored now, behind the message.
        if (how != Stored::Written)
            rereadGrid(generation);
    }
    if (how == Stored::ChangedElsewhere)
        tellChangedElsewhere({unstored}, false);
}

TfmGrowthPAPS::Stored TfmGrowthPAPS::writeRowNamed(int Row)
{
    // Taken before the write, because the rows can move before the failure is handled.
    const QString uid = Row >= 0 && Row < qryDateBodyList.rowCount() ? qryDateBodyList.value(Row, ColUid).toString() : QString();
    Stored how = Stored::Written;
    try {
        how = writeRow(Row);
    } catch (const db::DbError &e) {
        // The posted values are only in the grid now: the screen must not go without them.
        m_unwrittenUid = uid;
        // The generation ties the unwritten row to this grid; after a rebuild it is not written
        // again.
        m_unwrittenGeneration = m_generation;
        rereadAfterUnknown(e);
        throw e.prefixed(QStringLiteral("%1의 측정 결과를 저장하지 못했습니다.").arg(memberText(Row)));
    }
    // Only a later successful write of the same member clears the mark.
    if (uid == m_unwrittenUid)
        m_unwrittenUid.clear();
    return how;
}

void TfmGrowthPAPS::writeUnwrittenRow()
{
    // Nothing failed, or the grid was rebuilt since: the row is not written here.
    if (m_unwrittenUid.isEmpty() || m_unwrittenGeneration != m_generation)
        return;
    int row = -1;
    // Found by uid, since the failing member's row number could have changed.
    for (int r = 0; row < 0 && r < qryDateBodyList.rowCount(); ++r)
        if (qryDateBodyList.value(r, ColUid).toString() == m_unwrittenUid)
            row = r;
    if (row < 0)
        return;
    const QString unstored = unstoredText(row);
    const RowSaveOff off;
    if (writeRowNamed(row) == Stored::ChangedElsewhere)
        tellChangedElsewhere({unstored}, false);
}

namespace {

// Cells compare as the program stores them: an empty cell is 0.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // An empty cell and 0 compare equal, so clearing a 0 or typing 0 into an empty cell is no
    // change.
    return TfmGrowthPAPS::NullAsZero(a) == TfmGrowthPAPS::NullAsZero(b);
}

}

std::optional<TfmGrowthPAPS::RowWrite> TfmGrowthPAPS::planRow(int Row) const
{
    // A row beyond the rows as read (none for it) is never planned.
    if (Row < 0 || Row >= qryDateBodyList.rowCount() || Row >= m_readRows.size())
        return std::nullopt;
    const QVector<QVariant> &read = m_readRows[Row];
    auto cell = [&](int f) { return qryDateBodyList.value(Row, f); };
    RowWrite w;
    // No NO as read means the member had no record for this date when the grid was read.
    w.fresh = isEmpty(read.value(ColNo));
    w.statureChanged = !sameValue(cell(ColHeight), read.value(ColHeight));
    w.weightChanged = !sameValue(cell(ColWeight), read.value(ColWeight));
    w.changed.reserve(FItemNames.size());
    for (int i = 0; i < FItemNames.size(); ++i)
        w.changed.append(!sameValue(cell(ItemField(i)), read.value(ItemField(i))));
    // A stored row not changed here is left alone; a row without a record gets one even so.
    if (!w.fresh && !w.anyChanged())
        return std::nullopt;
    w.uid = cell(ColUid).toString();
    w.stature = NullAsZero(cell(ColHeight));
    w.weight = NullAsZero(cell(ColWeight));
    // The key the row was read with; storeRow checks that the server still has it.
    w.no = w.fresh ? 0 : read.value(ColNo).toLongLong();
    // Every item of the grid, typed or not; only changed ones are updated for a stored record.
    w.values = valueRows(Row);
    w.readStature = NullAsZero(read.value(ColHeight));
    w.readWeight = NullAsZero(read.value(ColWeight));
    w.typed.reserve(FItemNames.size());
    w.readValues.reserve(FItemNames.size());
    for (int i = 0; i < FItemNames.size(); ++i) {
        // Typed means a non-empty cell, so an emptied cell is a change that is not typed.
        w.typed.append(!isEmpty(cell(ItemField(i))));
        w.readValues.append(NullAsZero(read.value(ItemField(i))));
    }
    return w;
}

TfmGrowthPAPS::RowStored TfmGrowthPAPS::storeRow(db::Connection &c, const QDate &D, const RowWrite &w)
{
    // The record and its value rows go together or not at all; a record that changed since the grid was
    // read is left as it is.
    db::Transaction t(c);
    std::optional<DayRowLock> lock;
    DataSet found;
    if (w.fresh) {
        bool there = false;
        // With a unique key the insert itself finds a record stored meanwhile, through its
        // duplicate-key error.
        if (!DayRowLock::keyed(c, QStringLiteral("DatebodyList"))) {
            // No unique key here: the member's and day's lock, then a look for a record stored since the
            // grid was read.
            lock.emplace(c, QStringLiteral("DatebodyList"), w.uid, D);
            found = recordOf(c, w.uid, D).open();
            there = !found.isEmpty();
        }
        if (!there) {
            try {
                run(c, insertRecord(c, w.uid, w.stature, w.weight, D));
            } catch (const db::DbError &e) {
                // Only a duplicate key with a record now to be found counts as stored elsewhere;
                // any other error goes up.
                if (e.code() != DuplicateKey)
                    throw;
                found = recordOf(c, w.uid, D).open();
                if (found.isEmpty())
                    throw;
            }
            if (found.isEmpty()) {
                // The key of this very insert, from its own answer.
                const qint64 no = qint64(c.lastInsertId());
                if (!w.values.isEmpty())
                    run(c, insertValues(c, no, w.values, &m_literals));
                t.commit();
                return {Stored::Written, no};
            }
        }
        // Someone else stored this member and date since the grid was read. A row nothing was typed
        // into leaves that record alone.
        if (!w.anyChanged())
            return {Stored::LeftAlone, found.value(0, 0).toLongLong()};
    } else {
        found = recordOf(c, w.uid, D).open();
        // Deleted (or deleted and made again) elsewhere since the grid was read.
        if (found.isEmpty() || found.value(0, 0).toLongLong() != w.no)
            return {Stored::ChangedElsewhere, 0};
    }

    // The record must still hold what the grid read (nothing, for a row that had no record).
    const qint64 no = found.value(0, 0).toLongLong();
    // For a fresh row the read values are the empty cells, 0, so a record made elsewhere must hold
    // zeros to count as the same.
    bool same = NullAsZero(found.value(0, 1)) == w.readStature && NullAsZero(found.value(0, 2)) == w.readWeight;
    if (same && !w.values.isEmpty()) {
        const DataSet stored = lockedValues(c, no).open();
        for (int i = 0; same && i < w.values.size(); ++i) {
            for (int r = 0; same && r < stored.rowCount(); ++r)
                if (stored.value(r, 0).toString().compare(w.values[i].item, Qt::CaseInsensitive) == 0)
                    same = NullAsZero(stored.value(r, 1)) == w.readValues[i];
        }
    }
    // The transaction is not committed, so nothing of this row is stored.
    if (!same)
        return {Stored::ChangedElsewhere, no};

    // Only the cells changed here are written.
    if (w.statureChanged || w.weightChanged)
        run(c, updateRecord(c, w.uid, D, w.statureChanged ? std::optional(w.stature) : std::nullopt,
                            w.weightChanged ? std::optional(w.weight) : std::nullopt));
    QVector<ValueRow> missing;
    for (int i = 0; i < w.values.size(); ++i) {
        if (!w.changed[i])
            continue;
        // The record has no row for this item yet (made by the growth screen, or before the item
        // existed): a value in the cell is kept by adding the row; an emptied cell adds nothing, since a
        // stored 0 would be graded as a measurement.
        if (run(c, updateValue(c, no, w.values[i].item, w.values[i].value, &m_literals)) == 0 && w.typed[i])
            missing.append(w.values[i]);
    }
    if (!missing.isEmpty())
        run(c, insertValues(c, no, missing, &m_literals));
    t.commit();
    return {Stored::Written, no};
}

void TfmGrowthPAPS::postStoredRow(int Row, qint64 NewKey)
{
    // A new record's key goes into the row; this posting writes nothing (the guard is off).
    qryDateBodyList.setCurrentRow(Row);
    // The posting runs the hooks: before-post marks the row, after-post returns because the
    // callers have row writes off.
    qryDateBodyList.edit();
    // Only a fresh record's key goes in; 0 leaves the stored NO.
    if (NewKey)
        qryDateBodyList.setValue(Row, ColNo, NewKey);
    qryDateBodyList.post();
    // The rows as read become what was just stored, so the next write compares with these.
    rowStored(Row);
}

void TfmGrowthPAPS::rowStored(int Row)
{
    // Rows outside the rows as read are left alone.
    if (Row >= 0 && Row < m_readRows.size() && Row < qryDateBodyList.rowCount())
        m_readRows[Row] = qryDateBodyList.row(Row);
}

TfmGrowthPAPS::Stored TfmGrowthPAPS::writeRow(int Row)
{
    const std::optional<RowWrite> w = planRow(Row);
    // Nothing to store counts as written.
    if (!w)
        return Stored::Written;
    // The date the rows were read for (the date box shows it, unless something moved it meanwhile).
    const QDate D = m_gridDate;
    RowStored stored;
    // The whole transaction in one call to the connection's thread.
    db::runBlocking([&] { stored = storeRow(DM->ZCon, D, *w); });
    // LeftAlone and ChangedElsewhere leave the row as typed; the caller rereads the grid.
    if (stored.how == Stored::Written)
        postStoredRow(Row, w->fresh ? stored.no : 0);
    return stored.how;
}

QString TfmGrowthPAPS::unstoredText(int Row) const
{
    if (Row < 0 || Row >= qryDateBodyList.rowCount())
        return QString();
    QStringList typed;
    const QVector<QVariant> read = Row < m_readRows.size() ? m_readRows[Row] : QVector<QVariant>();
    // From height up to the last item; the change field is left out.
    for (int f = ColHeight; f < ChangeField(); ++f) {
        const QVariant v = qryDateBodyList.value(Row, f);
        if (sameValue(v, read.value(f)))
            continue;
        // Height and weight take their field names, items their column's item name.
        const QString name = f == ColHeight ? FieldHeight : f == ColWeight ? FieldWeight : FItemNames.value(f - FirstItemField);
        typed << QStringLiteral("%1 %2").arg(name, isEmpty(v) ? QStringLiteral("(빈칸)") : number(v));
    }
    // A changed height 120.5 and an emptied item X give "A(a1): <height name> 120.5, X" with the
    // empty-cell mark.
    return typed.isEmpty() ? memberText(Row) : QStringLiteral("%1: %2").arg(memberText(Row), typed.join(QStringLiteral(", ")));
}

void TfmGrowthPAPS::tellChangedElsewhere(const QStringList &Rows, bool Batch)
{
    // Long lists are cut: the box must stay on the screen.
    constexpr int Shown = 10;
    QStringList lines = Rows.mid(0, Shown);
    // Thirteen rows give ten member lines and a last line for the other three.
    if (Rows.size() > Shown)
        lines << QStringLiteral("외 %1명").arg(Rows.size() - Shown);
    QString text = QStringLiteral("그사이 다른 곳에서 측정 결과가 바뀌어 다음 회원의 결과는 저장하지 않았습니다.\n")
                   + lines.join(QLatin1Char('\n'));
    if (Batch)
        text += QStringLiteral("\n다른 회원의 결과는 저장했습니다.");
    text += QStringLiteral("\n저장된 결과를 다시 불러왔습니다. 확인한 뒤 다시 입력하여 주십시오.");
    // Counted, so closeEvent can tell that a row was not written and keep the screen.
    ++m_changedElsewhereTold;
    MessageService::instance().warning(text, QStringLiteral("저장하지 않음"));
}

void TfmGrowthPAPS::rereadGrid(int Generation)
{
    // A grid rebuilt meanwhile already shows what is stored and is not read again.
    if (m_generation == Generation)
        btnSearchClick();
}

void TfmGrowthPAPS::rereadAfterUnknown(const db::DbError &e)
{
    // Only an error whose outcome is unknown leads to a reread; a known failure leaves the typed
    // values in the grid.
    if (!e.outcomeUnknown())
        return;
    // Queued, so the rebuild does not run inside the failing post and its throw.
    QTimer::singleShot(0, this, [this] { guarded([this] { btnSearchClick(); }); });
}

QVector<PapsStatements::ValueRow> TfmGrowthPAPS::valueRows(int Row) const
{
    QVector<ValueRow> rows;
    rows.reserve(FItemNames.size());
    for (int i = 0; i < FItemNames.size(); ++i)
        rows.append({FItemMap.find(FItemNames[i]), FItemNames[i], NullAsZero(qryDateBodyList.value(Row, ItemField(i)))});
    return rows;
}

void TfmGrowthPAPS::setBusy(bool Busy)
{
    m_busy = Busy;
    // While a batch lets window messages run, nothing else may start on the same rows.
    for (QWidget *w : std::initializer_list<QWidget *>{pnlTop, pcGrowthPAPS})
        w->setEnabled(!Busy);
}

void TfmGrowthPAPS::beginWalk(int Rows)
{
    // At least 1, so an empty grid still gives the bar a valid range.
    pb->setRange(0, qMax(1, Rows));
    pb->setValue(0);
    pb->show();
    // The bar takes its room now and the grid paints once where it then stands: frozen before that, it
    // would show its old picture shifted under the bar.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    cxGrid1DBTableView1->repaint();
    cxGrid1DBTableView1->setUpdatesEnabled(false);
    // Detached, so the rows the walk posts do not reach the frozen view one by one.
    dsDateBodyList->detach();
}

void TfmGrowthPAPS::endWalk()
{
    dsDateBodyList->attach();
    cxGrid1DBTableView1->setUpdatesEnabled(true);
}

bool TfmGrowthPAPS::pulseDue(int Done, int Rows)
{
    // The bar repaints at once when its value changes, which costs as much as a few members' statements,
    // and so does letting the window's messages run: both happen ten times a second, not once a row.
    if (Done == 1 || !m_pulse.isValid())
        m_pulse.start();
    if (Done == 1 || Done == Rows || m_pulse.elapsed() >= 100) {
        m_pulse.restart();
        return true;
    }
    return false;
}

void TfmGrowthPAPS::advance(int Done, int Rows)
{
    if (pulseDue(Done, Rows)) {
        pb->setValue(Done);
        // Messages run only on a pulse, with no statement in flight.
        QCoreApplication::processEvents();
    }
}

void TfmGrowthPAPS::ClosePrintQueries()
{
    // The print data sets are emptied before a batch changes the rows they were read from.
    qryGrowth.clearRows();
    qryBodyInfoAll.clearRows();
    qryBMI.clearRows();
}

void TfmGrowthPAPS::btnAllSaveClick()
{
    // Nothing to save until a grid has been built.
    if (m_busy || m_rebuilding || !m_gridOpen)
        return;
    // A value still in its editor is taken first, or refused before anything starts (the walk writes its
    // row); a date still typed in the box is taken (the grid follows it) or refused the same way.
    if (!takeEditorValue() || !commitMeasureDate())
        return;
    setStatus(QString());
    ClosePrintQueries();
    setBusy(true);
    // The batch writes the rows itself, so the postings during the walk must not write each row
    // again.
    RowSaveEnabled = false;
    // A row still being edited is marked now and written by the walk.
    PostEntryRow();
    const int rows = qryDateBodyList.rowCount();
    beginWalk(rows);
    // Used only on failure; success ends the walk in its own order so the bar can stand at its
    // end.
    auto finish = [this] {
        endWalk();
        RowSaveEnabled = true;
        setBusy(false);
        pb->hide();
    };
    // The rows go to the connection's thread a slice at a time, each member in a transaction of its own;
    // between slices the progress bar moves and the window repaints.
    const QDate D = m_gridDate;
    int row = 0;
    QStringList changedElsewhere; // the members whose rows were not written, with what was typed
    bool leftAlone = false;       // a record stored elsewhere that the grid does not show
    try {
        while (row < rows) {
            // Decided once per slice, from the first row the slice will store.
            const bool pulse = pulseDue(row + 1, rows);
            QVector<std::optional<RowWrite>> slice;
            // At most SliceRows rows are planned in the GUI thread; the connection's thread gets
            // the plans only.
            for (int r = row; r < rows && slice.size() < SliceRows; ++r)
                slice.append(planRow(r));
            QVector<RowStored> stored;
            stored.reserve(slice.size());
            std::exception_ptr failed;
            try {
                db::runBlocking(
                    [&] {
                        QElapsedTimer spent;
                        spent.start();
                        for (const std::optional<RowWrite> &w : slice) {
                            // A row with nothing to store counts as written with no key, so it is
                            // still posted and marked.
                            stored.append(w ? storeRow(DM->ZCon, D, *w) : RowStored{Stored::Written, 0});
                            // A slice that runs past SliceMs stops early: stored is then shorter,
                            // row moves on by what was stored, and the rest of the slice is
                            // planned again next turn.
                            if (spent.elapsed() >= SliceMs)
                                break;
                        }
                    },
                    [&] {
                        // Painting only, while the rows are stored: the bar at the rows done so far, and
                        // once the whole screen in its busy look.
                        if (!pulse)
                            return;
                        pb->setValue(row);
                        if (row == 0)
                            repaint();
                    });
            } catch (...) {
                failed = std::current_exception();
            }
            // Rows stored before a failure keep their keys in the grid; row then names the one that failed.
            for (int i = 0; i < stored.size(); ++i, ++row) {
                switch (stored[i].how) {
                case Stored::Written:
                    // The batch has row writes off, so this posting stores nothing again.
                    postStoredRow(row, slice[i] && slice[i]->fresh ? stored[i].no : 0);
                    break;
                case Stored::LeftAlone:
                    leftAlone = true;
                    break;
                case Stored::ChangedElsewhere:
                    changedElsewhere << unstoredText(row);
                    break;
                }
            }
            if (failed)
                std::rethrow_exception(failed);
            // No statement in flight now: the window's messages may run.
            if (pulse)
                QCoreApplication::processEvents();
        }
    } catch (const db::DbError &e) {
        finish();
        rereadAfterUnknown(e);
        throw e.prefixed(QStringLiteral("%1의 측정 결과를 저장하지 못했습니다.").arg(memberText(row)));
    } catch (...) {
        finish();
        throw;
    }
    // Every row is done: the bar stands at its end before anything is said.
    pb->setValue(pb->maximum());
    pb->repaint();
    qryDateBodyList.first();
    endWalk();
    RowSaveEnabled = true;
    setBusy(false);
    if (rows > 0)
        cxGrid1DBTableView1->setCurrentIndex(dsDateBodyList->index(0, ColHeight + 1));
    // Taken before OpenSetDates, which may move the date and rebuild the grid.
    const int generation = m_generation;
    try {
        OpenSetDates();
        // Records stored elsewhere meanwhile are shown as they are.
        if (leftAlone || !changedElsewhere.isEmpty())
            rereadGrid(generation);
    } catch (...) {
        pb->hide();
        throw;
    }
    if (changedElsewhere.isEmpty())
        MessageService::instance().showMessage(QStringLiteral("적용 되었습니다"));
    else
        tellChangedElsewhere(changedElsewhere, true);
    pb->hide();
}

void TfmGrowthPAPS::btnAllDeleteClick()
{
    if (m_busy || m_rebuilding)
        return;
    // A date still typed must be taken first, since the rows deleted are the grid's, read for the
    // box's date.
    if (!commitMeasureDate())
        return;
    setBusy(true);
    // The row's record is about to go: what is being typed into it goes too.
    cxGrid1DBTableView1->dropEditor();
    if (qryDateBodyList.isEditing())
        qryDateBodyList.cancel();
    qryDateBodyList.first();
    const int rows = qryDateBodyList.rowCount();
    beginWalk(rows);
    QVector<qint64> nos;
    for (int r = 0; r < rows; ++r) {
        const QVariant no = qryDateBodyList.value(r, ColNo);
        // Rows without a NO have no record and add nothing to the list.
        if (!isEmpty(no))
            nos.append(no.toLongLong());
        advance(r + 1, rows);
    }
    endWalk();
    setBusy(false);
    try {
        // Records and their value rows go together.
        db::Transaction t(DM->ZCon);
        for (db::Query &q : deleteRecords(DM->ZCon, nos))
            q.exec();
        t.commit();
        OpenSetDates();
    } catch (...) {
        pb->hide();
        throw;
    }
    // The grid stays empty until it is built again.
    qryDateBodyList.clearRows();
    m_readRows.clear();
    m_gridOpen = false;
    MessageService::instance().showMessage(QStringLiteral("삭제 되었습니다."));
    pb->hide();
}

// ---------------------------------------------------------------------------------------------------
// Tabs and the per-member view

void TfmGrowthPAPS::pcGrowthPAPSChange(int Index)
{
    // Without an open link a tab switch loads nothing.
    if (!DM || !DM->ZCon.isOpen())
        return;
    // The date, the class range and the tools belong to the dates tab.
    const bool dates = pcGrowthPAPS->widget(Index) == tsDate;
    for (QWidget *w : std::initializer_list<QWidget *>{lbMeasureDate, edtMeasureDate, lbClass, cbClass, lbClassTo, cbClass1,
                                                       cbGaro, pnl1})
        w->setEnabled(dates);
    if (dates) {
        qryMembers.clearRows();
        qryOnceSetDate.clearRows();
        qryOnceBodyItemInfo.clearRows();
        const QDate shown = MeasureDate();
        OpenSetDates();
        // OpenSetDates may move the date and so rebuild the grid; the grid is built here only when
        // the date stayed.
        if (!m_gridOpen && MeasureDate() == shown)
            btnSearchClick();
    } else {
        if (!CommitEntryEdit()) {
            // The value is mended or dropped on the dates tab first.
            const QSignalBlocker still(pcGrowthPAPS);
            pcGrowthPAPS->setCurrentWidget(tsDate);
            for (QWidget *w : std::initializer_list<QWidget *>{lbMeasureDate, edtMeasureDate, lbClass, cbClass, lbClassTo,
                                                               cbClass1, cbGaro, pnl1})
                w->setEnabled(true);
            return;
        }
        // The entry grid and the dates are dropped on the member tab; returning reads them again.
        qryDateBodyList.clearRows();
        m_readRows.clear();
        m_gridOpen = false;
        qrySetDate.clearRows();
        OpenMembers();
    }
}

void TfmGrowthPAPS::cxComboBox1PropertiesChange()
{
    btnSearch2Click();
}

void TfmGrowthPAPS::btnSearch2Click()
{
    // Index 0 means every class; otherwise the combo's text is the filter, such as "Class 2".
    m_memberClass = cbClass2->currentIndex() > 0 ? cbClass2->currentText() : QString();
    OpenMembers();
}

void TfmGrowthPAPS::OpenMembers()
{
    if (!DM)
        return;
    replaceRows(qryMembers, dsMembers, activeMembers(DM->ZCon, m_memberClass).open());
    cxGridDBTableView3->setColumnWidth(0, 96);
    cxGridDBTableView3->setColumnWidth(1, 84);
    cxGridDBTableView3->horizontalHeader()->setStretchLastSection(true);
    if (qryMembers.rowCount() > 0)
        cxGridDBTableView3->setCurrentIndex(dsMembers->index(0, 0));
    // Loaded here directly, since selecting the first member reaches memberCurrentChanged, which
    // skips the load when the data set's current row is already that row.
    LoadMemberRecords();
}

void TfmGrowthPAPS::memberCurrentChanged(const QModelIndex &Current, const QModelIndex &)
{
    // The same row as the data set's current one loads nothing again.
    if (!Current.isValid() || Current.row() == qryMembers.currentRow())
        return;
    qryMembers.setCurrentRow(Current.row());
    LoadMemberRecords();
}

void TfmGrowthPAPS::LoadMemberRecords()
{
    // No current member gives an empty uid.
    const QString uid = qryMembers.eof() ? QString() : qryMembers.fieldByName(QStringLiteral("uid")).toString();
    replaceRows(qryOnceSetDate, dsOnceSetDate, memberRecords(DM->ZCon, uid).open());
    // The records as read, compared by storeOnceRecord before it writes.
    m_onceRead = qryOnceSetDate;
    auto *v = cxGridDBTableView4;
    // Fields by position: NO at 0 and uid at 1 are hidden; setdate at 2 is the first shown column.
    v->setColumnHidden(0, true); // NO
    v->setColumnHidden(1, true); // uid
    v->setColumnWidth(2, 100);
    v->setColumnWidth(3, 70);
    v->setColumnWidth(4, 70);
    v->horizontalHeader()->setStretchLastSection(true);
    if (qryOnceSetDate.rowCount() > 0)
        v->setCurrentIndex(dsOnceSetDate->index(0, 2));
    LoadRecordValues();
}

void TfmGrowthPAPS::recordCurrentChanged(const QModelIndex &Current, const QModelIndex &)
{
    if (!Current.isValid() || Current.row() == qryOnceSetDate.currentRow())
        return;
    // The row left is posted first, which stores an edit made in it.
    qryOnceSetDate.post();
    qryOnceSetDate.setCurrentRow(Current.row());
    LoadRecordValues();
}

void TfmGrowthPAPS::LoadRecordValues()
{
    // No current record gives -1.
    const qint64 no = qryOnceSetDate.eof() ? -1 : qryOnceSetDate.fieldByName(QStringLiteral("NO")).toLongLong();
    replaceRows(qryOnceBodyItemInfo, dsOnceBodyItemInfo, recordValues(DM->ZCon, no).open());
    // The values as read, compared by storeOnceValue before it writes.
    m_onceValuesRead = qryOnceBodyItemInfo;
    auto *v = cxGridDBTableView2;
    v->setColumnHidden(0, true); // bodyList_NO
    v->setColumnWidth(1, 110);
    v->setColumnWidth(2, 110);
    v->setColumnWidth(4, 60);
    v->setColumnWidth(5, 60);
    v->setColumnWidth(3, 180);
    v->setColumnWidth(6, 90);
}

QString TfmGrowthPAPS::onceRecordText() const
{
    QString member;
    if (!qryMembers.eof())
        member = QStringLiteral("%1(%2) ").arg(qryMembers.fieldByName(QStringLiteral("uname")).toString(),
                                               qryMembers.fieldByName(QStringLiteral("uid")).toString());
    // "name(uid) " of the current member, then the record's date as yyyy-MM-dd; either part is
    // empty without a current row.
    return member + (qryOnceSetDate.eof() ? QString() : dateText(qryOnceSetDate.fieldByName(QStringLiteral("setdate"))));
}

void TfmGrowthPAPS::onceChangedElsewhere(const QString &Typed, bool Values)
{
    // Told and read again once the grid has closed its editor, not from inside its commit.
    const QString line = QStringLiteral("%1: %2").arg(onceRecordText(), Typed);
    QTimer::singleShot(0, this, [this, line, Values] {
        guarded([&] {
            // A value changed elsewhere reloads only the values; a record reloads the member's
            // records and returns to the same row where it still exists.
            if (Values) {
                LoadRecordValues();
            } else {
                const int row = qryOnceSetDate.currentRow();
                LoadMemberRecords();
                if (row >= 0 && row < qryOnceSetDate.rowCount())
                    cxGridDBTableView4->setCurrentIndex(dsOnceSetDate->index(row, 2));
            }
        });
        tellChangedElsewhere({line}, false);
    });
}

void TfmGrowthPAPS::storeOnceRecord()
{
    // Like the entry grid: only the cells changed here, and only while the record holds what was read.
    DataSet &ds = qryOnceSetDate;
    const int row = ds.currentRow();
    // A row beyond the records as read cannot be compared and is not stored.
    if (ds.eof() || row >= m_onceRead.rowCount())
        return;
    const int fs = ds.fieldIndex(QStringLiteral("stature")), fw = ds.fieldIndex(QStringLiteral("weight")),
              fn = ds.fieldIndex(QStringLiteral("note"));
    auto read = [&](int f) { return m_onceRead.value(row, f); };
    const bool stature = !sameValue(ds.value(row, fs), read(fs));
    const bool weight = !sameValue(ds.value(row, fw), read(fw));
    // The note compares as text, so an empty note and a null one are the same.
    const bool note = ds.value(row, fn).toString() != read(fn).toString();
    if (!stature && !weight && !note)
        return;
    const qint64 no = ds.value(row, QStringLiteral("NO")).toLongLong();
    db::Transaction t(DM->ZCon);
    // The record is read again by its NO inside the transaction and compared with what was read,
    // not with what was typed.
    const DataSet now = recordByNo(DM->ZCon, no).open();
    // A record deleted since, or one whose stature, weight or note differ from the rows as read,
    // is not written.
    if (now.isEmpty() || !sameValue(now.value(0, 0), read(fs)) || !sameValue(now.value(0, 1), read(fw))
        || now.value(0, 2).toString() != read(fn).toString()) {
        QStringList typed;
        if (stature)
            typed << QStringLiteral("키 %1").arg(number(ds.value(row, fs)));
        if (weight)
            typed << QStringLiteral("몸무게 %1").arg(number(ds.value(row, fw)));
        if (note)
            typed << QStringLiteral("비고");
        onceChangedElsewhere(typed.join(QStringLiteral(", ")), false);
        return;
    }
    // Only the changed fields go to the update; nullopt leaves a field as stored.
    updateRecordByNo(DM->ZCon, no, stature ? std::optional(NullAsZero(ds.value(row, fs))) : std::nullopt,
                     weight ? std::optional(NullAsZero(ds.value(row, fw))) : std::nullopt,
                     note ? std::optional(ds.value(row, fn).toString()) : std::nullopt)
        .exec();
    t.commit();
    // The rows as read take the stored values, so a later edit of the same row compares with them.
    for (int f : {fs, fw, fn})
        m_onceRead.setValue(row, f, ds.value(row, f));
}

void TfmGrowthPAPS::storeOnceValue()
{
    DataSet &ds = qryOnceBodyItemInfo;
    const int row = ds.currentRow();
    if (ds.eof() || row >= m_onceValuesRead.rowCount())
        return;
    const int fv = ds.fieldIndex(QStringLiteral("Measure_value"));
    const QVariant read = m_onceValuesRead.value(row, fv);
    // A value equal to the one read, 0 and empty counting alike, stores nothing.
    if (sameValue(ds.value(row, fv), read))
        return;
    const qint64 no = ds.value(row, QStringLiteral("bodyList_NO")).toLongLong();
    const QString item = ds.value(row, QStringLiteral("MeasureItem")).toString();
    db::Transaction t(DM->ZCon);
    const DataSet now = valueOf(DM->ZCon, no, item).open();
    // No stored row for the item, or any row of it holding another value, counts as changed
    // elsewhere.
    bool same = !now.isEmpty();
    for (int r = 0; same && r < now.rowCount(); ++r)
        same = sameValue(now.value(r, 0), read);
    if (!same) {
        onceChangedElsewhere(QStringLiteral("%1 %2").arg(item, number(ds.value(row, fv))), true);
        return;
    }
    run(DM->ZCon, updateValue(DM->ZCon, no, item, NullAsZero(ds.value(row, fv))));
    t.commit();
    m_onceValuesRead.setValue(row, fv, ds.value(row, fv));
}

void TfmGrowthPAPS::dxButton7Click()
{
    if (qryOnceSetDate.eof())
        return;
    const qint64 no = qryOnceSetDate.fieldByName(QStringLiteral("NO")).toLongLong();
    // The record and its value rows are deleted by the same statements the batch delete uses.
    for (db::Query &q : deleteRecords(DM->ZCon, {no}))
        q.exec();
    const int row = qryOnceSetDate.currentRow();
    LoadMemberRecords();
    if (qryOnceSetDate.rowCount() > 0) {
        // The same position, or the last row when the deleted one was last: deleting row 2 of 3
        // selects row 1.
        cxGridDBTableView4->setCurrentIndex(dsOnceSetDate->index(qMin(row, qryOnceSetDate.rowCount() - 1), 2));
    }
}

void TfmGrowthPAPS::cxGridDBTableView3DblClick()
{
    if (qryMembers.eof())
        return;
    const QString uid = qryMembers.fieldByName(QStringLiteral("uid")).toString();
    // Modal; the card is deleted when exec returns.
    std::unique_ptr<TfmMemberInfo> card(new TfmMemberInfo(this));
    card->SetCardMode(1);
    card->LoadMemberCard(uid);
    card->exec();
}

// ---------------------------------------------------------------------------------------------------
// Scale, BMI and horizontal entry

void TfmGrowthPAPS::btnStartClick()
{
    if (ScalePort::start(*Cport, FPortName, btnStart, btnStop))
        setStatus(QString());
}

void TfmGrowthPAPS::btnStopClick()
{
    ScalePort::stop(*Cport, btnStart, btnStop);
}

void TfmGrowthPAPS::CportRxChar()
{
    const QByteArray bytes = Cport->readAll();
    // Each completed frame on its own: a frame that is dropped leaves the ones after it alone.
    for (const QByteArray &frame : ReceiveBuffer().feed(bytes))
        ApplyDeviceReading(frame);
}

bool TfmGrowthPAPS::ApplyDeviceReading(const QByteArray &Frame)
{
    // No grid, no rows or a running batch: the frame is ignored.
    if (!m_gridOpen || qryDateBodyList.rowCount() == 0 || m_busy)
        return false;
    const QList<QByteArray> fields = ScaleFrameAssembler::splitFields(Frame);
    // Field 1 holds the height and field 2 the weight; with fewer fields the value is missing.
    const auto height = fields.size() > 1 ? ScaleFrameAssembler::toNumber(fields[1]) : std::nullopt;
    if (!height) {
        setStatus(QStringLiteral("측정값을 읽을 수 없습니다."));
        return false;
    }
    const auto weightField = fields.size() > 2 ? ScaleFrameAssembler::toNumber(fields[2]) : std::nullopt;
    // An out-of-range height writes nothing; the status tells the height and the weight, or
    // not-a-number for a missing weight.
    if (!ScaleFrameAssembler::inEntryRange(*height)) {
        setStatus(ScaleFrameAssembler::outOfRangeText(*height, weightField.value_or(qQNaN())));
        return false;
    }
    if (qryDateBodyList.eof())
        qryDateBodyList.first();
    const int row = qryDateBodyList.currentRow();
    qryDateBodyList.edit();
    // The height goes in before the weight is checked, so BMI follows it at once.
    qryDateBodyList.setValue(row, ColHeight, *height);
    RecalcBMI();
    const auto weight = fields.size() > 2 ? ScaleFrameAssembler::toNumber(fields[2]) : std::nullopt;
    if (!weight) {
        setStatus(QStringLiteral("측정값을 읽을 수 없습니다."));
        return false;
    }
    // Like an unreadable weight: the height taken from this frame stays.
    if (!ScaleFrameAssembler::inEntryRange(*weight)) {
        setStatus(ScaleFrameAssembler::outOfRangeText(*height, *weight));
        return false;
    }
    qryDateBodyList.setValue(row, ColWeight, *weight);
    RecalcBMI();
    setStatus(QString());
    // True only when height and weight were both taken.
    return true;
}

void TfmGrowthPAPS::RecalcBMI()
{
    if (qryDateBodyList.eof() || qryDateBodyList.fieldCount() == 0)
        return;
    const int row = qryDateBodyList.currentRow();
    const double h = NullAsZero(qryDateBodyList.value(row, ColHeight));
    const double w = NullAsZero(qryDateBodyList.value(row, ColWeight));
    // BMI is weight over height in metres squared: 150 and 45 give 45 / 2.25 = 20; a height of 0
    // gives 0.
    const double bmi = h > 0 ? w / ((h * 0.01) * (h * 0.01)) : 0.0;
    for (int i = 0; i < FItemNames.size(); ++i) {
        // Every item whose name contains "BMI", with that case, takes the value; without such an
        // item nothing is written.
        if (!FItemNames[i].contains(QLatin1String("BMI")))
            continue;
        qryDateBodyList.edit();
        qryDateBodyList.setValue(row, ItemField(i), bmi);
    }
}

void TfmGrowthPAPS::cbGaroPropertiesEditValueChanged()
{
    // Enter goes across the row exactly when horizontal entry is off; the screen moves the focus itself.
}

void TfmGrowthPAPS::moveEntryFocus(const QModelIndex &To)
{
    // An invalid target, such as below the last row, leaves the focus where it is.
    if (!To.isValid())
        return;
    cxGrid1DBTableView1->setCurrentIndex(To);
    cxGrid1DBTableView1->scrollTo(To);
}

void TfmGrowthPAPS::cxGrid1DBTableView1KeyPress()
{
    const QModelIndex cur = cxGrid1DBTableView1->currentIndex();
    if (!cur.isValid())
        return;
    // Checked: down to the same column of the next member; unchecked: on to the next cell.
    moveEntryFocus(cbGaro->isChecked() ? cxGrid1DBTableView1->cellBelow(cur) : cxGrid1DBTableView1->nextCell(cur));
}

void TfmGrowthPAPS::cxGrid1DBTableView1EditValueChanged(const QModelIndex &Index)
{
    // A taken value moves the focus only with horizontal entry on.
    if (!cbGaro->isChecked() || !Index.isValid())
        return;
    const QModelIndex cur = cxGrid1DBTableView1->currentIndex();
    // A value changed by leaving its cell for another does not move the focus a second time.
    if (cur.row() != Index.row())
        return;
    moveEntryFocus(cxGrid1DBTableView1->cellBelow(cur));
}

void TfmGrowthPAPS::setStatus(const QString &Text)
{
    lblStatus->setStatus(Text);
}

// ---------------------------------------------------------------------------------------------------
// Prints

bool TfmGrowthPAPS::commitMeasureDate()
{
    if (edtMeasureDate->commit())
        return true;
    // A date the box refuses puts the focus back in the box, and the caller does nothing.
    edtMeasureDate->setFocus();
    return false;
}

// The prints read the server and print the box's date: a value still being typed is stored first, and a
// date still typed is taken or refused.
void TfmGrowthPAPS::dxButton9Click()
{
    // The evaluation print runs only after the grid's value and the box's date are both taken.
    if (CommitEntryEdit() && commitMeasureDate())
        FPrints->dxButton9Click();
}

void TfmGrowthPAPS::dxButton5Click()
{
    if (CommitEntryEdit() && commitMeasureDate())
        FPrints->dxButton5Click();
}

void TfmGrowthPAPS::Panel6DblClick()
{
    // A refused value keeps the designer from opening.
    if (!CommitEntryEdit())
        return;
    // Ticking the hidden form-edit box turns the evaluation print into the designer.
    cbFormEdit->setChecked(true);
    dxButton9Click();
}

void TfmGrowthPAPS::dxBarButton8Click()
{
    if (CommitEntryEdit() && commitMeasureDate())
        FPrints->dxBarButton8Click();
}

// ---------------------------------------------------------------------------------------------------
// Grading

int TfmGrowthPAPS::CalcItemGrade(int Year, int Month, int Day, const QString &Sex, const QString &Item, double Value,
                                 double Height, double Weight) const
{
    return FGrading->CalcItemGrade(Year, Month, Day, Sex, Item, Value, Height, Weight);
}

double TfmGrowthPAPS::AverageHeight(int Years, int Months, const QString &Sex, double Step) const
{
    // Read from the server for each call, unlike the criteria FormShow reads once per showing.
    return PapsGrading::AverageHeight(DM->ZCon, Years, Months, Sex, Step);
}

void TfmGrowthPAPS::qryBodyInfoAfterOpen()
{
    // The items are graded against the growth rows read for the print.
    FGrading->GradeItems(qryBodyInfoAll, qryGrowth, DM->ZCon);
}

void TfmGrowthPAPS::qryGrowthAfterOpen()
{
    FGrading->FillExpectedHeights(qryGrowth, DM->ZCon);
    // The date row of the same members for the screen's measurement date.
    QStringList uids;
    // Each member once, in the order first seen.
    for (int r = 0; r < qryGrowth.rowCount(); ++r) {
        const QString uid = qryGrowth.value(r, QStringLiteral("uid")).toString();
        if (!uids.contains(uid))
            uids << uid;
    }
    qryBMI = PapsGrading::OpenBMI(DM->ZCon, uids, MeasureDate());
    FGrading->FillExpectedHeights(qryBMI, DM->ZCon);
}


// ---------------------------------------------------------------------------------------------------
// Guidance messages

QString TfmGrowthPAPS::guidanceClassFrom() const
{
    // The class in the first combo's brackets; the "all" entry has no brackets and gives an empty
    // text.
    return TextBetween(cbClass->currentText(), QStringLiteral("("), QStringLiteral(")"));
}

QString TfmGrowthPAPS::guidanceClassTo() const
{
    return TextBetween(cbClass1->currentText(), QStringLiteral("("), QStringLiteral(")"));
}

void TfmGrowthPAPS::guidanceStored()
{
    // Stored guidance shows in the grid only after it is read again.
    btnSearchClick();
}

void TfmGrowthPAPS::LoadMessageList()
{
    pnlGuidance->LoadMessageList();
}

void TfmGrowthPAPS::ApplyMessage(int Mode)
{
    pnlGuidance->ApplyMessage(Mode);
}

void TfmGrowthPAPS::SaveMemberMessage(const QString &Uid, const QString &Mark, const QDate &Day)
{
    pnlGuidance->SaveMemberMessage(Uid, Mark, Day);
}
