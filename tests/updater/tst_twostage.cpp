/*
 * End-to-end tests of the two-stage update, running the built updater binary in throwaway sites.
 * Each Site gives the process its own config, temp and runtime folders through the environment.
 * install fills an installation folder with the updater, its update.ini, a public key and a shell
 * script for the main program that logs its first argument to started.txt. A local TestHttpServer,
 * answered from this thread's event loop, serves release lists and files with signatures made by
 * the project's signing script or by serveList. Two tests instead call StartTempCopy inside this
 * process, against a RecordingPlatform and a redirected registry root.
 */
#include "global.h"
#include "inifile.h"
#include "registry.h"
#include "startup.h"
#include "testhttpserver.h"
#include "testsigning.h"
#include "updaterfixture.h"
#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>
#include <QtTest>
#include <csignal>

// The real program in a temporary installation: the first stage records the folder and starts its
// temporary copy, which updates the installation and deletes itself.
class TestTwoStage : public QObject
{
    Q_OBJECT
    TestHttpServer server;
    // One key pair for the whole run: install writes its public half, and publishWithScript signs
    // with its private half.
    TestKey key;

    // A throwaway world for one run: root holds the folders the environment points at, and inst
    // holds the installation.
    struct Site
    {
        QTemporaryDir root;
        InstallDir inst;
        QString cfg() const { return root.path() + "/cfg"; }
        QString tmp() const { return root.path() + "/tmp"; }
        QString runtime() const { return root.path() + "/run"; }
        // The updater's private folder: copy, lock and helper.
        QString privateDir() const { return runtime() + "/zarq2-updater"; }
        QString tempCopy() const { return privateDir() + "/quellrift_.exe"; }
        // The updater sees only these folders, so the registry hive, temporary files and private
        // folder of each site stay inside root; offscreen lets it run without a display.
        QProcessEnvironment env() const
        {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("XDG_CONFIG_HOME", cfg()); // where the registry hives live
            e.insert("TMPDIR", tmp());
            e.insert("XDG_RUNTIME_DIR", runtime());
            e.insert("QT_QPA_PLATFORM", "offscreen");
            e.insert("ZARQ2_UPDATER_UNATTENDED", "1");
            return e;
        }
    };

    // mainRun goes into update.ini and decides whether the main program is started when no update
    // is taken.
    void install(Site &s, const QString &listPath, bool mainRun = true)
    {
        QVERIFY(s.root.isValid() && s.inst.isValid());
        QDir().mkpath(s.cfg());
        QDir().mkpath(s.tmp());
        QDir().mkpath(s.runtime());
        // The runtime folder is made owner-only, as the XDG base directory rules require of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(s.runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(QStringLiteral(UPDATER_BIN), s.inst.file("updater")));
        // update.ini points at the list on the local server and names the main program.
        QVERIFY(s.inst.write("update.ini", updateIni(server.url(listPath), "ZARQ2", mainRun)));
        QVERIFY(key.writePublic(s.inst.file("publisher.pem")));
        // The main program notes the parameter it was given.
        QVERIFY(s.inst.write("ZARQ2", "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/started.txt\"\n"));
        // Made executable so the updater can start it.
        QFile::setPermissions(s.inst.file("ZARQ2"), QFile::permissions(s.inst.file("ZARQ2")) | QFile::ExeOwner);
    }

    // What a first stage records for its copy.
    static void recordFolder(const Site &s)
    {
        // Writes the hive value that StartTempCopy writes, so a test can start the working stage
        // with /copyrun without a first stage.
        QDir().mkpath(s.cfg() + "/zarq2");
        QVERIFY(IniFile(s.cfg() + "/zarq2/HKEY_LOCAL_MACHINE.ini")
                    .writeString("SOFTWARE\\KWQ\\quellrift", "updaterpath", s.inst.path()));
    }

