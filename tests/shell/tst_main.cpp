#include "apptitle.h"
#include "confignotice.h"
#include "growthsettings.h"
#include "scaleport.h"
#include "db/dberror.h"
#include "imemberlist.h"
#include "messageservice.h"
#include "programdir.h"
#include "tfmmain.h"
#include "tfmmemberbase.h"
#include "tfmnews.h"
#include "uitestmain.h"
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSplitter>
#include <QTextBrowser>
#include <QStatusBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QCloseEvent>
#include <QToolButton>

// The main window with stand-in screens registered in place of the screen families.
namespace {
// Written by the fakes and cleared by init.
QStringList g_log;

// Stands in for the member list. It receives the message text and mode through IMemberList and
// records whether the class filter was enabled.
class FakeList : public QWidget, public IMemberList
{
public:
    FakeList()
    {
        setObjectName(QStringLiteral("fmMemberList"));
        setWindowTitle(QStringLiteral("회원목록"));
        // created is never reset, so tests compare it with the value it had before a command.
        ++created;
    }
    void SetMessageText(const QString &Value) override { g_log << "text " + Value; }
    void ApplyMessage(int Mode) override { g_log << QStringLiteral("apply %1").arg(Mode); }
    void SetClassFilterEnabled(bool Value) override { classFilter = Value; }
    // Starts true, so a command that disables the filter must set it to false.
    bool classFilter = true;
    static inline int created = 0;
};

// A member-bound work form. It logs each uid and date it is handed, then lets TfmMemberBase store
// them so tests can read them.
class FakeWork : public TfmMemberBase
{
public:
    FakeWork(const QString &name, const QString &caption)
    {
        setObjectName(name);
        setWindowTitle(caption);
    }
    void SetUid(const QString &Value) override
    {
        g_log << objectName() + " uid " + Value;
        TfmMemberBase::SetUid(Value);
    }
    void SetTestDate(const QDateTime &Value) override
    {
        g_log << objectName() + " date " + Value.toString(Qt::ISODate);
        TfmMemberBase::SetTestDate(Value);
    }
    // Filled by the registered set-up steps, in the order they ran.
    QStringList setUps;
    bool refuse = false; // as a screen with a row it cannot save

protected:
    // With refuse set, the close is ignored, so the window must keep this form and everything
    // around it.
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse)
            e->ignore();
        else
            TfmMemberBase::closeEvent(e);
    }
};

// A screen that is not member-bound.
class PlainScreen : public QWidget
{
public:
    // Neither a TfmMemberBase nor an IMemberList, so the window passes it no member values.
    explicit PlainScreen(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(name);
    }
};

// A factory holding copies of name and caption; each call makes a new FakeWork.
TDocManager::FormClass work(const QString &name, const QString &caption)
{
    return [=] { return new FakeWork(name, caption); };
}

// Registers a factory for every screen kind. UpgradeList gets a plain screen, so the promotion
// list on the left is not a member list.
void registerAll()
{
    TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new FakeList; });
    TfmMain::RegisterScreen(TfmMain::Screen::Growth, work("fmGrowth", QStringLiteral("성장발육진단")));
    TfmMain::RegisterScreen(TfmMain::Screen::GrowthPAPS, work("fmGrowthPAPS", QStringLiteral("PAPS")));
    TfmMain::RegisterScreen(TfmMain::Screen::Food, work("fmFood", QStringLiteral("식이요법")));
    TfmMain::RegisterScreen(TfmMain::Screen::Mbti, work("fmcMbti", QStringLiteral("성격심리")));
    TfmMain::RegisterScreen(TfmMain::Screen::UpgradeList, [] { return new PlainScreen("fmUpgradeList"); });
    TfmMain::RegisterScreen(TfmMain::Screen::UpgradeResult, work("fmUpgradeResult", QStringLiteral("승급심사")));
    // Each set-up appends its name to the form's setUps. It casts to FakeWork, so it must only run
    // on forms registered in this file.
    auto step = [](const char *name) {
        return [name](QWidget *f) { static_cast<FakeWork *>(f)->setUps << QLatin1String(name); };
    };
    TfmMain::RegisterSetUp(TfmMain::SetUp::EntryLayout, step("UseEntryLayout"));
    TfmMain::RegisterSetUp(TfmMain::SetUp::CardLayout, step("UseCardLayout"));
    TfmMain::RegisterSetUp(TfmMain::SetUp::PrintQuestionnaire, step("Button1"));
    // All five item editors are plain dialogs owned by the window.
    for (auto e : {TfmMain::Editor::BodyItem, TfmMain::Editor::BodyItemAverage, TfmMain::Editor::BodyItemField,
                   TfmMain::Editor::BodyItemSkill, TfmMain::Editor::BodyItemAbility})
        TfmMain::RegisterEditor(e, [](QWidget *owner) { return new QDialog(owner); });
}

