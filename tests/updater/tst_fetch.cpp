#include "global.h"
#include "tdm.h"
#include "testhttpserver.h"
#include "updaterfixture.h"
#include <QtTest>

// The update check against a loopback server: the request, the answers and the faults of the transfer.
class TestFetch : public QObject
{
    Q_OBJECT
    TestHttpServer server;
    QByteArray validList() const
    {
        return updateList(QStringLiteral("2.0"), fileEntry(QStringLiteral("a.txt"), server.url("/a.txt")));
    }

    bool check(const InstallDir &inst, const QString &path)
    {
        inst.write(QStringLiteral("update.ini"), updateIni(server.url(path)));
        loadUpdate(inst);
        return G().UpdateNeeded;
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init() { server.clearLog(); }

    void requestCarriesTheTwoHeaders()
    {
        InstallDir inst;
        server.set("/list.xml", validList());
        QVERIFY(check(inst, "/list.xml"));
        QCOMPARE(server.requests().size(), 1);
        const TestHttpServer::Request r = server.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QByteArray("/list.xml"));
        QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/4.0 (compatible; ICS)"));
        QCOMPARE(r.headers.value("accept"), QByteArray("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
        QCOMPARE(G().FileCount, 1);
        QCOMPARE(G().FileList->GetFile(0)->URL, server.url("/a.txt"));
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("due");
        QTest::newRow("200") << 200 << int(TestHttpServer::Normal) << true;
        QTest::newRow("no content length") << 200 << int(TestHttpServer::NoLength) << true;
        QTest::newRow("slow body") << 200 << int(TestHttpServer::Slow) << true;
        QTest::newRow("truncated body") << 200 << int(TestHttpServer::Truncated) << false;
        QTest::newRow("404 with a list as body") << 404 << int(TestHttpServer::Normal) << false;
        QTest::newRow("500 with a list as body") << 500 << int(TestHttpServer::Normal) << false;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QFETCH(bool, due);
        TestHttpServer::Route r;
        r.status = status;
        r.body = validList();
        r.mode = TestHttpServer::Mode(mode);
        r.chunk = 64;
        r.pauseMs = 5;
        server.set("/list.xml", r);
        InstallDir inst;
        QCOMPARE(check(inst, "/list.xml"), due);
    }

    void relocations_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("due");
        QTest::newRow("one") << 1 << true;
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }
    void relocations()
    {
        QFETCH(int, count);
        QFETCH(bool, due);
        server.set("/final.xml", validList());
        server.setRelocations(QStringLiteral("/moved%1").arg(count), count, server.url("/final.xml"));
        InstallDir inst;
        QCOMPARE(check(inst, QStringLiteral("/moved%1").arg(count)), due);
        QCOMPARE(server.requestCount("/final.xml"), due ? 1 : 0);
    }

    void stalledListTimesOut()
    {
        TestHttpServer::Route r;
        r.body = validList();
        r.mode = TestHttpServer::Stall;
        r.chunk = 10;
        server.set("/stall.xml", r);
        InstallDir inst;
        inst.write(QStringLiteral("update.ini"), updateIni(server.url("/stall.xml")));
        ResetUpdaterState();
        G().AppPath = inst.path();
        G().ListTimeoutMs = 500;
        TDM dm;
        QVERIFY(!G().UpdateNeeded);
    }

    void oversizedListRefused()
    {
        InstallDir inst;
        QByteArray big = validList();
        big.insert(big.indexOf("<update>") + 8, "<!--" + QByteArray(2000, 'x') + "-->");
        server.set("/big.xml", big);
        inst.write(QStringLiteral("update.ini"), updateIni(server.url("/big.xml")));
        ResetUpdaterState();
        G().AppPath = inst.path();
        G().ListMaxBytes = 1500;
        { TDM dm; }
        QVERIFY(!G().UpdateNeeded);
        // The same list under the cap is read.
        G().ListMaxBytes = 1024 * 1024;
        ResetUpdaterState();
        G().AppPath = inst.path();
        { TDM dm; }
        QVERIFY(G().UpdateNeeded);
    }

    void closedPortOrOtherSchemeIsNoUpdate_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("nobody listening") << "http://127.0.0.1:1/list.xml";
        QTest::newRow("file scheme") << "file:///etc/hostname";
        QTest::newRow("not an address") << "::::";
    }
    void closedPortOrOtherSchemeIsNoUpdate()
    {
        QFETCH(QString, url);
        InstallDir inst;
        inst.write(QStringLiteral("update.ini"), updateIni(url));
        loadUpdate(inst);
        QVERIFY(!G().UpdateNeeded);
    }

    void noRequestWithoutCheck_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no update.ini") << QByteArray();
        QTest::newRow("check off") << QByteArray("[updater]\nupdateurl=URL\n[main]\nupdatecheck=false\n");
        QTest::newRow("no address") << QByteArray("[updater]\nupdateurl=\n[main]\nupdatecheck=true\n");
    }
    void noRequestWithoutCheck()
    {
        QFETCH(QByteArray, ini);
        server.set("/list.xml", validList());
        InstallDir inst;
        if (!ini.isEmpty())
            inst.write(QStringLiteral("update.ini"), QByteArray(ini).replace("URL", server.url("/list.xml").toUtf8()));
        loadUpdate(inst);
        QVERIFY(!G().UpdateNeeded);
        QCOMPARE(server.requests().size(), 0);
    }

    void failedListStillDecidesMainRun()
    {
        // The list switches the main program off before it turns out to lack its application name.
        server.set("/bad.xml", "<u><version>2</version><description><![CDATA[d]]></description>"
                               "<updateurl>x</updateurl><mainrun>false</mainrun></u>");
        InstallDir inst;
        QVERIFY(!check(inst, "/bad.xml"));
        QVERIFY(!G().MainRun);
    }
};

QTEST_MAIN(TestFetch)
#include "tst_fetch.moc"
