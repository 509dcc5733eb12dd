/*
 * The growth diagnosis screen, showing one member at a time. SetUid loads the member into the
 * header labels, the six-column history grid and the height and weight charts; every store,
 * deletion or scale reading redraws them through refreshMember. Measurements come from the serial
 * scale (frames assembled by ReceiveBuffer and saved for today), from the entry panel pnlAdd, or,
 * for a date already in the grid, from the change panel pnlMod. followPanels closes a panel once
 * its member or measurement no longer stands in the grid. The right side edits guidance templates
 * through TemplateEditor and hands the memo text to the main window.
 */
#include "tfmgrowth.h"
#include "textlimit.h"
#include "writefailure.h"
#include "chartbuilder.h"
#include "db/query.h"
#include "growthcalc.h"
#include "growthsettings.h"
#include "messageservice.h"
#include "messagetemplates.h"
#include "radiogroup.h"
#include "reportformat.h"
#include "scaleframeassembler.h"
#include "scaleport.h"
#include "tbodymsg.h"
#include "tdm.h"
#include "tfmmain.h"
#include "tfrmavgset.h"
#include "tfrmcomset.h"
#include "tmember.h"
#include "trptreport.h"
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include "dateinput.h"
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXYSeries>
#include <cmath>
#include <stdexcept>

// These are static, so all TfmGrowth objects share one set. ShowMemberGrowth sets them for the
// member shown last, and DrawGrowthCharts reads them.
double TfmGrowth::FAverageHeight = 0;
bool TfmGrowth::FAverageHeightValid = false;
double TfmGrowth::FStandardWeight = 0;

namespace {
// One function for the text, so SetUid can recognise this exact status and clear it.
QString noMemberText()
{
    return QStringLiteral("선택된 회원이 없어 측정값을 저장하지 않았습니다.");
}

const QColor kCaptionBack(232, 231, 226);
const QColor kBarBack(173, 198, 245);
// The widest a history column may grow; the grid's maximum width is seven of these.
constexpr int kHistoryColumnWidth = 102;

QString number1(double v)
{
    return ReportFormat::formatFloat(QStringLiteral("#,##0.0"), v);
}

// Tool-bar pictures, drawn here so that they scale and need no files.
QIcon toolIcon(int kind)
{
    // A transparent 32-pixel picture, which the 28-pixel tool buttons show scaled.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: { // start: green play mark on a scale
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        QPainterPath t;
        t.moveTo(9, 5);
        t.lineTo(27, 16);
        t.lineTo(9, 27);
        t.closeSubpath();
        p.drawPath(t);
        break;
    }
    case 1: // stop: red square
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
        break;
    case 2: // print: printer
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 10));
        p.setBrush(QColor(120, 130, 150));
        p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 9));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        break;
    case 3: // port: connector with pins
        p.setPen(QPen(QColor(50, 50, 90), 1.5));
        p.setBrush(QColor(90, 110, 170));
        p.drawRoundedRect(QRectF(5, 10, 22, 13), 3, 3);
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(9.5 + i * 4.3, 14.5), 1.3, 1.3);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(11.5 + i * 4.3, 19), 1.3, 1.3);
        break;
    // Any kind other than 0 to 3 draws this picture.
    default: { // averages: rising curve over a ruler
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(5, 27 - i * 5), QPointF(8, 27 - i * 5));
        p.setPen(QPen(QColor(0, 0, 160), 2.5));
        QPainterPath c;
        c.moveTo(8, 26);
        c.cubicTo(14, 24, 20, 14, 28, 6);
        p.drawPath(c);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(QPointF(8, 28), QPointF(28, 28));
        break;
    }
    }
    return QIcon(pm);
}

// A raised caption cell in the light-blue bar colour, at least 22 pixels high like valueLabel, so
// the pairs line up.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, kBarBack);
    l->setPalette(pal);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setMinimumHeight(22);
    return l;
}

// A sunken white cell for a shown value; its text can be selected with the mouse but not edited.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    l->setMinimumHeight(22);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A caption bar over a panel, as the screen's sections have.
QLabel *sectionBar(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(70, 90, 140));
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setMinimumHeight(24);
    return l;
}

// One-decimal entry from 0 to max without arrows. The C locale makes a point the decimal separator
// whatever the system's locale, and keyboard tracking emits valueChanged at each key.
QDoubleSpinBox *decimalEdit(const char *name, QWidget *parent, double max = 999.9)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(1);
    e->setRange(0, max);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setLocale(QLocale::c());
    e->setKeyboardTracking(true);
    return e;
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Both the main Return key and the keypad Enter count.
bool isEnter(QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent *>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// The contents are selected, so the next digits typed replace the value.
void focusAll(QDoubleSpinBox *e)
{
    e->setFocus();
    e->selectAll();
}

} // namespace

// buildUi must run before ScalePort::watch, which is handed btnStart and btnStop, and before
// FormCreate, which fills widgets that buildUi makes.
TfmGrowth::TfmGrowth(QWidget *parent)
    : TfmMemberBase(parent)
{
    setObjectName(QStringLiteral("fmGrowth"));
    setWindowTitle(QStringLiteral("성장발육진단표"));
    CPort1 = new QSerialPort(this);
    CPort1->setObjectName(QStringLiteral("CPort1"));
    // Each readyRead hands CPort11RxChar the count of all bytes waiting.
    connect(CPort1, &QSerialPort::readyRead, this, [this] { CPort11RxChar(int(CPort1->bytesAvailable())); });
    buildUi();
    ScalePort::watch(*CPort1, btnStart, btnStop, [this](const QString &t) { setStatus(t); });
    FormCreate();
}

TfmGrowth::~TfmGrowth()
{
    if (CPort1->isOpen())
        CPort1->close();
}

// A function-local static, so there is one assembler for all screens. Bytes of a frame split
// across reads stay in it until the rest arrives.
ScaleFrameAssembler &TfmGrowth::ReceiveBuffer()
{
    static ScaleFrameAssembler buffer;
    return buffer;
}

// Uses m_now when it is valid, otherwise the current date and time. The average curve counts
// months back from this moment.
QDateTime TfmGrowth::now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

// ---------------------------------------------------------------------------------------------------
// Layout

void TfmGrowth::buildUi()
{
    // The tool bar and member header sit on top. Below them a splitter takes the remaining height,
    // with the charts three parts to the templates' one.
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildToolBar());
    v->addWidget(buildHeader());

    auto *lower = new QSplitter(Qt::Horizontal, this);
    lower->setObjectName(QStringLiteral("Panel1"));
    lower->setChildrenCollapsible(false);
    lower->addWidget(buildCharts());
    lower->addWidget(buildTemplates());
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 1);
    v->addWidget(lower, 1);

    // The floating panels are made after the layouts, as children of the screen outside them. The
    // chart specs are set up before anything is drawn.
    buildPanels();
    setupChartSpecs();
}

