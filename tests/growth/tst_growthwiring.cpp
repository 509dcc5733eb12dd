/*
 * Checks that the growth screen opens from the navigation button btn2 and from the menu item N20,
 * with the member list in the left pane, and that the uid and selection set on the main window
 * reach the growth screen. It also checks that the entry panel stays with the member it was opened
 * for. init gives each test a fresh GrowthFixture database and message recorder, and registers the
 * screen factories again. Each test builds its own TfmMain and calls UpdateCommands before it
 * reads command states.
 */
#include "growthfixture.h"
#include "growthmodule.h"
#include "messageservice.h"
#include "tfmgrowth.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "typedate.h"
#include "uitestmain.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableView>
#include "dateinput.h"
#include <QLabel>
#include <QToolButton>

// The growth screen behind its navigation button and its menu item, with the member list beside it.
class TestGrowthWiring : public QObject
{
    Q_OBJECT
    std::unique_ptr<GrowthFixture> fx;
    // Collects the messages the screens raise during a test; tests read them through entries and
    // last().
    std::unique_ptr<RecordingMessageService> messages;

private slots:
    void init()
    {
        fx = std::make_unique<GrowthFixture>();
        messages = std::make_unique<RecordingMessageService>();
        // Registrations are cleared before the member list factory and the growth screens are
        // registered, so no factory from an earlier test is still in place when TfmMain looks one
        // up.
        TfmMain::ClearRegistrations();
        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
        RegisterGrowthScreens();
    }
    void cleanup()
    {
        // Cleared again so no factory outlives the test; then the recorder and the fixture are
        // released in the reverse order of init.
        TfmMain::ClearRegistrations();
        messages.reset();
        fx.reset();
    }

    // Both rows must end in the same state: false goes through NaviPanelChange(btn2), true through
    // N20Click.
    void buttonAndMenuItemShowListAndScreen_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("navigation button") << false;
        QTest::newRow("menu item") << true;
    }
    void buttonAndMenuItemShowListAndScreen()
    {
        QFETCH(bool, menu);
        // One member, so that SetUid below has a record to show.
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        TfmMain main;
        main.UpdateCommands();
        QVERIFY(main.btn2->isEnabled());
        QVERIFY(main.N20->isEnabled());
        QCOMPARE(main.btn2->text(), QStringLiteral("성장발육진단표"));
        QCOMPARE(main.N20->text(), QStringLiteral("키,몸무게 측정 / 비만도 인쇄"));
        if (menu)
            main.N20Click();
        else
            main.NaviPanelChange(main.btn2);
        // qobject_cast yields null when the pane holds some other form, so these checks fail if
        // either route fills the main or left pane with the wrong screen.
        auto *growth = qobject_cast<TfmGrowth *>(main.FMainManager->Form());
        QVERIFY(growth);
        auto *list = qobject_cast<TfmMemberList *>(main.FLeftManager->Form());
        QVERIFY(list);
        QVERIFY(list->Combo1->isEnabled()); // class filter on

        // SetUid on the main window must fill both labels on the growth screen. The quoted list
        // passed to SetSelectedUids reaches FSelectedUids unchanged.
        main.SetUid(QStringLiteral("kim01"));
        QCOMPARE(growth->lblUid->text(), QStringLiteral("kim01"));
        QCOMPARE(growth->lbluName->text(), QStringLiteral("김민수"));
        main.SetSelectedUids(QStringLiteral("'kim01'"));
        QCOMPARE(growth->FSelectedUids, QStringLiteral("'kim01'"));
    }

    // The entry panel belongs to the member it was opened for: another member clicked in the list closes
    // it with what was typed, and nothing typed for one child is ever stored for another.
    void entryPanelClosesForAnotherMember()
    {
        fx->member("kang", QStringLiteral("강서아"), QStringLiteral("여"), 6);
        fx->member("kwon", QStringLiteral("권은우"), QStringLiteral("여"), 6);
        TfmMain main;
        main.UpdateCommands();
        main.resize(1280, 900);
        main.NaviPanelChange(main.btn2);
        auto *growth = qobject_cast<TfmGrowth *>(main.FMainManager->Form());
        auto *list = qobject_cast<TfmMemberList *>(main.FLeftManager->Form());
        QVERIFY(growth && list);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Waits for the message raised when the screen is shown, then clears it so the empty check
        // after the save sees only what the save raised.
        QTRY_VERIFY(!messages->entries.isEmpty()); // the schema check on showing: no base-data script here
        messages->clear();
        list->SearchMembers();
        // kang sorts first, so row 0 is kang and row 1 is kwon in the clicks below.
        QCOMPARE(list->uidAt(0), QStringLiteral("kang"));
        // Clicks the centre of column 2 of a row in the grid's viewport, so the change of member
        // goes through the list's own mouse handling.
        auto click = [&](int row) {
            const QRect cell = list->GridList->visualRect(list->GridList->model()->index(row, 2));
            QTest::mouseClick(list->GridList->viewport(), Qt::LeftButton, {}, cell.center());
        };
        click(0);
        QCOMPARE(growth->lbluName->text(), QStringLiteral("강서아"));
        QTest::mouseClick(growth->btnInsert, Qt::LeftButton);
        QVERIFY(growth->pnlAdd->isVisible());
        growth->deAdd->setFocus();
        // Once the date is typed, focus must have moved on to the height edit, which then takes
        // the typed height.
        typeDate(growth->deAdd, QStringLiteral("2024-01-02"));
        QCOMPARE(QApplication::focusWidget(), growth->edtAHeight);
        QTest::keyClicks(growth->edtAHeight, QStringLiteral("99.9"));

        // Choosing the other member has to hide the panel while 99.9 is still unsaved.
        click(1);
        QCOMPARE(growth->lbluName->text(), QStringLiteral("권은우"));
        QVERIFY(!growth->pnlAdd->isVisible());
        // Even a save that still reached the panel stores nothing for the child now shown.
        growth->btnSave->click();
        // Zero rows in the whole table means the typed height went neither to kang nor to kwon.
        // The empty message list means the refused save also raised nothing.
        QCOMPARE(fx->env->gym().connection().select("select count(*) from DatebodyList").value(0, 0).toInt(), 0);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));

        // Opened again, the panel starts afresh for the child shown.
        QTest::mouseClick(growth->btnInsert, Qt::LeftButton);
        // The height starts at 0.0, not at the 99.9 typed for kang.
        QCOMPARE(growth->edtAHeight->value(), 0.0);
        growth->edtAHeight->setValue(101.5);
        QTest::mouseClick(growth->btnSave, Qt::LeftButton);
        // The save lands only under kwon: one row whose column 1 holds 101.5, and still no row for
        // kang.
        QCOMPARE(fx->bodies("kwon").rowCount(), 1);
        QCOMPARE(fx->bodies("kwon").value(0, 1).toDouble(), 101.5);
        QCOMPARE(fx->bodies("kang").rowCount(), 0);
    }
};

ZARQ2_UI_TEST_MAIN(TestGrowthWiring)
#include "tst_growthwiring.moc"
