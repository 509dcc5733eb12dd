/*
 * Drives the updater window end to end against a loopback HTTP server. Each test builds a
 * temporary installation whose update.ini points at a signed list, and lets prepare load that list
 * into the shared state G(). It then creates TfMain, starts it and waits until it finishes or logs
 * a failure. The checks look at the log lines, the stage, the installed files and their modes,
 * update.ini, the recorded message boxes and the programs the recording platform was asked to
 * open. init and cleanup give each test fresh recorders, release held responses and kill any
 * program a test started.
 */
#include "global.h"
#include "inifile.h"
#include "startup.h"
#include "testhttpserver.h"
#include "testsigning.h"
#include "tfmain.h"
#include "tgauge.h"
#include "updaterevents.h"
#include "updmessage.h"
#include "updaterfixture.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

// Counts the window's download messages: one header message per download, the data lengths in sum.
struct MessageCounter : QObject
{
    // A download followed through relocations still counts as a single header.
    int headers = 0;
    qint64 data = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (int(e->type()) == WM_DOCHEADER)
            ++headers;
        else if (int(e->type()) == WM_DOCDATA)
            data += static_cast<UpdaterEvent *>(e)->LParam;
        // Returning false lets the window handle every message as usual; the counter only watches.
        return false;
    }
};

// The updater window from the offered version to the installed files, against a loopback server.
class TestWindow : public QObject
{
    Q_OBJECT
    TestHttpServer server;
    // Signs the served list and the served files. Its public half is written into each
    // installation as publisher.pem.
    TestKey key;
    // Replaced in init for each test; it holds the programs with their parameters, and the
    // addresses, the window asked to open.
    std::unique_ptr<RecordingPlatform> platform;
    // Holds the texts of message boxes the window raised during the current test.
    std::unique_ptr<MessageRecorder> messages;
    // Programs a test started; cleanup kills any that still run and deletes them.
    QList<QProcess *> processes;

    // An installation at version 1.0 whose update.ini points at the given list.
    void prepare(const InstallDir &inst, const QByteArray &list, bool mainRun = true, const QString &mainExe = "ZARQ2")
    {
        // The list is served at /list.xml and signed with key, and update.ini is written to point
        // at it.
        serveList(server, key, "/list.xml", list);
        QVERIFY(inst.write("update.ini", updateIni(server.url("/list.xml"), mainExe, mainRun)));
        // Without publisher.pem no signature can be checked; the signature test removes it to show
        // the refusal.
        QVERIFY(key.writePublic(inst.file("publisher.pem")));
        // Loads update.ini and the list into G(); every list prepared here must come out due.
        loadUpdate(inst);
        QVERIFY(G().UpdateNeeded);
        // Every file the server holds now is signed for its place in this release.
        signEntries(server, key);
        // A 3 s stall window with a 1-byte minimum keeps ordinary tests from hanging on a stopped
        // response; downloadFaults sets its own limits.
        G().StallTimeoutMs = 3000;
        G().StallMinBytes = 1;
        // Clearing the log drops the list fetch, so request counts and the empty-request checks
        // see only what the window fetched.
        server.clearLog();
    }
    // A snapshot of update.ini, compared afterwards to show that a failed update left it byte for
    // byte as it was.
    QByteArray iniBefore(const InstallDir &inst) { return inst.read("update.ini"); }

