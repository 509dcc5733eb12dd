/*
 * Checks how report layouts are read from XML and written back. A fixture layout is loaded and its
 * page setup, bands, links, objects and charts are compared field by field. Broken documents must
 * fail with a message, a line and a column, and must leave the target layout untouched. Bytes that
 * are not UTF-8 are refused at their position. Layouts written by toXml must read back equal, both
 * the fixture and a hand-built one with every property off its default. Loading through Report
 * from a resource or the program directory, and removing an object before saving, are covered too.
 */
#include "report.h"
#include "reportfonts.h"
#include "reportlayout.h"
#include "programdir.h"
#include "reporttestdata.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportTestData;

// Each private slot is a QtTest test function. A slot ending in _data fills the rows of a table,
// and the slot of the same name without that ending reads each row through QFETCH.
class TestReportLayout : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before any test function, so the report fonts are installed before any
    // layout is loaded or compared.
    void initTestCase() { ReportFonts::install(); }

    // ReportLayout::load fills the layout passed to it and returns a result whose ok() tells
    // success and whose text() explains a failure. The slot then spot-checks the page setup, the
    // band order, the link and at least one object of each kind.
    void parsesSampleLayout()
    {
        ReportLayout l;
        ReportLoadResult r = ReportLayout::load(fixture("sample-layout.xml"), l);
        QVERIFY2(r.ok(), qPrintable(r.text()));
        QCOMPARE(l.name, QStringLiteral("샘플 보고서"));
        QCOMPARE(l.unit, ReportUnit::Millimetre);
        QCOMPARE(l.pageSizeMm(), QSizeF(210, 297));
        QCOMPARE(l.margins, QMarginsF(10, 10, 10, 10));
        QCOMPARE(l.bands.size(), 3);
        QCOMPARE(l.bands[0].type, ReportBand::Type::PageHeader);
        QCOMPARE(l.bands[1].type, ReportBand::Type::Detail);
        QCOMPARE(l.bands[1].dataSet, QStringLiteral("members"));
        QCOMPARE(l.bands[1].height, 124.0);
        QCOMPARE(l.links.size(), 1);
        QCOMPARE(l.links[0].detail, QStringLiteral("growth"));

        const ReportObject *h = l.findObject("LBLHEIGHT"); // names match without regard to case
        QVERIFY(h);
        QCOMPARE(h->rect, QRectF(66, 3, 36, 8));
        QCOMPARE(h->alignment, Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(h->numberFormat, QStringLiteral("#,##0.0"));
        QCOMPARE(h->borders, int(ReportObject::AllBorders));
        QCOMPARE(h->background, QColor(0xff, 0xe8, 0xc8));
        QCOMPARE(h->font.family, QStringLiteral("굴림"));

        const ReportObject *memo = l.findObject("memo");
        QCOMPARE(memo->kind, ReportObject::Kind::Memo);
        QVERIFY(memo->wordWrap);
        QCOMPARE(memo->font.family, QStringLiteral("바탕"));

        const ReportObject *style = l.findObject("lblStyle");
        QVERIFY(style->font.italic && style->font.underline && !style->font.bold);

        const ReportObject *face = l.findObject("imgFace");
        // For imgFace the decoded image must be there right after loading. For imgMissing only the
        // stored file path is compared, as written.
        QCOMPARE(face->picture.image().size(), QSize(48, 48));
        QCOMPARE(face->mode, ReportObject::PictureMode::KeepAspect);
        QCOMPARE(l.findObject("imgMissing")->file, QStringLiteral("image/없는그림.png"));

        const ReportObject *diag = l.findObject("diagUp");
        QCOMPARE(diag->direction, ReportObject::LineDirection::DiagonalUp);
        QCOMPARE(diag->penStyle, Qt::DashLine);
        QCOMPARE(l.findObject("ellipse")->shape, ReportObject::ShapeKind::Ellipse);
        // The rect object must carry no valid fill colour.
        QVERIFY(!l.findObject("rect")->fill.isValid());

        const ChartSpec &line = l.findObject("lineChart")->chart;
        QCOMPARE(line.kind, ChartSpec::Kind::Line);
        QCOMPARE(line.xType, ChartSpec::XAxisType::Date);
        QVERIFY(line.xAxis.multiLine);
        QVERIFY(!line.backgroundPicture.isNull());
        QCOMPARE(line.series[0].dataSet, QStringLiteral("growth"));
        QCOMPARE(line.series[0].yField, QStringLiteral("height"));

        const ChartSpec &bar = l.findObject("barChart")->chart;
        QVERIFY(!bar.yAxis.automatic);
        QCOMPARE(bar.yAxis.min, 50.0);
        QCOMPARE(bar.yAxis.max, 100.0);
        QCOMPARE(bar.series[0].type, ChartSeries::Type::Bar);
        // Single points carry their own colour and label; the third point of the first bar series
        // is checked.
        QCOMPARE(bar.series[0].points[2].color, QColor(0xe0, 0x6c, 0xa0));
        QCOMPARE(bar.series[0].points[2].label, QStringLiteral("격파"));
        QCOMPARE(bar.series[1].type, ChartSeries::Type::Line);

        const ChartSpec &pie = l.findObject("pieChart")->chart;
        QVERIFY(pie.series[0].explodeLargest);
        QVERIFY(pie.series[0].marks);
        QCOMPARE(l.findObject("polarChart")->chart.series[0].type, ChartSeries::Type::PolarBar);
    }

    // Report::load accepts a Qt resource path starting with ':'. This template declares pixel
    // units and a VAR variable category, unlike the millimetre sample layout.
    void loadsFromResourceAndReportsMissingFiles()
    {
        Report r;
        ReportLoadResult res = r.load(":/fixtures/sample-template.fr3");
        QVERIFY2(res.ok(), qPrintable(res.text()));
        QVERIFY(r.hasCategory("VAR"));
        QCOMPARE(r.layout().unit, ReportUnit::Pixel);

        // A missing template is reported, not thrown, and the loaded one stays.
        QTemporaryDir dir;
        // Relative template names are looked up in the program directory, here set to an empty
        // temporary directory, so the name below cannot be found. reset() follows straight after,
        // so later tests see the usual directory.
        ProgramDir::set(dir.path());
        ReportLoadResult missing = r.load(QStringLiteral("신체발달카드표.fr3"));
        ProgramDir::reset();
        // missing() marks an absent file as opposed to bad content. The layout from the earlier
        // successful load stays in place, as its name shows.
        QVERIFY(missing.missing());
        QVERIFY(!missing.ok());
        QCOMPARE(r.layout().name, QStringLiteral("체력평가 샘플"));
    }

    // A relative name resolves against the program directory. The fixture copied there as PAPS.fr3
    // loads, and fileName() gives the full path inside that directory.
    void templateBesideTheProgram()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(fixture("sample-template.fr3"), dir.filePath("PAPS.fr3")));
        ProgramDir::set(dir.path());
        Report r;
        ReportLoadResult res = r.load("PAPS.fr3");
        ProgramDir::reset();
        QVERIFY(res.ok());
        QCOMPARE(r.fileName(), dir.filePath("PAPS.fr3"));
    }

    void reportsErrorsWithLineAndColumn_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");

        const QString head = "<report version=\"1\">\n  <band type=\"detail\" name=\"B\" height=\"50\">\n";
        const QString tail = "  </band>\n</report>\n";
        // An empty fragment matches any message, so only the position given by the XML reader is
        // checked. In this line, column 26 is the '>' closing the mismatched </txt>.
        QTest::newRow("not well-formed") << head + "    <text name=\"a\">x</txt>\n" + tail
                                         << "" << 3 << 26;
        QTest::newRow("empty file") << "\n  " << "비어 있습니다" << 1 << 1;
        QTest::newRow("wrong root") << "<?xml version=\"1.0\"?>\n<layout/>" << "최상위 요소" << 2 << 1;
        QTest::newRow("version") << "<report version=\"2\"/>" << "버전 2" << 1 << 1;
        QTest::newRow("unknown paper") << "<report paper=\"A9\"/>" << "알 수 없는 용지" << 1 << 1;
        QTest::newRow("unknown element") << head + "    <label name=\"a\"/>\n" + tail << "알 수 없는 요소 <label>" << 3 << 5;
        QTest::newRow("unknown attribute") << head + "    <text name=\"a\" colour=\"red\"/>\n" + tail
                                           << "알 수 없는 속성 \"colour\"" << 3 << 5;
        // A comma as decimal separator is not a number. The column is 7 because this line is
        // indented by six spaces.
        QTest::newRow("bad number") << head + "      <line name=\"a\" left=\"1,5\"/>\n" + tail << "\"1,5\"은(는) 숫자가 아닙니다" << 3 << 7;
        QTest::newRow("bad flag") << head + "    <text name=\"a\" bold=\"maybe\"/>\n" + tail << "true나 false가 아닙니다" << 3 << 5;
        // The value holds %1 and %2 and must still appear literally in the message. A message
        // built by chained QString::arg calls would replace those markers with later arguments.
        QTest::newRow("place markers in the value") << head + "    <text name=\"a\" bold=\"%1%2\"/>\n" + tail
                                                    << "\"%1%2\"은(는) true나 false가 아닙니다" << 3 << 5;
        QTest::newRow("bad choice") << head + "    <text name=\"a\" align=\"middle\"/>\n" + tail << "\"middle\"은(는)" << 3 << 5;
        QTest::newRow("bad colour") << head + "    <shape name=\"a\" fill=\"#12345\"/>\n" + tail << "색이 아닙니다" << 3 << 5;
        QTest::newRow("bad font size") << head + "    <text name=\"a\" size=\"big\"/>\n" + tail << "글자 크기가 아닙니다" << 3 << 5;
        QTest::newRow("object without name") << head + "    <memo left=\"1\"/>\n" + tail << "속성 \"name\"이(가) 있어야 합니다" << 3 << 5;
        QTest::newRow("duplicate name") << head + "    <text name=\"lblA\"/>\n    <line name=\"LBLA\"/>\n" + tail
                                        << "두 번 쓰였습니다" << 4 << 5;
        QTest::newRow("band without height") << "<report>\n\n  <band type=\"title\"/>\n</report>" << "\"height\"" << 3 << 3;
        QTest::newRow("band without type") << "<report>\n  <band height=\"3\"/>\n</report>" << "\"type\"" << 2 << 3;
        QTest::newRow("bad band type") << "<report>\n  <band type=\"footer\" height=\"3\"/>\n</report>" << "\"footer\"은(는)" << 2 << 3;
        QTest::newRow("bad picture data") << head + "    <picture name=\"p\">@@@@</picture>\n" + tail << "base64가 아닙니다" << 3 << 5;
        QTest::newRow("data that is no picture") << head + "    <picture name=\"p\">aGVsbG8=</picture>\n" + tail << "그림이 아닙니다" << 3 << 5;
        // master must name another detail band. No band is called Z, and the error points at the
        // band that carries the master attribute.
        QTest::newRow("unknown master band") << "<report>\n  <band type=\"detail\" name=\"A\" height=\"3\"/>\n  <band type=\"detail\" name=\"B\" master=\"Z\" height=\"3\"/>\n</report>"
                                             << "다른 detail 밴드가 아닙니다" << 3 << 3;
        // Text content may hold no child elements. The position reported is the '>' of <b>, at
        // column 23.
        QTest::newRow("element inside text") << head + "    <text name=\"a\">x<b>y</b></text>\n" + tail << "" << 3 << 23;
        QTest::newRow("duplicate series") << head + "    <chart name=\"c\">\n      <series name=\"s\"/>\n      <series name=\"S\"/>\n    </chart>\n" + tail
                                          << "계열 이름 \"S\"이(가) 두 번 쓰였습니다" << 5 << 7;
        // With xType set to date, each point's x must be a valid date, so month 13 and day 45 are
        // refused.
        QTest::newRow("bad point date") << head + "    <chart name=\"c\" xType=\"date\">\n      <series name=\"s\">\n        <point x=\"2009-13-45\" y=\"1\"/>\n      </series>\n    </chart>\n" + tail
                                        << "날짜가 아닙니다" << 5 << 9;
        // No printer takes a side beyond 2 m, and a size that is no number is none.
        QTest::newRow("paper beyond 2 m") << "<report paper=\"Custom\" paperWidth=\"1e9\" paperHeight=\"1e9\"/>"
                                          << "인쇄할 수 없습니다" << 1 << 1;
        // Half a millimetre over 2000 mm is already refused.
        QTest::newRow("paper just beyond 2 m") << "<report paper=\"Custom\" paperWidth=\"210\" paperHeight=\"2000.5\"/>"
                                               << "인쇄할 수 없습니다" << 1 << 1;
        // inf is refused as not a number before any size limit applies.
        QTest::newRow("paper of infinite width") << "<report paper=\"Custom\" paperWidth=\"inf\" paperHeight=\"297\"/>"
                                                 << "\"inf\"은(는) 숫자가 아닙니다" << 1 << 1;
        // A zero width is refused, and the message names paperWidth.
        QTest::newRow("paper of no width") << "<report paper=\"Custom\" paperWidth=\"0\" paperHeight=\"297\"/>"
                                           << "paperWidth" << 1 << 1;
        // A link needs both key fields. With only masterField given, the missing detailField is
        // named at the link element.
        QTest::newRow("link without field") << "<report>\n  <links>\n    <link master=\"a\" detail=\"b\" masterField=\"uid\"/>\n  </links>\n</report>"
                                            << "\"detailField\"" << 3 << 5;
    }

    // Every row must give status Invalid, a message containing the row's fragment, and the row's
    // line and column. text() appends the position to the message in the form checked below.
    void reportsErrorsWithLineAndColumn()
    {
        QFETCH(QString, xml);
        QFETCH(QString, message);
        QFETCH(int, line);
        QFETCH(int, column);
        ReportLayout l;
        // A name set beforehand shows whether a failed parse wrote anything into the layout.
        l.name = "kept";
        ReportLoadResult r = ReportLayout::fromXml(xml.toUtf8(), l);
        QCOMPARE(r.status, ReportLoadResult::Invalid);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(r.line, line);
        QCOMPARE(r.column, column);
        QCOMPARE(r.text(), QStringLiteral("%1 (%2행 %3열)").arg(r.message, QString::number(line), QString::number(column)));
        QCOMPARE(l.name, QStringLiteral("kept")); // a failed load changes nothing
    }

    // Bytes that are no UTF-8 are refused where they stand, as the prepared-report reader does.
    void invalidUtf8IsRefused_data()
    {
        // Each row places a malformed UTF-8 sequence at a known spot. The line and column are
        // those of its first bad byte, and columns count decoded characters. In the first row, the
        // valid three-byte syllable takes column 20 and the stray byte is column 21.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QByteArray head = "<report version=\"1\">\n  <band type=\"detail\" name=\"B\" height=\"50\">\n";
        const QByteArray tail = "  </band>\n</report>\n";
        QTest::newRow("stray byte after a syllable") << head + "    <text name=\"a\">\xEB\xAC\xB8\xFF</text>\n" + tail << 3 << 21;
        // A sequence cut off by the end of the data is refused at its first byte, right after the
        // 14 characters before it.
        QTest::newRow("cut at the end") << QByteArray("<report name=\"\xEB\xAC") << 1 << 15;
        // C0 AF is an overlong two-byte form, which UTF-8 forbids.
        QTest::newRow("overlong") << QByteArray("<report>\n\xC0\xAF</report>") << 2 << 1;
        // ED A0 80 would encode a UTF-16 surrogate, which UTF-8 does not allow.
        QTest::newRow("surrogate") << QByteArray("<report name=\"\xED\xA0\x80\"/>") << 1 << 15;
    }
    void invalidUtf8IsRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, line);
        QFETCH(int, column);
        ReportLayout l;
        const ReportLoadResult r = ReportLayout::fromXml(xml, l);
        QCOMPARE(r.status, ReportLoadResult::Invalid);
        QVERIFY2(r.message.contains(QStringLiteral("UTF-8이 아닌 바이트")), qPrintable(r.message));
        QCOMPARE(r.line, line);
        QCOMPARE(r.column, column);
        // Valid Korean text around it is read as before.
        QVERIFY(ReportLayout::fromXml("<report name=\"\xEB\xAC\xB8\"/>", l).ok());
        QCOMPARE(l.name, QStringLiteral("문"));
    }

    // Writing the fixture and reading it back must give an equal layout. Writing that layout again
    // must give byte-identical XML, so the writer's output is stable from one save to the next.
    void sampleSurvivesSaveAndLoad()
    {
        ReportLayout a;
        QVERIFY(ReportLayout::load(fixture("sample-layout.xml"), a).ok());
        QByteArray xml = a.toXml();
        ReportLayout b;
        ReportLoadResult r = ReportLayout::fromXml(xml, b);
        QVERIFY2(r.ok(), qPrintable(r.text()));
        QVERIFY(a == b);
        QCOMPARE(b.toXml(), xml);
    }

    // Every property away from its default, so that a field the writer forgets shows up.
    void everyPropertySurvivesSaveAndLoad()
    {
        ReportLayout l;
        l.name = "모든 속성";
        l.unit = ReportUnit::Pixel;
        l.paper = "Custom";
        l.customPaper = QSizeF(100, 150.5);
        l.orientation = QPageLayout::Landscape;
        l.margins = QMarginsF(1, 2, 3, 4);
        // A value with doubled single quotes and an empty category check that the writer keeps
        // both exactly as given.
        l.categories = {{"VAR", {{"A", "'it''s'"}, {"B", "12.5"}}}, {"Other", {}}};
        l.links = {{"m", "d", "mk", "dk"}};

        ReportBand b;
        b.name = "B1";
        b.type = ReportBand::Type::Summary;
        b.height = 33.3;
        b.startNewPage = true;
        b.visible = false;
        ReportBand d;
        d.name = "D";
        d.type = ReportBand::Type::Detail;
        d.height = 5;
        d.dataSet = "ds";
        // sub leaves its type at the default and names D as its master, so the master relation
        // must be written and read back.
        ReportBand sub;
        sub.name = "Sub";
        sub.height = 4;
        sub.dataSet = "ds2";
        sub.master = "D";

        ReportObject t;
        t.name = "t";
        t.kind = ReportObject::Kind::Text;
        t.rect = QRectF(1.5, -2, 30, 4.25);
        t.visible = false;
        // Leading and trailing spaces, '&', '<' and quotes check that text is escaped on writing
        // and not trimmed on reading.
        t.text = "  앞뒤 공백 & <꺾쇠> \"따옴표\"  ";
        // Every flag after the size is set to true, so any of them that is dropped shows up.
        t.font = {"휴먼엑스포", 17, true, true, true, true, true};
        t.color = QColor(1, 2, 3);
        // Alpha 128 checks that transparency survives.
        t.background = QColor(10, 20, 30, 128);
        t.alignment = Qt::AlignJustify | Qt::AlignBottom;
        t.wordWrap = true;
        t.autoSize = true;
        t.clip = true;
        t.expressions = false;
        t.numberFormat = "#,##0.0";
        t.dateFormat = "yyyy.mm.dd";
        t.borders = ReportObject::LeftBorder | ReportObject::BottomBorder;
        t.borderColor = Qt::red;
        t.borderWidth = 2.5;
        // m starts as a copy of t so that the memo carries every text property. It then differs in
        // kind, text, wrapping and clipping.
        ReportObject m = t;
        m.name = "m";
        m.kind = ReportObject::Kind::Memo;
        // The newline inside the memo text must survive the round trip.
        m.text = "첫 줄\n둘째 줄";
        m.wordWrap = false;
        m.clip = false;
        ReportObject ln;
        ln.name = "ln";
        ln.kind = ReportObject::Kind::Line;
        ln.direction = ReportObject::LineDirection::Vertical;
        // An invalid pen colour must be stored in a form that reads back invalid.
        ln.penColor = QColor();
        ln.penWidth = 3;
        ln.penStyle = Qt::DotLine;
        ReportObject sh;
        sh.name = "sh";
        sh.kind = ReportObject::Kind::Shape;
        sh.shape = ReportObject::ShapeKind::RoundRect;
        sh.fill = QColor("#abcdef");
        sh.radius = 2;
        sh.penStyle = Qt::NoPen;
        ReportObject pic;
        pic.name = "pic";
        pic.kind = ReportObject::Kind::Picture;
        pic.file = "image/태권도.jpg";
        pic.mode = ReportObject::PictureMode::Normal;
        pic.center = false;
        // One 5 by 3 image serves both as the picture and as the chart background. Both must be
        // stored and come back equal.
        QImage img(5, 3, QImage::Format_RGB32);
        img.fill(QColor(0, 128, 255));
        pic.picture.setImage(img);
        ReportObject ch;
        ch.name = "ch";
        ch.kind = ReportObject::Kind::Chart;
        ChartSpec &c = ch.chart;
        c.kind = ChartSpec::Kind::Line;
        c.xType = ChartSpec::XAxisType::Date;
        c.title = "제목";
        c.titleFont = {"Tahoma", 12, true};
        c.legend = true;
        c.background = QColor();
        c.plotBackground = QColor(204, 204, 255);
        c.backgroundPicture.setImage(img);
        c.margin = 0;
        c.xAxis.visible = false;
        c.xAxis.grid = false;
        c.xAxis.format = "yy-MM";
        c.xAxis.multiLine = true;
        c.xAxis.step = 2;
        c.xAxis.automatic = false;
        // Date-typed axis limits are set through dateToX, the conversion the series also use for
        // their x values.
        c.xAxis.min = ChartSeries::dateToX(QDate(2009, 1, 1));
        c.xAxis.max = ChartSeries::dateToX(QDate(2010, 1, 1));
        c.yAxis.min = 80;
        c.yAxis.max = 153;
        c.yAxis.automatic = false;
        c.yAxis.labelFont = {"굴림", 16, true, true};
        c.yAxis.labelColor = Qt::blue;
        c.yAxis.format = "%.1f";
        c.categories = {"가", "나"};
        ChartSeries &s = c.addSeries("S1", ChartSeries::Type::Line);
        s.title = "측정치";
        s.color = QColor(0, 0, 160);
        s.width = 3;
        s.visible = false;
        s.marks = true;
        s.pointMarkers = true;
        s.barWidth = 0.3;
        s.explode = 2;
        s.explodePercent = 7;
        s.dataSet = "dsGrowth";
        s.xField = "setdate";
        s.yField = "키";
        s.labelField = "이름";
        s.markFont = {"굴림", 16, true, true};
        // One point is added by date with a label and a colour, another by date and time with
        // neither. Both must keep their x values.
        s.addDate(QDate(2009, 5, 21), 131.5, "라벨", Qt::green);
        s.addDateTime(QDateTime(QDate(2009, 6, 1), QTime(13, 30)), 132);
        ChartSeries &p = c.addSeries("S2", ChartSeries::Type::Pie);
        p.explodeLargest = true;
        p.add(0, 1.25);
        d.objects = {t, m, ln, sh, pic, ch};
        l.bands = {b, d, sub};
        // propagateUnit is called before writing so that the objects carry the layout's unit, as
        // objects read back from XML do. The equality check below depends on this.
        l.propagateUnit();

        QByteArray xml = l.toXml();
        ReportLayout back;
        ReportLoadResult r = ReportLayout::fromXml(xml, back);
        // On failure the whole generated XML is printed next to the error.
        QVERIFY2(r.ok(), qPrintable(r.text() + "\n" + QString::fromUtf8(xml)));
        QCOMPARE(back.bands.size(), 3);
        // Objects are compared one at a time first, so a failure names the object that differs.
        // Only then is the whole layout compared.
        for (int i = 0; i < d.objects.size(); ++i)
            QVERIFY2(back.bands[1].objects[i] == l.bands[1].objects[i], qPrintable(d.objects[i].name));
        QVERIFY(back == l);
    }

    // Removing an object through Report takes it out of the layout that gets saved. A second
    // removal of the same name returns false. The re-read layout lacks lblStyle but still holds
    // lblName.
    void removedObjectsAreNotSaved()
    {
        Report r;
        QVERIFY(r.load(fixture("sample-layout.xml")).ok());
        QVERIFY(r.removeObject("lblStyle"));
        QVERIFY(!r.findObject("lblStyle"));
        QVERIFY(!r.removeObject("lblStyle"));
        ReportLayout back;
        QVERIFY(ReportLayout::fromXml(r.layout().toXml(), back).ok());
        QVERIFY(!back.findObject("lblStyle"));
        QVERIFY(back.findObject("lblName"));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs the private slots.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
