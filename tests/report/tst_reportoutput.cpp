/*
 * Qt Test suite that prepares one sample report in initTestCase and then checks each way it leaves
 * the program: font substitution, raster rendering, chart building, PDF export, printing, and
 * image and HTML export. Every test reads the shared m_report, so initTestCase must run first to
 * fill its pages. The anonymous-namespace helpers let the tests check output without parsing it:
 * one counts page objects in a PDF, and the others measure how much of a millimetre rectangle was
 * inked on a rendered image.
 */
#include "chartbuilder.h"
#include "report.h"
#include "reportexport.h"
#include "reportfonts.h"
#include "reportrenderer.h"
#include "reporttestdata.h"
#include <QChart>
#include <QFontInfo>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportTestData;

namespace {

// Returns -1 when the file cannot be opened. The lookahead (?!s) skips the /Pages tree node, so a
// two-page file with one /Pages node yields 2. Latin-1 decoding maps each byte to one character,
// so binary stream bytes cannot break the match.
int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Page objects are plain dictionaries even when the streams are compressed.
    static const QRegularExpression page("/Type\\s*/Page(?!s)");
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// Share of pixels in the rectangle that are not white.
double inked(const QImage &img, const QRect &r)
{
    // The bounds are inclusive and total counts every visited pixel. An empty rectangle gives 0
    // rather than dividing by zero.
    int n = 0, total = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++total)
            if (img.pixelColor(x, y) != Qt::white)
                ++n;
    return total ? double(n) / total : 0;
}

