/*
 * Checks that a row read through LoadedRow on one connection is written back only when it still
 * matches what was read, while a second connection plays the other program. Each test builds a new
 * database with table t and one row, so no case sees another's changes. update() drives the data
 * table: it reads row 1, applies the meanwhile statement, saves a new a, then compares the result
 * code and the stored row.
 */
#include "db/query.h"
#include "loadedrow.h"
#include "testdb.h"
#include <QtTest>

// A row read for editing and written back: only what the editor changed, and only while the row holds
// every byte it was read with.
class TestLoadedRow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::GymDatabase> gym;
    std::unique_ptr<db::Connection> editor; // the editor's own connection, as a second program's would be

    const QStringList columns{"a", "b", "n"};

    LoadedRow load(int key)
    {
        // Runs on the editor's connection, so the read and the later write go through one
        // connection while gym->exec changes the row through another.
        db::Query q(*editor, "select " + LoadedRow::selectList(columns) + " from t where k = :k");
        return LoadedRow("t", {{"k", key}}, columns, q.bindValue("k", key).open());
    }
    DataSet row(int key)
    {
        // Reads back through the fixture's connection, not the editor's, so checks see what was
        // stored without going through LoadedRow.
        return gym->connection().select(QStringLiteral("select a, b, n from t where k = %1").arg(key));
    }

private slots:
    void init()
    {
        gym = std::make_unique<TestDb::GymDatabase>();
        gym->exec("create table t (k int primary key, a varchar(20), b varchar(20), n double) charset euckr");
        gym->exec("insert into t values (1, '가나 abc', '다라', 1.25)");
        editor = TestDb::connect(gym->name());
    }
    void cleanup()
    {
        // The editor's connection to gym's database is dropped before the database itself.
        editor.reset();
        gym.reset();
    }

    void update_data()
    {
        QTest::addColumn<QString>("meanwhile"); // what another program does after the read
        QTest::addColumn<int>("saved");         // LoadedRow::Saved
        QTest::addColumn<QVariantList>("after"); // a, b, n; empty: no row
        // Expected row after a successful save: only a replaced, b and n as read.
        const QVariantList written{QStringLiteral("새 이름"), QStringLiteral("다라"), 1.25};
        const int changed = int(LoadedRow::Saved::ChangedElsewhere);
        QTest::newRow("nothing") << "" << int(LoadedRow::Saved::Written) << written;
        // Rewriting identical bytes leaves the row as it was read, so the save must still go
        // through.
        QTest::newRow("the same bytes written again")
            << "update t set a = '가나 abc'" << int(LoadedRow::Saved::Written) << written;
        QTest::newRow("another column") << "update t set b = '마바'" << changed
                                        << QVariantList{QStringLiteral("가나 abc"), QStringLiteral("마바"), 1.25};
        // This row and the next differ from the read value only in letter case or a trailing
        // blank. Expecting ChangedElsewhere shows the check compares exact values, not what a
        // lenient text comparison would call equal.
        QTest::newRow("letter case only") << "update t set a = '가나 ABC'" << changed
                                          << QVariantList{QStringLiteral("가나 ABC"), QStringLiteral("다라"), 1.25};
        QTest::newRow("a trailing blank") << "update t set a = '가나 abc '" << changed
                                          << QVariantList{QStringLiteral("가나 abc "), QStringLiteral("다라"), 1.25};
        QTest::newRow("to null") << "update t set b = null" << changed
                                 << QVariantList{QStringLiteral("가나 abc"), QVariant(), 1.25};
        QTest::newRow("a number") << "update t set n = 1.5" << changed
                                  << QVariantList{QStringLiteral("가나 abc"), QStringLiteral("다라"), 1.5};
        QTest::newRow("deleted") << "delete from t" << int(LoadedRow::Saved::Gone) << QVariantList{};
    }
    void update()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, saved);
        QFETCH(QVariantList, after);
        const LoadedRow loaded = load(1);
        QVERIFY(loaded.isLoaded());
        if (!meanwhile.isEmpty())
            gym->exec(meanwhile);
        // The save names only a, so b and n must come out as read.
        QCOMPARE(int(loaded.update(*editor, {{"a", QStringLiteral("새 이름")}})), saved);
        const DataSet r = row(1);
        if (after.isEmpty()) {
            QCOMPARE(r.rowCount(), 0);
            return;
        }
        QCOMPARE(r.rowCount(), 1);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(r.value(0, c), after[c]);
    }

    // A null read is a null the row must still hold; a row read nowhere is never written.
    void nullsAndMissingRows()
    {
        gym->exec("insert into t values (2, null, null, null)");
        const LoadedRow loaded = load(2);
        // Row 2 was read with all three columns null. Those nulls must still match for the write
        // of b to go through, and a stays null.
        QCOMPARE(loaded.update(*editor, {{"b", QStringLiteral("채움")}}), LoadedRow::Saved::Written);
        QCOMPARE(row(2).value(0, 1).toString(), QStringLiteral("채움"));
        QVERIFY(row(2).value(0, 0).isNull());

        // Key 3 is read before any row exists, so inserting it afterwards must not let the save
        // write to a row that was never read.
        const LoadedRow none = load(3);
        QVERIFY(!none.isLoaded());
        gym->exec("insert into t values (3, 'x', 'y', 0)");
        QCOMPARE(none.update(*editor, {{"a", QStringLiteral("z")}}), LoadedRow::Saved::Gone);
        QCOMPARE(row(3).value(0, 0).toString(), QStringLiteral("x"));
    }

    // Nothing changed sends nothing: the row stays as the other program left it.
    void nothingChangedSendsNothing()
    {
        const LoadedRow loaded = load(1);
        gym->exec("update t set a = '딴 이름'");
        // The empty change set outranks the change made elsewhere: the result is Nothing, not
        // ChangedElsewhere.
        QCOMPARE(loaded.update(*editor, {}), LoadedRow::Saved::Nothing);
        QCOMPARE(row(1).value(0, 0).toString(), QStringLiteral("딴 이름"));
    }
};

QTEST_GUILESS_MAIN(TestLoadedRow)
#include "tst_loadedrow.moc"
