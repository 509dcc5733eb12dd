/*
 * Tests the data module: a fresh environment's connections stay closed and point at their
 * databases, gym host and database are chosen between the registry and Config.ini, NextId, user
 * settings, and errors that reach callers. initTestCase points the client library's default socket
 * at a path the test owns. It must run before any connection. noOptionFileNoConnectionAttempt uses
 * that path as a trap. It first proves that a connection on the defaults lands there, then proves
 * that the data module never gets there when no option file exists.
 */
#include "inifile.h"
#include "programdir.h"
#include "registry.h"
#include "tdm.h"
#include "testdb.h"
#include "usersettings.h"
#include <QtTest>
#include <mysql.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {
// A listening local socket that accepts nothing by itself: whatever tries to connect waits in its queue.
int listenAt(const QString &path)
{
    // addr is zero-initialised, so the copied path ends in a zero only while it is shorter than
    // sun_path. A failed socket() gives -1 here as well.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0)
        return -1;
    // Non-blocking, so accept in takeWaiting returns at once with an error instead of waiting on
    // an empty queue.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}
// Takes one waiting connection off the queue and closes it; false when none waits.
bool takeWaiting(int fd)
{
    // On the non-blocking listener, any failure of accept counts as nothing waiting.
    const int c = accept(fd, nullptr, nullptr);
    if (c < 0)
        return false;
    close(c);
    return true;
}
}

class TestTDM : public QObject
{
    Q_OBJECT
    QTemporaryDir trapDir;

private slots:
    void initTestCase()
    {
        // Where the connector's defaults would take a connection (read once, when the client library
        // starts): a socket of the test's own.
        QVERIFY(trapDir.isValid());
        // The client library reads this only when it starts, so it must be set before any
        // connection in this process.
        qputenv("MYSQL_UNIX_PORT", QFile::encodeName(trapDir.filePath("mysqld.sock")));
    }

    void createdClosed()
    {
        TestDb::Environment env;
        QVERIFY(!env.dm().ZCon.isConnected());
        QCOMPARE(DM, &env.dm());
        QCOMPARE(env.dm().conmorvelta.database(), QString("morvelta"));
        QCOMPARE(env.dm().conSaju.database(), QString("mirabase"));
    }

