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
    std::unique_ptr<RecordingMessageService> messages;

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
        criteria(gym(), 9, QStringLiteral("남"), QStringLiteral("왕복오래달리기"), 1234.5, 64, 45, 28, 0, QStringLiteral("이상"));
        criteria(gym(), 9, QStringLiteral("여"), QStringLiteral("왕복오래달리기"), 68, 50, 35, -3.5, 8.25,
                 QStringLiteral("이상"));
        criteria(gym(), 10, QStringLiteral("남"), QStringLiteral("왕복오래달리기"), 89, 66, 46, 29, 0, QStringLiteral("이하"));
        criteria(gym(), 10, QStringLiteral("여"), QStringLiteral("악력"), 29, 21.5, 17, 13, 0, QStringLiteral("이상"));
    }
    QStringList stored(const QString &item)
    {
        return rows(gym(), QStringLiteral("select age, sex, `1S`, `2S`, `3S`, `4S`, `5S`, UpperGB from bodyItemAverage "
                                          "where MeasureItem = '%1' order by age, sex")
                               .arg(item));
    }
    QStringList everything()
    {
        return rows(gym(), "select age, sex, MeasureItem, `1S`, `2S`, `3S`, `4S`, `5S`, UpperGB from bodyItemAverage "
                           "order by MeasureItem, age, sex, `1S`");
    }
    // What the criteria grid shows, one text per row, visible columns joined by "|".
    QStringList shown(TfrmBodyitemAverage &f)
    {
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
        return f.qryBodyItem->data().locate(QStringLiteral("MeasureItem"), name);
    }
    void chooseItem(TfrmBodyitemAverage &f, const QString &name)
    {
        clickCell(f.Grid, itemRow(f, name), f.ItemModel->columnOfField(QStringLiteral("MeasureItem")));
    }

