#include "dbversion.h"
#include "messageservice.h"
#include "papsfixture.h"
#include "papsmodule.h"
#include "programdir.h"
#include "papsstatuslabel.h"
#include "tfmmain.h"
#include "uitestmain.h"
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// The fitness screen behind the main window's commands, and the base data the program loads from beside
// itself.
class TestPapsWiring : public QObject
{
    Q_OBJECT
    std::unique_ptr<RecordingMessageService> messages;

private slots:
    void init()
    {
        messages = std::make_unique<RecordingMessageService>();
        TfmMain::ClearRegistrations();
        RegisterPapsScreens();
    }
    void cleanup()
    {
        TfmMain::ClearRegistrations();
        messages.reset();
    }

    void commandsShowTheScreen_data()
    {
        QTest::addColumn<int>("command"); // 0 navigation button, 1 menu item, 2 card menu item
        QTest::addColumn<bool>("card");
        QTest::newRow("button 건강·운동기능체력 측정( PAPS)") << 0 << false;
        QTest::newRow("menu 건강·운동기능체력 측정 / 인쇄") << 1 << false;
        QTest::newRow("menu 신체발달카드 인쇄") << 2 << true;
    }
    void commandsShowTheScreen()
    {
        QFETCH(int, command);
        QFETCH(bool, card);
        PapsFixture fx;
        fx.member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        TfmMain main;
        main.UpdateCommands();
        QVERIFY(main.btn3->isEnabled());
        QVERIFY(main.N22->isEnabled());
        QVERIFY(main.N26->isEnabled());
        QCOMPARE(main.btn3->text(), QStringLiteral("건강·운동기능체력 측정( PAPS)"));
        QCOMPARE(main.N26->text(), QStringLiteral("신체발달카드 인쇄"));
        if (command == 0)
            main.NaviPanelChange(main.btn3);
        else if (command == 1)
            main.N22Click();
        else
            main.N26Click();
        auto *screen = qobject_cast<TfmGrowthPAPS *>(main.FMainManager->Form());
        QVERIFY(screen);
        QVERIFY(!main.pnlLeft->isVisible());
        QCOMPARE(screen->isCardLayout(), card);
        QCOMPARE(screen->cbGaro->isHidden(), card);
        QCOMPARE(screen->pcGrowthPAPS->isTabVisible(1), !card);
        QCOMPARE(gridUids(*screen), QStringList{"a01"});

        // Each command makes a new screen.
        QPointer<TfmGrowthPAPS> first = screen;
        main.N26Click();
        QVERIFY(first.isNull());
        QVERIFY(qobject_cast<TfmGrowthPAPS *>(main.FMainManager->Form())->isCardLayout());
    }

