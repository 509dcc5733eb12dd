#include "db/columnlimit.h"
#include "db/dberror.h"
#include "db/query.h"
#include "testdb.h"
#include <QtTest>

// Text limits counted the way each column counts: a varchar of a euckr database in characters (a Hangul
// syllable is one), one of a latin1 database (earlier installations, 949 bytes stored as they come) and a
// text column in bytes. A text filled exactly to the limit is stored whole; one character more is refused
// before anything is sent, with the real limit in the message.
class TestColumnLimit : public QObject
{
    Q_OBJECT

private slots:
    void limits_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("full");     // exactly what varchar(5) holds
        QTest::addColumn<QString>("message");  // the refusal of one character more
        QTest::newRow("euckr, Hangul") << "euckr" << QStringLiteral("가나다라똠") << QStringLiteral("최대 5자까지");
        QTest::newRow("euckr, mixed") << "euckr" << QStringLiteral("a가b나c") << QStringLiteral("최대 5자까지");
        QTest::newRow("latin1, Hangul") << "latin1" << QStringLiteral("가나a") << QStringLiteral("최대 5바이트까지");
        QTest::newRow("latin1, ascii") << "latin1" << QStringLiteral("abcde") << QStringLiteral("최대 5바이트까지");
    }
    void limits()
    {
        QFETCH(QString, charset);
        QFETCH(QString, full);
        QFETCH(QString, message);
        TestDb::GymDatabase gym({}, charset);
        gym.exec("create table lim (v varchar(5), c char(5), x text) charset " + charset);
        gym.exec("set session sql_mode = 'STRICT_ALL_TABLES'");
        db::Connection &c = gym.connection();
        const auto limits = db::ColumnLimit::ofTable(c, "lim");
        const bool characters = charset == "euckr";
        QCOMPARE(limits.value("v"), (db::ColumnLimit::Limit{5, characters}));
        QCOMPARE(limits.value("c"), (db::ColumnLimit::Limit{5, characters}));
        QCOMPARE(limits.value("x"), db::ColumnLimit::bytes(65535));

        db::ColumnLimit::check(c, "칸", full, limits.value("v"));
        db::Query q(c, "insert into lim (v, c) values (:v, :v)");
        q.bindValue("v", full).exec();
        QCOMPARE(c.select("select v, c from lim").value(0, 0).toString(), full);
        QCOMPARE(c.select("select v, c from lim").value(0, 1).toString(), full);

        for (const QString &over : {full + "z", full + QStringLiteral("하")}) {
            try {
                db::ColumnLimit::check(c, "칸", over, limits.value("v"));
                QFAIL(qPrintable(over + " was not refused"));
            } catch (const db::DbError &e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("칸은(는) ") + message), qPrintable(e.message()));
            }
            // What the server would have done with it: the limit is the server's own.
            QVERIFY_THROWS_EXCEPTION(db::DbError, db::Query(c, "insert into lim (v) values (:v)").bindValue("v", over).exec());
        }
    }
};

QTEST_GUILESS_MAIN(TestColumnLimit)
#include "tst_columnlimit.moc"