// Menu captions in order, with separators written as "-" so data rows can list them.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The caption that the Config.ini written in initTestCase produces.
const QString Title = QStringLiteral("자르밋PAPS(쿠델라) TEL. 1577-0949");
}

class TestMain : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<TfmMain> main;

    // Null whenever the work host holds anything other than a FakeWork, such as the notices page.
    FakeWork *workForm() const { return dynamic_cast<FakeWork *>(main->FMainManager->Form()); }
    // Null when the left host is empty or holds the promotion list.
    FakeList *listForm() const { return dynamic_cast<FakeList *>(main->FLeftManager->Form()); }
    // Finds a command by object name, whether it is a tool button or an action.
    QObject *command(const QString &name) const { return main->findChild<QObject *>(name); }
    // A Config.ini of these contents in the folder; "-" leaves the folder without one.
    static bool writeConfig(const QTemporaryDir &folder, const QByteArray &contents)
    {
        // The "-" marker writes nothing and leaves the folder without a Config.ini.
        if (contents == "-")
            return true;
        QFile f(folder.filePath("Config.ini"));
        // Succeeds only if the file opened and every byte was written.
        return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
    }
    // A failed check returns from run alone, but QTest still records the failure for the calling
    // test.
    void run(const QString &name)
    {
        QObject *c = command(name);
        QVERIFY2(c, qPrintable(name));
        // Buttons are clicked, so their checked state changes as it would for a user; menu items
        // are triggered.
        if (auto *b = qobject_cast<QToolButton *>(c))
            b->click();
        else
            qobject_cast<QAction *>(c)->trigger();
    }

