/*
 * Tests TDocManager, which hosts one form at a time inside a TPanel, or as a bare window when
 * there is no panel. Most tests read the log that LoggedForm writes and compare the exact order of
 * its create, close, refuse and free entries in g_log. init gives every test a fresh owner widget
 * with a 400x300 panel whose own OnResize handler writes into panelLog, so a test can see whether
 * the host chains that handler and puts it back. The tests cover replacing and refusing forms,
 * fitting on resize, scroll bars for forms larger than the panel, disabling the sending action,
 * merging the form's actions, focus and the main window's caption. cleanup unregisters the main
 * window before destroying the owner that a test may have registered.
 */
#include "apptitle.h"
#include "tdocmanager.h"
#include "tfmmemberbase.h"
#include "uitestmain.h"
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

// The form host with small forms that write what happens to them into a shared log.
namespace {
// Shared by every LoggedForm. init clears it, so each test sees only its own entries, each one a
// verb followed by the form's name.
QStringList g_log;

class LoggedForm : public QWidget
{
public:
    // Each construction logs a create entry, which is how a test sees the moment the host called
    // the factory.
    explicit LoggedForm(const QString &name, const QString &caption = {}, bool refuse = false)
        : m_name(name)
        , m_refuse(refuse)
    {
        setObjectName(name);
        // An empty caption falls back to the name, so only the caption test gets titles that
        // differ from the object name.
        setWindowTitle(caption.isEmpty() ? name : caption);
        g_log << "create " + name;
    }
    // Logging on destruction tells being freed apart from being closed. A refused form is never
    // freed.
    ~LoggedForm() override { g_log << "free " + m_name; }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // The ignored event is what the host must respect: the form stays hosted and no
        // replacement is created.
        if (m_refuse) {
            g_log << "refuse " + m_name;
            e->ignore();
            return;
        }
        g_log << "close " + m_name;
        e->accept();
    }

public:
    QString m_name;
    // Public so aRefusingFormStaysAndTheNewOneIsNotCreated can end the refusal of a form that is
    // already hosted.
    bool m_refuse;
};

// Returns a factory, not a form. The captured copies outlive the call, and the form only exists
// once the host invokes the factory, after the previous form is gone.
TDocManager::FormClass logged(const QString &name, const QString &caption = {}, bool refuse = false)
{
    return [=] { return new LoggedForm(name, caption, refuse); };
}

// A form with controls and an action of its own.
class FormWithAction : public QWidget
{
public:
    // The two line edits let the focus test tell the first control apart from one focused later.
    // The action is parented to the form, so it counts as one of the form's own actions.
    FormWithAction()
    {
        setWindowTitle(QStringLiteral("액션"));
        edit = new QLineEdit(this);
        edit2 = new QLineEdit(this);
        action = new TAction(QStringLiteral("저장"), this);
        action->setObjectName(QStringLiteral("actSave"));
    }
    QLineEdit *edit;
    QLineEdit *edit2;
    TAction *action;
};
}

class TestDocManager : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> owner;
    // A child of owner, so it is deleted when cleanup resets owner.
    TPanel *panel = nullptr;
    QStringList panelLog;

