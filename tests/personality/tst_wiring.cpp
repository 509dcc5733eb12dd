/*
 * Runs the personality screen inside TfmMain. It registers the member list and the personality
 * screens, then opens the screen through the toolbar button btn1 and the menu items N36 and N37.
 * It checks that members and selections set on the main window reach the screen. init seeds the
 * gym and central databases from SQL files, writes a Config.ini, sets the application title from
 * it, and replaces both previews with hooks that append one line per sheet to m_log. Registration
 * happens before TfmMain is built, and cleanup destroys the window before clearing hooks and
 * registrations.
 */
#include "apptitle.h"
#include "centraldb.h"
#include "messageservice.h"
#include "personalitymodule.h"
#include "programdir.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmcmbti.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "trptmbti.h"
#include "trptmquestions.h"
#include "uitestmain.h"
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The personality screen inside the real main window: its commands, the member handed over, the
// gym identity the sheets print.
class TestWiring : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<TestDb::Environment> m_env;
    std::unique_ptr<CentralDatabase> m_central;
    std::unique_ptr<TfmMain> m_main;
    QStringList m_log;

    // The form in the main manager as TfmcMbti, or null when another form or none is shown.
    TfmcMbti *screen() const { return qobject_cast<TfmcMbti *>(m_main->FMainManager->Form()); }

private slots:
    void init()
    {
        m_messages = std::make_unique<RecordingMessageService>();
        // Seeded from the demo SQL for the personality tables, plus the one member inserted below.
        m_env = std::make_unique<TestDb::Environment>(QStringList{"db/demo-gym-personality.sql"});
        m_env->connectGym();
        m_env->gym().exec("insert into members (uid, uname, sex, uyear, umonth, uday) values "
                          "('kim01', '김하늘', '여', 2016, '05', '03')");
        m_central = std::make_unique<CentralDatabase>(QStringList{"db/demo-central-personality.sql"});
        m_env->dm().conmorvelta.setDatabase(m_central->name());
        // Config.ini is written into the program directory before AppTitle reads its settings from
        // it.
        QFile ini(ProgramDir::file("Config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nSupportTel=1577-0949\r\nWebServer=http://127.0.0.1:9/\r\n");
        ini.close();
        AppTitle::set(AppTitle::fromSettings());

        // Registrations are static, so they are cleared of earlier tests' factories and refilled
        // before TfmMain is constructed below.
        TfmMain::ClearRegistrations();
        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
        RegisterPersonalityScreens();
        m_log.clear();
        TfmcMbti::SetPreviewHooks(
            [this](Trptmbti &sheet) { m_log << "result " + sheet.FTypeCode + " " + sheet.report().object("lblName").text; },
            [this](TrptMQuestions &sheet) {
                // Prepare builds the pages that pageCount and the first page's lblGymName are read
                // from.
                sheet.Prepare();
                m_log << QStringLiteral("questions '%1' %2 pages, %3")
                             .arg(sheet.FUidList)
                             .arg(sheet.report().pageCount())
                             .arg(sheet.report().pages().value(0).item("lblGymName")->text);
            });
        // Gym identity set on the window; the questionnaire's lblGymName shows FGymName, then "
        // T." and FTel, as the expected log lines show.
        m_main = std::make_unique<TfmMain>();
        m_main->FGymName = QStringLiteral("자르밋 태권도");
        m_main->FTel = QStringLiteral("02-123-4567");
        m_main->FWebAddress = QStringLiteral("zarmit.kr");
        m_main->FMartialArt = QStringLiteral("태권도");
    }
    void cleanup()
    {
        // The window goes first, while the hooks, registrations and databases are still in place.
        m_main.reset();
        TfmcMbti::SetPreviewHooks({}, {});
        TfmMain::ClearRegistrations();
        m_central.reset();
        m_env.reset();
        m_messages.reset();
    }

    void commandsShowTheScreen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("button") << "btn1";
        QTest::newRow("menu") << "N36";
    }
    void commandsShowTheScreen()
    {
        QFETCH(QString, command);
        QObject *c = m_main->findChild<QObject *>(command);
        QVERIFY(c);
        // btn1 is a QToolButton and N36 a QAction; either one shows the screen.
        if (auto *b = qobject_cast<QToolButton *>(c)) {
            QVERIFY(b->isEnabled());
            QCOMPARE(b->text(), QStringLiteral("성격심리"));
            b->click();
        } else {
            auto *a = qobject_cast<QAction *>(c);
            QVERIFY(a->isEnabled());
            QCOMPARE(a->text(), QStringLiteral("성격심리 작성 / 인쇄"));
            a->trigger();
        }
        QVERIFY(screen());
        // Showing the screen also puts the member list in the left manager.
        QVERIFY(qobject_cast<TfmMemberList *>(m_main->FLeftManager->Form()));
        // Showing prints nothing; m_log fills only from the preview hooks.
        QVERIFY(m_log.isEmpty());

        // The member clicked in the list reaches the screen; its answers start over.
        m_main->SetUid("kim01");
        QCOMPARE(screen()->lblUName->text(), QStringLiteral("성명:김하늘 성별:여 생년월일:2016.05.03"));
        screen()->Button2->click();
        // SetUid reset every answer, so the result is INFP, with the member's name on the name
        // label.
        QCOMPARE(m_log, QStringList{"result INFP 이름 : 김하늘"});
    }

    void questionnaireCommandPrintsBlankSet()
    {
        QAction *n37 = m_main->findChild<QAction *>("N37");
        QVERIFY(n37 && n37->isEnabled());
        QCOMPARE(n37->text(), QStringLiteral("설문지 인쇄"));
        m_main->SetSelectedUids("'kim01'"); // remembered by the window, not handed to the new screen
        n37->trigger();
        QVERIFY(screen());
        // N37 prints at once through the new screen: an empty uid list, two pages, and the gym
        // name with its phone on the first page.
        QCOMPARE(m_log, QStringList{"questions '' 2 pages, 자르밋 태권도 T.02-123-4567"});
        QVERIFY(m_messages->entries.isEmpty());
    }

    void tickedMembersReachTheQuestionnaire()
    {
        // The screen is opened first, so the SetSelectedUids call after it reaches the screen.
        m_main->findChild<QToolButton *>("btn1")->click();
        m_main->SetSelectedUids("'kim01'");
        screen()->Button1->click();
        // The outer quotes come from the log format; the uid list itself is 'kim01'.
        QCOMPARE(m_log, QStringList{"questions ''kim01'' 2 pages, 자르밋 태권도 T.02-123-4567"});
    }
};

ZARQ2_UI_TEST_MAIN(TestWiring)
#include "tst_wiring.moc"