private slots:
    void initTestCase()
    {
        // Every test reads its settings from this temporary folder unless it switches folders
        // itself.
        ProgramDir::set(dir.path());
        QFile ini(dir.filePath("Config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Supplies the support telephone for the title and the web server for the notices page.
        ini.write("[Settings]\r\nSupportTel=1577-0949\r\nWebServer=http://127.0.0.1:8089/\r\n");
        ini.close();
        AppTitle::set(AppTitle::fromSettings());
    }
    void cleanupTestCase() { ProgramDir::reset(); }

    void init()
    {
        g_log.clear();
        // Registered before the window is built, so its commands start out enabled.
        registerAll();
        main = std::make_unique<TfmMain>();
    }
    void cleanup()
    {
        main.reset();
        // Done after the window is gone, so the next test sees none of this test's registrations.
        TfmMain::ClearRegistrations();
    }

    // For each submenu: its object name, its title and the captions of its items in order.
    void theMenuHoldsEveryItemInOrder_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("N14") << "N14" << QStringLiteral("경영자료")
                             << QStringList{QStringLiteral("도장경영자료"), QStringLiteral("도장정보"), QStringLiteral("공지사항"),
                                            QStringLiteral("프린트 설정"), QStringLiteral("끝내기")};
        QTest::newRow("N19") << "N19" << QStringLiteral("성장발육진단표")
                             << QStringList{QStringLiteral("키,몸무게 측정 / 비만도 인쇄"), QStringLiteral("체질에 맞는 식이요법 인쇄")};
        QTest::newRow("PAPS2") << "PAPS2" << QStringLiteral("학생건강체력시스템(PAPS)")
                               << QStringList{QStringLiteral("건강·운동기능체력 측정 / 인쇄"),
                                              QStringLiteral("체질에 맞는 식이요법 인쇄"),
                                              QStringLiteral("신체발달카드 인쇄"),
                                              "-",
                                              QStringLiteral("체력측정 항목작성"),
                                              QStringLiteral("종목별 평가기준설정"),
                                              "-",
                                              QStringLiteral("체력측정 항목구분"),
                                              QStringLiteral("체력측정 기능구분"),
                                              QStringLiteral("운동능력 구분")};
        QTest::newRow("N35") << "N35" << QStringLiteral("우리아이 성격심리")
                             << QStringList{QStringLiteral("성격심리 작성 / 인쇄"), QStringLiteral("설문지 인쇄")};
        QTest::newRow("dxBarSubItem12") << "dxBarSubItem12" << QStringLiteral("승급심사체점표")
                                        << QStringList{QStringLiteral("승급심사평가표 인쇄")};
    }
    void theMenuHoldsEveryItemInOrder()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        auto *m = main->findChild<QMenu *>(menu);
        QVERIFY(m);
        QCOMPARE(m->title(), caption);
        QCOMPARE(captions(m->actions()), items);
    }

    void theMenuBarShowsTheSubmenusInOrder()
    {
        QCOMPARE(main->menuBar()->windowTitle(), QStringLiteral("메뉴"));
        QStringList names;
        // Every menu bar entry is a submenu, and their object names give the order.
        for (QAction *a : main->menuBar()->actions())
            names << a->menu()->objectName();
        QCOMPARE(names, QStringList({"N14", "N19", "PAPS2", "N35", "dxBarSubItem12"}));
    }

    void theNavigationBarHoldsEightButtonsInOrder()
    {
        QStringList names, texts;
        for (QAction *a : main->barNavi->actions()) {
            auto *b = qobject_cast<QToolButton *>(main->barNavi->widgetForAction(a));
            QVERIFY(b);
            names << b->objectName();
            texts << b->text();
            // Each button has a 32x32 icon with its text under it.
            QCOMPARE(b->iconSize(), QSize(32, 32));
            QVERIFY(!b->icon().pixmap(32, 32).isNull());
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
        QCOMPARE(names, QStringList({"btn2", "btn3", "btn4", "btn1", "btn5", "btn6", "btn7", "btn8"}));
        QCOMPARE(texts, QStringList({QStringLiteral("성장발육진단표"), QStringLiteral("건강·운동기능체력 측정( PAPS)"),
                                     QStringLiteral("식이요법"), QStringLiteral("성격심리"), QStringLiteral("승급심사 평가표"),
                                     QStringLiteral("도장경영자료"), QStringLiteral("공지사항"), QStringLiteral("종료")}));
        QVERIFY(!main->barNavi->isMovable());
        QVERIFY(!main->barNavi->isFloatable());
        // createPopupMenu returns null, so the window offers no toolbar context menu.
        QVERIFY(!main->createPopupMenu());
    }

    void theWindowStartsOnTheNoticesPage()
    {
        QVERIFY(main->isMaximized() || (main->windowState() & Qt::WindowMaximized));
        QCOMPARE(main->windowTitle(), Title);
        // At start the left panel is hidden and empty. The work host shows the notices page, whose
        // address comes from the configured web server.
        QVERIFY(main->pnlLeft->isHidden());
        QVERIFY(!main->FLeftManager->Form());
        auto *news = qobject_cast<TfmNews *>(main->FMainManager->Form());
        QVERIFY(news);
        QCOMPARE(news->url(), QUrl("http://127.0.0.1:8089/admin/guestnews.php"));
        QCOMPARE(news->windowTitle(), QStringLiteral("공지사항"));
        QCOMPARE(news->parentWidget(), main->pnlMain);
        QCOMPARE(main->pnlMain->caption(), QStringLiteral("````"));
        QCOMPARE(main->StatusBar1->currentMessage(), QString());
        QCOMPARE(main->cxSplitter1->handleWidth(), 8);
        // The global fmMain points at this window.
        QCOMPARE(fmMain, main.get());
    }

    void theWebServerSettingGetsPlainHttp_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("address");
        QTest::newRow("with scheme and slash") << "http://127.0.0.1:8089/" << "http://127.0.0.1:8089/admin/guestnews.php";
        QTest::newRow("host only") << "www.example.kr" << "http://www.example.kr/admin/guestnews.php";
        QTest::newRow("blanks") << "  example.kr:8080  " << "http://example.kr:8080/admin/guestnews.php";
        // No server: no address at all, never a host named after the path.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("slash only") << "/" << "";
        QTest::newRow("scheme only") << "http://" << "";
    }
    void theWebServerSettingGetsPlainHttp()
    {
        QFETCH(QString, setting);
        QFETCH(QString, address);
        QTemporaryDir other;
        QFile ini(other.filePath("Config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // This file has newline line ends where the other Config.ini files use CRLF; both are
        // read.
        ini.write("[Settings]\nWebServer=" + setting.toUtf8() + "\n");
        ini.close();
        // WebPageAddress reads the Config.ini of whichever folder is current at the call.
        ProgramDir::set(other.path());
        const QString got = TfmMain::WebPageAddress(QStringLiteral("/admin/guestnews.php"));
        // Switched back before comparing, so a failure cannot leave ProgramDir on a temporary
        // folder that is about to be deleted.
        ProgramDir::set(dir.path());
        QCOMPARE(got, address);
    }

    // Config.ini missing, or without a web server: the page says no address is set, and no browser
    // goes anywhere.
    void withoutAWebServerThePageSaysSo_data()
    {
        QTest::addColumn<QByteArray>("ini"); // "-": no Config.ini at all
        QTest::newRow("no Config.ini") << QByteArray("-");
        QTest::newRow("no WebServer key") << QByteArray("[Settings]\r\nSupportTel=1577-0949\r\n");
        QTest::newRow("empty WebServer") << QByteArray("[Settings]\r\nWebServer=\r\n");
    }
    void withoutAWebServerThePageSaysSo()
    {
        QFETCH(QByteArray, ini);
        QTemporaryDir other;
        QVERIFY(writeConfig(other, ini));
        ProgramDir::set(other.path());
        // Restores the folder on every exit, failures included.
        auto back = qScopeGuard([&] { ProgramDir::set(dir.path()); });
        // Both web page commands, one after the other, on the same window.
        for (const QString &command : {QStringLiteral("btn7"), QStringLiteral("btn6")}) {
            run(command);
            auto *news = qobject_cast<TfmNews *>(main->FMainManager->Form());
            QVERIFY(news);
            QVERIFY(news->url().isEmpty());
            // The browser widget only appears once the window is shown, hence the retry.
            main->show();
            QTRY_VERIFY(news->WebBrowser);
            auto *text = qobject_cast<QTextBrowser *>(news->WebBrowser);
            QVERIFY(text);
            QVERIFY2(text->toPlainText().contains(QStringLiteral("웹 서버 주소가 설정되어 있지 않습니다")),
                     qPrintable(text->toPlainText()));
            QVERIFY(!text->toPlainText().contains(QStringLiteral("admin")));
            // No external browser process was started.
            QCOMPARE(news->BrowserProcessId(), 0);
        }
    }

    // The telephone is appended only when SupportTel still has text after trimming.
    void titleWithAndWithoutTelephone_data()
    {
        QTest::addColumn<QByteArray>("ini"); // "-": no Config.ini at all
        QTest::addColumn<QString>("title");
        QTest::newRow("telephone") << QByteArray("[Settings]\r\nSupportTel=1577-0949\r\n")
                                   << QStringLiteral("자르밋PAPS(쿠델라) TEL. 1577-0949");
        QTest::newRow("no Config.ini") << QByteArray("-") << QStringLiteral("자르밋PAPS(쿠델라)");
        QTest::newRow("empty telephone") << QByteArray("[Settings]\r\nSupportTel= \r\n") << QStringLiteral("자르밋PAPS(쿠델라)");
    }
    void titleWithAndWithoutTelephone()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, title);
        QTemporaryDir other;
        QVERIFY(writeConfig(other, ini));
        ProgramDir::set(other.path());
        const QString got = AppTitle::fromSettings();
        ProgramDir::set(dir.path());
        QCOMPARE(got, title);
    }

    // The start-up note names the missing file and the values the program uses instead: the same
    // defaults the settings' readers fall back to.
    void missingConfigIsNamedWithItsDefaults()
    {
        // The usual folder has a Config.ini, so there is no notice.
        QVERIFY(ConfigNotice::missingConfig().isEmpty());
        QTemporaryDir other;
        ProgramDir::set(other.path());
        auto back = qScopeGuard([&] { ProgramDir::set(dir.path()); });
        const QString notice = ConfigNotice::missingConfig();
        QVERIFY(notice.startsWith(QStringLiteral("설정 파일 Config.ini가 없어 기본값으로 시작합니다.")));
        // The missing file is named with native separators.
        QVERIFY(notice.contains(QDir::toNativeSeparators(other.filePath("Config.ini"))));
        QVERIFY(notice.contains(QStringLiteral("공지사항 웹 서버: 없음")));
        QVERIFY(notice.contains(QStringLiteral("데이터베이스 응답 대기: 30초")));
        // The port line ends right after the port text.
        QVERIFY(notice.contains(QStringLiteral("측정 장치 포트: ") + ScalePort::portText() + '\n'));
        // The measurement steps are the same values that GrowthSettings reports.
        QVERIFY(notice.contains(QStringLiteral("키 %1, 몸무게 %2")
                                    .arg(QString::number(GrowthSettings::heightStep()), QString::number(GrowthSettings::weightStep()))));
    }

    // A toolbar button and a menu item lead to the same page.
    void webPages_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("btn6") << "btn6" << "/admin/guesthpds.php" << QStringLiteral("도장 경영자료");
        QTest::newRow("N9") << "N9" << "/admin/guesthpds.php" << QStringLiteral("도장 경영자료");
        QTest::newRow("btn7") << "btn7" << "/admin/guestnews.php" << QStringLiteral("공지사항");
        QTest::newRow("N10") << "N10" << "/admin/guestnews.php" << QStringLiteral("공지사항");
    }
    void webPages()
    {
        QFETCH(QString, command);
        QFETCH(QString, path);
        QFETCH(QString, caption);
        // A list screen comes first, so the page must also hide the left panel and replace the
        // work form.
        run("btn2");
        QVERIFY(main->pnlLeft->isVisible() || !main->pnlLeft->isHidden());
        QWidget *before = main->FMainManager->Form();
        run(command);
        auto *news = qobject_cast<TfmNews *>(main->FMainManager->Form());
        QVERIFY(news);
        QVERIFY(news != before);
        QCOMPARE(news->url(), QUrl("http://127.0.0.1:8089" + path));
        QCOMPARE(news->windowTitle(), caption);
        // The window's caption keeps the design caption of the page form.
        QCOMPARE(main->windowTitle(), Title + QStringLiteral("-공지사항"));
        QVERIFY(main->pnlLeft->isHidden());
    }

    // Commands that show a list beside a work form. btn4 disables the class filter, and N37 also
    // runs the Button1 set-up.
    void listCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("classFilter");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("setUps");
        QTest::newRow("btn2") << "btn2" << "fmGrowth" << true << QStringLiteral("성장발육진단") << QStringList();
        QTest::newRow("N20") << "N20" << "fmGrowth" << true << QStringLiteral("성장발육진단") << QStringList();
        QTest::newRow("btn4") << "btn4" << "fmFood" << false << QStringLiteral("식이요법") << QStringList();
        QTest::newRow("btn1") << "btn1" << "fmcMbti" << true << QStringLiteral("성격심리") << QStringList();
        QTest::newRow("N36") << "N36" << "fmcMbti" << true << QStringLiteral("성격심리") << QStringList();
        QTest::newRow("N37") << "N37" << "fmcMbti" << true << QStringLiteral("성격심리") << QStringList({"Button1"});
    }
    void listCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, form);
        QFETCH(bool, classFilter);
        QFETCH(QString, caption);
        QFETCH(QStringList, setUps);
        run("btn2"); // a list with its filter enabled stands there already
        // Guarded: the new list may be made at the freed one's address.
        QPointer<FakeList> oldList = listForm();
        const int lists = FakeList::created;
        run(command);
        QVERIFY(!main->pnlLeft->isHidden());
        // Even with a list already standing, the command builds a fresh one.
        QCOMPARE(FakeList::created, lists + 1);
        // The old list was freed, and a new one took its place.
        QVERIFY(listForm() && !oldList);
        QCOMPARE(listForm()->classFilter, classFilter);
        QCOMPARE(listForm()->parentWidget(), main->pnlLeft);
        QVERIFY(workForm());
        QCOMPARE(workForm()->objectName(), form);
        QCOMPARE(workForm()->setUps, setUps);
        // The window caption is the title, a hyphen and the work form's caption.
        QCOMPARE(main->windowTitle(), Title + "-" + caption);
        // A new work form knows nobody yet.
        QVERIFY(workForm()->FUid.isEmpty());
        QVERIFY(workForm()->FSelectedUids.isEmpty());
    }

    // Commands that show a work form without a list, and the set-ups each one runs.
    void workFormsAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("setUps");
        QTest::newRow("N21") << "N21" << "fmFood" << QStringList();
        QTest::newRow("N24") << "N24" << "fmFood" << QStringList();
        QTest::newRow("btn3") << "btn3" << "fmGrowthPAPS" << QStringList({"UseEntryLayout"});
        QTest::newRow("N22") << "N22" << "fmGrowthPAPS" << QStringList({"UseEntryLayout"});
        QTest::newRow("N26") << "N26" << "fmGrowthPAPS" << QStringList({"UseCardLayout"});
    }
    void workFormsAlone()
    {
        QFETCH(QString, command);
        QFETCH(QString, form);
        QFETCH(QStringList, setUps);
        run("btn2");
        FakeList *list = listForm();
        run(command);
        // The left panel hides.
        QVERIFY(main->pnlLeft->isHidden());
        // The hidden panel keeps its list.
        QCOMPARE(listForm(), list);
        QCOMPARE(workForm()->objectName(), form);
        QCOMPARE(workForm()->setUps, setUps);
    }

    void promotionCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("btn5") << "btn5";
        QTest::newRow("dxBarButton3") << "dxBarButton3";
    }
    // Both promotion commands put the promotion list on the left and the result form in the work
    // host.
    void promotionCommands()
    {
        QFETCH(QString, command);
        run(command);
        QVERIFY(!main->pnlLeft->isHidden());
        QCOMPARE(main->FLeftManager->Form()->objectName(), QString("fmUpgradeList"));
        QCOMPARE(workForm()->objectName(), QString("fmUpgradeResult"));
    }

    // A work form that refuses to close keeps its place, and so does everything around it: the list
    // beside it, the left panel and the caption.
    void aRefusingWorkFormStaysWithItsList_data()
    {
        // One row per kind of command: list and work, work alone, promotion lists and web page.
        QTest::addColumn<QString>("command");
        QTest::newRow("list and work") << "btn4";
        QTest::newRow("work alone") << "btn3";
        QTest::newRow("promotion lists") << "btn5";
        QTest::newRow("web page") << "btn7";
    }
    void aRefusingWorkFormStaysWithItsList()
    {
        QFETCH(QString, command);
        run("btn2");
        QPointer<FakeWork> growth = workForm();
        QPointer<FakeList> list = listForm();
        QVERIFY(growth && list);
        const int lists = FakeList::created;
        const QString caption = main->windowTitle();
        // Set after the list exists, so the command's first step, closing the work form, fails.
        growth->refuse = true;
        run(command);
        QCOMPARE(workForm(), growth.data());
        QVERIFY(list);
        QCOMPARE(listForm(), list.data());
        // No list was created, so the work form is closed before the list is replaced.
        QCOMPARE(FakeList::created, lists);
        QVERIFY(!main->pnlLeft->isHidden());
        QCOMPARE(main->windowTitle(), caption);

        growth->refuse = false;
        // Once the refusal ends, the same command goes through and the old form is freed.
        run(command);
        QVERIFY(!growth);
    }

    // The navigation button of the screen in the work panel is marked as current, whichever command
    // showed it; a web page is its button's screen too.
    void theMarkFollowsTheWorkScreen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("marked");
        // Each row gives a command and the navigation button expected to be checked afterwards. A
        // menu item marks the button of its screen.
        QTest::newRow("btn2") << "btn2" << "btn2";
        QTest::newRow("N20") << "N20" << "btn2";
        QTest::newRow("btn3") << "btn3" << "btn3";
        QTest::newRow("N22") << "N22" << "btn3";
        QTest::newRow("N26 (cards)") << "N26" << "btn3";
        QTest::newRow("btn4") << "btn4" << "btn4";
        QTest::newRow("N21 (diet alone)") << "N21" << "btn4";
        QTest::newRow("N24") << "N24" << "btn4";
        QTest::newRow("btn1") << "btn1" << "btn1";
        QTest::newRow("N37") << "N37" << "btn1";
        QTest::newRow("btn5") << "btn5" << "btn5";
        QTest::newRow("dxBarButton3") << "dxBarButton3" << "btn5";
        QTest::newRow("btn6") << "btn6" << "btn6";
        QTest::newRow("N9") << "N9" << "btn6";
        QTest::newRow("N10") << "N10" << "btn7";
    }
    void theMarkFollowsTheWorkScreen()
    {
        QFETCH(QString, command);
        QFETCH(QString, marked);
        // The names of all checked navigation buttons; exactly one is expected.
        auto checkedButtons = [this] {
            QStringList out;
            for (QToolButton *b : main->barNavi->findChildren<QToolButton *>())
                if (b->isChecked())
                    out << b->objectName();
            return out;
        };
        QCOMPARE(checkedButtons(), QStringList{"btn7"}); // the notices page at start
        run(command);
        QCOMPARE(checkedButtons(), QStringList{marked});
        // The same command again keeps its mark.
        run(command);
        QCOMPARE(checkedButtons(), QStringList{marked});
    }

    // Clicked with the mouse while the work form refuses to close: the mark goes back to the button of
    // the form that stayed; once the form lets go, the clicked button takes it.
    void aRefusedCommandLeavesTheMark_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("list and work") << "btn2";
        QTest::newRow("diet") << "btn4";
        QTest::newRow("promotion lists") << "btn5";
        QTest::newRow("web page") << "btn7";
    }
    void aRefusedCommandLeavesTheMark()
    {
        QFETCH(QString, command);
        // Shown, since mouse clicks need an exposed window.
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // A real click toggles the button by itself, so the window must undo the toggle when it
        // refuses a command.
        QTest::mouseClick(main->btn3, Qt::LeftButton);
        QPointer<FakeWork> paps = workForm();
        QCOMPARE(paps->objectName(), QString("fmGrowthPAPS"));
        QVERIFY(main->btn3->isChecked());
        paps->refuse = true;
        auto *button = main->findChild<QToolButton *>(command);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(workForm(), paps.data());
        QVERIFY(main->btn3->isChecked());
        QVERIFY(!button->isChecked());
        paps->refuse = false;
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!paps);
        QVERIFY(button->isChecked());
        QVERIFY(!main->btn3->isChecked());
    }

    void commandsWaitForTheirScreens()
    {
        // With nothing registered, only the commands that need no screen stay enabled.
        TfmMain::ClearRegistrations();
        const QStringList always = {"N9", "N40", "N10", "N17", "N18", "btn6", "btn7", "btn8"};
        const QStringList later = {"btn1", "btn2", "btn3", "btn4", "btn5", "N20", "N21", "N22", "N24", "N26", "N27",
                                   "dxBarButton4", "N29", "N30", "N31", "N36", "N37", "dxBarButton3"};
        auto enabled = [this](const QString &n) {
            QObject *o = command(n);
            if (auto *b = qobject_cast<QToolButton *>(o))
                return b->isEnabled();
            return qobject_cast<QAction *>(o)->isEnabled();
        };
        for (const QString &n : always)
            QVERIFY2(enabled(n), qPrintable(n));
        for (const QString &n : later)
            QVERIFY2(!enabled(n), qPrintable(n));
        QWidget *page = main->FMainManager->Form();
        // Called directly, the disabled handlers still do nothing, and the notices page stays.
        main->N20Click();
        main->NaviPanelChange(main->btn3);
        QCOMPARE(main->FMainManager->Form(), page);

        // The diet screen alone needs no list; its button needs both.
        TfmMain::RegisterScreen(TfmMain::Screen::Food, work("fmFood", "x"));
        // N21 and N24 need only the food screen.
        QVERIFY(enabled("N21") && enabled("N24"));
        QVERIFY(!enabled("btn4"));
        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new FakeList; });
        // btn4 also needs the member list.
        QVERIFY(enabled("btn4"));
        registerAll();
        for (const QString &n : later)
            QVERIFY2(enabled(n), qPrintable(n));
    }

    // Only a changed uid is handed over, and the comparison is case-sensitive. kim01 passes, its
    // repeat is dropped, KIM01 passes and kim01 passes again.
    void theSameMemberIsHandedOverOnce()
    {
        run("btn2");
        main->SetUid("kim01");
        main->SetUid("kim01");
        main->SetUid("KIM01");
        main->SetUid("kim01");
        QCOMPARE(g_log, QStringList({"fmGrowth uid kim01", "fmGrowth uid KIM01", "fmGrowth uid kim01"}));
        QCOMPARE(workForm()->FUid, QString("kim01"));
    }

    // A work form built later gets none of the stored values. Repeating the same values hands
    // nothing over even though the new form holds none; only a different uid reaches it.
    void aNewWorkFormGetsNothingUntilTheValueChanges()
    {
        run("btn2");
        main->SetUid("kim01");
        main->SetSelectedUids("'kim01'");
        const QDateTime day(QDate(2010, 3, 20), QTime(0, 0));
        main->SetTestDate(day);
        run("btn1");
        g_log.clear();
        main->SetUid("kim01");
        main->SetSelectedUids("'kim01'");
        main->SetTestDate(day);
        QVERIFY(g_log.isEmpty());
        QVERIFY(workForm()->FUid.isEmpty());
        QVERIFY(workForm()->FSelectedUids.isEmpty());
        QVERIFY(!workForm()->FTestDate.isValid());
        main->SetUid("lee02");
        QCOMPARE(g_log, QStringList({"fmcMbti uid lee02"}));
    }

    // FSelectedUids is set to a marker before each call, so a dropped call leaves the marker in
    // place. 'a' passes, 'a','b' passes, 'a' passes, 'a' again is dropped, empty passes and empty
    // again is dropped.
    void eachChangeOfTheTicksIsHandedOver()
    {
        run("btn2");
        FakeWork *w = workForm();
        QStringList seen;
        for (const char *sel : {"'a'", "'a','b'", "'a'", "'a'", "", ""}) {
            w->FSelectedUids = "unchanged";
            main->SetSelectedUids(QString::fromLatin1(sel));
            seen << w->FSelectedUids;
        }
        QCOMPARE(seen, QStringList({"'a'", "'a','b'", "'a'", "unchanged", "", "unchanged"}));
        // The window keeps the last value, which is empty.
        QCOMPARE(main->FSelectedUids, QString());
    }

    // A date one second later counts as a change; the same date twice does not.
    void theTestDateIsComparedExactly()
    {
        run("btn5");
        const QDateTime d1(QDate(2010, 3, 20), QTime(0, 0));
        main->SetTestDate(d1);
        main->SetTestDate(d1);
        main->SetTestDate(d1.addSecs(1));
        QCOMPARE(g_log, QStringList({"fmUpgradeResult date 2010-03-20T00:00:00", "fmUpgradeResult date 2010-03-20T00:00:01"}));
    }

    void nothingGoesToAFormThatIsNotMemberBound()
    {
        // The notices page stands in the work panel, nothing in the left one.
        main->SetUid("kim01");
        main->SetSelectedUids("'kim01'");
        main->SetTestDate(QDateTime(QDate(2010, 1, 2), QTime()));
        main->SetMessageText(QStringLiteral("잘했어요"));
        main->SetMessageMode(2);
        QVERIFY(g_log.isEmpty());
        // The values are still stored on the window, even with no form to take them.
        QCOMPARE(main->FUid, QString("kim01"));
        QCOMPARE(main->FSelectedUids, QString("'kim01'"));
        QCOMPARE(main->FMessageText, QStringLiteral("잘했어요"));
        QCOMPARE(main->FMessageMode, 2);
        // A promotion list on the left is not the member list.
        run("btn5");
        g_log.clear();
        main->SetMessageText("x");
        main->SetMessageMode(1);
        // The promotion list is not an IMemberList, so it gets nothing.
        QVERIFY(g_log.isEmpty());
    }

    // The message text and mode go to the list every time, even when they repeat.
    void theGuidanceModeIsAlwaysApplied()
    {
        run("btn2");
        main->SetMessageText(QStringLiteral("물을 많이 마셔요"));
        main->SetMessageMode(2);
        main->SetMessageText(QStringLiteral("물을 많이 마셔요"));
        main->SetMessageMode(2);
        main->SetMessageMode(0);
        QCOMPARE(g_log, QStringList({QStringLiteral("text 물을 많이 마셔요"), "apply 2", QStringLiteral("text 물을 많이 마셔요"),
                                     "apply 2", "apply 0"}));
        // A list hidden behind a web page still gets them: it is still the left form.
        run("btn7");
        g_log.clear();
        main->SetMessageMode(3);
        QCOMPARE(g_log, QStringList({"apply 3"}));
    }

    // A screen factory that throws a db::DbError ends in one error box carrying its text.
    void aFailingScreenGoesToTheErrorBox()
    {
        RecordingMessageService rec;
        TfmMain::RegisterScreen(TfmMain::Screen::Growth,
                                []() -> QWidget * { throw db::DbError(QStringLiteral("서버에 연결할 수 없습니다.")); });
        const QString caption = main->windowTitle();
        run("btn2");
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Error);
        QCOMPARE(rec.last().text, QStringLiteral("서버에 연결할 수 없습니다."));
        // What was done before the failure stays: the list is up, the work host is empty.
        QVERIFY(listForm());
        QVERIFY(!main->FMainManager->Form());
        // The caption is the list's.
        QCOMPARE(main->windowTitle(), Title + QStringLiteral("-회원목록"));
        Q_UNUSED(caption);
        // No screen, no mark: neither the notices page's button nor the clicked one.
        for (QToolButton *b : main->barNavi->findChildren<QToolButton *>())
            QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
    }

    // The editor rejects itself from inside its own event loop. By the time the command returns it
    // has been freed, and its owner was the window.
    void modalEditorsAreFreedWhenTheyClose()
    {
        QPointer<QDialog> seen;
        QWidget *owner = nullptr;
        TfmMain::RegisterEditor(TfmMain::Editor::BodyItemField, [&](QWidget *o) {
            owner = o;
            auto *d = new QDialog(o);
            seen = d;
            QTimer::singleShot(0, d, &QDialog::reject);
            return d;
        });
        main->N29Click();
        QCOMPARE(owner, main.get());
        QVERIFY(!seen);
    }

    void closingCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("btn8") << "btn8";
        QTest::newRow("N18") << "N18";
    }
    // Both commands close the window.
    void closingCommands()
    {
        QFETCH(QString, command);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        run(command);
        QVERIFY(!main->isVisible());
    }

    // A click in the middle of the splitter handle folds the left pane to 0, and a second click
    // restores it to 321.
    void theSplitterHotZoneFoldsTheListAway()
    {
        main->setWindowState(Qt::WindowNoState);
        main->resize(1200, 700);
        run("btn2");
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QSplitterHandle *handle = main->cxSplitter1->handle(1);
        QVERIFY(handle->isVisible());
        const QPoint zone = handle->rect().center();
        QTest::mouseClick(handle, Qt::LeftButton, {}, zone);
        QCOMPARE(main->cxSplitter1->sizes().value(0), 0);
        QTest::mouseClick(handle, Qt::LeftButton, {}, zone);
        QCOMPARE(main->cxSplitter1->sizes().value(0), 321);
        // Folded away, the next list command brings it back.
        QTest::mouseClick(handle, Qt::LeftButton, {}, zone);
        run("btn1");
        // A list command brings a folded pane back to 321.
        QCOMPARE(main->cxSplitter1->sizes().value(0), 321);
    }

    void oneApplicationPrinter()
    {
        QPrinter *p = main->printer();
        QVERIFY(p);
        // The same printer is returned on every call.
        QCOMPARE(main->printer(), p);
    }

    // Checks the layout of a list beside a work form. When ZARQ2_GRAB_DIR is set, it also saves
    // images of the window.
    void theWindowLooksRight()
    {
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 800);
        main->FGymName = QStringLiteral("자르밋 태권도");
        run("btn2");
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QCOMPARE(main->pnlLeft->width(), 321);
        QVERIFY(main->pnlMain->width() > 900);
        // The list fills the left panel's contents.
        QCOMPARE(listForm()->geometry(), main->pnlLeft->contentsRect());
        QImage img = main->grab().toImage();
        QVERIFY(!img.isNull());
        if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
            img.save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath("main-growth.png"));
        run("btn7");
        // Gives the page time to paint before the second image.
        QTest::qWait(300);
        img = main->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
            img.save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath("main-notices.png"));
    }
};

ZARQ2_UI_TEST_MAIN(TestMain)
#include "tst_main.moc"