QWidget *TfmGrowth::buildToolBar()
{
    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setAutoFillBackground(true);
    QPalette pal = Panel6->palette();
    pal.setColor(QPalette::Window, kCaptionBack);
    Panel6->setPalette(pal);
    auto *h = new QHBoxLayout(Panel6);
    h->setContentsMargins(8, 2, 8, 2);
    lblTitle = new QLabel(QStringLiteral("성장발육진단표"), Panel6);
    QFont f = lblTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    lblTitle->setFont(f);
    h->addWidget(lblTitle);
    h->addSpacing(16);

    // Makes an auto-raised tool button with the given picture and hint, and stores it through the
    // reference, so that the connections below find it.
    auto tool = [&](QToolButton *&b, const char *name, const QString &hint, int icon) {
        b = new QToolButton(Panel6);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setStatusTip(hint);
        b->setIcon(toolIcon(icon));
        b->setIconSize(QSize(28, 28));
        b->setAutoRaise(true);
        h->addWidget(b);
    };
    tool(btnStart, "btnStart", QStringLiteral("측정시작"), 0);
    tool(btnStop, "btnStop", QStringLiteral("측정종료"), 1);
    h->addSpacing(8);
    tool(btnPrint, "btnPrint", QStringLiteral("성장발육진단표인쇄"), 2);
    h->addSpacing(8);
    tool(btnComset, "btnComset", QStringLiteral("포트설정"), 3);
    tool(btnSetAVG, "btnSetAVG", QStringLiteral("평균값설정"), 4);
    h->addSpacing(12);
    lblStatus = new QLabel(Panel6);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QPalette sp = lblStatus->palette();
    sp.setColor(QPalette::WindowText, QColor(160, 0, 0));
    lblStatus->setPalette(sp);
    h->addWidget(lblStatus, 1);

    connect(btnStart, &QToolButton::clicked, this, &TfmGrowth::btnStartClick);
    connect(btnStop, &QToolButton::clicked, this, &TfmGrowth::btnStopClick);
    connect(btnPrint, &QToolButton::clicked, this, &TfmGrowth::btnPrintClick);
    connect(btnComset, &QToolButton::clicked, this, &TfmGrowth::btnComsetClick);
    connect(btnSetAVG, &QToolButton::clicked, this, &TfmGrowth::btnSetAVGClick);
    return Panel6;
}

QWidget *TfmGrowth::buildHeader()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *v = new QVBoxLayout(Panel2);
    v->setContentsMargins(6, 6, 6, 4);
    v->setSpacing(4);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(2);
    g->setVerticalSpacing(2);
    struct Cell {
        const char *caption;
        QLabel **label;
        const char *name;
    };
    // Two rows of five caption and value pairs. Each value label is created into the member
    // pointer its cell names, so this table is where lblUid and the others come from.
    const Cell cells[2][5] = {
        {{"회원ID", &lblUid, "lblUid"},
         {"성  명", &lbluName, "lbluName"},
         {"성  별", &lblGender, "lblGender"},
         {"생년월일", &lblBirthDay, "lblBirthDay"},
         {"연  령", &lblage, "lblage"}},
        {{"신  장", &lblHeight, "lblHeight"},
         {"평균신장", &lblAHeight, "lblAHeight"},
         {"체  중", &lblWeight, "lblWeight"},
         {"표준체중", &lblAWeight, "lblAWeight"},
         {"비만도", &lblFatRate, "lblFatRate"}},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            const Cell &cell = cells[r][c];
            auto *cap = captionLabel(QString::fromUtf8(cell.caption), Panel2);
            cap->setFixedWidth(70);
            *cell.label = valueLabel(cell.name, Panel2);
            g->addWidget(cap, r, c * 2);
            g->addWidget(*cell.label, r, c * 2 + 1);
            // Only the value columns stretch; the captions stay at 70 pixels.
            g->setColumnStretch(c * 2 + 1, 1);
        }
    v->addLayout(g);

    auto *bar = new QHBoxLayout;
    bar->addWidget(sectionBar(QStringLiteral("  최근 측정 결과 "), Panel2), 1);
    v->addLayout(bar);

    auto *h = new QHBoxLayout;
    // Three rows (date, height, weight) by seven columns. Column 0 holds the row labels and
    // columns 1 to 6 the six measurements.
    GridHistory = new QTableWidget(3, 7, Panel2);
    GridHistory->setObjectName(QStringLiteral("GridHistory"));
    GridHistory->horizontalHeader()->hide();
    GridHistory->verticalHeader()->hide();
    GridHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    GridHistory->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridHistory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < 3; ++r)
        GridHistory->setRowHeight(r, 24);
    // The seven columns share the width there is, up to their full width: in a narrow window the sixth
    // measurement stays in sight instead of going under "임의입력".
    GridHistory->horizontalHeader()->setMinimumSectionSize(60);
    GridHistory->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const int frame = 2 * GridHistory->frameWidth();
    // The height is fixed to three 24-pixel rows plus the frame, as the scroll bars are off.
    GridHistory->setFixedHeight(3 * 24 + frame);
    // Each column is at least 72 and at most 102 pixels wide.
    GridHistory->setMinimumWidth(7 * 72 + frame);
    GridHistory->setMaximumWidth(7 * kHistoryColumnWidth + frame);
    connect(GridHistory, &QTableWidget::cellDoubleClicked, this, [this](int, int) { GridHistoryDblClick(); });
    h->addWidget(GridHistory, 1);
    btnInsert = button(QStringLiteral("임의입력"), "btnInsert", Panel2);
    // As tall as the grid's three rows, so it stands beside them.
    btnInsert->setMinimumHeight(3 * 24);
    connect(btnInsert, &QPushButton::clicked, this, &TfmGrowth::btnInsertClick);
    h->addWidget(btnInsert);
    h->addStretch();
    v->addLayout(h);
    return Panel2;
}

