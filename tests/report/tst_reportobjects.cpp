/*
 * Tests the cross-tab, rich-text, gradient and picture objects from end to end. layoutWith wraps
 * objects in a one-line title-band layout, which a Report loads, pairs with the scores dataset and
 * prepares into pages. Those pages are then drawn with ReportRenderer, exported to PDF or PNG, or
 * written and read back one object at a time through roundTrip. Cross-tabs are compared cell by
 * cell and must redraw from their stored cells alone. Rich text must keep its text, fill in
 * variables escaped, draw in colour and export as PDF text. Gradients must blend in each
 * direction, pictures scaled once must match the painter's own scaling, and bad attribute values
 * must be named in the error.
 */
#include "report.h"
#include "reportexport.h"
#include "reportfonts.h"
#include "reportrenderer.h"
#include "reportrichtext.h"
#include "reportxml.h"
#include "reporttestdata.h"
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

// Cross-tab, rich text and gradient objects: read from a layout, prepared, drawn and stored.
namespace {

// Scores of three members in two items; 박서연 has no 윗몸 score, 김민준 two 윗몸 rows.
DataSet scores()
{
    DataSet ds;
    ds.addField("uname");
    ds.addField("item");
    ds.addField("score", QMetaType::Double);
    ds.appendRow({QStringLiteral("김민준"), QStringLiteral("악력"), 12.5});
    ds.appendRow({QStringLiteral("김민준"), QStringLiteral("윗몸"), 20.0});
    ds.appendRow({QStringLiteral("박서연"), QStringLiteral("악력"), 10.0});
    ds.appendRow({QStringLiteral("이도윤"), QStringLiteral("윗몸"), 31.0});
    // A second row for the same member and item is combined by the cross-tab's aggregate. With 20
    // and 4, sum gives 24, count gives 2, avg gives 12 and max gives 20.
    ds.appendRow({QStringLiteral("김민준"), QStringLiteral("윗몸"), 4.0});
    ds.appendRow({QStringLiteral("이도윤"), QStringLiteral("악력"), QVariant()}); // no value
    return ds;
}

QByteArray layoutWith(const QString &objects)
{
    return QStringLiteral("<report unit=\"mm\" marginLeft=\"0\" marginTop=\"0\" marginRight=\"0\" marginBottom=\"0\">"
                          "<variables><category name=\"VAR\"><variable name=\"GName\">'A&lt;B 도장'</variable></category></variables>"
                          "<band type=\"title\" name=\"Title\" height=\"200\">%1</band></report>")
        .arg(objects)
        .toUtf8();
}

// Writes one object with ReportXml::writeObject and reads it back with ReportXml::readObject. A
// read error is only logged, so the caller's comparison is what fails. The unit is copied from the
// original so that equality depends only on what the XML carries.
ReportObject roundTrip(const ReportObject &o)
{
    QByteArray xml;
    {
        QXmlStreamWriter w(&xml);
        w.writeStartDocument();
        ReportXml::writeObject(w, o);
        w.writeEndDocument();
    }
    QXmlStreamReader x(xml);
    // This moves past the document start to the object's own element, where readObject begins.
    x.readNextStartElement();
    ReportObject back;
    QString error;
    if (!ReportXml::readObject(x, back, &error))
        qWarning() << error;
    back.unit = o.unit;
    return back;
}

// Renders one object on an otherwise empty page of pageMm millimetres at dpi dots per inch. At the
// default 96 dpi, one millimetre is 96/25.4, about 3.78 pixels.
QImage drawn(const ReportObject &o, const QSizeF &pageMm = {100, 100}, double dpi = 96)
{
    ReportPage page;
    page.unit = ReportUnit::Millimetre;
    page.size = pageMm;
    page.items << o;
    return ReportRenderer::image(page, dpi);
}

// Returns the program's standard output as UTF-8. On a timeout after 30 s, a start failure or a
// non-zero exit code, it returns a marker holding the standard error instead, so a contains()
// check on the result fails.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportObjects : public QObject
{
    Q_OBJECT

    // A smooth picture of its own colours with a dark frame, so that another picture, or this one out of
    // place, shows at once.
    static QImage picture(int w, int h, const QColor &from, const QColor &to)
    {
        QImage img(w, h, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(img.rect(), g);
        // Each frame bar is at least 2 pixels thick and about a twelfth of the side: black across
        // the top, dark grey down the left.
        p.fillRect(QRect(0, 0, w, qMax(2, h / 12)), Qt::black);
        p.fillRect(QRect(0, 0, qMax(2, w / 12), h), QColor(40, 40, 40));
        return img;
    }
    // The page as the painter itself would scale its pictures: drawn through a recording, which keeps
    // every picture as the page gave it, then played onto paper.
    static QImage scaledByThePainter(const ReportPage &page, const QSize &px)
    {
        QPicture rec;
        {
            // The painter on the recording must end, by leaving this block, before the recording
            // is played back.
            QPainter p(&rec);
            ReportRenderer::paint(p, page, QRectF(QPointF(0, 0), QSizeF(px)));
        }
        QImage img(px, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.drawPicture(0, 0, rec);
        return img;
    }

private slots:
    void picturesScaledOnceLookTheSameEverywhere()
    {
        // Pictures are scaled once for the points they cover and kept for the next page. Page after
        // page, with pictures of one size but other content, one picture at several sizes, a picture
        // changed after it was shown, every mode and three resolutions, each page must look as the
        // painter scaling the picture itself would draw it, and the same whenever it is drawn again.
        const QImage a = picture(300, 200, QColor(255, 60, 60), QColor(255, 220, 120));
        const QImage b = picture(300, 200, QColor(40, 90, 255), QColor(120, 255, 200));
        const QImage tall = picture(97, 331, QColor(60, 200, 60), QColor(250, 250, 250));
        QImage changed = a;
        changed.fill(QColor(200, 0, 200)); // a copy of a, then changed: no longer a's
        struct Shown
        {
            QImage img;
            QRectF mm;
            ReportObject::PictureMode mode;
            double dpi;
        };
        // Rows 0 and 1 share size and rectangle but differ in content. Row 2 repeats row 0 at
        // another resolution, and row 6 has a's size with other pixels. A kept, scaled picture
        // reused for the wrong content or resolution would show in these rows.
        const QList<Shown> shown{
            {a, {10.3, 7.7, 60.2, 40.1}, ReportObject::PictureMode::Stretch, 150},
            {b, {10.3, 7.7, 60.2, 40.1}, ReportObject::PictureMode::Stretch, 150},
            {a, {10.3, 7.7, 60.2, 40.1}, ReportObject::PictureMode::Stretch, 96},
            {a, {5, 5, 90, 30}, ReportObject::PictureMode::KeepAspect, 150},
            {tall, {20.5, 3.25, 50, 90}, ReportObject::PictureMode::KeepAspect, 300},
            {tall, {2, 2, 60, 60}, ReportObject::PictureMode::Normal, 150},
            {changed, {10.3, 7.7, 60.2, 40.1}, ReportObject::PictureMode::Stretch, 150},
            {b, {0, 0, 100, 100}, ReportObject::PictureMode::Stretch, 300},
        };
        QList<QImage> first;
        // The second round walks the list backwards, so each page follows different pages than
        // before. It must still equal its first drawing exactly.
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < shown.size(); ++k) {
                const int i = round == 0 ? k : int(shown.size()) - 1 - k;
                const Shown &s = shown[i];
                ReportObject o;
                o.kind = ReportObject::Kind::Picture;
                o.unit = ReportUnit::Millimetre;
                o.rect = s.mm;
                o.mode = s.mode;
                o.center = true;
                o.picture.setImage(s.img);
                ReportPage page;
                page.unit = ReportUnit::Millimetre;
                page.size = {100, 100};
                page.items << o;
                const QImage img = ReportRenderer::image(page, s.dpi);
                QVERIFY(!img.isNull());
                // Only first-round images are compared with the painter's own scaling; the second
                // round checks only that drawing repeats.
                if (round == 0) {
                    first << img;
                } else {
                    QVERIFY2(img == first[i], qPrintable(QString::number(i)));
                    continue;
                }
                const QImage plain = scaledByThePainter(page, img.size());
                qint64 sum = 0, far = 0;
                for (int y = 0; y < img.height(); ++y) {
                    for (int x = 0; x < img.width(); ++x) {
                        const QRgb p = img.pixel(x, y), q = plain.pixel(x, y);
                        // d is the largest difference over the three channels at one pixel, from 0
                        // to 255.
                        const int d = qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
                        sum += d;
                        far += d > 64;
                    }
                }
                const qint64 points = qint64(img.width()) * img.height();
                // Resampling differs a little, and the edges fall on whole points: nothing more.
                QVERIFY2(sum < points * 2, qPrintable(QStringLiteral("%1: mean %2").arg(i).arg(double(sum) / points)));
                // Together the two checks require a mean difference below 2 and fewer than 1% of
                // pixels off by more than 64. For 100000 pixels, sum must stay under 200000 and
                // far under 1000.
                QVERIFY2(far * 100 < points, qPrintable(QStringLiteral("%1: %2 points far off").arg(i).arg(far)));
            }
        }
    }

    // Fonts are installed before any test draws text.
    void initTestCase() { ReportFonts::install(); }

    // Each row gives extra cross-tab attributes and the expected cells. The header row comes
    // first, then one row per member, then the totals row unless it is turned off. An empty string
    // is a cell with no value.
    void crossTabSumsRowsAndColumns_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QList<QStringList>>("cells");
        const QString k = QStringLiteral("김민준"), p = QStringLiteral("박서연"), l = QStringLiteral("이도윤");
        const QString grip = QStringLiteral("악력"), sit = QStringLiteral("윗몸"), sum = QStringLiteral("합계");
        // The first member's two 윗몸 rows add up to 24, and that member's row total is 12.5 + 24 =
        // 36.5. The row with no value adds nothing, so that cell stays empty. The grand total is
        // 22.5 + 55 = 77.5.
        QTest::newRow("sum with both totals")
            << QString("aggregate=\"sum\"")
            << QList<QStringList>{{"이름", grip, sit, sum}, {k, "12.5", "24", "36.5"}, {p, "10", "", "10"},
                                  {l, "", "31", "31"}, {sum, "22.5", "55", "77.5"}};
        // count counts rows that have a value: two 윗몸 rows give 2, and the row with no value is
        // not counted. The totals row remains and is labelled 합계 by default.
        QTest::newRow("count without row totals")
            << QString("aggregate=\"count\" rowTotals=\"false\"")
            << QList<QStringList>{{"이름", grip, sit}, {k, "1", "2"}, {p, "1", ""}, {l, "", "1"}, {sum, "2", "3"}};
        // The average of 20 and 4 is 12, written 12.0 under numberFormat 0.0.
        QTest::newRow("average, formatted, no totals")
            << QString("aggregate=\"avg\" numberFormat=\"0.0\" rowTotals=\"false\" columnTotals=\"false\"")
            << QList<QStringList>{{"이름", grip, sit}, {k, "12.5", "12.0"}, {p, "10.0", ""}, {l, "", "31.0"}};
        // With max, the totals take the maximum too: 20 for the first member, 31 overall.
        // totalText replaces the totals label in both the header and the totals row.
        QTest::newRow("max, total text")
            << QString("aggregate=\"max\" totalText=\"최고\"")
            << QList<QStringList>{{"이름", grip, sit, "최고"}, {k, "12.5", "20", "20"}, {p, "10", "", "10"},
                                  {l, "", "31", "31"}, {"최고", "12.5", "31", "31"}};
    }
    void crossTabSumsRowsAndColumns()
    {
        QFETCH(QString, attributes);
        QFETCH(QList<QStringList>, cells);
        Report r;
        const QString ct = QStringLiteral("<crosstab name=\"ctScores\" left=\"10\" top=\"10\" width=\"120\" height=\"50\" "
                                          "dataset=\"scores\" rowField=\"uname\" columnField=\"item\" valueField=\"score\" "
                                          "cornerText=\"이름\" %1/>")
                               .arg(attributes);
        // The load is repeated inside the message only to get its error text if the check fails.
        QVERIFY2(r.loadFromXml(layoutWith(ct)).ok(), qPrintable(r.loadFromXml(layoutWith(ct)).text()));
        DataSet ds = scores();
        // The report gets the address of the local dataset, which stays alive through prepare().
        r.setDataSet("scores", &ds);
        r.prepare();
        // Warnings collect problems found while preparing, such as a missing dataset. None are
        // expected here.
        QVERIFY2(r.warnings().isEmpty(), qPrintable(r.warnings().join('\n')));
        // item() looks up an object on a prepared page by name. That copy holds the computed
        // cells.
        const ReportObject *item = r.pages().first().item("ctScores");
        QVERIFY(item);
        QCOMPARE(item->kind, ReportObject::Kind::CrossTab);
        QCOMPARE(item->crossTab.cells, cells);
        // The layout keeps no data: only the drawn copy has its cells.
        QVERIFY(r.object("ctScores").crossTab.cells.isEmpty());
    }

