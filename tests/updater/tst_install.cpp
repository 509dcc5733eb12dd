#include "global.h"
#include "install.h"
#include "tfmain.h"
#include "updateini.h"
#include "updaterevents.h"
#include "updaterfixture.h"
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Ends its process the hard way at the copy's first progress message.
struct KillAtProgress : QObject
{
    bool event(QEvent *e) override
    {
        if (int(e->type()) == WM_COPYPROGRESS)
            ::kill(::getpid(), SIGKILL);
        return QObject::event(e);
    }
};

// The copy's messages as they reach a window.
struct CopyLog : QObject
{
    QStringList lines;
    bool event(QEvent *e) override
    {
        const auto *u = static_cast<UpdaterEvent *>(e);
        switch (int(e->type())) {
        case WM_COPYSTART:
            lines << "start " + QString::number(u->WParam);
            return true;
        case WM_COPYPROGRESS:
            lines << "progress " + QString::number(u->WParam);
            return true;
        case WM_COPYEND:
            lines << "end";
            return true;
        default:
            return QObject::event(e);
        }
    }
};

bool writeFile(const QString &path, const QByteArray &data, int mode = 0644)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size()
           && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A download as the window records it once its digest is taken.
FileStamp stampOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? FileStamp::of(st) : FileStamp();
}

int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Everything in a folder, hidden names too, links not followed: "path" for a file, "path/" for a folder,
// "path@" for a link.
QStringList listing(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        out << QDir(dir).relativeFilePath(path) + (fi.isSymLink() ? "@" : fi.isDir() ? "/" : "");
    }
    out.sort();
    return out;
}

}

// A release as the updater window installs it (in a process of its own, for the kill test): a program over
// the installed one, a large data file whose download has a second name (so it is copied, not renamed), and
// a file in a folder the release brings; update.ini goes from version 1.0 to 2 with them.
struct WindowRelease
{
    enum State { Old, New, Mixed };
    static constexpr const char *names[] = {"ZARQ2", "data.bin", "readme.txt"};
    static constexpr const char *dests[] = {"\\", "lib", "doc"};
    static constexpr const char *installed[] = {"ZARQ2", "lib/data.bin", "doc/readme.txt"};

