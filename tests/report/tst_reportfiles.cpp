// The files the report engine writes, as the preview writes them: exports in every format, print to a
// file and prepared reports, on a disk that fills up and on one with room.
#include "fulldisk.h"
#include "messageservice.h"
#include "preparedreport.h"
#include "report.h"
#include "reportexport.h"
#include "reportfonts.h"
#include "reportgif.h"
#include "reportpreview.h"
#include "reportrenderer.h"
#include "reporttestdata.h"
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <dlfcn.h>
#include <sys/resource.h>

using namespace ReportTestData;

namespace {

// What a reader of the whole file sees: qpdf's structural check of a PDF.
bool pdfChecks(const QString &path, QString *why)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!qpdf.waitForFinished(60000) || qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0) {
        *why = QString::fromLocal8Bit(qpdf.readAllStandardOutput() + qpdf.readAllStandardError()) + qpdf.errorString();
        return false;
    }
    return true;
}

// The address of every picture an HTML export shows, as local files.
QStringList shownPictures(const QString &html)
{
    const QUrl base = QUrl::fromLocalFile(html);
    const QString text = QString::fromUtf8(FullDisk::read(html));
    QStringList out;
    static const QRegularExpression src(QStringLiteral("<img src=\"([^\"]*)\""));
    for (auto m = src.globalMatch(text); m.hasNext();)
        out << base.resolved(QUrl(m.next().captured(1))).toLocalFile();
    return out;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class TestReportFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ReportFonts::install();
        QVERIFY(prepareSample(m_report, &m_members, &m_growth));
        QCOMPARE(m_report.pageCount(), 2);
    }

    // The GIF writer's working memory (a byte a point) may be more than there is: the writer says it
    // cannot write the file, and no exception leaves it (on an export's thread one would end the
    // program). First of all, while the heap holds little freed memory that the writer could get
    // without growing the address space.
    void gifOutOfMemorySaysCannotWrite()
    {
        if (dlsym(RTLD_DEFAULT, "__sanitizer_print_stack_trace"))
            QSKIP("a sanitizer's allocator does not return failures under an address space limit");
        QTemporaryDir dir;
        const QString path = dir.filePath("big.gif");
        FullDisk::put(path, "earlier");
        QImage page(6000, 6000, QImage::Format_RGB32);
        QVERIFY(!page.isNull());
        page.fill(Qt::white);
        rlimit was{};
        QVERIFY(getrlimit(RLIMIT_AS, &was) == 0);
        rlimit tight = was;
        tight.rlim_cur = rlim_t(virtualSize() + (16 << 20));
        QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
        ReportGif gif;
        QString error;
        bool ok = true;
        try {
            ok = gif.write(page, path, &error);
        } catch (...) {
            setrlimit(RLIMIT_AS, &was);
            QFAIL("an exception left the GIF writer");
        }
        setrlimit(RLIMIT_AS, &was);
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("파일 %1에 쓸 수 없습니다.").arg(path));
        QCOMPARE(FullDisk::read(path), QByteArray("earlier"));
        // With memory again the same writer writes the page.
        QVERIFY2(gif.write(page, path, &error), qPrintable(error));
        const QByteArray head = FullDisk::read(path).left(10);
        QCOMPARE(head, QByteArray("GIF87a\x70\x17\x70\x17", 10)); // 6000 x 6000
    }

    // A text with characters XML cannot carry: the XML writer leaves them out or stops half way, so
    // what it wrote is not what the user has. The save says so and the old file stays.
    void unwritableCharactersKeepOldFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        for (const char *what : {"template", "prepared"}) {
            QTest::addRow("%s, control character", what) << what << QStringLiteral("김민준\u0001");
            QTest::addRow("%s, vertical tab", what) << what << QStringLiteral("첫 줄\u000B둘째 줄");
            QTest::addRow("%s, noncharacter", what) << what << (QStringLiteral("a") + QChar(0xFFFE));
            QTest::addRow("%s, half of a pair", what) << what << (QStringLiteral("😀").left(1) + "b");
        }
    }
    void unwritableCharactersKeepOldFile()
    {
        QFETCH(QString, what);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(what == "template" ? "sheet.fr3" : "sheet.zpr");
        FullDisk::put(path, "earlier");
        QString error;
        bool ok = true;
        if (what == "template") {
            ReportLayout layout = m_report.layout();
            layout.findObject("lblStyle")->text = text;
            QString reason;
            ok = layout.save(path, &error, &reason);
            QCOMPARE(reason, QStringLiteral("저장할 수 없는 문자가 있습니다."));
        } else {
            PreparedReport r;
            r.pages = m_report.pages();
            for (ReportObject &item : r.pages[1].items)
                if (item.isText())
                    item.text = text;
            ok = r.save(path, &error);
        }
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("파일 %1에 쓸 수 없습니다. 저장할 수 없는 문자가 있습니다.").arg(path));
        QCOMPARE(FullDisk::read(path), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    }

    // A full disk: the preview says the file could not be written and why, every file of an earlier
    // export stays byte for byte, and nothing is left beside them. With room again the same work
    // writes complete files over the old ones. Room for nothing, and for part of a file (a short write).
    void fullDiskKeepsOldFiles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<qint64>("room");
        const struct
        {
            const char *format, *file;
            QStringList written;
        } kinds[] = {
            {"pdf", "a.pdf", {"a.pdf"}},
            {"png", "a.png", {"a_1.png", "a_2.png"}},
            {"jpeg", "a.jpg", {"a_1.jpg", "a_2.jpg"}},
            {"gif", "a.gif", {"a_1.gif", "a_2.gif"}},
            {"bmp", "a.bmp", {"a_1.bmp", "a_2.bmp"}},
            {"html", "a.html", {"a.html", "a_1.png", "a_2.png"}},
            {"print", "a.pdf", {"a.pdf"}},
            {"zpr", "a.zpr", {"a.zpr"}},
        };
        for (const auto &k : kinds)
            for (qint64 room : {qint64(0), qint64(8192)})
                QTest::addRow("%s, room %lld", k.format, room) << k.format << k.file << k.written << room;
    }
    void fullDiskKeepsOldFiles()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QStringList, written);
        QFETCH(qint64, room);
        FullDisk disk(40 * 1024);
        REQUIRE_FULL_DISK(disk);
        RecordingMessageService boxes;
        QHash<QString, QByteArray> earlier;
        for (const QString &name : written) {
            earlier[name] = "earlier " + name.toUtf8() + QByteArray(3000, '.');
            FullDisk::put(disk.filePath(name), earlier[name]);
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(disk.filePath(file));
        ReportPreview preview(m_report.pages(), &printer);
        auto run = [&](QString *error) {
            if (format == "print") {
                const bool ok = preview.printPages();
                *error = preview.statusText();
                return ok;
            }
            if (format == "zpr")
                return preview.savePrepared(disk.filePath(file), error);
            return preview.exportTo(disk.filePath(file), format, error);
        };

        QVERIFY(disk.fill(room));
        QString error;
        QVERIFY(!run(&error));
        static const QRegularExpression said(QStringLiteral("파일 (.+)에 쓸 수 없습니다\\. 디스크 공간이 부족합니다\\.$"));
        const QRegularExpressionMatch m = said.match(error);
        QVERIFY2(m.hasMatch(), qPrintable(error));
        QVERIFY2(written.contains(QFileInfo(m.captured(1)).fileName()), qPrintable(error));
        for (const QString &name : written)
            QVERIFY2(FullDisk::read(disk.filePath(name)) == earlier[name], qPrintable(name));
        QCOMPARE(disk.names(), sorted(written));

        disk.release();
        QVERIFY2(run(&error), qPrintable(error));
        QCOMPARE(disk.names(), sorted(written));
        for (const QString &name : written) {
            const QString path = disk.filePath(name);
            QVERIFY2(FullDisk::read(path) != earlier[name], qPrintable(name));
            if (name.endsWith(".pdf")) {
                QString why;
                QVERIFY2(pdfChecks(path, &why), qPrintable(why));
            } else if (name.endsWith(".zpr")) {
                PreparedReport r;
                QString why;
                QVERIFY2(r.load(path, &why), qPrintable(why));
                QCOMPARE(r.pages.size(), 2);
            } else if (name.endsWith(".html")) {
                QCOMPARE(shownPictures(path), (QStringList{disk.filePath("a_1.png"), disk.filePath("a_2.png")}));
            } else {
                const int page = name.contains("_2.") ? 1 : 0;
                const double dpi = format == "html" ? 110 : 150;
                QCOMPARE(QImage(path).size(), ReportRenderer::image(m_report.pages()[page], dpi).size());
            }
        }
    }

    // The page list of an HTML export names each picture as it is called on the disk, whatever the
    // export's name holds: place markers ("%1" once was replaced by the page number), address
    // characters, blanks, Hangul.
    void htmlNamesThePicturesAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("%1") << "sheet %1";
        QTest::newRow("%2 before %1") << "%2-%1";
        QTest::newRow("percent and digits") << "100%25";
        QTest::newRow("ampersand") << "a&b";
        QTest::newRow("angle brackets") << "<b>";
        QTest::newRow("address characters") << "a#b?c";
        QTest::newRow("blanks") << "  two  words ";
        QTest::newRow("Korean") << QStringLiteral("성장발육진단표 %1 김민준");
    }
    void htmlNamesThePicturesAsWritten()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name + ".html");
        const QString title = QStringLiteral("제목 %1 & <%2>");
        QString error;
        QVERIFY2(ReportExport::html(m_report.pages(), path, title, 60, &error), qPrintable(error));
        const QStringList pictures{dir.filePath(name + "_1.png"), dir.filePath(name + "_2.png")};
        QCOMPARE(shownPictures(path), pictures);
        for (const QString &p : pictures)
            QVERIFY2(!QImage(p).isNull(), qPrintable(p));
        const QString html = QString::fromUtf8(FullDisk::read(path));
        QVERIFY(html.contains(QStringLiteral("<title>제목 %1 &amp; &lt;%2&gt;</title>")));
        QVERIFY(html.contains("alt=\"1\"") && html.contains("alt=\"2\""));
        QCOMPARE(sorted(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)),
                 sorted({name + ".html", name + "_1.png", name + "_2.png"}));
    }

private:
    // The process's address space in bytes (VmSize).
    static qint64 virtualSize()
    {
        const QByteArray status = FullDisk::read(QStringLiteral("/proc/self/status"));
        static const QRegularExpression vm(QStringLiteral("VmSize:\\s+(\\d+) kB"));
        return vm.match(QString::fromLatin1(status)).captured(1).toLongLong() * 1024;
    }

    Report m_report;
    DataSet m_members = members();
    DataSet m_growth = growth();
};

QTEST_MAIN(TestReportFiles)
#include "tst_reportfiles.moc"
