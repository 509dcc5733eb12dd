#include "httpclient.h"
#include "release.h"
#include "testhttpserver.h"
#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A device that takes a given number of bytes and refuses the rest, as a full disk does.
class FullDisk : public QIODevice
{
public:
    explicit FullDisk(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 n) override
    {
        if (written + n > m_room)
            return -1;
        written += n;
        return n;
    }

private:
    qint64 m_room;
};

// The updater's HTTP client against loopback servers: the body, the digest and the limits of a transfer.
class TestHttp : public QObject
{
    Q_OBJECT
    TestHttpServer server;
    QTemporaryDir certs;

    // A self-signed certificate with its key for this run: <name>.pem and <name>.key in certs, valid for
    // the given subjectAltName. A self-signed certificate is its own authority, so a test trusts it by
    // giving the client its file.
    bool makeCertificate(const QString &name, const QString &altName)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 certs.filePath(name + ".key"), "-out", certs.filePath(name + ".pem"), "-days", "2", "-subj",
                 "/CN=" + name, "-addext", "subjectAltName=" + altName});
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            qWarning().noquote() << p.readAll();
        return ok;
    }
    // An https server with the named certificate.
    std::unique_ptr<TestHttpServer> tlsServer(const QString &name)
    {
        auto s = std::make_unique<TestHttpServer>();
        if (!s->startTls(certs.filePath(name + ".pem"), certs.filePath(name + ".key")))
            return nullptr;
        return s;
    }

    struct Result
    {
        int error = -1;
        int status = 0;
        int headers = 0;
        qint64 data = 0;
        QByteArray body;
    };
    static Result get(HttpClient &c, const QString &url)
    {
        Result r;
        QObject ctx;
        QObject::connect(&c, &HttpClient::headerEnd, &ctx, [&] { ++r.headers; });
        QObject::connect(&c, &HttpClient::docData, &ctx, [&](qint64 n) { r.data += n; });
        bool done = false;
        QObject::connect(&c, &HttpClient::requestDone, &ctx, [&](int e) {
            r.error = e;
            done = true;
        });
        if (!c.get(url))
            return r;
        // Every limit a test sets lies well below this; it only ends a test that hangs.
        QDeadlineTimer hang(120000);
        while (!done && !hang.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        r.status = c.statusCode();
        r.body = c.takeBody();
        return r;
    }

    // Sets an environment variable for one test and puts the old value back.
    struct Env
    {
        QByteArray name, old;
        bool had;
        Env(const char *n, const QByteArray &value)
            : name(n)
            , old(qgetenv(n))
            , had(qEnvironmentVariableIsSet(n))
        {
            qputenv(n, value);
        }
        ~Env()
        {
            if (had)
                qputenv(name.constData(), old);
            else
                qunsetenv(name.constData());
        }
    };

private slots:
    void initTestCase()
    {
        for (const char *n : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy", "no_proxy", "NO_PROXY"})
            qunsetenv(n);
        QVERIFY(server.start());
        QVERIFY(certs.isValid());
        QVERIFY(makeCertificate("loopback", "IP:127.0.0.1"));
        QVERIFY(makeCertificate("stranger", "IP:127.0.0.1"));
        QVERIFY(makeCertificate("elsewhere", "DNS:elsewhere.invalid"));
    }

    void bodyAndDigest_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("toSink");
        QTest::newRow("stated length, memory") << int(TestHttpServer::Normal) << false;
        QTest::newRow("stated length, sink") << int(TestHttpServer::Normal) << true;
        QTest::newRow("no stated length, sink") << int(TestHttpServer::NoLength) << true;
        QTest::newRow("chunked, sink") << int(TestHttpServer::Chunked) << true;
        QTest::newRow("chunked, memory") << int(TestHttpServer::Chunked) << false;
    }
    void bodyAndDigest()
    {
        QFETCH(int, mode);
        QFETCH(bool, toSink);
        QByteArray body;
        for (int i = 0; i < 300000; ++i)
            body += char(i * 7 + i / 251);
        TestHttpServer::Route r;
        r.body = body;
        r.mode = TestHttpServer::Mode(mode);
        r.chunk = 10000;
        server.set("/body", r);
        HttpClient c;
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        Sha256 digest;
        if (toSink)
            c.setSink(&sink);
        c.setDigest(&digest);
        const Result res = get(c, server.url("/body"));
        QCOMPARE(res.error, 0);
        QCOMPARE(res.status, 200);
        QCOMPARE(res.headers, 1);
        QCOMPARE(res.data, body.size());
        QCOMPARE(c.contentLength(), mode == TestHttpServer::Normal ? body.size() : -1);
        QCOMPARE(toSink ? sink.data() : res.body, body);
        QCOMPARE(digest.result(), Sha256::of(body));
    }

    // One client fetches one body after another (the thread, the handles and the writer's blocks are kept
    // between them): every body and digest is the one served, whatever came before it, an abort or a
    // failure included.
    void oneClientManyBodies()
    {
        struct Step
        {
            const char *path;
            qint64 size;
            TestHttpServer::Mode mode;
            bool toSink;
        };
        const Step steps[] = {
            {"/s-empty", 0, TestHttpServer::Normal, true},
            {"/s-big", 9 * 1024 * 1024 + 123, TestHttpServer::Normal, true}, // more than the writer's blocks
            {"/s-one", 1, TestHttpServer::Normal, true},
            {"/s-memory", 70000, TestHttpServer::Chunked, false},
            {"/s-nolength", 1024 * 1024 + 1, TestHttpServer::NoLength, true},
            {"/s-cut", 600000, TestHttpServer::Truncated, true},
            {"/s-held", 3000, TestHttpServer::Hold, true},
            {"/s-chunked", 2 * 1024 * 1024 - 7, TestHttpServer::Chunked, true},
            {"/s-big2", 5 * 1024 * 1024, TestHttpServer::Normal, true},
        };
        HttpClient c;
        quint32 x = 12345;
        for (const Step &step : steps) {
            QByteArray body(step.size, Qt::Uninitialized);
            for (char &ch : body) {
                x = x * 1103515245u + 12345u;
                ch = char(x >> 23);
            }
            TestHttpServer::Route r;
            r.body = body;
            r.mode = step.mode;
            r.chunk = 65536;
            server.set(QString::fromLatin1(step.path), r);
            QBuffer sink;
            sink.open(QIODevice::WriteOnly);
            Sha256 digest;
            c.setSink(step.toSink ? &sink : nullptr);
            c.setDigest(&digest);
            if (step.mode == TestHttpServer::Hold) {
                int done = -1;
                QObject ctx;
                connect(&c, &HttpClient::requestDone, &ctx, [&](int e) { done = e; });
                QVERIFY(c.get(server.url(QString::fromLatin1(step.path))));
                QTRY_COMPARE(server.requestCount(QString::fromLatin1(step.path)), 1);
                c.abort();
                QCOMPARE(done, int(HttpClient::Cancelled));
                server.release();
                continue;
            }
            const Result res = get(c, server.url(QString::fromLatin1(step.path)));
            if (step.mode == TestHttpServer::Truncated) {
                QCOMPARE(res.error, int(HttpClient::RemoteHostClosed));
                continue;
            }
            QCOMPARE(res.error, 0);
            QCOMPARE(res.status, 200);
            QCOMPARE(res.data, step.size);
            QCOMPARE(step.toSink ? sink.data() : res.body, body);
            QCOMPARE(digest.result(), Sha256::of(body));
        }
    }

    // Requests one after another to a server that keeps its connections open go over one connection, each
    // with its own body.
    void connectionKeptForTheNextRequest()
    {
        QStringList paths;
        for (int i = 0; i < 4; ++i) {
            TestHttpServer::Route r;
            r.body = QByteArray(1000 + 300000 * i, char('a' + i));
            r.mode = TestHttpServer::KeepAlive;
            paths << QStringLiteral("/kept%1").arg(i);
            server.set(paths.last(), r);
        }
        HttpClient c;
        const int before = server.connectionCount();
        for (const QString &p : paths) {
            const Result res = get(c, server.url(p));
            QCOMPARE(res.error, 0);
            QCOMPARE(res.body, server.bodyAt(p));
        }
        QCOMPARE(server.connectionCount() - before, 1);
    }

    // Answers a web server does not give end in a failure, bounded by the limits, not by the time limit.
    void refusedAnswers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("error");
        const int failure = HttpClient::ProtocolFailure;
        QTest::newRow("trailer that never ends") << int(TestHttpServer::EndlessTrailer) << 5000 << failure;
        QTest::newRow("two different stated lengths") << int(TestHttpServer::TwoLengths) << 5000 << failure;
        QTest::newRow("body that never ends") << int(TestHttpServer::Endless) << 5000 << int(HttpClient::TooLarge);
        QTest::newRow("body cut off") << int(TestHttpServer::Truncated) << 5000 << int(HttpClient::RemoteHostClosed);
        QTest::newRow("stated length over the limit") << int(TestHttpServer::Normal) << (1 << 20) + 1
                                                      << int(HttpClient::TooLarge);
        QTest::newRow("no stated length, over the limit") << int(TestHttpServer::NoLength) << (1 << 20) + 1
                                                          << int(HttpClient::TooLarge);
    }
    void refusedAnswers()
    {
        QFETCH(int, mode);
        QFETCH(int, size);
        QFETCH(int, error);
        TestHttpServer::Route r;
        r.body = QByteArray(size, 'b');
        r.mode = TestHttpServer::Mode(mode);
        server.set("/bad", r);
        HttpClient c;
        c.setMaxBody(1 << 20);
        c.setTotalTimeout(100000); // far beyond what a test may wait: the refusal comes first
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        c.setSink(&sink);
        const Result res = get(c, server.url("/bad"));
        QCOMPARE(res.error, error);
        QVERIFY(sink.size() <= (1 << 20));
        if (mode == TestHttpServer::Normal)
            QCOMPARE(sink.size(), 0); // refused at the headers
    }

    // A disk that fills up early, in the middle or at the last byte: the transfer ends as a write failure,
    // not as a missing file, and nothing is written past the room.
    void fullDiskIsASinkFailure_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("room");
        QTest::newRow("small body") << 400000 << 100000;
        QTest::newRow("large body, full early") << 8 * 1024 * 1024 + 5 << 1024 * 1024;
        QTest::newRow("full at the last byte") << 3 * 1024 * 1024 << 3 * 1024 * 1024 - 1;
    }
    void fullDiskIsASinkFailure()
    {
        QFETCH(int, size);
        QFETCH(int, room);
        server.set("/big", QByteArray(size, 'x'));
        HttpClient c;
        FullDisk disk(room);
        c.setSink(&disk);
        const Result res = get(c, server.url("/big"));
        QCOMPARE(res.error, int(HttpClient::SinkFailed));
        QCOMPARE(res.status, 200);
        QVERIFY(disk.written <= room);
    }

    // Once abort() returns, nothing more is written to the sink: the download file is free at once.
    void abortLetsGoOfTheSink()
    {
        TestHttpServer::Route r;
        r.body = QByteArray(4 * 1024 * 1024, 's');
        r.mode = TestHttpServer::Slow;
        r.chunk = 64 * 1024;
        r.pauseMs = 10;
        server.set("/slow-big", r);
        HttpClient c;
        FullDisk disk(r.body.size());
        c.setSink(&disk);
        Sha256 digest;
        c.setDigest(&digest);
        qint64 reported = 0;
        connect(&c, &HttpClient::docData, this, [&](qint64 n) { reported += n; });
        QVERIFY(c.get(server.url("/slow-big")));
        QTRY_VERIFY(reported > 0);
        c.abort();
        const qint64 written = disk.written;
        QTest::qWait(100);
        QCOMPARE(disk.written, written);
        QVERIFY(written < r.body.size());
    }

    void relocations_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("error");
        QTest::newRow("5 followed") << 5 << 0;
        QTest::newRow("6 refused") << 6 << int(HttpClient::TooManyRelocations);
    }
    void relocations()
    {
        QFETCH(int, count);
        QFETCH(int, error);
        server.set("/target", "arrived");
        server.setRelocations(QStringLiteral("/hop%1").arg(count), count, server.url("/target"));
        HttpClient c;
        const Result res = get(c, server.url(QStringLiteral("/hop%1").arg(count)));
        QCOMPARE(res.error, error);
        if (error == 0) {
            QCOMPARE(res.headers, 1); // relocations on the way are no answer of their own
            QCOMPARE(res.body, QByteArray("arrived"));
        }
    }

    void otherSchemesRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x";
        QTest::newRow("no host") << "http:///x";
    }
    void otherSchemesRefused()
    {
        QFETCH(QString, url);
        HttpClient c;
        QCOMPARE(get(c, url).error, int(HttpClient::BadScheme));
    }

    void relocationToAnotherSchemeRefused()
    {
        TestHttpServer::Route r;
        r.status = 302;
        r.location = "file:///etc/passwd";
        server.set("/tofile", r);
        HttpClient c;
        const Result res = get(c, server.url("/tofile"));
        QCOMPARE(res.error, int(HttpClient::InsecureRelocation));
        QVERIFY(res.body.isEmpty());
    }

    // A relocation never leaves https for http; the other ways are followed. The address an https answer
    // relocates to is never asked for in plain text.
    void tlsRelocations_data()
    {
        QTest::addColumn<QString>("hops"); // the schemes on the way: s for https, p for plain http
        QTest::addColumn<int>("error");
        QTest::newRow("https to https") << "ss" << 0;
        QTest::newRow("https to http") << "sp" << int(HttpClient::InsecureRelocation);
        QTest::newRow("http to https") << "ps" << 0;
        QTest::newRow("http to http") << "pp" << 0;
        QTest::newRow("http to https to http") << "psp" << int(HttpClient::InsecureRelocation);
        QTest::newRow("http to https to https") << "pss" << 0;
    }
    void tlsRelocations()
    {
        QFETCH(QString, hops);
        QFETCH(int, error);
        const std::unique_ptr<TestHttpServer> tls = tlsServer("loopback");
        QVERIFY(tls);
        auto at = [&](qsizetype i) -> TestHttpServer & { return hops[i] == 's' ? *tls : server; };
        const qsizetype last = hops.size() - 1;
        at(last).set("/landing", "landed");
        for (qsizetype i = 0; i < last; ++i) {
            TestHttpServer::Route r;
            r.status = 302;
            const QString next = i + 1 == last ? QStringLiteral("/landing") : QStringLiteral("/hop%1").arg(i + 1);
            r.location = at(i + 1).url(next).toUtf8();
            at(i).set(QStringLiteral("/hop%1").arg(i), r);
        }
        server.clearLog();
        HttpClient c;
        c.setCaFile(certs.filePath("loopback.pem"));
        const Result res = get(c, at(0).url("/hop0"));
        QCOMPARE(res.error, error);
        // The plain address after an https answer is never asked for.
        QCOMPARE(at(last).requestCount("/landing"), error == 0 ? 1 : 0);
        QCOMPARE(res.body, error == 0 ? QByteArray("landed") : QByteArray());
    }

    // Once the way has reached https, no answer leads back to http, whatever its status: libcurl follows a
    // Location of every 3xx answer, not only of the usual relocations.
    void noPlainHttpAfterHttps_data()
    {
        QTest::addColumn<int>("status");
        for (int status = 300; status <= 308; ++status)
            QTest::addRow("%d", status) << status;
        QTest::newRow("399") << 399;
    }
    void noPlainHttpAfterHttps()
    {
        QFETCH(int, status);
        const std::unique_ptr<TestHttpServer> tls = tlsServer("loopback");
        QVERIFY(tls);
        server.set("/notice.txt", "plain text");
        TestHttpServer::Route first;
        first.status = 302;
        first.location = tls->url("/b").toUtf8();
        server.set("/a", first);
        TestHttpServer::Route second;
        second.status = status;
        second.location = server.url("/notice.txt").toUtf8();
        second.body = "moved";
        tls->set("/b", second);
        server.clearLog();
        HttpClient c;
        c.setCaFile(certs.filePath("loopback.pem"));
        const Result res = get(c, server.url("/a"));
        QCOMPARE(res.error, int(HttpClient::InsecureRelocation));
        QCOMPARE(tls->requestCount("/b"), 1);
        QCOMPARE(server.requestCount("/notice.txt"), 0);
        QCOMPARE(res.headers, 0);
        QVERIFY(res.body.isEmpty());
    }

    // A certificate from no trusted authority, or for another host, ends the connection before a request.
    void tlsCertificateRefused_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("trusted"); // empty: the system's authorities
        QTest::newRow("the system's authorities") << "loopback" << "";
        QTest::newRow("another authority") << "stranger" << "loopback";
        QTest::newRow("another host") << "elsewhere" << "elsewhere";
    }
    void tlsCertificateRefused()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, trusted);
        const std::unique_ptr<TestHttpServer> tls = tlsServer(certificate);
        QVERIFY(tls);
        tls->set("/secret", "served");
        HttpClient c;
        if (!trusted.isEmpty())
            c.setCaFile(certs.filePath(trusted + ".pem"));
        const Result res = get(c, tls->url("/secret"));
        QCOMPARE(res.error, int(HttpClient::SslFailed));
        QCOMPARE(res.status, 0);
        QVERIFY(res.body.isEmpty());
        QCOMPARE(tls->requestCount("/secret"), 0);
    }

    // The system's proxy settings: a gym behind a proxy fetches through it, and no_proxy still counts.
    void proxyFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("noProxy");
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("proxy") << QByteArray() << true;
        QTest::newRow("no_proxy names the server") << QByteArray("127.0.0.1") << false;
    }
    void proxyFromTheEnvironment()
    {
        QFETCH(QByteArray, noProxy);
        QFETCH(bool, throughProxy);
        TestHttpServer proxy;
        QVERIFY(proxy.start());
        const QString url = server.url("/via");
        server.set("/via", "direct");
        proxy.set(url, "proxied"); // a proxy is asked for the whole address
        server.clearLog();
        Env p("http_proxy", proxy.url(QString()).toUtf8());
        std::unique_ptr<Env> np;
        if (!noProxy.isEmpty())
            np = std::make_unique<Env>("no_proxy", noProxy);
        HttpClient c;
        const Result res = get(c, url);
        QCOMPARE(res.error, 0);
        QCOMPARE(res.body, throughProxy ? QByteArray("proxied") : QByteArray("direct"));
        QCOMPARE(proxy.requestCount(url), throughProxy ? 1 : 0);
        QCOMPARE(server.requestCount("/via"), throughProxy ? 0 : 1);
    }

    // https through the system's https proxy: a tunnel to the server, the server's certificate still
    // checked end to end; no_proxy still counts.
    void httpsThroughTheProxy_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QByteArray>("noProxy");
        QTest::addColumn<bool>("throughProxy");
        QTest::addColumn<int>("error");
        QTest::newRow("tunnel") << "loopback" << QByteArray() << true << 0;
        QTest::newRow("tunnel to a certificate of no trusted authority")
            << "stranger" << QByteArray() << true << int(HttpClient::SslFailed);
        QTest::newRow("no_proxy names the server") << "loopback" << QByteArray("127.0.0.1") << false << 0;
    }
    void httpsThroughTheProxy()
    {
        QFETCH(QString, certificate);
        QFETCH(QByteArray, noProxy);
        QFETCH(bool, throughProxy);
        QFETCH(int, error);
        const std::unique_ptr<TestHttpServer> tls = tlsServer(certificate);
        QVERIFY(tls);
        tls->set("/file", "secret");
        TestHttpServer proxy;
        QVERIFY(proxy.start());
        Env p("https_proxy", proxy.url(QString()).toUtf8());
        std::unique_ptr<Env> np;
        if (!noProxy.isEmpty())
            np = std::make_unique<Env>("no_proxy", noProxy);
        HttpClient c;
        c.setCaFile(certs.filePath("loopback.pem"));
        const Result res = get(c, tls->url("/file"));
        QCOMPARE(res.error, error);
        QCOMPARE(res.body, error == 0 ? QByteArray("secret") : QByteArray());
        const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(tls->port());
        QCOMPARE(proxy.requestCount(hostPort), throughProxy ? 1 : 0);
        QCOMPARE(tls->requestCount("/file"), error == 0 ? 1 : 0);
    }

    void abortEndsAtOnce()
    {
        TestHttpServer::Route r;
        r.body = "held";
        r.mode = TestHttpServer::Hold;
        server.set("/held", r);
        HttpClient c;
        int done = -1;
        connect(&c, &HttpClient::requestDone, this, [&](int e) { done = e; });
        QVERIFY(c.get(server.url("/held")));
        QTRY_COMPARE(server.requestCount("/held"), 1);
        c.abort();
        QCOMPARE(done, int(HttpClient::Cancelled));
        QVERIFY(c.isIdle());
        QTest::qWait(50); // nothing of the aborted request comes after its end
        QCOMPARE(done, int(HttpClient::Cancelled));
        server.release();
    }
};

QTEST_MAIN(TestHttp)
#include "tst_http.moc"
