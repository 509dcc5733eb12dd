#include "db/query.h"
#include "dietbutton.h"
#include "dietchecklist.h"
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
#include <QLabel>
#include <QScrollArea>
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
        // The screen sits 2 pixels in and keeps at least the size at which it shows everything in the
        // narrower work panel.
        QCOMPARE(food->pos(), QPoint(2, 2));
        QVERIFY(main.pnlMain->contentsRect().width() - 2 < food->smallestSize().width());
        QCOMPARE(food->width(), food->smallestSize().width());
        QVERIFY(food->height() >= food->smallestSize().height());
    }

    // In a small window the screen keeps its smallest size and the panel scrolls it; nothing overlaps.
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
        QVERIFY(food->width() >= food->smallestSize().width());
        QVERIFY(food->height() >= food->smallestSize().height());
        QScrollBar *h = nullptr;
        QScrollBar *v = nullptr;
        for (QScrollBar *bar : main.pnlMain->findChildren<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly))
            (bar->orientation() == Qt::Horizontal ? h : v) = bar;
        QVERIFY(h && v);
        QVERIFY(h->isVisible());
        // The vertical bar only where the panel is lower than the smallest height (with the other bar).
        QCOMPARE(v->isVisible(), main.pnlMain->contentsRect().height() - 2 - h->height() < food->smallestSize().height());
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

    // The screen fits the work panel of a laptop's window (1366 × 768, maximised or at the window's own
    // size): the print button and the list's scroll bar lie wholly in view, and the panel needs no bars
    // of its own.
    void fitsTheWorkPanel_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("alone"); // the menu item's screen, without the member list
        QTest::newRow("maximised on 1366 x 768") << QSize(1362, 764) << false;
        QTest::newRow("its own size, 1041 x 777") << QSize(1041, 777) << false;
        QTest::newRow("under a task bar, 1366 x 700") << QSize(1366, 700) << false;
        QTest::newRow("alone, 1041 x 777") << QSize(1041, 777) << true;
    }
    void fitsTheWorkPanel()
    {
        QFETCH(QSize, window);
        QFETCH(bool, alone);
        TestDb::Environment env;
        env.connectGym();
        RecordingMessageService messages;
        messages.answers << false;
        for (int i = 0; i < 200; ++i)
            env.gym().exec(QStringLiteral("insert into members (uid, uname, bigo, uclass) values ('u%1', '가온%1', '입관', 'Class 1')")
                               .arg(i, 3, 10, QLatin1Char('0')));
        TfmMain main;
        main.show();
        main.setWindowState(Qt::WindowNoState);
        main.resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        if (alone)
            main.N21->trigger();
        else
            main.btn4->click();
        QCoreApplication::processEvents();
        auto *food = qobject_cast<TfmFood *>(main.FMainManager->Form());
        QVERIFY(food);
        const QRect panel = main.pnlMain->contentsRect();
        for (QScrollBar *bar : main.pnlMain->findChildren<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY(!bar->isVisible());
        auto inPanel = [&](QWidget *w) { return QRect(w->mapTo(main.pnlMain, QPoint(0, 0)), w->size()); };
        QScrollBar *listBar = food->SBox->verticalScrollBar();
        QVERIFY(listBar->isVisible());
        QVERIFY2(panel.contains(inPanel(listBar)), qPrintable(QStringLiteral("%1 x %2").arg(inPanel(listBar).x()).arg(panel.width())));
        for (QWidget *button : {static_cast<QWidget *>(food->dxButton4), static_cast<QWidget *>(food->dxButton2),
                                static_cast<QWidget *>(food->dxButton3), static_cast<QWidget *>(food->dxButton1)})
            QVERIFY(panel.contains(inPanel(button)));
        // The title and the buttons do not overlap.
        QVERIFY(food->lblTitle->geometry().right() < food->dxButton4->geometry().left());
        // Every column of boxes lies left of the scroll bar.
        const int lastColumn = food->columns() - 1;
        QVERIFY(food->checklist()->mapTo(food->SBox, food->checkBox(lastColumn)->geometry().topRight()).x()
                < listBar->mapTo(food->SBox, QPoint(0, 0)).x());
        if (const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR"); !grab.isEmpty())
            main.grab().save(QStringLiteral("%1/diet-%2x%3%4.png").arg(grab).arg(window.width()).arg(window.height())
                                 .arg(alone ? "-alone" : ""));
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
