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
            for (int k = 0; k < 3; ++k)
                ok = ok && writeFile(src(QString::number(k)), newBytes(k), 0600);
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
        QTest::newRow("during the first copy") << 0 << -1;
        QTest::newRow("after the first file") << -1 << 1;
        QTest::newRow("during the copy into the new folder") << 1 << -1;
        QTest::newRow("after the new folder's file") << -1 << 2;
        QTest::newRow("during the last copy") << 2 << -1;
        QTest::newRow("every file placed, not committed") << -1 << 3;
    }
    void killedInstallationIsSettled()
    {
        QFETCH(int, copying);
        QFETCH(int, placed);
        Release rel;
        QVERIFY(rel.prepare());
        QCOMPARE(rel.runKilled(copying, placed), -SIGKILL);
        // What the kill left: a journal, and files beside the installed ones.
        QVERIFY(!rel.journal().isEmpty());
        QVERIFY(listing(rel.inst()).size() > rel.oldListing.size() + 1);

        QCOMPARE(StagedInstall::recover(rel.inst()), 1);
        QVERIFY2(rel.isOld(), qPrintable(listing(rel.inst()).join(' ')));
        // Settled once: the next start finds nothing to do, and the release then goes in whole.
        QCOMPARE(StagedInstall::recover(rel.inst()), 0);
        QCOMPARE(rel.runKilled(-1, -1), 0);
        QVERIFY2(rel.isNew(), qPrintable(listing(rel.inst()).join(' ')));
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
