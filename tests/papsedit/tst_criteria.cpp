/*
 * Qt Test suite that drives the grading-criteria editor TfrmBodyitemAverage against a gym database
 * of its own that is rebuilt for every test. Each test seeds items and criteria through the
 * fixture helpers and opens the form. It works the item list (Grid) and the criteria grid
 * (cxGrid1) with clicks and keys, then compares the table rows read back by stored and everything,
 * and the visible grid text from shown, with pipe-joined expected strings. RecordingMessageService
 * collects every message the form raises, so tests assert on its count, kind and text instead of
 * dialogs. Several tests open a second connection that changes or locks bodyItemAverage while the
 * form is open, to check conflict and failure handling.
 */
#include "messageservice.h"
#include "papseditfixture.h"
#include "tdm.h"
#include "testdb.h"
#include "tfrmbodyitemaverage.h"
#include "uitestmain.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

using namespace PapsEditFixture;

// The grading-criteria editor on a gym database of its own, worked through its two grids.
class TestCriteria : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // Created after env in init and reset before it in cleanup; entries keeps every message in
    // order, and an empty list is the test for "nothing went wrong".
    std::unique_ptr<RecordingMessageService> messages;

    // Valid only between init and cleanup, because env is null outside them.
    TestDb::GymDatabase &gym() { return env->gym(); }

    // Three items; criteria for two of them over the pairs (9 남), (9 여), (10 남), (10 여).
    void standardData()
    {
        item(gym(), 1, QStringLiteral("왕복오래달리기"), QStringLiteral("심폐지구력"), QStringLiteral("건강체력"),
             QStringLiteral("회"));
        item(gym(), 2, QStringLiteral("악력"), QStringLiteral("근력·근지구력"), QStringLiteral("건강체력"),
             QStringLiteral("kg"));
        item(gym(), 3, QStringLiteral("헥사곤스텝"), QStringLiteral("민첩성"), QStringLiteral("운동기능체력"),
             QStringLiteral("초"));
        // Thresholds go to `1S`..`5S` in argument order, so this row is stored as
        // 1234.5|64|45|28|0, but the grid lists the grades from 5 down to 1 and shows
        // 0|28|45|64|1,234.5, with a group separator on the large value.
        criteria(gym(), 9, QStringLiteral("남"), QStringLiteral("왕복오래달리기"), 1234.5, 64, 45, 28, 0, QStringLiteral("이상"));
        // A negative value and a two-decimal value for 9 여, so display formatting is exercised on
        // both.
        criteria(gym(), 9, QStringLiteral("여"), QStringLiteral("왕복오래달리기"), 68, 50, 35, -3.5, 8.25,
                 QStringLiteral("이상"));
        // The only standard row whose direction is 이하, which lets tests tell rows apart by
        // direction.
        criteria(gym(), 10, QStringLiteral("남"), QStringLiteral("왕복오래달리기"), 89, 66, 46, 29, 0, QStringLiteral("이하"));
        // 악력 gets just the 10 여 row and 헥사곤스텝 gets none, so those items show the four pairs mostly
        // or wholly unfilled.
        criteria(gym(), 10, QStringLiteral("여"), QStringLiteral("악력"), 29, 21.5, 17, 13, 0, QStringLiteral("이상"));
    }
    // Rows of one item as stored, ordered by age then sex, with each column joined by "|", e.g.
    // "9|남|1234.5|64|45|28|0|이상".
    QStringList stored(const QString &item)
    {
        return rows(gym(), QStringLiteral("select age, sex, `1S`, `2S`, `3S`, `4S`, `5S`, UpperGB from bodyItemAverage "
                                          "where MeasureItem = '%1' order by age, sex")
                               .arg(item));
    }
    QStringList everything()
    {
        // Adding `1S` to the sort key fixes the order of two rows stored for the same item, age
        // and sex, so whole-table snapshots compare reliably.
        return rows(gym(), "select age, sex, MeasureItem, `1S`, `2S`, `3S`, `4S`, `5S`, UpperGB from bodyItemAverage "
                           "order by MeasureItem, age, sex, `1S`");
    }
    // What the criteria grid shows, one text per row, visible columns joined by "|".
    QStringList shown(TfrmBodyitemAverage &f)
    {
        // Cells are read through the model's display text, so numbers appear formatted as the user
        // sees them ("1,234.5", "0.0"). Hidden columns such as GB are skipped.
        QStringList out;
        for (int r = 0; r < f.AverageModel->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < f.AverageModel->columnCount(); ++c)
                if (!f.cxGrid1->isColumnHidden(c))
                    cells << f.AverageModel->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    int itemRow(TfrmBodyitemAverage &f, const QString &name)
    {
        // Finds the item's row in the item query's data by name; chooseItem depends on this row
        // matching the row shown in Grid.
        return f.qryBodyItem->data().locate(QStringLiteral("MeasureItem"), name);
    }
    void chooseItem(TfrmBodyitemAverage &f, const QString &name)
    {
        // Selects an item the way a user does, by clicking its MeasureItem cell, so the form's own
        // item-change handling runs, including posting a pending row.
        clickCell(f.Grid, itemRow(f, name), f.ItemModel->columnOfField(QStringLiteral("MeasureItem")));
    }

private slots:
    void init()
    {
        // A fresh environment per test means no test sees rows, triggers or locks left by another.
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        messages = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
        messages.reset();
        env.reset();
    }

    void layout()
    {
        standardData();
        TfrmBodyitemAverage f;
        // With QtTest reporting, both testers fail the test whenever a model breaks an item-model
        // rule while the form loads or changes.
        QAbstractItemModelTester items(f.ItemModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester criteria(f.AverageModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(f));
        QCOMPARE(f.windowTitle(), QStringLiteral("종목별 평가기준"));
        QCOMPARE(f.dxBarButton1->text(), QStringLiteral("일괄저장"));
        QCOMPARE(f.dxBarButton2->text(), QStringLiteral("일괄살제"));
        QVERIFY(f.dxBarButton1->isVisible() && f.dxBarButton2->isVisible());
        QCOMPARE(f.dxBarButton3->text(), QStringLiteral("평가기준 인쇄"));
        // The print button has a text but is expected hidden; the two batch buttons must be
        // visible.
        QVERIFY(!f.dxBarButton3->isVisible());
        QCOMPARE(f.lbGridLevel->text(), QStringLiteral("종목목록"));
        QCOMPARE(f.lbCriteriaLevel->text(), QStringLiteral("평가기준"));
        QStringList itemTitles, criteriaTitles;
        for (int c = 0; c < f.ItemModel->columnCount(); ++c)
            if (!f.Grid->isColumnHidden(c))
                itemTitles << f.ItemModel->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(itemTitles, QStringList({"운동능력", "기능", "측정종목", "단위"}));
        // The footer counts the three items that standardData adds.
        QCOMPARE(f.lbFooter->text(), QStringLiteral("등록건수 3"));
        for (int c = 0; c < f.AverageModel->columnCount(); ++c)
            if (!f.cxGrid1->isColumnHidden(c))
                criteriaTitles << f.AverageModel->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(criteriaTitles, QStringList({"나이", "성별", "5등급", "4등급", "3등급", "2등급", "1등급", "구분"}));
        // GB is part of the model but never shown, which is why shown() and the header list leave
        // it out.
        QVERIFY(f.cxGrid1->isColumnHidden(f.columnOf("GB")));
        // The item list is read-only; only the criteria grid accepts edits.
        QVERIFY(f.Grid->editTriggers() == QAbstractItemView::NoEditTriggers);
        QCOMPARE(f.AverageModel->index(0, f.columnOf("age")).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(f.AverageModel->index(0, f.columnOf("1S")).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
    }

    // Every pair of the table, with the current item's thresholds where it has them ("0.0" where not).
    void pairsJoinedForTheCurrentItem()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QCOMPARE(f.MeasureItem(), QStringLiteral("왕복오래달리기"));
        // The pairs come from every age and sex stored in the table, whatever the item. A pair the
        // current item has a row for shows its stored values ("0" for a stored zero). A pair it
        // lacks shows "0.0" in every grade and an empty direction.
        QCOMPARE(shown(f), QStringList({"9|남|0|28|45|64|1,234.5|이상", "9|여|8.25|-3.5|35|50|68|이상",
                                        "10|남|0|29|46|66|89|이하", "10|여|0.0|0.0|0.0|0.0|0.0|"}));
        // GB is null on the pair with no stored row for this item and holds 9 on the stored 9 남
        // row.
        QVERIFY(f.AverageModel->index(3, f.columnOf("GB")).data().isNull());
        QCOMPARE(f.AverageModel->index(0, f.columnOf("GB")).data().toInt(), 9);
        chooseItem(f, QStringLiteral("악력"));
        QCOMPARE(f.MeasureItem(), QStringLiteral("악력"));
        // After the switch only 10 여 has 악력 thresholds: stored 29,21.5,17,13,0 read back in grid
        // order as 0|13|17|21.5|29.
        QCOMPARE(shown(f), QStringList({"9|남|0.0|0.0|0.0|0.0|0.0|", "9|여|0.0|0.0|0.0|0.0|0.0|",
                                        "10|남|0.0|0.0|0.0|0.0|0.0|", "10|여|0|13|17|21.5|29|이상"}));
    }

    // Rows stored twice for one pair (from outside) show once: the first found.
    void pairStoredTwiceShowsOnce()
    {
        standardData();
        // A second 9 남 row for the same item, inserted directly into the table, so the pair exists
        // twice in storage.
        criteria(gym(), 9, QStringLiteral("남"), QStringLiteral("왕복오래달리기"), 1, 2, 3, 4, 5, QStringLiteral("이하"));
        TfrmBodyitemAverage f;
        QAbstractItemModelTester tester(f.AverageModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The duplicate adds no grid row: there are still four pairs.
        QCOMPARE(f.AverageModel->rowCount(), 4);
        QCOMPARE(shown(f).mid(1), QStringList({"9|여|8.25|-3.5|35|50|68|이상", "10|남|0|29|46|66|89|이하",
                                                "10|여|0.0|0.0|0.0|0.0|0.0|"}));
        const QString first = shown(f).first();
        // Either stored row may be the one shown, since the test accepts both.
        QVERIFY(first == QStringLiteral("9|남|0|28|45|64|1,234.5|이상") || first == QStringLiteral("9|남|5|4|3|2|1|이하"));
        // "일괄저장" of an untouched grid leaves both as they are.
        const QStringList pair{"9|남|1234.5|64|45|28|0|이상", "9|남|1|2|3|4|5|이하"};
        // Both 9 남 rows sort ahead of 9 여 in stored(), so its first two entries are the
        // duplicates. Sorting removes any dependence on their order in the table.
        auto twice = [&] {
            QStringList both = stored("왕복오래달리기").mid(0, 2);
            both.sort();
            return both;
        };
        f.dxBarButton1->trigger();
        // Batch save of an unchanged grid rewrites neither duplicate.
        QCOMPARE(twice(), pair);
        // A threshold changed in the shown row reaches both, so grading finds it whichever it reads.
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("1S"), "7"));
        // Clicking another row leaves the edited row, which is what posts it.
        clickCell(f.cxGrid1, 2, f.columnOf("age"));
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        // Only `1S` is changed in each duplicate: the 이하 row becomes 7|2|3|4|5 and the 이상 row
        // 7|64|45|28|0, and both keep their other thresholds and their direction.
        QCOMPARE(twice(), QStringList({"9|남|7|2|3|4|5|이하", "9|남|7|64|45|28|0|이상"}));
    }

    void emptyTableGivesEmptyGridUntilARowIsAppended()
    {
        // Items without criteria, so the table holds no age/sex pair and both item grids start
        // with no rows.
        item(gym(), 1, QStringLiteral("왕복오래달리기"));
        item(gym(), 2, QStringLiteral("악력"));
        TfrmBodyitemAverage f;
        QAbstractItemModelTester tester(f.AverageModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(f));
        QCOMPARE(f.AverageModel->rowCount(), 0);
        chooseItem(f, QStringLiteral("악력"));
        QCOMPARE(f.AverageModel->rowCount(), 0);
        // Insert on the empty grid appends a row and starts it with its age.
        f.cxGrid1->setFocus();
        // Insert on an empty grid moves the query to Insert state and places the cursor in the new
        // row's age cell.
        QTest::keyClick(f.cxGrid1, Qt::Key_Insert);
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Insert);
        QCOMPARE(f.cxGrid1->currentIndex(), f.AverageModel->index(0, f.columnOf("age")));
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("age"), "11"));
        QVERIFY(pickInto(f.cxGrid1, 0, f.columnOf("sex"), QStringLiteral("여")));
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("1S"), "30.25"));
        // Leaving the row (to a second appended one) inserts it.
        QTest::keyClick(f.cxGrid1, Qt::Key_Down);
        // Posting fills what was not typed: the other four thresholds become 0 and the direction
        // defaults to 이상.
        QCOMPARE(stored("악력"), QStringList({"11|여|30.25|0|0|0|0|이상"}));
        QCOMPARE(f.AverageModel->rowCount(), 2);
        // Escape on the untouched second row cancels the append, so only the posted row is left.
        QTest::keyClick(f.cxGrid1, Qt::Key_Escape); // the second one goes again
        QCOMPARE(f.AverageModel->rowCount(), 1);
        // The new pair is listed for every item now.
        chooseItem(f, QStringLiteral("왕복오래달리기"));
        // The pair 11 여 now exists in the table, so the other item lists it as unfilled.
        QCOMPARE(shown(f), QStringList({"11|여|0.0|0.0|0.0|0.0|0.0|"}));
        QVERIFY(messages->entries.isEmpty());
    }

    void batchSaveOfAnItemWithoutRows()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        // 헥사곤스텝 has no stored rows, yet the grid still lists the four pairs.
        chooseItem(f, QStringLiteral("헥사곤스텝"));
        QCOMPARE(shown(f).size(), 4);
        // Batch save writes one row per listed pair, each with zero thresholds and direction 이상,
        // and then returns the cursor to row 0.
        f.dxBarButton1->trigger();
        const QStringList zeros{"9|남|0|0|0|0|0|이상", "9|여|0|0|0|0|0|이상", "10|남|0|0|0|0|0|이상",
                                "10|여|0|0|0|0|0|이상"};
        QCOMPARE(stored("헥사곤스텝"), zeros);
        QCOMPARE(f.cxGrid1->currentIndex().row(), 0);
        // A second save updates the same rows.
        f.dxBarButton1Click();
        QCOMPARE(stored("헥사곤스텝"), zeros);
        QVERIFY(messages->entries.isEmpty());
    }

    void editedNewPairThenBatchSaveLeavesOneRow()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        chooseItem(f, QStringLiteral("헥사곤스텝"));
        // A grouped entry is accepted; 2S keeps all four decimals and is stored as 1234.5678.
        QVERIFY(typeInto(f.cxGrid1, 1, f.columnOf("2S"), "1,234.5678"));
        // Editing a pair that has no stored row still puts the query in Edit, not Insert.
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Edit);
        clickCell(f.cxGrid1, 3, f.columnOf("1S"));
        // Leaving the row inserts only the edited pair, 9 여; the untouched pairs are not written.
        QCOMPARE(stored("헥사곤스텝"), QStringList({"9|여|0|1234.5678|0|0|0|이상"}));
        f.dxBarButton1->trigger();
        // Batch save then adds the three missing pairs as zeros and leaves the existing 9 여 row as
        // a single row.
        QCOMPARE(stored("헥사곤스텝"), QStringList({"9|남|0|0|0|0|0|이상", "9|여|0|1234.5678|0|0|0|이상",
                                                 "10|남|0|0|0|0|0|이상", "10|여|0|0|0|0|0|이상"}));
    }

    void changingOnlyTheDirectionUpdatesThatRow()
    {
        standardData();
        const QStringList before = everything();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QVERIFY(pickInto(f.cxGrid1, 1, f.columnOf("UpperGB"), QStringLiteral("이하")));
        clickCell(f.cxGrid1, 2, f.columnOf("age"));
        QStringList expected = before;
        expected.replaceInStrings(QStringLiteral("9|여|왕복오래달리기|68|50|35|-3.5|8.25|이상"),
                                  QStringLiteral("9|여|왕복오래달리기|68|50|35|-3.5|8.25|이하"));
        // Makes sure the replacement really matched a row, so the comparison below cannot pass
        // without testing anything.
        QVERIFY(expected != before);
        // Only the direction of 9 여 changes; no other row of any item is touched.
        QCOMPARE(everything(), expected);
    }

    void fifthGradeTakesOneDecimal()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        // 5S takes a single decimal, so typing "12.34" gives 12.3.
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("5S"), "12.34")); // the second decimal is refused
        // 4S keeps four decimals when stored (-1.2345) but is shown with two (-1.23), as the
        // stored and shown checks below assert.
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("4S"), "-1.23456"));
        clickCell(f.cxGrid1, 2, f.columnOf("age"));
        QCOMPARE(stored("왕복오래달리기").first(), QStringLiteral("9|남|1234.5|64|45|-1.2345|12.3|이상"));
        QCOMPARE(shown(f).first(), QStringLiteral("9|남|12.3|-1.23|45|64|1,234.5|이상"));
    }

    void batchDeleteDoesNothing()
    {
        standardData();
        const QStringList before = everything();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        const QStringList grid = shown(f);
        // The 일괄살제 button leaves the table and the grid exactly as before and raises no message.
        f.dxBarButton2->trigger();
        QCOMPARE(everything(), before);
        QCOMPARE(shown(f), grid);
        QVERIFY(messages->entries.isEmpty());
    }

    void rowWithoutAgeCannotBePosted()
    {
        standardData();
        const QStringList before = everything();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        clickCell(f.cxGrid1, 3, f.columnOf("age"));
        // Down from the last pair appends row 4 in Insert state.
        QTest::keyClick(f.cxGrid1, Qt::Key_Down);
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Insert);
        QVERIFY(pickInto(f.cxGrid1, 4, f.columnOf("sex"), QStringLiteral("남")));
        // Leaving a new row that has no age fails to post: one Error asks for the age, the query
        // stays in Insert and nothing reaches the table.
        clickCell(f.cxGrid1, 0, f.columnOf("1S"));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QCOMPARE(messages->last().text, QStringLiteral("나이 항목에 값이 필요합니다."));
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Insert);
        // QTRY because the grid may return to the row only after queued events have run.
        QTRY_COMPARE(f.cxGrid1->currentIndex().row(), 4); // the grid stays on the row
        QCOMPARE(everything(), before);
        // With an age it goes in.
        QVERIFY(typeInto(f.cxGrid1, 4, f.columnOf("age"), "12"));
        clickCell(f.cxGrid1, 0, f.columnOf("1S"));
        // Age 12 sorts after 9 and 10, so the new row is last in stored(); the thresholds it was
        // not given default to 0 and the direction to 이상.
        QCOMPARE(stored("왕복오래달리기").last(), QStringLiteral("12|남|0|0|0|0|0|이상"));
    }

    // A failing statement stops the save; the statements before it stay done.
    void failingStatementStopsTheBatch()
    {
        standardData();
        // A server-side trigger that rejects any insert with age 10, so a batch save fails
        // part-way through.
        gym().exec("create trigger refuse_ten before insert on bodyItemAverage for each row "
                   "begin if new.age = 10 then signal sqlstate '45000' set message_text = 'refused'; end if; end");
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        chooseItem(f, QStringLiteral("헥사곤스텝"));
        // Batch save of the empty 헥사곤스텝 inserts the pairs in grid order. The 9 남 and 9 여 inserts
        // succeed and 10 남 is rejected. The earlier inserts are kept, and one Error carries the
        // server's text.
        f.dxBarButton1->trigger();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY(messages->last().text.contains(QStringLiteral("refused")));
        QCOMPARE(stored("헥사곤스텝"), QStringList({"9|남|0|0|0|0|0|이상", "9|여|0|0|0|0|0|이상"}));
        // The grid's updates must be turned back on even though the batch stopped with an error.
        QVERIFY(f.cxGrid1->updatesEnabled());
    }

    void switchingItemWritesThePendingRowFirst()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QVERIFY(typeInto(f.cxGrid1, 2, f.columnOf("1S"), "90"));
        // Row 2 is 10 남; the typed value is pending in Edit state and not yet stored.
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Edit);
        chooseItem(f, QStringLiteral("악력"));
        // Choosing another item first posts the pending row, so the 90 lands on 왕복오래달리기's 10 남 row
        // and not on the new item's row.
        QCOMPARE(stored("왕복오래달리기").at(2), QStringLiteral("10|남|90|66|46|29|0|이하"));
        QCOMPARE(stored("악력"), QStringList({"10|여|29|21.5|17|13|0|이상"}));
        QCOMPARE(f.MeasureItem(), QStringLiteral("악력"));
    }

    void closingWritesThePendingRow()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QVERIFY(typeInto(f.cxGrid1, 3, f.columnOf("3S"), "7"));
        f.close();
        // Row 3 (10 여) had no stored row for this item; closing inserts it, with the untyped
        // thresholds at 0 and direction 이상.
        QCOMPARE(stored("왕복오래달리기").last(), QStringLiteral("10|여|0|0|7|0|0|이상"));
    }

    // The pending row cannot be written (another session holds the table longer than the program waits):
    // the error is said, and the switch or the close does not happen; the typed value stays in its row
    // and is written once the table is free.
    void failedWriteKeepsTheRowAndTheWindow_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("switching item") << false;
        QTest::newRow("closing") << true;
    }
    void failedWriteKeepsTheRowAndTheWindow()
    {
        QFETCH(bool, closing);
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        // The edit is typed before the snapshot, so before still holds the old stored values.
        QVERIFY(typeInto(f.cxGrid1, 2, f.columnOf("1S"), "90"));
        const QStringList before = everything();
        auto locker = TestDb::connect(gym().name());
        // A write lock from a second session blocks the form's write of the pending row.
        locker->execute("lock tables bodyItemAverage write");
        {
            // ShortDbTimeout is scoped so only the blocked attempt waits briefly; it ends before
            // the unlock and before the retry.
            ShortDbTimeout timeout;
            if (closing)
                f.close();
            else
                chooseItem(f, QStringLiteral("악력"));
            // Lets any queued close or item-change handling run while the lock is still held.
            QCoreApplication::processEvents();
        }
        // Unlocking before the checks lets everything() read the table and lets the retry succeed.
        locker->execute("unlock tables");
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY(f.isVisible());
        QCOMPARE(f.MeasureItem(), QStringLiteral("왕복오래달리기"));
        // After the failure the row is still being edited: same row, same typed 90, same item,
        // window still open.
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Edit);
        QCOMPARE(f.qryBodyItemAverage->currentRow(), 2);
        QCOMPARE(f.qryBodyItemAverage->data().value(2, QStringLiteral("1S")).toDouble(), 90.0);
        QCOMPARE(everything(), before);
        // Tried again with the table free, the row is written and the window goes where it was sent.
        if (closing)
            f.close();
        else
            chooseItem(f, QStringLiteral("악력"));
        // The retry writes the kept value, and then the close or the switch goes ahead.
        QCOMPARE(stored("왕복오래달리기").at(2), QStringLiteral("10|남|90|66|46|29|0|이하"));
        QCOMPARE(f.isVisible(), !closing);
    }

    // Deleting in the grid removes the row from the grid only.
    void ctrlDeleteRemovesFromTheGridOnly()
    {
        standardData();
        const QStringList before = everything();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        clickCell(f.cxGrid1, 1, f.columnOf("age"));
        // Ctrl+Delete drops the row from the grid model only; the table is unchanged.
        QTest::keyClick(f.cxGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.AverageModel->rowCount(), 3);
        QCOMPARE(everything(), before);
        chooseItem(f, QStringLiteral("악력"));
        // Switching away and back reloads the item, so the removed pair shows again.
        chooseItem(f, QStringLiteral("왕복오래달리기"));
        QCOMPARE(f.AverageModel->rowCount(), 4);
    }

    void withoutItemsNothingIsWritten()
    {
        // A criteria row for an item name that is not in the item table, so there are no items but
        // one stored pair.
        criteria(gym(), 9, QStringLiteral("남"), QStringLiteral("옛종목"), 1, 2, 3, 4, 5, QStringLiteral("이상"));
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QVERIFY(!f.HasItem());
        QCOMPARE(f.lbFooter->text(), QStringLiteral("등록건수 0"));
        // The pair is still listed because pairs come from the table, but with no current item it
        // shows unfilled.
        QCOMPARE(shown(f), QStringList({"9|남|0.0|0.0|0.0|0.0|0.0|"}));
        // With no item the thresholds are not editable, and Insert adds no row.
        QVERIFY(!(f.AverageModel->flags(f.AverageModel->index(0, f.columnOf("1S"))) & Qt::ItemIsEditable));
        f.cxGrid1->setFocus();
        QTest::keyClick(f.cxGrid1, Qt::Key_Insert);
        QCOMPARE(f.AverageModel->rowCount(), 1);
        f.dxBarButton1->trigger();
        // Batch save writes nothing, so the table keeps its single row.
        QCOMPARE(count(gym(), "bodyItemAverage"), 1);
        QVERIFY(messages->entries.isEmpty());
    }

    // Another program changes the criteria while the editor shows them: a posted row that was changed
    // (or deleted, or stored for a new pair) meanwhile is not written, the user is told what was not
    // saved, and the grid shows the table anew.
    void rowChangedMeanwhileIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("said");
        // Restricts the other session's statement to the 9 남 row of 왕복오래달리기, the row that row 0
        // shows.
        const QString nine = QStringLiteral(" where age = 9 and sex = '남' and MeasureItem = '왕복오래달리기'");
        const QString nineF = QStringLiteral("9|여|68|50|35|-3.5|8.25|이상");
        const QString ten = QStringLiteral("10|남|89|66|46|29|0|이하");
        // The user's 77 in 3S is not written: 3S stays 45 and the other session's 4S=30 stays, so
        // the whole row is refused, not merged.
        QTest::newRow("another threshold") << "update bodyItemAverage set `4S` = 30" + nine << 0 << "3S" << "77"
                                           << QStringList{"9|남|1234.5|64|45|30|0|이상", nineF, ten}
                                           << QStringLiteral("바뀌었습니다");
        QTest::newRow("the same threshold") << "update bodyItemAverage set `4S` = 30" + nine << 0 << "4S" << "77"
                                            << QStringList{"9|남|1234.5|64|45|30|0|이상", nineF, ten}
                                            << QStringLiteral("바뀌었습니다");
        QTest::newRow("the direction") << QStringLiteral("update bodyItemAverage set UpperGB = '이하'") + nine << 0 << "1S"
                                       << "100" << QStringList{"9|남|1234.5|64|45|28|0|이하", nineF, ten}
                                       << QStringLiteral("바뀌었습니다");
        // The row removed meanwhile is not written back, and the warning says it was deleted.
        QTest::newRow("deleted") << "delete from bodyItemAverage" + nine << 0 << "3S" << "77"
                                 << QStringList{nineF, ten} << QStringLiteral("삭제되었습니다");
        // Row 3 (10 여) had no stored row when loaded; the other session stores one, and the user's
        // 50 is not written over it.
        QTest::newRow("pair stored meanwhile")
            << QStringLiteral("insert into bodyItemAverage values (10, '여', '왕복오래달리기', 1, 2, 3, 4, 5, '이하')") << 3
            << "1S" << "50" << QStringList{"9|남|1234.5|64|45|28|0|이상", nineF, ten, "10|여|1|2|3|4|5|이하"}
            << QStringLiteral("바뀌었습니다");
    }
    void rowChangedMeanwhileIsNotOverwritten()
    {
        QFETCH(QString, elsewhere);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QString, said);
        standardData();
        TfrmBodyitemAverage f;
        QAbstractItemModelTester tester(f.AverageModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(f));
        auto other = TestDb::connect(gym().name());
        // The change is made after the form has read its rows, so the form's copy is stale when
        // the user edits.
        other->execute(elsewhere);
        QVERIFY(typeInto(f.cxGrid1, row, f.columnOf(field), typed));
        // Clicks a row other than the edited one; leaving the row is what posts it.
        clickCell(f.cxGrid1, row == 0 ? 2 : 0, f.columnOf("age")); // leaving the row posts it
        QCOMPARE(stored("왕복오래달리기"), after);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        // The warning has to name both the kind of conflict and the value the user typed but which
        // was not saved.
        QVERIFY2(messages->last().text.contains(said) && messages->last().text.contains(typed),
                 qPrintable(messages->last().text));
        // The grid as a fresh editor shows the table.
        TfrmBodyitemAverage fresh;
        QTRY_COMPARE(shown(f), shown(fresh));
        // After the reload nothing is pending and the current item is kept.
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Browse);
        QCOMPARE(f.MeasureItem(), QStringLiteral("왕복오래달리기"));
    }

    // Thresholds compare as the server sent them: fractions no decimal text shows exactly and nulls
    // are no conflict, and only the edited threshold is written.
    void storedFractionsAndNullsAreNoConflict()
    {
        standardData();
        // Values whose decimal text need not convert back to the same double (1/3, 0.1+0.2, a tiny
        // quotient), plus nulls in 2S, 5S and UpperGB. Age 11 sorts after 10, so this is grid row
        // 4.
        gym().exec("insert into bodyItemAverage values (11, '남', '왕복오래달리기', 1e0/3e0, null, 0.1e0 + 0.2e0, "
                   "1e-300/7, null, null)");
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QCOMPARE(f.AverageModel->index(4, f.columnOf("age")).data().toInt(), 11);
        QVERIFY(typeInto(f.cxGrid1, 4, f.columnOf("2S"), "5"));
        clickCell(f.cxGrid1, 0, f.columnOf("age"));
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        // Each server-side equality returns 1 only if the untouched column keeps its exact double
        // or its null, which proves only `2S` was written.
        QCOMPARE(rows(gym(), "select `1S` = 1e0/3e0, `2S`, `3S` = 0.1e0 + 0.2e0, `4S` = 1e-300/7, `5S` is null, "
                             "UpperGB is null from bodyItemAverage where age = 11"),
                 QStringList({"1|5|1|1|1|1"}));
        // Again on the same row: it starts from what was written.
        QVERIFY(typeInto(f.cxGrid1, 4, f.columnOf("2S"), "6"));
        clickCell(f.cxGrid1, 0, f.columnOf("age"));
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(rows(gym(), "select `2S` from bodyItemAverage where age = 11"), QStringList({"6"}));
    }

    // "일괄저장" adds the pairs the item lacks and leaves every other row alone: what another program
    // changed or stored meanwhile stays, and the grid then shows the table.
    void batchSaveLeavesOtherWritersRows()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        auto other = TestDb::connect(gym().name());
        // A change to 10 남 and a new 10 여 row from another session after the form has loaded.
        other->execute("update bodyItemAverage set `1S` = 98 where age = 10 and sex = '남'");
        other->execute("insert into bodyItemAverage values (10, '여', '왕복오래달리기', 11, 2, 3, 4, 5, '이하')");
        // Clicks the tool bar button widget itself, as a user does, not the action.
        QTest::mouseClick(f.dxBarManager1Bar1->widgetForAction(f.dxBarButton1), Qt::LeftButton);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        // Batch save keeps the other writer's 98 and its 10 여 row, and does not overwrite that
        // pair with the grid's unfilled values.
        QCOMPARE(stored("왕복오래달리기"), QStringList({"9|남|1234.5|64|45|28|0|이상", "9|여|68|50|35|-3.5|8.25|이상",
                                                    "10|남|98|66|46|29|0|이하", "10|여|11|2|3|4|5|이하"}));
        TfrmBodyitemAverage fresh;
        // Afterwards the grid matches what a freshly opened editor shows.
        QCOMPARE(shown(f), shown(fresh));
        QCOMPARE(f.cxGrid1->currentIndex().row(), 0);
    }

    // "일괄저장" with the current row changed meanwhile: nothing of the batch is written.
    void batchSaveOverAChangedRowWritesNothing()
    {
        standardData();
        const QString item = QStringLiteral("헥사곤스텝");
        // 헥사곤스텝 has a stored 9 남 row; its other three pairs have none.
        gym().exec("insert into bodyItemAverage values (9, '남', '헥사곤스텝', 1, 2, 3, 4, 5, '이하')");
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        chooseItem(f, item);
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("2S"), "7"));
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Edit);
        auto other = TestDb::connect(gym().name());
        // The other session changes the very row that is pending in the form.
        other->execute("update bodyItemAverage set `2S` = 8 where age = 9 and sex = '남' and MeasureItem = '헥사곤스텝'");
        QTest::mouseClick(f.dxBarManager1Bar1->widgetForAction(f.dxBarButton1), Qt::LeftButton);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        // Nothing of the batch is written: the pending 7 is refused and no zero rows are added for
        // the three missing pairs.
        QCOMPARE(stored(item), QStringList({"9|남|1|8|3|4|5|이하"}));
        // The reloaded row shows the other writer's 8 in grade 2; stored 1,8,3,4,5 read in grid
        // order as 5|4|3|8|1.
        QTRY_COMPARE(shown(f).first(), QStringLiteral("9|남|5|4|3|8|1|이하"));
    }

    // A threshold typed and not yet entered is taken by whatever comes next: the tool bar's
    // "일괄저장" (which takes no focus), closing the window, or choosing another item.
    void typedThresholdIsTaken_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("일괄저장") << "batch";
        QTest::newRow("close") << "close";
        QTest::newRow("another item") << "item";
    }
    void typedThresholdIsTaken()
    {
        QFETCH(QString, action);
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        f.cxGrid1->setFocus();
        f.cxGrid1->setCurrentIndex(f.AverageModel->index(0, f.columnOf("4S")));
        // F2 opens an in-cell line editor on 4S, which holds the stored 28 of row 0.
        QTest::keyClick(f.cxGrid1, Qt::Key_F2);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(e);
        QCOMPARE(e->text(), QStringLiteral("28"));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A then typing replaces the whole text; the value is left in the open editor, not
        // yet committed to the model.
        QTest::keyClicks(e, "77");
        if (action == QLatin1String("batch")) {
            QWidget *button = f.dxBarManager1Bar1->widgetForAction(f.dxBarButton1);
            QTest::mouseClick(button, Qt::LeftButton);
            // The grid keeps focus, so the commit cannot have come from a focus change.
            QCOMPARE(QApplication::focusWidget(), f.cxGrid1); // the tool bar took no focus
        } else if (action == QLatin1String("close")) {
            f.close();
            QVERIFY(!f.isVisible());
        } else {
            chooseItem(f, QStringLiteral("악력"));
            QCOMPARE(f.MeasureItem(), QStringLiteral("악력"));
        }
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        // Each of the three actions commits the open editor's 77 into 4S and writes it, leaving
        // the query in Browse.
        QCOMPARE(stored("왕복오래달리기").first(), QStringLiteral("9|남|1234.5|64|45|77|0|이상"));
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Browse);
        if (action == QLatin1String("batch")) {
            // Nothing waits in the grid: Escape puts nothing back.
            QCOMPARE(f.AverageModel->headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));
            QTest::keyClick(f.cxGrid1, Qt::Key_Escape);
            // Escape after the batch restores nothing: row 0 still shows 77 in the 4등급 column.
            QCOMPARE(shown(f).first(), QStringLiteral("9|남|0|77|45|64|1,234.5|이상"));
        }
    }

    // The item's criteria cannot be read (another session holds the table locked longer than the
    // program waits): the error is said, the grid is empty and nothing of that item can be written.
    void failedReadLeavesNothingToWrite()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        const QStringList before = everything();
        auto locker = TestDb::connect(gym().name());
        // The write lock makes the form's read of the chosen item's criteria fail.
        locker->execute("lock tables bodyItemAverage write");
        {
            ShortDbTimeout timeout;
            chooseItem(f, QStringLiteral("헥사곤스텝"));
        }
        locker->execute("unlock tables");
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        // A single Error whose text contains 중단; the grid is left empty and the form reports no
        // current item.
        QVERIFY2(messages->last().text.contains(QStringLiteral("중단")), qPrintable(messages->last().text));
        QCOMPARE(f.AverageModel->rowCount(), 0);
        QVERIFY(!f.HasItem());
        f.cxGrid1->setFocus();
        QTest::keyClick(f.cxGrid1, Qt::Key_Insert);
        // With no item loaded, Insert adds no row and batch save writes nothing and raises no
        // second message.
        QCOMPARE(f.AverageModel->rowCount(), 0);
        QTest::mouseClick(f.dxBarManager1Bar1->widgetForAction(f.dxBarButton1), Qt::LeftButton);
        QCOMPARE(everything(), before);
        QCOMPARE(messages->entries.size(), 1);
        // Chosen again, the item's rows are read.
        chooseItem(f, QStringLiteral("악력"));
        // Choosing another item and then this one again reads its four pairs normally.
        chooseItem(f, QStringLiteral("헥사곤스텝"));
        QVERIFY(f.HasItem());
        QCOMPARE(f.AverageModel->rowCount(), 4);
    }
};

// The .moc include after this line is needed because TestCriteria is a Q_OBJECT class declared in
// this .cpp file, so its meta-object code must be compiled here.
ZARQ2_UI_TEST_MAIN(TestCriteria)
#include "tst_criteria.moc"
