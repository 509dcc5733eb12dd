// Prepared reports kept in files, the GIF export, the outline and the editing of texts in the preview.
#include <cmath>
#include "preparedreport.h"
#include "report.h"
#include "reportfonts.h"
#include "reportgif.h"
#include "reportoutline.h"
#include "reportoutlineview.h"
#include "reportpageview.h"
#include "reportpreview.h"
#include "reportrenderer.h"
#include "reporttestdata.h"
#include <QImageReader>
#include <QLabel>
#include <QInputDialog>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportTestData;

namespace {

// Runs pdftotext with -layout and writes the text to standard output ("-"), allowing up to 60
// seconds. On a timeout or a nonzero exit it returns a marker with the tool's stderr, which can
// never equal real page text.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Pictures compare by their pixels: a picture made in memory comes back from the file as PNG bytes.
ReportObject withoutPictures(ReportObject o, QImage &picture, QImage &background)
{
    // Both pictures are converted to ARGB32 so they compare by pixels whatever format each was
    // decoded to.
    picture = o.picture.image().convertToFormat(QImage::Format_ARGB32);
    background = o.chart.backgroundPicture.image().convertToFormat(QImage::Format_ARGB32);
    // Clearing the pictures leaves fields that compare directly with ==.
    o.picture = ReportPicture();
    o.chart.backgroundPicture = ReportPicture();
    return o;
}

ReportOutlineEntry entry(const QString &text, int level, double y, bool pageStart)
{
    ReportOutlineEntry e;
    e.text = text;
    e.level = level;
    e.y = y;
    e.pageStart = pageStart;
    return e;
}

// Flattens the outline tree into text, indented by two spaces per level and followed by "@" and
// the one-based page. For example, a child on page index 0 becomes "  " plus its text plus "@1".
QStringList lines(const QList<ReportOutlineNode> &nodes, int depth = 0)
{
    QStringList out;
    for (const auto &n : nodes) {
        out << QString(depth * 2, ' ') + n.text + QStringLiteral("@%1").arg(n.page + 1);
        out << lines(n.children, depth + 1);
    }
    return out;
}

} // namespace