    // A value still in its editor when another command replaces the screen is written, not lost.
    void switchingScreensKeepsATypedValue()
    {
        PapsFixture fx;
        fx.member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        TfmMain main;
        main.UpdateCommands();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.N22Click();
        auto *screen = qobject_cast<TfmGrowthPAPS *>(main.FMainManager->Form());
        QVERIFY(screen);
        auto *v = screen->cxGrid1DBTableView1;
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, 6)); // 키
        typeKeys(v, QStringLiteral("128"));
        QVERIFY(v->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(fx.count("select count(*) from DatebodyList"), 0);
        main.N26Click();
        QCOMPARE(fx.count("select count(*) from DatebodyList where uid = 'a01' and stature = 128"), 1);
    }

    // A refused value's reason stands in a room of its own beside the tool buttons at 1366 x 768, whole
    // or cut with "…" (the whole text in its tool tip), and the next value taken clears it.
    void statusTextHasItsOwnRoom()
    {
        PapsFixture fx;
        fx.member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx.member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TfmMain main;
        main.UpdateCommands();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // A laptop's screen; resized once shown, since a first showing fits the window to the test's
        // smaller screen.
        main.resize(1366, 768);
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.N22Click();
        auto *screen = qobject_cast<TfmGrowthPAPS *>(main.FMainManager->Form());
        QVERIFY(screen);
        messages->clear(); // the base-data question of the first showing
        auto *v = screen->cxGrid1DBTableView1;
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, 6)); // 키
        typeKeys(v, QStringLiteral("1000"));
        pressEnter();
        const QString why = QStringLiteral("1000은(는) 입력할 수 있는 범위(0~999.9)를 벗어나 저장하지 않았습니다.");
        QTRY_COMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().text, why);
        QCoreApplication::processEvents();
        const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR");
        if (!grab.isEmpty())
            main.grab().save(grab + QStringLiteral("/paps-status-1366.png"));
        // Every tool button keeps its width; the status line starts after the last one, and its lines
        // give the whole reason.
        auto *last = screen->dxButton10;
        QCOMPARE(last->width(), last->minimumWidth());
        const QRect button(last->mapTo(screen, QPoint(0, 0)), last->size());
        const QRect status(screen->lblStatus->mapTo(screen, QPoint(0, 0)), screen->lblStatus->size());
        QVERIFY(status.left() > button.right());
        QVERIFY(status.right() <= screen->width());
        QCOMPARE(screen->lblStatus->shownLines().join(QString()).remove(QLatin1Char(' ')), QString(why).remove(QLatin1Char(' ')));
        QCOMPARE(screen->lblStatus->toolTip(), why);

        // The next value taken clears it.
        v->setCurrentIndex(v->model()->index(0, 6));
        typeKeys(v, QStringLiteral("130"));
        pressEnter();
        QCOMPARE(screen->qryDateBodyList.value(0, 5).toDouble(), 130.0);
        QVERIFY(screen->lblStatus->text().isEmpty());
        QVERIFY(screen->lblStatus->shownLines().isEmpty());
    }

    // The base data: at most ten items with BMI and the hexagon step, the code tables, and criteria for
    // ages 9 to 18 and both sexes; run again it leaves the same rows.
    void baseDataScript()
    {
        PapsFixture fx(false);
        const QString script = QDir(TestDb::sourceDir()).filePath(QStringLiteral("resources/paps/2010_PAPS.sql"));
        QVERIFY(QFile::copy(script, ProgramDir::file(QStringLiteral("2010_PAPS.sql"))));
        for (int run = 0; run < 2; ++run) {
            DbVersion v(fx.con());
            v.Confirm = [](const QString &) { return true; };
            QStringList shown;
            v.ShowMessage = [&](const QString &t) { shown << t; };
            try {
                v.ReadDBVersion(QString::fromLatin1(DbVersion::ProgramColumn));
                v.InitPapsData(QString::fromLatin1(DbVersion::ProgramVersion));
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(e.message()));
            }
            QCOMPARE(shown.last(), QStringLiteral("초기화를 정상적으로 수행하였습니다."));

            const int items = fx.count("select count(*) from bodyItem");
            QVERIFY(items > 0 && items <= 10);
            QCOMPARE(fx.count("select count(*) from bodyItem where MeasureItem = :m", {{"m", QStringLiteral("BMI(신체질량지수)")}}), 1);
            QCOMPARE(fx.count("select count(*) from bodyItem where MeasureItem = :m", {{"m", QStringLiteral("헥사곤스텝")}}), 1);
            QVERIFY(fx.count("select count(*) from b_bodyItem_ability") > 0);
            QVERIFY(fx.count("select count(*) from b_bodyItem_skill") > 0);
            QVERIFY(fx.count("select count(*) from b_bodyItem_field") > 0);
            // Every item but BMI (graded by fixed bands) has one row per age 9..18 and sex.
            const DataSet per = fx.rows("select b.MeasureItem, count(a.age), count(distinct a.age, a.sex), min(a.age), max(a.age) "
                                        "from bodyItem b left join bodyItemAverage a on a.MeasureItem = b.MeasureItem "
                                        "where b.MeasureItem not like '%BMI%' group by b.MeasureItem");
            QCOMPARE(per.rowCount(), items - 1);
            for (int r = 0; r < per.rowCount(); ++r) {
                QCOMPARE(per.value(r, 1).toInt(), 20);
                QCOMPARE(per.value(r, 2).toInt(), 20);
                QCOMPARE(per.value(r, 3).toInt(), 9);
                QCOMPARE(per.value(r, 4).toInt(), 18);
            }
            QCOMPARE(fx.count("select count(*) from bodyItemAverage where UpperGB not in ('이상', '이하')"), 0);
            // Thresholds run in the item's direction: grade 1 best.
            QCOMPARE(fx.count("select count(*) from bodyItemAverage where UpperGB = '이상' and not (`1S` > `2S` and `2S` > `3S` and `3S` > `4S`)"), 0);
            QCOMPARE(fx.count("select count(*) from bodyItemAverage where UpperGB = '이하' and not (`1S` < `2S` and `2S` < `3S` and `3S` < `4S`)"), 0);
        }
    }

    // The demo gym's fitness rows load on top of its members and measurements, and its latest date shows
    // results in the grid.
    void demoData()
    {
        TestDb::Environment env({QStringLiteral("db/demo-gym.sql"), QStringLiteral("resources/paps/2010_PAPS.sql"),
                                 QStringLiteral("db/demo-gym-paps.sql")});
        env.connectGym();
        TfmGrowthPAPS s;
        QCOMPARE(s.MeasureDate(), QDate(2026, 12, 5));
        QCOMPARE(s.ItemNames(), baseItems());
        int measured = 0;
        for (int r = 0; r < s.qryDateBodyList.rowCount(); ++r)
            measured += s.qryDateBodyList.value(r, s.ItemField(0)).isValid();
        QVERIFY(measured >= 15);
        QVERIFY(measured < s.qryDateBodyList.rowCount());
    }
};

ZARQ2_UI_TEST_MAIN(TestPapsWiring)
#include "tst_papswiring.moc"