QWidget *TfmGrowth::buildCharts()
{
    Panel20 = new QWidget(this);
    Panel20->setObjectName(QStringLiteral("Panel20"));
    // Panel20 has no layout. The filter passes its resizes to Panel20Resize, which places the two
    // chart panels by hand.
    Panel20->installEventFilter(this);
    Panel20->setMinimumSize(420, 360);

    // Builds one chart panel: a coloured caption bar with a chart view below. It returns the bar's
    // layout so that controls can be put beside the caption.
    auto chartPanel = [&](QWidget *&panel, const char *name, const QString &caption, QChartView *&view,
                          const char *viewName) -> QHBoxLayout * {
        panel = new QWidget(Panel20);
        panel->setObjectName(QLatin1String(name));
        auto *v = new QVBoxLayout(panel);
        v->setContentsMargins(4, 2, 4, 2);
        v->setSpacing(0);
        auto *barWidget = new QWidget(panel);
        barWidget->setAutoFillBackground(true);
        QPalette pal = barWidget->palette();
        pal.setColor(QPalette::Window, QColor(70, 90, 140));
        pal.setColor(QPalette::WindowText, Qt::white);
        barWidget->setPalette(pal);
        auto *bar = new QHBoxLayout(barWidget);
        bar->setContentsMargins(0, 0, 4, 0);
        auto *title = sectionBar(caption, barWidget);
        title->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
        // The months choice must stay readable; the caption gives way first in a narrow panel.
        title->setSizePolicy(QSizePolicy::Ignored, title->sizePolicy().verticalPolicy());
        bar->addWidget(title, 1);
        v->addWidget(barWidget);
        view = new QChartView(panel);
        view->setObjectName(QLatin1String(viewName));
        view->setRenderHint(QPainter::Antialiasing);
        v->addWidget(view, 1);
        return bar;
    };
    // Only the height chart's bar gets the period choice, and that choice rules both charts.
    QHBoxLayout *bar = chartPanel(Panel8, "Panel8", QStringLiteral("  성장 그래프 (신장)"), Chart1, "Chart1");
    chartPanel(Panel7, "Panel7", QStringLiteral("  성장 그래프 (체중) "), Chart2, "Chart2");

    rgMonths = new RadioGroup(QString(), {QStringLiteral("3개월"), QStringLiteral("6개월"), QStringLiteral("12개월"),
                                           QStringLiteral("임의기간")},
                              4, Panel8);
    rgMonths->setObjectName(QStringLiteral("rgMonths"));
    rgMonths->setFlat(true);
    QPalette wp = rgMonths->palette();
    wp.setColor(QPalette::WindowText, Qt::white);
    rgMonths->setPalette(wp);
    // Twelve months at start. This emits itemIndexChanged before the connection below is made, so
    // nothing is drawn yet.
    rgMonths->setItemIndex(2);
    // Compact, so that the caption beside it shows whole in a window 1024 pixels wide.
    rgMonths->layout()->setContentsMargins(2, 0, 2, 0);
    if (auto *grid = qobject_cast<QGridLayout *>(rgMonths->layout()))
        grid->setHorizontalSpacing(4);
    bar->addWidget(rgMonths);
    edtMonths = new QDoubleSpinBox(Panel8);
    edtMonths->setObjectName(QStringLiteral("edtMonths"));
    edtMonths->setDecimals(1);
    // A free period of 0 to 240 months, starting at 24. ChartMonths enables the box only while
    // 임의기간 is chosen.
    edtMonths->setRange(0, 240);
    edtMonths->setValue(24);
    edtMonths->setLocale(QLocale::c());
    edtMonths->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtMonths->setFixedWidth(44);
    edtMonths->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtMonths->setEnabled(false);
    bar->addWidget(edtMonths);
    auto *months = new QLabel(QStringLiteral("개월"), Panel8);
    months->setPalette(wp);
    bar->addWidget(months);

    connect(rgMonths, &RadioGroup::itemIndexChanged, this, [this] { rgMonthsClick(); });
    // The box emits valueChanged per key, so each typed digit redraws both charts.
    connect(edtMonths, &QDoubleSpinBox::valueChanged, this, [this] { rgMonthsClick(); });
    return Panel20;
}

QWidget *TfmGrowth::buildTemplates()
{
    Panel23 = new QWidget(this);
    Panel23->setObjectName(QStringLiteral("Panel23"));
    // The filter's resize handling keeps the subject box no wider than the memo.
    Panel23->installEventFilter(this);
    Panel23->setMinimumWidth(220);
    auto *v = new QVBoxLayout(Panel23);
    v->setContentsMargins(4, 2, 4, 4);
    v->setSpacing(4);
    v->addWidget(sectionBar(QStringLiteral("  진단결과 안내문"), Panel23));

    auto *g = new QGridLayout;
    g->addWidget(captionLabel(QStringLiteral("제목"), Panel23), 0, 0);
    edtSubject = new QLineEdit(Panel23);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    g->addWidget(edtSubject, 0, 1);
    auto *memoCaption = captionLabel(QStringLiteral("내용"), Panel23);
    memoCaption->setFixedWidth(48);
    g->addWidget(memoCaption, 1, 0, Qt::AlignTop);
    Memo = new QPlainTextEdit(Panel23);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMinimumHeight(90);
    g->addWidget(Memo, 1, 1);
    g->setRowStretch(1, 2);
    v->addLayout(g, 2);

    auto *edit = new QHBoxLayout;
    BitBtn1 = button(QStringLiteral("저 장"), "BitBtn1", Panel23);
    BitBtn2 = button(QStringLiteral("수 정"), "BitBtn2", Panel23);
    BitBtn3 = button(QStringLiteral("삭 제"), "BitBtn3", Panel23);
    edit->addStretch();
    edit->addWidget(BitBtn1);
    edit->addWidget(BitBtn2);
    edit->addWidget(BitBtn3);
    v->addLayout(edit);

    GridMsg = MessageTemplates::makeGrid(Panel23);
    // The editor ties the template grid to the subject and memo boxes, with LoadMessageList as its
    // callback for reloading the list.
    m_template = std::make_unique<TemplateEditor>(GridMsg, edtSubject, Memo, [this] { LoadMessageList(); });
    v->addWidget(GridMsg, 2);

    v->addWidget(new QLabel(QStringLiteral("오늘의 진단결과 안내문"), Panel23));
    auto *guide = new QGridLayout;
    guide->addWidget(new QLabel(QStringLiteral("목록 전체"), Panel23), 0, 0);
    guide->addWidget(new QLabel(QStringLiteral("선택 회원"), Panel23), 1, 0);
    BitBtn5 = button(QStringLiteral("전체"), "BitBtn5", Panel23);
    dxButton5 = button(QStringLiteral("해제"), "dxButton5", Panel23);
    BitBtn4 = button(QStringLiteral("개별"), "BitBtn4", Panel23);
    dxButton6 = button(QStringLiteral("해제"), "dxButton6", Panel23);
    BitBtn5->setToolTip(QStringLiteral("목록의 모든 회원에게 오늘의 안내문을 지정합니다"));
    dxButton5->setToolTip(QStringLiteral("목록의 모든 회원의 오늘 안내문을 해제합니다"));
    BitBtn4->setToolTip(QStringLiteral("선택한 회원에게 오늘의 안내문을 지정합니다"));
    dxButton6->setToolTip(QStringLiteral("선택한 회원의 오늘 안내문을 해제합니다"));
    guide->addWidget(BitBtn5, 0, 1);
    guide->addWidget(dxButton5, 0, 2);
    guide->addWidget(BitBtn4, 1, 1);
    guide->addWidget(dxButton6, 1, 2);
    v->addLayout(guide);

    connect(BitBtn1, &QPushButton::clicked, this, &TfmGrowth::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmGrowth::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfmGrowth::BitBtn3Click);
    connect(GridMsg, &QTableWidget::cellClicked, this, [this](int, int) { GridMsgClick(); });
    // The four buttons share BitBtn5Click. The tags 0 to 3 stand for all members, clear all, the
    // selected member and clear the selected member, as their hints say.
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(0); });
    connect(dxButton5, &QPushButton::clicked, this, [this] { BitBtn5Click(1); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn5Click(2); });
    connect(dxButton6, &QPushButton::clicked, this, [this] { BitBtn5Click(3); });
    return Panel23;
}

