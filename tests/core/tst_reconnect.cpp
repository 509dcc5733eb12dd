#include "db/connection.h"
#include "db/query.h"
#include "ownserver.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>
#include <errmsg.h>
#include <qpa/qwindowsysteminterface.h>
#include <memory>

using namespace db;

// A restarted or stalled server, on a server of the test's own.
class TestReconnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<OwnServer> server;

    std::unique_ptr<Connection> connectTo(const QString &database = QStringLiteral("rc"))
    {
        auto c = std::make_unique<Connection>();
        c->setOptionFile(server->optionFile(), QStringLiteral("central"));
        c->setHostName(QStringLiteral("127.0.0.1"));
        c->setDatabase(database);
        c->connect();
        return c;
    }

    int rows(const QString &name)
    {
        auto c = connectTo();
        Query q(*c, QStringLiteral("select count(*) from t where uname = :n"));
        return q.bindValue(QStringLiteral("n"), name).open().value(0, 0).toInt();
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<OwnServer>();
        auto admin = connectTo(QString());
        admin->execute(QStringLiteral("CREATE DATABASE rc CHARACTER SET euckr"));
        auto c = connectTo();
        c->execute(QStringLiteral("CREATE TABLE t (id int auto_increment primary key, uname varchar(30))"));
        c->execute(QStringLiteral("INSERT INTO t (uname) VALUES ('홍길동')"));
    }
    void cleanupTestCase() { server.reset(); }

    // The server is killed and started again between two statements: the second one runs on a new
    // connection, in the database and character set of the first.
    void secondStatementAfterRestart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("select") << "select";
        QTest::newRow("insert") << "insert";
        QTest::newRow("query with parameters") << "query";
    }
    void secondStatementAfterRestart()
    {
        QFETCH(QString, kind);
        auto c = connectTo();
        QCOMPARE(c->select(QStringLiteral("select uname from t where id = 1")).value(0, 0).toString(),
                 QStringLiteral("홍길동"));
        // The login's database stays, even when the settings name another one meanwhile.
        c->setDatabase(QStringLiteral("mysql"));
        server->kill();
        server->start();
        const QString name = QStringLiteral("똠%1").arg(kind);
        if (kind == "select") {
            QCOMPARE(c->select(QStringLiteral("select uname from t where id = 1")).value(0, 0).toString(),
                     QStringLiteral("홍길동"));
        } else if (kind == "insert") {
            QCOMPARE(c->execute(QStringLiteral("insert into t (uname) values ('%1')").arg(name)), 1);
            QCOMPARE(rows(name), 1);
        } else {
            Query q(*c, QStringLiteral("insert into t (uname) values (:n)"));
            QCOMPARE(q.bindValue(QStringLiteral("n"), name).exec(), 1);
            QCOMPARE(rows(name), 1);
        }
        QCOMPARE(c->characterSet(), QStringLiteral("euckr"));
        QCOMPARE(c->select(QStringLiteral("select database()")).value(0, 0).toString(), QStringLiteral("rc"));
    }

    // While the server is down a statement fails with an error; once it is back the same connection
    // object works again.
    void downThenBack()
    {
        auto c = connectTo();
        server->kill();
        try {
            c->select(QStringLiteral("select 1"));
            QFAIL("no error while the server is down");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("데이터베이스 서버에 연결할 수 없습니다.\n")),
                     qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, c->execute(QStringLiteral("insert into t (uname) values ('x')")));
        server->start();
        QCOMPARE(c->select(QStringLiteral("select count(*) from t where uname = 'x'")).value(0, 0).toInt(), 0);
    }

    // A stalled server: the statement ends with the timeout message instead of waiting for ever, the
    // window repaints meanwhile, and a key pressed during the stall waits until the statement has ended
    // (it must not start other work on the connection).
    void stalledServerTimesOut()
    {
        auto c = connectTo();
        c->setReadWriteTimeout(2);
        c->connect();

        struct Probe : QWidget {
            int paints = 0;
            QString typed;
            void paintEvent(QPaintEvent *) override { ++paints; }
            void keyPressEvent(QKeyEvent *e) override { typed += e->text(); }
        } probe;
        probe.setFocusPolicy(Qt::StrongFocus);
        probe.show();
        probe.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        QVERIFY(QTest::qWaitForWindowActive(&probe));
        probe.setFocus();
        QCoreApplication::processEvents();
        probe.paints = 0;
        probe.update();
        // Queued as the window system queues a key press, to be delivered by whichever event loop runs.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            probe.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));

        QElapsedTimer clock;
        clock.start();
        {
            ResumeGuard stalled(*server);
            try {
                c->select(QStringLiteral("select uname from t"));
                QFAIL("no error from a stalled server");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("응답하지 않아")), qPrintable(e.message()));
                QVERIFY(e.message().contains(QStringLiteral("2초")));
            }
        }
        // Ends at the limit, not at the end of the stall (generous bound: this only catches no limit).
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(probe.paints > 0);
        QCOMPARE(probe.typed, QString());
        QTRY_COMPARE(probe.typed, QStringLiteral("a"));
        // After the stall the next statement connects again.
        QCOMPARE(c->select(QStringLiteral("select uname from t where id = 1")).value(0, 0).toString(),
                 QStringLiteral("홍길동"));
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
