/*
 * Builds the main window: a menu bar and a bar of checkable navigation buttons above a splitter.
 * The splitter holds a left panel for lists and a main panel for work screens, and each panel has
 * its own TDocManager. Screens, set-up steps and editors are registered at run time in one static
 * registry, and UpdateCommands enables each command only when everything it needs is registered.
 * ListAndWork, WorkAlone, PromotionLists, WebPage and RunEditor carry out the commands. The first
 * four close the current work form first and change nothing when it refuses. The identity setters
 * store a value and forward it to the hosted form.
 */
#include "tfmmain.h"
#include "apptitle.h"
#include "dbversion.h"
#include "imemberlist.h"
#include "inifile.h"
#include "messageservice.h"
#include "programdir.h"
#include "tdm.h"
#include "tfmmemberbase.h"
#include "tfmnews.h"
#include "tfmtkdinfo.h"
#include "zapplication.h"
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <map>

// Set by the constructor; the destructor clears it only while it still points to that window.
TfmMain *fmMain = nullptr;

// The navigation pictures live in the shell library's resources.
static void initShellResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level function.
    Q_INIT_RESOURCE(shell);
}

namespace {

// One map for each kind of registration, keyed by the enum the commands ask for.
struct Registrations {
    std::map<TfmMain::Screen, TDocManager::FormClass> screens;
    std::map<TfmMain::SetUp, TfmMain::SetUpStep> setUps;
    std::map<TfmMain::Editor, TfmMain::EditorCreator> editors;
};

Registrations &registry()
{
    static Registrations r;
    return r;
}

bool has(TfmMain::Screen s)
{
    auto it = registry().screens.find(s);
    // A key that maps to an empty function counts as unregistered, the same as a missing key.
    return it != registry().screens.end() && it->second;
}

bool has(TfmMain::SetUp s)
{
    auto it = registry().setUps.find(s);
    return it != registry().setUps.end() && it->second;
}

bool has(TfmMain::Editor e)
{
    auto it = registry().editors.find(e);
    return it != registry().editors.end() && it->second;
}

// The splitter handle with a hot zone in its middle: a click there folds the left panel away or
// brings it back; elsewhere the handle drags as usual.
class HotZoneHandle : public QSplitterHandle
{
public:
    // restoreWidth points to the main window's m_leftWidth, so folding here and hideLeftPanel
    // share one remembered width. Mouse tracking lets the hover highlight follow the pointer
    // without a button pressed.
    HotZoneHandle(Qt::Orientation o, QSplitter *parent, int *restoreWidth)
        : QSplitterHandle(o, parent)
        , m_restore(restoreWidth)
    {
        setMouseTracking(true);
    }

protected:
    QRect zone() const
    {
        // The zone is at most 90 high and centred, and shrinks to the height minus 8 on a short
        // handle: a 60-pixel handle gives a 52-pixel zone from y = 4.
        const int h = std::min(90, height() - 8);
        return QRect(0, (height() - h) / 2, width(), h);
    }
    // The panel counts as folded when the left pane's width is 0.
    bool collapsed() const { return splitter()->sizes().value(0) == 0; }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(214, 223, 236));
        p.setPen(QColor(170, 184, 204));
        p.drawLine(0, 0, 0, height());
        p.drawLine(width() - 1, 0, width() - 1, height());
        const QRect z = zone();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(120, 140, 170));
        p.setBrush(m_hover ? QColor(250, 214, 120) : QColor(236, 241, 248));
        p.drawRoundedRect(QRectF(z).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        // An arrow that points where a click will move the panel's edge.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 80, 120));
        const qreal cx = z.center().x() + 0.5;
        for (int k : {-1, 1}) {
            const qreal cy = z.center().y() + k * 18;
            QPolygonF tri;
            // When the panel is folded the arrows point right, toward where a click will bring it
            // back.
            if (collapsed())
                tri << QPointF(cx - 2, cy - 4) << QPointF(cx + 2, cy) << QPointF(cx - 2, cy + 4);
            else
                tri << QPointF(cx + 2, cy - 4) << QPointF(cx - 2, cy) << QPointF(cx + 2, cy + 4);
            p.drawPolygon(tri);
        }
        p.setBrush(QColor(120, 140, 170));
        for (int d = -6; d <= 6; d += 4)
            p.drawEllipse(QPointF(cx, z.center().y() + d), 1, 1);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const bool hover = zone().contains(e->position().toPoint());
        if (hover != m_hover) {
            m_hover = hover;
            setCursor(hover ? Qt::PointingHandCursor : Qt::SplitHCursor);
            update();
        }
        // A press that began in the zone never reaches the base handler, so moving the mouse then
        // does not drag the splitter.
        if (!m_inZone)
            QSplitterHandle::mouseMoveEvent(e);
    }
    void leaveEvent(QEvent *e) override
    {
        m_hover = false;
        update();
        QSplitterHandle::leaveEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // m_inZone holds from the press to the release and decides which of the two behaviours the
        // release gets.
        m_inZone = e->button() == Qt::LeftButton && zone().contains(e->position().toPoint());
        if (!m_inZone)
            QSplitterHandle::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_inZone) {
            QSplitterHandle::mouseReleaseEvent(e);
            return;
        }
        m_inZone = false;
        // Releasing outside the zone cancels the click and changes nothing.
        if (!zone().contains(e->position().toPoint()))
            return;
        QList<int> s = splitter()->sizes();
        if (s.size() < 2)
            return;
        // For example, sizes of 250 and 790 make a total of 1040. Folding stores 250 and sets the
        // sizes to 0 and 1040; unfolding sets min(250, 1040) = 250 and 790.
        const int total = s[0] + s[1];
        if (collapsed()) {
            // Capped at the total so a stored width larger than the splitter cannot push the main
            // pane below zero.
            s[0] = std::min(*m_restore, total);
        } else {
            *m_restore = s[0];
            s[0] = 0;
        }
        s[1] = total - s[0];
        splitter()->setSizes(s);
        update();
    }