void TfmGrowth::buildPanels()
{
    // Hidden, raised, pale-yellow frames that are children of the screen but sit outside its
    // layouts; they are moved and shown over it by hand.
    auto panel = [&](const char *name) {
        auto *p = new QFrame(this);
        p->setObjectName(QLatin1String(name));
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Raised);
        p->setLineWidth(2);
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, QColor(255, 250, 225));
        p->setPalette(pal);
        p->hide();
        return p;
    };

    pnlAdd = panel("pnlAdd");
    auto *va = new QVBoxLayout(pnlAdd);
    va->setContentsMargins(0, 0, 0, 0);
    va->addWidget(sectionBar(QStringLiteral(" 측정값 입력"), pnlAdd));
    auto *ga = new QGridLayout;
    ga->setContentsMargins(8, 4, 8, 8);
    va->addLayout(ga);
    ga->addWidget(captionLabel(QStringLiteral("측정일자"), pnlAdd), 0, 0);
    deAdd = new DateInput(pnlAdd);
    deAdd->setObjectName(QStringLiteral("deAdd"));
    ga->addWidget(deAdd, 0, 1);
    ga->addWidget(captionLabel(QStringLiteral("신  장"), pnlAdd), 1, 0);
    edtAHeight = decimalEdit("edtAHeight", pnlAdd);
    ga->addWidget(edtAHeight, 1, 1);
    ga->addWidget(new QLabel(QStringLiteral("cm"), pnlAdd), 1, 2);
    ga->addWidget(captionLabel(QStringLiteral("체  중"), pnlAdd), 2, 0);
    edtAWeight = decimalEdit("edtAWeight", pnlAdd);
    ga->addWidget(edtAWeight, 2, 1);
    ga->addWidget(new QLabel(QStringLiteral("kg"), pnlAdd), 2, 2);
    auto *ba = new QHBoxLayout;
    btnSave = button(QStringLiteral("저 장"), "btnSave", pnlAdd);
    dxButton4 = button(QStringLiteral("취 소"), "dxButton4", pnlAdd);
    ba->addStretch();
    ba->addWidget(btnSave);
    ba->addWidget(dxButton4);
    ga->addLayout(ba, 3, 0, 1, 3);
    pnlAdd->adjustSize();
    // At least 230 pixels wide after fitting its contents.
    pnlAdd->resize(qMax(pnlAdd->width(), 230), pnlAdd->height());

    pnlMod = panel("pnlMod");
    auto *vm = new QVBoxLayout(pnlMod);
    vm->setContentsMargins(0, 0, 0, 0);
    m_modTitle = sectionBar(QStringLiteral(" 측정값 수정"), pnlMod);
    vm->addWidget(m_modTitle);
    auto *gm = new QGridLayout;
    gm->setContentsMargins(8, 4, 8, 8);
    vm->addLayout(gm);
    gm->addWidget(captionLabel(QStringLiteral("신  장"), pnlMod), 0, 0);
    edtHeight = decimalEdit("edtHeight", pnlMod);
    gm->addWidget(edtHeight, 0, 1);
    gm->addWidget(new QLabel(QStringLiteral("cm"), pnlMod), 0, 2);
    gm->addWidget(captionLabel(QStringLiteral("체  중"), pnlMod), 1, 0);
    edtWeight = decimalEdit("edtWeight", pnlMod);
    gm->addWidget(edtWeight, 1, 1);
    gm->addWidget(new QLabel(QStringLiteral("kg"), pnlMod), 1, 2);
    auto *bm = new QHBoxLayout;
    btnMod = button(QStringLiteral("수 정"), "btnMod", pnlMod);
    btnDel = button(QStringLiteral("삭 제"), "btnDel", pnlMod);
    dxButton2 = button(QStringLiteral("취 소"), "dxButton2", pnlMod);
    bm->addWidget(btnMod);
    bm->addWidget(btnDel);
    bm->addWidget(dxButton2);
    gm->addLayout(bm, 2, 0, 1, 3);
    pnlMod->adjustSize();
    pnlMod->resize(qMax(pnlMod->width(), 230), pnlMod->height());

    // Through the filter, Enter in these boxes moves on to the next box or stores, instead of
    // reaching the boxes.
    for (QWidget *w : {static_cast<QWidget *>(deAdd), static_cast<QWidget *>(edtAHeight),
                       static_cast<QWidget *>(edtAWeight), static_cast<QWidget *>(edtHeight),
                       static_cast<QWidget *>(edtWeight)})
        w->installEventFilter(this);
    // Picking a day in the calendar moves the focus to the height. A zero timer queues this so the
    // date box finishes handling the click first.
    connect(deAdd->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { QTimer::singleShot(0, this, &TfmGrowth::deAddCloseUp); });
    connect(btnSave, &QPushButton::clicked, this, &TfmGrowth::btnSaveClick);
    connect(dxButton4, &QPushButton::clicked, this, &TfmGrowth::dxButton4Click);
    connect(btnMod, &QPushButton::clicked, this, &TfmGrowth::btnModClick);
    connect(btnDel, &QPushButton::clicked, this, &TfmGrowth::btnDelClick);
    connect(dxButton2, &QPushButton::clicked, this, &TfmGrowth::dxButton2Click);
}

