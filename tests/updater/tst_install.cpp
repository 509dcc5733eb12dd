#include "install.h"
#include "updaterevents.h"
#include "updaterfixture.h"
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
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

// The staged installation of a release, and what the next run does with one that was killed half way.
class TestInstall : public QObject
{
    Q_OBJECT

    // A release of three files: a program over the installed one, a file in a folder the release brings,
    // and a data file over the installed one in an existing folder.
    struct Release
    {
        QTemporaryDir root;
        // Each source with a second name, as a download that must be copied rather than renamed.
        bool copied = false;
        QString inst() const { return root.path() + "/inst"; }
        QString src(const QString &name) const { return root.path() + "/src/" + name; }
        const QStringList dests{"ZARQ2", "doc/readme.txt", "lib/data.bin"};
        const QStringList oldListing{"ZARQ2", "lib/", "lib/data.bin"};
        const QStringList newListing{"ZARQ2", "doc/", "doc/readme.txt", "lib/", "lib/data.bin"};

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
                      && writeFile(inst() + "/lib/data.bin", "old data", 0640);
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
                   && modeOf(inst() + "/lib/data.bin") == 0640;
        }
        bool isNew() const
        {
            bool ok = listing(inst()) == newListing && modeOf(inst() + "/ZARQ2") == 0750
                      && modeOf(inst() + "/lib/data.bin") == 0640;
            for (int k = 0; k < 3; ++k)
                ok = ok && readFile(inst() + "/" + dests[k]) == newBytes(k);
            return ok;
        }
        // Installs the release in a child process that is killed during the copy of file `copying`, or once
        // `placed` files are in place (3: all of them, before the commit); neither: it commits.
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
                        || !r.place(src(QString::number(k)), dest, k == copying ? &killer : &quiet))
                        ::_exit(3);
                    if (k + 1 == placed)
                        ::kill(::getpid(), SIGKILL);
                }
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
            QVERIFY(r.place(src, inst + "/notice.txt", &messages));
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
        QCOMPARE(rel.runKilled(-1, 3), -SIGKILL);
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
        QCOMPARE(rel.runKilled(-1, 3), -SIGKILL);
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
                              ".install-journal-" + pid + "-999@", "ZARQ2", "lib@"}));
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

    void aLiveInstallationIsLeftAlone()
    {
        // Another installation still at work in the folder (here in this very process) keeps its journal
        // and kept files; a second one starting there does not settle it.
        Release rel;
        QVERIFY(rel.prepare());
        StagedInstall first(rel.inst());
        QVERIFY(first.place(rel.src("0"), rel.inst() + "/ZARQ2", nullptr));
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
        QVERIFY(r.place(rel.src("0"), rel.inst() + "/ZARQ2", nullptr));
        QVERIFY(r.makeDir(rel.inst() + "/doc"));
        QVERIFY(r.place(rel.src("1"), rel.inst() + "/doc/readme.txt", nullptr));
        QVERIFY(!r.place(rel.src("2"), rel.inst() + "/lib/blocked", nullptr));
        r.rollback();
        QCOMPARE(listing(rel.inst()), QStringList({"ZARQ2", "lib/", "lib/blocked/", "lib/data.bin"}));
        QCOMPARE(readFile(rel.inst() + "/ZARQ2"), QByteArray("#!/bin/sh\necho old\n"));
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