    static QByteArray newBytes(int k)
    {
        QByteArray b(k == 1 ? 4 << 20 : 30000 + k, '\0');
        for (qsizetype i = 0; i < b.size(); i += 97)
            b[i] = char(i / 97 + k);
        return k == 0 ? "#!/bin/sh\n" + b : b;
    }
    static QByteArray oldIni()
    {
        return "; installed by hand\r\n[CurrentVersion]\r\nversion=1.0\r\nbuild=0\r\nSpecial=0\r\n\r\n"
               "[updater]\r\nupdateurl=http://127.0.0.1/list.xml\r\nhomepage=http://maker.example/\r\n\r\n"
               "[main]\r\nMainExe=ZARQ2\r\nupdatecheck=True\r\nMainRun=True\r\n";
    }
    // The updater state of the release, every download recorded as the window records it.
    static void load(const QString &inst)
    {
        ResetUpdaterState();
        UpdaterState &s = G();
        s.AppPath = inst + "/";
        s.FileList = std::make_unique<TUpdateFileList>();
        for (int k = 0; k < 3; ++k) {
            TUpdateFile *f = s.FileList->AddFile();
            f->Name = names[k];
            f->DestPath = dests[k];
            f->Download = stampOf(DownloadedFile(*f, k));
        }
        s.FileCount = 3;
        s.AppName = QStringLiteral("태권도장");
        s.RemoteVersion = 2;
        s.RemoteBuild = 7;
        s.UpdateUrl = QStringLiteral("http://127.0.0.1/next.xml");
        s.MainRun = true;
    }
    // The installed release 1.0 and the downloads of 2.
    static bool prepare(const QString &inst)
    {
        QDir(inst).removeRecursively();
        bool ok = QDir().mkpath(inst + "/lib") && QDir().mkpath(inst + "/update")
                  && writeFile(inst + "/ZARQ2", "#!/bin/sh\necho old\n", 0750)
                  && writeFile(inst + "/lib/data.bin", "old data", 0640) && writeFile(inst + "/update.ini", oldIni(), 0640);
        for (int k = 0; k < 3; ++k)
            ok = ok && writeFile(inst + "/update/" + QString::number(k + 1) + "-" + names[k], newBytes(k), 0600);
        return ok && ::link(QFile::encodeName(inst + "/update/2-data.bin").constData(),
                            QFile::encodeName(inst + "/update/also-data.bin").constData()) == 0;
    }
    // What the folder holds, the download folder aside: exactly the old release, exactly the new one, or
    // anything else (why says what).
    static State state(const QString &inst, QString *why)
    {
        QStringList found = listing(inst);
        found.removeIf([](const QString &n) { return n.startsWith("update/"); });
        const bool isNew = found.contains("doc/");
        const QStringList expected = isNew ? QStringList{"ZARQ2", "doc/", "doc/readme.txt", "lib/", "lib/data.bin", "update.ini"}
                                           : QStringList{"ZARQ2", "lib/", "lib/data.bin", "update.ini"};
        load(inst);
        const QByteArray ini = isNew ? UpdatedIniText(oldIni()) : oldIni();
        QStringList wrong;
        if (found != expected)
            wrong << "files " + found.join(' ');
        auto check = [&](const QString &rel, const QByteArray &bytes, int mode) {
            if (readFile(inst + "/" + rel) != bytes || modeOf(inst + "/" + rel) != mode)
                wrong << rel + QStringLiteral(" (mode %1)").arg(modeOf(inst + "/" + rel), 0, 8);
        };
        check("ZARQ2", isNew ? newBytes(0) : "#!/bin/sh\necho old\n", 0750);
        check("lib/data.bin", isNew ? newBytes(1) : "old data", 0640);
        check("update.ini", ini, 0640);
        if (isNew) {
            check("doc/readme.txt", newBytes(2), 0644);
            if (modeOf(inst + "/doc") != 0755)
                wrong << "doc/";
        }
        *why = wrong.join(", ");
        return wrong.isEmpty() ? (isNew ? New : Old) : Mixed;
    }
    // The child: the window installs the release, killed killAfterUs microseconds after the installation
    // began (never when negative; it then prints how many microseconds the installation took).
    static int runChild(int argc, char **argv)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("ZARQ2_UPDATER_UNATTENDED", "1");
        QApplication app(argc, argv);
        const QString inst = QString::fromLocal8Bit(argv[2]);
        const qint64 killAfterUs = QByteArray(argv[3]).toLongLong();
        load(inst);
        TfMain w;
        if (killAfterUs >= 0) {
            std::thread([killAfterUs] {
                std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
                ::kill(::getpid(), SIGKILL);
            }).detach();
        }
        QElapsedTimer t;
        t.start();
        w.InstallFiles();
        std::printf("%lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
        return w.InstallDone ? 0 : 1;
    }
};

// The staged installation of a release, and what the next run does with one that was killed half way.
class TestInstall : public QObject
{
    Q_OBJECT

    // A release of three files: a program over the installed one, a file in a folder the release brings,
    // and a data file over the installed one in an existing folder; and the settings that say the version,
    // rewritten in the same commit.
    struct Release
    {
        QTemporaryDir root;
        // Each source with a second name, as a download that must be copied rather than renamed.
        bool copied = false;
        QString inst() const { return root.path() + "/inst"; }
        QString src(const QString &name) const { return root.path() + "/src/" + name; }
        const QStringList dests{"ZARQ2", "doc/readme.txt", "lib/data.bin"};
        const QStringList oldListing{"ZARQ2", "lib/", "lib/data.bin", "update.ini"};
        const QStringList newListing{"ZARQ2", "doc/", "doc/readme.txt", "lib/", "lib/data.bin", "update.ini"};
        static QByteArray ini(int version)
        {
            return "; kept\r\n[CurrentVersion]\r\nversion=" + QByteArray::number(version) + "\r\n";
        }