class TestReportPrepared : public QObject
{
    Q_OBJECT
    DataSet m_members = members();
    DataSet m_growth = growth();
    // Prepared once in initTestCase and shared, read-only, by the tests; previews edit only their
    // own copies, as editedTextIsPrintedExportedAndSaved checks.
    Report m_report;
    // Every file the tests write goes into this one directory, so names such as preview.zpr are
    // shared between tests.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        ReportFonts::install();
        QVERIFY(m_dir.isValid());
        // The sample has every object kind (pictures embedded, charts with a background picture) and
        // two member bands per page; each member adds an outline entry.
        QVERIFY(m_report.load(fixture("sample-layout.xml")).ok());
        m_report.setDataSet("members", &m_members);
        m_report.setDataSet("growth", &m_growth);
        // Before each Member band prints, adds an outline entry holding the current record's
        // uname. Three members at two bands per page give the two pages checked below.
        m_report.setBandBeforePrint("Member", [this](Report &r, ReportBand &) {
            r.addOutlineEntry(m_members.fieldByName("uname").toString());
        });
        m_report.prepare();
        QCOMPARE(m_report.pageCount(), 2);
    }

    void outlineEntriesOfTheReport()
    {
        const auto &pages = m_report.pages();
        QCOMPARE(pages[0].outline.size(), 2);
        QCOMPARE(pages[0].outline[0].text, QStringLiteral("김민준"));
        QVERIFY(pages[0].outline[0].pageStart);
        QCOMPARE(pages[0].outline[1].text, QStringLiteral("박서연"));
        QVERIFY(!pages[0].outline[1].pageStart);
        // The entry stands where its band begins: the member's name is drawn just below it.
        const ReportObject *name2 = pages[0].itemsNamed("lblName").value(1);
        QVERIFY(name2);
        // The entry's y lies at or above the name's top, less than 5 units above it.
        QVERIFY(pages[0].outline[1].y <= name2->top() && name2->top() - pages[0].outline[1].y < 5);
        QCOMPARE(pages[1].outline.size(), 1);
        QCOMPARE(pages[1].outline[0].text, QStringLiteral("이도윤"));
    }

    void roundTrip()
    {
        PreparedReport out;
        out.title = QStringLiteral("샘플 보고서");
        out.pages = m_report.pages();
        QString error;
        // The error text is shown if the save fails.
        QVERIFY2(out.save(path("sample.zpr"), &error), qPrintable(error));

        PreparedReport in;
        QVERIFY2(in.load(path("sample.zpr"), &error), qPrintable(error));
        QCOMPARE(in.title, out.title);
        QCOMPARE(in.pages.size(), out.pages.size());
        for (int p = 0; p < in.pages.size(); ++p) {
            const ReportPage &a = out.pages[p], &b = in.pages[p];
            QCOMPARE(b.number, a.number);
            QCOMPARE(b.unit, a.unit);
            QCOMPARE(b.size, a.size);
            QCOMPARE(b.outline, a.outline);
            QCOMPARE(b.items.size(), a.items.size());
            for (int i = 0; i < a.items.size(); ++i) {
                QImage pa, ba, pb, bb;
                // Pictures are split off and compared by pixels; the rest of each object must
                // match exactly.
                const ReportObject oa = withoutPictures(a.items[i], pa, ba);
                const ReportObject ob = withoutPictures(b.items[i], pb, bb);
                QVERIFY2(oa == ob, qPrintable(QStringLiteral("page %1 item %2 (%3) differs").arg(p + 1).arg(i).arg(oa.name)));
                QCOMPARE(pb, pa);
                QCOMPARE(bb, ba);
            }
            // The charts keep their points, the pictures their pixels: the pages draw the same.
            QCOMPARE(ReportRenderer::image(b, 72), ReportRenderer::image(a, 72));
        }
        // The first chart on the first page must still have points in its first series after
        // loading.
        QVERIFY(!in.pages[0].itemsOfKind(ReportObject::Kind::Chart).first()->chart.series.first().points.isEmpty());
    }

    void reopenedPreviewExportsTheSame()
    {
        ReportPreview first(m_report.pages(), nullptr);
        first.setWindowTitle(QStringLiteral("샘플 보고서"));
        QString error;
        QVERIFY2(first.savePrepared(path("preview.zpr"), &error), qPrintable(error));
        QVERIFY(first.exportTo(path("first.pdf"), "pdf"));
        QVERIFY(first.exportTo(path("first.png"), "png"));

        // A preview that shows something else opens the file in its place.
        ReportPage blank;
        blank.number = 1;
        blank.size = QSizeF(100, 100);
        ReportPreview second({blank}, nullptr);
        QVERIFY2(second.openPrepared(path("preview.zpr"), &error), qPrintable(error));
        QCOMPARE(second.windowTitle(), QStringLiteral("샘플 보고서"));
        QCOMPARE(second.pageCount(), 2);
        // Opening a file goes back to the first page.
        QCOMPARE(second.currentPage(), 0);
        // The page view must show the first opened page's items, not the blank page's.
        QCOMPARE(second.pageView()->page().items.size(), m_report.pages()[0].items.size());
        QVERIFY(second.exportTo(path("second.pdf"), "pdf"));
        QVERIFY(second.exportTo(path("second.png"), "png"));
        const QString text = pdfText(path("second.pdf"));
        QVERIFY2(text.contains(QStringLiteral("이도윤")), qPrintable(text));
        QCOMPARE(text, pdfText(path("first.pdf")));
        // A PNG export writes one file per page, with _1, _2 added to the given name.
        for (int p = 1; p <= 2; ++p)
            QCOMPARE(QImage(path(QStringLiteral("second_%1.png").arg(p))), QImage(path(QStringLiteral("first_%1.png").arg(p))));
        // Outline lines list each member's name with its page below it, indented by two spaces.
        QCOMPARE(second.outline()->lines(), (QStringList{"김민준", "  1쪽", "박서연", "  1쪽", "이도윤", "  2쪽"}));
    }

    void damagedFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        // Each row pairs broken input with a substring the error message must contain.
        QTest::newRow("empty") << QByteArray() << "비어 있습니다";
        QTest::newRow("a layout") << QByteArray("<report version=\"1\"/>") << "미리보기 파일이 아닙니다";
        QTest::newRow("newer version") << QByteArray("<preparedReport version=\"2\"/>") << "버전 2";
        QTest::newRow("not well-formed") << QByteArray("<preparedReport version=\"1\"><page width=\"210\" height=\"297\">")
                                         << "(1행";
        QTest::newRow("page without size") << QByteArray("<preparedReport version=\"1\"><page/></preparedReport>")
                                           << "너비와 높이";
        QTest::newRow("unknown object") << QByteArray("<preparedReport version=\"1\"><page width=\"210\" height=\"297\">"
                                                      "<hologram name=\"a\"/></page></preparedReport>")
                                        << "<hologram>은(는) 개체가 아닙니다";
        QTest::newRow("bad attribute of an object")
            << QByteArray("<preparedReport version=\"1\"><page width=\"210\" height=\"297\">\n"
                          "<text name=\"a\" left=\"x\">t</text></page></preparedReport>")
            << "(2행";
        // The shared block refers to picture 3, which no pictures list defines.
        QTest::newRow("missing picture") << QByteArray("<preparedReport version=\"1\"><page width=\"210\" height=\"297\">"
                                                       "<shared picture=\"3\"><picture name=\"p\"/></shared></page></preparedReport>")
                                         << "그림 3";
        // The picture entry's data does not decode to an image.
        QTest::newRow("picture that is none")
            << QByteArray("<preparedReport version=\"1\"><pictures><picture id=\"1\">aGVsbG8=</picture></pictures></preparedReport>")
            << "그림이 아닙니다";
        QTest::newRow("no pages") << QByteArray("<preparedReport version=\"1\" title=\"t\"></preparedReport>")
                                  << "쪽이 하나도 없습니다";
        // The page sizes in the next rows exceed the largest printable page: 4000 mm, 1e9 mm, and
        // 7600 points across.
        QTest::newRow("page beyond 2 m")
            << QByteArray("<preparedReport version=\"1\"><page width=\"4000\" height=\"4000\"/></preparedReport>")
            << "4000 × 4000 mm 크기의 쪽은 인쇄할 수 없습니다";
        QTest::newRow("page of 1e9 mm")
            << QByteArray("<preparedReport version=\"1\"><page width=\"1e9\" height=\"1e9\"/></preparedReport>")
            << "인쇄할 수 없습니다";
        QTest::newRow("page in pixels beyond 2 m")
            << QByteArray("<preparedReport version=\"1\"><page unit=\"px\" width=\"7600\" height=\"100\"/></preparedReport>")
            << "인쇄할 수 없습니다";
        // An "inf" height must be refused as not a number, before any size check.
        QTest::newRow("page of infinite height")
            << QByteArray("<preparedReport version=\"1\"><page width=\"210\" height=\"inf\"/></preparedReport>")
            << "\"inf\"은(는) 숫자가 아닙니다";
    }
    void damagedFileIsRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        PreparedReport r;
        // The title and the one page must survive a failed fromXml unchanged.
        r.title = QStringLiteral("그대로");
        r.pages = m_report.pages().mid(0, 1);
        QString error;
        QVERIFY(!r.fromXml(xml, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(r.title, QStringLiteral("그대로"));
        QCOMPARE(r.pages.size(), 1);

        // The preview says so and keeps its pages.
        QFile f(path("damaged.zpr"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        f.close();
        ReportPreview p(m_report.pages(), nullptr);
        QVERIFY(!p.openPrepared(path("damaged.zpr"), &error));
        // A refused file leaves the preview with its two pages.
        QCOMPARE(p.pageCount(), 2);
    }

    // Nothing to export is said so, never "saved" over a blank page.
    void noPagesNoExport()
    {
        // A preview with no pages at all.
        ReportPreview p(QList<ReportPage>{}, nullptr);
        for (const char *format : {"pdf", "png", "html"}) {
            QString error;
            const QString file = path(QStringLiteral("none.%1").arg(QLatin1String(format)));
            QVERIFY(!p.exportTo(file, QLatin1String(format), &error));
            QCOMPARE(error, QStringLiteral("내보낼 쪽이 없습니다"));
            // No file is created, not even an empty one.
            QVERIFY(!QFile::exists(file));
        }
    }

    // A large page is drawn at the resolution that fits the memory a picture may take, and a piece
    // of a page drawn alone is that piece of the whole page.
    void largePagesAndTiles()
    {
        // A copy of the first page enlarged to 2 m square, too big to draw at 150 dpi.
        ReportPage big = m_report.pages()[0];
        big.unit = ReportUnit::Millimetre;
        big.size = QSizeF(2000, 2000);
        const double dpi = ReportRenderer::imageDpi(big, 150);
        QVERIFY(dpi < 150);
        // The side in inches times dpi gives points per side, squared because the page is square.
        const double pixels = std::pow(2000 / 25.4 * dpi, 2);
        QVERIFY(pixels <= ReportRenderer::MaxImagePixels);
        // The resolution is lowered only as far as needed: the image uses at least 98 percent of
        // the allowed points.
        QVERIFY(pixels > 0.98 * ReportRenderer::MaxImagePixels);
        // An A4 page fits and keeps the requested resolution.
        QCOMPARE(ReportRenderer::imageDpi(m_report.pages()[0], 150), 150.0);

        const ReportPage &page = m_report.pages()[0];
        const QImage whole = ReportRenderer::image(page, 96);
        // The three pieces are the top-left corner, a piece at odd offsets and sizes, and the
        // bottom-right corner.
        for (const QRect &r : {QRect(0, 0, 200, 150), QRect(137, 411, 300, 257), QRect(whole.width() - 90, whole.height() - 70, 90, 70)})
            QVERIFY2(ReportRenderer::tile(page, whole.size(), r) == whole.copy(r),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }

    // The page box shows the whole "9999 / 10000".
    void pageBoxFitsLargeNumbers()
    {
        // Ten thousand A4 pages without items, enough for a five-digit count.
        QList<ReportPage> pages(10000);
        for (int i = 0; i < pages.size(); ++i) {
            pages[i].number = i + 1;
            pages[i].size = QSizeF(210, 297);
        }
        ReportPreview p(pages, nullptr);
        p.resize(1000, 700);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // Index 9998 is the 9999th page, so the box reads "9999 / 10000".
        p.setCurrentPage(9998);
        QLabel *box = nullptr;
        // The label is found by its text; if several match, the last one wins.
        for (QLabel *l : p.findChildren<QLabel *>())
            if (l->text() == QStringLiteral("9999 / 10000"))
                box = l;
        QVERIFY(box);
        // QTRY waits while pending events lay out and show the box.
        QTRY_VERIFY(box->isVisible());
        // The text's advance must fit the label's content width, so no digit is clipped.
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= box->contentsRect().width(),
                 qPrintable(QString::number(box->contentsRect().width())));
    }

    // A picture of at most 256 colours, each in a cell of its own, comes back from the GIF exactly:
    // every code of the picture's data decodes to its points, however long the runs, however often
    // the code table fills and starts again, whatever the width of the codes.
    void gifKeepsEveryPoint_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("run"); // points of one colour in a row; 0: noise; below 0: 1 to -run at random
        QTest::newRow("noise of 256 colours (the table fills again and again)") << QSize(997, 613) << 256 << 0;
        QTest::newRow("noise of 4 colours (the shortest codes)") << QSize(640, 480) << 4 << 0;
        QTest::newRow("one colour") << QSize(1240, 1754) << 1 << 0;
        QTest::newRow("runs of 37 in 200 colours") << QSize(1001, 777) << 200 << 37;
        QTest::newRow("runs of 5000 in 3 colours") << QSize(1240, 300) << 3 << 5000;
        QTest::newRow("one point") << QSize(1, 1) << 1 << 0;
        QTest::newRow("runs of 1 to 600 in 16 colours") << QSize(1240, 1754) << 16 << -600;
        QTest::newRow("runs of 1 to 9 in 256 colours") << QSize(800, 600) << 256 << -9;
        QTest::newRow("runs of 1 to 5000 in 2 colours") << QSize(1500, 1500) << 2 << -5000;
    }
    void gifKeepsEveryPoint()
    {
        QFETCH(QSize, size);
        QFETCH(int, colours);
        QFETCH(int, run);
        QList<QRgb> table;
        // Each channel sits at the centre of an 8-wide cell, 4 + 8k. For example, c = 0 gives (4,
        // 4, 4) and c = 9 gives (12, 12, 76).
        for (int c = 0; c < colours; ++c) // cell centres, 5 bits a channel
            table << qRgb(4 + 8 * (c % 8) + 64 * (c / 64 % 4), 4 + 8 * ((c / 8) % 8) + 128 * (c / 128), 4 + 8 * (c % 32));
        QImage picture(size, QImage::Format_RGB32);
        // A fixed linear congruential generator makes every row the same picture on every run.
        quint32 seed = 12345;
        // at counts points across row ends, so runs continue from one row into the next.
        qint64 at = 0, change = 0;
        int colour = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x, ++at) {
                seed = seed * 1103515245u + 12345u;
                if (run == 0)
                    colour = int((seed >> 16) % quint32(colours));
                else if (at == change) {
                    // At each change the colour moves on by 1 to 7 places, wrapping around the
                    // table; with one colour it stays 0.
                    colour = (colour + 1 + int((seed >> 16) % 7)) % colours;
                    // The next change comes run points later, or 1 to -run points later at random;
                    // for example, run = -9 gives 1 to 9.
                    change += run > 0 ? run : 1 + (seed >> 8) % quint32(-run);
                }
                picture.setPixel(x, y, table[colour]);
            }
        const QString file = path(QStringLiteral("points.gif"));
        QString error;
        QVERIFY2(ReportGif::save(picture, file, &error), qPrintable(error));
        QImageReader reader(file);
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        // Every point must come back exactly.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), picture);
    }

    // More than 256 colours are reduced; white stays white and a thin line of few points keeps its
    // own colour beside a band of many shades.
    void gifReducesManyColours_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("steps"); // shades of the band across and down
        QTest::newRow("24 x 24 shades") << QSize(1200, 900) << 24;
        QTest::newRow("256 x 256 shades (every 5-bit cell of two channels)") << QSize(1240, 1754) << 256;
    }
    void gifReducesManyColours()
    {
        QFETCH(QSize, size);
        QFETCH(int, steps);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The band covers the middle half of the height and half of the width, starting a tenth of
        // the way in.
        const int bandTop = size.height() / 4, bandHeight = size.height() / 2;
        const int bandLeft = size.width() / 10, bandWidth = size.width() / 2;
        for (int y = 0; y < bandHeight; ++y)
            for (int x = 0; x < bandWidth; ++x) {
                // For example, with steps 24 and a band 600 wide, x = 300 gives across = 12 and
                // red = 255 * 12 / 24 = 127.
                const int across = x * steps / bandWidth, down = y * steps / bandHeight;
                picture.setPixel(bandLeft + x, bandTop + y, qRgb(255 * across / steps, 60 + 150 * down / steps, 160));
            }
        // Four one-point-wide vertical lines, 20 apart from 70 percent of the width, as tall as
        // the band.
        const QList<QRgb> lines{qRgb(0xED, 0x7D, 0x31), qRgb(0x9C, 0xC8, 0x5E), qRgb(0x5B, 0x9B, 0xD5), qRgb(0xC0, 0x00, 0x00)};
        for (int i = 0; i < lines.size(); ++i)
            for (int y = bandTop; y < bandTop + bandHeight; ++y)
                picture.setPixel(size.width() * 7 / 10 + 20 * i, y, lines[i]);
        const QString file = path(QStringLiteral("shades.gif"));
        QString error;
        QVERIFY2(ReportGif::save(picture, file, &error), qPrintable(error));
        QImageReader reader(file);
        const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(back.size(), size);
        auto distance = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        };
        // The two corners lie outside the band and must stay exactly white.
        QCOMPARE(back.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(back.pixel(size.width() - 1, size.height() - 1), qRgb(255, 255, 255));
        for (int i = 0; i < lines.size(); ++i) {
            // Each line is checked halfway down and may differ by at most 12, summed over the
            // three channels.
            const QRgb got = back.pixel(size.width() * 7 / 10 + 20 * i, bandTop + bandHeight / 2);
            QVERIFY2(distance(got, lines[i]) <= 12, qPrintable(QStringLiteral("line %1: %2 for %3").arg(i).arg(got, 6, 16).arg(lines[i], 6, 16)));
        }
        double sum = 0;
        int points = 0;
        // Every third point of the band is sampled, and their mean difference must stay under 16.
        for (int y = bandTop; y < bandTop + bandHeight; y += 3)
            for (int x = bandLeft; x < bandLeft + bandWidth; x += 3) {
                sum += distance(back.pixel(x, y), picture.pixel(x, y));
                ++points;
            }
        QVERIFY2(sum / points < 16, qPrintable(QStringLiteral("mean difference in the band %1").arg(sum / points)));
    }

    void gifExport()
    {
        ReportPreview p(m_report.pages(), nullptr);
        QString error;
        QVERIFY2(p.exportTo(path("sample.gif"), "gif", &error), qPrintable(error));
        for (int n = 1; n <= 2; ++n) {
            const QString file = path(QStringLiteral("sample_%1.gif").arg(n));
            QImageReader reader(file);
            QCOMPARE(reader.format(), QByteArray("gif"));
            // The expected image is the page rendered at 150 dpi, the same size as the GIF.
            const QImage expected = ReportRenderer::image(m_report.pages()[n - 1], 150);
            QCOMPARE(reader.size(), expected.size()); // A4 at 150 dpi
            const QImage gif = reader.read();
            QVERIFY2(!gif.isNull(), qPrintable(reader.errorString()));
            // Reduced to a colour table, the page keeps its colours closely: on average a point of the
            // page is a few steps off, and only edges of letters and lines are further.
            double sum = 0;
            int points = 0, far = 0;
            // Every seventh point is sampled, starting 5 in from the edge.
            for (int y = 5; y < gif.height(); y += 7)
                for (int x = 5; x < gif.width(); x += 7) {
                    const QColor a = gif.pixelColor(x, y), b = expected.pixelColor(x, y);
                    const int d = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
                    sum += d;
                    // far counts sampled points that are off by more than 60 summed over the
                    // channels.
                    far += d > 60;
                    ++points;
                }
            QVERIFY2(sum / points < 8, qPrintable(QStringLiteral("mean difference %1").arg(sum / points)));
            // Fewer than one in twenty sampled points may be far off.
            QVERIFY2(far < points / 20, qPrintable(QStringLiteral("%1 of %2 points far off").arg(far).arg(points)));
        }
        // A folder that cannot be written is reported.
        QVERIFY(!p.exportTo(path("no/such/folder/x.gif"), "gif", &error));
        QVERIFY(!error.isEmpty());
    }

    void outlineTree_data()
    {
        QTest::addColumn<QList<QList<ReportOutlineEntry>>>("entries");
        QTest::addColumn<QStringList>("expected");
        // With no entries the tree is one line per page.
        QTest::newRow("no entries: the pages")
            << QList<QList<ReportOutlineEntry>>{{}, {}, {}} << QStringList{"1쪽@1", "2쪽@2", "3쪽@3"};
        QTest::newRow("one member per page")
            << QList<QList<ReportOutlineEntry>>{{entry("가", 0, 10, true)}, {entry("나", 0, 10, true)}}
            << QStringList{"가@1", "  1쪽@1", "나@2", "  2쪽@2"};
        // A member whose entries cover two pages lists both pages beneath it.
        QTest::newRow("a member over two pages, two on the next")
            << QList<QList<ReportOutlineEntry>>{{entry("가", 0, 10, true)}, {}, {entry("나", 0, 10, true), entry("다", 0, 90, false)}}
            << QStringList{"가@1", "  1쪽@1", "  2쪽@2", "나@3", "  3쪽@3", "다@3", "  3쪽@3"};
        QTest::newRow("groups and members")
            << QList<QList<ReportOutlineEntry>>{{entry("Class 1", 0, 10, true), entry("가", 1, 10, true)},
                                                {entry("나", 1, 10, true)},
                                                {entry("Class 2", 0, 10, true), entry("다", 1, 10, true)}}
            << QStringList{"Class 1@1", "  가@1", "    1쪽@1", "  나@2", "    2쪽@2", "Class 2@3", "  다@3", "    3쪽@3"};
        // Pages before the first entry stand at the top level.
        QTest::newRow("pages before the first entry")
            << QList<QList<ReportOutlineEntry>>{{}, {entry("가", 0, 50, false)}}
            << QStringList{"1쪽@1", "2쪽@2", "가@2", "  2쪽@2"};
        QTest::newRow("two sheets to a page")
            << QList<QList<ReportOutlineEntry>>{{entry("가", 0, 10, true), entry("나", 0, 150, false)},
                                                {entry("다", 0, 10, true), entry("라", 0, 150, false)}}
            << QStringList{"가@1", "  1쪽@1", "나@1", "  1쪽@1", "다@2", "  2쪽@2", "라@2", "  2쪽@2"};
        // A group that begins mid-page gets the page as its own child before its first member.
        QTest::newRow("a group beginning mid-page")
            << QList<QList<ReportOutlineEntry>>{{entry("Class 1", 0, 10, true), entry("가", 1, 10, true),
                                                 entry("Class 2", 0, 150, false), entry("나", 1, 150, false)}}
            << QStringList{"Class 1@1", "  가@1", "    1쪽@1", "Class 2@1", "  1쪽@1", "  나@1", "    1쪽@1"};
    }
    void outlineTree()
    {
        QFETCH(QList<QList<ReportOutlineEntry>>, entries);
        QFETCH(QStringList, expected);
        QList<ReportPage> pages;
        // Each list of entries becomes one A4 page, numbered from 1.
        for (int i = 0; i < entries.size(); ++i) {
            ReportPage p;
            p.number = i + 1;
            p.size = QSizeF(210, 297);
            p.outline = entries[i];
            pages << p;
        }
        // The tree is compared as text through lines, so indentation shows the nesting.
        QCOMPARE(lines(ReportOutline::build(pages)), expected);
    }

    void outlineNavigates()
    {
        ReportPreview p(m_report.pages(), nullptr);
        p.resize(900, 700);
        p.setZoomPercent(100);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        ReportOutlineView *outline = p.outline();
        QVERIFY(outline->isVisible());
        QCOMPARE(outline->lines(), (QStringList{"김민준", "  1쪽", "박서연", "  1쪽", "이도윤", "  2쪽"}));

        // Scrolls the item into view before clicking the centre of its rectangle, since an item
        // off screen has no place to click.
        auto click = [outline](QTreeWidgetItem *item) {
            QVERIFY(item);
            outline->scrollToItem(item);
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualItemRect(item).center());
        };
        click(outline->findEntry(QStringLiteral("이도윤")));
        // The entry of the third member leads to the second page (index 1).
        QCOMPARE(p.currentPage(), 1);
        click(outline->findEntry(QStringLiteral("박서연")));
        QCOMPARE(p.currentPage(), 0);
        // The second member's band lies halfway down the page: the view scrolls to it.
        auto *scroll = p.findChild<QScrollArea *>();
        // The second member's entry stands halfway down the first page, so the view must have
        // scrolled down to it.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        // A page line under an entry leads to that page.
        click(outline->findEntry(QStringLiteral("2쪽")));
        QCOMPARE(p.currentPage(), 1);

        // The outline button hides and shows the pane.
        auto *button = p.findChild<QToolButton *>("outline");
        QVERIFY(button);
        button->click();
        QVERIFY(!outline->isVisible());
        button->click();
        QVERIFY(outline->isVisible());

        // Pages without entries: the pane lists the pages and waits behind its button.
        QList<ReportPage> plain = m_report.pages();
        for (auto &page : plain)
            page.outline.clear();
        ReportPreview q(plain, nullptr);
        q.show();
        QVERIFY(QTest::qWaitForWindowExposed(&q));
        // Without entries the pane starts hidden, though it still lists the pages.
        QVERIFY(!q.outline()->isVisible());
        QCOMPARE(q.outline()->lines(), (QStringList{"1쪽", "2쪽"}));
        q.findChild<QToolButton *>("outline")->click();
        QVERIFY(q.outline()->isVisible());
    }

    void doubleClickOpensTheEditor()
    {
        ReportPreview p(m_report.pages(), nullptr);
        p.resize(900, 700);
        p.setZoomPercent(100);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const ReportPage &page = p.pages()[0];
        int name = -1;
        for (int i = 0; i < page.items.size() && name < 0; ++i)
            if (page.items[i].name == "lblName")
                name = i;
        QVERIFY(name >= 0);
        // k converts page units to widget points, taking the view's width to span the page width
        // at 100 percent zoom.
        const double k = p.pageView()->width() / page.size.width();
        const QPoint at = (page.items[name].rect.center() * k).toPoint();
        QString shown;
        // The double click opens a modal editor and blocks until it closes, so this timer fires
        // inside the dialog's event loop to read, change and accept its text.
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            // If no input dialog is active, shown stays empty and the comparison below fails.
            if (!editor)
                return;
            shown = editor->textValue();
            editor->setTextValue(QStringLiteral("이름: 고친 이름"));
            editor->accept();
        });
        QTest::mouseDClick(p.pageView(), Qt::LeftButton, {}, at);
        QCOMPARE(shown, QStringLiteral("이름: 김민준"));
        // The edit must reach both the preview's pages and the page view's copy.
        QCOMPARE(p.pages()[0].items[name].text, QStringLiteral("이름: 고친 이름"));
        QCOMPARE(p.pageView()->page().items[name].text, QStringLiteral("이름: 고친 이름"));
    }

    void editedTextIsPrintedExportedAndSaved()
    {
        ReportPreview p(m_report.pages(), nullptr);
        p.resize(900, 700);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // A reference into the second page's items, used for indices and rectangles.
        const QList<ReportObject> &items = p.pages()[1].items;
        int name = -1, line = -1;
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].name == "lblName")
                name = i;
            if (items[i].name == "hdrLine")
                line = i;
        }
        QVERIFY(name >= 0 && line >= 0);
        // Going to the last page makes the second page the one shown, for textItemAt below.
        p.lastPage();
        // A double click finds the text under the pointer, topmost first (the frame shape lies below).
        QCOMPARE(p.textItemAt(items[name].rect.center()), name);
        // The top-left corner of the page holds no text.
        QCOMPARE(p.textItemAt(QPointF(1, 1)), -1);

        // The line is not a text object, and a page index of 5 does not exist; both edits are
        // refused.
        QVERIFY(!p.editText(1, line, QStringLiteral("선")));
        QVERIFY(!p.editText(5, name, QStringLiteral("없는 쪽")));
        QVERIFY(p.editText(1, name, QStringLiteral("EDITED이름")));
        QCOMPARE(p.pageView()->page().items[name].text, QStringLiteral("EDITED이름"));

        QVERIFY(p.exportTo(path("edited.pdf"), "pdf"));
        const QString text = pdfText(path("edited.pdf"));
        QVERIFY2(text.contains(QStringLiteral("EDITED이름")), qPrintable(text));
        // The name that was replaced must be gone from the exported text.
        QVERIFY2(!text.contains(QStringLiteral("이름: 이도윤")), qPrintable(text));

        QVERIFY(p.savePrepared(path("edited.zpr")));
        PreparedReport r;
        QVERIFY(r.load(path("edited.zpr")));
        // The edit is saved with the prepared report and comes back when it is loaded.
        QCOMPARE(r.pages[1].items[name].text, QStringLiteral("EDITED이름"));
        // The report's own pages are not touched by the preview.
        QVERIFY(m_report.pages()[1].items[name].text != QStringLiteral("EDITED이름"));
    }
};

QTEST_MAIN(TestReportPrepared)
#include "tst_reportprepared.moc"