private:
    int *m_restore;
    bool m_hover = false;
    bool m_inZone = false;
};

class HotZoneSplitter : public QSplitter
{
public:
    HotZoneSplitter(int *restoreWidth, QWidget *parent)
        : QSplitter(Qt::Horizontal, parent)
        , m_restore(restoreWidth)
    {
    }

protected:
    // Every handle gets the same pointer to the shared width.
    QSplitterHandle *createHandle() override { return new HotZoneHandle(orientation(), this, m_restore); }

private:
    int *m_restore;
};

} // namespace

TfmMain::TfmMain(QWidget *parent)
    : QMainWindow(parent)
{
    initShellResources();
    setObjectName(QStringLiteral("fmMain"));
    fmMain = this;
    setWindowTitle(AppTitle::get());
    resize(1041, 777);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    buildMenu();
    buildNaviBar();

    // The splitter and its handles share m_leftWidth with showLeftPanel and hideLeftPanel.
    cxSplitter1 = new HotZoneSplitter(&m_leftWidth, this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->setHandleWidth(8);
    cxSplitter1->setChildrenCollapsible(true);
    pnlLeft = new TPanel(cxSplitter1);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setColor(Qt::white);
    // A minimum width of 0 lets the hot zone fold the left pane down to nothing.
    pnlLeft->setMinimumWidth(0);
    pnlMain = new TPanel(cxSplitter1);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setColor(Qt::white);
    pnlMain->setCaption(QStringLiteral("````"));
    // Set before FMainManager hooks the panel, so the manager keeps this lambda as the previous
    // handler and calls it after each refit.
    pnlMain->OnResize = [this](QObject *Sender) { pnlMainResize(Sender); };
    cxSplitter1->addWidget(pnlLeft);
    cxSplitter1->addWidget(pnlMain);
    // Only the main pane takes extra width when the window is resized.
    cxSplitter1->setStretchFactor(0, 0);
    cxSplitter1->setStretchFactor(1, 1);
    // Only the left pane can be folded; the main pane always keeps some width.
    cxSplitter1->setCollapsible(1, false);
    // These sizes assume the initial width of 1041; fitLeftPanel sets the real ones once the
    // splitter has been shown.
    cxSplitter1->setSizes({m_leftWidth, 1041 - m_leftWidth});
    // The filter catches the splitter's Resize and Show events for fitLeftPanel.
    cxSplitter1->installEventFilter(this);
    setCentralWidget(cxSplitter1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);

    // FormCreate opens the notices page before SetMainWindow runs, so the title set above stays as
    // it is.
    FormCreate();
    UpdateCommands();
    // Only now does the window count as the application's main window: the page opened during its
    // creation leaves the caption alone.
    TDocManager::SetMainWindow(this);
}

TfmMain::~TfmMain()
{
    // The hosts close their forms while the panels still stand.
    FMainManager.reset();
    FLeftManager.reset();
    // Cleared only when this window is the one registered.
    if (TDocManager::MainWindow() == this)
        TDocManager::SetMainWindow(nullptr);
    if (fmMain == this)
        fmMain = nullptr;
}

void TfmMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    bar->setWindowTitle(QStringLiteral("메뉴"));
    bar->setAccessibleName(QStringLiteral("메뉴"));
    // No context menu, so the menu bar cannot be hidden from a right click.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    auto menu = [bar](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto item = [this](QMenu *m, const char *name, const QString &caption, void (TfmMain::*handler)()) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    N14 = menu("N14", QStringLiteral("경영자료"));
    N9 = item(N14, "N9", QStringLiteral("도장경영자료"), &TfmMain::N9Click);
    N40 = item(N14, "N40", QStringLiteral("도장정보"), &TfmMain::N40Click);
    N10 = item(N14, "N10", QStringLiteral("공지사항"), &TfmMain::N10Click);
    N17 = item(N14, "N17", QStringLiteral("프린트 설정"), &TfmMain::N17Click);
    N18 = item(N14, "N18", QStringLiteral("끝내기"), &TfmMain::N18Click);

    N19 = menu("N19", QStringLiteral("성장발육진단표"));
    N20 = item(N19, "N20", QStringLiteral("키,몸무게 측정 / 비만도 인쇄"), &TfmMain::N20Click);
    N21 = item(N19, "N21", QStringLiteral("체질에 맞는 식이요법 인쇄"), &TfmMain::N21Click);

    PAPS2 = menu("PAPS2", QStringLiteral("학생건강체력시스템(PAPS)"));
    N22 = item(PAPS2, "N22", QStringLiteral("건강·운동기능체력 측정 / 인쇄"), &TfmMain::N22Click);
    N24 = item(PAPS2, "N24", QStringLiteral("체질에 맞는 식이요법 인쇄"), &TfmMain::N24Click);
    N26 = item(PAPS2, "N26", QStringLiteral("신체발달카드 인쇄"), &TfmMain::N26Click);
    PAPS2->addSeparator();
    N27 = item(PAPS2, "N27", QStringLiteral("체력측정 항목작성"), &TfmMain::N27Click);
    dxBarButton4 = item(PAPS2, "dxBarButton4", QStringLiteral("종목별 평가기준설정"), &TfmMain::dxBarButton4Click);
    PAPS2->addSeparator();
    N29 = item(PAPS2, "N29", QStringLiteral("체력측정 항목구분"), &TfmMain::N29Click);
    N30 = item(PAPS2, "N30", QStringLiteral("체력측정 기능구분"), &TfmMain::N30Click);
    N31 = item(PAPS2, "N31", QStringLiteral("운동능력 구분"), &TfmMain::N31Click);

    N35 = menu("N35", QStringLiteral("우리아이 성격심리"));
    N36 = item(N35, "N36", QStringLiteral("성격심리 작성 / 인쇄"), &TfmMain::N36Click);
    N37 = item(N35, "N37", QStringLiteral("설문지 인쇄"), &TfmMain::N37Click);

    dxBarSubItem12 = menu("dxBarSubItem12", QStringLiteral("승급심사체점표"));
    dxBarButton3 = item(dxBarSubItem12, "dxBarButton3", QStringLiteral("승급심사평가표 인쇄"), &TfmMain::dxBarButton3Click);
}