    // A drawn cross-tab is whole on its page: stored and read back it draws the same without the dataset.
    void drawnCrossTabRedrawsWithoutItsDataset()
    {
        Report r;
        QVERIFY(r.loadFromXml(layoutWith(
                    "<crosstab name=\"ct\" left=\"5\" top=\"5\" width=\"90\" height=\"40\" dataset=\"scores\" rowField=\"uname\" "
                    "columnField=\"item\" valueField=\"score\" cornerText=\"이름\" headerBackground=\"#ccddff\" "
                    "borderColor=\"#000080\" size=\"11\" headerSize=\"12\" headerBold=\"false\"/>"))
                    .ok());
        DataSet ds = scores();
        r.setDataSet("scores", &ds);
        r.prepare();
        const ReportObject item = *r.pages().first().item("ct");
        const ReportObject back = roundTrip(item);
        // The drawn copy's cells and styling survive XML, so a stored page can be drawn again
        // without the dataset.
        QVERIFY(back == item);
        QCOMPARE(back.crossTab.headerFont.size, 12.0);
        QVERIFY(!back.crossTab.headerFont.bold);
        const QImage a = drawn(item), b = drawn(back);
        QCOMPARE(a, b);
        // Drawn as a table: the header cells carry their background, the grid its colour.
        QCOMPARE(a.pixelColor(qRound(7 / 25.4 * 96), qRound(7 / 25.4 * 96)), QColor("#ccddff"));
        // The picture is saved beside the test binary for inspection; nothing checks it.
        a.save(QCoreApplication::applicationDirPath() + "/report-crosstab.png");
        // The top border runs the whole width in the border colour (antialiased over two rows).
        int gridPixels = 0;
        for (int x = 0; x < a.width(); ++x) {
            bool navy = false;
            for (int y = 18; y <= 20; ++y) {
                const QColor c = a.pixelColor(x, y);
                navy |= c.blue() > 90 && c.red() < 110 && c.green() < 110;
            }
            gridPixels += navy;
        }
        QVERIFY2(gridPixels > 300, qPrintable(QString::number(gridPixels)));
        // Without the dataset the report says so and draws no numbers.
        Report none;
        QVERIFY(none.loadFromXml(r.layout().toXml()).ok());
        none.prepare();
        // The warning names the missing dataset, and the cross-tab is prepared with no cells.
        QVERIFY(none.warnings().join('\n').contains("scores"));
        QVERIFY(none.pages().first().item("ct")->crossTab.cells.isEmpty());
        // Half set up (no column field yet): it loads, and printing says what is missing.
        ReportLayout half = r.layout();
        // half is a copy of the layout, so clearing its columnField leaves r's layout as it was.
        half.findObject("ct")->crossTab.columnField.clear();
        Report halfReport;
        QVERIFY(halfReport.loadFromXml(half.toXml()).ok());
        halfReport.setDataSet("scores", &ds);
        halfReport.prepare();
        // The warning mentions a field, and no cells are computed.
        QVERIFY(halfReport.warnings().join('\n').contains("field"));
        QVERIFY(halfReport.pages().first().item("ct")->crossTab.cells.isEmpty());
    }

