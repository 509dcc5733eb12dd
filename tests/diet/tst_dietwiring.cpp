#include "db/query.h"
#include "dietbutton.h"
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
#include <QScrollBar>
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
        // The screen sits 2 pixels in and keeps at least its design size in the narrower work panel.
        QCOMPARE(food->pos(), QPoint(2, 2));
        QVERIFY(main.pnlMain->contentsRect().width() - 2 < 801);
        QCOMPARE(food->width(), 801);
        QVERIFY(food->height() >= 614);
    }

    // In a small window the screen keeps its design size and the panel scrolls it; nothing overlaps.
    void smallWindowScrollsTheScreen()
    {
        TestDb::Environment env;
        env.connectGym();
        RecordingMessageService messages;
        messages.answers << false;
        TfmMain main;
        main.resize(640, 480);
        main.show();
        main.btn4->click();
        QCoreApplication::processEvents();
        auto *food = qobject_cast<TfmFood *>(main.FMainManager->Form());
        QVERIFY(food);
        QVERIFY(food->width() >= 801);
        QVERIFY(food->height() >= 614);
        QScrollBar *h = nullptr;
        QScrollBar *v = nullptr;
        for (QScrollBar *bar : main.pnlMain->findChildren<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly))
            (bar->orientation() == Qt::Horizontal ? h : v) = bar;
        QVERIFY(h && v);
        QVERIFY(h->isVisible());
        // The vertical bar only where the panel is lower than the design height (with the other bar).
        QCOMPARE(v->isVisible(), main.pnlMain->contentsRect().height() - 2 - h->height() < 614);
        // The buttons keep their design places and do not overlap.
        const QRect add = food->dxButton4->geometry();
        QVERIFY(!add.intersects(food->dxButton2->geometry()));
        QVERIFY(!food->dxButton2->geometry().intersects(food->dxButton3->geometry()));
        QVERIFY(!food->dxButton3->geometry().intersects(food->dxButton1->geometry()));
        // Scrolled to the right end, the print button lies wholly inside the panel.
        h->setValue(h->maximum());
        const QRect print(food->dxButton1->mapTo(main.pnlMain, QPoint(0, 0)), food->dxButton1->size());
        QVERIFY(main.pnlMain->rect().contains(print));
        // A large window again: no bars, the screen fills the panel.
        main.resize(1400, 1000);
        QCoreApplication::processEvents();
        QVERIFY(!h->isVisible());
        QVERIFY(!v->isVisible());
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