    // Returns the exit code, -1 when the program still runs after 20 seconds, and -2 when it ended
    // by a crash or signal. Meanwhile the event loop turns about every 20 ms, so requests to the
    // server are answered.
    int run(const Site &s, const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(s.env());
        p.start(program, args);
        // The server answers from this thread: keep it going while the program runs.
        QDeadlineTimer deadline(20000);
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(10);
        }
        if (p.state() != QProcess::NotRunning)
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    // The working stage is over once its temporary copy and the helper have gone.
    static bool workDone(const Site &s)
    {
        return !QFileInfo::exists(s.tempCopy()) && !QFileInfo::exists(s.privateDir() + "/$$selfdel.sh")
               && !QFileInfo::exists(s.privateDir() + "/muteAutoQuellrift");
    }

    // Publishes a release signed with the project's signing script, as a publisher would: the list at
    // listPath and each file at its path, every one with its signature beside it.
    bool publishWithScript(const QString &listPath, const QByteArray &list, const QMap<QString, QByteArray> &files)
    {
        // d holds the private key and the files to sign only until the return; the server keeps
        // the bytes it was given.
        QTemporaryDir d;
        const QString priv = d.filePath("private.pem");
        if (!key.writePrivate(priv))
            return false;
        const QString www = d.filePath("www");
        QDir().mkpath(www);
        auto write = [](const QString &path, const QByteArray &data) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
        };
        // Each file is written under its base name into www beside the list. The script is handed
        // only the list, and each file's .sig is read from www afterwards.
        const QString listFile = www + "/" + QFileInfo(listPath).fileName();
        if (!write(listFile, list))
            return false;
        for (auto it = files.begin(); it != files.end(); ++it)
            if (!write(www + "/" + QFileInfo(it.key()).fileName(), it.value()))
                return false;
        QProcess p;
        p.start(QStringLiteral(UPDATER_SOURCE_DIR "/scripts/sign-update"), {"--release", priv, listFile});
        // A script that times out after 30 seconds, crashes or exits non-zero fails the
        // publication, and its error output is logged.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning() << p.readAllStandardError();
            return false;
        }
        auto read = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Each path is served with its .sig path beside it; a signature the script did not write
        // reads as empty.
        server.set(listPath, list);
        server.set(listPath + ".sig", read(listFile + ".sig"));
        for (auto it = files.begin(); it != files.end(); ++it) {
            server.set(it.key(), it.value());
            server.set(it.key() + ".sig", read(www + "/" + QFileInfo(it.key()).fileName() + ".sig"));
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo::exists(QStringLiteral(UPDATER_BIN)));
        QVERIFY(server.start());
    }
    // Request counts and paths are checked per test, so the log starts empty in each.
    void init() { server.clearLog(); }

    void firstStageCopiesAndStartsItself()
    {
        // In this process: the test program plays the installed updater.
        QTemporaryDir d;
        // rec.started collects the commands StartTempCopy asks to start, and messages.texts
        // collects the messages it shows.
        RecordingPlatform rec;
        MessageRecorder messages;
        rec.temp = d.path() + "/";
        Registry::setRoot(d.path() + "/hives");
        // A stale copy in the temp folder must be replaced by this program's bytes.
        QFile stale(d.path() + "/quellrift_.exe");
        QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("left from an earlier run") > 0);
        stale.close();
        ResetUpdaterState();
        // AppPath gets a trailing slash, and the hive value is compared against it whole.
        G().AppPath = QCoreApplication::applicationDirPath() + "/";
        StartTempCopy();
        // The registry root is restored before the checks, since a failing check returns at once
        // and would leave later tests writing into d.
        Registry::setRoot({});
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(IniFile(d.path() + "/hives/HKEY_LOCAL_MACHINE.ini").readString("SOFTWARE\\KWQ\\quellrift", "updaterpath"),
                 G().AppPath);
        QFile copy(d.path() + "/quellrift_.exe");
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(copy.open(QIODevice::ReadOnly) && self.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll() == self.readAll());
        // Exactly one start: the copy, with /copyrun.
        QCOMPARE(rec.started, (QList<QStringList>{{d.path() + "/quellrift_.exe", "/copyrun"}}));
    }

    void firstStageWithoutRegistryStops()
    {
        QTemporaryDir d;
        RecordingPlatform rec;
        MessageRecorder messages;
        rec.temp = d.path() + "/";
        // hives exists as a plain file, so hives/sub cannot be made and writing the value fails.
        QFile blocker(d.path() + "/hives");
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the hive folder would go
        blocker.close();
        Registry::setRoot(d.path() + "/hives/sub");
        ResetUpdaterState();
        G().AppPath = QCoreApplication::applicationDirPath() + "/";
        StartTempCopy();
        Registry::setRoot({});
        // The failure is shown once, and nothing is copied or started after it.
        QCOMPARE(messages.texts, QStringList{"Failed to set data for 'updaterpath'"});
        QVERIFY(!QFileInfo::exists(d.path() + "/quellrift_.exe"));
        QVERIFY(rec.started.isEmpty());
    }

    void updateInTwoStages_data()
    {
        QTest::addColumn<QStringList>("args");
        // Both a missing and a blank-only parameter make the updater act as the first stage, which
        // records the folder.
        QTest::newRow("no parameter") << QStringList();
        QTest::newRow("blank parameter") << QStringList{"   "};
    }
    void updateInTwoStages()
    {
        QFETCH(QStringList, args);
        Site s;
        // Terminated by name: the name carries this process's id so that nothing else on the machine is hit.
        const QString toolName = "zqtool" + QString::number(QCoreApplication::applicationPid());
        const QByteArray tool = elfImage("tool 2.0");
        // Nothing has been asked of the server yet; init cleared the log.
        QCOMPARE(server.requests().size(), 0);
        // Three entries: the tool named with the process id, data.txt with UTF-8 text to show the
        // encoding survives, and readme.txt into the doc subfolder.
        QVERIFY(publishWithScript("/two.xml",
                                  updateList("2.0",
                                             fileEntry(toolName, server.url("/tool"), {}, true)
                                                 + fileEntry("data.txt", server.url("/data.txt"))
                                                 + fileEntry("readme.txt", server.url("/readme.txt"), "doc"),
                                             "<autostart>true</autostart><afterclose>true</afterclose>"),
                                  {{"/tool", tool}, {"/data.txt", QStringLiteral("회원 자료 2.0").toUtf8()},
                                   {"/readme.txt", "read me"}}));
        install(s, "/two.xml");
        QVERIFY(s.inst.write(toolName, elfImage("tool 1.0")));
        QVERIFY(s.inst.write("data.txt", "old data"));

        // The first stage exits with 0 once its copy is started; the rest happens in the copy,
        // hence the waits below.
        QCOMPARE(run(s, s.inst.file("updater"), args), 0);
        // The first stage recorded the installation folder for its copy.
        const IniFile hklm(s.cfg() + "/zarq2/HKEY_LOCAL_MACHINE.ini");
        QCOMPARE(hklm.readString("SOFTWARE\\KWQ\\quellrift", "updaterpath"), s.inst.path());

        QTRY_VERIFY_WITH_TIMEOUT(s.inst.exists("started.txt"), TestPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(workDone(s), TestPatienceMs);
        QCOMPARE(s.inst.read(toolName), tool);
        // The installed tool keeps the execute permission.
        QVERIFY(QFileInfo(s.inst.file(toolName)).isExecutable());
        QCOMPARE(QString::fromUtf8(s.inst.read("data.txt")), QStringLiteral("회원 자료 2.0"));
        QCOMPARE(s.inst.read("doc/readme.txt"), QByteArray("read me"));
        const IniFile ini(s.inst.file("update.ini"));
        // The list's 2.0 is stored as 2.
        QCOMPARE(ini.readString("CurrentVersion", "version"), QStringLiteral("2"));
        QCOMPARE(ini.readString("updater", "updateurl"), QStringLiteral("http://127.0.0.1/next.xml"));
        QCOMPARE(s.inst.read("started.txt"), (s.inst.path() + "\n").toUtf8()); // once, with the folder
        // No folder named update remains in the installation.
        QVERIFY(!s.inst.exists("update"));
        QVERIFY(s.inst.exists("updater"));
        QList<QByteArray> paths = server.requestedPaths();
        // The list and its signature are fetched first; the files follow in no fixed order, so
        // only the rest is sorted before comparing.
        std::sort(paths.begin() + 2, paths.end()); // each file's signature comes beside the file
        QCOMPARE(paths, (QList<QByteArray>{"/two.xml", "/two.xml.sig", "/data.txt", "/data.txt.sig", "/readme.txt",
                                           "/readme.txt.sig", "/tool", "/tool.sig"}));
    }

    void noUpdateStartsTheMainProgram_data()
    {
        QTest::addColumn<bool>("mainRun");
        QTest::newRow("MainRun") << true;
        QTest::newRow("MainRun off") << false;
    }
    void noUpdateStartsTheMainProgram()
    {
        QFETCH(bool, mainRun);
        Site s;
        serveList(server, key, "/same.xml", updateList("1.0", fileEntry("data.txt", server.url("/data.txt"))));
        install(s, "/same.xml", mainRun);
        QCOMPARE(run(s, s.inst.file("updater"), {}), 0);
        // The list is fetched once in all, and data.txt is never requested.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount("/same.xml") == 1, TestPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(workDone(s), TestPatienceMs);
        // started.txt holds the folder path once when mainRun is set, and is never made otherwise.
        if (mainRun)
            QTRY_COMPARE_WITH_TIMEOUT(s.inst.read("started.txt"), (s.inst.path() + "\n").toUtf8(), TestPatienceMs);
        else
            QVERIFY(!s.inst.exists("started.txt"));
        QCOMPARE(server.requestCount("/data.txt"), 0);
    }

    void secondWorkingStageEndsSilently()
    {
        Site s;
        serveList(server, key, "/same.xml", updateList("1.0", fileEntry("data.txt", server.url("/data.txt"))));
        install(s, "/same.xml");
        // The private folder, owner-only, and the temp copy are laid out as a first stage leaves
        // them.
        QVERIFY(QDir().mkpath(s.privateDir()));
        QFile::setPermissions(s.privateDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(s.inst.file("updater"), s.tempCopy()));
        recordFolder(s);
        // Another working stage holds the lock.
        QLockFile lock(s.privateDir() + "/muteAutoQuellrift");
        // With a stale time of 0, this holder never treats the lock as stale, and tryLock(0) takes
        // it without waiting.
        lock.setStaleLockTime(0);
        QVERIFY(lock.tryLock(0));
        QCOMPARE(run(s, s.tempCopy(), {"/copyrun"}), 0);
        // The pause gives a stray request time to arrive before the count is checked.
        QTest::qWait(200);
        QCOMPARE(server.requests().size(), 0);
        QVERIFY(!s.inst.exists("started.txt"));
        QVERIFY(QFileInfo::exists(s.tempCopy())); // left to the working stage that runs
        QVERIFY(!QFileInfo::exists(s.privateDir() + "/$$selfdel.sh"));
    }

    void killedWhileInstallingIsSettledByTheNextRun_data()
    {
        QTest::addColumn<bool>("updateOnRerun");
        QTest::newRow("next start finds no update: the old release") << false;
        QTest::newRow("next start updates: the new release") << true;
    }
    void killedWhileInstallingIsSettledByTheNextRun()
    {
        QFETCH(bool, updateOnRerun);
        Site s;
        // 64 MiB of zeros, with one byte every 4096 set from its page number.
        QByteArray big(64 << 20, '\0');
        for (qsizetype i = 0; i < big.size(); i += 4096)
            big[i] = char(i / 4096);
        const QByteArray readme = "read me 2.0";
        const QString files = fileEntry("data.txt", server.url("/k-data.txt")) + fileEntry("big.bin", server.url("/k-big.bin"))
                              + fileEntry("readme.txt", server.url("/k-readme.txt"), "doc");
        QVERIFY(publishWithScript("/kill.xml", updateList("2.0", files, "<autostart>true</autostart><afterclose>true</afterclose>"),
                                  {{"/k-data.txt", "data 2.0"}, {"/k-big.bin", big}, {"/k-readme.txt", readme}}));
        install(s, "/kill.xml");
        QVERIFY(s.inst.write("data.txt", "old data"));
        QVERIFY(s.inst.write("big.bin", "old big"));
        const QByteArray iniBefore = s.inst.read("update.ini");
        recordFolder(s);

        // The working stage, killed once the copy of the big file is seen beside it: the first file of the
        // release is already in place, the other two are not.
        QProcess p;
        p.setProcessEnvironment(s.env());
        p.start(s.inst.file("updater"), {"/copyrun"});
        QVERIFY(p.waitForStarted());
        // The staging name written beside big.bin is .big.bin.new-<pid>-<digits>; its leading dot
        // hides it, so the listing below includes hidden files.
        const QRegularExpression copying(QStringLiteral("^\\.big\\.bin\\.new-%1-\\d+$").arg(p.processId()));
        QDeadlineTimer deadline(TestPatienceMs);
        bool seen = false;
        while (!seen && p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(); // the server answers from this thread
            const QStringList names = QDir(s.inst.path()).entryList(QDir::Files | QDir::Hidden);
            // SIGKILL is sent as soon as one listing shows the name, so the updater cannot clean
            // up.
            seen = !names.filter(copying).isEmpty();
            if (seen)
                ::kill(pid_t(p.processId()), SIGKILL);
            else
                QThread::usleep(200);
        }
        QVERIFY2(seen, "the copy of the big file was never seen");
        QVERIFY(p.waitForFinished(TestPatienceMs));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(s.inst.read("data.txt"), QByteArray("data 2.0")); // a mix, as the kill left it
        // The big file is staged under its new name without a copy, so the kill may come just after it
        // went in; either way the release is half in.
        const QByteArray bigNow = s.inst.read("big.bin");
        QVERIFY(bigNow == "old big" || bigNow == big);
        QVERIFY(s.inst.read("doc/readme.txt") != readme);
        // An install journal is left beside the files for the next run to act on.
        QVERIFY(!QDir(s.inst.path()).entryList({".install-journal-*"}, QDir::Files | QDir::Hidden).isEmpty());

        // Without updateOnRerun, the list is served again at 1.0, so the rerun sees no update and
        // must restore the old release.
        if (!updateOnRerun)
            serveList(server, key, "/kill.xml", updateList("1.0", files));
        // A plain start runs both stages and meets the journal the kill left.
        QCOMPARE(run(s, s.inst.file("updater"), {}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(s.inst.exists("started.txt"), TestPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(workDone(s), TestPatienceMs);

        QStringList beside;
        // Every entry below the installation, hidden ones included, is searched for staging,
        // backup and journal names; none may remain in either row.
        QDirIterator it(s.inst.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            if (name.contains(".new-") || name.contains(".old-") || name.contains(".install-journal-"))
                beside << name;
        }
        QCOMPARE(beside, QStringList());
        // The release is whole in one state or the other: all new with version 2, or all old, with
        // update.ini unchanged byte for byte and no doc folder.
        if (updateOnRerun) {
            QCOMPARE(s.inst.read("data.txt"), QByteArray("data 2.0"));
            QVERIFY(s.inst.read("big.bin") == big);
            QCOMPARE(s.inst.read("doc/readme.txt"), readme);
            QCOMPARE(IniFile(s.inst.file("update.ini")).readString("CurrentVersion", "version"), QStringLiteral("2"));
        } else {
            QCOMPARE(s.inst.read("data.txt"), QByteArray("old data"));
            QCOMPARE(s.inst.read("big.bin"), QByteArray("old big"));
            QVERIFY(!s.inst.exists("doc"));
            QCOMPARE(s.inst.read("update.ini"), iniBefore);
        }
    }

    // Started with /copyrun from the installation itself, the updater acts as the working stage.
    // It starts the main program but keeps itself, writes no removal helper there and makes no
    // temp copy.
    void installedUpdaterWithParameterKeepsItself()
    {
        Site s;
        serveList(server, key, "/same.xml", updateList("1.0", fileEntry("data.txt", server.url("/data.txt"))));
        install(s, "/same.xml");
        recordFolder(s);
        QCOMPARE(run(s, s.inst.file("updater"), {"/copyrun"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(s.inst.read("started.txt"), (s.inst.path() + "\n").toUtf8(), TestPatienceMs);
        QVERIFY(s.inst.exists("updater"));
        QVERIFY(!s.inst.exists("$$selfdel.sh"));
        QVERIFY(!QFileInfo::exists(s.tempCopy()));
    }
};

QTEST_MAIN(TestTwoStage)
#include "tst_twostage.moc"