    void richTextKeepsTextAndColours()
    {
        Report r;
        // The HTML stands escaped in the layout, as the writer stores it.
        const QString html = QStringLiteral("<p style=\"font-size:14pt\">Hello <b>[GName]</b> "
                                            "<span style=\"color:#ff0000; font-size:28pt\">REDWORD</span></p>")
                                 .toHtmlEscaped();
        QVERIFY(r.loadFromXml(layoutWith("<richtext name=\"rtNote\" left=\"10\" top=\"10\" width=\"150\" height=\"40\">"
                                         + html + "</richtext>"))
                    .ok());
        QCOMPARE(r.object("rtNote").kind, ReportObject::Kind::RichText);
        r.prepare();
        const ReportObject *item = r.pages().first().item("rtNote");
        QVERIFY(item);
        // The variable is filled in, escaped for HTML, so its "<" stays text.
        QVERIFY(item->text.contains("A&lt;B"));
        // plainText drops the markup and decodes the entities. The quotes around the variable's
        // value are string quotes and do not appear.
        QCOMPARE(ReportRichText::plainText(item->text), QStringLiteral("Hello A<B 도장 REDWORD"));
        QVERIFY(r.pages().first().texts().contains(QStringLiteral("Hello A<B 도장 REDWORD")));
        // find matches without regard to case on the text: "a<b" is found once, and the tag name
        // "span" is not found.
        QCOMPARE(r.pages().first().find("a<b").size(), 1);
        QVERIFY(r.pages().first().find("span").isEmpty()); // the markup is no text
        QVERIFY(roundTrip(*item) == *item);

        // The red word is drawn red.
        ReportPage page = r.pages().first();
        const QImage img = ReportRenderer::image(page, 96);
        img.copy(0, 0, 700, 250).save(QCoreApplication::applicationDirPath() + "/report-richtext.png");
        int red = 0;
        // This is the object's rectangle in pixels. With zero margins, 10 mm is about 37.8 pixels
        // at 96 dpi.
        const QRect area = QRectF(10 / 25.4 * 96, 10 / 25.4 * 96, 150 / 25.4 * 96, 40 / 25.4 * 96).toRect();
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x) {
                QColor c = img.pixelColor(x, y);
                // A pixel counts as red when red is above 200 and green and blue are below 80.
                // Over 50 such pixels show the red word was drawn red.
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));

        // In a PDF it is text, not a picture.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("rich.pdf");
        QVERIFY(ReportExport::pdf(r.pages(), pdf, "rich"));
        // pdftotext must find the word in the PDF's text layer.
        QVERIFY(run("pdftotext", {pdf, "-"}).contains("REDWORD"));
        const QString images = run("pdfimages", {"-list", pdf});
        // pdfimages -list prints two header lines and then one line per image, so exactly two
        // lines means the PDF holds no image.
        QCOMPARE(images.split('\n', Qt::SkipEmptyParts).size(), 2); // the header lines only
    }

    void gradientRunsBetweenItsColours_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<QPoint>("sameAsStart"); // a point the blend has not reached
        // Rectangle 10,10 80×60 mm at 96 dpi: x 38..340, y 38..264.
        QTest::newRow("horizontal") << "horizontal" << QPoint(40, 150) << QPoint(338, 150) << QPoint(40, 262);
        QTest::newRow("vertical") << "vertical" << QPoint(190, 40) << QPoint(190, 262) << QPoint(338, 40);
        // Diagonal has no third point of its own: the row repeats the start, and that check is
        // skipped.
        QTest::newRow("diagonal") << "diagonal" << QPoint(40, 40) << QPoint(338, 262) << QPoint(40, 40);
    }
    void gradientRunsBetweenItsColours()
    {
        QFETCH(QString, direction);
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(QPoint, sameAsStart);
        Report r;
        QVERIFY(r.loadFromXml(layoutWith(QStringLiteral("<gradient name=\"bg\" left=\"10\" top=\"10\" width=\"80\" height=\"60\" "
                                                        "startColor=\"#ff0000\" endColor=\"#0000ff\" direction=\"%1\"/>")
                                             .arg(direction)))
                    .ok());
        r.prepare();
        const ReportObject *item = r.pages().first().item("bg");
        QVERIFY(item);
        QVERIFY(roundTrip(*item) == *item);
        QTemporaryDir dir;
        QString error;
        // The page is exported as a PNG at 96 dpi, the scale of the pixel coordinates in the
        // table. One page gives one file.
        const QStringList files = ReportExport::images(r.pages(), dir.filePath("g.png"), "PNG", 96, &error);
        QVERIFY2(files.size() == 1, qPrintable(error));
        QImage img(files.first());
        QVERIFY(!img.isNull());
        // Colours count as near when each channel differs by less than 16, which leaves room for
        // the blend close to its ends.
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16 && qAbs(a.blue() - b.blue()) < 16;
        };
        QVERIFY2(near(img.pixelColor(start), Qt::red), qPrintable(img.pixelColor(start).name()));
        QVERIFY2(near(img.pixelColor(end), Qt::blue), qPrintable(img.pixelColor(end).name()));
        if (direction != "diagonal")
            QVERIFY2(near(img.pixelColor(sameAsStart), Qt::red), qPrintable(img.pixelColor(sameAsStart).name()));
        // Outside the rectangle the paper stays white.
        QCOMPARE(img.pixelColor(20, 20), QColor(Qt::white));
    }

    // Each row puts one bad object into the one-line layout. The message must name the offending
    // value or element.
    void badValuesAreReported_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown aggregate")
            << "<crosstab name=\"c\" dataset=\"d\" rowField=\"a\" columnField=\"b\" valueField=\"v\" aggregate=\"median\"/>"
            << "median";
        QTest::newRow("unknown cross-tab attribute") << "<crosstab name=\"c\" rows=\"a\"/>" << "rows";
        // Elements inside a crosstab are checked too, and a value element is not one it knows.
        QTest::newRow("unknown cell element") << "<crosstab name=\"c\"><row><value>1</value></row></crosstab>"
                                              << "<value>";
        QTest::newRow("gradient direction") << "<gradient name=\"g\" direction=\"radial\"/>" << "radial";
        QTest::newRow("gradient colour") << "<gradient name=\"g\" startColor=\"빨강\"/>" << "빨강";
        QTest::newRow("rich text alignment") << "<richtext name=\"t\" valign=\"middle\">x</richtext>" << "middle";
    }
    void badValuesAreReported()
    {
        QFETCH(QString, object);
        QFETCH(QString, message);
        ReportLayout l;
        ReportLoadResult res = ReportLayout::fromXml(layoutWith(object), l);
        QVERIFY(!res.ok());
        QVERIFY2(res.message.contains(message), qPrintable(res.message));
        QCOMPARE(res.line, 1);
    }
};

// QTEST_MAIN supplies main() and runs the private slots.
QTEST_MAIN(TestReportObjects)
#include "tst_reportobjects.moc"
