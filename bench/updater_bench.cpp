// Updater downloads from a loopback server through the updater window's download path, each against curl
// fetching the same files from the same server in the same run: one file of 50 MiB (throughput), and a
// release of 20 files of 1 MiB (time); every file of the updater's runs carries its publisher signature
// for the release and is verified, as in a real update. Also the updater's peak RSS.
// Prints one line per figure with its ratio. Usage: updater_bench [--mb N] [--files N] [--runs N]
#include "peakrss.h"
#include "global.h"
#include "release.h"
#include "tfmain.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

namespace {

// Serves the files of a folder by name, streamed from disk so that the server itself stays small.
class FileServer : public QObject
{
public:
    explicit FileServer(const QString &dir)
        : m_dir(dir)
    {
    }
    void start()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection())
                serve(s);
        });
    }
    quint16 port() const { return m_port; }

private:
    void serve(QTcpSocket *s)
    {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
            QByteArray &req = m_requests[s];
            req += s->readAll();
            if (!req.contains("\r\n\r\n") || m_files.contains(s))
                return;
            const QByteArray path = req.split(' ').value(1);
            auto *f = new QFile(m_dir + QLatin1Char('/') + QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1)), s);
            if (!f->open(QIODevice::ReadOnly)) {
                s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
                return;
            }
            m_files.insert(s, f);
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                     "Content-Length: " + QByteArray::number(f->size()) + "\r\n\r\n");
            pump(s);
        });
        connect(s, &QTcpSocket::bytesWritten, s, [this, s] { pump(s); });
        connect(s, &QObject::destroyed, this, [this, s] {
            m_files.remove(s);
            m_requests.remove(s);
        });
    }
    void pump(QTcpSocket *s)
    {
        QFile *f = m_files.value(s);
        if (!f)
            return;
        while (s->bytesToWrite() < 1 << 20 && !f->atEnd())
            s->write(f->read(256 * 1024));
        if (f->atEnd() && s->bytesToWrite() == 0)
            s->disconnectFromHost();
    }

    QString m_dir;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QHash<QTcpSocket *, QFile *> m_files;
    QHash<QTcpSocket *, QByteArray> m_requests;
};


// Child: one release through the updater window, timed from the start button to the verified downloads.
int runChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString base = args.value(2);
    const QString dir = args.value(3);
    const QStringList names = args.mid(4);
    ResetUpdaterState();
    UpdaterState &s = G();
    s.AppPath = dir + QLatin1Char('/');
    s.FileList = std::make_unique<TUpdateFileList>();
    s.RemoteVersion = 2;
    for (const QString &name : names) {
        TUpdateFile *f = s.FileList->AddFile();
        f->Name = name;
        f->URL = base + name;
        f->DestPath = QStringLiteral("\\");
    }
    s.FileCount = int(names.size());
    s.UpdateNeeded = true;
    s.AppName = QStringLiteral("bench");
    TfMain w;
    QElapsedTimer t;
    QObject::connect(&w, &TfMain::downloadsVerified, [&] {
        const qint64 us = t.nsecsElapsed() / 1000;
        std::printf("%lld %ld\n", static_cast<long long>(us), peakRssKb());
        std::fflush(stdout);
        ::_exit(0); // the installation is not part of the measurement
    });
    QObject::connect(&w, &TfMain::closed, [] { ::_exit(4); }); // a failed download or check
    w.show();
    // The window's first paint (fonts and all) is not part of a download.
    for (int i = 0; i < 5; ++i)
        app.processEvents();
    t.start();
    w.bStart->click();
    QTimer::singleShot(120000, &app, [] { ::_exit(3); });
    return app.exec();
}

struct Run
{
    double seconds = 0;
    long rssKb = 0;
    bool ok = false;
};

Run runUpdater(const QString &self, const QString &base, const QString &dir, const QString &pem,
               const QStringList &names)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QFile::copy(pem, dir + QStringLiteral("/publisher.pem"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel); // a failing child says why
    p.start(self, QStringList{QStringLiteral("--child"), base, dir} + names);
    Run r;
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return r;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    r.seconds = parts.value(0).toDouble() / 1e6;
    r.rssKb = parts.value(1).toLong();
    r.ok = parts.size() == 2;
    return r;
}

// curl fetching the same files in one run; its own time of every transfer, summed.
Run runCurl(const QString &curl, const QString &base, const QString &outDir, const QStringList &names)
{
    QStringList args{QStringLiteral("-s"), QStringLiteral("-w"), QStringLiteral("%{time_total}\\n")};
    for (const QString &n : names)
        args << QStringLiteral("-o") << outDir + QLatin1Char('/') + n << base + n;
    QProcess p;
    p.start(curl, args);
    Run r;
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return r;
    const QList<QByteArray> times = p.readAllStandardOutput().trimmed().split('\n');
    for (const QByteArray &t : times)
        r.seconds += t.toDouble();
    r.ok = r.seconds > 0 && times.size() == names.size();
    return r;
}