void TfmGrowth::setupChartSpecs()
{
    // Both charts: dates on a monthly axis labelled "yy-MM" over two lines, values scaled to the points.
    auto base = [](ChartSpec &s) {
        s = ChartSpec();
        s.kind = ChartSpec::Kind::Line;
        s.xType = ChartSpec::XAxisType::Date;
        s.legend = true;
        s.background = Qt::white;
        s.xAxis.format = QStringLiteral("yy-MM");
        s.xAxis.multiLine = true;
        // DrawGrowthCharts sets the date range to the chosen months; the value axis starts
        // automatic.
        s.xAxis.automatic = false;
        s.yAxis.automatic = true;
    };
    base(Chart1Spec);
    // DrawGrowthCharts finds each line again by these names: Series1 and Series2 for measured and
    // average height, Series3 and Series4 for measured and standard weight.
    ChartSeries &h = Chart1Spec.addSeries(QStringLiteral("Series1"), ChartSeries::Type::Line);
    h.title = QStringLiteral("측정치");
    h.color = Qt::red;
    h.width = 2;
    // Only the measured lines carry value marks and point markers.
    h.marks = true;
    h.pointMarkers = true;
    ChartSeries &a = Chart1Spec.addSeries(QStringLiteral("Series2"), ChartSeries::Type::Line);
    a.title = QStringLiteral("평균치");
    a.color = Qt::blue;
    a.width = 2;

    base(Chart2Spec);
    ChartSeries &w = Chart2Spec.addSeries(QStringLiteral("Series3"), ChartSeries::Type::Line);
    w.title = QStringLiteral("측정치");
    w.color = Qt::red;
    w.width = 2;
    w.marks = true;
    w.pointMarkers = true;
    ChartSeries &s = Chart2Spec.addSeries(QStringLiteral("Series4"), ChartSeries::Type::Line);
    s.title = QStringLiteral("표준치");
    s.color = Qt::blue;
    s.width = 2;
}

// ---------------------------------------------------------------------------------------------------
// Creation, activation, member

void TfmGrowth::FormCreate()
{
    // The port name and the monthly height step are read once, when the screen is made.
    FPortName = ScalePort::portName(ScalePort::portText());
    FHAVG = GrowthSettings::heightStep();

    // Column 0 gets its blue label items here. ShowMemberGrowth sets their text without checking
    // that they exist, so they must never be removed.
    GridHistory->clearContents();
    const QString labels[3] = {QStringLiteral("측정일"), QStringLiteral("신  장"), QStringLiteral("체  중")};
    for (int r = 0; r < 3; ++r) {
        auto *it = new QTableWidgetItem(labels[r]);
        it->setFlags(Qt::ItemIsEnabled);
        it->setTextAlignment(Qt::AlignCenter);
        it->setBackground(kBarBack);
        GridHistory->setItem(r, 0, it);
    }
    btnStart->setEnabled(true);
    btnStop->setEnabled(true);
    // With no member yet, the charts only get their date range.
    DrawGrowthCharts(ChartMonths());
    MessageTemplates::limitSubject(edtSubject);
    // The template list is read only while the database connection is open.
    if (DM && DM->ZCon.isOpen())
        LoadMessageList();
}

// Gym settings and templates are reloaded each time the screen becomes active, so changes made
// elsewhere in the program show here.
void TfmGrowth::FormActivate()
{
    if (!DM)
        return;
    DM->LoadGymSettings();
    if (DM->ZCon.isOpen())
        LoadMessageList();
}

void TfmGrowth::showEvent(QShowEvent *event)
{
    TfmMemberBase::showEvent(event);
    // Shown while already active: FormActivate runs here as well as on activation changes.
    if (isActiveWindow())
        FormActivate();
}

void TfmGrowth::changeEvent(QEvent *event)
{
    TfmMemberBase::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        FormActivate();
}

void TfmGrowth::SetUid(const QString &Value)
{
    TfmMemberBase::SetUid(Value);
    // A reading refused for want of a member says nothing once a member is there.
    if (lblStatus->text() == noMemberText())
        setStatus(QString());
    // Header, history, panels and charts are all rebuilt for the new member.
    refreshMember();
}

// ShowMemberGrowth must run first: it sets FAverageHeight, FAverageHeightValid and the gender
// label, which DrawGrowthCharts reads.
void TfmGrowth::refreshMember()
{
    ShowMemberGrowth();
    DrawGrowthCharts(ChartMonths());
}

