// Updater downloads from a loopback server through the updater's update check and window, each against curl
// fetching the same list and files from the same server: one file of 50 MiB (throughput), and a release of
// 20 files of 1 MiB (time). The updater's runs are real releases: the list and every file carry the
// publisher's signature, and the list, each file's bytes and each file's signature are fetched and verified;
// curl fetches the list and the files only (-o into files).
// Then the window's staged installation of a 200 MiB download over an old file against the shell doing the
// same steps with its tools (ln, sync of the new name, mv, sync of the folder, rm of the download), both
// timed inside their process; the same with a download whose writing to disk is still under way; and against
// the shell copying instead (cp, sync, mv, sync, rm), which is what a copy would cost. Also the updater's
// peak RSS. Runs alternate (the peer, the updater, the peer, ...); each figure is the median of the pairs'
// ratios with their range, and says whether it met its goal. Exits non-zero when a figure misses.
// Usage: updater_bench [--mb N] [--files N] [--install-mb N] [--runs N]
#include "goal.h"
#include "peakrss.h"
#include "filestamp.h"
#include "ed25519check.h"
#include "global.h"
#include "release.h"
#include "tdm.h"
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
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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


// A child's updater state: fresh, for the installation folder the parent named, with an empty list.
UpdaterState &childState(const QApplication &app)
{
    ResetUpdaterState();
    UpdaterState &s = G();
    s.AppPath = app.arguments().value(2) + QLatin1Char('/');
    s.FileList = std::make_unique<TUpdateFileList>();
    return s;
}

