/*
 * Runs each built program from ZARQ2_BIN_DIR in a child process, three times per program, each
 * time with a cleaned environment. HOME and the XDG folders point into a temporary folder made for
 * each run. The test then checks the exit status, the exit code and the standard error text.
 */
#include <QProcess>
#include <QtTest>

// Both programs started where no window can be shown: one clear line on standard error, status 1, no
// abort and no advice to reinstall.
class TestNoDisplay : public QObject
{
    Q_OBJECT

private slots:
    void saysSoAndEnds_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("environment");
        for (const char *program : {"ZARQ2", "updater"}) {
            QTest::addRow("%s, no DISPLAY", program) << QString::fromLatin1(program) << QStringList{};
            // A display number nobody serves.
            QTest::addRow("%s, unreachable display", program) << QString::fromLatin1(program) << QStringList{"DISPLAY=:7391"};
            QTest::addRow("%s, unknown platform", program)
                << QString::fromLatin1(program) << QStringList{"QT_QPA_PLATFORM=no-such-platform"};
        }
    }
    void saysSoAndEnds()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, environment);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All display variables are removed first, so only the row's own setting decides the
        // platform.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
        // Whatever a program might write goes nowhere that matters.
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.path());
        for (const QString &e : environment)
            env.insert(e.section('=', 0, 0), e.section('=', 1));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZARQ2_BIN_DIR "/") + program, {});
        // Two minutes allows for a slow start; a program that hangs fails here.
        QVERIFY2(p.waitForFinished(120000), "the program did not end");
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit); // not an abort
        QCOMPARE(p.exitCode(), 1);
        // The message starts with the program's own name.
        QVERIFY2(err.contains(program + QStringLiteral(": 창을 띄울 디스플레이를 찾지 못했습니다")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen")) && err.contains(QStringLiteral("xvfb-run")),
                 qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Reinstalling")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
