/*
 * Drives the promotion forms with Qt Test against a gym database built fresh for each test. One
 * form is the date list, which counts candidates per test date and hands a clicked date to the
 * main window. The other is the result grid, which lists one date's candidates with one column per
 * promotion item. Each test fills the database through the fixture helpers, builds a form, then
 * reads models, widths, ticks and header state back, or clicks through the handlers a user
 * reaches. init and cleanup bracket every test, so data, main window and recorded messages never
 * carry over from one test to the next.
 */
#include "datasetmodel.h"
#include "messageservice.h"
#include "modalwatch.h"
#include "promotionfixture.h"
#include "promotionmodule.h"
#include "reportpreview.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "tfmscorebook.h"
#include "tfmupgradelist.h"
#include "tfmupgraderesult.h"
#include "uitestmain.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QAction>

using namespace PromotionFixture;

// The test list and the candidate grid on a gym database of their own, with a main window present.
class TestUpgradeForms : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // Built in init before any form, because the list form writes the picked date into this
    // window's FTestDate and the print test sets FGymName on it.
    std::unique_ptr<TfmMain> main;
    // The print test counts its entries to see that a warning is raised only when nothing is
    // ticked.
    std::unique_ptr<RecordingMessageService> messages;

    // Valid only between init and cleanup, since env is reset after every test.
    TestDb::GymDatabase &gym() { return env->gym(); }

    // Three tests; the newest has four candidates, one of them without a member row.
    void standardData()
    {
        // Four members; the candidate ghost below has no member row, which is how the grid's
        // dropping of such candidates is checked.
        member(gym(), "kim", QStringLiteral("김민준"));
        member(gym(), "lee", QStringLiteral("이서연"));
        member(gym(), "park", QStringLiteral("박지호"));
        member(gym(), "choi", QStringLiteral("최하윤"));
        // Four items give the grid four value columns between the name and the total, which is
        // where the 4 + 4 + 2 column count comes from.
        items(gym(), {QStringLiteral("품새"), QStringLiteral("겨루기"), QStringLiteral("격파"), "Kick"});
        // NO decides the order, not the name.
        gym().exec("update promotionItem set NO = NO + 10");
        // Raising every NO by 10 first and then putting this item at 1 moves it ahead of the rest,
        // so the grid's titles start with it and keep the other three in their first order.
        gym().exec(QStringLiteral("update promotionItem set NO = 1 where RepItem = '격파'"));
        // The dates give the list counts of 1, 2 and 4: 2026-06-20 has NO 1, 2026-09-26 has 2 and
        // 3, and 2026-12-19 has 10 to 13. ghost is counted there too, since the list counts
        // candidate rows, not members.
        candidate(gym(), 1, "kim", "2026-06-20", "80", QStringLiteral("합격"));
        candidate(gym(), 2, "kim", "2026-09-26", "85", QStringLiteral("합격"));
        candidate(gym(), 3, "lee", "2026-09-26", "72", QStringLiteral("합격"));
        candidate(gym(), 10, "kim", "2026-12-19", "91.5", QStringLiteral("합격"));
        candidate(gym(), 11, "lee", "2026-12-19", "64", QStringLiteral("보류"));
        candidate(gym(), 12, "park", "2026-12-19", "0", QStringLiteral("불합격"));
        candidate(gym(), 13, "ghost", "2026-12-19", "70", QStringLiteral("합격"));
        // Candidate 10's row is expected to read 95, A, 85 and empty. The grid shows stored text,
        // so a letter grade stays a letter and is not turned into a score.
        result(gym(), 10, QStringLiteral("품새"), "A");
        result(gym(), 10, QStringLiteral("겨루기"), "85");
        result(gym(), 10, QStringLiteral("격파"), "70");
        result(gym(), 10, QStringLiteral("격파"), "95"); // a later row wins
        result(gym(), 10, "kick", "B");                  // matches no title: letter case counts
        result(gym(), 10, QStringLiteral("발차기"), "C"); // an item that no longer exists
        // Lower-case d is expected back as d, so the grid does not normalise stored values.
        result(gym(), 11, QStringLiteral("품새"), "d");
    }

    // Shows the grid and drains the event queue so that the resize reaches Panel1 and the column
    // widths are set before a test reads them. The default 1000 gives value columns of 104.
    std::unique_ptr<TfmUpgradeResult> shownResult(int width = 1000)
    {
        auto f = std::make_unique<TfmUpgradeResult>();
        f->resize(width, 600);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
    // Collects visible titles only, so the hidden NO and member-id columns at 1 and 2 drop out and
    // the list matches what a user sees.
    QStringList titles(TfmUpgradeResult &f)
    {
        QStringList out;
        for (int c = 0; c < f.GridHistory->model()->columnCount(); ++c)
            if (!f.GridHistory->isColumnHidden(c))
                out << f.GridHistory->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // Reads top to bottom in display order, so after a sort it returns the new order.
    QStringList column(TfmUpgradeResult &f, int c)
    {
        QStringList out;
        for (int r = 0; r < f.rowCount(); ++r)
            out << f.cellText(r, c);
        return out;
    }
    // Returns -1 when no row shows the name; callers check for that before using the row.
    int rowOfName(TfmUpgradeResult &f, const QString &name)
    {
        for (int r = 0; r < f.rowCount(); ++r)
            if (f.cellText(r, TfmUpgradeResult::NameColumn) == name)
                return r;
        return -1;
    }
    // Clicks the middle of the section; sectionViewportPosition follows scrolling and moved
    // sections, so the click lands on the wanted title.
    void clickHeader(QTableView *view, int column)
    {
        QHeaderView *h = view->horizontalHeader();
        QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
    }
    // visualRect is empty for a view that is not shown and laid out, so callers show the form and
    // wait for it to be exposed first.
    void clickCell(QTableView *view, int row, int column)
    {
        QRect r = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    // A fresh environment per test. The gym connection must exist before any form is built,
    // because the list reads its dates as soon as it is constructed.
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        main = std::make_unique<TfmMain>();
        messages = std::make_unique<RecordingMessageService>();
    }
    // Registrations are cleared before the main window goes, so screens registered by one test are
    // not found by the next. The rest is released in the reverse of the order init created it.
    void cleanup()
    {
        TfmMain::ClearRegistrations();
        messages.reset();
        main.reset();
        env.reset();
    }

    // With no candidates the list still has its two titles. Neither the click on an empty viewport
    // nor the direct handler call finds a row, so the main window's date stays invalid.
    void emptyDatabaseGivesEmptyListAndClickDoesNothing()
    {
        TfmUpgradeList list;
        QAbstractItemModelTester tester(list.GridTList->model());
        QCOMPARE(list.GridTList->model()->rowCount(), 0);
        QCOMPARE(list.GridTList->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("심사일"));
        QCOMPARE(list.GridTList->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("심사자수"));
        list.resize(300, 400);
        list.show();
        QTest::mouseClick(list.GridTList->viewport(), Qt::LeftButton, {}, QPoint(50, 10));
        list.GridTListClick();
        QVERIFY(!main->FTestDate.isValid());
    }

    // Each count is the number of candidate rows on that date, so 2026-12-19 shows 4 although one
    // candidate has no member row.
    void datesNewestFirstWithCounts()
    {
        standardData();
        TfmUpgradeList list;
        QAbstractItemModelTester tester(list.GridTList->model());
        auto *m = list.GridTList->model();
        QCOMPARE(m->rowCount(), 3);
        QStringList got;
        for (int r = 0; r < 3; ++r)
            got << m->index(r, 0).data().toString() + "/" + m->index(r, 1).data().toString();
        QCOMPARE(got, QStringList({"2026-12-19/4", "2026-09-26/2", "2026-06-20/1"}));
        QCOMPARE(list.GridTList->columnWidth(0), 140);
        QCOMPARE(list.GridTList->columnWidth(1), 141);
        QCOMPARE(int(m->index(0, 1).data(Qt::TextAlignmentRole).toInt()), int(Qt::AlignCenter));
    }

    // A click anywhere in a row sends that row's date, at midnight, to the main window; a later
    // click replaces it, so the second check sees 2026-12-19.
    void clickOnDateHandsItToTheMainWindow()
    {
        standardData();
        TfmUpgradeList list;
        list.resize(300, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        clickCell(list.GridTList, 1, 1);
        QCOMPARE(main->FTestDate, QDateTime(QDate(2026, 9, 26), QTime(0, 0)));
        clickCell(list.GridTList, 0, 0);
        QCOMPARE(main->FTestDate, QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
    }

    // Before any date the grid is empty and its label is blank, yet it already carries the item
    // titles in NO order. After SetTestDate each row holds the stored result texts under their
    // items, with the total and decision last, and the hidden columns hold the candidate's NO and
    // member id.
    void candidatesOfTheDateWithStoredValues()
    {
        standardData();
        auto f = shownResult();
        QAbstractItemModelTester tester(f->GridHistory->model());
        QCOMPARE(f->lblTestDate->text(), QString());
        QCOMPARE(f->rowCount(), 0);
        QCOMPARE(titles(*f), QStringList({QStringLiteral("선택"), QStringLiteral("성명"), QStringLiteral("격파"),
                                          QStringLiteral("품새"), QStringLiteral("겨루기"), "Kick",
                                          QStringLiteral("총점"), QStringLiteral("판정")}));

        f->SetTestDate(QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        QCOMPARE(f->FTestDate, QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        QCOMPARE(f->lblTestDate->text(), QStringLiteral("2026-12-19 승급심사 명단"));
        QCOMPARE(f->rowCount(), 3); // "ghost" has no member row
        const int kim = rowOfName(*f, QStringLiteral("김민준"));
        const int lee = rowOfName(*f, QStringLiteral("이서연"));
        const int park = rowOfName(*f, QStringLiteral("박지호"));
        QVERIFY(kim >= 0 && lee >= 0 && park >= 0);
        auto row = [&](int r) {
            QStringList out;
            for (int c = TfmUpgradeResult::NameColumn; c < f->GridHistory->model()->columnCount(); ++c)
                out << f->cellText(r, c);
            return out;
        };
        QCOMPARE(row(kim), QStringList({QStringLiteral("김민준"), "95", "A", "85", "", "91.5", QStringLiteral("합격")}));
        QCOMPARE(row(lee), QStringList({QStringLiteral("이서연"), "", "d", "", "", "64", QStringLiteral("보류")}));
        QCOMPARE(row(park), QStringList({QStringLiteral("박지호"), "", "", "", "", "0", QStringLiteral("불합격")}));
        QCOMPARE(f->cellText(kim, 1), QStringLiteral("10"));
        QCOMPARE(f->cellText(kim, 2), QStringLiteral("kim"));

        // A later date replaces every row.
        f->SetTestDate(QDateTime(QDate(2026, 9, 26), QTime(0, 0)));
        QCOMPARE(f->lblTestDate->text(), QStringLiteral("2026-09-26 승급심사 명단"));
        QCOMPARE(f->rowCount(), 2);
    }

    // Every candidate lacks a member row, so the grid has no rows, yet the date label is still
    // written.
    void candidatesAllWithoutMemberRowListNobody()
    {
        items(gym(), {QStringLiteral("품새")});
        candidate(gym(), 1, "nobody1", "2026-03-01", "80", QStringLiteral("합격"));
        candidate(gym(), 2, "nobody2", "2026-03-01", "80", QStringLiteral("합격"));
        auto f = shownResult();
        f->SetTestDate(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QCOMPARE(f->rowCount(), 0);
        QCOMPARE(f->lblTestDate->text(), QStringLiteral("2026-03-01 승급심사 명단"));
    }

    // With no items there are no value columns, so FirstItemColumn falls on the total and reads
    // 80. The result for an item missing from the item table shows nowhere.
    void withoutItemsOnlyNameTotalAndDecision()
    {
        member(gym(), "kim", QStringLiteral("김민준"));
        candidate(gym(), 1, "kim", "2026-03-01", "80", QStringLiteral("합격"));
        result(gym(), 1, QStringLiteral("품새"), "A");
        auto f = shownResult();
        f->SetTestDate(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QCOMPARE(titles(*f), QStringList({QStringLiteral("선택"), QStringLiteral("성명"), QStringLiteral("총점"),
                                          QStringLiteral("판정")}));
        QCOMPARE(column(*f, TfmUpgradeResult::FirstItemColumn), QStringList({"80"}));
    }

    // Expected widths follow (panel - 270) / 7 in whole numbers: 970 gives 700 / 7 = 100, 1000
    // gives 730 / 7 = 104, and 277 gives 1. From 276 down the quotient is 0 or below, and the
    // width falls back to 40.
    void valueColumnWidth_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 970 << 100;
        QTest::newRow("truncated") << 1000 << 104;
        QTest::newRow("277 still follows the rule") << 277 << 1;
        QTest::newRow("just narrower") << 276 << 40;
        QTest::newRow("270 would give nothing") << 270 << 40;
        QTest::newRow("narrower than the fixed part") << 150 << 40;
    }
    void valueColumnWidth()
    {
        QFETCH(int, panel);
        QFETCH(int, width);
        QCOMPARE(TfmUpgradeResult::valueColumnWidth(panel), width);
    }

    // At each size every column from FirstItemColumn on, total and decision included, takes
    // valueColumnWidth of the panel width. For example, 760 gives 490 / 7 = 70, and 200 or 250
    // give 40. Meanwhile the name and marker columns keep 100 and 26, and there are always ten
    // columns.
    void resizesKeepOneColumnPerItemAndSetWidths()
    {
        standardData();
        auto f = shownResult(970);
        f->SetTestDate(QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        const int columns = f->GridHistory->model()->columnCount();
        QCOMPARE(columns, 4 + 4 + 2);
        // The form keeps its title strip whole, so very narrow panels are given to the grid's panel alone.
        for (int w : {1200, 760, 200, 970, 250, 1400}) {
            if (w >= 760) {
                f->resize(w, 500);
                QCoreApplication::processEvents();
            } else {
                f->Panel1->resize(w, 400);
            }
            QCOMPARE(f->Panel1->width(), w);
            QCOMPARE(f->GridHistory->model()->columnCount(), columns);
            for (int c = TfmUpgradeResult::FirstItemColumn; c < columns; ++c)
                QCOMPARE(f->GridHistory->columnWidth(c), TfmUpgradeResult::valueColumnWidth(w));
        }
        QCOMPARE(f->GridHistory->columnWidth(TfmUpgradeResult::NameColumn), 100);
        QCOMPARE(f->GridHistory->columnWidth(TfmUpgradeResult::MarkerColumn), 26);
        // Widths survive a reload.
        f->SetTestDate(QDateTime(QDate(2026, 9, 26), QTime(0, 0)));
        // The last width set was 1400, so after the reload the columns keep (1400 - 270) / 7 =
        // 161, and the NO and member-id columns are hidden again.
        QCOMPARE(f->GridHistory->columnWidth(TfmUpgradeResult::FirstItemColumn), (1400 - 270) / 7);
        QVERIFY(f->GridHistory->isColumnHidden(1));
        QVERIFY(f->GridHistory->isColumnHidden(2));
    }

    // Only the name title sorts. It starts ascending and then alternates, and the header's sort
    // mark follows it.
    void nameTitleSortsAlternatelyOtherTitlesDoNot()
    {
        standardData();
        auto f = shownResult();
        f->SetTestDate(QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        const QStringList asc{QStringLiteral("김민준"), QStringLiteral("박지호"), QStringLiteral("이서연")};
        const QStringList desc{asc[2], asc[1], asc[0]};
        QHeaderView *h = f->GridHistory->horizontalHeader();
        clickHeader(f->GridHistory, TfmUpgradeResult::NameColumn);
        QCOMPARE(column(*f, TfmUpgradeResult::NameColumn), asc);
        QCOMPARE(h->sortIndicatorSection(), TfmUpgradeResult::NameColumn);
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        clickHeader(f->GridHistory, TfmUpgradeResult::NameColumn);
        QCOMPARE(column(*f, TfmUpgradeResult::NameColumn), desc);
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        // An item title is not a sort command, and the mark stays on the name.
        clickHeader(f->GridHistory, TfmUpgradeResult::FirstItemColumn);
        QCOMPARE(column(*f, TfmUpgradeResult::NameColumn), desc);
        QCOMPARE(h->sortIndicatorSection(), TfmUpgradeResult::NameColumn);
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        clickHeader(f->GridHistory, TfmUpgradeResult::NameColumn);
        QCOMPARE(column(*f, TfmUpgradeResult::NameColumn), asc);

        // The ticked list follows the rows as shown.
        f->GridHistoryMarkerClick(0);
        f->GridHistoryMarkerClick(2);
        // Rows 0 and 2 in ascending name order are candidates 10 and 11, and CheckedNoList joins
        // ticked NO values in the order the rows are shown.
        QCOMPARE(f->CheckedNoList(), QStringLiteral("10,11"));
        f->GridHistoryColumnTitleClick(TfmUpgradeResult::NameColumn);
        QCOMPARE(f->CheckedNoList(), QStringLiteral("11,10"));
    }

    // Ticks live in the marker column's check state; GridHistoryDrawMarker reports the same tick.
    void ticking()
    {
        standardData();
        auto f = shownResult();
        f->SetTestDate(QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCOMPARE(f->CheckedNoList(), QString());

        // A click on a row's marker turns its tick over.
        clickCell(f->GridHistory, 1, TfmUpgradeResult::MarkerColumn);
        QVERIFY(f->GridHistoryDrawMarker(1));
        QCOMPARE(f->GridHistory->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Column 1 is the hidden NO column, so a single tick yields that row's NO alone.
        QCOMPARE(f->CheckedNoList(), f->cellText(1, 1));
        clickCell(f->GridHistory, 1, TfmUpgradeResult::MarkerColumn);
        QVERIFY(!f->GridHistoryDrawMarker(1));
        // A click elsewhere in the row ticks nothing.
        clickCell(f->GridHistory, 1, TfmUpgradeResult::NameColumn);
        QCOMPARE(f->CheckedNoList(), QString());

        // "선택" ticks every row, then clears them.
        clickHeader(f->GridHistory, TfmUpgradeResult::MarkerColumn);
        QCOMPARE(f->CheckedNoList().split(',').size(), 3);
        // The marker title ticks rather than sorts, so no sort mark is set.
        QCOMPARE(f->GridHistory->horizontalHeader()->sortIndicatorSection(), -1);
        clickHeader(f->GridHistory, TfmUpgradeResult::MarkerColumn);
        QCOMPARE(f->CheckedNoList(), QString());
        // A partly ticked grid gets every row ticked, never cleared.
        f->GridHistoryMarkerClick(0);
        f->GridHistoryHeaderTitleClick();
        QCOMPARE(f->CheckedNoList().split(',').size(), 3);

        // A reload clears the ticks, and the next header click ticks again (no flag left over).
        f->SetTestDate(QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        QCOMPARE(f->CheckedNoList(), QString());
        f->GridHistoryHeaderTitleClick();
        QCOMPARE(f->CheckedNoList().split(',').size(), 3);
        // Another grid starts unticked and its first header click ticks.
        auto g = shownResult();
        g->SetTestDate(QDateTime(QDate(2026, 9, 26), QTime(0, 0)));
        g->GridHistoryHeaderTitleClick();
        QCOMPARE(g->CheckedNoList().split(',').size(), 2);
    }

    // Printing with nothing ticked opens no window and raises one warning. With two ticks it opens
    // one modal preview of two pages, one per ticked candidate, carrying the date and the main
    // window's gym name, and it raises no further message.
    void printNeedsATick()
    {
        standardData();
        main->FGymName = QStringLiteral("정의 태권도");
        auto f = shownResult();
        f->SetTestDate(QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        {
            // The watch's scope ends before the next click, so it counts only this first attempt.
            ModalWatch none([](QWidget *) {});
            QTest::mouseClick(f->dxButton1, Qt::LeftButton);
            QCOMPARE(none.count(), 0);
        }
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QCOMPARE(messages->last().text, QStringLiteral("인쇄할 관원생을 \r\n먼저 선택하시기 바랍니다."));
        QCOMPARE(messages->last().title, QStringLiteral("관원생선택"));

        // Two ticks: one sheet each, in a modal preview.
        f->GridHistoryMarkerClick(rowOfName(*f, QStringLiteral("이서연")));
        f->GridHistoryMarkerClick(rowOfName(*f, QStringLiteral("김민준")));
        int pages = -1;
        bool dated = false, named = false;
        // The callback gets the modal widget itself, so the preview's page count and texts are
        // read from it there.
        ModalWatch preview([&](QWidget *w) {
            auto *p = qobject_cast<ReportPreview *>(w);
            QVERIFY(p);
            pages = p->pageCount();
            dated = p->find(QStringLiteral("작성일: 2026-12-19"));
            named = p->find(QStringLiteral("정의 태권도"));
        });
        QTest::mouseClick(f->dxButton1, Qt::LeftButton);
        QCOMPARE(preview.count(), 1);
        QCOMPARE(pages, 2);
        QVERIFY(dated);
        QVERIFY(named);
        QCOMPARE(messages->entries.size(), 1);
    }

    // Needs no data: the button opens a modal dialog named fmScorebook whose member list exists.
    void scorebookButtonOpensTheDialog()
    {
        auto f = shownResult();
        QString caption;
        bool hostsList = false;
        ModalWatch dialog([&](QWidget *w) {
            caption = w->objectName();
            auto *d = qobject_cast<TfmScorebook *>(w);
            hostsList = d && d->MemberList();
        });
        QTest::mouseClick(f->btnScorebook, Qt::LeftButton);
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(caption, QStringLiteral("fmScorebook"));
        QVERIFY(hostsList);
    }

    // The main window's promotion command shows both forms, and a click on a date reaches the grid.
    // The date of the list shown stays whole beside the buttons in the work panel of a laptop's window,
    // maximised or not; the big title gives way first.
    void theDateStaysWhole_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("maximised on 1366 x 768") << QSize(1362, 764);
        QTest::newRow("its own size, 1041 x 777") << QSize(1041, 777);
        QTest::newRow("narrow, 900 x 700") << QSize(900, 700);
    }
    void theDateStaysWhole()
    {
        QFETCH(QSize, window);
        standardData();
        RegisterPromotionScreens();
        main->UpdateCommands();
        main->show();
        // Leaving any maximised state first lets the following resize take effect.
        main->setWindowState(Qt::WindowNoState);
        main->resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        main->btn5->click();
        auto *list = qobject_cast<TfmUpgradeList *>(main->FLeftManager->Form());
        auto *grid = qobject_cast<TfmUpgradeResult *>(main->FMainManager->Form());
        QVERIFY(list && grid);
        // The handler works from the current index, so row 0, 2026-12-19, is selected before it is
        // called.
        list->GridTList->setCurrentIndex(list->GridTList->model()->index(0, 0));
        list->GridTListClick();
        QCoreApplication::processEvents();
        QCOMPARE(grid->lblTestDate->text(), QStringLiteral("2026-12-19 승급심사 명단"));
        // The checks require the title, the date, the scorebook button and the print button to run
        // left to right without overlap, with the print button inside Panel4.
        const QRect date = grid->lblTestDate->geometry();
        QVERIFY(date.width() >= grid->lblTestDate->sizeHint().width());
        QVERIFY(grid->lblTitle->geometry().right() < date.left());
        QVERIFY(date.right() < grid->btnScorebook->geometry().left());
        QVERIFY(grid->btnScorebook->geometry().right() < grid->dxButton1->geometry().left());
        QVERIFY(grid->Panel4->contentsRect().contains(grid->dxButton1->geometry()));
        // Each caption shows whole on its button.
        for (QPushButton *b : {grid->btnScorebook, grid->dxButton1})
            QVERIFY(b->width() >= b->sizeHint().width());
        // When the grab-directory variable is set, one screenshot per window size is saved there,
        // named by width and height; otherwise nothing is written.
        if (const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR"); !grab.isEmpty())
            main->grab().save(QStringLiteral("%1/promotion-%2x%3.png").arg(grab).arg(window.width()).arg(window.height()));
    }

    // Registering the screens and updating the commands enables both the button and the menu
    // entry. The menu handler then fills the left and main areas with the list and the grid, and a
    // date picked in the list reaches the grid.
    void promotionCommandOfTheMainWindow()
    {
        standardData();
        RegisterPromotionScreens();
        main->UpdateCommands();
        QVERIFY(main->btn5->isEnabled());
        QVERIFY(main->dxBarButton3->isEnabled());
        main->dxBarButton3Click();
        auto *list = qobject_cast<TfmUpgradeList *>(main->FLeftManager->Form());
        auto *grid = qobject_cast<TfmUpgradeResult *>(main->FMainManager->Form());
        QVERIFY(list);
        QVERIFY(grid);
        QCOMPARE(list->dates().rowCount(), 3);
        list->GridTList->setCurrentIndex(list->GridTList->model()->index(1, 0));
        list->GridTListClick();
        QCOMPARE(grid->FTestDate, QDateTime(QDate(2026, 9, 26), QTime(0, 0)));
        QCOMPARE(grid->lblTestDate->text(), QStringLiteral("2026-09-26 승급심사 명단"));
        QCOMPARE(grid->rowCount(), 2);
    }
};

ZARQ2_UI_TEST_MAIN(TestUpgradeForms)
#include "tst_upgradeforms.moc"
