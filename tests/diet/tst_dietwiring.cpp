#include "db/query.h"
#include "dietmodule.h"
#include "imemberlist.h"
#include "messageservice.h"
#include "reportfonts.h"
#include "testdb.h"
#include "tfmfood.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "uitestmain.h"
#include <QAction>
#include <QComboBox>
#include <QToolButton>
#include <memory>

// The diet screen as the main window's commands show it.
class TestDietWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ReportFonts::install();
        TfmMain::ClearRegistrations();
        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
        RegisterDietScreens();
    }

    void buttonShowsListAndScreen()
    {
        TestDb::Environment env;
        env.connectGym();
        RecordingMessageService messages;
        messages.answers << false; // no base data now
        env.gym().exec("insert into members (uid, uname, bigo, uclass) values ('u01', '가온', '입관', 'Class 1')");
        TfmMain main;
        main.resize(1200, 800);
        main.show();
        QVERIFY(main.btn4->isEnabled());
        main.btn4->click();
        QCoreApplication::processEvents();
        auto *food = qobject_cast<TfmFood *>(main.FMainManager->Form());
        QVERIFY(food);
        QCOMPARE(food->parentWidget(), main.pnlMain);
        QCOMPARE(food->checkCount(), 1);
        QVERIFY(!main.pnlLeft->isHidden());
        auto *list = qobject_cast<TfmMemberList *>(main.FLeftManager->Form());
        QVERIFY(list);
        QVERIFY(!list->Combo1->isEnabled());
        // The screen sits 2 pixels in and fits the work panel, so nothing of it is cut off.
        const QRect room = main.pnlMain->contentsRect();
        QCOMPARE(food->geometry(), QRect(2, 2, room.width() - 2, room.height() - 2));
    }

    void menuItemsShowTheScreenAlone()
    {
        TestDb::Environment env;
        env.connectGym();
        RecordingMessageService messages;
        messages.answers << false;
        TfmMain main;
        main.resize(1200, 800);
        main.show();
        for (QAction *item : {main.N21, main.N24}) {
            main.btn4->click();
            QVERIFY(!main.pnlLeft->isHidden());
            QVERIFY(item->isEnabled());
            item->trigger();
            QCoreApplication::processEvents();
            QVERIFY(qobject_cast<TfmFood *>(main.FMainManager->Form()));
            QVERIFY(main.pnlLeft->isHidden());
        }
    }
};

ZARQ2_UI_TEST_MAIN(TestDietWiring)
#include "tst_dietwiring.moc"