private slots:
    void init()
    {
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
        QAbstractItemModelTester items(f.ItemModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester criteria(f.AverageModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(f));
        QCOMPARE(f.windowTitle(), QStringLiteral("종목별 평가기준"));
        QCOMPARE(f.dxBarButton1->text(), QStringLiteral("일괄저장"));
        QCOMPARE(f.dxBarButton2->text(), QStringLiteral("일괄살제"));
        QVERIFY(f.dxBarButton1->isVisible() && f.dxBarButton2->isVisible());
        QCOMPARE(f.dxBarButton3->text(), QStringLiteral("평가기준 인쇄"));
        QVERIFY(!f.dxBarButton3->isVisible());
        QCOMPARE(f.lbGridLevel->text(), QStringLiteral("종목목록"));
        QCOMPARE(f.lbCriteriaLevel->text(), QStringLiteral("평가기준"));
        QStringList itemTitles, criteriaTitles;
        for (int c = 0; c < f.ItemModel->columnCount(); ++c)
            if (!f.Grid->isColumnHidden(c))
                itemTitles << f.ItemModel->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(itemTitles, QStringList({"운동능력", "기능", "측정종목", "단위"}));
        QCOMPARE(f.lbFooter->text(), QStringLiteral("등록건수 3"));
        for (int c = 0; c < f.AverageModel->columnCount(); ++c)
            if (!f.cxGrid1->isColumnHidden(c))
                criteriaTitles << f.AverageModel->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(criteriaTitles, QStringList({"나이", "성별", "5등급", "4등급", "3등급", "2등급", "1등급", "구분"}));
        QVERIFY(f.cxGrid1->isColumnHidden(f.columnOf("GB")));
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
        QCOMPARE(shown(f), QStringList({"9|남|0|28|45|64|1,234.5|이상", "9|여|8.25|-3.5|35|50|68|이상",
                                        "10|남|0|29|46|66|89|이하", "10|여|0.0|0.0|0.0|0.0|0.0|"}));
        QVERIFY(f.AverageModel->index(3, f.columnOf("GB")).data().isNull());
        QCOMPARE(f.AverageModel->index(0, f.columnOf("GB")).data().toInt(), 9);
        chooseItem(f, QStringLiteral("악력"));
        QCOMPARE(f.MeasureItem(), QStringLiteral("악력"));
        QCOMPARE(shown(f), QStringList({"9|남|0.0|0.0|0.0|0.0|0.0|", "9|여|0.0|0.0|0.0|0.0|0.0|",
                                        "10|남|0.0|0.0|0.0|0.0|0.0|", "10|여|0|13|17|21.5|29|이상"}));
    }

    // Rows stored twice for one pair (from outside) show once: the first found.
    void pairStoredTwiceShowsOnce()
    {
        standardData();
        criteria(gym(), 9, QStringLiteral("남"), QStringLiteral("왕복오래달리기"), 1, 2, 3, 4, 5, QStringLiteral("이하"));
        TfrmBodyitemAverage f;
        QAbstractItemModelTester tester(f.AverageModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.AverageModel->rowCount(), 4);
        QCOMPARE(shown(f).mid(1), QStringList({"9|여|8.25|-3.5|35|50|68|이상", "10|남|0|29|46|66|89|이하",
                                                "10|여|0.0|0.0|0.0|0.0|0.0|"}));
        const QString first = shown(f).first();
        QVERIFY(first == QStringLiteral("9|남|0|28|45|64|1,234.5|이상") || first == QStringLiteral("9|남|5|4|3|2|1|이하"));
        // The save writes the shown values to both.
        f.dxBarButton1->trigger();
        const QStringList both = stored("왕복오래달리기").mid(0, 2);
        QCOMPARE(both.at(0), both.at(1));
        QCOMPARE(both.at(0), first.startsWith(QStringLiteral("9|남|0|")) ? QStringLiteral("9|남|1234.5|64|45|28|0|이상")
                                                                       : QStringLiteral("9|남|1|2|3|4|5|이하"));
    }

    void emptyTableGivesEmptyGridUntilARowIsAppended()
    {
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
        QTest::keyClick(f.cxGrid1, Qt::Key_Insert);
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Insert);
        QCOMPARE(f.cxGrid1->currentIndex(), f.AverageModel->index(0, f.columnOf("age")));
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("age"), "11"));
        QVERIFY(pickInto(f.cxGrid1, 0, f.columnOf("sex"), QStringLiteral("여")));
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("1S"), "30.25"));
        // Leaving the row (to a second appended one) inserts it.
        QTest::keyClick(f.cxGrid1, Qt::Key_Down);
        QCOMPARE(stored("악력"), QStringList({"11|여|30.25|0|0|0|0|이상"}));
        QCOMPARE(f.AverageModel->rowCount(), 2);
        QTest::keyClick(f.cxGrid1, Qt::Key_Escape); // the second one goes again
        QCOMPARE(f.AverageModel->rowCount(), 1);
        // The new pair is listed for every item now.
        chooseItem(f, QStringLiteral("왕복오래달리기"));
        QCOMPARE(shown(f), QStringList({"11|여|0.0|0.0|0.0|0.0|0.0|"}));
        QVERIFY(messages->entries.isEmpty());
    }

    void batchSaveOfAnItemWithoutRows()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        chooseItem(f, QStringLiteral("헥사곤스텝"));
        QCOMPARE(shown(f).size(), 4);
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
        QVERIFY(typeInto(f.cxGrid1, 1, f.columnOf("2S"), "1,234.5678"));
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Edit);
        clickCell(f.cxGrid1, 3, f.columnOf("1S"));
        QCOMPARE(stored("헥사곤스텝"), QStringList({"9|여|0|1234.5678|0|0|0|이상"}));
        f.dxBarButton1->trigger();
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
        QVERIFY(expected != before);
        QCOMPARE(everything(), expected);
    }

    void fifthGradeTakesOneDecimal()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QVERIFY(typeInto(f.cxGrid1, 0, f.columnOf("5S"), "12.34")); // the second decimal is refused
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
        QTest::keyClick(f.cxGrid1, Qt::Key_Down);
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Insert);
        QVERIFY(pickInto(f.cxGrid1, 4, f.columnOf("sex"), QStringLiteral("남")));
        clickCell(f.cxGrid1, 0, f.columnOf("1S"));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QCOMPARE(messages->last().text, QStringLiteral("나이 항목에 값이 필요합니다."));
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Insert);
        QTRY_COMPARE(f.cxGrid1->currentIndex().row(), 4); // the grid stays on the row
        QCOMPARE(everything(), before);
        // With an age it goes in.
        QVERIFY(typeInto(f.cxGrid1, 4, f.columnOf("age"), "12"));
        clickCell(f.cxGrid1, 0, f.columnOf("1S"));
        QCOMPARE(stored("왕복오래달리기").last(), QStringLiteral("12|남|0|0|0|0|0|이상"));
    }

    // A failing statement stops the save; the statements before it stay done.
    void failingStatementStopsTheBatch()
    {
        standardData();
        gym().exec("create trigger refuse_ten before insert on bodyItemAverage for each row "
                   "begin if new.age = 10 then signal sqlstate '45000' set message_text = 'refused'; end if; end");
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        chooseItem(f, QStringLiteral("헥사곤스텝"));
        f.dxBarButton1->trigger();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY(messages->last().text.contains(QStringLiteral("refused")));
        QCOMPARE(stored("헥사곤스텝"), QStringList({"9|남|0|0|0|0|0|이상", "9|여|0|0|0|0|0|이상"}));
        QVERIFY(f.cxGrid1->updatesEnabled());
    }

    void switchingItemWritesThePendingRowFirst()
    {
        standardData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QVERIFY(typeInto(f.cxGrid1, 2, f.columnOf("1S"), "90"));
        QCOMPARE(f.qryBodyItemAverage->state(), TableQuery::State::Edit);
        chooseItem(f, QStringLiteral("악력"));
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
        QCOMPARE(stored("왕복오래달리기").last(), QStringLiteral("10|여|0|0|7|0|0|이상"));
    }

    // Deleting in the grid removes the row from the grid only.
    void ctrlDeleteRemovesFromTheGridOnly()
    {
        standardData();
        const QStringList before = everything();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        clickCell(f.cxGrid1, 1, f.columnOf("age"));
        QTest::keyClick(f.cxGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.AverageModel->rowCount(), 3);
        QCOMPARE(everything(), before);
        chooseItem(f, QStringLiteral("악력"));
        chooseItem(f, QStringLiteral("왕복오래달리기"));
        QCOMPARE(f.AverageModel->rowCount(), 4);
    }

    void withoutItemsNothingIsWritten()
    {
        criteria(gym(), 9, QStringLiteral("남"), QStringLiteral("옛종목"), 1, 2, 3, 4, 5, QStringLiteral("이상"));
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        QVERIFY(!f.HasItem());
        QCOMPARE(f.lbFooter->text(), QStringLiteral("등록건수 0"));
        QCOMPARE(shown(f), QStringList({"9|남|0.0|0.0|0.0|0.0|0.0|"}));
        QVERIFY(!(f.AverageModel->flags(f.AverageModel->index(0, f.columnOf("1S"))) & Qt::ItemIsEditable));
        f.cxGrid1->setFocus();
        QTest::keyClick(f.cxGrid1, Qt::Key_Insert);
        QCOMPARE(f.AverageModel->rowCount(), 1);
        f.dxBarButton1->trigger();
        QCOMPARE(count(gym(), "bodyItemAverage"), 1);
        QVERIFY(messages->entries.isEmpty());
    }
};

ZARQ2_UI_TEST_MAIN(TestCriteria)
#include "tst_criteria.moc"
