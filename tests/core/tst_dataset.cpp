/*
 * Tests DataSet, an in-memory table of named fields and rows with a current row, an edit state and
 * post hooks, and DataSetModel, which shows a DataSet as an item model with an optional check
 * column. sample() builds the three-row set most tests start from. QAbstractItemModelTester runs
 * alongside the model tests, so changes a DataSet makes must reach the model through consistent
 * signals.
 */
#include "dataset.h"
#include "datasetmodel.h"
#include <QAbstractItemModelTester>
#include <QtTest>

class TestDataSet : public QObject
{
    Q_OBJECT
    static DataSet sample()
    {
        DataSet ds;
        ds.addField("uid");
        ds.addField("uname");
        // stature is the only field given a type, Double.
        ds.addField("stature", QMetaType::Double);
        ds.appendRow({"a", QStringLiteral("가"), 120.5});
        // The null stature of row 1 is read back as an invalid QVariant.
        ds.appendRow({"b", QStringLiteral("나"), QVariant()});
        ds.appendRow({"c", QStringLiteral("다"), 130.0});
        return ds;
    }

private slots:
    void fieldsByNameWithoutCase()
    {
        DataSet ds = sample();
        QCOMPARE(ds.fieldIndex("UNAME"), 1);
        QCOMPARE(ds.value(0, "Stature").toDouble(), 120.5);
        QVERIFY(!ds.value(1, "stature").isValid());
        // An unknown field name throws std::out_of_range instead of giving an invalid value.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ds.value(0, "nope"));
        QVERIFY(ds.first());
        QVERIFY(ds.next());
        QCOMPARE(ds["uid"].toString(), QString("b"));
        QVERIFY(ds.next());
        // Once next() has run past the last row, reading a field of the current row throws.
        QVERIFY(!ds.next());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ds.fieldByName("uid"));
        // locate returns the row index or -1; its third argument makes the match ignore case, and
        // without it 'C' does not find 'c'.
        QCOMPARE(ds.locate("uid", "c"), 2);
        QCOMPARE(ds.locate("uid", "C", true), 2);
        QCOMPARE(ds.locate("uid", "C"), -1);
    }

    void postRunsHooksAndCancelRestores()
    {
        DataSet ds = sample();
        QStringList calls;
        // beforePost sees the edited row and refuses the post by throwing; afterPost runs after a
        // post that went through.
        ds.beforePost = [&](DataSet &d) {
            calls << "before:" + d["uname"].toString();
            if (d["uname"].toString() == "bad")
                throw std::runtime_error("refused");
        };
        ds.afterPost = [&](DataSet &) { calls << "after"; };
        ds.setCurrentRow(1);
        // Setting a field of the current row starts an edit.
        ds.setFieldValue("uname", "x");
        QVERIFY(ds.isEditing());
        ds.post();
        QCOMPARE(calls, (QStringList{"before:x", "after"}));
        QVERIFY(!ds.isEditing());

        ds.setFieldValue("uname", "bad");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ds.post());
        QVERIFY(ds.isEditing()); // a refused post keeps the edit
        ds.cancel();
        // cancel restores the last posted value x, not the value the row had before the first
        // edit.
        QCOMPARE(ds["uname"].toString(), QString("x"));
    }

    void modelFollowsDataSet()
    {
        DataSet ds = sample();
        DataSetModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDataSet(&ds);
        // The check column comes first, making four columns and moving each field one to the
        // right, so uname is column 2.
        model.setCheckColumn(true);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("선택"));
        model.setHeaderLabel("uname", QStringLiteral("성명"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("성명"));

        // Row 2 (uid c) is ticked; the tick follows that row, to index 3 after an insert above it
        // and back to 2 after row 1 is removed.
        QVERIFY(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
        ds.insertRow(0, {"z", "z", 1.0});
        // The mark follows its row.
        QVERIFY(model.isChecked(3));
        QVERIFY(!model.isChecked(0));
        ds.removeRow(1);
        QVERIFY(model.isChecked(2));
        QCOMPARE(model.checkedRows(), QVector<int>{2});

        // Editing through the model writes into the DataSet and leaves it editing, without
        // posting.
        QVERIFY(model.setData(model.index(0, 2), "edited"));
        QCOMPARE(ds.value(0, "uname").toString(), QString("edited"));
        QVERIFY(ds.isEditing());

        // setRows replaces every row.
        ds.setRows({{"q", "q", 2.0}});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.checkedCount(), 0); // a refill clears the marks
    }

    // Handing the rows over empties the data set in one reset and keeps its fields.
    void takeRowsHandsTheRowsOver()
    {
        DataSet ds;
        ds.addField("a");
        ds.addField("b", QMetaType::Int);
        ds.setRows({{"x", 1}, {"y", 2}});
        DataSetModel m;
        m.setDataSet(&ds);
        m.setCheckColumn(true);
        m.setChecked(1, true);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        // takeRows moves the rows out, and the model sees exactly one reset for it.
        const QVector<QVector<QVariant>> rows = ds.takeRows();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).at(0).toString(), QString("y"));
        QCOMPARE(rows.at(1).at(1).toInt(), 2);
        QCOMPARE(ds.rowCount(), 0);
        // With no rows left there is no current row, shown as -1.
        QCOMPARE(ds.currentRow(), -1);
        QCOMPARE(ds.fieldNames(), QStringList({"a", "b"}));
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.checkedCount(), 0);
        // The rows can come back, unticked.
        ds.setRows(rows);
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(!m.isChecked(1));
    }

    void modelSurvivesDataSetGoing()
    {
        DataSetModel model;
        {
            DataSet ds = sample();
            // The model holds a pointer to a DataSet that lives only in this block.
            model.setDataSet(&ds);
            QCOMPARE(model.rowCount(), 3);
        }
        // Once the DataSet is destroyed the model shows no rows and reports no data set.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.dataSet(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
