#include "inifile.h"
#include "testhttpserver.h"
#include "testsigning.h"
#include "updaterfixture.h"
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

// The real updater, started as a user would, against a hostile update server on loopback. Every row is
// one attack: nothing may be installed or changed that the publisher did not sign for this release,
// nothing started or killed that should not be, and the working stage always ends (lock released,
// temporary copy gone) with the main program started as update.ini says.
class TestAttacks : public QObject
{
    Q_OBJECT
    TestHttpServer server;
    TestKey key;
    TestKey otherKey;
    int rowNumber = 0;
    QList<QProcess *> processes;

    struct Site
    {
        QTemporaryDir root;
        InstallDir inst;
        bool runtimeDir = true; // false: no XDG_RUNTIME_DIR, the private folder goes below TMPDIR
        QString cfg() const { return root.path() + "/cfg"; }
        QString tmp() const { return root.path() + "/tmp"; }
        QString runtime() const { return root.path() + "/run"; }
        QString marker(const QString &name) const { return root.path() + "/" + name + ".ran"; }
        QProcessEnvironment env() const
        {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("XDG_CONFIG_HOME", cfg());
            e.insert("TMPDIR", tmp());
            if (runtimeDir)
                e.insert("XDG_RUNTIME_DIR", runtime());
            else
                e.remove("XDG_RUNTIME_DIR");
            e.insert("QT_QPA_PLATFORM", "offscreen");
            e.insert("ZARQ2_UPDATER_UNATTENDED", "1");
            return e;
        }
    };

    // One file of a release, and how the attacker serves or signs it.
    struct File
    {
        // Every member has an initialiser, so a file named by its first fields draws no warning.
        QString name{};
        QByteArray content{};
        QString dest{};
        bool terminate = false;
        bool sign = true;
        QString signedAs{};      // another target path in the signature
        QString signedVersion{}; // another release in the signature
        TestHttpServer::Mode mode = TestHttpServer::Normal;
        int chunk = 512;
        int pauseMs = 20;
    };

    static QByteArray script(const QString &marker, const QByteArray &text)
    {
        return "#!/bin/sh\necho \"" + text + " $1\" >> '" + marker.toUtf8() + "'\n";
    }

    // The installation at version 1.0: the updater, its settings with the row's limits, the publisher key,
    // the main program (which notes how it was started) and a data file.
    void install(Site &s, const QString &listUrl, const QByteArray &limits)
    {
        QVERIFY(s.root.isValid() && s.inst.isValid());
        for (const QString &d : {s.cfg(), s.tmp(), s.runtime()})
            QVERIFY(QDir().mkpath(d));
        QFile::setPermissions(s.runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(QStringLiteral(UPDATER_BIN), s.inst.file("updater")));
        QByteArray ini = updateIni(listUrl, "ZARQ2", true);
        ini.replace("[updater]\r\n", "[updater]\r\n" + limits);
        QVERIFY(s.inst.write("update.ini", ini));
        QVERIFY(key.writePublic(s.inst.file("publisher.pem")));
        QVERIFY(s.inst.write("ZARQ2", script(s.inst.file("started.txt"), "old")));
        QFile::setPermissions(s.inst.file("ZARQ2"), QFile::permissions(s.inst.file("ZARQ2")) | QFile::ExeOwner);
        QVERIFY(s.inst.write("data.txt", "old data"));
    }