private slots:
    // Once a main window is registered, the caption test expects this title, a hyphen and the
    // form's caption.
    void initTestCase() { AppTitle::set(QStringLiteral("자르밋PAPS(쿠델라) TEL. 1577-0949")); }

    void init()
    {
        g_log.clear();
        panelLog.clear();
        owner = std::make_unique<QWidget>();
        owner->setWindowTitle(QStringLiteral("owner caption"));
        panel = new TPanel(owner.get());
        panel->setGeometry(0, 0, 400, 300);
        // Logs a different entry when called with any sender other than the panel, so the host's
        // chained call must pass the panel on as the sender.
        panel->OnResize = [this](QObject *sender) { panelLog << (sender == panel ? "panel handler" : "wrong sender"); };
        owner->resize(400, 300);
        owner->show();
    }
    void cleanup()
    {
        // Clears any registration a test made, before owner, which it may point to, is destroyed.
        TDocManager::SetMainWindow(nullptr);
        owner.reset();
    }

    void replacingClosesTheOldFormBeforeCreatingTheNew()
    {
        TDocManager host(owner.get());
        QVERIFY(host.ShowForm(logged("fmA"), panel, nullptr));
        QVERIFY(host.ShowForm(logged("fmB"), panel, nullptr));
        // The old form is closed and freed before the new factory runs, so the two never exist
        // together.
        QCOMPARE(g_log, QStringList({"create fmA", "close fmA", "free fmA", "create fmB"}));
        QCOMPARE(host.Form()->objectName(), QString("fmB"));
        QCOMPARE(host.Form()->parentWidget(), panel);
        QVERIFY(host.Form()->isVisible());
        // A hosted form becomes a visible child of the panel, not a window of its own.
        QVERIFY(!host.Form()->isWindow());
    }

    void aRefusingFormStaysAndTheNewOneIsNotCreated()
    {
        TDocManager host(owner.get());
        host.ShowForm(logged("fmStubborn", {}, true), panel, nullptr);
        QWidget *old = host.Form();
        // Cleared so that only what the failed replacement logs is compared.
        g_log.clear();
        QVERIFY(!host.ShowForm(logged("fmNew"), panel, nullptr));
        // Only the refusal appears. There is no create entry for fmNew, so its factory was never
        // called.
        QCOMPARE(g_log, QStringList({"refuse fmStubborn"}));
        QCOMPARE(host.Form(), old);
        // CloseForm reports the refusal by returning false, and the form stays.
        QVERIFY(!host.CloseForm());
        QCOMPARE(host.Form(), old);
        // The cast holds because the factory made a LoggedForm.
        static_cast<LoggedForm *>(old)->m_refuse = false;
        QVERIFY(host.CloseForm());
        QVERIFY(!host.Form());
        QCOMPARE(g_log.last(), QString("free fmStubborn"));
    }

    void closingAnEmptyHostSucceeds()
    {
        TDocManager host(owner.get());
        // With nothing to close, CloseForm still reports success.
        QVERIFY(host.CloseForm());
        QVERIFY(!host.Form());
    }

    void destroyingTheHostClosesAndFreesItsForm()
    {
        {
            TDocManager host(owner.get());
            host.ShowForm(logged("fmA"), panel, nullptr);
        }
        // The host's destructor closes and frees its form, just as CloseForm does.
        QCOMPARE(g_log, QStringList({"create fmA", "close fmA", "free fmA"}));
        panelLog.clear();
        // With the host gone, the panel's own handler runs once. The host put it back instead of
        // leaving its wrapper in place.
        panel->resize(410, 300);
        QCOMPARE(panelLog, QStringList({"panel handler"}));
    }

    void thePanelHandlerKeepsRunningAndComesBack()
    {
        TDocManager host(owner.get());
        host.ShowForm(logged("fmA"), panel, nullptr);
        panelLog.clear();
        panel->resize(500, 320);
        panel->resize(520, 330);
        // Two resizes give two entries: the wrapper calls the panel's handler exactly once per
        // resize.
        QCOMPARE(panelLog, QStringList({"panel handler", "panel handler"}));
        // The form was fitted before the panel's own handler ran.
        QCOMPARE(host.Form()->geometry(), QRect(0, 0, 520, 330));

        // Replacing the form keeps one handler in the chain, not two.
        host.ShowForm(logged("fmB"), panel, nullptr);
        panelLog.clear();
        panel->resize(480, 300);
        QCOMPARE(panelLog, QStringList({"panel handler"}));
        // The new form is fitted to the panel's new size, 480x300 from the origin.
        QCOMPARE(host.Form()->geometry(), QRect(0, 0, 480, 300));

        QVERIFY(host.CloseForm());
        panelLog.clear();
        // After CloseForm, the restored handler still runs once per resize.
        panel->resize(470, 300);
        QCOMPARE(panelLog, QStringList({"panel handler"}));
    }

    void aPanelWithoutHandlerGetsNoneBack()
    {
        // A panel without a handler. The host installs its own while it hosts a form and must
        // restore the empty handler afterwards.
        panel->OnResize = nullptr;
        TDocManager host(owner.get());
        host.ShowForm(logged("fmA"), panel, nullptr);
        QVERIFY(bool(panel->OnResize));
        host.CloseForm();
        QVERIFY(!panel->OnResize);
    }

    void alignedFormsFillThePanel()
    {
        TDocManager host(owner.get());
        // A TfmMemberBase designed at 900x900 still takes exactly the panel's contents rect; its
        // design size is not kept.
        host.ShowForm([] { auto *f = new TfmMemberBase; f->resize(900, 900); return f; }, panel, nullptr);
        QCOMPARE(host.Form()->geometry(), panel->contentsRect());
        panel->resize(350, 250);
        // Resizing the panel refits the form, here to 350x250 from the origin.
        QCOMPARE(host.Form()->geometry(), QRect(0, 0, 350, 250));
    }

    // Each row gives the design size, the panel size and the expected form size, and the flags say
    // which scroll bars the panel shows. Example, form taller: 100x500 in a 400x300 panel gives
    // width 400-2=398, keeps the height of 500 and shows a vertical bar.
    void theFoodFormKeepsItsBounds_data()
    {
        QTest::addColumn<QSize>("form");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QSize>("size"); // after hosting and after one resize to the same panel size
        QTest::addColumn<bool>("hBar");
        QTest::addColumn<bool>("vBar");
        // A bar takes its width from the room of the other direction ("less bar" below).
        QTest::newRow("panel larger") << QSize(200, 100) << QSize(400, 300) << QSize(398, 298) << false << false;
        // A form larger than its panel keeps its size and the panel scrolls it.
        QTest::newRow("form wider") << QSize(600, 100) << QSize(400, 300) << QSize(600, 298) << true << false;
        QTest::newRow("form taller") << QSize(100, 500) << QSize(400, 300) << QSize(398, 500) << false << true;
        QTest::newRow("form larger both ways") << QSize(700, 700) << QSize(400, 300) << QSize(700, 700) << true << true;
    }
    void theFoodFormKeepsItsBounds()
    {
        QFETCH(QSize, form);
        QFETCH(QSize, panel);
        QFETCH(QSize, size);
        QFETCH(bool, hBar);
        QFETCH(bool, vBar);
        // this->panel is the member; panel here is the fetched size.
        this->panel->resize(panel);
        TDocManager host(owner.get());
        // Named fmFood, like the form in withoutAPanelTheFormIsOnlyFitted. The expected bounds
        // start at (2,2), not at the contents rect used for the member form.
        host.ShowForm([form] { auto *f = new QWidget; f->setObjectName("fmFood"); f->resize(form); return f; },
                      this->panel, nullptr);
        // Taken from the panel's style, so the expectation matches the platform's bar width.
        const int extent = this->panel->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // A bar takes room only from a size fitted to the panel (panel minus 2), never from a kept
        // design size. Form wider: the height 298 equals 300-2 and the horizontal bar shows, so
        // the height becomes 298 minus the extent, while the width stays at 600.
        const QSize expected(size.width() - (vBar && size.width() == panel.width() - 2 ? extent : 0),
                             size.height() - (hBar && size.height() == panel.height() - 2 ? extent : 0));
        QCOMPARE(host.Form()->geometry(), QRect(QPoint(2, 2), expected));
        // Fitting again at the same panel size must give the same geometry, so the extent is never
        // subtracted twice.
        host.PanelResized(this->panel);
        QCOMPARE(host.Form()->geometry(), QRect(QPoint(2, 2), expected));
        int bars = 0;
        // Only the panel's direct children count. While a form is hosted there are two bars, each
        // shown or hidden as the row says.
        for (QScrollBar *bar : this->panel->findChildren<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly)) {
            QCOMPARE(bar->isVisibleTo(this->panel), bar->orientation() == Qt::Horizontal ? hBar : vBar);
            ++bars;
        }
        QCOMPARE(bars, 2);
        // The form goes, and its bars with it.
        QVERIFY(host.CloseForm());
        // Searched at any depth: closing removes the bars entirely rather than hiding them.
        QVERIFY(this->panel->findChildren<QScrollBar *>().isEmpty());
    }

    void anActionSenderIsDisabledWhileItsFormIsHosted()
    {
        TDocManager host(owner.get());
        TAction act(QStringLiteral("열기"), owner.get());
        // The sender is disabled while its form is hosted and is remembered in FAction.
        host.ShowForm(logged("fmA"), panel, &act);
        QVERIFY(!act.isEnabled());
        QCOMPARE(host.FAction.data(), &act);
        // Replacing the form with no sender enables the old action again and forgets it.
        host.ShowForm(logged("fmB"), panel, nullptr);
        QVERIFY(act.isEnabled());
        QVERIFY(!host.FAction);
    }

    void aSenderThatIsNotAnActionEnablesNothing()
    {
        TDocManager host(owner.get());
        // A button, a plain QAction and an unrelated disabled TAction. None is stored, plain stays
        // enabled, and closing does not enable other.
        QPushButton button;
        QAction plain(QStringLiteral("메뉴 항목"));
        TAction other(QStringLiteral("다른"));
        other.setEnabled(false);
        host.ShowForm(logged("fmA"), panel, &button);
        QVERIFY(!host.FAction);
        host.ShowForm(logged("fmB"), panel, &plain);
        QVERIFY(!host.FAction);
        QVERIFY(plain.isEnabled());
        QVERIFY(host.CloseForm());
        QVERIFY(!other.isEnabled());
    }

    void theFormsActionsJoinTheHostsList()
    {
        TDocManager host(owner.get());
        // The template overload builds the form from its type.
        host.ShowForm<FormWithAction>(panel, nullptr);
        auto *form = static_cast<FormWithAction *>(host.Form());
        // The host's list holds exactly the form's one action, the owner gains it too, and the
        // list itself is a child of the owner.
        QCOMPARE(host.FActionList->actions(), QList<QAction *>({form->action}));
        QVERIFY(owner->actions().contains(form->action));
        QCOMPARE(host.FActionList->parent(), owner.get());
        // The actions stay the form's own and leave with it.
        host.CloseForm();
        // Closing removes the action from both the list and the owner.
        QVERIFY(host.FActionList->actions().isEmpty());
        QVERIFY(owner->actions().isEmpty());
    }

    void theFocusGoesToTheFormAndStaysOnItsControl()
    {
        // The owner must be the active window, or focus lands nowhere.
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner.get()));
        TDocManager host(owner.get());
        host.ShowForm<FormWithAction>(panel, nullptr);
        auto *form = static_cast<FormWithAction *>(host.Form());
        // Retried because focus arrives through the event loop. The first edit gets it.
        QTRY_COMPARE(QApplication::focusWidget(), form->edit);
        // A resize gives the focus back to the control that had it, not to the first one.
        form->edit2->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form->edit2);
        // A resize refits the form but must not move the focus back to the first edit.
        panel->resize(390, 290);
        QCOMPARE(QApplication::focusWidget(), form->edit2);
    }

    void theCaptionFollowsOnlyARegisteredMainWindow()
    {
        TDocManager host(owner.get());
        // No main window is registered yet, so the owner's caption stays unchanged.
        host.ShowForm(logged("fmA", QStringLiteral("성장발육")), panel, nullptr);
        QCOMPARE(owner->windowTitle(), QString("owner caption"));
        TDocManager::SetMainWindow(owner.get());
        host.ShowForm(logged("fmB", QStringLiteral("공지사항")), panel, nullptr);
        // Once the owner is registered, its caption becomes the title set in initTestCase, a
        // hyphen and the hosted form's caption.
        QCOMPARE(owner->windowTitle(), QStringLiteral("자르밋PAPS(쿠델라) TEL. 1577-0949-공지사항"));
    }

    void aFailingCreationLeavesTheHostEmptyAndTheCaptionAsItWas()
    {
        TDocManager::SetMainWindow(owner.get());
        TDocManager host(owner.get());
        host.ShowForm(logged("fmA", QStringLiteral("첫 화면")), panel, nullptr);
        const QString caption = owner->windowTitle();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 host.ShowForm([]() -> QWidget * { throw std::runtime_error("db down"); }, panel, nullptr));
        QVERIFY(!host.Form());
        // fmA was closed and freed before the factory ran, so the host ends up empty.
        QCOMPARE(g_log, QStringList({"create fmA", "close fmA", "free fmA"}));
        // The caption only changes after a form is created, so the failure leaves fmA's caption in
        // place.
        QCOMPARE(owner->windowTitle(), caption);
        // The panel got its own handler back when the old form went.
        panelLog.clear();
        panel->resize(333, 222);
        QCOMPARE(panelLog, QStringList({"panel handler"}));
    }

    void withoutAnOwnerTheMainWindowOwnsTheList()
    {
        // Registered as the main window; cleanup clears the registration before the next test
        // runs.
        QWidget main;
        TDocManager::SetMainWindow(&main);
        TDocManager host(nullptr);
        // With no owner, the action list is parented to the registered main window.
        QCOMPARE(host.FActionList->parent(), &main);
    }

    void withoutAPanelTheFormIsOnlyFitted()
    {
        TDocManager host(owner.get());
        host.ShowForm(
            [] {
                auto *f = new QWidget;
                f->setObjectName("fmFood");
                f->resize(300, 200);
                return f;
            },
            nullptr, nullptr);
        // Without a panel, the form becomes a frameless top-level window at its design size, and
        // no panel is recorded.
        QVERIFY(host.Form()->isWindow());
        QVERIFY(host.Form()->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(host.Form()->size(), QSize(300, 200)); // never below its design size
        QVERIFY(!host.FPanel);
    }
};

ZARQ2_UI_TEST_MAIN(TestDocManager)
#include "tst_docmanager.moc"