void TfmGrowth::ShowMemberGrowth()
{
    TMember m;
    if (m.LoadMember(FUid) < 0) {
        // An unreadable member is not shown as an empty one aged 0: the header stays blank.
        lblUid->setText(FUid);
        for (QLabel *l : {lbluName, lblBirthDay, lblGender, lblage, lblAHeight, lblHeight, lblWeight, lblAWeight,
                          lblFatRate})
            l->clear();
        FAverageHeightValid = false;
        FAverageHeight = 0;
        FStandardWeight = 0;
        // Setting a null item deletes the one there, so the six measurement columns empty while
        // column 0 keeps its labels.
        for (int c = 1; c <= 6; ++c)
            for (int r = 0; r < 3; ++r)
                GridHistory->setItem(r, c, nullptr);
        // With the grid empty, the change panel's date is found in no column, so followPanels
        // closes that panel.
        followPanels();
        WriteFailure::report(m.FLastError, QStringLiteral("회원 정보를 읽지 못했습니다."));
        return;
    }
    lblUid->setText(FUid);
    lbluName->setText(m.FUName);
    lblBirthDay->setText(m.FBirthDate.isValid() ? m.FBirthDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    lblGender->setText(m.FSex);
    lblage->setText(QStringLiteral("%1년 %2개월").arg(m.FAgeYears).arg(m.FAgeMonths));

    // The age table's average for the member's years and months, brought to the exact age with
    // FHAVG as the step per month.
    const double avg = m.AverageHeight(m.FAgeYears, m.FAgeMonths, m.FSex, FHAVG);
    // A failed read gives -1: no average is shown and no curve drawn from it.
    FAverageHeightValid = avg != -1;
    FAverageHeight = FAverageHeightValid ? avg : 0;
    lblAHeight->setText(FAverageHeightValid ? number1(avg) : QString());

    // A negative result is a failed read. Otherwise the newest measurement is in FStature and
    // FWeight.
    const int latest = m.LoadLatestBody(FUid);
    if (latest >= 0) {
        lblHeight->setText(ReportFormat::floatToStr(m.FStature));
        lblWeight->setText(ReportFormat::floatToStr(m.FWeight));
        // The standard weight follows the sex and the latest height. The obesity rate is weight
        // over it in percent, so 33 kg against 30 kg shows 110.0; a standard weight not above 0
        // gives 0.
        FStandardWeight = m.StandardWeight(m.FSex, m.FStature);
        lblAWeight->setText(ReportFormat::floatToStr(FStandardWeight));
        lblFatRate->setText(number1(GrowthCalc::FatRate(m.FWeight, FStandardWeight)));
    } else {
        // Unreadable: blank rather than leave the previous member's values standing.
        for (QLabel *l : {lblHeight, lblWeight, lblAWeight, lblFatRate})
            l->clear();
        FStandardWeight = 0;
    }

    const int recent = m.LoadRecentBodies(FUid);
    for (int c = 1; c <= 6; ++c)
        for (int r = 0; r < 3; ++r)
            GridHistory->setItem(r, c, nullptr);
    const QString labels[3] = {QStringLiteral("측정일"), QStringLiteral("신  장"), QStringLiteral("체  중")};
    for (int r = 0; r < 3; ++r)
        GridHistory->item(r, 0)->setText(labels[r]);
    // Only a result of 1 fills the grid; any other result leaves the six columns empty.
    if (recent == 1) {
        // At most six rows are placed, in reverse: row k-1 goes to column n-k+1. With four rows,
        // row 0 lands in column 4 and row 3 in column 1.
        const int n = qMin(m.FRows.rowCount(), 6);
        for (int k = 1; k <= n; ++k) {
            const int col = n - k + 1;
            const QDate d = m.FRows.value(k - 1, 0).toDate();
            auto *date = new QTableWidgetItem(d.toString(QStringLiteral("yy-MM-dd")));
            // The full date is kept in the item, because the yy-MM-dd text drops the century.
            // columnDate reads it back from here.
            date->setData(Qt::UserRole, d);
            auto *h = new QTableWidgetItem(ReportFormat::floatToStr(m.FRows.value(k - 1, 1).toDouble()));
            auto *w = new QTableWidgetItem(ReportFormat::floatToStr(m.FRows.value(k - 1, 2).toDouble()));
            for (QTableWidgetItem *it : {date, h, w})
                it->setTextAlignment(Qt::AlignCenter);
            GridHistory->setItem(0, col, date);
            GridHistory->setItem(1, col, h);
            GridHistory->setItem(2, col, w);
        }
    }
    followPanels();
}

// Rebuilds both charts for the Months before today. It sets the date axis, fills the four series
// from the stored measurements, fits the value axis with padding and swaps in new QChart objects.
void TfmGrowth::DrawGrowthCharts(int Months)
{
    Chart1Spec.clearPoints();
    Chart2Spec.clearPoints();
    const QDate to = today();
    // addMonths moves a day that the earlier month lacks to that month's last day.
    const QDate from = to.addMonths(-Months);
    for (ChartSpec *s : {&Chart1Spec, &Chart2Spec}) {
        s->xAxis.min = ChartSeries::dateToX(from);
        s->xAxis.max = ChartSeries::dateToX(to);
    }

    if (!FUid.isEmpty() && DM && DM->ZCon.isOpen()) {
        TMember m;
        // Only a result of 1 draws points; otherwise the charts show their axes alone.
        if (m.LoadBodiesForMonths(FUid, Months, to) == 1) {
            // The sex is read from the header label, so it is the one ShowMemberGrowth showed for
            // this member.
            const QString sex = lblGender->text();
            const QDateTime at = now();
            ChartSeries &h = Chart1Spec.seriesNamed(QStringLiteral("Series1"));
            ChartSeries &a = Chart1Spec.seriesNamed(QStringLiteral("Series2"));
            ChartSeries &w = Chart2Spec.seriesNamed(QStringLiteral("Series3"));
            ChartSeries &s = Chart2Spec.seriesNamed(QStringLiteral("Series4"));
            for (int r = 0; r < m.FRows.rowCount(); ++r) {
                const QDate d = m.FRows.value(r, 0).toDate();
                const double height = m.FRows.value(r, 1).toDouble();
                const double weight = m.FRows.value(r, 2).toDouble();
                h.addDate(d, height, ReportFormat::floatToStr(height));
                w.addDate(d, weight, ReportFormat::floatToStr(weight));
                // The curve is today's average less one step per whole month since the
                // measurement. Average 130.0, step 0.5 and a measurement 65 days ago give 130.0 -
                // 2 x 0.5 = 129.0.
                if (FAverageHeightValid)
                    a.addDate(d, FAverageHeight - GrowthCalc::WholeMonthsBefore(d, at) * FHAVG);
                // The standard weight comes from each measurement's own height, not the latest
                // one.
                s.addDate(d, m.StandardWeight(sex, height));
            }
        }
    }
    // The value axis goes back to automatic before any fixed range is set, so a chart without
    // points does not keep the previous member's range.
    for (auto [view, spec] : {std::pair{Chart1, &Chart1Spec}, std::pair{Chart2, &Chart2Spec}}) {
        // Room above and below the points, so the value marks at the highest point stay readable.
        spec->yAxis.automatic = true;
        bool any = false;
        for (const ChartSeries &s : spec->series)
            any |= !s.points.isEmpty();
        if (any) {
            const auto [lo, hi] = ChartBuilder::autoRange(*spec, true);
            // Padding is 12% of the span and at least 1, and the limits widen to whole numbers. A
            // range of 120.3 to 130.3 gives a pad of 1.2 and an axis from 119 to 132.
            const double pad = qMax(1.0, (hi - lo) * 0.12);
            spec->yAxis.automatic = false;
            spec->yAxis.min = std::floor(lo - pad);
            spec->yAxis.max = std::ceil(hi + pad);
        }
        QChart *chart = ChartBuilder::build(*spec);
        // The marks show the measured value only.
        for (QAbstractSeries *s : chart->series())
            if (auto *xy = qobject_cast<QXYSeries *>(s))
                xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
        // setChart releases the previous chart without deleting it, so it is deleted here once the
        // view holds the new one.
        QChart *old = view->chart();
        view->setChart(chart);
        delete old;
    }
}

int TfmGrowth::ChartMonths()
{
    // Only "임의기간" enables the box. Its state is changed only when it differs: disabling the box
    // while it is being typed in would throw the focus (and the next keys) elsewhere.
    const bool free = rgMonths->itemIndex() == 3;
    if (edtMonths->isEnabled() != free)
        edtMonths->setEnabled(free);
    // A position outside 0..3 gives 3 months. The free value is truncated, so 7.9 gives 7.
    switch (rgMonths->itemIndex()) {
    case 0:
        return 3;
    case 1:
        return 6;
    case 2:
        return 12;
    case 3:
        return int(edtMonths->value());
    default:
        return 3;
    }
}

void TfmGrowth::rgMonthsClick()
{
    DrawGrowthCharts(ChartMonths());
}

// ---------------------------------------------------------------------------------------------------
// Manual entry, change and delete

void TfmGrowth::btnInsertClick()
{
    // Records the member the panel is opened for. btnSaveClick and followPanels compare it with
    // the member shown.
    m_addUid = lblUid->text();
    pnlAdd->move(200, 100);
    pnlAdd->show();
    pnlAdd->raise();
    edtAHeight->setValue(0);
    edtAWeight->setValue(0);
    // The panel starts with today and zero values, and the date box takes the focus so Enter can
    // move on through the boxes.
    deAdd->setDate(today());
    deAdd->setFocus();
}

void TfmGrowth::deAddKeyPress()
{
    // A refused date keeps the focus in the box, to be typed again.
    if (deAdd->commit())
        focusAll(edtAHeight);
}

void TfmGrowth::deAddCloseUp()
{
    focusAll(edtAHeight);
}

void TfmGrowth::edtAHeightKeyPress()
{
    focusAll(edtAWeight);
}

void TfmGrowth::edtAWeightKeyPress()
{
    btnSaveClick();
}

void TfmGrowth::btnSaveClick()
{
    // With no member shown there is nothing to store for.
    if (lblUid->text().isEmpty()) {
        MessageService::instance().warning(QStringLiteral("측정값을 저장할 회원을 먼저 선택하십시오."),
                                           QStringLiteral("알림"));
        return;
    }
    if (!deAdd->commit()) {
        deAdd->setFocus();
        return;
    }
    if (m_addUid != lblUid->text()) {
        // Typed for a member no longer shown: never stored for the one shown now.
        pnlAdd->hide();
        return;
    }
    {
        TMember m;
        m.FUid = m_addUid;
        m.FStature = edtAHeight->value();
        m.FWeight = edtAWeight->value();
        // SaveBody stores for the member and date. btnModClick uses the same call with a date
        // already in the grid to change a measurement.
        m.FSetDate = deAdd->date();
        if (m.SaveBody() < 0) {
            // The panel stays open with the typed values, to try again; a write that may have run shows
            // what the server holds first.
            WriteFailure::report(m.FLastError, QStringLiteral("측정값을 저장하지 못했습니다."));
            if (m.FOutcomeUnknown)
                refreshMember();
            return;
        }
    }
    refreshMember();
    pnlAdd->hide();
}

void TfmGrowth::dxButton4Click()
{
    pnlAdd->hide();
}

QDate TfmGrowth::columnDate(int column) const
{
    // Only columns 1 to 6 hold measurements. A column without an item, or an item without a date,
    // gives an invalid QDate.
    const QTableWidgetItem *it = column >= 1 && column <= 6 ? GridHistory->item(0, column) : nullptr;
    return it ? it->data(Qt::UserRole).toDate() : QDate();
}

int TfmGrowth::columnOfDate(const QDate &date) const
{
    // An invalid date matches no column, so a panel opened on an empty column is never found
    // again.
    for (int c = 1; date.isValid() && c <= 6; ++c)
        if (columnDate(c) == date)
            return c;
    return -1;
}

void TfmGrowth::placeModPanel(int column)
{
    pnlMod->setParent(this);
    // The panel's left edge goes 180 pixels left of the column's right end, measured from Panel2's
    // left edge; its top stays at 100.
    const int columnEnd = GridHistory->columnViewportPosition(column) + GridHistory->columnWidth(column);
    pnlMod->move(Panel2->geometry().left() + columnEnd - 180, 100);
}

void TfmGrowth::GridHistoryDblClick()
{
    // currentColumn is -1 when no cell is current, and that is turned away here too.
    const int c = GridHistory->currentColumn();
    if (c < 1)
        return; // the label column holds no measurement
    auto cellText = [&](int row) {
        const QTableWidgetItem *it = GridHistory->item(row, c);
        return it ? it->text() : QString();
    };
    // Member, date and shown texts are recorded when the panel opens. followPanels checks them
    // against the grid, and btnModClick and btnDelClick write to that member and date.
    m_modUid = lblUid->text();
    m_modDate = columnDate(c);
    m_modHeight = cellText(1);
    m_modWeight = cellText(2);
    placeModPanel(c);
    pnlMod->show();
    pnlMod->raise();
    // A column without a measurement opens the panel with an invalid date, and btnModClick and
    // btnDelClick then throw without writing.
    m_modTitle->setText(m_modDate.isValid() ? m_modDate.toString(QStringLiteral(" yyyy-MM-dd 측정값 수정"))
                                            : QStringLiteral(" 측정값 수정"));
    // An empty cell gives 0.
    edtHeight->setValue(m_modHeight.toDouble());
    edtWeight->setValue(m_modWeight.toDouble());
    focusAll(edtHeight);
}

void TfmGrowth::followPanels()
{
    // The entry panel was opened for one member: another member shown closes it, with what was typed.
    if (!pnlAdd->isHidden() && m_addUid != lblUid->text())
        pnlAdd->hide();
    if (pnlMod->isHidden())
        return;
    // The panel edits one member's measurement of one date. When the history is drawn anew (another
    // member, a scale reading, a store) it stays only while that measurement stands unchanged in it;
    // otherwise its values and date would be written over something else.
    const int c = m_modUid == lblUid->text() ? columnOfDate(m_modDate) : -1;
    // The panel stays only when its member is shown and its date's column holds the same height
    // and weight texts. After a new measurement the date may sit in another column; the panel then
    // moves there.
    const bool same = c > 0 && GridHistory->item(1, c) && GridHistory->item(2, c)
                      && GridHistory->item(1, c)->text() == m_modHeight && GridHistory->item(2, c)->text() == m_modWeight;
    if (same) {
        // The panel and the highlighted cell follow the date to its new column.
        placeModPanel(c);
        // The current row is kept, and becomes 0 when no cell is current.
        GridHistory->setCurrentCell(qMax(0, GridHistory->currentRow()), c);
    } else {
        pnlMod->hide();
    }
}

void TfmGrowth::edtHeightKeyPress()
{
    focusAll(edtWeight);
}

void TfmGrowth::edtWeightKeyPress()
{
    btnModClick();
}

void TfmGrowth::btnModClick()
{
    const QDate d = m_modDate;
    // A column without a date: nothing is written, and the message goes out as an exception.
    if (!d.isValid())
        throw std::runtime_error("측정일이 없는 열입니다. 측정 결과가 있는 열을 선택하십시오.");
    {
        TMember m;
        // Writes to the member and date the panel was opened for, not to the member shown now.
        m.FUid = m_modUid;
        m.FStature = edtHeight->value();
        m.FWeight = edtWeight->value();
        m.FSetDate = d;
        if (m.SaveBody() < 0) {
            WriteFailure::report(m.FLastError, QStringLiteral("측정값을 저장하지 못했습니다."));
            if (m.FOutcomeUnknown)
                refreshMember();
            return;
        }
    }
    refreshMember();
    pnlMod->hide();
}

void TfmGrowth::btnDelClick()
{
    const QDate d = m_modDate;
    if (!d.isValid())
        throw std::runtime_error("측정일이 없는 열입니다. 측정 결과가 있는 열을 선택하십시오.");
    try {
        // Removes every DatebodyList row for this member with this date, bound as yyyy-MM-dd text.
        db::Query q(DM->ZCon, QStringLiteral("delete from DatebodyList where uid=:uid and setdate=:setdate"));
        q.bindValue(QStringLiteral("uid"), m_modUid);
        q.bindValue(QStringLiteral("setdate"), d.toString(QStringLiteral("yyyy-MM-dd")));
        q.exec();
    } catch (const db::DbError &e) {
        // Not deleted: say so, and keep the panel open.
        WriteFailure::report(e.message(), QStringLiteral("측정값을 삭제하지 못했습니다."));
        return;
    }
    refreshMember();
    pnlMod->hide();
}

void TfmGrowth::dxButton2Click()
{
    pnlMod->hide();
}

bool TfmGrowth::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes are laid out here and then passed on, not consumed.
    if (event->type() == QEvent::Resize) {
        if (watched == Panel20)
            Panel20Resize();
        else if (watched == Panel23)
            Panel23Resize();
    }
    // Enter is consumed in the five entry boxes, so it only moves the focus or stores.
    if (isEnter(event)) {
        if (watched == deAdd) {
            deAddKeyPress();
            return true;
        }
        if (watched == edtAHeight) {
            edtAHeightKeyPress();
            return true;
        }
        if (watched == edtAWeight) {
            edtAWeightKeyPress();
            return true;
        }
        if (watched == edtHeight) {
            edtHeightKeyPress();
            return true;
        }
        if (watched == edtWeight) {
            edtWeightKeyPress();
            return true;
        }
    }
    return TfmMemberBase::eventFilter(watched, event);
}

