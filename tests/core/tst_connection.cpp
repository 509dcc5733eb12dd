/*
 * Tests the database connection against a live server. Each test makes a throwaway database of one
 * character set through Scratch, writes texts with bound parameters and reads them back, both as
 * text and as the server's hex() of the stored bytes. Further tests cover comparisons decided by
 * the collation, a text the character set cannot hold, option-file permissions, server errors and
 * use before connecting. A Scratch drops its database when it goes out of scope, so each test
 * removes what it created.
 */
#include "cp949.h"
#include "db/connection.h"
#include "db/query.h"
#include "testdb.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

// Texts must reach every kind of database byte for byte, and come back the same.
class TestConnection : public QObject
{
    Q_OBJECT

    struct Scratch {
        // The name carries the charset and the process id, e.g. t_cs_euckr_4711, so runs of
        // different processes or charsets on one server do not collide.
        QString name;
        std::unique_ptr<Connection> conn;
        Scratch(const QString &charset)
        {
            name = QStringLiteral("t_cs_%1_%2").arg(charset).arg(QCoreApplication::applicationPid());
            auto admin = TestDb::connect();
            // Dropped first so that a leftover database of the same name does not make CREATE
            // DATABASE fail.
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            admin->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2").arg(name, charset));
            // roundTrip expects this connection's characterSet() to equal the charset the database
            // was created with.
            conn = TestDb::connect(name);
            conn->execute("CREATE TABLE t (id int auto_increment primary key, uname varchar(40))");
        }
        // The database is dropped through the scratch connection itself; the admin connection ends
        // with the constructor.
        ~Scratch() { conn->execute(QStringLiteral("DROP DATABASE %1").arg(name)); }
    };

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("text");
        // The exact bytes the column must hold, compared with the server's hex() of the cell.
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("euckr hong") << "euckr" << QStringLiteral("홍길동") << QByteArray::fromHex("C8ABB1E6B5BF");
        QTest::newRow("euckr ttom") << "euckr" << QStringLiteral("똠") << QByteArray::fromHex("8C63");
        // The latin1 rows expect the same bytes as the euckr rows for the same text.
        QTest::newRow("latin1 hong") << "latin1" << QStringLiteral("홍길동") << QByteArray::fromHex("C8ABB1E6B5BF");
        QTest::newRow("latin1 ttom") << "latin1" << QStringLiteral("똠") << QByteArray::fromHex("8C63");
        // A utf8mb4 database is expected to hold plain UTF-8.
        QTest::newRow("utf8mb4") << "utf8mb4" << QStringLiteral("똠홍") << QStringLiteral("똠홍").toUtf8();
    }
    void roundTrip()
    {
        QFETCH(QString, charset);
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        Scratch s(charset);
        QCOMPARE(s.conn->characterSet(), charset);
        Query q(*s.conn, "insert into t (uname) values (:n)");
        q.bindValue("n", text).exec();
        DataSet ds = s.conn->select("select uname, hex(uname) h from t");
        QCOMPARE(ds.value(0, "uname").toString(), text);
        // hex() gives upper-case digits, so the expected bytes are upper-cased; toLatin1 is enough
        // because hex digits are ASCII.
        QCOMPARE(ds.value(0, "h").toString().toLatin1(), stored.toHex().toUpper());
        // A lookup by the same text finds it.
        Query f(*s.conn, "select count(*) from t where uname = :n");
        // The lookup binds the same QString, so it matches only if the parameter is encoded
        // exactly as it was for the insert.
        QCOMPARE(f.bindValue("n", text).open().value(0, 0).toInt(), 1);
    }

    // A result reads every cell as stored, however its texts repeat down a column: the same short text
    // row after row, empty beside null, a column that turns into many distinct texts half way, texts
    // that differ only in their last byte, and signed whole numbers.
    void resultCellsAsStored_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::newRow("euckr") << "euckr";
        QTest::newRow("latin1") << "latin1";
        QTest::newRow("utf8mb4") << "utf8mb4";
    }
    void resultCellsAsStored()
    {
        QFETCH(QString, charset);
        Scratch s(charset);
        s.conn->execute("CREATE TABLE r (id int primary key, txt varchar(20), num int)");
        // Nine texts cycled by i % 9: short ones, an empty one, texts differing only in their last
        // character and texts that are prefixes of one another.
        const QStringList repeated{"05", "", QStringLiteral("남"), QStringLiteral("전체"), "abcdefg", "abcdefh",
                                   "abcdefgh", QStringLiteral("가나다a"), QStringLiteral("가나다ab")};
        QVector<QVariant> texts;
        QVector<int> numbers;
        for (int i = 0; i < 400; ++i) {
            QVariant t;
            // Rows 3, 10, 17 and so on are null, inside the distinct range as well, so nulls fall
            // among every kind of run.
            if (i % 7 == 3)
                t = QVariant(); // null
            else if (i >= 150 && i < 300)
                t = QStringLiteral("값%1").arg(i); // many distinct short texts
            else
                t = repeated.at(i % repeated.size());
            texts << t;
            // Row 5 holds the int maximum and row 7 the minimum, written as -2147483647 - 1
            // because 2147483648 does not fit in int; the others alternate sign, e.g. row 3 gives
            // -3000009 and row 4 gives 4000012, and row 399 stays within int.
            numbers << (i == 5 ? 2147483647 : i == 7 ? -2147483647 - 1 : (i % 2 ? -1 : 1) * i * 1000003);
            Query q(*s.conn, "insert into r values (:id, :t, :n)");
            q.bindValue("id", i).bindValue("t", t).bindValue("n", numbers.last()).exec();
        }
        const DataSet ds = s.conn->select("select txt, num from r order by id");
        QCOMPARE(ds.rowCount(), 400);
        for (int i = 0; i < 400; ++i) {
            const QVariant v = ds.value(i, 0);
            // Null is checked first so that an empty text and a null are told apart; only non-null
            // cells must come back as QString.
            QVERIFY2(v.isNull() == texts.at(i).isNull(), qPrintable(QString::number(i)));
            if (!texts.at(i).isNull()) {
                QCOMPARE(v.typeId(), int(QMetaType::QString));
                QCOMPARE(v.toString(), texts.at(i).toString());
            }
            // Numbers must come back typed as int, not as text.
            QCOMPARE(ds.value(i, 1).typeId(), int(QMetaType::Int));
            QCOMPARE(ds.value(i, 1).toInt(), numbers.at(i));
        }
    }

    void euckrComparesKoreanExactly()
    {
        // E8AB B1E6 B5BF differs from 홍길동 only in its first byte; latin1's collation calls them equal.
        QByteArray other = QByteArray::fromHex("E8ABB1E6B5BF");
        for (QString cs : {QStringLiteral("euckr"), QStringLiteral("latin1")}) {
            // Each pass builds its own database, dropped at the end of the iteration before the
            // next is made.
            Scratch s(cs);
            Query q(*s.conn, "insert into t (uname) values (:n)");
            q.bindValue("n", QStringLiteral("홍길동")).exec();
            Query f(*s.conn, "select count(*) from t where uname = :n");
            int found = f.bindValue("n", other).open().value(0, 0).toInt();
            QCOMPARE(found, cs == "euckr" ? 0 : 1);
        }
    }

    void caseInsensitiveAscii()
    {
        Scratch s("euckr");
        s.conn->execute("insert into t (uname) values ('Class 3')");
        Query f(*s.conn, "select count(*) from t where uname = :n");
        // The euckr database's comparison ignores ASCII case, so the lower-case lookup finds
        // 'Class 3'.
        QCOMPARE(f.bindValue("n", "class 3").open().value(0, 0).toInt(), 1);
    }

    void refusesUnencodableBeforeWriting()
    {
        Scratch s("euckr");
        Query q(*s.conn, "insert into t (uname) values (:n)");
        // Binding the unencodable emoji does not throw; the refusal comes from exec.
        q.bindValue("n", QStringLiteral("홍😀"));
        try {
            q.exec();
            QFAIL("no error");
        } catch (const DbError &e) {
            // The message names the character that could not be encoded.
            QVERIFY(e.message().contains(QStringLiteral("😀")));
        }
        // No row exists, so the refusal came before anything was written.
        QCOMPARE(s.conn->select("select count(*) from t").value(0, 0).toInt(), 0);
    }

    void optionFileReadableByOthersIsRefused()
    {
        QTemporaryDir dir;
        QString p = dir.filePath("zarq2.cnf");
        // A copy, so the permissions of the shared test option file stay as they are.
        QFile::copy(TestDb::optionFile(), p);
        // Readable by others, which connect must refuse.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        Connection c;
        c.setOptionFile(p, "central");
        c.setHostName("127.0.0.1");
        QVERIFY_THROWS_EXCEPTION(DbError, c.connect());
        QVERIFY(!c.isConnected());
        // With owner-only permissions the same Connection object connects, so a refused connect
        // leaves it reusable.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        c.connect();
        QVERIFY(c.isConnected());
    }

    void serverErrorCarriesMessage()
    {
        auto c = TestDb::connect();
        try {
            c->execute("select * from no_such_db.no_such_table");
            QFAIL("no error");
        } catch (const DbError &e) {
            // A server error carries a nonzero code and a nonempty message.
            QVERIFY(e.code() != 0);
            QVERIFY(!e.message().isEmpty());
        }
        // The connection is still usable.
        QCOMPARE(c->select("select 1+1").value(0, 0).toInt(), 2);
    }

    void notConnectedWithoutAutoConnect()
    {
        Connection c;
        // A Connection that was never connected throws on select instead of connecting by itself.
        QVERIFY_THROWS_EXCEPTION(DbError, c.select("select 1"));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