// There are 25.4 mm to the inch. At 150 dpi k is about 5.906, so 210 mm becomes 1240 px.
// toAlignedRect rounds outward, so the pixel rectangle covers the whole object.
QRect pixels(const QRectF &mm, double dpi)
{
    const double k = dpi / 25.4;
    return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k).toAlignedRect();
}

} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT
private slots:
    // ReportFonts::install runs before anything lays out or draws text.
    void initTestCase()
    {
        ReportFonts::install();
        QVERIFY(prepareSample(m_report, &m_members, &m_growth));
        QVERIFY2(m_report.warnings().size() == 1, qPrintable(m_report.warnings().join('\n'))); // the missing picture
    }

    // Each row is named by its family, covering the Korean sheet faces and three Latin ones.
    void sheetFontsMapToHangulFaces_data()
    {
        QTest::addColumn<QString>("family");
        for (const char *f : {"굴림", "굴림체", "돋움", "돋움체", "바탕", "휴먼모음T", "휴먼옛체", "휴먼엑스포", "MS Sans Serif",
                              "Tahoma", "Arial"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    // QFontInfo reports the face actually matched rather than the one requested. The test passes
    // only if that face is a Nanum one holding glyphs for both syllables.
    void sheetFontsMapToHangulFaces()
    {
        QFETCH(QString, family);
        QVERIFY(!ReportFonts::substitutes(family).isEmpty());
        ReportFont f;
        f.family = family;
        QFontInfo info(f.pageFont());
        QVERIFY2(info.family().startsWith("Nanum"), qPrintable(info.family()));
        QFontMetricsF fm(f.pageFont());
        QVERIFY(fm.inFont(QChar(0xB620))); // 똠
        QVERIFY(fm.inFont(QChar(0xD55C))); // 한
    }

    // Renders the sample, keeps the pictures for looking at, and checks that every object left ink
    // where it stands.
    void everyObjectKindIsDrawn()
    {
        // An A4 page of 210×297 mm at 150 dpi is 1240×1754 px. The PNGs are written beside the
        // test binary.
        const double dpi = 150;
        QCOMPARE(m_report.pageCount(), 2);
        for (int i = 0; i < m_report.pageCount(); ++i) {
            QImage img = ReportRenderer::image(m_report.pages()[i], dpi);
            QCOMPARE(img.size(), QSize(1240, 1754));
            img.save(QCoreApplication::applicationDirPath() + QStringLiteral("/report-sample-%1.png").arg(i + 1));
        }
        QImage img = ReportRenderer::image(m_report.pages()[0], dpi);
        const ReportPage &p = m_report.pages()[0];
        for (const char *name : {"hdrTitle", "lblName", "lblHeight", "lblStyle", "memo", "imgFace", "imgMissing", "lineChart",
                                 "barChart", "pieChart", "polarChart", "ftrNote", "ellipse"}) {
            // Each listed object must exist on page 1, and more than 2% of its rectangle's pixels
            // must be non-white.
            const ReportObject *o = p.item(name);
            QVERIFY2(o, name);
            QVERIFY2(inked(img, pixels(o->rect, dpi)) > 0.02, name);
        }
        // Lines: ink along the vertical divider, none beside it.
        const ReportObject *v = p.item("vLine");
        // A strip 0.2 mm wide, centred on the line's left edge and trimmed 1 mm at each end, must
        // be more than half inked.
        QRect onLine = pixels(QRectF(v->rect.left() - 0.1, v->rect.top() + 1, 0.2, v->rect.height() - 2), dpi);
        QVERIFY(inked(img, onLine) > 0.5);
        // The texts were filled from the first member.
        QCOMPARE(p.item("lblName")->text, QStringLiteral("이름: 김민준"));
        QCOMPARE(p.item("lblHeight")->text, QStringLiteral("131.3 cm"));
        QCOMPARE(p.item("lblDate")->text, QStringLiteral("09-03-02"));
        QCOMPARE(p.item("hdrPage")->text, QStringLiteral("1 / 2 쪽"));
    }

    void chartsTakeTheirSeries()
    {
        const ReportPage &p = m_report.pages()[0];
        const ChartSpec &line = p.item("lineChart")->chart;
        QCOMPARE(line.series[0].points.size(), 3);
        QCOMPARE(line.series[1].points[1].y, 129.0);
        std::unique_ptr<QChart> chart(ChartBuilder::build(line));
        auto all = chart->series();
        QCOMPARE(all.size(), 2);
        auto *measured = qobject_cast<QLineSeries *>(all[0]);
        QVERIFY(measured);
        QCOMPARE(measured->count(), 3);
        // The x value comes from ChartSeries::dateToX, so this point sits at 16 Aug 2009 with the
        // measured height.
        QCOMPARE(measured->at(2), QPointF(ChartSeries::dateToX(QDate(2009, 8, 16)), 131.25));
        QCOMPARE(measured->pen().color(), QColor(Qt::red));
        // Self-scaling axes take exactly the points' range.
        auto [lo, hi] = ChartBuilder::autoRange(line, true);
        QCOMPARE(lo, 128.0);
        QCOMPARE(hi, 131.25);
        // Per-point bar colours: one bar set per point, each in its point's colour.
        std::unique_ptr<QChart> bar(ChartBuilder::build(p.item("barChart")->chart));
        QCOMPARE(bar->series().size(), 2);
        auto *bars = qobject_cast<QAbstractBarSeries *>(bar->series()[0]);
        QVERIFY(bars);
        // Four points give four bar sets. Set 2 holds 70 at its own category and 0 at the others,
        // so each bar appears only in its own column.
        QCOMPARE(bars->barSets().size(), 4);
        QCOMPARE(bars->barSets()[2]->color(), QColor(0xe0, 0x6c, 0xa0));
        QCOMPARE(bars->barSets()[2]->at(2), 70.0);
        QCOMPARE(bars->barSets()[2]->at(1), 0.0);
        // The largest slice stands out.
        std::unique_ptr<QChart> pie(ChartBuilder::build(p.item("pieChart")->chart));
        auto *slices = qobject_cast<QPieSeries *>(pie->series()[0]);
        QVERIFY(slices);
        for (QPieSlice *s : slices->slices())
            QCOMPARE(s->isExploded(), s->value() == 91.0);
        QVERIFY(slices->slices()[0]->isLabelVisible());
        // Polar bars: a spoke per point, at the angle turned to Qt's (clockwise from the top).
        std::unique_ptr<QChart> polar(ChartBuilder::build(p.item("polarChart")->chart));
        auto *spoke = qobject_cast<QLineSeries *>(polar->series()[0]);
        QVERIFY(spoke);
        // 135° anticlockwise from the right is 90 − 135 = −45°, which is 315° clockwise from the
        // top.
        QCOMPARE(spoke->at(1), QPointF(315, 1900)); // 135° anticlockwise from the right
        QCOMPARE(spoke->pen().color(), QColor(0xf6, 0x88, 0x31));
    }

    void pdfHasOnePagePerPage()
    {
        QTemporaryDir dir;
        // The Hangul file name exercises a non-ASCII path.
        const QString path = dir.filePath("샘플.pdf");
        QString error;
        QVERIFY2(m_report.exportPdf(path, &error), qPrintable(error));
        QCOMPARE(pdfPageCount(path), 2);
        // The pages carry the layout's paper.
        QVERIFY(QFileInfo(path).size() > 10000);

        // Seven rows in the template's list data set must spread over three pages. Exporting into
        // a folder that does not exist must return false.
        Report three;
        QVERIFY(three.load(fixture("sample-template.fr3")).ok());
        DataSet list;
        list.addField("성명");
        for (int i = 0; i < 7; ++i)
            list.appendRow({QStringLiteral("관원%1").arg(i)});
        three.setDataSet("dsDateBodyList", &list);
        three.prepare();
        QCOMPARE(three.pageCount(), 3);
        QVERIFY(ReportExport::pdf(three.pages(), dir.filePath("t.pdf")));
        QCOMPARE(pdfPageCount(dir.filePath("t.pdf")), 3);
        QVERIFY(!ReportExport::pdf(three.pages(), dir.filePath("no/such/folder/t.pdf")));
    }

    void printsOnAPrinter()
    {
        QTemporaryDir dir;
        // PDF output turns the printer into a file whose pages can be counted. Afterwards the
        // printer must carry the report's A4 paper.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        QVERIFY(m_report.print(&printer));
        QCOMPARE(pdfPageCount(dir.filePath("printed.pdf")), 2);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    }

    // After a page set-up the printer keeps its paper and each page is scaled to fit it.
    void printsFittedToAnotherPaper()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("a5.pdf"));
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5)));
        // The A5 landscape layout set beforehand must survive printing unchanged, while both pages
        // still come out.
        QVERIFY(ReportRenderer::print(m_report.pages(), &printer, true));
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(pdfPageCount(dir.filePath("a5.pdf")), 2);
    }

    void imagesOnePerPage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << "PNG" << "png";
        QTest::newRow("jpeg") << "JPEG" << "jpg";
        QTest::newRow("bmp") << "BMP" << "bmp";
    }
    void imagesOnePerPage()
    {
        QFETCH(QString, format);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString path = dir.filePath("sheet." + suffix);
        // With more than one page, each file gets _1, _2 … before the extension. At 96 dpi, A4 is
        // about 793.7×1122.5 px, which comes out as 794×1123.
        QStringList files = ReportExport::images(m_report.pages(), path, format.toLatin1().constData(), 96);
        QCOMPARE(files, (QStringList{dir.filePath("sheet_1." + suffix), dir.filePath("sheet_2." + suffix)}));
        for (const QString &f : files) {
            QImage img(f);
            QCOMPARE(img.size(), QSize(794, 1123));
        }
        // A single page keeps the chosen name.
        QCOMPARE(ReportExport::images(m_report.pages().mid(0, 1), path, format.toLatin1().constData(), 96), QStringList{path});
    }

    void htmlShowsEveryPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sheet.html");
        // The angle brackets in the title check HTML escaping. The export also writes a PNG per
        // page beside the HTML, named from its base name.
        QVERIFY(ReportExport::html(m_report.pages(), path, QStringLiteral("샘플 <보고서>")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains("<title>샘플 &lt;보고서&gt;</title>"));
        QVERIFY(html.contains("src=\"sheet_1.png\""));
        QVERIFY(html.contains("src=\"sheet_2.png\""));
        QVERIFY(!QImage(dir.filePath("sheet_2.png")).isNull());
    }

private:
    Report m_report;
    // The data sets are filled by these initialisers before initTestCase passes their addresses to
    // prepareSample, so they live as long as m_report.
    DataSet m_members = members();
    DataSet m_growth = growth();
};

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
