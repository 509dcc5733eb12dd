#include "growthfixture.h"
#include "growthmodule.h"
#include "messageservice.h"
#include "tfmgrowth.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "uitestmain.h"
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

// The growth screen behind its navigation button and its menu item, with the member list beside it.
class TestGrowthWiring : public QObject
{
    Q_OBJECT
    std::unique_ptr<GrowthFixture> fx;
    std::unique_ptr<RecordingMessageService> messages;

private slots:
    void init()
    {
        fx = std::make_unique<GrowthFixture>();
        messages = std::make_unique<RecordingMessageService>();
        TfmMain::ClearRegistrations();
        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
        RegisterGrowthScreens();
    }
    void cleanup()
    {
        TfmMain::ClearRegistrations();
        messages.reset();
        fx.reset();
    }

    void buttonAndMenuItemShowListAndScreen_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("navigation button") << false;
        QTest::newRow("menu item") << true;
    }
    void buttonAndMenuItemShowListAndScreen()
    {
        QFETCH(bool, menu);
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
        auto *growth = qobject_cast<TfmGrowth *>(main.FMainManager->Form());
        QVERIFY(growth);
        auto *list = qobject_cast<TfmMemberList *>(main.FLeftManager->Form());
        QVERIFY(list);
        QVERIFY(list->Combo1->isEnabled()); // class filter on

        main.SetUid(QStringLiteral("kim01"));
        QCOMPARE(growth->lblUid->text(), QStringLiteral("kim01"));
        QCOMPARE(growth->lbluName->text(), QStringLiteral("김민수"));
        main.SetSelectedUids(QStringLiteral("'kim01'"));
        QCOMPARE(growth->FSelectedUids, QStringLiteral("'kim01'"));
    }
};

ZARQ2_UI_TEST_MAIN(TestGrowthWiring)
#include "tst_growthwiring.moc"
