#include "db/blockingcall.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "db/query.h"
#include "ownserver.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>
#include <errmsg.h>
#include <qpa/qwindowsysteminterface.h>
#include <memory>
#include <thread>

using namespace db;

// A window that counts its repaints and keeps the keys it receives.
struct Probe : QWidget {
    int paints = 0;
    QString typed;
    void paintEvent(QPaintEvent *) override { ++paints; }
    void keyPressEvent(QKeyEvent *e) override { typed += e->text(); }
    // Shown and focused, a repaint due and a key press queued as the window system queues one, to be
    // delivered by whichever event loop runs next.
    bool waitingWithKey(Qt::Key key, const QString &text)
    {
        setFocusPolicy(Qt::StrongFocus);
        show();
        activateWindow();
        if (!QTest::qWaitForWindowExposed(this) || !QTest::qWaitForWindowActive(this))
            return false;
        setFocus();
        QCoreApplication::processEvents();
        paints = 0;
        update();
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(windowHandle(), QEvent::KeyPress,
                                                                                            key, Qt::NoModifier, text);
        return true;
    }
};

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

    // A block of statements handed to the connection's thread as one call: its statements run there one
    // after the other without going back to the window's thread; a statement that fails inside the block
    // reaches the caller and its transaction keeps nothing; the window repaints and takes no key meanwhile.
    void blockOfStatements()
    {
        auto c = connectTo();
        Probe probe;
        QVERIFY(probe.waitingWithKey(Qt::Key_B, QStringLiteral("b")));

        const auto window = std::this_thread::get_id();
        std::thread::id block, inner;
        int typedInside = -1;
        runBlocking([&] {
            block = std::this_thread::get_id();
            Transaction t(*c);
            c->execute(QStringLiteral("insert into t (uname) values ('블록1')"));
            // Long enough for the window's thread to wait in its loop.
            c->select(QStringLiteral("select sleep(0.5)"));
            runBlocking([&] { inner = std::this_thread::get_id(); });
            c->execute(QStringLiteral("insert into t (uname) values ('블록2')"));
            t.commit();
            typedInside = int(probe.typed.size());
        });
        QVERIFY(block != window);
        QVERIFY(inner == block);
        QCOMPARE(rows(QStringLiteral("블록1")) + rows(QStringLiteral("블록2")), 2);
        QVERIFY(probe.paints > 0);
        QCOMPARE(typedInside, 0);
        QTRY_COMPARE(probe.typed, QStringLiteral("b"));

        try {
            runBlocking([&] {
                Transaction t(*c);
                c->execute(QStringLiteral("insert into t (uname) values ('블록3')"));
                c->execute(QStringLiteral("insert into no_such_table values (1)"));
                t.commit();
            });
            QFAIL("no error from the block");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("no_such_table")), qPrintable(e.message()));
        }
        QCOMPARE(rows(QStringLiteral("블록3")), 0);
        QVERIFY(!c->inTransaction());

        // What the window's thread does meanwhile runs there; its failure reaches the caller once the
        // block has ended, whole.
        std::thread::id meanwhile;
        try {
            runBlocking([&] { c->execute(QStringLiteral("insert into t (uname) values ('블록4')")); },
                        [&] {
                            meanwhile = std::this_thread::get_id();
                            throw std::runtime_error("painting failed");
                        });
            QFAIL("the failure of the meanwhile part was lost");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(meanwhile == window);
        QCOMPARE(rows(QStringLiteral("블록4")), 1);
        QCOMPARE(c->select(QStringLiteral("select uname from t where id = 1")).value(0, 0).toString(), QStringLiteral("홍길동"));
    }

    // A stalled server: the statement ends with the timeout message instead of waiting for ever, the
    // window repaints meanwhile, and a key pressed during the stall waits until the statement has ended
    // (it must not start other work on the connection).
    void stalledServerTimesOut()
    {
        auto c = connectTo();
        c->setReadWriteTimeout(2);
        c->connect();

        Probe probe;
        QVERIFY(probe.waitingWithKey(Qt::Key_A, QStringLiteral("a")));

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