    void loadGymSettings_data()
    {
        QTest::addColumn<QStringList>("registry"); // GymDomain, GymDB ("-" = absent)
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        // Per these rows the registry is used only when both values are there: with GymDB absent,
        // host and database both come from the ini, although GymDomain is set.
        QTest::newRow("registry") << QStringList{"reg.host", "regdb"} << "[host]\nhost=ini.host\nDBName=inidb\n"
                                  << "reg.host" << "regdb";
        QTest::newRow("registry without GymDB") << QStringList{"reg.host", "-"} << "[host]\nhost=ini.host\nDBName=inidb\n"
                                                << "ini.host" << "inidb";
        // Section and key names match regardless of case; a missing DBName leaves the database
        // empty.
        QTest::newRow("section in capitals") << QStringList{"-", "-"} << "[HOST]\nHOST=h2\ndbname=d2\n" << "h2" << "d2";
        QTest::newRow("nothing anywhere") << QStringList{"-", "-"} << QString() << "" << "";
        QTest::newRow("missing key") << QStringList{"-", "-"} << "[host]\nhost=only\n" << "only" << "";
    }
    void loadGymSettings()
    {
        QFETCH(QStringList, registry);
        QFETCH(QString, ini);
        QFETCH(QString, host);
        QFETCH(QString, database);
        TestDb::Environment env;
        env.connectGym();
        Registry reg;
        reg.openKey("\\qavr\\morvelta\\", true);
        if (registry[0] != "-")
            reg.writeString("GymDomain", registry[0]);
        if (registry[1] != "-")
            reg.writeString("GymDB", registry[1]);
        // A null ini writes no Config.ini at all, so "nothing anywhere" finds no file.
        if (!ini.isNull()) {
            QFile f(ProgramDir::file("Config.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini.toLatin1());
        }
        env.dm().LoadGymSettings();
        QCOMPARE(env.dm().ZCon.hostName(), host);
        QCOMPARE(env.dm().ZCon.database(), database);
        // The open connection keeps working on the login's database.
        QVERIFY(env.dm().ZCon.isConnected());
        // LoadGymSettings changes only ZCon's stored host and database; the open session still
        // reports the login's database.
        QCOMPARE(env.dm().OpenQuery("select database()").value(0, 0).toString(), env.gym().name());
    }

    void nextId()
    {
        TestDb::Environment env;
        env.connectGym();
        // An empty table gives 1; after codes 7 and 3 the result is 8, the largest code plus one,
        // not the row count plus one.
        QCOMPARE(NextId("code", "b_bodyItem_ability"), 1);
        env.gym().exec("insert into b_bodyItem_ability (code, ability_name) values (7, 'x'), (3, 'y')");
        QCOMPARE(NextId("code", "b_bodyItem_ability"), 8);
        QVERIFY_THROWS_EXCEPTION(db::DbError, NextId("code", "no_such_table"));
    }

    void userSettings()
    {
        TestDb::Environment env;
        // An absent setting returns the given default, here empty and then "dflt".
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", ""), QString());
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", "dflt"), QString("dflt"));
        WriteUserSetting("ZARQ2", "ID", QStringLiteral("도장"));
        // Section and key are looked up regardless of case, and the Korean value comes back
        // unchanged.
        QCOMPARE(ReadUserSetting("zarq2", "id", ""), QStringLiteral("도장"));
    }

    // Without an option file the connector would go to its own defaults (a local server, the login name
    // as user). The program must not try at all, and must say where it looked.
    void noOptionFileNoConnectionAttempt()
    {
        QTemporaryDir program, config;
        QVERIFY(program.isValid() && config.isValid());
        const QString oldProgram = ProgramDir::path();
        ProgramDir::set(program.path());
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString socketPath = trapDir.filePath("mysqld.sock");
        // The trap listens on the same path as MYSQL_UNIX_PORT from initTestCase.
        const int trap = listenAt(socketPath);
        QVERIFY(trap >= 0);
        // Runs on every exit, including a failed QVERIFY, so later tests see the old program dir
        // and environment.
        auto restore = qScopeGuard([&] {
            close(trap);
            QFile::remove(socketPath);
            if (oldConfig.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
            ProgramDir::set(oldProgram);
        });

        // The trap is where a connection on the connector's defaults goes.
        std::thread control([] {
            // Connects on a separate thread with every argument null, that is, on the defaults;
            // the 2-second timeouts end the attempt once the trap drops it.
            MYSQL *m = mysql_init(nullptr);
            unsigned timeout = 2;
            mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
            mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &timeout);
            mysql_real_connect(m, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0);
            mysql_close(m);
        });
        bool reached = false;
        // Polls up to 3000 times, 10 ms apart, about 30 seconds, until the control connection is
        // queued.
        for (int i = 0; i < 3000 && !reached; ++i) {
            reached = takeWaiting(trap);
            if (!reached)
                QThread::msleep(10);
        }
        // Joined only after the poll, because the connect blocks until the trap takes and closes
        // its connection.
        control.join();
        QVERIFY2(reached, "a connection on the connector's defaults does not reach the trap");

        QVERIFY(db::defaultOptionFile().isEmpty());
        const QStringList places = db::optionFilePlaces();
        // The option file is looked for first in the program directory, then under
        // XDG_CONFIG_HOME, in that order.
        QCOMPARE(places, QStringList({program.filePath("zarq2.cnf"), config.filePath("zarq2/zarq2.cnf")}));
        TDM dm;
        for (db::Connection *c : {&dm.conmorvelta, &dm.ZCon, &dm.conSaju}) {
            try {
                c->connect();
                QFAIL("connected without settings");
            } catch (const db::DbError &e) {
                // Each message must start with the fixed text and name every place searched.
                QVERIFY2(e.message().startsWith(QStringLiteral("연결 설정 파일이 없습니다.")), qPrintable(e.message()));
                for (const QString &place : places)
                    QVERIFY2(e.message().contains(place), qPrintable(e.message()));
            }
            QVERIFY(!c->isConnected());
        }
        // An auto-connecting statement does not try either.
        QVERIFY_THROWS_EXCEPTION(db::DbError, dm.conmorvelta.select("select 1"));
        // Nothing is queued after all these failures, so no attempt reached the default socket.
        QVERIFY(!takeWaiting(trap));
    }

    void openQueryErrorsReachCaller()
    {
        TestDb::Environment env;
        QVERIFY_THROWS_EXCEPTION(db::DbError, env.dm().OpenQuery("select 1")); // closed until the login
        env.connectGym();
        // A bad statement on an open connection throws instead of returning an empty result.
        QVERIFY_THROWS_EXCEPTION(db::DbError, env.dm().OpenQuery("select * from nope"));
    }
};

QTEST_GUILESS_MAIN(TestTDM)
#include "tst_tdm.moc"
