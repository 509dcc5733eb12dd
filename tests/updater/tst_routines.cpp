/*
 * Unit tests for the updater's helper routines: the size and percent texts, the parsing of
 * Boolean, integer and version texts, the copy with progress messages, and the search for and
 * termination of processes by name. The copy tests pass a CopyListener to CopyFileWithProgress.
 * They check the order and values of the messages it receives, then the bytes, modification time
 * and permissions of the result. The process tests start copies of /bin/sleep under chosen names
 * in folders below one shared temporary directory. Each started process is tracked in a list that
 * cleanup empties after every test function, killing any that still run.
 */
#include "copyfile.h"
#include "global.h"
#include "posixplatform.h"
#include "tfmain.h"
#include "updaterevents.h"
#include "valuetext.h"
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include "updaterfixture.h"

// Records the copy messages that reach a window.
class CopyListener : public QObject
{
public:
    // Each entry is a message type with the WParam it carried, in order of arrival; the tests
    // compare the first and last entries and the length of the list.
    QList<QPair<int, qint64>> events;
    // Only the three copy messages are recorded and marked handled by returning true; every other
    // event goes to QObject and keeps its usual handling.
    bool event(QEvent *e) override
    {
        const int t = int(e->type());
        if (t == WM_COPYSTART || t == WM_COPYPROGRESS || t == WM_COPYEND) {
            // The type check comes first, so the cast is applied only to the three copy message
            // types.
            events << qMakePair(t, static_cast<UpdaterEvent *>(e)->WParam);
            return true;
        }
        return QObject::event(e);
    }
    // The byte counts of the progress messages alone, in order, which is what the data rows of
    // copySizes list.
    QList<qint64> progress() const
    {
        QList<qint64> out;
        for (const auto &e : events)
            if (e.first == WM_COPYPROGRESS)
                out << e.second;
        return out;
    }
};

// True only when the file opened and every byte was written; Truncate makes a shorter text fully
// replace a longer file.
static bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A missing or unreadable file reads as an empty array, so a comparison with it fails instead of
// the test stopping here.
static QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TestRoutines : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;
    // Processes from startNamed, owned by the test object and ended in cleanup.
    QList<QProcess *> started;

    // Names carry this process's id: another run of these tests on the machine must not meet them.
    static QString unique(const QString &name) { return name + QString::number(QCoreApplication::applicationPid()); }

    // Copies /bin/sleep to folder/name under the temporary directory and runs it for 60 seconds,
    // so the process is listed under that name. An existing copy is reused, so two calls with the
    // same folder and name start two processes of one file. The caller waits for the start.
    QProcess *startNamed(const QString &folder, const QString &name)
    {
        QDir().mkpath(tmp.filePath(folder));
        const QString exe = tmp.filePath(folder + QLatin1Char('/') + name);
        if (!QFileInfo::exists(exe))
            QFile::copy(QStringLiteral("/bin/sleep"), exe);
        auto *p = new QProcess(this);
        p->start(exe, {QStringLiteral("60")});
        started << p;
        return p;
    }