// Child: one release through the update check (the signed list) and the updater window, timed from the
// start of the check to its end and from the start button to the verified downloads.
int runChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UpdaterState &s = childState(app);
    // The libraries' one-time set-up (curl's, and OpenSSL's key reading and Ed25519) is not timed, as curl's own
    // figure leaves out its start; reading the key and every check stay in the figure.
    delete new HttpClient;
    Ed25519Check(s.AppPath + QLatin1String(UpdNames::PublisherKey)).verify("warm-up", QByteArray(64, '\0'));
    QElapsedTimer t;
    t.start();
    {
        TDM dm;
    }
    const qint64 checkNs = t.nsecsElapsed();
    if (!s.UpdateNeeded || s.FileCount < 1)
        return 5; // the list was refused
    TfMain w;
    QObject::connect(&w, &TfMain::downloadsVerified, [&] {
        const qint64 us = (checkNs + t.nsecsElapsed()) / 1000;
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

// Child: the window's installation of one downloaded file over an installed one of the same size.
int runInstallChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UpdaterState &s = childState(app);
    s.RemoteVersion = 2;
    TUpdateFile *f = s.FileList->AddFile();
    f->Name = QStringLiteral("big.bin");
    f->DestPath = QStringLiteral("\\");
    // The download as its check found it: the installation takes only that file.
    struct stat st;
    if (::stat(QFile::encodeName(DownloadedFile(*f, 0)).constData(), &st) != 0)
        return 4;
    f->Download = FileStamp::of(st);
    s.FileCount = 1;
    s.AppName = QStringLiteral("bench");
    TfMain w;
    w.show();
    for (int i = 0; i < 5; ++i)
        app.processEvents();
    QElapsedTimer t;
    t.start();
    w.InstallFiles();
    const qint64 us = t.nsecsElapsed() / 1000;
    if (!w.InstallDone)
        return 4;
    std::printf("%lld %ld\n", static_cast<long long>(us), peakRssKb());
    return 0;
}

struct Run
{
    double seconds = 0;
    long rssKb = 0;
    bool ok = false;
    QByteArray stdOut;
};

// The updater at version 1 of an installation whose update.ini names the list.
Run runUpdater(const QString &self, const QString &base, const QString &dir, const QString &pem, const QString &list)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QFile::copy(pem, dir + QStringLiteral("/publisher.pem"));
    QFile ini(dir + QStringLiteral("/update.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[CurrentVersion]\r\nversion=1\r\n[updater]\r\nupdateurl=" + (base + list).toUtf8()
              + "\r\n[main]\r\nupdatecheck=True\r\n");
    ini.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel); // a failing child says why
    p.start(self, QStringList{QStringLiteral("--child"), dir});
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

// The publisher: a key made for this run, its public half for the installation, a signature per file and
// for the list.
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
        sign(dir, name, Release::FileMessage(name, 2, 0, 0, Sha256::of(in.readAll())));
    }
    // A list of version 2 for the files, each from base, signed.
    void writeList(const QString &dir, const QString &name, const QString &base, const QStringList &files) const
    {
        QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<update>\n<version>2</version>\n"
                          "<description><![CDATA[bench]]></description>\n<updateurl>"
                          + (base + name).toUtf8()
                          + "</updateurl>\n<applicationname>bench</applicationname>\n<updatefiles>\n";
        for (const QString &f : files)
            list += "<file name=\"" + f.toUtf8() + "\" URL=\"" + (base + f).toUtf8() + "\"/>\n";
        list += "</updatefiles>\n</update>\n";
        QFile out(dir + QLatin1Char('/') + name);
        out.open(QIODevice::WriteOnly);
        out.write(list);
        out.close();
        sign(dir, name, Release::ListMessage(list));
    }
    void sign(const QString &dir, const QString &name, const QByteArray &msg) const
    {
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
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--install-child")
        return runInstallChild(argc, argv);

    QCoreApplication app(argc, argv);
    int mb = 50;
    int fileCount = 20;
    int installMb = 200;
    int runs = 7;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--mb"))
            mb = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--files"))
            fileCount = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--install-mb"))
            installMb = args[i + 1].toInt();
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

    // Pairs of runs, the peer first; each pair gives one ratio of the updater's time to the peer's.
    struct Figure
    {
        QList<double> ratios, ours, peer;
        static double median(QList<double> v)
        {
            std::sort(v.begin(), v.end());
            const qsizetype n = v.size();
            return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
        }
        double ratio() const { return median(ratios); }
        double low() const { return *std::min_element(ratios.begin(), ratios.end()); }
        double high() const { return *std::max_element(ratios.begin(), ratios.end()); }
    };
    long peak = 0;
    auto measure = [&](auto peerRun, auto ourRun, Figure &fig) {
        for (int i = 0; i < runs; ++i) {
            const Run c = peerRun();
            const Run u = ourRun();
            if (!c.ok || !u.ok) {
                std::fprintf(stderr, "updater_bench: a run failed (peer %d, updater %d)\n", c.ok, u.ok);
                return false;
            }
            fig.ours << u.seconds;
            fig.peer << c.seconds;
            fig.ratios << u.seconds / c.seconds;
            peak = std::max(peak, u.rssKb);
        }
        return true;
    };
    Figure big, rel, install;
    // The lists name the server's address, known only now.
    const QString bigList = QStringLiteral("big.xml"), smallList = QStringLiteral("release.xml");
    publisher.writeList(www, bigList, base, {QStringLiteral("big.bin")});
    publisher.writeList(www, smallList, base, small);
    const QStringList bigNames{bigList, QStringLiteral("big.bin")};
    bool ok = measure([&] { return runCurl(curl, base, curlOut, bigNames); },
                      [&] { return runUpdater(self, base, inst, pem, bigList); }, big)
              && measure([&] { return runCurl(curl, base, curlOut, QStringList{smallList} + small); },
                         [&] { return runUpdater(self, base, inst, pem, smallList); }, rel);
    serverThread.quit();
    serverThread.wait();

    // The installation: a downloaded file over an installed one of the same size, both from the page cache.
    const QString idir = tmp.filePath(QStringLiteral("install"));
    const QString staged = tmp.filePath(QStringLiteral("staged.bin"));
    writeRandom(staged, qint64(installMb) << 20, 361u);
    // Before each run the installed file is on disk, as a file installed long ago is. The download is
    // too, as at the end of a download from the network: its writer asks the disk to start on each
    // block as it arrives, so the disk has caught up long before the last block. With `arriving`, the
    // download has instead just been written from memory, faster than the disk writes, the way the window
    // writes one (the disk asked to start on each 512 KiB block, nobody waiting): what the disk has not
    // finished when the clock starts is waited for by the installation's flush.
    auto prepareInstall = [&](bool arriving) {
        QDir(idir).removeRecursively();
        QDir().mkpath(idir + QStringLiteral("/update"));
        QFile::copy(staged, idir + QStringLiteral("/big.bin"));
        if (!arriving)
            QFile::copy(staged, idir + QStringLiteral("/update/1-big.bin"));
        ::sync();
        if (!arriving)
            return;
        QFile in(staged), out(idir + QStringLiteral("/update/1-big.bin"));
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        for (qint64 at = 0;;) {
            const QByteArray block = in.read(512 * 1024);
            if (block.isEmpty())
                break;
            out.write(block);
            ::sync_file_range(out.handle(), at, block.size(), SYNC_FILE_RANGE_WRITE);
            at += block.size();
        }
    };
    auto timed = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        Run r;
        r.ok = p.waitForFinished(300000) && p.exitCode() == 0;
        r.seconds = double(t.nsecsElapsed()) / 1e9;
        r.stdOut = p.readAllStandardOutput();
        return r;
    };
    // The shell's steps timed inside the shell, as the installation is timed inside its process: the
    // microseconds from before the first step to after the last, printed by the script.
    auto shell = [&](const char *steps, bool arriving = false) {
        prepareInstall(arriving);
        const QString script = QStringLiteral("s=$EPOCHREALTIME; %1 || exit 1; e=$EPOCHREALTIME; echo $(( ${e/./} - ${s/./} ))")
                                   .arg(QLatin1String(steps));
        Run r = timed(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script, QStringLiteral("bash"),
                                                    idir + QStringLiteral("/update/1-big.bin"), idir + QStringLiteral("/big.bin")});
        bool number = false;
        r.seconds = r.stdOut.trimmed().toLongLong(&number) / 1e6;
        r.ok = r.ok && number;
        return r;
    };
    auto installRun = [&](bool arriving = false) {
        prepareInstall(arriving);
        Run r = timed(self, {QStringLiteral("--install-child"), idir});
        const QList<QByteArray> parts = r.stdOut.trimmed().split(' ');
        r.ok = r.ok && parts.size() == 2;
        r.seconds = parts.value(0).toDouble() / 1e6;
        r.rssKb = parts.value(1).toLong();
        return r;
    };
    // The download on the installation's file system becomes the new file under a second name, which is
    // put on disk before it replaces the old one; the folder is put on disk and the download's name goes.
    // The shell does the same with ln, sync, mv, sync and rm. The same once more with a download that has
    // just arrived at the disk's speed (both wait for the disk). Last, the shell copies instead of linking.
    const char *linkSteps = "ln \"$1\" \"$2.new\" && sync \"$2.new\" && mv -f \"$2.new\" \"$2\" && sync \"${2%/*}\" && rm -f \"$1\"";
    const char *copySteps = "cp \"$1\" \"$2.new\" && sync \"$2.new\" && mv -f \"$2.new\" \"$2\" && sync \"${2%/*}\" && rm -f \"$1\"";
    ok = ok && measure([&] { return shell(linkSteps); }, [&] { return installRun(); }, install);
    Figure arriving;
    ok = ok && measure([&] { return shell(linkSteps, true); }, [&] { return installRun(true); }, arriving);
    Figure copied;
    ok = ok && measure([&] { return shell(copySteps); }, [&] { return installRun(); }, copied);
    if (!ok)
        return 1;

    const double megabytes = double(mb) * 1048576.0 / 1e6;
    Goals goals("updater_bench");
    const auto pairsText = [runs](double ratio, double low, double high) {
        return QStringLiteral("ratio %1 (range %2..%3, median of %4 pairs)")
            .arg(ratio, 0, 'f', 2).arg(low, 0, 'f', 2).arg(high, 0, 'f', 2).arg(runs);
    };
    // Throughput ratio: the peer's time over ours.
    const double thr = 1.0 / big.ratio();
    goals.line(QStringLiteral("download %1 MiB (signed, verified): %2 MB/s (median %3 s), curl %4 MB/s (median %5 s); throughput %6")
                   .arg(mb).arg(megabytes / Figure::median(big.ours), 0, 'f', 0).arg(Figure::median(big.ours), 0, 'f', 3)
                   .arg(megabytes / Figure::median(big.peer), 0, 'f', 0).arg(Figure::median(big.peer), 0, 'f', 3)
                   .arg(pairsText(thr, 1.0 / big.high(), 1.0 / big.low())),
               QStringLiteral("throughput ratio >= 0.95"), thr >= 0.95);
    goals.line(QStringLiteral("release of %1 files of 1 MiB (signed, verified): median %2 ms, curl %3 ms; time %4")
                   .arg(fileCount).arg(Figure::median(rel.ours) * 1e3, 0, 'f', 1).arg(Figure::median(rel.peer) * 1e3, 0, 'f', 1)
                   .arg(pairsText(rel.ratio(), rel.low(), rel.high())),
               QStringLiteral("time ratio <= 1.50"), rel.ratio() <= 1.5);
    const auto installLine = [&](const QString &what, const Figure &f, const QString &peer, double goal) {
        goals.line(QStringLiteral("staged installation of %1 MiB %2: median %3 s, %4 %5 s (both timed inside); time %6")
                       .arg(installMb).arg(what).arg(Figure::median(f.ours), 0, 'f', 3).arg(peer)
                       .arg(Figure::median(f.peer), 0, 'f', 3).arg(pairsText(f.ratio(), f.low(), f.high())),
                   QStringLiteral("time ratio <= %1").arg(goal, 0, 'f', 2), f.ratio() <= goal);
    };
    installLine(QStringLiteral("(the download on disk)"), install, QStringLiteral("ln + sync + mv + sync + rm"), 1.3);
    installLine(QStringLiteral("(the download's writing to disk under way)"), arriving,
                QStringLiteral("ln + sync + mv + sync + rm"), 1.3);
    installLine(QStringLiteral("(the download on disk) against a copy"), copied, QStringLiteral("cp + sync + mv + sync + rm"), 1.0);
    goals.line(QStringLiteral("peak RSS %1 MiB").arg(double(peak) / 1024.0, 0, 'f', 1), QStringLiteral("< 64 MiB"),
               peak < 64 * 1024);
    return goals.exitCode();
}