void TfmMain::buildNaviBar()
{
    barNavi = new QToolBar(this);
    barNavi->setObjectName(QStringLiteral("barNavi"));
    barNavi->setMovable(false);
    barNavi->setFloatable(false);
    barNavi->setContextMenuPolicy(Qt::PreventContextMenu);
    // The bar's toggle action is disabled and hidden, so the bar cannot be switched off.
    barNavi->toggleViewAction()->setEnabled(false);
    barNavi->toggleViewAction()->setVisible(false);
    barNavi->setIconSize(QSize(32, 32));
    barNavi->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, barNavi);

    auto button = [this](const char *name, const QString &caption, const char *picture) {
        auto *b = new QToolButton(barNavi);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(QIcon(QStringLiteral(":/navi/%1.png").arg(QLatin1String(picture))));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setMinimumWidth(72);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true); // the current screen's button shows as pressed
        // Each click passes its button to NaviPanelChange, which picks the command.
        connect(b, &QToolButton::clicked, this, [this, b] { NaviPanelChange(b); });
        barNavi->addWidget(b);
        return b;
    };
    btn2 = button("btn2", QStringLiteral("성장발육진단표"), "growth");
    btn3 = button("btn3", QStringLiteral("건강·운동기능체력 측정( PAPS)"), "paps");
    btn4 = button("btn4", QStringLiteral("식이요법"), "diet");
    btn1 = button("btn1", QStringLiteral("성격심리"), "personality");
    btn5 = button("btn5", QStringLiteral("승급심사 평가표"), "promotion");
    btn6 = button("btn6", QStringLiteral("도장경영자료"), "management");
    btn7 = button("btn7", QStringLiteral("공지사항"), "notices");
    btn8 = button("btn8", QStringLiteral("종료"), "exit");
    // The exit button is not checkable, so it never looks pressed; showMark leaves it out as well.
    btn8->setCheckable(false);
}