        static QByteArray newBytes(int k)
        {
            QByteArray b(20000 + 7 * k, '\0');
            for (qsizetype i = 0; i < b.size(); ++i)
                b[i] = char(i * 13 + k);
            return k == 0 ? "#!/bin/sh\n" + b : b;
        }
        bool prepare()
        {
            QDir().mkpath(inst() + "/lib");
            QDir().mkpath(root.path() + "/src");
            bool ok = writeFile(inst() + "/ZARQ2", "#!/bin/sh\necho old\n", 0750)
                      && writeFile(inst() + "/lib/data.bin", "old data", 0640)
                      && writeFile(inst() + "/update.ini", ini(1), 0640);
            for (int k = 0; k < 3; ++k) {
                ok = ok && writeFile(src(QString::number(k)), newBytes(k), 0600);
                if (copied)
                    ok = ok && ::link(QFile::encodeName(src(QString::number(k))).constData(),
                                      QFile::encodeName(src(QString::number(k) + "b")).constData()) == 0;
            }
            return ok;
        }
        bool isOld() const
        {
            return listing(inst()) == oldListing && readFile(inst() + "/ZARQ2") == "#!/bin/sh\necho old\n"
                   && modeOf(inst() + "/ZARQ2") == 0750 && readFile(inst() + "/lib/data.bin") == "old data"
                   && modeOf(inst() + "/lib/data.bin") == 0640 && readFile(inst() + "/update.ini") == ini(1)
                   && modeOf(inst() + "/update.ini") == 0640;
        }
        bool isNew() const
        {
            bool ok = listing(inst()) == newListing && modeOf(inst() + "/ZARQ2") == 0750
                      && modeOf(inst() + "/lib/data.bin") == 0640 && readFile(inst() + "/update.ini") == ini(2)
                      && modeOf(inst() + "/update.ini") == 0640;
            for (int k = 0; k < 3; ++k)
                ok = ok && readFile(inst() + "/" + dests[k]) == newBytes(k);
            return ok;
        }
        // Installs the release in a child process that is killed during the copy of file `copying`, or once
        // `placed` files are in place (3: all of them, 4: update.ini too, before the commit); neither: it
        // commits.
        int runKilled(int copying, int placed) const
        {
            const pid_t child = ::fork();
            if (child == 0) {
                StagedInstall r(inst());
                KillAtProgress killer;
                QObject quiet;
                for (int k = 0; k < 3; ++k) {
                    const QString dest = inst() + "/" + dests[k];
                    if (!r.makeDir(QFileInfo(dest).path())
                        || !r.place(src(QString::number(k)), stampOf(src(QString::number(k))), dest,
                                    k == copying ? &killer : &quiet))
                        ::_exit(3);
                    if (k + 1 == placed)
                        ::kill(::getpid(), SIGKILL);
                }
                if (!r.rewrite(inst() + "/update.ini", [](const QByteArray &t) { return QByteArray(t).replace("version=1", "version=2"); }))
                    ::_exit(3);
                if (placed == 4)
                    ::kill(::getpid(), SIGKILL);
                ::_exit(r.commit() ? 0 : 4);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
        }
        QString journal() const
        {
            const QStringList j = QDir(inst()).entryList({".install-journal-*"}, QDir::Files | QDir::Hidden);
            return j.size() == 1 ? inst() + "/" + j.first() : QString();
        }
    };

private slots:
    void killedInstallationIsSettled_data()
    {
        QTest::addColumn<int>("copying");
        QTest::addColumn<int>("placed");
        QTest::addColumn<bool>("copied");
        for (const bool copied : {false, true}) {
            const char *how = copied ? "copied: " : "renamed: ";
            QTest::addRow("%sduring the first copy", how) << 0 << -1 << copied;
            QTest::addRow("%safter the first file", how) << -1 << 1 << copied;
            QTest::addRow("%sduring the copy into the new folder", how) << 1 << -1 << copied;
            QTest::addRow("%safter the new folder's file", how) << -1 << 2 << copied;
            QTest::addRow("%sduring the last copy", how) << 2 << -1 << copied;
            QTest::addRow("%severy file placed, not committed", how) << -1 << 3 << copied;
            QTest::addRow("%severy file and update.ini placed, not committed", how) << -1 << 4 << copied;
        }
    }
    void killedInstallationIsSettled()
    {
        QFETCH(int, copying);
        QFETCH(int, placed);
        QFETCH(bool, copied);
        Release rel;
        rel.copied = copied;
        QVERIFY(rel.prepare());
        QCOMPARE(rel.runKilled(copying, placed), -SIGKILL);
        // What the kill left: a journal, and files beside the installed ones.
        QVERIFY(!rel.journal().isEmpty());
        QVERIFY(listing(rel.inst()).size() > rel.oldListing.size() + 1);

        QCOMPARE(StagedInstall::recover(rel.inst()), 1);
        QVERIFY2(rel.isOld(), qPrintable(listing(rel.inst()).join(' ')));
        // Settled once: the next start finds nothing to do, and the release then goes in whole.
        QCOMPARE(StagedInstall::recover(rel.inst()), 0);
        // The downloads are as they came, for the next attempt.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(readFile(rel.src(QString::number(k))), Release::newBytes(k));
        QCOMPARE(rel.runKilled(-1, -1), 0);
        QVERIFY2(rel.isNew(), qPrintable(listing(rel.inst()).join(' ')));
    }