void TfmGrowth::Panel20Resize()
{
    // Both chart panels take half the height; an odd pixel is left free at the bottom.
    const int half = Panel20->height() / 2;
    Panel8->setGeometry(0, 0, Panel20->width(), half);
    Panel7->setGeometry(0, half, Panel20->width(), half);
}

void TfmGrowth::Panel23Resize()
{
    // Keeps the subject box no wider than the memo. While the memo's width is still 0, the box is
    // left unlimited.
    edtSubject->setMinimumWidth(0);
    edtSubject->setMaximumWidth(Memo->width() > 0 ? Memo->width() : QWIDGETSIZE_MAX);
}

// ---------------------------------------------------------------------------------------------------
// Templates and guidance

void TfmGrowth::LoadMessageList()
{
    MessageTemplates::fill(GridMsg, false);
}

int TfmGrowth::currentMessageNum() const
{
    // -1 when no template row is current; BitBtn3Click then deletes nothing.
    return MessageTemplates::currentNum(GridMsg).value_or(-1);
}

void TfmGrowth::GridMsgClick()
{
    m_template->open();
}

void TfmGrowth::BitBtn1Click()
{
    {
        TBodyMsg b;
        b.FSubject = edtSubject->text();
        b.FComment = Memo->toPlainText();
        // Registered at today's midnight, so only the date counts.
        b.FRegDate = QDateTime(today(), QTime(0, 0));
        // Negative is a failure; only 1 makes the editor forget the template it was filled from.
        const int added = b.AddMessage();
        if (added < 0) {
            WriteFailure::report(b.FLastError);
            // When the write may have run, the list is reloaded to show what the server holds.
            if (b.FOutcomeUnknown)
                LoadMessageList();
            return;
        }
        // The boxes now hold the new template's texts, not one read from the list.
        if (added == 1)
            m_template->forget();
    }
    LoadMessageList();
}

