#include "db/columnlimit.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dayrowlock.h"
#include "dbversion.h"
#include "membermessage.h"
#include "ownserver.h"
#include "testdb.h"
#include "tmember.h"
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

using namespace db;

// Every write happens once, whole, or visibly not at all: on the real server.
class TestIntegrity : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb::GymDatabase> gym;

    std::unique_ptr<Connection> second()
    {
        auto c = TestDb::connect(gym->name());
        return c;
    }
    int count(const QString &sql) { return second()->select(sql).value(0, 0).toInt(); }
    DataSet read(const QString &sql) { return second()->select(sql); }
    // Waits until a session of the server has ended (its statement finished, its closed link noticed).
    void waitGone(qint64 session)
    {
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("select count(*) from information_schema.processlist where id = %1")
                                           .arg(session))
                                     == 0,
                                 60000);
    }

    // The database as an older installation left it: the two tables without their unique keys.
    void dropUniqueKeys()
    {
        Connection &c = gym->connection();
        c.execute(QStringLiteral("alter table DatebodyList drop index DatebodyList_uid_setdate, "
                                 "add index DatebodyList_uid_setdate (uid, setdate)"));
        c.execute(QStringLiteral("alter table bodymsghis drop index bodymsghis_uid_regdate, "
                                 "add index bodymsghis_uid_regdate (uid, regdate)"));
        DayRowLock::forget(c, QStringLiteral("DatebodyList"));
        DayRowLock::forget(c, QStringLiteral("bodymsghis"));
    }
    // A user of the gym database of its own, with the given rights and account options; asUser()
    // connects as it.
    QTemporaryDir userDir;
    QString userName;
    void makeUser(const QString &prefix, const QString &rights, const QString &options = {})
    {
        userName = prefix + QString::number(QCoreApplication::applicationPid());
        Connection &c = gym->connection();
        c.execute(QStringLiteral("create or replace user '%1'@'127.0.0.1' identified by 'pw-%1' %2").arg(userName, options));
        c.execute(QStringLiteral("grant %1 on `%2`.* to '%3'@'127.0.0.1'").arg(rights, gym->name(), userName));
        QFile f(userDir.filePath(QStringLiteral("user.cnf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[user]\nhost=127.0.0.1\nport=%1\nuser=%2\npassword=pw-%2\n")
                    .arg(qEnvironmentVariable("ZARQ2_DB_PORT"), userName)
                    .toLatin1());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // May read, write and create tables, but not change one.
    void makeUserWithoutAlter()
    {
        makeUser(QStringLiteral("noalter"), QStringLiteral("select, insert, update, delete, create"));
    }
    std::unique_ptr<Connection> asUser(unsigned timeout = Connection::DefaultReadWriteTimeout)
    {
        auto c = std::make_unique<Connection>();
        c->setReadWriteTimeout(timeout);
        c->setOptionFile(userDir.filePath(QStringLiteral("user.cnf")), QStringLiteral("user"));
        c->setHostName(QStringLiteral("127.0.0.1"));
        c->setDatabase(gym->name());
        c->setReadCommitted(true);
        c->connect();
        return c;
    }

private slots:
    void init() { gym = std::make_unique<TestDb::GymDatabase>(); }
    void cleanup()
    {
        if (!userName.isEmpty())
            gym->exec(QStringLiteral("drop user if exists '%1'@'127.0.0.1'").arg(userName));
        userName.clear();
        gym.reset();
    }

    // A write whose answer does not come within the connection's own timeout may have run: it says so.
    // Before it says so the statement is ended on the server and its session has gone, so whatever is
    // read next is final: the lock let go afterwards applies nothing. A read that times out changed
    // nothing and is left to finish; inside a transaction nothing is kept.
    void timeoutOutcome_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<bool>("plainUser"); // only the rights on the tables, as a gym's account has
        QTest::newRow("update of a locked row") << "update" << true << false;
        QTest::newRow("update of a locked row, plain user") << "update" << true << true;
        QTest::newRow("single insert") << "insert" << true << false;
        QTest::newRow("insert in a transaction") << "transaction" << false << false;
        QTest::newRow("read") << "select" << false << false;
    }
    void timeoutOutcome()
    {
        QFETCH(QString, kind);
        QFETCH(bool, unknown);
        QFETCH(bool, plainUser);
        // The trigger waits for a row that another session holds, so the insert goes on as soon as that
        // session lets go, and not before.
        gym->exec(QStringLiteral("create table gate (id int primary key) engine=InnoDB"));
        gym->exec(QStringLiteral("insert into gate values (1)"));
        gym->exec(QStringLiteral("create trigger slow before insert on DatebodyList for each row "
                                 "set @g = (select id from gate where id = 1 for update)"));
        gym->exec(QStringLiteral("insert into bodymsg (num, subject, comment) values (1, '안내', '처음')"));
        auto blocker = second();
        blocker->execute(QStringLiteral("start transaction"));
        blocker->select(QStringLiteral("select id from gate where id = 1 for update"));
        blocker->select(QStringLiteral("select num from bodymsg where num = 1 for update"));
        std::unique_ptr<Connection> c;
        if (plainUser) {
            makeUser(QStringLiteral("plain"), QStringLiteral("select, insert, update, delete"));
            c = asUser(1);
        } else {
            c = TestDb::connect(gym->name());
            c->setReadWriteTimeout(1);
            c->connect();
        }
        const qint64 session = c->select(QStringLiteral("select connection_id()")).value(0, 0).toLongLong();
        QCOMPARE(qint64(c->threadId()), session);
        const QString insert = QStringLiteral("insert into DatebodyList (uid, setdate, stature, weight) "
                                              "values ('kid', '2026-12-11', 140, 35)");
        try {
            if (kind == QLatin1String("update")) {
                c->execute(QStringLiteral("update bodymsg set comment = '나중' where num = 1"));
            } else if (kind == QLatin1String("insert")) {
                c->execute(insert);
            } else if (kind == QLatin1String("transaction")) {
                Transaction t(*c);
                c->execute(insert);
                t.commit();
            } else {
                c->select(QStringLiteral("select id from gate where id = 1 for update"));
            }
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.outcomeUnknown(), unknown);
            if (unknown) {
                QVERIFY2(e.message().startsWith(QStringLiteral("저장되었는지 확인하지 못했습니다.")), qPrintable(e.message()));
                QVERIFY2(e.message().contains(QStringLiteral("서버에서 다시 읽은 내용을 확인한 뒤")), qPrintable(e.message()));
            }
            if (kind != QLatin1String("select"))
                QVERIFY2(!e.message().contains(QStringLiteral("중단")), qPrintable(e.message()));
            if (kind == QLatin1String("transaction"))
                QVERIFY2(e.message().contains(QStringLiteral("되돌렸습니다")), qPrintable(e.message()));
        }
        if (kind != QLatin1String("select")) {
            // Gone before anyone reads again, with the other session's locks still held.
            QCOMPARE(count(QStringLiteral("select count(*) from information_schema.processlist where id = %1").arg(session)), 0);
        }
        blocker->execute(QStringLiteral("commit"));
        waitGone(session);
        QCOMPARE(count(QStringLiteral("select count(*) from DatebodyList")), 0);
        QCOMPARE(read(QStringLiteral("select comment from bodymsg where num = 1")).value(0, 0).toString(), QStringLiteral("처음"));
        // The connection is usable again.
        QCOMPARE(c->select(QStringLiteral("select 7")).value(0, 0).toInt(), 7);
        c->execute(QStringLiteral("update bodymsg set comment = '나중' where num = 1"));
        QCOMPARE(read(QStringLiteral("select comment from bodymsg where num = 1")).value(0, 0).toString(), QStringLiteral("나중"));
    }

    // When the statement cannot be ended (here: the account may hold only one connection, and the old
    // session still holds it), the outcome stays unknown and the message says that it may still land.
    void aStatementThatCannotBeEndedIsSaidSo()
    {
        makeUser(QStringLiteral("oneconn"), QStringLiteral("select, insert, update, delete"),
                 QStringLiteral("with max_user_connections 1"));
        Connection &root = gym->connection();
        root.execute(QStringLiteral("insert into bodymsg (num, subject, comment) values (1, '안내', '처음')"));
        auto blocker = second();
        blocker->execute(QStringLiteral("start transaction"));
        blocker->select(QStringLiteral("select num from bodymsg where num = 1 for update"));
        auto c = asUser(1);
        const qint64 session = qint64(c->threadId());
        try {
            c->execute(QStringLiteral("update bodymsg set comment = '나중' where num = 1"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY(e.outcomeUnknown());
            QVERIFY2(e.message().startsWith(QStringLiteral("저장되었는지 확인하지 못했습니다.")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("나중에 저장될 수도 있습니다")), qPrintable(e.message()));
        }
        // As said: the statement was still waiting, and lands once the lock goes.
        QCOMPARE(count(QStringLiteral("select count(*) from information_schema.processlist where id = %1").arg(session)), 1);
        blocker->execute(QStringLiteral("commit"));
        waitGone(session);
        QCOMPARE(read(QStringLiteral("select comment from bodymsg where num = 1")).value(0, 0).toString(), QStringLiteral("나중"));
    }

    // Two connections write the same member and day at the same moment, many times over: one row, with
    // the values of one of them.
    void racingWriters_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("keyed");
        QTest::newRow("measurement") << "measurement" << true;
        QTest::newRow("day's message") << "message" << true;
        // A user who may not add the keys: the login step leaves them out, the writers lock instead.
        QTest::newRow("measurement, no right to add the key") << "measurement" << false;
        QTest::newRow("day's message, no right to add the key") << "message" << false;
    }
    void racingWriters()
    {
        QFETCH(QString, what);
        QFETCH(bool, keyed);
        if (!keyed) {
            dropUniqueKeys();
            makeUserWithoutAlter();
            auto c = asUser();
            DbVersion(*c).EnsureUniqueKeys();
            QVERIFY(!DayRowLock::keyed(*c, QStringLiteral("DatebodyList")));
            QVERIFY(!DayRowLock::keyed(*c, QStringLiteral("bodymsghis")));
        }
        constexpr int Rounds = 30;
        std::atomic<int> ready{0};
        std::atomic<int> failures{0};
        QString name = gym->name();
        auto writer = [&](double value) {
            auto c = keyed ? TestDb::connect(name) : asUser();
            for (int r = 0; r < Rounds; ++r) {
                const QDate day = QDate(2026, 1, 1).addDays(r);
                // Both start each round together.
                ++ready;
                while (ready.load() < 2 * (r + 1))
                    std::this_thread::yield();
                try {
                    if (what == QLatin1String("measurement")) {
                        TMember m(*c);
                        m.FUid = QStringLiteral("kid");
                        m.FStature = value;
                        m.FWeight = value / 4;
                        m.FSetDate = day;
                        if (m.SaveBody() != 1)
                            ++failures;
                    } else {
                        SaveMemberMessage(*c, QStringLiteral("kid"), QStringLiteral("개별"),
                                          QStringLiteral("메시지 %1").arg(value), day);
                    }
                } catch (...) {
                    ++failures;
                }
            }
        };
        std::thread a(writer, 130.0);
        std::thread b(writer, 131.0);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        if (what == QLatin1String("measurement")) {
            QCOMPARE(count(QStringLiteral("select count(*) from DatebodyList")), Rounds);
            QCOMPARE(count(QStringLiteral("select count(*) from DatebodyList where stature not in (130, 131)")), 0);
        } else {
            QCOMPARE(count(QStringLiteral("select count(*) from bodymsghis")), Rounds);
        }
    }

    // Without the key, a writer of a member and day waits for another that holds the lock, and then
    // replaces what that one stored instead of adding a second row.
    void writerWaitsForTheLockHolder_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("measurement") << "measurement";
        QTest::newRow("day's message") << "message";
    }
    void writerWaitsForTheLockHolder()
    {
        QFETCH(QString, what);
        dropUniqueKeys();
        const QDate day(2026, 12, 11);
        const bool measurement = what == QLatin1String("measurement");
        const QString table = measurement ? QStringLiteral("DatebodyList") : QStringLiteral("bodymsghis");
        auto first = TestDb::connect(gym->name());
        qint64 second = 0;
        std::atomic<int> result{0};
        std::thread other;
        // Joined also when a check below gives up early (after the lock has gone).
        struct Join {
            std::thread &t;
            ~Join()
            {
                if (t.joinable())
                    t.join();
            }
        } join{other};
        {
            Transaction t(*first);
            // Lower case: the member's identifier is compared without regard to case, so is its lock.
            DayRowLock lock(*first, table, QStringLiteral("kid"), day);
            first->execute(measurement ? QStringLiteral("insert into DatebodyList (uid, setdate, stature, weight) "
                                                        "values ('kid', '2026-12-11', 130, 30)")
                                       : QStringLiteral("insert into bodymsghis (uid, comment, chk, regdate, moddate) "
                                                        "values ('kid', '첫째', '개별', '2026-12-11', '2026-12-11')"));
            other = std::thread([&] {
                auto c = TestDb::connect(gym->name());
                second = c->select(QStringLiteral("select connection_id()")).value(0, 0).toLongLong();
                try {
                    if (measurement) {
                        TMember m(*c);
                        m.FUid = QStringLiteral("KID");
                        m.FStature = 131;
                        m.FWeight = 31;
                        m.FSetDate = day;
                        result = m.SaveBody();
                    } else {
                        SaveMemberMessage(*c, QStringLiteral("KID"), QStringLiteral("개별"), QStringLiteral("둘째"), day);
                        result = 1;
                    }
                } catch (...) {
                    result = -1;
                }
            });
            // The other writer waits for the lock, with the first one's row not yet committed.
            QTRY_VERIFY_WITH_TIMEOUT(second != 0 && count(QStringLiteral("select count(*) from information_schema.processlist "
                                                                         "where id = %1 and state = 'User lock'")
                                                               .arg(second)) == 1,
                                     60000);
            t.commit();
        } // the lock goes here, after the commit
        other.join();
        QCOMPARE(result.load(), 1);
        if (measurement) {
            const DataSet r = read(QStringLiteral("select stature, weight from DatebodyList"));
            QCOMPARE(r.rowCount(), 1);
            QCOMPARE(r.value(0, 0).toDouble(), 131.0);
        } else {
            const DataSet r = read(QStringLiteral("select comment from bodymsghis"));
            QCOMPARE(r.rowCount(), 1);
            QCOMPARE(r.value(0, 0).toString(), QStringLiteral("둘째"));
        }
    }

    // At login a user who may not add the keys merges what it can and goes on: no error, the schema
    // version is still checked and recorded, and rows stored twice are merged without losing a value.
    void loginWithoutAlterRight()
    {
        dropUniqueKeys();
        Connection &root = gym->connection();
        root.execute(QStringLiteral("insert into DatebodyList (NO, uid, setdate, stature, weight) values "
                                    "(1, 'kid', '2026-12-11', 130, 30), (2, 'kid', '2026-12-11', 131, null)"));
        makeUserWithoutAlter();
        auto c = asUser();
        DbVersion v(*c);
        int asked = 0;
        v.Confirm = [&](const QString &) {
            ++asked;
            return false;
        };
        v.CheckDBVersions({QStringLiteral("ZARQ2")});
        QCOMPARE(asked, 1);
        QCOMPARE(root.select(QStringLiteral("select ZARQ2 from DB_VERSION")).value(0, 0).toString(),
                 QString::fromLatin1(DbVersion::ProgramVersion));
        const DataSet recs = root.select(QStringLiteral("select NO, stature, weight from DatebodyList"));
        QCOMPARE(recs.rowCount(), 1);
        QCOMPARE(recs.value(0, 1).toDouble(), 131.0);
        QCOMPARE(recs.value(0, 2).toDouble(), 30.0);
        QVERIFY(!DayRowLock::hasUniqueKey(root, QStringLiteral("DatebodyList"), {QStringLiteral("uid"), QStringLiteral("setdate")}));
        QVERIFY(!DayRowLock::keyed(*c, QStringLiteral("DatebodyList")));
    }

    // Texts longer than their column are refused before sending, in bytes of code page 949, whatever
    // the server's sql_mode; a text that just fits is stored whole.
    void textLimits_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("hangul");
        QTest::addColumn<int>("ascii");
        QTest::addColumn<bool>("fits");
        for (const char *mode : {"STRICT_TRANS_TABLES", ""}) {
            const QByteArray m = *mode ? "strict" : "not strict";
            QTest::newRow(m + ", 33,000 syllables") << mode << 33000 << 0 << false;
            QTest::newRow(m + ", exactly 65,535 bytes") << mode << 32767 << 1 << true;
            QTest::newRow(m + ", one byte over") << mode << 32767 << 2 << false;
        }
    }
    void textLimits()
    {
        QFETCH(QString, mode);
        QFETCH(int, hangul);
        QFETCH(int, ascii);
        QFETCH(bool, fits);
        Connection &c = gym->connection();
        c.execute(QStringLiteral("set session sql_mode = '%1'").arg(mode));
        const QString text = QString(hangul, QChar(0xAC00)) + QString(ascii, QLatin1Char('a'));
        try {
            SaveMemberMessage(c, QStringLiteral("kid"), QStringLiteral("개별"), text, QDate(2026, 12, 11));
            QVERIFY(fits);
        } catch (const DbError &e) {
            QVERIFY2(!fits, qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(QStringLiteral("안내문 내용은(는) 최대 65,535바이트")), qPrintable(e.message()));
        }
        const DataSet stored = c.select(QStringLiteral("select length(comment) from bodymsghis"));
        QCOMPARE(stored.rowCount(), fits ? 1 : 0);
        if (fits)
            QCOMPARE(stored.value(0, 0).toInt(), 65535);
    }

    // The server dies inside a transaction: the statement after it fails without a new session, nothing
    // of the transaction is kept, and after it the connection works again.
    void serverKilledInTransaction()
    {
        OwnServer server;
        auto open = [&] {
            auto c = std::make_unique<Connection>();
            c->setOptionFile(server.optionFile(), QStringLiteral("central"));
            c->setHostName(QStringLiteral("127.0.0.1"));
            c->setDatabase(QStringLiteral("tx"));
            c->connect();
            return c;
        };
        {
            auto admin = std::make_unique<Connection>();
            admin->setOptionFile(server.optionFile(), QStringLiteral("central"));
            admin->setHostName(QStringLiteral("127.0.0.1"));
            admin->connect();
            admin->execute(QStringLiteral("create database tx character set euckr"));
            auto c = open();
            c->execute(QStringLiteral("create table r (no int auto_increment primary key, uid varchar(30)) engine=InnoDB"));
            c->execute(QStringLiteral("create table v (r int, item varchar(30)) engine=InnoDB"));
        }
        auto c = open();
        c->execute(QStringLiteral("insert into r (uid) values ('before')"));
        const quint64 before = c->lastInsertId();
        QVERIFY(before > 0);
        try {
            Transaction t(*c);
            c->execute(QStringLiteral("insert into r (uid) values ('kid')"));
            const quint64 key = c->lastInsertId();
            QCOMPARE(key, before + 1);
            server.kill();
            server.start();
            c->execute(QStringLiteral("insert into v (r, item) values (%1, '키')").arg(key));
            t.commit();
            QFAIL("the transaction went on across a lost connection");
        } catch (const DbError &e) {
            QVERIFY2(!e.outcomeUnknown(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("되돌렸습니다")), qPrintable(e.message()));
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(c->select(QStringLiteral("select count(*) from r where uid = 'kid'")).value(0, 0).toInt(), 0);
        QCOMPARE(c->select(QStringLiteral("select count(*) from v")).value(0, 0).toInt(), 0);
        // A key is only ever the one of the statement that made it.
        c->execute(QStringLiteral("insert into r (uid) values ('after')"));
        QCOMPARE(c->lastInsertId(),
                 quint64(c->select(QStringLiteral("select no from r where uid = 'after'")).value(0, 0).toLongLong()));
    }

    // Each shape of rows stored twice in an older database: the login step merges it on the server, so
    // bytes code page 949 cannot decode (valid for the server's euckr) survive; the latest message wins,
    // a tie of dates going to the row stored last; a value the latest record lacks (0, null, empty),
    // also an item's value, comes from the latest older record that has it. The keys are added.
    void mergeShapes_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("checks"); // query, then the text it must give, in pairs
        const QString msg = QStringLiteral("insert into bodymsghis (uid, comment, chk, regdate, moddate) values ");
        const QString rec = QStringLiteral("insert into DatebodyList (NO, uid, setdate, stature, weight, note) values ");
        const QString val = QStringLiteral("insert into bodyItemInfo (bodyList_NO, MeasureItem, Measure_value) values ");
        QTest::newRow("message 949 cannot decode is the latest")
            << QStringList{msg + "('kid', '첫째', '개별', '2026-12-11', '2026-12-11'), "
                                 "('kid', unhex('C8ABA2E878'), '개별', '2026-12-11', '2026-12-12')"}
            << QStringList{"select group_concat(hex(comment)) from bodymsghis", "C8ABA2E878",
                           "select count(*) from bodymsghis_merged", "2"};
        QTest::newRow("message 949 cannot decode is older")
            << QStringList{msg + "('kid', unhex('C8ABA2E878'), '개별', '2026-12-11', '2026-12-11'), "
                                 "('kid', '둘째', '개별', '2026-12-11', '2026-12-12')"}
            << QStringList{"select group_concat(comment) from bodymsghis", "둘째",
                           "select count(*) from bodymsghis_merged where comment = unhex('C8ABA2E878')", "1"};
        QTest::newRow("same day: the one stored last")
            << QStringList{msg + "('kid', '먼저', '개별', '2026-12-11', '2026-12-11'), "
                                 "('kid', '가운데', '전체', '2026-12-11', '2026-12-11'), "
                                 "('kid', '나중', '개별', '2026-12-11', '2026-12-11')"}
            << QStringList{"select group_concat(comment) from bodymsghis", "나중"};
        QTest::newRow("a set message over a later cleared one")
            << QStringList{msg + "('kid', '설정', '개별', '2026-12-11', '2026-12-11'), "
                                 "('kid', '', '', '2026-12-11', '2026-12-12')"}
            << QStringList{"select group_concat(comment) from bodymsghis", "설정"};
        QTest::newRow("twins and identifiers in another case")
            << QStringList{msg + "('kid', '같음', '개별', '2026-12-11', '2026-12-11'), "
                                 "('KID', '같음', '개별', '2026-12-11', '2026-12-11'), "
                                 "('KID', '같음', '개별', '2026-12-11', '2026-12-11')"}
            << QStringList{"select group_concat(concat(uid, comment)) from bodymsghis", "KID같음",
                           "select count(*) from bodymsghis_merged", "3"};
        QTest::newRow("identifier 949 cannot decode")
            << QStringList{msg + "(unhex('A2E878'), '가', '개별', '2026-12-11', '2026-12-11'), "
                                 "(unhex('A2E878'), '나', '개별', '2026-12-11', '2026-12-12')",
                           rec + "(1, unhex('A2E878'), '2026-12-11', 130, 30, ''), (2, unhex('A2E878'), '2026-12-11', 131, 31, '')"}
            << QStringList{"select group_concat(concat(hex(uid), comment)) from bodymsghis", "A2E878나",
                           "select group_concat(concat(NO, hex(uid))) from DatebodyList", "2A2E878"};
        QTest::newRow("a batch's empty cells over real values")
            << QStringList{rec + "(1, 'kid', '2026-12-11', 130, 30, ''), (2, 'kid', '2026-12-11', 131, 0, '')",
                           val + "(1, '악력', 25), (1, '윗몸말아올리기', 15), (1, '오래달리기', 300), "
                                 "(2, '악력', 0), (2, '윗몸말아올리기', null), (2, '오래달리기', 280)"}
            << QStringList{"select concat_ws(' ', NO, stature, weight) from DatebodyList", "2 131 30",
                           "select group_concat(concat(MeasureItem, Measure_value) order by MeasureItem) from bodyItemInfo "
                           "where bodyList_NO = 2", "악력25,오래달리기280,윗몸말아올리기15",
                           "select count(*) from bodyItemInfo", "3",
                           "select group_concat(Measure_value order by Measure_value) from bodyItemInfo_merged", "15,25,300"};
        QTest::newRow("the latest older value, of three records")
            << QStringList{rec + "(1, 'kid', '2026-12-11', 130, 30, ''), (2, 'kid', '2026-12-11', 0, 31, ''), "
                                 "(3, 'kid', '2026-12-11', null, 0, '')",
                           val + "(1, '악력', 20), (2, '악력', 22), (3, '악력', 0)"}
            << QStringList{"select concat_ws(' ', NO, stature, weight) from DatebodyList", "3 130 31",
                           "select group_concat(Measure_value) from bodyItemInfo", "22"};
        QTest::newRow("note and item name 949 cannot decode")
            << QStringList{rec + "(1, 'kid', '2026-12-11', 130, 30, unhex('C8ABA2E878')), (2, 'kid', '2026-12-11', 131, 31, '')",
                           val + "(1, unhex('A2E8'), 7), (2, '악력', 22)"}
            << QStringList{"select hex(note) from DatebodyList", "C8ABA2E878",
                           "select group_concat(concat(hex(MeasureItem), '=', Measure_value) order by MeasureItem) "
                           "from bodyItemInfo where bodyList_NO = 2", "A2E8=7,BEC7B7C2=22"};
    }
    void mergeShapes()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, checks);
        dropUniqueKeys();
        Connection &c = gym->connection();
        for (const QString &sql : rows)
            c.execute(sql);

        DbVersion(c).EnsureUniqueKeys();

        QVERIFY(DayRowLock::hasUniqueKey(c, QStringLiteral("DatebodyList"), {QStringLiteral("uid"), QStringLiteral("setdate")}));
        QVERIFY(DayRowLock::hasUniqueKey(c, QStringLiteral("bodymsghis"), {QStringLiteral("uid"), QStringLiteral("regdate")}));
        for (int i = 0; i + 1 < checks.size(); i += 2)
            QCOMPARE(read(checks[i]).value(0, 0).toString(), checks[i + 1]);
    }

    // An older database holding measurements and messages twice: the login step merges them without
    // losing a value (the later values win, what only the older record had moves over, every removed
    // row is kept aside) and adds the unique keys; readers then list the member once.
    void duplicatesMerged()
    {
        Connection &c = gym->connection();
        c.execute(QStringLiteral("alter table DatebodyList drop index DatebodyList_uid_setdate, "
                                 "add index DatebodyList_uid_setdate (uid, setdate)"));
        c.execute(QStringLiteral("alter table bodymsghis drop index bodymsghis_uid_regdate, "
                                 "add index bodymsghis_uid_regdate (uid, regdate)"));
        c.execute(QStringLiteral("insert into members (uid, uname, uyear, umonth, uday, sex, bigo) values "
                                 "('kid', '강서아', 2016, '03', '15', '여', '입관')"));
        c.execute(QStringLiteral("insert into DatebodyList (NO, uid, setdate, stature, weight, note) values "
                                 "(1, 'kid', '2026-12-11', 130, 30, '메모'), (2, 'kid', '2026-12-11', 131, null, ''), "
                                 "(3, 'kid', '2026-12-12', 132, 31, '')"));
        c.execute(QStringLiteral("insert into bodyItemInfo (bodyList_NO, MeasureItem, Measure_value) values "
                                 "(1, '악력', 20), (1, '윗몸말아올리기', 15), (2, '악력', 22)"));
        c.execute(QStringLiteral("insert into bodymsghis (uid, comment, chk, regdate, moddate) values "
                                 "('kid', '첫째', '개별', curdate(), curdate()), ('kid', '', '', curdate(), curdate())"));
        TMember list(c);
        QCOMPARE(list.ListMembers(QString(), QString(), QString()), 1);
        QCOMPARE(list.FRows.rowCount(), 1);

        DbVersion(c).EnsureUniqueKeys();

        const DataSet recs = c.select(QStringLiteral("select NO, stature, weight, note from DatebodyList "
                                                     "where setdate = '2026-12-11'"));
        QCOMPARE(recs.rowCount(), 1);
        QCOMPARE(recs.value(0, 0).toInt(), 2);
        QCOMPARE(recs.value(0, 1).toDouble(), 131.0);
        QCOMPARE(recs.value(0, 2).toDouble(), 30.0);
        QCOMPARE(recs.value(0, 3).toString(), QStringLiteral("메모"));
        const DataSet values = c.select(QStringLiteral("select MeasureItem, Measure_value from bodyItemInfo "
                                                       "where bodyList_NO = 2 order by MeasureItem"));
        QCOMPARE(values.rowCount(), 2);
        QCOMPARE(values.value(0, 1).toDouble(), 22.0); // 악력, of the later record
        QCOMPARE(values.value(1, 1).toDouble(), 15.0); // moved over from the older one
        QCOMPARE(c.select(QStringLiteral("select count(*) from DatebodyList_merged where NO = 1")).value(0, 0).toInt(), 1);
        QCOMPARE(c.select(QStringLiteral("select Measure_value from bodyItemInfo_merged")).value(0, 0).toDouble(), 20.0);
        const DataSet msg = c.select(QStringLiteral("select comment, chk from bodymsghis"));
        QCOMPARE(msg.rowCount(), 1);
        QCOMPARE(msg.value(0, 0).toString(), QStringLiteral("첫째"));
        QCOMPARE(c.select(QStringLiteral("select count(*) from bodymsghis_merged")).value(0, 0).toInt(), 2);
        QCOMPARE(c.select(QStringLiteral("select count(*) from DatebodyList")).value(0, 0).toInt(), 2);

        // The keys hold from now on, and the step is done once.
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("insert into DatebodyList (uid, setdate) "
                                                                   "values ('KID', '2026-12-12')")));
        DbVersion(c).EnsureUniqueKeys();
        TMember again(c);
        again.FUid = QStringLiteral("kid");
        again.FStature = 140;
        again.FWeight = 35;
        again.FSetDate = QDate(2026, 12, 11);
        QCOMPARE(again.SaveBody(), 1);
        QCOMPARE(c.select(QStringLiteral("select stature from DatebodyList where setdate = '2026-12-11'")).value(0, 0).toDouble(),
                 140.0);
    }
};

QTEST_GUILESS_MAIN(TestIntegrity)
#include "tst_integrity.moc"