    void renamedOrCopiedTheSame_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("a download of its own") << false;
        QTest::newRow("a download with a second name") << true;
    }
    void renamedOrCopiedTheSame()
    {
        // A download on the installation's file system becomes the new file under its new name; one that
        // has another name too is copied, so that no name outside the installation reaches the installed
        // file. Either way the window hears the same steps and the file is the same.
        QFETCH(bool, secondName);
        QTemporaryDir root;
        const QString inst = root.path() + "/inst", src = root.path() + "/update/notice.txt";
        QVERIFY(QDir().mkpath(inst) && QDir().mkpath(root.path() + "/update"));
        QVERIFY(writeFile(inst + "/notice.txt", "old", 0604));
        QByteArray bytes(10000, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        QVERIFY(writeFile(src, bytes, 0600));
        const QString alias = root.path() + "/alias";
        if (secondName)
            QVERIFY(::link(QFile::encodeName(src).constData(), QFile::encodeName(alias).constData()) == 0);
        CopyLog messages;
        {
            StagedInstall r(inst);
            QVERIFY(r.place(src, stampOf(src), inst + "/notice.txt", &messages));
            QVERIFY(r.commit());
        }
        QCOMPARE(messages.lines, QStringList({"start 10000", "progress 3073", "progress 6146", "progress 9219",
                                                  "progress 10000", "end"}));
        QCOMPARE(readFile(inst + "/notice.txt"), bytes);
        QCOMPARE(modeOf(inst + "/notice.txt"), 0604);
        QCOMPARE(listing(inst), QStringList({"notice.txt"}));
        struct stat a, b;
        QVERIFY(::stat(QFile::encodeName(inst + "/notice.txt").constData(), &a) == 0);
        QVERIFY(::stat(QFile::encodeName(src).constData(), &b) == 0);
        QCOMPARE(a.st_ino == b.st_ino, !secondName);
        // The download's modification time either way (a copy keeps it to the millisecond).
        QCOMPARE(a.st_mtim.tv_sec, b.st_mtim.tv_sec);
        QCOMPARE(a.st_mtim.tv_nsec / 1000000, b.st_mtim.tv_nsec / 1000000);
        if (secondName) {
            // Whatever is written through the other name later stays out of the installation.
            QVERIFY(writeFile(alias, "changed"));
            QCOMPARE(readFile(inst + "/notice.txt"), bytes);
        }
    }

    void killedWhileCommitting()
    {
        // Once the journal says the release is complete, the next run finishes it, also when the commit had
        // already dropped some of the kept files.
        Release rel;
        QVERIFY(rel.prepare());
        QCOMPARE(rel.runKilled(-1, 4), -SIGKILL);
        const QString journal = rel.journal();
        QFile j(journal);
        QVERIFY(j.open(QIODevice::Append));
        QVERIFY(j.write("C\n") == 2);
        j.close();
        const QStringList kept = QDir(rel.inst()).entryList({".ZARQ2.old-*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QVERIFY(QFile::remove(rel.inst() + "/" + kept.first()));

        QCOMPARE(StagedInstall::recover(rel.inst()), 1);
        QVERIFY2(rel.isNew(), qPrintable(listing(rel.inst()).join(' ')));
    }

    void recordCutOffByTheKill()
    {
        // The kill came while the journal's last line was being written: that step never began.
        Release rel;
        QVERIFY(rel.prepare());
        QCOMPARE(rel.runKilled(-1, 4), -SIGKILL);
        QFile j(rel.journal());
        QVERIFY(j.open(QIODevice::Append));
        QVERIFY(j.write("C") == 1);
        j.close();
        QCOMPARE(StagedInstall::recover(rel.inst()), 1);
        QVERIFY2(rel.isOld(), qPrintable(listing(rel.inst()).join(' ')));
    }

    void onlyItsOwnFilesInsideTheInstallation()
    {
        Release rel;
        QVERIFY(rel.prepare());
        QCOMPARE(rel.runKilled(2, -1), -SIGKILL);
        const QString journal = rel.journal();
        const QString pid = journal.section('-', -2, -2);
        QVERIFY(!pid.isEmpty());
        // Names of the same pattern that no journal names, a journal that is a link, and a folder of the
        // killed run that has become a link to a folder elsewhere: none of them is touched or followed.
        const QString outside = rel.root.path() + "/outside";
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(writeFile(rel.inst() + "/.ZARQ2.new-" + pid + "-999", "not of that run"));
        QVERIFY(writeFile(outside + "/journal", "F . ZARQ2 777 1\nF lib data.bin 777 0\n"));
        QVERIFY(writeFile(rel.inst() + "/.ZARQ2.old-" + pid + "-777", "would replace ZARQ2"));
        QVERIFY(QFile::link(outside + "/journal", rel.inst() + "/.install-journal-" + pid + "-999"));
        QVERIFY(QFile::rename(rel.inst() + "/lib", outside + "/lib"));
        QVERIFY(QFile::link(outside + "/lib", rel.inst() + "/lib"));
        const QStringList outsideBefore = listing(outside);
        QVERIFY(outsideBefore.filter(".data.bin.new-").size() == 1);

        QCOMPARE(StagedInstall::recover(rel.inst()), 1);
        QCOMPARE(listing(outside), outsideBefore);
        QCOMPARE(listing(rel.inst()),
                 QStringList({".ZARQ2.new-" + pid + "-999", ".ZARQ2.old-" + pid + "-777",
                              ".install-journal-" + pid + "-999@", "ZARQ2", "lib@", "update.ini"}));
        QCOMPARE(readFile(rel.inst() + "/ZARQ2"), QByteArray("#!/bin/sh\necho old\n"));
    }

    // A journal whose record names no file of a single name in its folder is none of the updater's: it is
    // carried out in no part, and nothing it names is touched, wherever it leads.
    void plantedJournalTouchesNothing_data()
    {
        QTest::addColumn<QByteArray>("record"); // ROOT: the installation's parent folder, absolute
        QTest::addColumn<QString>("victim");    // below that folder
        QTest::newRow("name leading up") << QByteArray("F . ..%2Fvictim.txt 1 0") << "victim.txt";
        QTest::newRow("name through a link") << QByteArray("F . lnk%2Fvictim.txt 1 0") << "outside/victim.txt";
        QTest::newRow("absolute name") << QByteArray("F . ROOT%2Fvictim.txt 1 0") << "victim.txt";
        QTest::newRow("name ..") << QByteArray("F lib .. 1 0") << "victim.txt";
        QTest::newRow("number leading out") << QByteArray("F . x 1/../../victim.txt 1\nC") << "victim.txt";
        QTest::newRow("name cut short") << QByteArray("F . victim.txt%00x 1 0") << "inst/victim.txt";
    }
    void plantedJournalTouchesNothing()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, victim);
        Release rel;
        QVERIFY(rel.prepare());
        const QString pid = "999991";
        QVERIFY(QDir().mkpath(rel.root.path() + "/outside"));
        QVERIFY(QFile::link(rel.root.path() + "/outside", rel.inst() + "/lnk"));
        QVERIFY(QDir().mkpath(rel.inst() + "/.x.old-" + pid + "-1")); // what the number's path goes through
        QVERIFY(writeFile(rel.root.path() + "/" + victim, "victim"));
        // Beside the planted record, one that on its own would put a kept file back.
        QVERIFY(writeFile(rel.inst() + "/.ZARQ2.old-" + pid + "-7", "kept"));
        record.replace("ROOT", QFile::encodeName(rel.root.path()).toPercentEncoding());
        QVERIFY(writeFile(rel.inst() + "/.install-journal-" + pid + "-1", "F . ZARQ2 7 1\n" + record + "\n", 0600));
        const QStringList before = listing(rel.root.path());

        QCOMPARE(StagedInstall::recover(rel.inst()), 0);
        QCOMPARE(listing(rel.root.path()), before);
        QCOMPARE(readFile(rel.root.path() + "/" + victim), QByteArray("victim"));
        QCOMPARE(readFile(rel.inst() + "/ZARQ2"), QByteArray("#!/bin/sh\necho old\n"));
        // An installation in the folder goes ahead beside the refused journal and leaves it as it is.
        QCOMPARE(rel.runKilled(-1, -1), 0);
        QCOMPARE(readFile(rel.inst() + "/ZARQ2"), Release::newBytes(0));
        QCOMPARE(readFile(rel.root.path() + "/" + victim), QByteArray("victim"));
        QVERIFY(QFileInfo::exists(rel.inst() + "/.install-journal-" + pid + "-1"));
    }

    // Killed at any moment while the window installs a release, the next start finds exactly the old release
    // or exactly the new one: every file, every mode and update.ini agree, so the same release is never
    // installed twice because update.ini lagged behind the files.
    void killedAtRandomMoments()
    {
        struct Umask
        {
            mode_t old = ::umask(022);
            ~Umask() { ::umask(old); }
        } umask;
        QTemporaryDir root;
        const QString inst = root.path() + "/inst";
        auto install = [&](qint64 killAfterUs, QByteArray *out = nullptr) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {"--install-child", inst, QString::number(killAfterUs)});
            const bool ended = p.waitForFinished(TestPatienceMs);
            if (out)
                *out = p.readAllStandardOutput();
            return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString why;
        // Once whole, for how long an installation takes here.
        QVERIFY(WindowRelease::prepare(inst));
        QByteArray took;
        QCOMPARE(install(-1, &took), 0);
        QVERIFY2(WindowRelease::state(inst, &why) == WindowRelease::New, qPrintable(why));
        const qint64 span = took.trimmed().toLongLong() * 6 / 5 + 1;
        QVERIFY(span > 1);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int ended[2] = {};
        for (int run = 0; run < 30; ++run) {
            QVERIFY(WindowRelease::prepare(inst));
            const qint64 at = qint64(random.bounded(double(span)));
            install(at);
            StagedInstall::recover(inst); // what the next start does first
            const WindowRelease::State state = WindowRelease::state(inst, &why);
            QVERIFY2(state != WindowRelease::Mixed,
                     qPrintable(QStringLiteral("seed %1, run %2, killed after %3 us: %4").arg(seed).arg(run).arg(at).arg(why)));
            ++ended[state];
        }
        qInfo("killed at random: the old release %d times, the new one %d times", ended[0], ended[1]);
    }