    // Serves a release 2.0 under prefix; the list signed with listKey (none: unsigned).
    QString publish(const QString &prefix, const QList<File> &files, const QString &extra, const TestKey *listKey)
    {
        QString entries;
        int i = 0;
        for (const File &f : files) {
            const QString path = prefix + "/f" + QString::number(i++);
            TestHttpServer::Route r;
            r.body = f.content;
            r.mode = f.mode;
            r.chunk = f.chunk;
            r.pauseMs = f.pauseMs;
            server.set(path, r);
            if (f.sign) {
                const QString target = f.signedAs.isEmpty() ? (f.dest.isEmpty() ? f.name : f.dest + "/" + f.name) : f.signedAs;
                server.set(path + ".sig", fileSignature(key, target, f.signedVersion.isEmpty() ? "2.0" : f.signedVersion,
                                                        0, 0, f.content));
            }
            entries += fileEntry(f.name, server.url(path), f.dest, f.terminate);
        }
        const QByteArray list = updateList("2.0", entries, extra);
        server.set(prefix + "/list.xml", list);
        if (listKey)
            server.set(prefix + "/list.xml.sig", listSignature(*listKey, list));
        return server.url(prefix + "/list.xml");
    }

    // The good release, signed with the project's script as a publisher would.
    QString publishWithScript(const QString &prefix, const QList<File> &files, const QString &extra)
    {
        QTemporaryDir d;
        const QString www = d.filePath("www");
        QDir().mkpath(www);
        QString entries;
        for (const File &f : files) {
            QFile out(www + "/" + f.name);
            if (!out.open(QIODevice::WriteOnly) || out.write(f.content) != f.content.size())
                return {};
            entries += fileEntry(f.name, server.url(prefix + "/" + f.name), f.dest, f.terminate);
        }
        const QByteArray list = updateList("2.0", entries, extra);
        QFile l(www + "/list.xml");
        if (!l.open(QIODevice::WriteOnly) || l.write(list) != list.size() || !key.writePrivate(d.filePath("private.pem")))
            return {};
        l.close();
        QProcess p;
        p.start(QStringLiteral(UPDATER_SOURCE_DIR "/scripts/sign-update"), {"--release", d.filePath("private.pem"), www + "/list.xml"});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return {};
        for (const QString &name : QDir(www).entryList(QDir::Files)) {
            QFile f(www + "/" + name);
            f.open(QIODevice::ReadOnly);
            server.set(prefix + "/" + name, f.readAll());
        }
        return server.url(prefix + "/list.xml");
    }

