/*
 * Tests, on a test database with one table p, that Query finds named parameters only outside
 * quotes, backticks, comments and "::", stores and matches each bound value unchanged, and rejects
 * a parameter left without a value. It also tests that Script splits text into statements and
 * stops at the first failing one, reporting its index and line. initTestCase creates the table
 * once, and the storing and script tests each empty it first, so no test depends on rows left by
 * another.
 */
#include "db/query.h"
#include "db/script.h"
#include "testdb.h"
#include <QtTest>

using namespace db;

class TestQuery : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::GymDatabase> gym;

private slots:
    void initTestCase()
    {
        gym = std::make_unique<TestDb::GymDatabase>();
        // One column per value type, so each storesExactly row only names the column its value
        // belongs in.
        gym->exec("CREATE TABLE p (id int auto_increment primary key, s varchar(200), i int, d double, dt date,"
                  " ts datetime, b varbinary(50))");
    }
    void cleanupTestCase() { gym.reset(); }

    void parse_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("plain") << "select * from t where a=:a and b = :B" << QStringList{"a", "B"};
        QTest::newRow("in single quotes") << "select ':no' , :yes" << QStringList{"yes"};
        QTest::newRow("doubled quote") << "select 'it''s :no', :yes" << QStringList{"yes"};
        // The SQL text here is 'a\' :no', where the backslash escapes the quote, so the literal
        // runs on past :no.
        QTest::newRow("backslash quote") << "select 'a\\' :no', :yes" << QStringList{"yes"};
        QTest::newRow("double quotes") << "select \":no\" , :yes" << QStringList{"yes"};
        QTest::newRow("backticks") << "select `a:no` from t where x=:yes" << QStringList{"yes"};
        QTest::newRow("line comment") << "select 1 -- :no\n, :yes" << QStringList{"yes"};
        QTest::newRow("hash comment") << "select 1 # :no\n, :yes" << QStringList{"yes"};
        QTest::newRow("block comment") << "select /* :no */ :yes" << QStringList{"yes"};
        // A "::" right after a literal is a cast, not the start of a parameter.
        QTest::newRow("double colon") << "select '1'::no, :yes" << QStringList{"yes"};
        // Names match without regard to case and are listed once, in first-seen order and
        // spelling: ":a, :A, :b" gives "a", "b".
        QTest::newRow("repeated") << "select :a, :A, :b" << QStringList{"a", "b"};
        // A colon followed by a space starts no parameter.
        QTest::newRow("lone colon") << "select 1 : 2" << QStringList{};
        QTest::newRow("korean name") << "select :이름" << QStringList{QStringLiteral("이름")};
    }
    void parse()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        Query q(gym->connection(), sql);
        QCOMPARE(q.parameterNames(), params);
    }

    void storesExactly_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("quote") << "s" << QVariant("O'Brien \"x\"");
        QTest::newRow("backslash") << "s" << QVariant("a\\b\\'c\\");
        // The explicit length of 3 keeps the embedded NUL, which a plain C-string conversion would
        // cut off.
        QTest::newRow("nul") << "s" << QVariant(QString::fromUtf8("a\0b", 3));
        // Text that looks like SQL or like parameters must be stored as data; the count check
        // below shows no second statement ran.
        QTest::newRow("comment and semicolon") << "s" << QVariant("x'; drop table p; -- ");
        QTest::newRow("colon text") << "s" << QVariant(":s :i");
        QTest::newRow("949 text") << "s" << QVariant(QStringLiteral("홍길동 똠 '힝'"));
        QTest::newRow("int") << "i" << QVariant(-42);
        QTest::newRow("double") << "d" << QVariant(170.35);
        QTest::newRow("date") << "dt" << QVariant(QDate(2010, 3, 15));
        QTest::newRow("datetime") << "ts" << QVariant(QDateTime(QDate(2010, 3, 15), QTime(13, 4, 5)));
        QTest::newRow("bytes") << "b" << QVariant(QByteArray("\x00\x27\x5c\xff", 4));
        QTest::newRow("null") << "s" << QVariant();
    }
    void storesExactly()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        Connection &c = gym->connection();
        c.execute("delete from p");
        Query ins(c, QStringLiteral("insert into p (%1) values (:v)").arg(column));
        // exec returns the number of affected rows, so one inserted row gives 1.
        QCOMPARE(ins.bindValue("v", value).exec(), 1);
        QVERIFY(c.lastInsertId() > 0);
        DataSet ds = c.select(QStringLiteral("select %1 from p").arg(column));
        QCOMPARE(ds.rowCount(), 1);
        QVariant got = ds.value(0, 0);
        // An invalid QVariant is bound as SQL NULL and must read back invalid, which comparing
        // toString results could not tell apart.
        if (!value.isValid())
            QVERIFY(!got.isValid());
        else
            QCOMPARE(got.toString(), value.toString());
        QCOMPARE(c.select("select count(*) from p").value(0, 0).toInt(), 1); // nothing else ran
        // And the same value finds its row.
        Query f(c, QStringLiteral("select count(*) from p where %1 <=> :v").arg(column));
        QCOMPARE(f.bindValue("v", value).open().value(0, 0).toInt(), 1);
    }

    void missingValueIsAnError()
    {
        Query q(gym->connection(), "select :a, :b");
        q.bindValue("a", 1);
        // Only a is bound, so open must throw for b rather than run the statement.
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
    }

    void scriptSplits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("two") << "select 1;\nselect 2;" << QStringList{"select 1", "select 2"};
        QTest::newRow("semicolon in text") << "insert into p (s) values ('a;b');select 3"
                                           << QStringList{"insert into p (s) values ('a;b')", "select 3"};
        // Comment text is dropped with its semicolon, and empty statements are skipped.
        QTest::newRow("comment line") << "-- head; note\nselect 1;" << QStringList{"select 1"};
        QTest::newRow("empty statements") << ";;select 1;;" << QStringList{"select 1"};
        QTest::newRow("block comment") << "/* a; b */ select 1;" << QStringList{"select 1"};
    }
    void scriptSplits()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QStringList got;
        for (const auto &s : Script::split(text))
            got << s.sql;
        QCOMPARE(got, statements);
    }

    void scriptRunsWithColonsAndReportsLine()
    {
        Connection &c = gym->connection();
        c.execute("delete from p");
        Script ok(c, "insert into p (s) values ('a:b');\ninsert into p (s) values ('홍:길동');");
        ok.run();
        QCOMPARE(ok.executed(), 2);
        DataSet ds = c.select("select s from p order by id");
        // Row 1 is the second insert; its colon inside quotes must not be taken for a parameter.
        QCOMPARE(ds.value(1, "s").toString(), QStringLiteral("홍:길동"));

        Script bad(c, "insert into p (s) values ('x');\n\n  insert into nope values (1);\ninsert into p (s) values ('y');");
        try {
            bad.run();
            QFAIL("no error");
        } catch (const Script::Error &e) {
            QCOMPARE(e.index(), 1);
            QCOMPARE(e.line(), 3);
            QVERIFY(e.statement().contains("nope"));
        }
        // The run stops at the failure, so the third statement never runs and its 'y' row is
        // absent.
        QCOMPARE(bad.executed(), 1);
        QCOMPARE(c.select("select count(*) from p where s='y'").value(0, 0).toInt(), 0);
    }
};

// Runs the tests with a console application, with no GUI.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