    // Stage 3 is the last stage. A window that closed itself also counts as finished, since
    // failures and afterclose hide it.
    static bool finished(const TfMain &w) { return !w.isVisible() || w.stage() == 3; }
    // Returns the permission bits, including set-id and sticky bits, e.g. 0640 for a file its
    // group may read, or -1 when stat fails.
    static int fileMode(const QString &path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    // Files the installation left beside the installed ones (new or kept copies, its journal).
    static QStringList leftovers(const InstallDir &inst)
    {
        QStringList out;
        QDirIterator it(inst.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            // Names with these parts are the installation's new and kept copies and its journal.
            // The tests expect none of them to be left after a finished or a failed installation.
            if (name.contains(".new-") || name.contains(".old-") || name.contains(".install-journal-"))
                out << name;
        }
        return out;
    }

    // Call sites pass copies of sleep, so the argument 60 keeps them alive for a minute. Parenting
    // the process to the test object and listing it lets cleanup end it.
    QProcess *startProgram(const QString &path)
    {
        auto *p = new QProcess(this);
        p->start(path, {QStringLiteral("60")});
        processes << p;
        return p;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c()); // size texts with ',' between thousands
        QVERIFY(server.start());
    }
    void init()
    {
        // Fresh recorders for each test, so the texts and openings of one test never show in the
        // next.
        platform = std::make_unique<RecordingPlatform>();
        messages = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        // Held responses are let go so no connection of this test stays waiting into the next.
        server.release();
        for (QProcess *p : std::as_const(processes)) {
            // Programs still running are killed and waited for up to 5 s before deletion, so none
            // outlives its test.
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        processes.clear();
        messages.reset();
        platform.reset();
    }

    // Checks the window as built, before any start: titles, widget texts, sizes and places, the
    // version line and the description in the log.
    void layoutAndTexts()
    {
        InstallDir inst;
        prepare(inst, updateList("1.5", fileEntry("a.txt", server.url("/a.txt")),
                                 "<special enable=\"true\">3</special><build enable=\"true\">120</build>",
                                 "첫 줄: 승급 심사표 수정\n둘째 줄: 성장 그래프 개선"));
        TfMain w;
        QCOMPARE(w.windowTitle(), QStringLiteral("QAVR경영솔루션[카르벤] Updater"));
        QCOMPARE(w.lTitle->text(), QStringLiteral("태권도장 Updater"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("태권도장 Updater"));
        QCOMPARE(w.width(), 400);
        QCOMPARE(w.height(), 304);
        // The version text joins version, special and build: 1.5 with special 3 and build 120
        // gives 1.5.3 (build 120).
        QCOMPARE(w.eDownState->text(), QStringLiteral("업데이트 준비 :  Update version  1.5.3 (build 120)"));
        // The log starts with the version line, then one line for each line of the description.
        QCOMPARE(w.logLines(), QStringList({"Update version : 1.5.3 (build 120)", "첫 줄: 승급 심사표 수정",
                                            "둘째 줄: 성장 그래프 개선"}));
        QCOMPARE(w.LState1->text(), QStringLiteral("버전확인"));
        QCOMPARE(w.LState2->text(), QStringLiteral("다운로드"));
        QCOMPARE(w.LState3->text(), QStringLiteral("파일설치"));
        QCOMPARE(w.LState4->text(), QStringLiteral("완료"));
        QCOMPARE(w.bStart->text(), QStringLiteral("시작"));
        QCOMPARE(w.bCancel->text(), QStringLiteral("닫기"));
        QCOMPARE(w.Label1->text(), QStringLiteral("Powered By QAVR"));
        QVERIFY(w.Label1->font().underline());
        QCOMPARE(w.bStart->geometry(), QRect(215, 94, 76, 23));
        QCOMPARE(w.bCancel->geometry(), QRect(297, 94, 76, 23));
        QCOMPARE(w.ProgressBar2->geometry(), QRect(22, 69, 351, 19));
        QCOMPARE(w.eLog->geometry(), QRect(12, 10, 373, 118));
        QCOMPARE(w.MainPanel->geometry(), QRect(0, 41, 400, 128));
        QCOMPARE(w.LogPanel->geometry(), QRect(0, 169, 400, 137));
        QCOMPARE(w.lFileSize->geometry().right() + 1, 373);
        QVERIFY(w.lFileSize->alignment() & Qt::AlignRight);
        // The size of a download of some hundred megabytes keeps its leading digits.
        QVERIFY(w.lFileSize->fontMetrics().horizontalAdvance(QStringLiteral("101,984 / 307,200 KB"))
                <= w.lFileSize->contentsRect().width());
        QVERIFY(!w.imgMain->isVisible());
        // A new window is at stage 0, with only the first state label enabled.
        QCOMPARE(w.stage(), 0);
        QVERIFY(w.LState1->isEnabled() && !w.LState2->isEnabled());

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.bStart->isEnabled());
        w.grab().save(QStringLiteral(UPDATER_TEST_OUT "/updater-window.png"));
        // The server log was cleared in prepare, so any request here would have come from merely
        // creating or showing the window.
        QCOMPARE(server.requests().size(), 0); // nothing is fetched before the start
    }

    // Stages 0 to 3 make that stage's label the active one; -1 and 4 lie outside and leave none
    // active.
    void stages_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("active");
        for (int k = 0; k < 4; ++k)
            QTest::newRow(qPrintable(QString::number(k))) << k << k;
        QTest::newRow("below") << -1 << -1;
        QTest::newRow("above") << 4 << -1;
    }
    void stages()
    {
        QFETCH(int, stage);
        QFETCH(int, active);
        InstallDir inst;
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt"))));
        TfMain w;
        w.SetStage(stage);
        QLabel *imgs[] = {w.img1, w.img2, w.img3, w.img4};
        QLabel *labels[] = {w.LState1, w.LState2, w.LState3, w.LState4};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(labels[k]->isEnabled(), k == active);
            // IMGList holds two pictures per stage, index 2k for the active stage and 2k + 1
            // otherwise. At stage 1, img2 shows picture 2 and the others show pictures 1, 5 and 7.
            const QPixmap expected = w.IMGList.at(k == active ? 2 * k : 2 * k + 1);
            QCOMPARE(imgs[k]->pixmap().toImage(), expected.toImage());
        }
    }

    // mainRun is false here, so the closes at the end open nothing. The download replaces the old
    // a.exe and is then removed.
    void completeRunOfOneFile()
    {
        InstallDir inst;
        server.set("/a.exe", "new a");
        prepare(inst, updateList("1.5", fileEntry("a.exe", server.url("/a.exe")),
                                 "<special enable=\"true\">3</special><build enable=\"true\">120</build>"),
                false);
        inst.write("a.exe", "old a");
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w));
        // Line one and Line two come from the description updateList uses when none is given.
        QCOMPARE(w.logLines(), QStringList({"Update version : 1.5.3 (build 120)", "Line one", "Line two",
                                            "a.exe Download Complete (1/1)", "Download Complete.", "파일 설치중",
                                            "파일 설치 완료", "프로그램 업데이트가 완료되었습니다."}));
        // The log widget shows exactly the lines logLines returns, joined by line feeds.
        QCOMPARE(w.eLog->toPlainText(), w.logLines().join('\n'));
        QCOMPARE(inst.read("a.exe"), QByteArray("new a"));
        // Downloads are named by list position and file name; once installed, the download is gone
        // from the update folder.
        QVERIFY(!inst.exists("update/1-a.exe"));
        QVERIFY(w.isVisible());
        QCOMPARE(w.stage(), 3);
        // After completion, start is disabled and focus moves to the close button, so a key press
        // closes rather than restarts.
        QVERIFY(!w.bStart->isEnabled());
        QCOMPARE(w.focusWidget(), w.bCancel);
        QCOMPARE(w.eDownState->text(), QStringLiteral("프로그램 업데이트가 완료되었습니다."));
        QVERIFY(messages->texts.isEmpty());
        const IniFile ini(inst.file("update.ini"));
        // update.ini now records the installed version, special and build, while MainRun keeps its
        // False.
        QCOMPARE(ini.readString("CurrentVersion", "version"), QStringLiteral("1.5"));
        QCOMPARE(ini.readString("CurrentVersion", "special"), QStringLiteral("3"));
        QCOMPARE(ini.readString("CurrentVersion", "build"), QStringLiteral("120"));
        QCOMPARE(ini.readString("main", "MainRun"), QStringLiteral("False"));

        // Closing (whatever closes it, however often) starts the programs once.
        QVERIFY(platform->opened.isEmpty());
        w.close();
        w.close();
        w.bCancel->click();
        QVERIFY(platform->opened.isEmpty()); // MainRun is off
    }

    // A 404 on b stops the run. c is never requested, a stays only as its download, and update.ini
    // and the installed files are untouched.
    void secondOfThreeAnswered404()
    {
        InstallDir inst;
        server.set("/a.txt", "A");
        server.remove("/b.txt");
        server.set("/c.txt", "C");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")) + fileEntry("b.txt", server.url("/b.txt"))
                                          + fileEntry("c.txt", server.url("/c.txt"))));
        const QByteArray ini = iniBefore(inst);
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(!w.isVisible());
        // mid(3) skips the version line and the two description lines.
        QCOMPARE(w.logLines().mid(3), QStringList({"a.txt Download Complete (1/3)", "b.txt File Not Found (2/3)"}));
        QCOMPARE(w.eLog->toPlainText(), w.logLines().join('\n'));
        // Exactly one message box reports that the downloads could not be completed.
        QCOMPARE(messages->texts, QStringList({QStringLiteral("업데이트 파일 다운로드를 완료 하지 못했습니다. ")}));
        QVERIFY(!inst.exists("a.txt"));
        QCOMPARE(inst.read("update/1-a.txt"), QByteArray("A"));
        // The run stops at the first failed download instead of going on to c.
        QCOMPARE(server.requestCount("/c.txt"), 0);
        QCOMPARE(inst.read("update.ini"), ini);
        QVERIFY(!w.InstallDone);
        // The main program still starts, with the installation folder as its parameter.
        QCOMPARE(platform->opened, (QList<QPair<QString, QString>>{{inst.file("ZARQ2"), inst.path()}}));

        // The clean-up leaves a download folder that still holds files.
        CleanupUpdater();
        QVERIFY(inst.exists("update/1-a.txt"));
    }

    // With autostart the run begins when the window is shown, without a click. afterclose closes
    // the window when done, which opens the after-run program and then the main program.
    void autoStartAndAfterClose()
    {
        InstallDir inst;
        server.set("/a.txt", "A");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")),
                                 "<autostart>True</autostart><afterclose>true</afterclose><afterrun>setup.sh</afterrun>"));
        TfMain w;
        w.show(); // no click
        QTRY_VERIFY(!w.isVisible());
        // The window closed itself only after the installation was done.
        QVERIFY(w.InstallDone);
        QCOMPARE(inst.read("a.txt"), QByteArray("A"));
        // The after-run program first, then the main program; both get the installation folder.
        QCOMPARE(platform->opened, (QList<QPair<QString, QString>>{{inst.file("setup.sh"), inst.path()},
                                                                     {inst.file("ZARQ2"), inst.path()}}));
        // The clean-up removes the download folder once it is empty.
        QVERIFY(inst.exists("update"));
        CleanupUpdater();
        QVERIFY(!inst.exists("update"));
    }

    // autostart 1 starts the run, but without afterclose the window waits at stage 3. Hiding it
    // with the close button, a close call and the close event together still open the main program
    // once.
    void afterCloseFalseWaitsAndStartsOnce()
    {
        InstallDir inst;
        server.set("/a.txt", "A");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")), "<autostart>1</autostart>"));
        TfMain w;
        w.show();
        QTRY_COMPARE(w.stage(), 3);
        QVERIFY(w.isVisible());
        QVERIFY(!w.bStart->isEnabled());
        QCOMPARE(w.focusWidget(), w.bCancel);
        QVERIFY(platform->opened.isEmpty());
        w.bCancel->click();
        QVERIFY(!w.isVisible());
        w.close();
        // A close message sent after the window is already hidden does not start the programs
        // again.
        QCoreApplication::sendEvent(&w, new UpdaterEvent(WM_CLOSEUPDATER));
        QCOMPARE(platform->opened.size(), 1);
    }

    // mainexe from the list names the program opened at the end, with its backslash read as a
    // folder separator, and it is written to update.ini as given.
    void newMainProgramFromTheList()
    {
        InstallDir inst;
        server.set("/a.txt", "A");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")),
                                 "<mainexe>bin\\ZARQ3</mainexe><afterclose>true</afterclose>"));
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(platform->opened, (QList<QPair<QString, QString>>{{inst.file("bin/ZARQ3"), inst.path()}}));
        QCOMPARE(IniFile(inst.file("update.ini")).readString("main", "MainExe"), QStringLiteral("bin\\ZARQ3"));
    }

    // Backslashes in DestPath are folder separators, and leading and trailing ones are dropped. A
    // missing last folder is created, but a missing parent is not.
    void destinationFolders_data()
    {
        QTest::addColumn<QString>("destPath");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("done");
        QTest::newRow("installation folder") << "\\" << "a.txt" << true;
        QTest::newRow("data, created") << "data" << "data/a.txt" << true;
        QTest::newRow("backslashes around") << "\\data\\" << "data/a.txt" << true;
        QTest::newRow("parent missing: not created") << "missing\\data" << "missing/data/a.txt" << false;
    }
    void destinationFolders()
    {
        QFETCH(QString, destPath);
        QFETCH(QString, installed);
        QFETCH(bool, done);
        InstallDir inst;
        server.set("/a.txt", "A");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt"), destPath)));
        const QByteArray ini = iniBefore(inst);
        TfMain w;
        w.show();
        w.bStart->click();
        // A failed copy leaves the window open at stage 2, so waiting for finished alone would run
        // into the timeout.
        QTRY_VERIFY(finished(w) || w.logLines().last().contains("Copy Failed"));
        QCOMPARE(inst.read(installed), done ? QByteArray("A") : QByteArray());
        QCOMPARE(w.InstallDone, done);
        if (!done) {
            // The failure creates no part of the missing path, keeps update.ini as it was and
            // keeps the download in the update folder.
            QVERIFY(!inst.exists("missing"));
            QCOMPARE(w.logLines().last(), QStringLiteral("a.txt Copy Failed: 폴더 없음 (1/1)"));
            QCOMPARE(inst.read("update.ini"), ini);
            QVERIFY(w.isVisible());
            QCOMPARE(w.stage(), 2);
            QCOMPARE(inst.read("update/1-a.txt"), QByteArray("A"));
        }
    }

    // 1,500,000 bytes are about 1,464.8 KB, shown as 1,465. Without a stated length the total
    // stays at 1 KB while the received count still reaches 1,465.
    void sizeTexts_data()
    {
        QTest::addColumn<bool>("stated");
        QTest::addColumn<QString>("atHeaders");
        QTest::addColumn<QString>("atEnd");
        QTest::newRow("stated length") << true << "0 / 1,465 KB" << "1,465 / 1,465 KB";
        QTest::newRow("no stated length") << false << "0 / 1 KB" << "1,465 / 1 KB";
    }
    void sizeTexts()
    {
        QFETCH(bool, stated);
        QFETCH(QString, atHeaders);
        QFETCH(QString, atEnd);
        InstallDir inst;
        TestHttpServer::Route r;
        // Hold keeps the body back until release, so the text after the headers can be read while
        // nothing has arrived yet.
        r.body = QByteArray(1500000, 'z');
        r.mode = TestHttpServer::Hold;
        server.set("/big.dat", r);
        if (!stated) {
            // Held bodies always state their length; this one arrives at once without it.
            r.mode = TestHttpServer::NoLength;
            server.set("/big.dat", r);
        }
        prepare(inst, updateList("2", fileEntry("big.dat", server.url("/big.dat"))));
        TfMain w;
        QString endText;
        // The size text is taken when downloadsComplete fires, before later stages can change it.
        connect(&w, &TfMain::downloadsComplete, this, [&] { endText = w.lFileSize->text(); });
        QStringList headerTexts;
        w.show();
        w.bStart->click();
        // Only the held body gives a pause after the headers; the row without a stated length
        // checks only the end text.
        if (stated) {
            QTRY_COMPARE(w.lFileSize->text(), atHeaders);
            QCOMPARE(w.ProgressBar2->progress(), 0);
            server.release();
        }
        QTRY_VERIFY(finished(w));
        QCOMPARE(endText, atEnd);
        // The whole body is installed in both rows, whatever the size text showed.
        QCOMPARE(inst.read("big.dat").size(), 1500000);
    }

    // A downloaded file is installed only with a signature from key that matches its content, its
    // place and the release numbers, with no bytes added, and only while publisher.pem is present.
    // This holds for ELF and Windows images, scripts and data files alike.
    void signatures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("signature"); // good, none, other key, other content, other place, long, no key file
        QTest::addColumn<bool>("installed");
        QTest::newRow("signed ELF") << elfImage("v2") << "good" << true;
        QTest::newRow("ELF without signature") << elfImage("v2") << "none" << false;
        QTest::newRow("ELF signed by another key") << elfImage("v2") << "other key" << false;
        QTest::newRow("ELF with the signature of other content") << elfImage("v2") << "other content" << false;
        QTest::newRow("ELF signed for another place") << elfImage("v2") << "other place" << false;
        QTest::newRow("ELF signed for another build") << elfImage("v2") << "other build" << false;
        QTest::newRow("ELF with a signature plus bytes") << elfImage("v2") << "long" << false;
        QTest::newRow("signed ELF, no publisher key") << elfImage("v2") << "no key file" << false;
        QTest::newRow("signed Windows image") << mzImage("v2") << "good" << true;
        QTest::newRow("unsigned Windows image") << mzImage("v2") << "none" << false;
        QTest::newRow("unsigned script") << shellScript("echo v2") << "none" << false;
        QTest::newRow("signed data file") << QByteArray("plain data") << "good" << true;
        QTest::newRow("unsigned data file") << QByteArray("plain data") << "none" << false;
        QTest::newRow("data file signed for another place") << QByteArray("plain data") << "other place" << false;
    }
    void signatures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, signature);
        QFETCH(bool, installed);
        InstallDir inst;
        server.set("/tool", content);
        prepare(inst, updateList("2", fileEntry("tool", server.url("/tool"))));
        // prepare signed /tool; that signature is removed so each row serves its own, or none.
        server.remove("/tool.sig");
        TestKey other;
        if (signature == "good" || signature == "no key file")
            server.set("/tool.sig", fileSignature(key, "tool", "2", 0, 0, content));
        else if (signature == "other key")
            server.set("/tool.sig", fileSignature(other, "tool", "2", 0, 0, content));
        else if (signature == "other content")
            server.set("/tool.sig", fileSignature(key, "tool", "2", 0, 0, content + "x"));
        else if (signature == "other place")
            server.set("/tool.sig", fileSignature(key, "bin/tool", "2", 0, 0, content));
        else if (signature == "other build")
            server.set("/tool.sig", fileSignature(key, "tool", "2", 1, 0, content));
        else if (signature == "long")
            server.set("/tool.sig", fileSignature(key, "tool", "2", 0, 0, content) + "\n");
        // The key file is removed after a good signature has been served, so the missing key alone
        // causes the refusal.
        if (signature == "no key file")
            QFile::remove(inst.file("publisher.pem"));
        inst.write("tool", "old tool");
        const QByteArray ini = iniBefore(inst);
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w));
        if (installed) {
            QCOMPARE(inst.read("tool"), content);
            QVERIFY(w.InstallDone);
            QVERIFY(messages->texts.isEmpty());
            // A signed ELF image is installed executable.
            if (content.startsWith("\x7F" "ELF"))
                QVERIFY(QFileInfo(inst.file("tool")).isExecutable());
            return;
        }
        // A refused file ends the run: the window closes, one message box appears, the download is
        // deleted, and the old file and update.ini stay.
        QCOMPARE(w.logLines().last(), QStringLiteral("tool Signature Check Failed (1/1)"));
        QCOMPARE(messages->texts, QStringList({QStringLiteral("업데이트 파일 다운로드를 완료 하지 못했습니다. ")}));
        QVERIFY(!w.isVisible());
        QCOMPARE(inst.read("tool"), QByteArray("old tool"));
        QVERIFY(!inst.exists("update/1-tool"));
        QCOMPARE(inst.read("update.ini"), ini);
        QVERIFY(!w.InstallDone);
    }

    // The bad entry has Terminate set and names a running copy of sleep. Its refusal must end no
    // program, and the earlier files' signatures are checked first.
    void unsignedProgramStopsTheWholeUpdate()
    {
        // The bad file comes last: the good files before it are not installed either.
        InstallDir inst;
        // The name carries this process's id, so another run of these tests on the machine does
        // not meet it.
        const QString bad = "zqbad" + QString::number(QCoreApplication::applicationPid());
        QVERIFY(QFile::copy("/bin/sleep", inst.file(bad)));
        QProcess *running = startProgram(inst.file(bad));
        QVERIFY(running->waitForStarted());
        server.set("/a.txt", "A");
        server.set("/good", elfImage("good"));
        server.set("/bad", elfImage("bad"));
        server.remove("/bad.sig");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")) + fileEntry("good", server.url("/good"))
                                          + fileEntry(bad, server.url("/bad"), {}, true)));
        // prepare signs every served path, /bad included, so its signature is removed again.
        server.remove("/bad.sig");
        const QByteArray ini = iniBefore(inst);
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.logLines().last(), bad + " Signature Check Failed (3/3)");
        QVERIFY(!inst.exists("a.txt"));
        QVERIFY(!inst.exists("good"));
        // The refused release ended no program, even though its entry asked for termination.
        QCOMPARE(running->state(), QProcess::Running); // nothing was terminated
        QCOMPARE(inst.read("update.ini"), ini);
        // The good file's signature was fetched, so the refusal came at the third file, after the
        // earlier ones had been checked.
        QCOMPARE(server.requestCount("/good.sig"), 1);
    }

    // Entries are checked before anything is fetched. Refused are a name holding a folder or .., a
    // DestPath leading out of the installation, and update.ini or publisher.pem in any letter case
    // or reached through data\...
    void hostileEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("destPath");
        QTest::addColumn<QString>("reason");
        QTest::newRow("../ in the name") << "../evil" << "" << "Invalid File Name";
        QTest::newRow("..\\ in the name") << "..\\evil" << "" << "Invalid File Name";
        QTest::newRow("folder in the name") << "sub/evil" << "" << "Invalid File Name";
        QTest::newRow("name ..") << ".." << "" << "Invalid File Name";
        QTest::newRow("DestPath ..") << "evil" << ".." << "Invalid Destination";
        QTest::newRow("DestPath ..\\..\\tmp") << "evil" << "..\\..\\tmp" << "Invalid Destination";
        QTest::newRow("DestPath data/../../x") << "evil" << "data/../../x" << "Invalid Destination";
        QTest::newRow("update.ini") << "update.ini" << "" << "Protected File";
        QTest::newRow("UPDATE.INI") << "UPDATE.INI" << "\\" << "Protected File";
        QTest::newRow("update.ini by a detour") << "update.ini" << "data\\.." << "Protected File";
        QTest::newRow("the publisher key") << "publisher.pem" << "" << "Protected File";
    }
    void hostileEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, destPath);
        QFETCH(QString, reason);
        InstallDir inst;
        QTemporaryDir outside;
        server.set("/a.txt", "A");
        // Content that would read as a newer update.ini if it ever reached that file.
        server.set("/evil", "[CurrentVersion]\nversion=99\n");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt"))
                                          + fileEntry(name, server.url("/evil"), destPath)));
        const QByteArray ini = iniBefore(inst);
        const QByteArray pem = inst.read("publisher.pem");
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(!w.isVisible());
        // (2/2) shows the refused entry is the second; the first, valid one is not installed
        // either.
        QCOMPARE(w.logLines().last(), name + " " + reason + " (2/2)");
        QCOMPARE(messages->texts.size(), 1);
        // Nothing fetched and no update folder: the check runs before the first download.
        QVERIFY(server.requests().isEmpty()); // nothing was fetched
        QVERIFY(!inst.exists("update"));
        QVERIFY(!inst.exists("a.txt"));
        QCOMPARE(inst.read("update.ini"), ini);
        QCOMPARE(inst.read("publisher.pem"), pem);
        // Neither a file beside the installation nor one in a folder further up was written.
        QVERIFY(!QFileInfo::exists(inst.file("../evil")));
        QVERIFY(!QFileInfo::exists(inst.file("../../tmp/evil")));
    }

    // The box that tells of a failure comes over a painted window whose log shows the line explaining it.
    void messageOverThePaintedLog_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("404 on the second file") << "b.txt File Not Found (2/3)";
        QTest::newRow("signature failure") << "b.txt Signature Check Failed (2/3)";
    }
    void messageOverThePaintedLog()
    {
        QFETCH(QString, failure);
        InstallDir inst;
        for (const char *n : {"a.txt", "b.txt", "c.txt"})
            server.set(QStringLiteral("/%1").arg(n), QByteArray(200000, n[0]));
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")) + fileEntry("b.txt", server.url("/b.txt"))
                                          + fileEntry("c.txt", server.url("/c.txt"))));
        // b.txt is removed for the 404 row. For the signature row it gets 64 bytes that are no
        // valid signature, replacing the one prepare made.
        if (failure.contains("Not Found"))
            server.remove("/b.txt");
        else
            server.set("/b.txt.sig", QByteArray(64, 's'));
        TfMain w;
        // The log lines as the log's last paint showed them.
        struct PaintWatch : QObject
        {
            TfMain *w;
            QStringList painted;
            // Each paint of the log's viewport stores the lines of that moment, so the last store
            // is what was last shown.
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted = w->logLines();
                return false;
            }
        } watch;
        watch.w = &w;
        w.eLog->viewport()->installEventFilter(&watch);
        bool updates = false;
        QStringList paintedAtBox;
        QImage shot;
        // Runs when the message box is raised. It notes whether the window still accepts updates,
        // the lines last painted and a picture of the window.
        UpdMessage::setRecorder([&](const QString &) {
            updates = w.updatesEnabled();
            paintedAtBox = watch.painted;
            shot = w.grab().toImage();
        });
        w.show();
        w.bStart->click();
        QTRY_VERIFY(!w.isVisible());
        // Updates stayed enabled, and the last painted line was the failure, so the box came over
        // a log that showed the reason.
        QVERIFY(updates);
        QCOMPARE(paintedAtBox.value(paintedAtBox.size() - 1), failure);
        const QString png = QStringLiteral(UPDATER_TEST_OUT "/message-over-log-%1.png").arg(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(shot.save(png));
    }

    // A download larger than the allowed file size fails while being written. The message names
    // the update folder, and the folder is left empty.
    void writeFailureIsNamed()
    {
        InstallDir inst;
        // 3 << 20 is 3,145,728 bytes, three times the 1 MiB limit set below.
        server.set("/big.dat", QByteArray(3 << 20, 'w'));
        prepare(inst, updateList("2", fileEntry("big.dat", server.url("/big.dat"))));
        const QByteArray ini = iniBefore(inst);
        // A file may grow to 1 MiB only in this process, as on a disk that is full.
        struct rlimit before;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        small.rlim_cur = 1 << 20;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(!w.isVisible());
        ::setrlimit(RLIMIT_FSIZE, &before);
        // The signal handling is restored together with the limit, before any check can leave the
        // test early.
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(w.logLines().last(), QStringLiteral("big.dat Write Failed (1/1)"));
        QCOMPARE(messages->texts, QStringList({TfMain::writeFailedText() + inst.file("update")}));
        QVERIFY(TfMain::writeFailedText().startsWith(QStringLiteral("업데이트 파일을 디스크에 저장하지 못했습니다.")));
        QCOMPARE(inst.read("update.ini"), ini);
        QVERIFY(!inst.exists("big.dat"));
        // The partial download was removed rather than left in the update folder.
        QVERIFY(QDir(inst.file("update")).isEmpty());
    }

    // What is installed is what was checked: a download changed or replaced after it arrived (here while
    // the next file still downloads) is refused at the installation, and nothing of the release stays.
    void downloadChangedAfterItsCheck_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("changed in place") << "in place";
        QTest::newRow("changed in place, its time put back") << "in place, time back";
        QTest::newRow("replaced by another file") << "replaced";
        QTest::newRow("replaced by a link") << "link";
    }
    // b.txt is held, so a.txt's download is complete and checked while the window waits for b. The
    // test changes that download in one of four ways.
    void downloadChangedAfterItsCheck()
    {
        QFETCH(QString, how);
        InstallDir inst;
        server.set("/a.txt", "new a");
        TestHttpServer::Route held;
        held.body = "new b";
        held.mode = TestHttpServer::Hold;
        server.set("/b.txt", held);
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")) + fileEntry("b.txt", server.url("/b.txt"))));
        QVERIFY(inst.write("a.txt", "old a"));
        const QByteArray ini = iniBefore(inst);
        TfMain w;
        w.show();
        w.bStart->click();
        // b's request has arrived, so a has been fully downloaded and checked.
        QTRY_COMPARE(server.requestCount("/b.txt"), 1);
        QVERIFY(w.logLines().contains("a.txt Download Complete (1/2)"));
        const QString download = inst.file("update/1-a.txt");
        const QByteArray path = QFile::encodeName(download);
        QCOMPARE(inst.read("update/1-a.txt"), QByteArray("new a"));
        struct stat before;
        // lstat records the download's times before the change, for the row that puts them back.
        QCOMPARE(::lstat(path.constData(), &before), 0);
        if (how.startsWith("in place")) {
            QFile f(download);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write("evil!"), qint64(5));
            f.close();
            if (how.endsWith("time back")) {
                // Access and modification times are set back, so only the content differs from
                // what was checked.
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
            }
        } else if (how == "replaced") {
            QVERIFY(inst.write("update/other", "evil!"));
            // rename puts a different file at the same path.
            QVERIFY(::rename(QFile::encodeName(inst.file("update/other")).constData(), path.constData()) == 0);
        } else {
            QVERIFY(inst.write("elsewhere.txt", "evil!"));
            QVERIFY(QFile::remove(download));
            // A symbolic link in place of the download points at a file in the installation.
            QVERIFY(QFile::link(inst.file("elsewhere.txt"), download));
        }
        // Releasing b lets the run go on to the installation, which must refuse a.txt.
        server.release();
        QTRY_VERIFY(w.logLines().last().contains("Copy Failed"));
        QCOMPARE(w.logLines().last(), QStringLiteral("a.txt Copy Failed: 확인 후 바뀐 다운로드 (1/2)"));
        QCOMPARE(messages->texts, QStringList({TfMain::installFailedText() + inst.file("a.txt") + "\n원인: 확인 후 바뀐 다운로드"}));
        // The refusal comes before anything is installed: a keeps its old content, b is not
        // installed, and no temporary copy or journal stays.
        QCOMPARE(inst.read("a.txt"), QByteArray("old a"));
        QVERIFY(!inst.exists("b.txt"));
        QCOMPARE(inst.read("update.ini"), ini);
        // No new or old copy and no journal remains anywhere below the installation.
        QCOMPARE(leftovers(inst), QStringList());
        QVERIFY(!w.InstallDone);
        QCOMPARE(w.stage(), 2);
    }

    // A failed installation says why, in Korean: in the window's log, in the message box and in the line on
    // the standard error.
    void installFailureNamesItsCause_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only folder") << "read-only" << "읽기 전용 또는 쓰기 권한 없음";
        QTest::newRow("full disk") << "full" << "디스크 공간 부족";
    }
    // Copying big.dat into docs fails for one of two causes. The log, the message box and a
    // warning name the cause, and the earlier a.txt stays old.
    void installFailureNamesItsCause()
    {
        QFETCH(QString, folder);
        QFETCH(QString, cause);
        InstallDir inst;
        server.set("/a.txt", "new a");
        server.set("/big.dat", QByteArray(256 * 1024, 'd'));
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt")) + fileEntry("big.dat", server.url("/big.dat"), "docs")));
        QVERIFY(inst.write("a.txt", "old a"));
        const QString docs = inst.file("docs");
        QVERIFY(QDir().mkpath(docs));
        // A small file system of its own for the folder: full with what it holds, or read-only. Root writes
        // through any mode, so only a read-only file system refuses it; another user is refused by the mode.
        struct Folder
        {
            QByteArray path;
            bool mounted = false;
            bool closed = false;
            // Detaches the mount lazily and gives the folder back its write bits, so the temporary
            // installation can be removed even after a failed check.
            ~Folder()
            {
                if (mounted)
                    ::umount2(path.constData(), MNT_DETACH);
                if (closed)
                    ::chmod(path.constData(), 0755);
            }
        } guard{QFile::encodeName(docs)};
        // The full row mounts a 64 KiB tmpfs, which the 256 KiB download cannot fit in. As root,
        // the read-only row also needs a mount so it can remount it read-only.
        if (folder == "full" || ::geteuid() == 0) {
            if (::geteuid() != 0)
                QSKIP("a full disk is a small file system mounted for the test, which needs root");
            QVERIFY2(::mount("tmpfs", guard.path.constData(), "tmpfs", 0, "size=64k") == 0, std::strerror(errno));
            guard.mounted = true;
        }
        // The old file is written before the folder is closed, so the failed copy has something to
        // leave as it was.
        QVERIFY(inst.write("docs/big.dat", "old big"));
        if (folder == "read-only" && guard.mounted)
            QVERIFY2(::mount(nullptr, guard.path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0, std::strerror(errno));
        else if (folder == "read-only")
            guard.closed = ::chmod(guard.path.constData(), 0555) == 0;
        const QByteArray ini = iniBefore(inst);
        // The warning on standard error names the destination and the cause, followed by a detail
        // in parentheses; the test expects exactly that line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^installation stopped: " + QRegularExpression::escape(inst.file("docs/big.dat"))
                                                              + ": " + cause + " \\(.+\\)$"));
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(w.logLines().last().contains("Copy Failed"));
        QCOMPARE(w.logLines().last(), "big.dat Copy Failed: " + cause + " (2/2)");
        QCOMPARE(messages->texts, QStringList({TfMain::installFailedText() + inst.file("docs/big.dat") + "\n원인: " + cause}));
        QCOMPARE(inst.read("a.txt"), QByteArray("old a"));
        // The file that could not be replaced keeps its old content.
        QCOMPARE(inst.read("docs/big.dat"), QByteArray("old big"));
        QCOMPARE(inst.read("update.ini"), ini);
        QCOMPARE(leftovers(inst), QStringList());
        QCOMPARE(w.stage(), 2);
        w.grab().save(QStringLiteral(UPDATER_TEST_OUT "/install-failed-%1.png").arg(folder));
    }

    // update.ini is one more file of the release: it goes in with the commit, keeps its mode and every line
    // the updater does not write, and when it cannot be replaced nothing of the release stays.
    void updateIniGoesInWithTheRelease_data()
    {
        QTest::addColumn<bool>("replaceable");
        QTest::newRow("written with the files") << true;
        QTest::newRow("a folder in its place") << false;
    }
    // a.txt is installed, update.ini keeps its group-readable 0640 mode, and only its version and
    // updateurl lines change. A folder standing where update.ini should be stops the whole
    // release.
    void updateIniGoesInWithTheRelease()
    {
        QFETCH(bool, replaceable);
        InstallDir inst;
        server.set("/a.txt", "new a");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt"))));
        QVERIFY(inst.write("a.txt", "old a"));
        QVERIFY(QFile::setPermissions(inst.file("update.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QByteArray ini = iniBefore(inst);
        if (!replaceable) {
            QVERIFY(QFile::remove(inst.file("update.ini")));
            // A folder in place of update.ini cannot be replaced by a file, so the commit fails
            // there.
            QVERIFY(QDir().mkpath(inst.file("update.ini")));
        }
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w) || w.logLines().last().contains("Copy Failed"));
        QCOMPARE(w.InstallDone, replaceable);
        QCOMPARE(leftovers(inst), QStringList());
        if (!replaceable) {
            // Unlike the failures of listed files, this line carries no (n/m) counter.
            QCOMPARE(w.logLines().last(), QStringLiteral("update.ini Copy Failed: 파일 자리에 링크나 폴더가 있음"));
            QCOMPARE(messages->texts, QStringList({TfMain::installFailedText() + inst.file("update.ini") + "\n원인: 파일 자리에 링크나 폴더가 있음"}));
            QCOMPARE(inst.read("a.txt"), QByteArray("old a"));
            QVERIFY(QFileInfo(inst.file("update.ini")).isDir());
            return;
        }
        QCOMPARE(inst.read("a.txt"), QByteArray("new a"));
        QCOMPARE(fileMode(inst.file("update.ini")), 0640);
        // The expected text: version 1.0 becomes 2, and the list address becomes the updateurl the
        // served list carries. Every other byte stays as before.
        ini.replace("version=1.0", "version=2");
        ini.replace(server.url("/list.xml").toUtf8(), "http://127.0.0.1/next.xml");
        QCOMPARE(inst.read("update.ini"), ini);
    }

    // A running program's file is replaced while the program runs. The program is not stopped, and
    // the new file keeps the old 0750 mode.
    void runningProgramIsReplaced()
    {
        InstallDir inst;
        // Names carry this process's id: another run of these tests on the machine must not meet them.
        const QString zqtool = "zqtool" + QString::number(QCoreApplication::applicationPid());
        QVERIFY(QFile::copy("/bin/sleep", inst.file(zqtool)));
        QVERIFY(QFile::setPermissions(inst.file(zqtool), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadGroup | QFile::ExeGroup));
        QProcess *running = startProgram(inst.file(zqtool));
        QVERIFY(running->waitForStarted());
        server.set("/zqtool", elfImage("new tool"));
        prepare(inst, updateList("2", fileEntry(zqtool, server.url("/zqtool"))));
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w));
        QVERIFY(w.InstallDone);
        QCOMPARE(inst.read(zqtool), elfImage("new tool"));
        // The mode is taken from the file replaced, not from the usual 0755.
        QCOMPARE(fileMode(inst.file(zqtool)), 0750);
        QCOMPARE(running->state(), QProcess::Running); // not asked to end, and its old file stays its own
        QCOMPARE(leftovers(inst), QStringList());
    }

    // A failure at any file of a release leaves every installed file as it was: the old release, never a mix.
    void failureLeavesTheOldRelease_data()
    {
        QTest::addColumn<int>("failing");
        QTest::newRow("first of three") << 1;
        QTest::newRow("second of three") << 2;
        QTest::newRow("third of three") << 3;
    }
    // Four entries: the main program first, then three files in docs, one of which is blocked by a
    // folder of its name. Whichever one fails, no file of the release is installed.
    void failureLeavesTheOldRelease()
    {
        QFETCH(int, failing);
        InstallDir inst;
        const QStringList names{"a.txt", "b.txt", "c.txt"};
        QString entries;
        for (const QString &n : names) {
            server.set("/" + n, "new " + n.toUtf8());
            entries += fileEntry(n, server.url("/" + n), "docs");
        }
        prepare(inst, updateList("2", fileEntry("ZARQ2", server.url("/ZARQ2")) + entries));
        // The main program's route is added after prepare, so the entries are signed again to
        // cover it.
        server.set("/ZARQ2", elfImage("new main"));
        signEntries(server, key);
        inst.write("ZARQ2", elfImage("old main"));
        inst.write("docs/a.txt", "old a.txt");
        inst.write("docs/c.txt", "old c.txt");
        // What cannot be replaced by a file: a folder of that name.
        const QString blocked = names.at(failing - 1);
        QFile::remove(inst.file("docs/" + blocked));
        QVERIFY(QDir().mkpath(inst.file("docs/" + blocked)));
        const QByteArray ini = iniBefore(inst);
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(w.logLines().last().contains("Copy Failed"));
        // The counter is failing + 1 of 4 because the main program comes first; a blocked c.txt,
        // for example, shows (4/4).
        QCOMPARE(w.logLines().last(), blocked + QStringLiteral(" Copy Failed: 파일 자리에 링크나 폴더가 있음 (%1/4)").arg(failing + 1));
        QCOMPARE(messages->texts, QStringList({"업데이트 파일을 설치하지 못했습니다.\n" + inst.file("docs/" + blocked)
                                               + "\n원인: 파일 자리에 링크나 폴더가 있음"}));
        QCOMPARE(w.stage(), 2);
        QVERIFY(!w.InstallDone);
        QCOMPARE(inst.read("ZARQ2"), elfImage("old main"));
        // A blocked a.txt or c.txt is a folder, which reads as empty; otherwise the old text
        // stays. b.txt had no old file.
        QCOMPARE(inst.read("docs/a.txt"), failing == 1 ? QByteArray() : QByteArray("old a.txt"));
        QVERIFY(!inst.exists("docs/b.txt") || QFileInfo(inst.file("docs/b.txt")).isDir());
        QCOMPARE(inst.read("docs/c.txt"), failing == 3 ? QByteArray() : QByteArray("old c.txt"));
        QCOMPARE(inst.read("update.ini"), ini);
        QCOMPARE(leftovers(inst), QStringList());
        // The downloads stay for the next start.
        QCOMPARE(inst.read("update/1-ZARQ2"), elfImage("new main"));
        QCOMPARE(inst.read("update/4-c.txt"), QByteArray("new c.txt"));
        // Closing after the failure opens the old main program with the installation folder.
        w.close();
        QCOMPARE(platform->opened, (QList<QPair<QString, QString>>{{inst.file("ZARQ2"), inst.path()}}));
    }

    // Installed files keep who may read and run them: the mode of the file replaced, or the usual one.
    void modesAfterUpdate_data()
    {
        QTest::addColumn<bool>("program");
        QTest::addColumn<int>("before"); // -1: no file before
        QTest::addColumn<int>("after");
        // Rows with an old file keep its mode, a private 0600 included.
        QTest::newRow("program 755") << true << 0755 << 0755;
        QTest::newRow("program 750") << true << 0750 << 0750;
        QTest::newRow("data 644") << false << 0644 << 0644;
        QTest::newRow("data 600 stays private") << false << 0600 << 0600;
        QTest::newRow("data 664") << false << 0664 << 0664;
        // Without an old file, a program gets 0755 and a data file 0644.
        QTest::newRow("new program") << true << -1 << 0755;
        QTest::newRow("new data") << false << -1 << 0644;
    }
    void modesAfterUpdate()
    {
        QFETCH(bool, program);
        QFETCH(int, before);
        QFETCH(int, after);
        // A umask of 022 makes the usual modes 0755 and 0644 predictable for new files; the old
        // mask is put back after the run.
        const mode_t mask = ::umask(022);
        InstallDir inst;
        const QByteArray content = program ? elfImage("v2") : QByteArray("data v2");
        server.set("/file", content);
        prepare(inst, updateList("2", fileEntry("file", server.url("/file"))));
        if (before >= 0) {
            inst.write("file", "old");
            QCOMPARE(::chmod(QFile::encodeName(inst.file("file")).constData(), mode_t(before)), 0);
        }
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w));
        ::umask(mask);
        QVERIFY(w.InstallDone);
        QCOMPARE(inst.read("file"), content);
        QCOMPARE(fileMode(inst.file("file")), after);
    }

    // Two entries with the same name but different DestPath are both downloaded, and each lands in
    // its own folder with its own content.
    void sameNameInTwoFolders()
    {
        InstallDir inst;
        server.set("/root/notice.txt", "root notice");
        server.set("/docs/notice.txt", "docs notice");
        prepare(inst, updateList("2", fileEntry("notice.txt", server.url("/root/notice.txt"), "\\")
                                          + fileEntry("notice.txt", server.url("/docs/notice.txt"), "docs")));
        inst.write("notice.txt", "old root");
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w));
        QVERIFY(w.InstallDone);
        QCOMPARE(inst.read("notice.txt"), QByteArray("root notice"));
        QCOMPARE(inst.read("docs/notice.txt"), QByteArray("docs notice"));
        QVERIFY(messages->texts.isEmpty());
    }

    // Files are never written through a link: not the destination itself, not a folder that leads out.
    void linksAtTheDestination_data()
    {
        QTest::addColumn<QString>("link");   // below the installation
        QTest::addColumn<QString>("target"); // "outside", or a path below the installation
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("cause"); // of a refusal
        QTest::newRow("file linked outside") << "docs/a.txt" << "outside" << false << "파일 자리에 링크나 폴더가 있음";
        QTest::newRow("file linked inside") << "docs/a.txt" << "data.txt" << false << "파일 자리에 링크나 폴더가 있음";
        QTest::newRow("folder linked outside") << "docs" << "outside" << false << "설치 폴더 밖의 경로";
        QTest::newRow("folder linked inside") << "docs" << "real" << true << "";
    }
    // A link at the file itself is refused even when it leads inside. A linked folder is followed
    // only while it stays inside the installation.
    void linksAtTheDestination()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(bool, installed);
        QFETCH(QString, cause);
        InstallDir inst;
        QTemporaryDir outside;
        server.set("/a.txt", "new a");
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt"), "docs")));
        QVERIFY(QDir().mkpath(inst.file("real")));
        QVERIFY(inst.write("data.txt", "inside data"));
        QVERIFY(QFile::copy(inst.file("data.txt"), outside.filePath("a.txt")));
        if (link != "docs")
            QVERIFY(QDir().mkpath(inst.file("docs")));
        // The link points at the outside folder or the a.txt in it, or inside at real or data.txt.
        const QString to = target == "outside" ? (link == "docs" ? outside.path() : outside.filePath("a.txt"))
                                               : inst.file(target);
        QVERIFY(QFile::link(to, inst.file(link)));
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w) || w.logLines().last().contains("Copy Failed"));
        QCOMPARE(w.InstallDone, installed);
        QCOMPARE(QFileInfo(inst.file(link)).isSymLink(), true);
        // 11 bytes is the length of inside data, so the outside copy was not written through the
        // link.
        QCOMPARE(QFile(outside.filePath("a.txt")).size(), qint64(11));
        QCOMPARE(inst.read("data.txt"), QByteArray("inside data"));
        // Nothing new appeared outside either, such as a temporary copy.
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
        if (installed)
            QCOMPARE(inst.read("real/a.txt"), QByteArray("new a"));
        else
            QCOMPARE(w.logLines().last(), "a.txt Copy Failed: " + cause + " (1/1)");
    }

    // With Terminate set, the running copy is ended before its file is replaced.
    void terminatedBeforeTheCopy()
    {
        InstallDir inst;
        const QString name = "ZqRunning" + QString::number(QCoreApplication::applicationPid());
        QVERIFY(QFile::copy("/bin/sleep", inst.file(name)));
        QProcess *running = startProgram(inst.file(name));
        QVERIFY(running->waitForStarted());
        server.set("/zqrunning", elfImage("replacement"));
        prepare(inst, updateList("2", fileEntry(name, server.url("/zqrunning"), {}, true)));
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w));
        QVERIFY(w.InstallDone);
        QTRY_COMPARE(running->state(), QProcess::NotRunning);
        // CrashExit shows the process was ended from outside rather than exiting on its own.
        QCOMPARE(running->exitStatus(), QProcess::CrashExit);
        QCOMPARE(inst.read(name), elfImage("replacement"));
    }

    // Each row pairs a way the server answers with the expected result. Bodies without a length,
    // slow and chunked bodies, and up to five relocations succeed. The rest fail, all but the cut
    // body as File Not Found.
    void downloadFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("failure"); // the log's last line after a failure
        const QString notFound = "f.dat File Not Found (1/1)";
        QTest::newRow("no content length") << "nolength" << true << "";
        QTest::newRow("slow body") << "slow" << true << "";
        QTest::newRow("five relocations") << "reloc5" << true << "";
        QTest::newRow("chunked body") << "chunked" << true << "";
        QTest::newRow("truncated body") << "truncated" << false << notFound;
        // A body cut short with no stated length looks complete, so only its signature check
        // refuses it.
        QTest::newRow("cut short without length") << "cut" << false << "f.dat Signature Check Failed (1/1)";
        QTest::newRow("stalled body") << "stall" << false << notFound;
        QTest::newRow("trickling body") << "trickle" << false << notFound;
        QTest::newRow("larger than the limit") << "large" << false << notFound;
        QTest::newRow("endless body") << "endless" << false << notFound;
        QTest::newRow("longer than the total time") << "long" << false << notFound;
        QTest::newRow("six relocations") << "reloc6" << false << notFound;
        QTest::newRow("500") << "500" << false << notFound;
        QTest::newRow("connection refused") << "refused" << false << notFound;
    }
    void downloadFaults()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QFETCH(QString, failure);
        // By default the 20000 bytes are sent in 1000-byte chunks 10 ms apart; some rows change
        // this.
        const QByteArray body(20000, 'q');
        TestHttpServer::Route r;
        r.body = body;
        r.chunk = 1000;
        r.pauseMs = 10;
        QString url = server.url("/f.dat");
        if (kind == "nolength")
            r.mode = TestHttpServer::NoLength;
        else if (kind == "slow")
            r.mode = TestHttpServer::Slow;
        else if (kind == "truncated")
            r.mode = TestHttpServer::Truncated;
        else if (kind == "chunked")
            r.mode = TestHttpServer::Chunked;
        else if (kind == "cut")
            r.mode = TestHttpServer::NoLengthCut;
        else if (kind == "endless")
            r.mode = TestHttpServer::Endless;
        else if (kind == "trickle") {
            r.mode = TestHttpServer::Slow; // 50 bytes a second: never stalls, never ends in time
            r.chunk = 5;
            r.pauseMs = 100;
        } else if (kind == "long") {
            // 500 bytes every 50 ms is 10,000 bytes a second, or 5,000 per 500 ms stall window,
            // well above the 100-byte minimum. The 20,000 bytes still need about 2 s against the
            // 800 ms total time.
            r.mode = TestHttpServer::Slow; // fast enough for the stall limit, too slow for the total time
            r.chunk = 500;
            r.pauseMs = 50;
        }
        else if (kind == "stall")
            r.mode = TestHttpServer::Stall;
        else if (kind == "500")
            r.status = 500;
        else if (kind.startsWith("reloc")) {
            // reloc5 and reloc6 set up that many relocations, ending at /f.dat.
            const int n = kind.mid(5).toInt();
            server.setRelocations(QStringLiteral("/r%1").arg(n), n, server.url("/f.dat"));
            url = server.url(QStringLiteral("/r%1").arg(n));
        } else if (kind == "refused")
            url = QStringLiteral("http://127.0.0.1:1/f.dat");
        server.set("/f.dat", r);
        InstallDir inst;
        prepare(inst, updateList("2", fileEntry("f.dat", url)));
        // Tighter limits than prepare's for this test: a 500 ms stall window with a 100-byte
        // minimum, or 200 for trickle.
        G().StallTimeoutMs = 500;
        G().StallMinBytes = kind == "trickle" ? 200 : 100;
        G().DownloadTimeoutMs = kind == "long" ? 800 : 10000;
        if (kind == "large")
            G().MaxDownloadBytes = body.size() - 1;
        if (kind == "endless")
            G().MaxDownloadBytes = 4 * 1024 * 1024;
        const QByteArray ini = iniBefore(inst);
        TfMain w;
        MessageCounter counter;
        w.installEventFilter(&counter);
        w.show();
        w.bStart->click();
        // TestPatienceMs gives the slow and failing rows enough time.
        QTRY_VERIFY_WITH_TIMEOUT(finished(w), TestPatienceMs);
        if (ok) {
            QCOMPARE(inst.read("f.dat"), body);
            QVERIFY(w.InstallDone);
            QCOMPARE(counter.headers, 1); // relocations on the way are no answer of their own
            // The data messages add up to the 20,000 bytes of the body.
            QCOMPARE(counter.data, body.size());
        } else {
            QCOMPARE(w.logLines().last(), failure);
            QCOMPARE(messages->texts.size(), 1);
            QVERIFY(!inst.exists("f.dat"));
            // A failed download leaves the update folder empty, no installed file and update.ini
            // unchanged.
            QVERIFY(QDir(inst.file("update")).isEmpty());
            QCOMPARE(inst.read("update.ini"), ini);
        }
    }

    // Cancelling while a download is held closes the window at once, raises no message and
    // installs nothing. It still opens the main program once.
    void cancelDuringDownload()
    {
        InstallDir inst;
        TestHttpServer::Route r;
        r.body = "held";
        r.mode = TestHttpServer::Hold;
        server.set("/held.txt", r);
        prepare(inst, updateList("2", fileEntry("held.txt", server.url("/held.txt"))));
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_COMPARE(server.requestCount("/held.txt"), 1);
        w.bCancel->click();
        QVERIFY(!w.isVisible());
        // A short wait lets any late answer or event arrive before the checks.
        QTest::qWait(50);
        QVERIFY(messages->texts.isEmpty());
        QVERIFY(!inst.exists("held.txt"));
        QVERIFY(!inst.exists("update/held.txt"));
        // The held file was neither installed nor kept as a download.
        QCOMPARE(platform->opened.size(), 1); // the main program, as after any unfinished update
    }

    // A close asked for during the copy is ignored: the installation finishes, the window stays at
    // stage 3 and no program is opened.
    void closeIgnoredWhileInstalling()
    {
        InstallDir inst;
        const QByteArray big(400000, 'b');
        server.set("/big.dat", big);
        prepare(inst, updateList("2", fileEntry("big.dat", server.url("/big.dat"))));
        TfMain w;
        bool asked = false;
        // Closes the window in the middle of the copy, as a user clicking the close box would.
        struct Closer : QObject
        {
            TfMain *w;
            bool *asked;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // Only the first copy-progress message closes the window, so the close is asked
                // for once.
                if (int(e->type()) == WM_COPYPROGRESS && !*asked) {
                    *asked = true;
                    w->close();
                }
                return false;
            }
        } closer;
        closer.w = &w;
        closer.asked = &asked;
        w.installEventFilter(&closer);
        w.show();
        w.bStart->click();
        QTRY_COMPARE(w.stage(), 3);
        QVERIFY(asked);
        QVERIFY(w.isVisible());
        QVERIFY(w.InstallDone);
        QCOMPARE(inst.read("big.dat"), big);
        QVERIFY(platform->opened.isEmpty());
    }

    // Three slow 4000-byte files are fetched one at a time in list order, each with its signature.
    // At most two requests are therefore open together.
    void oneDownloadAtATime()
    {
        InstallDir inst;
        QString files;
        for (int i = 0; i < 3; ++i) {
            TestHttpServer::Route r;
            r.body = QByteArray(4000, char('a' + i));
            r.mode = TestHttpServer::Slow;
            r.chunk = 1000;
            r.pauseMs = 10;
            server.set(QStringLiteral("/s%1").arg(i), r);
            files += fileEntry(QStringLiteral("s%1").arg(i), server.url(QStringLiteral("/s%1").arg(i)));
        }
        prepare(inst, updateList("2", files));
        QTRY_COMPARE(server.maxConcurrent() >= 0, true);
        TfMain w;
        w.show();
        w.bStart->click();
        QTRY_VERIFY(finished(w));
        QVERIFY(w.InstallDone);
        // One file at a time, in list order, each with its signature fetched beside it.
        const QList<QByteArray> paths = server.requestedPaths();
        QCOMPARE(paths.size(), 6);
        for (int i = 0; i < 3; ++i) {
            const QByteArray file = "/s" + QByteArray::number(i);
            // A file and its .sig may arrive in either order, hence the comparison of each pair as
            // a set.
            QCOMPARE((QSet<QByteArray>{paths[2 * i], paths[2 * i + 1]}), (QSet<QByteArray>{file, file + ".sig"}));
        }
        // Two open requests at most: a file and its signature, never two files.
        QCOMPARE(server.maxConcurrent(), 2);
    }

    // A homepage written to update.ini before the window is made becomes the address the label
    // opens through the platform. The label shows a pointing hand.
    void makersLink()
    {
        InstallDir inst;
        prepare(inst, updateList("2", fileEntry("a.txt", server.url("/a.txt"))));
        IniFile(inst.file("update.ini")).writeString("updater", "homepage", "http://maker.example/");
        TfMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Label1, Qt::LeftButton);
        QCOMPARE(platform->urls, QList<QUrl>{QUrl("http://maker.example/")});
        QCOMPARE(w.Label1->cursor().shape(), Qt::PointingHandCursor);
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