void writeRandom(const QString &path, qint64 bytes, quint32 seed)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray block(1 << 20, '\0');
    quint32 x = seed;
    for (qint64 done = 0; done < bytes; done += block.size()) {
        for (qsizetype i = 0; i < block.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            block[i] = char(x);
        }
        f.write(block.constData(), qMin<qint64>(block.size(), bytes - done));
    }
}

// The publisher: a key made for this run, its public half for the installation, a signature per file.
struct Publisher
{
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ~Publisher() { EVP_PKEY_free(key); }
    bool writePublic(const QString &path) const
    {
        FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
        const bool ok = f && PEM_write_PUBKEY(f, key) == 1;
        if (f)
            std::fclose(f);
        return ok;
    }
    void signFile(const QString &dir, const QString &name) const
    {
        QFile in(dir + QLatin1Char('/') + name);
        in.open(QIODevice::ReadOnly);
        const QByteArray msg = Release::FileMessage(name, 2, 0, 0, Sha256::of(in.readAll()));
        QByteArray sig(64, '\0');
        size_t len = 64;
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &len,
                       reinterpret_cast<const unsigned char *>(msg.constData()), size_t(msg.size()));
        EVP_MD_CTX_free(ctx);
        QFile out(dir + QLatin1Char('/') + name + QStringLiteral(".sig"));
        out.open(QIODevice::WriteOnly);
        out.write(sig);
    }
};

}

int main(int argc, char **argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    int mb = 50;
    int fileCount = 20;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--mb"))
            mb = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--files"))
            fileCount = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "updater_bench: curl is needed as the floor\n");
        return 1;
    }
    QTemporaryDir tmp;
    const QString www = tmp.filePath(QStringLiteral("www"));
    QDir().mkpath(www);
    Publisher publisher;
    const QString pem = tmp.filePath(QStringLiteral("publisher.pem"));
    publisher.writePublic(pem);
    writeRandom(www + QStringLiteral("/big.bin"), qint64(mb) << 20, 2463534242u);
    publisher.signFile(www, QStringLiteral("big.bin"));
    QStringList small;
    for (int i = 0; i < fileCount; ++i) {
        small << QStringLiteral("part%1.bin").arg(i, 2, 10, QLatin1Char('0'));
        writeRandom(www + QLatin1Char('/') + small.last(), 1 << 20, 88172645u + quint32(i));
        publisher.signFile(www, small.last());
    }

    QThread serverThread;
    FileServer server(www);
    server.moveToThread(&serverThread);
    serverThread.start();
    QMetaObject::invokeMethod(&server, [&] { server.start(); }, Qt::BlockingQueuedConnection);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    const QString curlOut = tmp.filePath(QStringLiteral("curl"));
    QDir().mkpath(curlOut);
    const QString self = QCoreApplication::applicationFilePath();
    const QString inst = tmp.filePath(QStringLiteral("inst"));

    // Best of the runs on each side, curl and the updater taking turns.
    auto measure = [&](const QStringList &names, Run &bestCurl, Run &bestUpd, long &peak) {
        for (int i = 0; i < runs; ++i) {
            const Run c = runCurl(curl, base, curlOut, names);
            const Run u = runUpdater(self, base, inst, pem, names);
            if (!c.ok || !u.ok) {
                std::fprintf(stderr, "updater_bench: a download failed (curl %d, updater %d)\n", c.ok, u.ok);
                return false;
            }
            if (!bestCurl.ok || c.seconds < bestCurl.seconds)
                bestCurl = c;
            if (!bestUpd.ok || u.seconds < bestUpd.seconds)
                bestUpd = u;
            peak = std::max(peak, u.rssKb);
        }
        return true;
    };
    Run bigCurl, bigUpd, relCurl, relUpd;
    long peak = 0;
    const bool ok = measure({QStringLiteral("big.bin")}, bigCurl, bigUpd, peak) && measure(small, relCurl, relUpd, peak);
    serverThread.quit();
    serverThread.wait();
    if (!ok)
        return 1;

    const double megabytes = double(mb) * 1048576.0 / 1e6;
    const double updRate = megabytes / bigUpd.seconds;
    const double curlRate = megabytes / bigCurl.seconds;
    std::printf("updater download %d MiB (signed, verified): %.0f MB/s (%.3f s), curl %.0f MB/s (%.3f s); "
                "ratio to curl %.2f (floor 0.80, best of %d)\n",
                mb, updRate, bigUpd.seconds, curlRate, bigCurl.seconds, updRate / curlRate, runs);
    std::printf("updater release of %d files of 1 MiB (signed, verified): %.1f ms (%.2f ms a file), curl %.1f ms "
                "(%.2f ms a file); time ratio to curl %.2f (ceiling 2.00, best of %d)\n",
                fileCount, relUpd.seconds * 1e3, relUpd.seconds * 1e3 / fileCount, relCurl.seconds * 1e3,
                relCurl.seconds * 1e3 / fileCount, relUpd.seconds / relCurl.seconds, runs);
    std::printf("updater peak RSS: %.1f MiB (ceiling 64 MiB)\n", double(peak) / 1024.0);
    return 0;
}
