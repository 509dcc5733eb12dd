/*
 * Tests IniFile against files in a temporary folder. It checks that sections and keys match
 * without case and that values are trimmed and unquoted. It checks code page 949 text with its
 * UTF-8 fallback, and number parsing. Edits must leave every other line byte for byte, and an
 * in-memory IniFile must give the same bytes as a file after the same writes. On a full disk a
 * write must fail and leave the file as it was.
 */
#include "inifile.h"
#include "cp949.h"
#include <QDir>
#include "fulldisk.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Each call makes a new file (t1.ini, t2.ini, …), so no two rows share a file; the open result
    // is not checked.
    QString write(const QByteArray &content)
    {
        QString p = dir.filePath(QStringLiteral("t%1.ini").arg(++n));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return p;
    }
    QByteArray read(const QString &p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    int n = 0;

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The fixture has CR LF endings, a key and value padded with blanks, and a second section
        // whose key must not be found from the first.
        QByteArray f = "[host]\r\nhost=db.example\r\nDBName = gym1 \r\n[Com]\r\ncport=3\r\n";
        QTest::newRow("plain") << f << "host" << "host" << "db.example";
        QTest::newRow("section in capitals") << QByteArray("[HOST]\nhost=h\n") << "host" << "host" << "h";
        QTest::newRow("key any case, blanks trimmed") << f << "HOST" << "dbname" << "gym1";
        QTest::newRow("missing key") << f << "host" << "nope" << "DEF";
        QTest::newRow("missing section") << f << "Data" << "x" << "DEF";
        QTest::newRow("key of another section") << f << "host" << "cport" << "DEF";
        QTest::newRow("quoted value") << QByteArray("[a]\nk=\"x y\"\n") << "a" << "k" << "x y";
        // The line starting with ';' is skipped, so the later k=2 is the answer.
        QTest::newRow("comment line") << QByteArray("[a]\n;k=1\nk=2\n") << "a" << "k" << "2";
        QTest::newRow("empty value") << QByteArray("[a]\nk=\n") << "a" << "k" << "";
        QTest::newRow("949 text") << (QByteArray("[a]\nk=") + Cp949::encode(QStringLiteral("홍길동")) + "\n") << "a" << "k"
                                  << QStringLiteral("홍길동");
    }
    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        IniFile ini(write(content));
        // DEF is the default, so a row expecting it shows the lookup failed rather than finding an
        // empty value.
        QCOMPARE(ini.readString(section, key, QStringLiteral("DEF")), expected);
    }

    void missingFileGivesDefaults()
    {
        // The file is never created, so every read falls back to its default and no section
        // exists.
        IniFile ini(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(ini.readString("a", "b", "d"), QString("d"));
        QCOMPARE(ini.readInteger("a", "b", 7), 7);
        QCOMPARE(ini.readFloat("a", "b", 1.5), 1.5);
        QVERIFY(!ini.sectionExists("a"));
    }

    void writeKeepsOtherLines()
    {
        QByteArray orig = "; settings\r\n[Host]\r\nhost=a\r\n  DBName=b ; note\r\n\r\n[Com]\r\ncport=1\r\n";
        QString p = write(orig);
        IniFile ini(p);
        // Section and key match without case, so the existing cport line changes in place and
        // keeps its own spelling and CR LF ending; the comment and indented lines stay as they
        // were.
        QVERIFY(ini.writeString("COM", "CPORT", "4"));
        QCOMPARE(read(p), QByteArray("; settings\r\n[Host]\r\nhost=a\r\n  DBName=b ; note\r\n\r\n[Com]\r\ncport=4\r\n"));
        // A new key goes at the end of its section, before the blank line that comes ahead of
        // [Com].
        QVERIFY(ini.writeString("host", "new", "x"));
        QCOMPARE(read(p), QByteArray("; settings\r\n[Host]\r\nhost=a\r\n  DBName=b ; note\r\nnew=x\r\n\r\n[Com]\r\ncport=4\r\n"));
        // A missing section is added at the end, after a blank line.
        QVERIFY(ini.writeString("Data", "HAVG", "0.5"));
        QVERIFY(read(p).endsWith("cport=4\r\n\r\n[Data]\r\nHAVG=0.5\r\n"));
        QCOMPARE(ini.readFloat("data", "havg", 0), 0.5);
    }

    void inMemoryKeepsTheSameRules_data()
    {
        QTest::addColumn<QByteArray>("orig");
        QTest::newRow("CR LF, comments and blanks") << QByteArray("; settings\r\n[Host]\r\nhost=a\r\n  DBName=b ; note\r\n\r\n[Com]\r\ncport=1\r\n");
        QTest::newRow("LF, 949 text") << (QByteArray("[Com]\nname=") + Cp949::encode(QStringLiteral("측정기")) + "\n");
        QTest::newRow("empty") << QByteArray();
    }
    void inMemoryKeepsTheSameRules()
    {
        // The text in memory becomes what the file would after the same writes; no file is made.
        QFETCH(QByteArray, orig);
        const QString p = write(orig);
        IniFile file(p);
        // fromBytes starts from the same bytes as the file; both objects then get the same three
        // writes.
        IniFile memory = IniFile::fromBytes(orig);
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        for (IniFile *ini : {&file, &memory}) {
            QVERIFY(ini->writeString("COM", "CPORT", "4"));
            QVERIFY(ini->writeString("host", "new", QStringLiteral("도장")));
            QVERIFY(ini->writeInteger("Data", "n", 2));
        }
        // After the writes the memory text must equal the file byte for byte, and the folder must
        // not have gained a file.
        QCOMPARE(memory.bytes(), read(p));
        QCOMPARE(memory.readString("com", "name"), file.readString("com", "name"));
        QCOMPARE(memory.readInteger("data", "N", 0), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }

    void writeCreatesFile()
    {
        QString p = dir.filePath(QStringLiteral("new.ini"));
        IniFile ini(p);
        // Writing to a path that does not exist creates the file, and the read right after sees
        // the value.
        QVERIFY(ini.writeInteger("Com", "cport", 2));
        QCOMPARE(ini.readInteger("com", "cport", 0), 2);
        QVERIFY(ini.writeString("Com", "name", QStringLiteral("측정기")));
        QCOMPARE(IniFile(p).readString("com", "NAME"), QStringLiteral("측정기"));
        // The Korean value is stored as code page 949 bytes.
        QVERIFY(read(p).contains(Cp949::encode(QStringLiteral("측정기"))));
    }

    // A value the code page cannot hold makes the file UTF-8, marked so that it reads back as such (the
    // other Korean lines too); once it is gone the file is code page 949 again.
    void textBeyondTheCodePageReadsBack()
    {
        const QByteArray orig = "[Settings]\nGym=" + Cp949::encode(QStringLiteral("한빛도장")) + "\n";
        const QString p = write(orig);
        IniFile ini(p);
        // The emoji cannot be held by 949, so the file turns UTF-8, and the Gym value first
        // written in 949 must still read back unchanged.
        QVERIFY(ini.writeString("Settings", "Note", QStringLiteral("🥋 승급")));
        QCOMPARE(IniFile(p).readString("settings", "note"), QStringLiteral("🥋 승급"));
        QCOMPARE(IniFile(p).readString("settings", "gym"), QStringLiteral("한빛도장"));
        // A later plain write keeps the file readable while the emoji is still in it.
        QVERIFY(ini.writeString("Settings", "Port", "2"));
        QCOMPARE(IniFile(p).readString("settings", "gym"), QStringLiteral("한빛도장"));
        // With the emoji gone the file is 949 again: the original bytes plus the added Port line.
        QVERIFY(ini.deleteKey("Settings", "Note"));
        QCOMPARE(read(p), orig + "Port=2\n");
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<double>("asFloat");
        QTest::newRow("int") << "12" << 12 << 12.0;
        // In these rows -1 means the default came back. Hex is read only as an integer; fractions
        // and exponents are read only as floats.
        QTest::newRow("hex") << "$1F" << 31 << -1.0;
        QTest::newRow("float") << "0.25" << -1 << 0.25;
        QTest::newRow("exponent") << "1E-2" << -1 << 0.01;
        QTest::newRow("junk") << "abc" << -1 << -1.0;
        // nan, inf and an exponent beyond the double range all give the default from readFloat.
        QTest::newRow("nan") << "nan" << -1 << -1.0;
        QTest::newRow("inf") << "inf" << -1 << -1.0;
        QTest::newRow("-inf") << "-INF" << -1 << -1.0;
        QTest::newRow("overflow") << "1e999" << -1 << -1.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, asInt);
        QFETCH(double, asFloat);
        IniFile ini(write(("[n]\nv=" + text + "\n").toLatin1()));
        QCOMPARE(ini.readInteger("n", "v", -1), asInt);
        QCOMPARE(ini.readFloat("n", "v", -1), asFloat);
    }

    void deleteAndErase()
    {
        QString p = write("[a]\nk=1\nm=2\n[b]\nx=1\n");
        IniFile ini(p);
        // The delete matches without case and leaves m as the only key of a; erasing a then leaves
        // only section b.
        QVERIFY(ini.deleteKey("A", "K"));
        QCOMPARE(ini.keys("a"), QStringList{"m"});
        QVERIFY(ini.eraseSection("a"));
        QCOMPARE(ini.sections(), QStringList{"b"});
    }

    // Every kind of write on a full disk: false with the reason in Korean, the file byte for byte as it
    // was (not one key in place of all), nothing left beside it.
    void fullDiskKeepsFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("room");
        // Each of the three kinds of change runs with no free space and with 4096 bytes free, so a
        // write that only partly fits is covered too.
        for (const char *how : {"write", "delete", "erase"}) {
            QTest::addRow("%s, no room", how) << how << qint64(0);
            QTest::addRow("%s, room for a part", how) << how << qint64(4096);
        }
    }
    void fullDiskKeepsFile()
    {
        QFETCH(QString, how);
        QFETCH(qint64, room);
        FullDisk disk;
        REQUIRE_FULL_DISK(disk);
        const QString p = disk.filePath(QStringLiteral("Config.ini"));
        QByteArray orig = "[Settings]\r\nWebServer=www.example\r\n[Com]\r\ncport=1\r\n[Data]\r\n";
        // The 400 lines of Korean text make the file several kilobytes, more than the 4096 bytes
        // of room in the second row.
        for (int i = 0; i < 400; ++i)
            orig += "Line" + QByteArray::number(i) + "=" + Cp949::encode(QStringLiteral("측정값 %1").arg(i)) + "\r\n";
        FullDisk::put(p, orig);
        QVERIFY(disk.fill(room));
        IniFile ini(p);
        bool ok = true;
        if (how == "write")
            ok = ini.writeInteger("Com", "cport", 3);
        else if (how == "delete")
            ok = ini.deleteKey("Data", "Line5");
        else
            ok = ini.eraseSection("Settings");
        QVERIFY(!ok);
        // The error names the file's path and the lack of space.
        QCOMPARE(ini.error(), QStringLiteral("파일 %1에 쓸 수 없습니다. 디스크 공간이 부족합니다.").arg(p));
        QCOMPARE(FullDisk::read(p), orig);
        // Only Config.ini is left in the folder; no temporary file stays beside it.
        QCOMPARE(disk.names(), QStringList{"Config.ini"});
        // With room again the write goes through and reads back.
        disk.release();
        // After release the same object writes again, the rest of the file is still there
        // (line399), and its error is cleared.
        QVERIFY2(ini.writeInteger("Com", "cport", 3), qPrintable(ini.error()));
        QCOMPARE(IniFile(p).readInteger("com", "cport", 0), 3);
        QCOMPARE(IniFile(p).readString("data", "line399"), QStringLiteral("측정값 399"));
        QVERIFY(ini.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