    void aLiveInstallationIsLeftAlone()
    {
        // Another installation still at work in the folder (here in this very process) keeps its journal
        // and kept files; a second one starting there does not settle it.
        Release rel;
        QVERIFY(rel.prepare());
        StagedInstall first(rel.inst());
        QVERIFY(first.place(rel.src("0"), stampOf(rel.src("0")), rel.inst() + "/ZARQ2", nullptr));
        const QStringList during = listing(rel.inst());
        QCOMPARE(StagedInstall::recover(rel.inst()), 0);
        {
            StagedInstall second(rel.inst());
            QCOMPARE(listing(rel.inst()), during);
        }
        QCOMPARE(listing(rel.inst()), during);
        QVERIFY(first.commit());
        QCOMPARE(listing(rel.inst()), rel.oldListing);
        QCOMPARE(readFile(rel.inst() + "/ZARQ2"), Release::newBytes(0));
    }

    void failureLeavesNothingBeside()
    {
        // A file that cannot be placed (its destination is a folder) puts the earlier ones back, and
        // nothing of the attempt stays: no journal, no kept or staged file, no new folder.
        Release rel;
        QVERIFY(rel.prepare());
        QVERIFY(QDir().mkpath(rel.inst() + "/lib/blocked"));
        StagedInstall r(rel.inst());
        QVERIFY(r.place(rel.src("0"), stampOf(rel.src("0")), rel.inst() + "/ZARQ2", nullptr));
        QVERIFY(r.makeDir(rel.inst() + "/doc"));
        QVERIFY(r.place(rel.src("1"), stampOf(rel.src("1")), rel.inst() + "/doc/readme.txt", nullptr));
        QVERIFY(!r.place(rel.src("2"), stampOf(rel.src("2")), rel.inst() + "/lib/blocked", nullptr));
        r.rollback();
        QCOMPARE(listing(rel.inst()), QStringList({"ZARQ2", "lib/", "lib/blocked/", "lib/data.bin", "update.ini"}));
        QCOMPARE(readFile(rel.inst() + "/ZARQ2"), QByteArray("#!/bin/sh\necho old\n"));
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--install-child")
        return WindowRelease::runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestInstall test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_install.moc"