void TfmGrowth::BitBtn2Click()
{
    // The template the boxes were filled from, whatever row of the list is current now.
    m_template->save(QDateTime(today(), QTime(0, 0)));
}

void TfmGrowth::BitBtn3Click()
{
    const int num = currentMessageNum();
    if (num < 0)
        return;
    {
        TBodyMsg b;
        if (b.DeleteMessage(num) < 0) {
            WriteFailure::report(b.FLastError);
            if (b.FOutcomeUnknown)
                LoadMessageList();
            return;
        }
    }
    // The editor drops its link to the deleted template before the list reloads and the boxes are
    // emptied.
    m_template->forget();
    LoadMessageList();
    edtSubject->clear();
    Memo->clear();
}

void TfmGrowth::BitBtn5Click(int Tag)
{
    if (!fmMain)
        return;
    // The memo's current text is handed over whether or not it was saved as a template. Without a
    // main window nothing happens.
    fmMain->SetMessageText(Memo->toPlainText());
    fmMain->SetMessageMode(Tag);
}

// ---------------------------------------------------------------------------------------------------
// Scale

void TfmGrowth::btnStartClick()
{
    // A successful start clears any earlier status.
    if (ScalePort::start(*CPort1, FPortName, btnStart, btnStop))
        setStatus(QString());
}

void TfmGrowth::btnStopClick()
{
    ScalePort::stop(*CPort1, btnStart, btnStop);
}

void TfmGrowth::CPort11RxChar(int Count)
{
    // Reads the announced count. The shared assembler may return several complete frames from one
    // read, or none.
    const QByteArray bytes = CPort1->read(Count);
    for (const QByteArray &frame : ReceiveBuffer().feed(bytes))
        SaveDeviceReading(frame);
}

void TfmGrowth::SaveDeviceReading(const QByteArray &Frame)
{
    // An unparsable frame, no member shown, or a value outside the entry range drops the reading,
    // with the reason in the status line.
    const auto reading = ScaleFrameAssembler::parseReading(Frame);
    if (!reading) {
        setStatus(QStringLiteral("측정값을 읽을 수 없어 저장하지 않았습니다."));
        return;
    }
    if (lblUid->text().isEmpty()) {
        setStatus(noMemberText());
        return;
    }
    if (!ScaleFrameAssembler::inEntryRange(reading->height) || !ScaleFrameAssembler::inEntryRange(reading->weight)) {
        setStatus(ScaleFrameAssembler::outOfRangeText(reading->height, reading->weight));
        return;
    }
    {
        TMember m;
        m.FUid = lblUid->text();
        m.FStature = reading->height;
        m.FWeight = reading->weight;
        // A scale reading always counts as today's measurement.
        m.FSetDate = today();
        if (m.SaveBody() < 0) {
            // Frames keep coming from the scale: the status line says it, without a box per frame.
            setStatus(QStringLiteral("측정값을 저장하지 못했습니다: ") + m.FLastError);
            return;
        }
    }
    // A stored reading clears the status and redraws everything; through followPanels this may
    // move or close the change panel.
    setStatus(QString());
    refreshMember();
}

void TfmGrowth::setStatus(const QString &text)
{
    lblStatus->setText(text);
}

// ---------------------------------------------------------------------------------------------------
// Print and settings

void TfmGrowth::btnPrintClick()
{
    // The sheet is printed for the selected members, always over 12 months, whatever period the
    // charts show.
    if (FSelectedUids.isEmpty()) {
        MessageService::instance().warning(QStringLiteral("인쇄할 내용이 없습니다."), QStringLiteral("알림"));
        return;
    }
    TrptReport rpt(this);
    rpt.FMemberUids = FSelectedUids;
    rpt.FMonths = 12;
    rpt.Preview();
}

void TfmGrowth::btnComsetClick()
{
    // Modal dialogs; the screen reads neither dialog's result.
    TfrmComSet dlg(this);
    dlg.exec();
}

void TfmGrowth::btnSetAVGClick()
{
    TfrmAvgSet dlg(this);
    dlg.exec();
}
