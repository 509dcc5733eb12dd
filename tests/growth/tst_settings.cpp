/*
 * Checks the port dialog TfrmComSet and the increment dialog TfrmAvgSet, which read Config.ini
 * when they are built and write it on bStart. init makes a temporary folder and points ProgramDir
 * at it, so each test starts without a settings file. The helpers write and read raw bytes, so
 * tests can demand exact content, line endings included. The cases cover defaults, lines kept from
 * other sections, cancel, a full disk, how values are parsed, a missing port choice, an unreadable
 * file, number formatting and mapping a port setting to a device name.
 */
#include "fulldisk.h"
#include "growthsettings.h"
#include "messageservice.h"
#include "programdir.h"
#include "radiogroup.h"
#include "scaleport.h"
#include "tfrmavgset.h"
#include "tfrmcomset.h"
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "messageservice.h"
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// The port and increment dialogs on Config.ini in a program folder of the test's own.
class TestSettings : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

    // Only valid between init and cleanup, while dir exists.
    QString config() const { return dir->filePath(QStringLiteral("Config.ini")); }
    // Writes the bytes exactly as given, so a test controls line endings and section case. A
    // failed open stops only this helper, and QTest records the failure.
    void writeConfig(const QByteArray &text)
    {
        QFile f(config());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Returns an empty array when the path cannot be opened as a file, for example when nothing is
    // there or when it is a directory.
    QByteArray readConfig() const
    {
        QFile f(config());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        ProgramDir::set(dir->path());
    }
    void cleanup()
    {
        // ProgramDir is reset before the folder is deleted, so no later code is left pointing at a
        // removed path.
        ProgramDir::reset();
        dir.reset();
    }

    // Without a file the dialogs show COM1 (index 0), HAVG 0.5 and WAVG 0.36, and merely building
    // them creates no file.
    void withoutFileDefaultsAndSetCreatesIt()
    {
        TfrmComSet com;
        QCOMPARE(com.windowTitle(), QStringLiteral("통신포트설정"));
        QCOMPARE(com.rgCom->itemIndex(), 0);
        QCOMPARE(com.rgCom->button(0)->text(), QStringLiteral("COM1"));
        TfrmAvgSet avg;
        QCOMPARE(avg.windowTitle(), QStringLiteral("평균값설정"));
        QCOMPARE(avg.edtHAvg->value(), 0.5);
        QCOMPARE(avg.edtWAvg->value(), 0.36);
        QVERIFY(!QFile::exists(config()));

        com.bStart->click();
        avg.bStart->click();
        const QByteArray text = readConfig();
        QVERIFY2(text.contains("[Com]") && text.contains("cport=1"), text);
        QVERIFY2(text.contains("[Data]") && text.contains("HAVG=0.5") && text.contains("WAVG=0.36"), text);
        // 0.36 must be written as "0.36", not padded to "0.360" by the edit's decimals.
        QVERIFY2(!text.contains("0.360"), text); // general notation, no padding to the edit's decimals
    }

    void chosenPortIsWrittenAndNamesTheDevice()
    {
        // The host section must survive the rewrite. Button 2 is the third port, so the stored
        // text is "3".
        writeConfig("[host]\r\nhost=db.example\r\n[Com]\r\ncport=1\r\n");
        TfrmComSet com;
        com.show();
        com.rgCom->button(2)->click();
        com.bStart->click();
        QVERIFY(com.isVisible()); // the dialog stays open after "설정"
        QCOMPARE(ScalePort::portText(), QStringLiteral("3"));
        QVERIFY2(readConfig().contains("host=db.example\r\n"), readConfig()); // other lines kept
#ifdef Q_OS_WIN
        QCOMPARE(ScalePort::portName(ScalePort::portText()), QStringLiteral("COM3"));
#else
        QCOMPARE(ScalePort::portName(ScalePort::portText()), QStringLiteral("/dev/ttyS2"));
#endif
    }

    void closeWithoutSetLeavesFileUnchanged()
    {
        // cport=2 selects index 1, so the port button index is the stored number minus one.
        const QByteArray before = "[Com]\r\ncport=2\r\n[Data]\r\nHAVG=0.7\r\nWAVG=0.25\r\n";
        writeConfig(before);
        TfrmComSet com;
        com.show();
        QCOMPARE(com.rgCom->itemIndex(), 1);
        // Both dialogs are changed and then cancelled; the file must still equal before byte for
        // byte.
        com.rgCom->button(3)->click();
        com.bCancel->click();
        QVERIFY(!com.isVisible());
        TfrmAvgSet avg;
        avg.show();
        QCOMPARE(avg.edtHAvg->value(), 0.7);
        QCOMPARE(avg.edtWAvg->value(), 0.25);
        avg.edtHAvg->setValue(1.0);
        avg.bCancel->click();
        QVERIFY(!avg.isVisible());
        QCOMPARE(readConfig(), before);
    }

    // "설정" on a full disk: an error box says the value was not stored and why, and Config.ini stays
    // byte for byte.
    void fullDiskSaysSoAndKeepsFile_data()
    {
        // dialog picks which bStart is clicked; what is the first line of the expected error text.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("what");
        QTest::newRow("port") << "com" << QStringLiteral("통신포트를 저장하지 못했습니다.");
        QTest::newRow("increments") << "avg" << QStringLiteral("평균값을 저장하지 못했습니다.");
    }
    void fullDiskSaysSoAndKeepsFile()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, what);
        FullDisk disk;
        REQUIRE_FULL_DISK(disk);
        ProgramDir::set(disk.path());
        QByteArray before = "[Settings]\r\nWebServer=www.example\r\n[Com]\r\ncport=2\r\n[Data]\r\nHAVG=0.7\r\nWAVG=0.25\r\n";
        // The 6000 extra ';' bytes belong to the content that must come back unchanged.
        before += QByteArray(6000, ';') + "\r\n";
        FullDisk::put(disk.filePath("Config.ini"), before);
        RecordingMessageService boxes;
        TfrmComSet com;
        TfrmAvgSet avg;
        // Both dialogs are built and changed before the disk is filled, so the click is the only
        // write attempted on the full disk.
        com.rgCom->button(3)->click();
        avg.edtHAvg->setValue(1.0);
        QVERIFY(disk.fill(4096));
        (dialog == "com" ? com.bStart : avg.bStart)->click();
        // Exactly one Error box: the dialog's own line, then the line naming the file and the lack
        // of space.
        QCOMPARE(boxes.entries.size(), 1);
        QCOMPARE(boxes.last().kind, MessageService::Kind::Error);
        QCOMPARE(boxes.last().text, what + QStringLiteral("\n파일 %1에 쓸 수 없습니다. 디스크 공간이 부족합니다.")
                                              .arg(disk.filePath("Config.ini")));
        QCOMPARE(FullDisk::read(disk.filePath("Config.ini")), before);
        // Only Config.ini may remain in the folder; no other file may be left behind by the failed
        // write.
        QCOMPARE(disk.names(), QStringList{"Config.ini"});
    }

    // Sections and keys match in any letter case: cport=4 gives index 3. Non-numbers, decimal
    // commas, nan and infinities give the defaults 0.5 and 0.36. Exponents such as 5E-1 are
    // accepted. A non-numeric cport keeps COM1 (index 0), while 0 or a number above 4 leaves no
    // button chosen (-1).
    void readValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("item");
        QTest::addColumn<double>("havg");
        QTest::addColumn<double>("wavg");
        QTest::newRow("sections in other case") << QByteArray("[COM]\ncport=4\n[DATA]\nhavg=0.6\nwavg=0.4\n") << 3 << 0.6 << 0.4;
        QTest::newRow("not numbers give defaults") << QByteArray("[Com]\ncport=x\n[Data]\nHAVG=abc\nWAVG=\n") << 0 << 0.5
                                                   << 0.36;
        QTest::newRow("decimal comma is not a number") << QByteArray("[Data]\nHAVG=0,7\n") << 0 << 0.5 << 0.36;
        QTest::newRow("port beyond four chooses none") << QByteArray("[Com]\ncport=7\n") << -1 << 0.5 << 0.36;
        QTest::newRow("port zero chooses none") << QByteArray("[Com]\ncport=0\n") << -1 << 0.5 << 0.36;
        QTest::newRow("exponent") << QByteArray("[Data]\nHAVG=5E-1\nWAVG=3.6e-1\n") << 0 << 0.5 << 0.36;
        QTest::newRow("nan and inf give defaults") << QByteArray("[Data]\nHAVG=nan\nWAVG=inf\n") << 0 << 0.5 << 0.36;
        QTest::newRow("negative infinity gives default") << QByteArray("[Data]\nHAVG=-inf\nWAVG=NaN\n") << 0 << 0.5 << 0.36;
    }

    // "설정" with the edits as they were shown writes what was read, not the edit's rounding or its
    // clamp to the edit's range; a value that was no number is written as the default that was shown.
    void untouchedEditsWriteWhatWasRead_data()
    {
        // Expected lines carry the '\n' of the written file, so a partial match such as
        // "HAVG=50001" cannot pass.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("havg");
        QTest::addColumn<QByteArray>("wavg");
        QTest::newRow("beyond the edit's range") << QByteArray("[Data]\nHAVG=5000\nWAVG=-1234.5\n") << QByteArray("HAVG=5000\n")
                                                 << QByteArray("WAVG=-1234.5\n");
        QTest::newRow("more decimals than shown") << QByteArray("[Data]\nHAVG=0.4567\nWAVG=0.3333\n")
                                                  << QByteArray("HAVG=0.4567\n") << QByteArray("WAVG=0.3333\n");
        QTest::newRow("not finite") << QByteArray("[Data]\nHAVG=nan\nWAVG=inf\n") << QByteArray("HAVG=0.5\n")
                                    << QByteArray("WAVG=0.36\n");
    }
    void untouchedEditsWriteWhatWasRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, havg);
        QFETCH(QByteArray, wavg);
        writeConfig(file);
        TfrmAvgSet avg;
        // Set is clicked without touching the edits; the values read from the file, not the edits'
        // rounded or clamped values, must be written.
        avg.bStart->click();
        const QByteArray text = readConfig();
        QVERIFY2(text.contains(havg) && text.contains(wavg), text);
        // The edit's clamped value must never reach the file.
        QVERIFY2(!text.contains("999.999"), text);

        // A value the user typed is written as typed.
        avg.edtWAvg->setValue(0.4);
        // After WAVG is typed as 0.4, WAVG is written as typed while HAVG keeps the text that was
        // read.
        avg.bStart->click();
        QVERIFY2(readConfig().contains(havg) && readConfig().contains("WAVG=0.4\n"), readConfig());
    }
    void readValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, item);
        QFETCH(double, havg);
        QFETCH(double, wavg);
        writeConfig(file);
        TfrmComSet com;
        // itemIndex is -1 for the out-of-range rows in readValues_data.
        QCOMPARE(com.rgCom->itemIndex(), item);
        TfrmAvgSet avg;
        QCOMPARE(avg.edtHAvg->value(), havg);
        QCOMPARE(avg.edtWAvg->value(), wavg);
    }

    // With no port chosen "설정" has nothing to write: a 0 would leave the scale without a port.
    void setWithNoPortChosenWritesNothing()
    {
        // cport=9 leaves no port chosen, so Set must leave these bytes as they are.
        const QByteArray before = "[Com]\ncport=9\n";
        writeConfig(before);
        TfrmComSet com;
        com.bStart->click();
        QCOMPARE(readConfig(), before);
    }

    // A settings file that is there but cannot be read: each dialog says so and offers nothing to save,
    // and a write that still comes never replaces the file with the one key (every other line would go).
    void unreadableFileIsSaidAndKept()
    {
        RecordingMessageService messages;
        // A directory named Config.ini is present but cannot be read as a file.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Config.ini"))); // there, and no file to read
        TfrmAvgSet avg;
        // Building the dialog already raises one Error under its own title, and disables both Set
        // and the edits.
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.last().kind, MessageService::Kind::Error);
        QCOMPARE(messages.last().title, QStringLiteral("평균값설정"));
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("설정 파일을 읽을 수 없어")), qPrintable(messages.last().text));
        QVERIFY(!avg.bStart->isEnabled());
        QVERIFY(!avg.edtHAvg->isEnabled());
        // The port dialog raises a second message and disables its Set button too.
        TfrmComSet com;
        QCOMPARE(messages.entries.size(), 2);
        QCOMPARE(messages.last().title, QStringLiteral("통신포트설정"));
        QVERIFY(!com.bStart->isEnabled());

        // bStartClick is called directly, past the disabled button; it must refuse with a third
        // message and leave the directory in place.
        avg.bStartClick(); // as if the button were still offered
        QCOMPARE(messages.entries.size(), 3);
        QVERIFY2(messages.last().text.startsWith(QStringLiteral("평균값을 저장하지 못했습니다.\n")), qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(QStringLiteral("읽을 수 없어 바꾸지 않았습니다.")), qPrintable(messages.last().text));
        QVERIFY(QFileInfo(config()).isDir());
    }

    void typedIncrementsInGeneralNotation()
    {
        TfrmAvgSet avg;
        // 0.123 is written as "0.123" and 2 as "2" with no decimals. heightStep and weightStep
        // then return the values just stored.
        avg.edtHAvg->setValue(0.123);
        avg.edtWAvg->setValue(2);
        avg.bStart->click();
        const QByteArray text = readConfig();
        QVERIFY2(text.contains("HAVG=0.123") && text.contains("WAVG=2\n"), text);
        QCOMPARE(GrowthSettings::heightStep(), 0.123);
        QCOMPARE(GrowthSettings::weightStep(), 2.0);
    }

    // On Windows a number n gives COMn. Elsewhere 1 to 4 give /dev/ttyS0 to ttyS3, and blanks
    // around the number are trimmed. Paths, device names, 0 and negative numbers are passed
    // through unchanged.
    void portName_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("device");
#ifdef Q_OS_WIN
        QTest::newRow("number") << "1" << "COM1";
        QTest::newRow("text") << "7" << "COM7";
#else
        QTest::newRow("first port") << "1" << "/dev/ttyS0";
        QTest::newRow("fourth port") << "4" << "/dev/ttyS3";
        QTest::newRow("blanks around a number") << " 2 " << "/dev/ttyS1";
        QTest::newRow("device path") << "/dev/pts/7" << "/dev/pts/7";
        QTest::newRow("device name") << "ttyUSB0" << "ttyUSB0";
        QTest::newRow("zero is no port number") << "0" << "0";
        QTest::newRow("negative is no port number") << "-1" << "-1";
#endif
    }
    void portName()
    {
        QFETCH(QString, configured);
        QFETCH(QString, device);
        QCOMPARE(ScalePort::portName(configured), device);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