void TfmMain::FormCreate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // Both hosts pass this window as owner, so their action lists belong to it.
    FLeftManager = std::make_unique<TDocManager>(this);
    FMainManager = std::make_unique<TDocManager>(this);
    // Every start opens the notices page in the work panel.
    NaviPanelChange(btn7);
}

void TfmMain::showEvent(QShowEvent *event)
{
    // Only a show the program requests queues FormShow, not one the system sends; the zero-delay
    // timer runs it once the event loop is back.
    QMainWindow::showEvent(event);
    // After the window is up, so the question stands in front of it.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &TfmMain::FormShow);
}

void TfmMain::FormShow()
{
    // Without DM, no version check takes place.
    if (!DM)
        return;
    guarded([] {
        DbVersion v(DM->ZCon);
        v.Confirm = [](const QString &text) { return MessageService::instance().question(text, AppTitle::get()); };
        v.ShowMessage = [](const QString &text) { MessageService::instance().showMessage(text); };
        v.CheckDBVersions({QStringLiteral("ZARQ2")});
    });
}

void TfmMain::pnlMainResize(QObject *Sender)
{
    Q_UNUSED(Sender);
}

QPrinter *TfmMain::printer()
{
    // Made on first use and kept, so choices made in the print dialog carry over to later prints.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

// ---------------------------------------------------------------- registrations

void TfmMain::RegisterScreen(Screen screen, TDocManager::FormClass creator)
{
    // Registering again replaces the previous entry. Commands are refreshed at once when the main
    // window exists, and its constructor calls UpdateCommands for anything registered earlier.
    registry().screens[screen] = std::move(creator);
    if (fmMain)
        fmMain->UpdateCommands();
}

void TfmMain::RegisterSetUp(SetUp step, SetUpStep run)
{
    registry().setUps[step] = std::move(run);
    if (fmMain)
        fmMain->UpdateCommands();
}

void TfmMain::RegisterEditor(Editor editor, EditorCreator creator)
{
    registry().editors[editor] = std::move(creator);
    if (fmMain)
        fmMain->UpdateCommands();
}

void TfmMain::ClearRegistrations()
{
    // Empties all three maps at once.
    registry() = Registrations();
    if (fmMain)
        fmMain->UpdateCommands();
}

void TfmMain::UpdateCommands()
{
    // For example, the growth screen needs both the member list and its own screen.
    const bool list = has(Screen::MemberList);
    const bool growth = list && has(Screen::Growth);
    const bool papsEntry = has(Screen::GrowthPAPS) && has(SetUp::EntryLayout);
    const bool papsCard = has(Screen::GrowthPAPS) && has(SetUp::CardLayout);
    const bool food = has(Screen::Food);
    const bool mbti = list && has(Screen::Mbti);
    // Promotion needs both its list screen and its result screen.
    const bool promotion = has(Screen::UpgradeList) && has(Screen::UpgradeResult);

    btn2->setEnabled(growth);
    N20->setEnabled(growth);
    btn3->setEnabled(papsEntry);
    N22->setEnabled(papsEntry);
    // The diet button needs the list, but N21 and N24 do not, because they open the screen through
    // WorkAlone without it.
    btn4->setEnabled(list && food);
    N21->setEnabled(food);
    N24->setEnabled(food);
    btn1->setEnabled(mbti);
    N36->setEnabled(mbti);
    N37->setEnabled(mbti && has(SetUp::PrintQuestionnaire));
    btn5->setEnabled(promotion);
    dxBarButton3->setEnabled(promotion);
    N26->setEnabled(papsCard);
    N27->setEnabled(has(Editor::BodyItem));
    dxBarButton4->setEnabled(has(Editor::BodyItemAverage));
    N29->setEnabled(has(Editor::BodyItemField));
    N30->setEnabled(has(Editor::BodyItemSkill));
    N31->setEnabled(has(Editor::BodyItemAbility));
}

// ---------------------------------------------------------------- gym identity and forwarding

void TfmMain::SetBrandName(const QString &Value)
{
    FBrandName = Value;
}

void TfmMain::SetUid(const QString &Value)
{
    // An unchanged value returns early, so the hosted form is not called again.
    if (Value == FUid)
        return;
    FUid = Value;
    // Forwarded only when the hosted work form is a TfmMemberBase.
    if (auto *f = qobject_cast<TfmMemberBase *>(FMainManager ? FMainManager->Form() : nullptr))
        f->SetUid(FUid);
}

void TfmMain::SetTestDate(const QDateTime &Value)
{
    if (Value == FTestDate)
        return;
    FTestDate = Value;
    if (auto *f = qobject_cast<TfmMemberBase *>(FMainManager ? FMainManager->Form() : nullptr))
        f->SetTestDate(FTestDate);
}

void TfmMain::SetSelectedUids(const QString &Value)
{
    if (Value == FSelectedUids)
        return;
    FSelectedUids = Value;
    if (auto *f = qobject_cast<TfmMemberBase *>(FMainManager ? FMainManager->Form() : nullptr))
        f->SetSelectedUids(FSelectedUids);
}

void TfmMain::SetMessageText(const QString &Value)
{
    // Stored even when unchanged, unlike the identity setters above.
    FMessageText = Value;
    // dynamic_cast because IMemberList is not a QObject.
    if (auto *list = dynamic_cast<IMemberList *>(FLeftManager ? FLeftManager->Form() : nullptr))
        list->SetMessageText(Value);
}

void TfmMain::SetMessageMode(int Value)
{
    FMessageMode = Value;
    if (auto *list = dynamic_cast<IMemberList *>(FLeftManager ? FLeftManager->Form() : nullptr))
        list->ApplyMessage(Value);
}

// ---------------------------------------------------------------- command kinds

void TfmMain::showLeftPanel()
{
    const bool wasHidden = pnlLeft->isHidden();
    pnlLeft->show();
    // A panel folded away by the hot zone comes back too.
    if (wasHidden || cxSplitter1->sizes().value(0) == 0)
        m_sizeLeft = true;
    fitLeftPanel();
}

// The left panel gets its width back once the splitter has its real size; before the window is first
// shown the splitter would share out a width it does not have yet.
void TfmMain::fitLeftPanel()
{
    // m_sizeLeft marks a pending refit, which waits until the splitter is visible.
    if (!m_sizeLeft || !cxSplitter1->isVisible())
        return;
    m_sizeLeft = false;
    // The handle's width counts only while the left panel shows: with a width of 1200, a handle of
    // 8 and a remembered 250, the sizes become 250 and 942.
    const int total = cxSplitter1->width() - (pnlLeft->isHidden() ? 0 : cxSplitter1->handleWidth());
    const int left = std::min(m_leftWidth, total);
    cxSplitter1->setSizes({left, total - left});
}

bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxSplitter1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitLeftPanel();
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::hideLeftPanel()
{
    const QList<int> s = cxSplitter1->sizes();
    // The width is remembered only when the pane was visible and not folded, so hiding a folded
    // pane keeps the last real width.
    if (pnlLeft->isVisible() && s.value(0) > 0)
        m_leftWidth = s[0];
    pnlLeft->hide();
}

void TfmMain::ListAndWork(QObject *Sender, Screen Work, bool ClassFilter, std::optional<SetUp> Step)
{
    // Everything the command needs is checked first, so a missing registration changes nothing.
    if (!has(Screen::MemberList) || !has(Work) || (Step && !has(*Step)))
        return;
    guarded([&] {
        // The work form may refuse to go (a row it cannot save): then nothing changes, the list beside
        // it included.
        if (!FMainManager->CloseForm())
            return;
        showLeftPanel();
        // If the old list refuses to close, it stays, and the class filter below is applied to it.
        FLeftManager->ShowForm(registry().screens[Screen::MemberList], pnlLeft, Sender);
        if (auto *list = dynamic_cast<IMemberList *>(FLeftManager->Form()))
            list->SetClassFilterEnabled(ClassFilter);
        if (!FMainManager->ShowForm(registry().screens[Work], pnlMain, Sender))
            return;
        // Records the button together with the form now hosted, for showMark.
        setMark(buttonOf(Work));
        // The set-up step runs on the new work form after it has been shown.
        if (Step)
            registry().setUps[*Step](FMainManager->Form());
    });
    // Runs after guarded returns, so the buttons match the work panel even when the command
    // stopped early.
    showMark();
}

void TfmMain::PromotionLists(QObject *Sender)
{
    if (!has(Screen::UpgradeList) || !has(Screen::UpgradeResult))
        return;
    guarded([&] {
        if (!FMainManager->CloseForm())
            return;
        showLeftPanel();
        FLeftManager->ShowForm(registry().screens[Screen::UpgradeList], pnlLeft, Sender);
        if (FMainManager->ShowForm(registry().screens[Screen::UpgradeResult], pnlMain, Sender))
            setMark(btn5);
    });
    showMark();
}

void TfmMain::WorkAlone(QObject *Sender, Screen Work, std::optional<SetUp> Step)
{
    if (!has(Work) || (Step && !has(*Step)))
        return;
    guarded([&] {
        if (!FMainManager->CloseForm())
            return;
        // Work screens shown alone take the whole width; the left width is remembered first.
        hideLeftPanel();
        if (!FMainManager->ShowForm(registry().screens[Work], pnlMain, Sender))
            return;
        setMark(buttonOf(Work));
        if (Step)
            registry().setUps[*Step](FMainManager->Form());
    });
    showMark();
}

QString TfmMain::WebPageAddress(const QString &Path)
{
    // Config.ini is read from the program's directory on every call.
    IniFile ini(ProgramDir::file(QStringLiteral("Config.ini")));
    QString server = ini.readString(QStringLiteral("Settings"), QStringLiteral("WebServer")).trimmed();
    // No server: no address, rather than a page on a host named after the path.
    const qsizetype scheme = server.indexOf(QLatin1String("://"));
    if (server.mid(scheme < 0 ? 0 : scheme + 3).remove(QLatin1Char('/')).trimmed().isEmpty())
        return {};
    // Trailing slashes are dropped because every path passed in begins with "/".
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    if (!server.contains(QLatin1String("://")))
        server.prepend(QLatin1String("http://"));
    return server + Path;
}

void TfmMain::WebPage(QObject *Sender, const QString &Path, const QString &Caption, QToolButton *Mark)
{
    guarded([&] {
        if (!FMainManager->CloseForm())
            return;
        hideLeftPanel();
        // The template form creates a new TfmNews for each page.
        if (!FMainManager->ShowForm<TfmNews>(pnlMain, Sender))
            return;
        setMark(Mark);
        if (auto *news = qobject_cast<TfmNews *>(FMainManager->Form())) {
            news->NavigateTo(WebPageAddress(Path));
            news->SetCaption(Caption);
        }
    });
    showMark();
}

QToolButton *TfmMain::buttonOf(Screen Work) const
{
    // Screens without a button return null, so a command that opens one marks nothing. A Growth
    // screen opened from N20 still marks btn2.
    switch (Work) {
    case Screen::Growth:
        return btn2;
    case Screen::GrowthPAPS:
        return btn3;
    case Screen::Food:
        return btn4;
    case Screen::Mbti:
        return btn1;
    case Screen::UpgradeResult:
        return btn5;
    default:
        return nullptr;
    }
}

void TfmMain::setMark(QToolButton *button)
{
    // The mark is paired with the form it was set for, so a later command that leaves another
    // form, or none, clears it.
    m_marked = button;
    m_markedForm = FMainManager->Form();
}

void TfmMain::showMark()
{
    // A click has already toggled the clicked button; the mark follows what the work panel holds,
    // and nothing is marked when a failed command left the panel empty.
    QToolButton *on = m_markedForm && m_markedForm == FMainManager->Form() ? m_marked : nullptr;
    // Unchecks every other button, including the one just clicked when its command failed.
    for (QToolButton *b : {btn1, btn2, btn3, btn4, btn5, btn6, btn7})
        b->setChecked(b == on);
}

void TfmMain::RunEditor(Editor editor)
{
    if (!has(editor))
        return;
    guarded([&] {
        // Freed when it closes: no instance piles up per use.
        std::unique_ptr<QDialog> dlg(registry().editors[editor](this));
        // The creator receives this window as parent; a null result shows nothing.
        if (dlg)
            dlg->exec();
    });
}

// ---------------------------------------------------------------- handlers

void TfmMain::NaviPanelChange(QObject *Sender)
{
    // The clicked button is the sender, so no action is disabled while its screen is shown.
    if (Sender == btn2)
        ListAndWork(Sender, Screen::Growth, true);
    else if (Sender == btn3)
        WorkAlone(Sender, Screen::GrowthPAPS, SetUp::EntryLayout);
    else if (Sender == btn4)
        ListAndWork(Sender, Screen::Food, false);
    else if (Sender == btn1)
        ListAndWork(Sender, Screen::Mbti, true);
    else if (Sender == btn5)
        PromotionLists(Sender);
    else if (Sender == btn6)
        WebPage(Sender, QStringLiteral("/admin/guesthpds.php"), QStringLiteral("도장 경영자료"), btn6);
    else if (Sender == btn7)
        WebPage(Sender, QStringLiteral("/admin/guestnews.php"), QStringLiteral("공지사항"), btn7);
    else if (Sender == btn8)
        close();
}

void TfmMain::N9Click()
{
    // The menu item marks the same button as the navigation bar does for the same page.
    WebPage(N9, QStringLiteral("/admin/guesthpds.php"), QStringLiteral("도장 경영자료"), btn6);
}

void TfmMain::N40Click()
{
    guarded([this] {
        // Freed when exec returns, like the editors.
        std::unique_ptr<TfmTKDinfo> dlg(new TfmTKDinfo(this));
        dlg->LoadGymInfo(QStringLiteral("1"));
        dlg->exec();
    });
}

void TfmMain::N10Click()
{
    WebPage(N10, QStringLiteral("/admin/guestnews.php"), QStringLiteral("공지사항"), btn7);
}

void TfmMain::N17Click()
{
    // Uses the shared printer, so the settings chosen here carry over to later prints.
    QPrintDialog PrintDialog1(printer(), this);
    PrintDialog1.setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1.exec();
}

void TfmMain::N18Click()
{
    close();
}

void TfmMain::N20Click()
{
    ListAndWork(N20, Screen::Growth, true);
}

void TfmMain::N21Click()
{
    WorkAlone(N21, Screen::Food);
}

void TfmMain::N22Click()
{
    // Goes through NaviPanelChange, so it behaves exactly like the btn3 click.
    NaviPanelChange(btn3);
}

void TfmMain::N24Click()
{
    WorkAlone(N24, Screen::Food);
}

void TfmMain::N26Click()
{
    // The same screen as btn3, prepared with the card set-up step instead of the entry step.
    WorkAlone(N26, Screen::GrowthPAPS, SetUp::CardLayout);
}

void TfmMain::N27Click()
{
    RunEditor(Editor::BodyItem);
}

void TfmMain::dxBarButton4Click()
{
    RunEditor(Editor::BodyItemAverage);
}

void TfmMain::N29Click()
{
    RunEditor(Editor::BodyItemField);
}

void TfmMain::N30Click()
{
    RunEditor(Editor::BodyItemSkill);
}

void TfmMain::N31Click()
{
    RunEditor(Editor::BodyItemAbility);
}

void TfmMain::N36Click()
{
    ListAndWork(N36, Screen::Mbti, true);
}

void TfmMain::N37Click()
{
    // The same as N36, plus the questionnaire set-up step run on the new personality form.
    ListAndWork(N37, Screen::Mbti, true, SetUp::PrintQuestionnaire);
}

void TfmMain::dxBarButton3Click()
{
    PromotionLists(dxBarButton3);
}
