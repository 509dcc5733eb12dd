/*
 * Tests the update check end to end against a loopback HTTP server. Each case writes an update.ini
 * and a publisher key into a fresh InstallDir, serves a list and its signature, runs the updater,
 * then inspects the global state G() and the server's request log. The server is started once, and
 * its log is cleared before each test, so the request counts belong to one test. Most cases go
 * through check(); the stall and size cases build TDM themselves so that they can set limits on
 * G() after ResetUpdaterState().
 */
#include "global.h"
#include "tdm.h"
#include "testhttpserver.h"
#include "testsigning.h"
#include "inifile.h"
#include "updaterfixture.h"
#include <QtTest>

// The update check against a loopback server: the request, the answers and the faults of the transfer.
class TestFetch : public QObject
{
    Q_OBJECT
    TestHttpServer server;
    // Signs every list served here; its public half is installed as publisher.pem, so lists signed
    // with another key are refused.
    TestKey key;
    QByteArray validList() const
    {
        // A list at version 2.0 with one file, a.txt, on this server; tests that expect an update
        // need its signature too.
        return updateList(QStringLiteral("2.0"), fileEntry(QStringLiteral("a.txt"), server.url("/a.txt")));
    }

    // Points update.ini at the given path, installs the public key, runs loadUpdate and reports
    // whether an update was found; callers read the rest from G().
    bool check(const InstallDir &inst, const QString &path)
    {
        inst.write(QStringLiteral("update.ini"), updateIni(server.url(path)));
        key.writePublic(inst.file(QStringLiteral("publisher.pem")));
        loadUpdate(inst);
        return G().UpdateNeeded;
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init() { server.clearLog(); }

    // Exactly two requests: the list first, then its signature at the same address plus ".sig".
    // Only the first one's headers are compared.
    void requestCarriesTheTwoHeaders()
    {
        InstallDir inst;
        serveList(server, key, "/list.xml", validList());
        QVERIFY(check(inst, "/list.xml"));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(1).path, QByteArray("/list.xml.sig"));
        const TestHttpServer::Request r = server.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QByteArray("/list.xml"));
        QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/4.0 (compatible; ICS)"));
        QCOMPARE(r.headers.value("accept"), QByteArray("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
        QCOMPARE(G().FileCount, 1);
        QCOMPARE(G().FileList->GetFile(0)->URL, server.url("/a.txt"));
    }

    void signedListWithDocumentTypeIsNoUpdate()
    {
        // Swaps the version for an entity reference and declares the entity in a DOCTYPE right
        // after the XML declaration, so the list is validly signed but carries a document type.
        QByteArray list = validList().replace("<version>2.0</version>", "<version>&v;</version>");
        list.insert(list.indexOf("?>") + 2, "\n<!DOCTYPE update [<!ENTITY v \"2.0\">]>");
        // Guards against a replace that matched nothing, which would make the test pass for the
        // wrong reason.
        QVERIFY(list.contains("&v;"));
        serveList(server, key, "/doctype.xml", list);
        InstallDir inst;
        QVERIFY(!check(inst, "/doctype.xml"));
        QCOMPARE(G().FileCount, 0);
    }

    // A body that ends early and a non-200 status both mean no update, even though the body is a
    // correctly signed list.
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("due");
        QTest::newRow("200") << 200 << int(TestHttpServer::Normal) << true;
        QTest::newRow("no content length") << 200 << int(TestHttpServer::NoLength) << true;
        QTest::newRow("slow body") << 200 << int(TestHttpServer::Slow) << true;
        QTest::newRow("chunked body") << 200 << int(TestHttpServer::Chunked) << true;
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
        // Chunk size and pause shape the Slow and Chunked modes; the other modes may ignore them.
        r.chunk = 64;
        r.pauseMs = 5;
        server.set("/list.xml", r);
        // The signature is always served normally, so only the list's answer varies between rows.
        server.set("/list.xml.sig", listSignature(key, validList()));
        InstallDir inst;
        QCOMPARE(check(inst, "/list.xml"), due);
    }