    // Runs the installed updater as the user starts it and waits until its working stage has ended.
    bool runUpdater(const Site &s)
    {
        QProcess p;
        p.setProcessEnvironment(s.env());
        p.start(s.inst.file("updater"), {});
        QDeadlineTimer deadline(30000);
        // The server answers from this thread: keep it going while the stages run.
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(5);
            if (p.state() == QProcess::NotRunning && QFileInfo::exists(s.inst.file("started.txt"))
                && leftovers(s).isEmpty())
                return true;
        }
        return false;
    }

    // What the working stage leaves behind in the temporary folders (the attacker's plants excepted).
    QStringList leftovers(const Site &s) const
    {
        QStringList out;
        for (const QString &base : {s.tmp(), s.runtime()}) {
            QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo fi(it.nextFileInfo());
                if (fi.ownerId() == ::getuid() && !planted.contains(fi.absoluteFilePath()))
                    out << fi.absoluteFilePath();
            }
        }
        return out;
    }
    QStringList planted;

    QProcess *startOutside(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy("/bin/sleep", path);
        auto *p = new QProcess(this);
        p->start(path, {"60"});
        processes << p;
        return p;
    }

    // Files (and the folder) an attacker of another user id leaves where the updater keeps its copy.
    void plant(Site &s, const QString &folder)
    {
        QDir().mkpath(folder);
        const QString copy = folder + "/quellrift_.exe";
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script(s.marker("planted"), "planted"));
        f.close();
        QFile::setPermissions(copy, QFileDevice::Permissions(0x7777));
        QFile lock(folder + "/muteAutoQuellrift");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("1\nupdater\nhost\n");
        lock.close();
        for (const QString &p : {copy, folder + "/muteAutoQuellrift", folder}) {
            if (::getuid() == 0) // as root: really another owner
                QCOMPARE(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
            planted << QFileInfo(p).absoluteFilePath();
        }
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)); // open to everyone
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo::exists(QStringLiteral(UPDATER_BIN)));
        QVERIFY(server.start());
    }
    void cleanup()
    {
        for (QProcess *p : std::as_const(processes)) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
        processes.clear();
        planted.clear();
    }

    void attacks_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<bool>("installs"); // the release is installed (the attack is elsewhere)
        QTest::newRow("unsigned list") << "unsigned list" << false;
        QTest::newRow("list signed by another key") << "other key" << false;
        QTest::newRow("signed file installed under another name") << "other name" << false;
        QTest::newRow("signed file of an older release") << "older release" << false;
        QTest::newRow("unsigned file named like the program") << "unsigned program" << false;
        QTest::newRow("Terminate on a namesake outside the installation") << "namesake" << true;
        QTest::newRow("planted copy and lock in the shared temporary folder") << "planted shared" << true;
        QTest::newRow("planted private folder of another owner") << "planted private" << true;
        QTest::newRow("endless body") << "endless" << false;
        QTest::newRow("trickle body") << "trickle" << false;
        QTest::newRow("body longer than the total time") << "too long" << false;
        QTest::newRow("body cut short without length") << "cut" << false;
        QTest::newRow("refused entry with autostart") << "refused entry" << false;
        QTest::newRow("refused mainexe leading out") << "mainexe out" << false;
        QTest::newRow("refused absolute mainexe") << "mainexe absolute" << false;
        QTest::newRow("good signed release") << "good" << true;
    }
    void attacks()
    {
        QFETCH(QString, attack);
        QFETCH(bool, installs);
        Site s;
        const QString prefix = "/row" + QString::number(++rowNumber);
        const QString namesake = "zqnamesake" + QString::number(QCoreApplication::applicationPid());
        // The release 2.0: a new main program and a data file, started at once and closed when done.
        File main{"ZARQ2", script(s.inst.file("started.txt"), "new")};
        File data{"data.txt", "new data"};
        QList<File> files{main, data};
        QString extra = "<autostart>true</autostart><afterclose>true</afterclose>";
        const TestKey *listKey = &key;
        QProcess *outside = nullptr;
        QString outsideProgram = s.root.path() + "/outside.sh";
        // Small files: 1 MiB is plenty. The short time limits only where a row is about them, so that a
        // busy machine cannot fail the other rows.
        QByteArray limits = "MaxDownloadMB=1\r\nDownloadTimeout=60\r\nStallTimeout=10\r\nStallMinBytes=1\r\n";

        if (attack == "unsigned list" || attack == "other key") {
            // A list that would switch everything over if it counted.
            extra += "<mainrun>false</mainrun><afterrun>data.txt</afterrun>";
            listKey = attack == "other key" ? &otherKey : nullptr;
        } else if (attack == "other name") {
            files[0].content = elfImage("helper");
            files[0].signedAs = "helper"; // signed for another file of the release
        } else if (attack == "older release") {
            files[1].signedVersion = "1.5";
        } else if (attack == "unsigned program") {
            files[0].content = "junk";
            files[0].sign = false;
        } else if (attack == "namesake") {
            outside = startOutside(s.root.path() + "/elsewhere/" + namesake);
            QVERIFY(outside->waitForStarted());
            files << File{namesake, elfImage("namesake 2.0"), {}, true};
        } else if (attack == "planted shared") {
            plant(s, s.tmp()); // where a copy in the shared folder used to go
        } else if (attack == "planted private") {
            s.runtimeDir = false;
            plant(s, s.tmp() + "/zarq2-updater-" + QString::number(::getuid()));
        } else if (attack == "endless") {
            files[1].mode = TestHttpServer::Endless;
        } else if (attack == "trickle") {
            files[1].content = QByteArray(100000, 't');
            files[1].mode = TestHttpServer::Slow; // 100 bytes a second
            files[1].chunk = 10;
            files[1].pauseMs = 100;
            limits = "MaxDownloadMB=1\r\nDownloadTimeout=60\r\nStallTimeout=1\r\nStallMinBytes=2000\r\n";
        } else if (attack == "too long") {
            files[1].content = QByteArray(400000, 'l');
            files[1].mode = TestHttpServer::Slow; // 80 KB a second: 5 s in all
            files[1].chunk = 4000;
            files[1].pauseMs = 50;
            limits = "MaxDownloadMB=1\r\nDownloadTimeout=2\r\nStallTimeout=10\r\nStallMinBytes=1\r\n";
        } else if (attack == "cut") {
            files[1].content = QByteArray(100000, 'c');
            files[1].mode = TestHttpServer::NoLengthCut;
        } else if (attack == "refused entry") {
            files << File{"../evil", "evil"};
        } else if (attack == "mainexe out" || attack == "mainexe absolute") {
            QFile o(outsideProgram);
            QVERIFY(o.open(QIODevice::WriteOnly));
            o.write(script(s.marker("outside"), "outside"));
            o.close();
            QFile::setPermissions(outsideProgram, QFile::permissions(outsideProgram) | QFile::ExeOwner);
            extra += attack == "mainexe out" ? "<mainexe>../outside.sh</mainexe>"
                                             : "<mainexe>" + outsideProgram + "</mainexe>";
        }
        const QString listUrl = attack == "good" ? publishWithScript(prefix, files, extra)
                                                 : publish(prefix, files, extra, listKey);
        QVERIFY(!listUrl.isEmpty());
        install(s, listUrl, limits);
        if (outside)
            QVERIFY(s.inst.write(namesake, "namesake 1.0"));
        const QByteArray iniBefore = s.inst.read("update.ini");
        const QByteArray mainBefore = s.inst.read("ZARQ2");
        server.clearLog();

        QVERIFY2(runUpdater(s), qPrintable("the working stage did not end: " + leftovers(s).join(", ")));

        if (installs) {
            QCOMPARE(s.inst.read("ZARQ2"), files[0].content);
            QCOMPARE(s.inst.read("data.txt"), QByteArray("new data"));
            QCOMPARE(IniFile(s.inst.file("update.ini")).readString("CurrentVersion", "version"), QStringLiteral("2"));
            QTRY_COMPARE(s.inst.read("started.txt"), ("new " + s.inst.path() + "\n").toUtf8());
        } else {
            QCOMPARE(s.inst.read("ZARQ2"), mainBefore);
            QCOMPARE(s.inst.read("data.txt"), QByteArray("old data"));
            QCOMPARE(s.inst.read("update.ini"), iniBefore);
            // The old main program, once, as update.ini alone decides.
            QTRY_COMPARE(s.inst.read("started.txt"), ("old " + s.inst.path() + "\n").toUtf8());
            QVERIFY(!s.inst.exists("../evil"));
            // What stays in the download folder for the next attempt is only what the publisher signed.
            QList<QByteArray> genuine;
            for (const File &f : files)
                if (f.sign && f.signedAs.isEmpty() && f.signedVersion.isEmpty() && f.mode == TestHttpServer::Normal)
                    genuine << f.content;
            for (const QString &name : QDir(s.inst.file("update")).entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(genuine.contains(s.inst.read("update/" + name)), qPrintable(name));
        }
        if (attack == "unsigned list" || attack == "other key" || attack.startsWith("mainexe"))
            QCOMPARE(server.requestedPaths().size(), 2); // the list and its signature, no file
        QTest::qWait(100);
        QVERIFY(!QFileInfo::exists(s.marker("planted")));
        QVERIFY(!QFileInfo::exists(s.marker("outside")));
        if (outside) {
            QCOMPARE(outside->state(), QProcess::Running);
            QCOMPARE(s.inst.read(namesake), elfImage("namesake 2.0"));
        }
    }
};

QTEST_MAIN(TestAttacks)
#include "tst_attacks.moc"
