// Updater download: a 50 MB file from a loopback server through the updater window's download path,
// against curl fetching the same file from the same server in the same run; and the updater's peak RSS.
// Prints one line per figure. Usage: updater_bench [--mb N] [--runs N]
#include "global.h"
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
#include <unistd.h>

namespace {

// Serves one file to every request, streamed from disk so that the server itself stays small.
class FileServer : public QObject
{
public:
    explicit FileServer(const QString &path)
        : m_path(path)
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
            auto *f = new QFile(m_path, s);
            f->open(QIODevice::ReadOnly);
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

    QString m_path;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QHash<QTcpSocket *, QFile *> m_files;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Child: one download through the updater window, timed from the start button to the saved file.
int runChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString url = args.value(2);
    const QString dir = args.value(3);
    ResetUpdaterState();
    UpdaterState &s = G();
    s.AppPath = dir + QLatin1Char('/');
    s.FileList = std::make_unique<TUpdateFileList>();
    TUpdateFile *f = s.FileList->AddFile();
    f->Name = QStringLiteral("big.bin");
    f->URL = url;
    f->DestPath = QStringLiteral("\\");
    s.FileCount = 1;
    s.UpdateNeeded = true;
    s.AppName = QStringLiteral("bench");
    TfMain w;
    QElapsedTimer t;
    QObject::connect(&w, &TfMain::downloadsComplete, [&] {
        const qint64 ms = t.elapsed();
        const qint64 size = QFileInfo(dir + QStringLiteral("/update/big.bin")).size();
        std::printf("%lld %lld %ld\n", static_cast<long long>(ms), static_cast<long long>(size), peakRssKb());
        std::fflush(stdout);
        ::_exit(0); // the installation is not part of the measurement
    });
    w.show();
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

Run runUpdater(const QString &self, const QString &url, const QString &dir)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QProcess p;
    p.start(self, {QStringLiteral("--child"), url, dir});
    Run r;
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return r;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    r.seconds = parts.value(0).toDouble() / 1000.0;
    r.rssKb = parts.value(2).toLong();
    r.ok = parts.size() == 3;
    return r;
}

Run runCurl(const QString &curl, const QString &url, const QString &out)
{
    QProcess p;
    p.start(curl, {QStringLiteral("-s"), QStringLiteral("-o"), out, QStringLiteral("-w"), QStringLiteral("%{time_total}"), url});
    Run r;
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return r;
    r.seconds = p.readAllStandardOutput().trimmed().toDouble();
    r.ok = r.seconds > 0;
    return r;
}

}

int main(int argc, char **argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    int mb = 50;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--mb"))
            mb = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "updater_bench: curl is needed as the floor\n");
        return 1;
    }
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("big.bin"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        quint32 x = 2463534242u;
        for (int m = 0; m < mb; ++m) {
            for (qsizetype i = 0; i < block.size(); ++i) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                block[i] = char(x);
            }
            f.write(block);
        }
    }
    const double megabytes = double(mb) * 1048576.0 / 1e6;

    QThread serverThread;
    FileServer server(file);
    server.moveToThread(&serverThread);
    serverThread.start();
    QMetaObject::invokeMethod(&server, [&] { server.start(); }, Qt::BlockingQueuedConnection);
    const QString url = QStringLiteral("http://127.0.0.1:%1/big.bin").arg(server.port());

    Run bestCurl, bestUpd;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const Run c = runCurl(curl, url, tmp.filePath(QStringLiteral("curl.bin")));
        const Run u = runUpdater(QCoreApplication::applicationFilePath(), url, tmp.filePath(QStringLiteral("inst")));
        if (!c.ok || !u.ok) {
            std::fprintf(stderr, "updater_bench: a download failed (curl %d, updater %d)\n", c.ok, u.ok);
            serverThread.quit();
            serverThread.wait();
            return 1;
        }
        if (!bestCurl.ok || c.seconds < bestCurl.seconds)
            bestCurl = c;
        if (!bestUpd.ok || u.seconds < bestUpd.seconds)
            bestUpd = u;
        peak = std::max(peak, u.rssKb);
    }
    serverThread.quit();
    serverThread.wait();

    const double updRate = megabytes / bestUpd.seconds;
    const double curlRate = megabytes / bestCurl.seconds;
    std::printf("updater download %d MiB: %.0f MB/s (%.3f s), curl %.0f MB/s (%.3f s); ratio to curl %.2f (best of %d)\n",
                mb, updRate, bestUpd.seconds, curlRate, bestCurl.seconds, updRate / curlRate, runs);
    std::printf("updater peak RSS during a %d MiB download: %.1f MiB\n", mb, double(peak) / 1024.0);
    return 0;
}