private slots:
    // Size texts group digits as the system does; the expected texts are those of a ',' system.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // QtTest calls this after every test function, so no sleeper outlives the test that started
    // it. A running process is killed and given up to five seconds to end before its QProcess is
    // deleted.
    void cleanup()
    {
        for (QProcess *p : std::as_const(started)) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        // Emptied so that the next cleanup does not touch deleted pointers.
        started.clear();
    }

    // Whole kilobytes of 1024 bytes, rounded up and never below 1: 1025 bytes give 2 KB, and
    // 1,500,000 / 1024 = 1464.8 gives 1,465. Zero and -1 both show as 1 KB. The number column is
    // the same text without the unit.
    void formatKB_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::newRow("empty") << qint64(0) << "1 KB" << "1";
        QTest::newRow("one byte") << qint64(1) << "1 KB" << "1";
        QTest::newRow("exactly 1024") << qint64(1024) << "1 KB" << "1";
        QTest::newRow("1025") << qint64(1025) << "2 KB" << "2";
        QTest::newRow("1,500,000") << qint64(1500000) << "1,465 KB" << "1,465";
        QTest::newRow("1 MiB") << qint64(1048576) << "1,024 KB" << "1,024";
        QTest::newRow("no stated size") << qint64(-1) << "1 KB" << "1";
        // 2,147,483,647 / 1024 is just under 2,097,152, which rounding up reaches.
        QTest::newRow("largest 32-bit") << qint64(2147483647) << "2,097,152 KB" << "2,097,152";
    }
    void formatKB()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(FormatKB(bytes), text);
        QCOMPARE(FormatKBNumber(bytes), number);
    }

    // Percent(total, part) rounds halves to the even neighbour: 1/8 is 12.5 and gives 12, 3/8 is
    // 37.5 and gives 38, and 1/200 is 0.5 and gives 0. A total of 0 gives 0 rather than a
    // division.
    void percent_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("part");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << qint64(1500000) << qint64(750000) << 50;
        QTest::newRow("third rounds down") << qint64(3) << qint64(1) << 33;
        QTest::newRow("two thirds rounds up") << qint64(3) << qint64(2) << 67;
        QTest::newRow("12.5 to even 12") << qint64(8) << qint64(1) << 12;
        QTest::newRow("37.5 to even 38") << qint64(8) << qint64(3) << 38;
        QTest::newRow("0.5 to even 0") << qint64(200) << qint64(1) << 0;
        QTest::newRow("1.5 to even 2") << qint64(200) << qint64(3) << 2;
        QTest::newRow("complete") << qint64(10000) << qint64(10000) << 100;
        // Here part times 100 exceeds 32 bits, and the result must still be 100.
        QTest::newRow("32-bit sizes do not overflow") << qint64(2147483647) << qint64(2147483647) << 100;
        QTest::newRow("32-bit half") << qint64(2147483646) << qint64(1073741823) << 50;
        QTest::newRow("no total") << qint64(0) << qint64(5) << 0;
    }
    void percent()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, part);
        QFETCH(int, percent);
        QCOMPARE(Percent(total, part), percent);
    }

    // Case is ignored for true and false, and blanks around the text are dropped. Any number
    // counts as false when zero and true otherwise, as -3 and 0.0 show. Text that is neither, such
    // as yes or an empty string, gives back the default def.
    void boolText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("value");
        QTest::newRow("True") << "True" << false << true;
        QTest::newRow("TRUE") << "TRUE" << false << true;
        QTest::newRow("tRuE") << "tRuE" << false << true;
        QTest::newRow("false") << "false" << true << false;
        QTest::newRow("FALSE") << "FALSE" << true << false;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("-3") << "-3" << false << true;
        QTest::newRow("0.0") << "0.0" << true << false;
        QTest::newRow("yes is no Boolean") << "yes" << true << true;
        QTest::newRow("yes, default false") << "yes" << false << false;
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("blanks around") << " false " << true << false;
    }
    void boolText()
    {
        QFETCH(QString, text);
        QFETCH(bool, def);
        QFETCH(bool, value);
        QCOMPARE(ValueText::toBool(text, def), value);
    }

    // A leading $ reads the rest as hexadecimal, and $FFFFFFFF fills 32 bits, so it reads as -1.
    // Anything that does not parse whole into 32 bits gives 0: 12abc, 99999999999, a lone $ and
    // nine hex digits alike.
    void integerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "120" << 120;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("hex") << "$1F" << 31;
        QTest::newRow("hex lower") << "$ff" << 255;
        QTest::newRow("hex full 32 bits") << "$FFFFFFFF" << -1;
        QTest::newRow("hex too long") << "$100000000" << 0;
        QTest::newRow("dollar alone") << "$" << 0;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("trailing text") << "12abc" << 0;
        QTest::newRow("beyond 32 bits") << "99999999999" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void integerText()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ValueText::toInt(text), value);
    }

    // A comma works as the decimal point, so 1,6 reads as 1.6; a text with a letter or a second
    // point reads as 0.
    void versionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "1.5" << 1.5;
        QTest::newRow("comma") << "1,6" << 1.6;
        QTest::newRow("whole") << "2" << 2.0;
        QTest::newRow("no number") << "v2" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void versionText()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ValueText::toVersion(text), value);
    }

    // Progress comes in steps of 3073 bytes, with the final count last: 3074 bytes give 3073, then
    // 3074. An empty file sends no progress at all. otherFileSystem puts the source on /dev/shm so
    // that the copy crosses devices.
    void copySizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<qint64>>("progress");
        QTest::addColumn<bool>("otherFileSystem");
        QTest::newRow("empty file") << 0 << QList<qint64>{} << false;
        QTest::newRow("one byte") << 1 << QList<qint64>{1} << false;
        QTest::newRow("one block") << 3073 << QList<qint64>{3073} << false;
        QTest::newRow("one block and a byte") << 3074 << QList<qint64>{3073, 3074} << false;
        QTest::newRow("10,000 bytes") << 10000 << QList<qint64>{3073, 6146, 9219, 10000} << false;
        // Moved many blocks at a time: still every step of 3073 bytes, and the same bytes, also across the
        // moves and when the kernel cannot copy between the two file systems.
        auto steps = [](int size) {
            QList<qint64> out;
            // Every multiple of 3073 below size, then size itself: a size of 7000 gives 3073,
            // 6146, 7000.
            for (qint64 n = 3073; n < size; n += 3073)
                out << n;
            return out << size;
        };
        // 3,145,728 + 12,345 = 3,158,073 bytes here, and 17,825,792 + 4,321 = 17,830,113 for
        // twoMoves, so many steps and a final partial step are checked.
        const int big = 3 * 1048576 + 12345;
        QTest::newRow("three megabytes and more") << big << steps(big) << false;
        QTest::newRow("three megabytes and more, from another file system") << big << steps(big) << true;
        const int twoMoves = 17 * 1048576 + 4321;
        QTest::newRow("seventeen megabytes and more") << twoMoves << steps(twoMoves) << false;
    }
    void copySizes()
    {
        QFETCH(int, size);
        QFETCH(QList<qint64>, progress);
        QFETCH(bool, otherFileSystem);
        // Bytes vary with position, and i / 4093 shifts the pattern every 4093 bytes, so a block
        // written at the wrong offset or written twice makes the final comparison of dst fail.
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7 + 3 + i / 4093);
        std::unique_ptr<QTemporaryDir> shm;
        QString src = tmp.filePath(QStringLiteral("src.bin"));
        if (otherFileSystem) {
            shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zq-copy-XXXXXX"));
            struct stat a, b;
            // The test is skipped unless /dev/shm and the temporary directory report different
            // st_dev values; a failed stat also skips it.
            if (!shm->isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(tmp.path()).constData(), &b) != 0
                || a.st_dev == b.st_dev)
                QSKIP("no second file system at /dev/shm");
            src = shm->filePath(QStringLiteral("src.bin"));
        }
        const QString dst = tmp.filePath(QStringLiteral("dst.bin"));
        QVERIFY(writeFile(src, data));
        // An old modification time, so the check after the copy shows that the time was carried
        // over rather than set by the write; it is compared in whole seconds.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-400);
        {
            QFile f(src);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        // A longer destination is already there: the copy must replace it without leaving a tail
        // of the old text.
        QVERIFY(writeFile(dst, "an older, longer destination that is replaced"));
        CopyListener l;
        QVERIFY(CopyFileWithProgress(src, dst, &l));
        // The start message carries the full size. With the count check below, no message may come
        // besides start, the progress steps and end.
        QCOMPARE(l.events.first(), qMakePair(int(WM_COPYSTART), qint64(size)));
        QCOMPARE(l.events.last().first, int(WM_COPYEND));
        QCOMPARE(l.progress(), progress);
        QCOMPARE(l.events.size(), progress.size() + 2);
        QCOMPARE(readFile(dst), data);
        QCOMPARE(QFileInfo(dst).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    }

    // Permissions are carried over to the destination, read-only included.
    void copyKeepsAttributes()
    {
        const QString src = tmp.filePath(QStringLiteral("ro-src"));
        const QString dst = tmp.filePath(QStringLiteral("ro-dst"));
        // The destination is removed first, so the permissions checked come from this copy and not
        // from a file left in the shared folder.
        QFile::remove(dst);
        QVERIFY(writeFile(src, "read only"));
        const auto perms = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ExeOwner | QFile::ExeUser;
        QVERIFY(QFile::setPermissions(src, perms));
        CopyListener l;
        QVERIFY(CopyFileWithProgress(src, dst, &l));
        QCOMPARE(QFile::permissions(dst), QFile::permissions(src));
        // Root can write whatever the permission bits say, so a writable file is accepted there.
        QVERIFY(!QFileInfo(dst).isWritable() || geteuid() == 0);
        // Owner write is given back to both files, so nothing read-only stays in the temporary
        // directory the later tests share.
        QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(src, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Each row names paths inside the temporary directory. A copy onto the same file, even spelled
    // .//same.txt, and a copy from a missing source both fail without any message. A destination
    // in a folder that does not exist fails after the start and end messages.
    void copyRefused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("dest");
        QTest::addColumn<QList<int>>("messages");
        QTest::newRow("same path") << "same.txt" << "same.txt" << QList<int>{};
        QTest::newRow("same file, other spelling") << "same.txt" << ".//same.txt" << QList<int>{};
        QTest::newRow("missing source") << "nothing-here" << "out.txt" << QList<int>{};
        QTest::newRow("destination folder missing") << "same.txt" << "no/such/folder/out.txt"
                                                    << QList<int>{WM_COPYSTART, WM_COPYEND};
    }
    void copyRefused()
    {
        QFETCH(QString, source);
        QFETCH(QString, dest);
        QFETCH(QList<int>, messages);
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("same.txt")), "keep me"));
        CopyListener l;
        QVERIFY(!CopyFileWithProgress(tmp.path() + QLatin1Char('/') + source, tmp.path() + QLatin1Char('/') + dest, &l));
        QList<int> got;
        for (const auto &e : l.events)
            got << e.first;
        QCOMPARE(got, messages);
        // same.txt keeps its text in every row, so a copy of a file onto itself must not empty it
        // first.
        QCOMPARE(readFile(tmp.filePath(QStringLiteral("same.txt"))), QByteArray("keep me"));
    }

    void copyOverRunningProgramFails()
    {
        // A program file that a running process holds cannot be opened for writing.
        QProcess *p = startNamed(QStringLiteral("busy"), unique("zq_busy_tool"));
        QVERIFY(p->waitForStarted());
        const QString src = tmp.filePath(QStringLiteral("new-tool"));
        QVERIFY(writeFile(src, "new program"));
        const QString dst = tmp.filePath("busy/" + unique("zq_busy_tool"));
        // The bytes of the running file before the attempt, which must be unchanged after it.
        const QByteArray before = readFile(dst);
        CopyListener l;
        QVERIFY(!CopyFileWithProgress(src, dst, &l));
        // Only start and end: the failure comes before any progress.
        QCOMPARE(l.events.size(), 2);
        QCOMPARE(readFile(dst), before);
    }

    // Lookup and termination ignore case, and both programs of that name end although they run
    // from different folders; the program with another name keeps running.
    void killByNameWithoutRegardToCase()
    {
        QProcess *a = startNamed(QStringLiteral("one"), unique("ZqSleeperKill"));
        QProcess *b = startNamed(QStringLiteral("two"), unique("ZqSleeperKill"));
        QProcess *other = startNamed(QStringLiteral("one"), unique("ZqSleeperOther"));
        QVERIFY(a->waitForStarted() && b->waitForStarted() && other->waitForStarted());
        // QTRY_COMPARE polls until both sleepers are listed under the lower-case spelling.
        QTRY_COMPARE(PosixPlatform::processesNamed(unique("zqsleeperkill")).size(), 2);

        QVERIFY(KillProcessByName(unique("zqsleeperKILL")));
        QVERIFY(a->waitForFinished(5000));
        QVERIFY(b->waitForFinished(5000));
        // CrashExit shows that each ended by a signal, not by finishing its sleep.
        QCOMPARE(a->exitStatus(), QProcess::CrashExit);
        QCOMPARE(b->exitStatus(), QProcess::CrashExit);
        QCOMPARE(other->state(), QProcess::Running);
        QVERIFY(PosixPlatform::processesNamed(unique("ZqSleeperKill")).isEmpty());
    }

    void killOnlyInsideTheFolder()
    {
        // The installation terminates only its own programs: a namesake elsewhere keeps running.
        QProcess *inside = startNamed(QStringLiteral("inst/bin"), unique("ZqSleeperInside"));
        QProcess *outside = startNamed(QStringLiteral("elsewhere"), unique("ZqSleeperInside"));
        QVERIFY(inside->waitForStarted() && outside->waitForStarted());
        QTRY_COMPARE(PosixPlatform::processesNamed(unique("ZqSleeperInside")).size(), 2);
        // The folder argument narrows the lookup to programs below that folder; inst/bin counts as
        // below inst.
        QCOMPARE(PosixPlatform::processesNamed(unique("ZqSleeperInside"), tmp.filePath("inst")).size(), 1);
        QVERIFY(KillProcessByName(unique("zqsleeperinside"), tmp.filePath("inst") + "/"));
        QVERIFY(inside->waitForFinished(5000));
        QCOMPARE(outside->state(), QProcess::Running);
        // A folder whose name only begins like the program's folder is another folder.
        QVERIFY(QDir().mkpath(tmp.filePath("elsewher")));
        QVERIFY(!KillProcessByName(unique("ZqSleeperInside"), tmp.filePath("elsewher")));
        QCOMPARE(outside->state(), QProcess::Running);
    }

    void killWithoutMatchIsFalse()
    {
        QProcess *p = startNamed(QStringLiteral("three"), unique("ZqSleeperLonger"));
        QVERIFY(p->waitForStarted());
        // The name must match whole: a prefix of a running program's name is no match.
        QVERIFY(!KillProcessByName(unique("ZqSleeper").left(9)));
        // An empty name matches nothing and returns false.
        QVERIFY(!KillProcessByName(QString()));
        QCOMPARE(p->state(), QProcess::Running);
    }

    // waitProcessesGone returns false when a process of that name still runs at the end of the
    // timeout in milliseconds, and true once none is left.
    void waitForEndedProcesses()
    {
        QProcess *p = startNamed(QStringLiteral("four"), unique("ZqSleeperWait"));
        QVERIFY(p->waitForStarted());
        PosixPlatform plat;
        QVERIFY(!plat.waitProcessesGone(unique("ZqSleeperWait"), 100));
        QVERIFY(plat.killProcessByName(unique("ZqSleeperWait")));
        QVERIFY(plat.waitProcessesGone(unique("ZqSleeperWait"), 5000));
    }
};

QTEST_MAIN(TestRoutines)
#include "tst_routines.moc"
