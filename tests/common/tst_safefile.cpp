#include "fulldisk.h"
#include "safefile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

namespace {

QByteArray pattern(qint64 size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        b[i] = char('a' + (i * 7 + i / 4096) % 26);
    return b;
}

const QString kNoSpace = QStringLiteral("디스크 공간이 부족합니다.");

// A document of 5000 small elements, written in as many small pieces.
void writeLines(QXmlStreamWriter &w)
{
    w.writeStartDocument();
    w.writeStartElement("report");
    for (int i = 0; i < 5000; ++i)
        w.writeTextElement("line", QStringLiteral("줄 %1").arg(i));
    w.writeEndDocument();
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Sizes around the block the device gathers small writes into, in one write and in pieces.
    void writesWholeFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("piece");
        for (qint64 size : {qint64(0), qint64(1), qint64(65535), qint64(65536), qint64(65537), qint64(3) << 20}) {
            QTest::addRow("%lld bytes at once", size) << size << 0;
            QTest::addRow("%lld bytes in pieces of 1000", size) << size << 1000;
        }
    }
    void writesWholeFile()
    {
        QFETCH(qint64, size);
        QFETCH(int, piece);
        const QString path = m_dir.filePath(QStringLiteral("whole.bin"));
        FullDisk::put(path, "old");
        const QByteArray bytes = pattern(size);
        SafeFile f(path);
        QVERIFY(f.open());
        if (piece == 0) {
            QCOMPARE(f.write(bytes), size);
        } else {
            for (qint64 at = 0; at < size; at += piece)
                QCOMPARE(f.write(bytes.mid(at, piece)), qMin<qint64>(piece, size - at));
        }
        // Nothing replaces the old file before the commit.
        QCOMPARE(FullDisk::read(path), QByteArray("old"));
        QVERIFY2(f.commit(), qPrintable(f.errorText()));
        QCOMPARE(FullDisk::read(path), bytes);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"whole.bin"});
    }

    // A file that is not committed, or is closed, never reaches the target and leaves nothing behind.
    void uncommittedLeavesOldFile_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("closed") << true;
        QTest::newRow("gone out of scope") << false;
    }
    void uncommittedLeavesOldFile()
    {
        QFETCH(bool, close);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.ini"));
        FullDisk::put(path, "[a]\nk=1\n");
        {
            SafeFile f(path);
            QVERIFY(f.open());
            f.write(pattern(200000));
            if (close)
                f.close();
        }
        QCOMPARE(FullDisk::read(path), QByteArray("[a]\nk=1\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.ini"});
    }

    void missingFolderSaysSo()
    {
        const QString path = m_dir.filePath(QStringLiteral("gone/x.pdf"));
        QString error;
        QVERIFY(!SafeFile::write(path, "x", &error));
        QCOMPARE(error, QStringLiteral("파일 %1에 쓸 수 없습니다.").arg(QDir::toNativeSeparators(path)));
    }

    // On a full disk: the write fails with the reason, the old file stays byte for byte, and no new
    // file is left beside it. Room for none of the file, and room for part of it (a short write).
    void fullDiskKeepsOldFile_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<qint64>("size");
        QTest::newRow("no room") << qint64(0) << qint64(20000);
        QTest::newRow("room for a part") << qint64(8192) << qint64(20000);
        // Smaller than QFile's own buffer: QSaveFile writes it only while committing, and took a failure
        // there for success.
        QTest::newRow("room for a part of a small file") << qint64(8192) << qint64(12000);
        QTest::newRow("room for a part of a large file") << qint64(65536) << (qint64(1) << 20);
    }
    void fullDiskKeepsOldFile()
    {
        QFETCH(qint64, room);
        QFETCH(qint64, size);
        FullDisk disk(2048);
        REQUIRE_FULL_DISK(disk);
        const QString path = disk.filePath(QStringLiteral("sheet.fr3"));
        const QByteArray old = pattern(18877);
        FullDisk::put(path, old);
        QVERIFY(disk.fill(room));
        QString error;
        QVERIFY(!SafeFile::write(path, pattern(size), &error));
        QCOMPARE(error, QStringLiteral("파일 %1에 쓸 수 없습니다. %2").arg(path, kNoSpace));
        QCOMPARE(FullDisk::read(path), old);
        QCOMPARE(disk.names(), QStringList{"sheet.fr3"});
        // With room again the same write goes through whole.
        disk.release();
        QVERIFY2(SafeFile::write(path, pattern(size), &error), qPrintable(error));
        QCOMPARE(FullDisk::read(path), pattern(size));
    }

    // A writer that keeps its errors to itself (QXmlStreamWriter goes on after a failed write) cannot
    // get a truncated file past commit().
    void writerIgnoringErrorsIsCaught()
    {
        FullDisk disk;
        REQUIRE_FULL_DISK(disk);
        const QString path = disk.filePath(QStringLiteral("report.xml"));
        FullDisk::put(path, "<old/>\n");
        QVERIFY(disk.fill(4096));
        SafeFile f(path);
        QVERIFY(f.open());
        QXmlStreamWriter w(&f);
        writeLines(w);
        QVERIFY(f.failed());
        QVERIFY(!f.commit());
        QCOMPARE(f.reason(), kNoSpace);
        QCOMPARE(FullDisk::read(path), QByteArray("<old/>\n"));
        QCOMPARE(disk.names(), QStringList{"report.xml"});
    }

    void xmlThroughTheDeviceReadsBack()
    {
        const QString path = m_dir.filePath(QStringLiteral("report.xml"));
        SafeFile f(path);
        QVERIFY(f.open());
        QXmlStreamWriter w(&f);
        writeLines(w);
        QVERIFY(!w.hasError());
        QVERIFY(f.commit());
        QXmlStreamReader r(FullDisk::read(path));
        int lines = 0;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("line"))
                ++lines;
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(lines, 5000);
    }

    // A file of a set: written where it is named, synced later, then put in place of the target. On a
    // full disk, or not committed, it is gone again and the target is as it was.
    void laterFileOfASet_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("room") << "room";
        QTest::newRow("full disk") << "full";
        QTest::newRow("not committed") << "dropped";
    }
    void laterFileOfASet()
    {
        QFETCH(QString, how);
        FullDisk disk;
        REQUIRE_FULL_DISK(disk);
        QVERIFY(QDir(disk.path()).mkdir(".stage"));
        const QString staged = disk.filePath(".stage/1"), target = disk.filePath("a_1.png");
        FullDisk::put(target, "earlier");
        if (how == "full")
            QVERIFY(disk.fill(4096));
        const QByteArray bytes = pattern(100000);
        {
            SafeFile f(staged, SafeFile::Sync::Later);
            QVERIFY(f.open());
            f.write(bytes);
            if (how == "room") {
                QVERIFY2(f.commit(), qPrintable(f.errorText()));
                QCOMPARE(FullDisk::read(staged), bytes);
            } else if (how == "full") {
                QVERIFY(!f.commit());
                QCOMPARE(f.reason(), kNoSpace);
            }
        }
        if (how != "room") {
            QCOMPARE(disk.names(disk.filePath(".stage")), QStringList());
            QCOMPARE(FullDisk::read(target), QByteArray("earlier"));
            return;
        }
        QString error;
        QVERIFY(SafeFile::sync(staged, &error));
        QVERIFY(SafeFile::replace(staged, target, &error));
        QCOMPARE(FullDisk::read(target), bytes);
        QCOMPARE(disk.names(disk.filePath(".stage")), QStringList());
    }

    void replacePutsFileInPlace()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("new")), to = dir.filePath(QStringLiteral("page_1.png"));
        FullDisk::put(from, "new");
        FullDisk::put(to, "old");
        QString error;
        QVERIFY(SafeFile::replace(from, to, &error));
        QCOMPARE(FullDisk::read(to), QByteArray("new"));
        QVERIFY(!QFile::exists(from));
        // A target that cannot be replaced stays; the error names it.
        FullDisk::put(from, "newer");
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder + "/inside"));
        QVERIFY(!SafeFile::replace(from, folder, &error));
        QCOMPARE(error, QStringLiteral("파일 %1에 쓸 수 없습니다.").arg(folder));
        QCOMPARE(FullDisk::read(from), QByteArray("newer"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