    void relocations_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("due");
        QTest::newRow("one") << 1 << true;
        QTest::newRow("five") << 5 << true;
        // Five relocations are followed and six are not; with six, /final.xml is never requested.
        QTest::newRow("six") << 6 << false;
    }
    void relocations()
    {
        QFETCH(int, count);
        QFETCH(bool, due);
        server.set("/final.xml", validList());
        server.setRelocations(QStringLiteral("/moved%1").arg(count), count, server.url("/final.xml"));
        // The signature lies at the list's own address + ".sig".
        server.set(QStringLiteral("/moved%1.sig").arg(count), listSignature(key, validList()));
        InstallDir inst;
        QCOMPARE(check(inst, QStringLiteral("/moved%1").arg(count)), due);
        QCOMPARE(server.requestCount("/final.xml"), due ? 1 : 0);
    }

    // The list never finishes arriving; with a 500 ms limit the check ends without an update. No
    // publisher key is written, so this result rests on the list failing, not on a valid update
    // being found.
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
        // Building TDM runs the check with the state set just above.
        TDM dm;
        QVERIFY(!G().UpdateNeeded);
    }

    void oversizedListRefused()
    {
        InstallDir inst;
        QByteArray big = validList();
        // Adding 8, the length of "<update>", puts a 2000-byte comment just inside the root
        // element, so the list exceeds the 1500-byte cap while its content is unchanged.
        big.insert(big.indexOf("<update>") + 8, "<!--" + QByteArray(2000, 'x') + "-->");
        serveList(server, key, "/big.xml", big);
        inst.write(QStringLiteral("update.ini"), updateIni(server.url("/big.xml")));
        key.writePublic(inst.file(QStringLiteral("publisher.pem")));
        ResetUpdaterState();
        G().AppPath = inst.path();
        G().ListMaxBytes = 1500;
        { TDM dm; }
        QVERIFY(!G().UpdateNeeded);
        // The same list under the cap is read.
        G().ListMaxBytes = 1024 * 1024;
        // The first run left state behind, so it is reset before the same list is read again under
        // a 1 MiB cap.
        ResetUpdaterState();
        G().AppPath = inst.path();
        { TDM dm; }
        QVERIFY(G().UpdateNeeded);
    }

    void closedPortOrOtherSchemeIsNoUpdate_data()
    {
        QTest::addColumn<QString>("url");
        // Port 1 on loopback has no listener, a file: URL is another scheme, and "::::" is no
        // usable address.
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
    // None of these configurations may send any request, so the server log must stay empty.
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
        serveList(server, key, "/bad.xml", "<u><version>2</version><description><![CDATA[d]]></description>"
                                           "<updateurl>http://127.0.0.1/x</updateurl><mainrun>false</mainrun></u>");
        InstallDir inst;
        // The list is signed but still fails, yet the main run stays switched off, as G().MainRun
        // shows.
        QVERIFY(!check(inst, "/bad.xml"));
        QVERIFY(!G().MainRun);
    }

    // A list counts only with the publisher's signature; otherwise none of its values takes effect.
    void unsignedListIsNoUpdate_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::newRow("none") << "none";
        QTest::newRow("another key") << "other key";
        QTest::newRow("of another list") << "other list";
        QTest::newRow("of the file message form") << "file form";
        QTest::newRow("not found, error page") << "404";
        QTest::newRow("no publisher key installed") << "no key";
    }
    // Each row serves a list that would turn the main run off and name other programs; no row
    // supplies a valid signature that can be checked against an installed key.
    void unsignedListIsNoUpdate()
    {
        QFETCH(QString, signature);
        const QByteArray list = updateList("2.0", fileEntry("a.txt", server.url("/a.txt")),
                                           "<mainrun>false</mainrun><mainexe>evil</mainexe><afterrun>evil</afterrun>");
        server.set("/u.xml", list);
        // Clears any signature left by an earlier row, so the "none" row gets no signature at all.
        server.remove("/u.xml.sig");
        TestKey other;
        if (signature == "other key")
            server.set("/u.xml.sig", listSignature(other, list));
        else if (signature == "other list")
            server.set("/u.xml.sig", listSignature(key, validList()));
        else if (signature == "file form")
            server.set("/u.xml.sig", key.sign(list));
        else if (signature == "404")
            server.set("/u.xml.sig", listSignature(key, list), 404);
        else if (signature == "no key")
            server.set("/u.xml.sig", listSignature(key, list));
        InstallDir inst;
        inst.write("update.ini", updateIni(server.url("/u.xml")));
        if (signature != "no key")
            key.writePublic(inst.file("publisher.pem"));
        loadUpdate(inst);
        QVERIFY(!G().UpdateNeeded);
        QVERIFY(G().MainRun); // as update.ini says
        // The update address stays the one from update.ini, and a.txt is never fetched.
        QCOMPARE(G().UpdateUrl, server.url("/u.xml"));
        QVERIFY(G().NewMainExe.isEmpty() && G().AfterRun.isEmpty() && G().AppName.isEmpty());
        QCOMPARE(G().FileCount, 0);
        QCOMPARE(server.requestCount("/a.txt"), 0);
    }

    // A signed list whose program names or address may not be used is refused whole, before anything
    // could be written.
    void refusedListValues_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::newRow("mainexe leads out") << "<mainexe>../outside.sh</mainexe>";
        QTest::newRow("mainexe leads out, backslashes") << "<mainexe>..\\..\\bin\\sh</mainexe>";
        QTest::newRow("mainexe absolute") << "<mainexe>/bin/sh</mainexe>";
        QTest::newRow("mainexe drive") << "<mainexe>C:\\evil.exe</mainexe>";
        QTest::newRow("mainexe is update.ini") << "<mainexe>update.ini</mainexe>";
        QTest::newRow("afterrun leads out") << "<afterrun>../../usr/bin/env</afterrun>";
        QTest::newRow("afterrun absolute") << "<afterrun>/usr/bin/env</afterrun>";
        QTest::newRow("updateurl of a file") << "<updateurl>file:///etc/passwd</updateurl>";
        QTest::newRow("updateurl no address") << "<updateurl>::::</updateurl>";
    }
    void refusedListValues()
    {
        QFETCH(QString, extra);
        // An element placed first wins over the list's own updateurl further down.
        QByteArray list = updateList("2.0", fileEntry("a.txt", server.url("/a.txt")), "<mainrun>false</mainrun>");
        // The extra element goes straight after the opening tag, ahead of the list's own elements.
        list.replace("<update>\n", "<update>\n" + extra.toUtf8() + "\n");
        serveList(server, key, "/r.xml", list);
        InstallDir inst;
        QVERIFY(!check(inst, "/r.xml"));
        QVERIFY(G().MainRun);
        // MainExe keeps the value it had before the list was read, because the whole list is
        // refused.
        QCOMPARE(G().MainExe, QStringLiteral("ZARQ2"));
        QCOMPARE(G().UpdateUrl, server.url("/r.xml"));
        QVERIFY(G().NewMainExe.isEmpty() && G().AfterRun.isEmpty());
        QCOMPARE(G().FileCount, 0);
    }
};

// Runs every private slot in order, with initTestCase once and init before each test.
QTEST_MAIN(TestFetch)
#include "tst_fetch.moc"
