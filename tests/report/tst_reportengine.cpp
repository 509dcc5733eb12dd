/*
 * Tests for the report engine that load small XML layouts or fixture templates, attach in-memory
 * datasets, run prepare() and check the resulting pages. They cover page filling and pagination,
 * object placement, variables, master-detail following, print handlers, charts and pictures. Each
 * test follows the same order: load, setDataSet (and any link or handler), then prepare, then
 * inspect pages(). Pages are only read after prepare(), and a second prepare() rebuilds them from
 * scratch. The helpers below build the layouts and datasets that several tests share.
 */
#include "programdir.h"
#include "report.h"
#include "reportfonts.h"
#include "reporttestdata.h"
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace ReportTestData;

namespace {

// One text per row in a band of the given height; px units, A4, no top/bottom margins.
QByteArray bandLayout(double bandHeight, double marginTop = 0, double marginBottom = 0)
{
    // The placeholders are filled by position: %1 is the band height, %2 and %3 the top and bottom
    // margins. For example, bandLayout(560) yields a 560 px detail band whose text sits 10 px
    // below the band's top. marginLeft stays at 38 in every layout this builds.
    return QStringLiteral("<report unit=\"px\" marginTop=\"%2\" marginBottom=\"%3\" marginLeft=\"38\">\n"
                          "  <band type=\"detail\" name=\"QRBand\" height=\"%1\" dataset=\"Query\">\n"
                          "    <text name=\"lblName\" left=\"20\" top=\"10\" width=\"200\" height=\"20\">[Query.\"uname\"]</text>\n"
                          "  </band>\n</report>")
        .arg(bandHeight)
        .arg(marginTop)
        .arg(marginBottom)
        .toUtf8();
}

// Builds a single-field dataset whose rows read the fixed prefix followed by 1..n, so each page
// text shows which row produced it. With n = 0 the field still exists but there are no rows, which
// is the empty case that noRowsGiveOneEmptyPage checks.
DataSet names(int n)
{
    DataSet ds;
    ds.addField("uname");
    for (int i = 1; i <= n; ++i)
        ds.appendRow({QStringLiteral("관원%1").arg(i)});
    return ds;
}

// The template with its datasets: the listed members and their growth rows.
struct TemplateRun
{
    // The report is handed the addresses of list and growth in the constructor. A TemplateRun
    // therefore has to stay where it was built while the report uses them.
    Report report;
    DataSet list;
    // Growth rows come from the shared test data. masterDetailFollowing relies on them being keyed
    // to the members by uid.
    DataSet growth = ReportTestData::growth();

    TemplateRun()
    {
        list.addField("CLASS");
        list.addField("성명");
        list.addField("uid");
        // The height field is declared Double so the template's number format has a numeric value
        // to round.
        list.addField("키", QMetaType::Double);
        list.appendRow({"class 1", QStringLiteral("김민준"), "m1", 131.25});
        // The second member has a null height; fillsExpressions expects it to print as nothing
        // between the label and the unit.
        list.appendRow({"class 1", QStringLiteral("박서연"), "m2", QVariant()});
        list.appendRow({"class 2", QStringLiteral("이도윤"), "m3", 140.04});
        ReportLoadResult r = report.load(fixture("sample-template.fr3"));
        // A template that fails to load aborts the whole test run with the loader's message,
        // rather than letting each test fail on an empty report.
        if (!r.ok())
            qFatal("%s", qPrintable(r.text()));
        report.setDataSet("dsDateBodyList", &list);
        report.setDataSet("dsGrowth", &growth);
    }
};

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    // Fonts are installed once before any test, so the auto-size widths measured in
    // handlersChangeObjects come from known fonts.
    void initTestCase() { ReportFonts::install(); }

    void fillsExpressions()
    {
        TemplateRun t;
        // prepare() walks the dataset. The check after it shows the caller's current row is
        // restored, so a grid bound to the same dataset does not move.
        t.list.setCurrentRow(2); // where the screen's grid stands
        t.report.prepare();
        QCOMPARE(t.list.currentRow(), 2);
        QVERIFY2(t.report.warnings().isEmpty(), qPrintable(t.report.warnings().join('\n')));
        const ReportPage &p = t.report.pages().first();
        QCOMPARE(p.item("ttlGym")->text, QStringLiteral("샘플 체육관 체력평가"));
        QCOMPARE(p.itemsNamed("memName")[0]->text, QStringLiteral("김민준 (class 1)"));
        QCOMPARE(p.itemsNamed("memName")[1]->text, QStringLiteral("박서연 (class 1)"));
        // The object's number format applies to the field's value.
        QCOMPARE(p.itemsNamed("memHeight")[0]->text, QStringLiteral("키 131.3cm"));
        // An empty value prints as nothing.
        QCOMPARE(p.itemsNamed("memHeight")[1]->text, QStringLiteral("키 cm"));
        // Placed at the band's place on the page: margins plus the band's top.
        const ReportObject *gym = p.item("ttlGym");
        // ttlGym lands at (38, 38): the left and top margins with the title band starting at the
        // body's top.
        QCOMPARE(gym->rect.topLeft(), QPointF(38, 38));
        // The member's name starts at 48 = 38 + 10 to the left. Vertically it is 38 + 40 + 10: the
        // margin, the 40 units taken by the band above it, and the object's own top of 10.
        QCOMPARE(p.itemsNamed("memName")[0]->rect.topLeft(), QPointF(48, 38 + 40 + 10));
    }

    void onePagePerDetailRow()
    {
        // 276.8 mm of band on a page of 277 mm between its margins: exactly one member per page.
        Report r;
        // Two bands of 276.8 would need 553.6 mm, far over the 277 mm body, so the engine must
        // break the page after every row.
        QVERIFY(r.loadFromXml("<report unit=\"mm\"><band type=\"detail\" name=\"Band1\" height=\"276.8\" dataset=\"Query\">"
                              "<text name=\"lblName\" left=\"4\" top=\"4\" width=\"50\" height=\"6\">[Query.\"uname\"]</text>"
                              "</band></report>")
                    .ok());
        DataSet q = names(3);
        r.setDataSet("Query", &q);
        r.prepare();
        QCOMPARE(r.pageCount(), 3);
        for (int i = 0; i < 3; ++i) {
            // Page numbers are 1-based and follow the order of the pages.
            QCOMPARE(r.pages()[i].number, i + 1);
            QCOMPARE(r.pages()[i].itemsNamed("lblName").size(), 1);
            QCOMPARE(r.pages()[i].item("lblName")->text, QStringLiteral("관원%1").arg(i + 1));
            // (14, 14) is the 10 mm page margin plus the text's own offset of 4 mm.
            QCOMPARE(r.pages()[i].item("lblName")->rect.topLeft(), QPointF(14, 14));
        }
    }

    void twoBandsPerPage()
    {
        // A4 is 1122.5 px high: two bands of 560 px stand one above the other.
        Report r;
        // With zero top and bottom margins, two 560 px bands need 1120 px, which fits in 1122.5.
        // Five rows therefore fill three pages as 2, 2 and 1.
        QVERIFY(r.loadFromXml(bandLayout(560)).ok());
        DataSet q = names(5);
        r.setDataSet("Query", &q);
        r.prepare();
        QCOMPARE(r.pageCount(), 3);
        QList<int> perPage;
        for (const auto &p : r.pages())
            perPage << int(p.itemsNamed("lblName").size());
        QCOMPARE(perPage, (QList<int>{2, 2, 1}));
        const ReportPage &first = r.pages()[0];
        QCOMPARE(first.itemsNamed("lblName")[0]->rect.top(), 10.0);
        // The second band starts at 560, so its text sits at 560 + 10 = 570.
        QCOMPARE(first.itemsNamed("lblName")[1]->rect.top(), 570.0);
        QCOMPARE(r.pages()[1].itemsNamed("lblName")[0]->text, QStringLiteral("관원3"));

        // A band one pixel too tall for two goes one per page.
        Report tall;
        // 2 × 562 = 1124 exceeds 1122.5, so only one band fits per page and five rows give five
        // pages.
        QVERIFY(tall.loadFromXml(bandLayout(562)).ok());
        // The same dataset q is reused by a second report; its rows are walked again from the
        // start.
        tall.setDataSet("Query", &q);
        tall.prepare();
        QCOMPARE(tall.pageCount(), 5);
    }

    void noRowsGiveOneEmptyPage()
    {
        Report r;
        QVERIFY(r.loadFromXml(bandLayout(560)).ok());
        // An empty dataset still yields one page, and it holds no objects at all.
        DataSet q = names(0);
        r.setDataSet("Query", &q);
        r.prepare();
        QCOMPARE(r.pageCount(), 1);
        QVERIFY(r.pages()[0].items.isEmpty());
    }

    void variables()
    {
        TemplateRun t;
        Report &r = t.report;
        QVERIFY(r.hasVariable("GName"));
        // Deleting a variable that no longer exists returns false, so deletes are not silently
        // repeated.
        QVERIFY(r.deleteVariable("GName"));
        QVERIFY(!r.deleteVariable("GName"));
        // quote() wraps the text in single quotes and doubles each quote inside it. The stored
        // expression is compared just below.
        QVERIFY(r.addVariable("VAR", "GName", Report::quote("O'Neil's 태권도")));
        QVERIFY(r.deleteVariable("MeasureDate"));
        QVERIFY(r.addVariable("VAR", "MeasureDate", Report::quote("2009-05-21")));
        QVERIFY(r.deleteVariable("Count"));
        // Count is stored as the bare expression 12, so the evaluation below gives 12 + 8 = 20.
        QVERIFY(r.addVariable("VAR", "Count", "12"));
        QVERIFY(r.addVariable("VAR", "TEL", Report::quote("[TEL:031-123-4567]")));
        QCOMPARE(r.variableExpression("GName"), QStringLiteral("'O''Neil''s 태권도'"));
        QCOMPARE(r.evaluate("Count + 8").toDouble(), 20.0);
        // No category of that name: nothing is added.
        QVERIFY(!r.addVariable("OTHER", "Brand", "'x'"));
        QVERIFY(!r.hasVariable("Brand"));
        r.prepare();
        const ReportPage &p = r.pages().first();
        // The replaced variables feed the template's expressions during prepare(); the quoted text
        // comes out unquoted on the page.
        QCOMPARE(p.item("ttlGym")->text, QStringLiteral("O'Neil's 태권도 체력평가"));
        QCOMPARE(p.item("ttlDate")->text, QStringLiteral("측정일 2009-05-21"));
        QCOMPARE(p.item("ftrTel")->text, QStringLiteral("O'Neil's 태권도 [TEL:031-123-4567]"));
    }

    void templateWithoutCategoryReceivesNone()
    {
        Report r;
        QVERIFY(r.loadFromXml("<report><band type=\"title\" name=\"T\" height=\"10\">"
                              "<text name=\"t\" width=\"100\" height=\"8\">[GName]|[MeasureDate]</text></band></report>")
                    .ok());
        // This layout declares no variable category. Every add and delete fails and the bracketed
        // names stay as written.
        QVERIFY(!r.hasCategory("VAR"));
        QVERIFY(!r.deleteVariable("GName"));
        QVERIFY(!r.addVariable("VAR", "GName", Report::quote("체육관")));
        QVERIFY(!r.addVariable("VAR", "MeasureDate", Report::quote("2009-05-21")));
        r.prepare();
        // The names stay unresolved and are reported; none of the values reaches the page.
        QCOMPARE(r.pages()[0].item("t")->text, QStringLiteral("[GName]|[MeasureDate]"));
        QVERIFY(r.warnings().join('\n').contains("GName"));
    }

    void masterDetailFollowing()
    {
        TemplateRun t;
        // The template binds its growth band to the member band, so each member row selects its
        // own growth rows.
        t.report.prepare();
        QStringList printed;
        for (const auto &p : t.report.pages())
            for (const auto &o : p.items)
                if (o.name == "memName" || o.name == "rowDate" || o.name == "rowHeight" || o.name == "memLatest")
                    printed << o.text;
        // Each member is followed by its own growth rows only, in their order; m2 has none.
        QCOMPARE(printed, (QStringList{"김민준 (class 1)", "첫 기록 128.5", "2009-01-15", "128.5", "2009-04-15", "129.6",
                                      "2009-08-16", "131.3", "박서연 (class 1)", "첫 기록 ", "이도윤 (class 2)",
                                      "첫 기록 138.0", "2009-02-10", "138.0", "2009-09-01", "140.0"}));
        // The chart series bound to the follower gets the member's points only.
        QList<const ReportObject *> charts;
        for (const auto &p : t.report.pages())
            charts += p.itemsNamed("growthChart");
        // Three charts means the chart's band printed once per member, each time with that
        // member's points.
        QCOMPARE(charts.size(), 3);
        const auto &s1 = charts[0]->chart.series[0].points;
        QCOMPARE(s1.size(), 3);
        QCOMPARE(s1[0].x, ChartSeries::dateToX(QDate(2009, 1, 15)));
        // The last point keeps the full 131.25 because the chart takes the raw value, not the
        // one-decimal text.
        QCOMPARE(s1[2].y, 131.25);
        // The second member has no growth rows, so its series is empty rather than carrying the
        // previous member's points.
        QVERIFY(charts[1]->chart.series[0].points.isEmpty());
        QCOMPARE(charts[2]->chart.series[0].points.size(), 2);
    }

    void followingByTheProgramsLink()
    {
        // Keys may differ in type: a text key in the master finds a numeric key in the detail.
        Report r;
        QVERIFY(r.loadFromXml("<report unit=\"px\">"
                              "<band type=\"detail\" name=\"M\" height=\"30\" dataset=\"print\">"
                              "<text name=\"who\" width=\"100\" height=\"20\">[print.\"NO\"]: [items.\"value\"]</text></band>"
                              "<band type=\"detail\" name=\"D\" height=\"20\" dataset=\"items\" master=\"M\">"
                              "<text name=\"item\" width=\"100\" height=\"20\">[items.\"value\"]</text></band></report>")
                    .ok());
        DataSet print, items;
        print.addField("NO");
        // NO is text in the master and Int in the detail. The link still matches "7" with 7, so
        // keys are compared across types.
        print.appendRow({"7"});
        // A null master key matches no detail row, including none of the numeric ones.
        print.appendRow({QVariant()});
        print.appendRow({"9"});
        items.addField("NO", QMetaType::Int);
        items.addField("value");
        items.appendRow({9, "c"});
        items.appendRow({7, "a"});
        items.appendRow({7, "b"});
        r.setDataSet("print", &print);
        r.setDataSet("items", &items);
        // linkDataSet ties items.NO to print.NO. From now on the items band under M prints only
        // the rows whose key equals the current master key.
        r.linkDataSet("items", "print", "NO", "NO");
        r.prepare();
        // A member with no key (an empty NO) has no rows.
        QCOMPARE(r.pages()[0].texts(), (QStringList{"7: a", "a", "b", ": ", "9: c", "c"}));
        // Without the link the detail band prints every row each time.
        r.unlinkDataSet("items");
        r.prepare();
        // After the link is removed, each of the 3 master rows prints all 3 detail rows, giving 9
        // item objects.
        QCOMPARE(r.pages()[0].itemsNamed("item").size(), 9);
    }

    void handlersChangeObjects()
    {
        Report r;
        QVERIFY(r.loadFromXml("<report unit=\"px\">"
                              "<band type=\"detail\" name=\"Band1\" height=\"100\" dataset=\"Query\">"
                              "<text name=\"lblGymName\" left=\"10\" top=\"0\" width=\"300\" height=\"20\"/>"
                              "<text name=\"lblName\" left=\"18\" top=\"30\" width=\"10\" height=\"20\" autoSize=\"true\" font=\"휴먼모음T\" size=\"20px\" bold=\"true\"/>"
                              "<text name=\"lblDate\" left=\"100\" top=\"30\" width=\"120\" height=\"20\" autoSize=\"true\"/>"
                              "<text name=\"lblVerdict\" left=\"10\" top=\"60\" width=\"200\" height=\"20\">초기</text>"
                              "<picture name=\"imgFace\" left=\"300\" top=\"60\" width=\"32\" height=\"32\"/>"
                              "<line name=\"vLine9\" left=\"400\" top=\"0\" height=\"50\" direction=\"vertical\"/>"
                              "</band></report>")
                    .ok());
        DataSet q = names(3);
        r.setDataSet("Query", &q);
        int reportRuns = 0;
        // The report-level handler runs once per prepare(), before any band is printed. Its edits
        // apply to every band that follows, which is why the line object is gone from the page.
        r.setBeforePrint([&](Report &rep) {
            ++reportRuns;
            rep.object("lblGymName").setText(QStringLiteral("태권도장 (www.example.com)"));
            QVERIFY(rep.removeObject("vLine9"));
        });
        QList<double> nameWidths;
        // The band handler runs once per detail row before the band prints. It reads the current
        // row and edits objects, and the edits are printed for that row.
        r.setBandBeforePrint("Band1", [&](Report &rep, ReportBand &band) {
            QCOMPARE(band.name, QStringLiteral("Band1"));
            // The dataset was registered as Query. Looking it up as query here is expected to
            // succeed, so the lookup ignores case.
            DataSet *ds = rep.dataSet("query");
            const QString name = ds->fieldByName("uname").toString();
            ReportObject &lblName = rep.object("lblName");
            lblName.setText(QStringLiteral("이름 : ") + name);
            // The width is read right after setText. With autoSize on, it already reflects the new
            // text rather than the declared width of 10.
            nameWidths << lblName.width();
            ReportObject &lblDate = rep.object("lblDate");
            // The date label is placed 3 px right of the name label's new right edge, so its
            // position tracks each row's name length.
            lblDate.setLeft(lblName.left() + lblName.width() + 3);
            lblDate.setText(QStringLiteral("(생년월일:2003.04.05)"));
            // lineNumber() is the 1-based row being printed, so this branch runs for the second
            // row only.
            if (rep.lineNumber() == 2) {
                rep.object("lblVerdict").setText(QStringLiteral("둘째"));
                rep.object("lblVerdict").color = QColor(255, 128, 0);
                rep.object("imgFace").setWidth(0);
                // Hiding the picture on row two persists into row three. Only the first row's
                // picture appears on the page.
                rep.object("imgFace").visible = false;
            }
        });
        r.prepare();
        // One run of the report handler for three rows shows it is not called per band.
        QCOMPARE(reportRuns, 1);
        QCOMPARE(r.pageCount(), 1);
        const ReportPage &p = r.pages()[0];
        QCOMPARE(p.item("lblGymName")->text, QStringLiteral("태권도장 (www.example.com)"));
        QVERIFY(p.itemsNamed("vLine9").isEmpty());
        // Auto-size: the name label takes its text's width, and the date follows it 3 px later.
        QVERIFY(nameWidths[0] > 100 && nameWidths[0] < 250);
        auto names = p.itemsNamed("lblName");
        auto dates = p.itemsNamed("lblDate");
        QCOMPARE(names.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(names[i]->rect.width(), nameWidths[i]);
            QCOMPARE(dates[i]->rect.left(), names[i]->rect.right() + 3);
        }
        // A caption stays as set until set again, colour included.
        auto verdicts = p.itemsNamed("lblVerdict");
        QCOMPARE(verdicts[0]->text, QStringLiteral("초기"));
        QCOMPARE(verdicts[1]->text, QStringLiteral("둘째"));
        // Row three never sets the caption, yet it shows the value from row two: objects keep
        // changes from earlier rows.
        QCOMPARE(verdicts[2]->text, QStringLiteral("둘째"));
        QCOMPARE(verdicts[2]->color, QColor(255, 128, 0));
        QCOMPARE(p.itemsNamed("imgFace").size(), 1); // hidden from the second row on
        // Handler lookups of unknown objects throw with the name.
        try {
            // object() throws std::invalid_argument naming the unknown object instead of returning
            // something to write into.
            r.object("lblNope");
            QFAIL("no exception");
        } catch (const std::invalid_argument &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("lblNope"));
        }
    }

    void skipBandAndHiddenBands()
    {
        Report r;
        QVERIFY(r.loadFromXml(bandLayout(100)).ok());
        DataSet q = names(4);
        r.setDataSet("Query", &q);
        r.setBandBeforePrint("QRBand", [](Report &rep, ReportBand &) {
            // Rows 2 and 4 are skipped; lineNumber() still counts them, so the odd rows are the
            // ones printed.
            if (rep.lineNumber() % 2 == 0)
                rep.skipBand();
        });
        r.prepare();
        QCOMPARE(r.pages()[0].texts(), (QStringList{"관원1", "관원3"}));
        // Skipped bands take no room.
        QCOMPARE(r.pages()[0].items[1].rect.top(), 110.0);
    }

    void handlerErrorsReachTheCaller()
    {
        Report r;
        QVERIFY(r.loadFromXml(bandLayout(100)).ok());
        DataSet q = names(2);
        r.setDataSet("Query", &q);
        // The exception from the handler leaves prepare() unchanged, so the caller sees the
        // original error type.
        r.setBandBeforePrint("QRBand", [](Report &, ReportBand &) { throw std::runtime_error("database gone"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.prepare());
        // The next run starts afresh.
        r.setBandBeforePrint("QRBand", {});
        r.prepare();
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(r.pages()[0].texts().size(), 2);
    }

    void chartSeriesReachThePage()
    {
        Report r;
        QVERIFY(r.loadFromXml("<report unit=\"mm\">"
                              "<band type=\"detail\" name=\"Band1\" height=\"276.8\" dataset=\"Query\">"
                              "<chart name=\"HChart\" left=\"17.2\" top=\"74.1\" width=\"116.4\" height=\"45\" kind=\"line\" xType=\"date\">"
                              "<series name=\"Series1\" color=\"red\" width=\"3\"/><series name=\"Series2\" color=\"#0000a0\" width=\"3\"/>"
                              "</chart></band></report>")
                    .ok());
        DataSet q = names(2);
        r.setDataSet("Query", &q);
        r.setBandBeforePrint("Band1", [](Report &rep, ReportBand &) {
            ChartSpec &c = rep.chart("HChart");
            // The chart keeps its points between rows, so each row clears them before adding its
            // own.
            c.clearPoints();
            const int n = rep.lineNumber();
            // Row n adds n + 1 points: row 1 gives 2 and row 2 gives 3, as checked below.
            for (int m = 0; m < n + 1; ++m) {
                c.seriesNamed("Series1").addDate(QDate(2009, 1 + m, 15), 120 + m + n);
                c.seriesNamed("Series2").addDate(QDate(2009, 1 + m, 15), 121);
            }
        });
        r.prepare();
        QCOMPARE(r.pageCount(), 2);
        const ChartSpec &first = r.pages()[0].item("HChart")->chart;
        const ChartSpec &second = r.pages()[1].item("HChart")->chart;
        QCOMPARE(first.series[0].points.size(), 2);
        QCOMPARE(second.series[0].points.size(), 3);
        // On row 2 the third point has m = 2, so Series1's y is 120 + 2 + 2 = 124 and its month is
        // 1 + 2 = 3.
        QCOMPARE(second.series[0].points[2].y, 124.0);
        QCOMPARE(ChartSeries::xToDateTime(second.series[0].points[2].x).date(), QDate(2009, 3, 15));
        QCOMPARE(second.series[1].points.size(), 3);
        // The chart's rectangle is offset by the 10 mm page margins: 17.2 + 10 = 27.2 and 74.1 +
        // 10 = 84.1.
        QCOMPARE(r.pages()[1].item("HChart")->rect, QRectF(27.2, 84.1, 116.4, 45));
        // Asking for a series name the chart does not have throws instead of creating one.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, r.chart("HChart").seriesNamed("Series9"));
    }

    void pageNumbersHeadersAndFooters()
    {
        Report r;
        QVERIFY(r.loadFromXml("<report unit=\"mm\" marginTop=\"10\" marginBottom=\"10\">"
                              "<band type=\"pageHeader\" name=\"H\" height=\"10\"><text name=\"hdr\" width=\"50\" height=\"5\">쪽 [Page]/[TotalPages]</text></band>"
                              "<band type=\"title\" name=\"T\" height=\"20\"><text name=\"ttl\" width=\"50\" height=\"5\">제목</text></band>"
                              "<band type=\"detail\" name=\"D\" height=\"100\" dataset=\"Query\"><text name=\"row\" width=\"50\" height=\"5\">[Line]. [Query.\"uname\"]</text></band>"
                              "<band type=\"summary\" name=\"S\" height=\"10\"><text name=\"sum\" width=\"50\" height=\"5\">끝</text></band>"
                              "<band type=\"pageFooter\" name=\"F\" height=\"7\"><text name=\"ftr\" width=\"50\" height=\"5\">- [Page] -</text></band>"
                              "</report>")
                    .ok());
        DataSet q = names(5);
        r.setDataSet("Query", &q);
        r.prepare();
        // Body per page: 297 - 20 - 10 - 7 = 260 mm; the title takes 20 of the first.
        QCOMPARE(r.pageCount(), 3);
        // The first page's 240 mm left after the title holds two 100 mm rows, and so does each
        // later 260 mm body. Five rows thus give pages of 2, 2 and 1, with the summary after the
        // last row.
        QCOMPARE(r.pages()[0].texts(), (QStringList{"쪽 1/3", "제목", "1. 관원1", "2. 관원2", "- 1 -"}));
        QCOMPARE(r.pages()[1].texts(), (QStringList{"쪽 2/3", "3. 관원3", "4. 관원4", "- 2 -"}));
        // [TotalPages] resolves to the final count even on the first page, so the count is known
        // before the texts are filled.
        QCOMPARE(r.pages()[2].texts(), (QStringList{"쪽 3/3", "5. 관원5", "끝", "- 3 -"}));
        // The title sits at 20: the 10 mm top margin plus the 10 mm page header.
        QCOMPARE(r.pages()[0].item("ttl")->rect.top(), 20.0);
        // The first row sits at 40: margin 10, header 10 and title 20.
        QCOMPARE(r.pages()[0].item("row")->rect.top(), 40.0);
        // The footer is pinned to the page's bottom, above the 10 mm margin, at 297 - 10 - 7 =
        // 280, even on a page whose body is not full.
        QCOMPARE(r.pages()[2].item("ftr")->rect.top(), 297.0 - 10 - 7);
    }

    void startNewPage()
    {
        Report r;
        // Three 30 px rows would fit on one page, so the three pages come from startNewPage alone.
        QVERIFY(r.loadFromXml("<report unit=\"px\"><band type=\"detail\" name=\"D\" height=\"30\" dataset=\"Query\" startNewPage=\"true\">"
                              "<text name=\"t\" width=\"50\" height=\"20\">[Query.\"uname\"]</text></band></report>")
                    .ok());
        DataSet q = names(3);
        r.setDataSet("Query", &q);
        r.prepare();
        QCOMPARE(r.pageCount(), 3);
    }

    void picturesFromFiles()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("image");
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(dir.filePath("image/태권도.jpg")));
        // Relative picture paths resolve against the program directory. It is pointed at the
        // temporary folder holding the image and reset at the end.
        ProgramDir::set(dir.path());
        Report r;
        QVERIFY(r.load(fixture("sample-layout.xml")).ok());
        DataSet m = members(), g = growth();
        r.setDataSet("members", &m);
        r.setDataSet("growth", &g);
        // The layout's embedded picture is saved first, to show that a missing file leaves it
        // untouched.
        QImage embedded = r.object("imgMissing").picture.image();
        // A file that is there replaces the layout's picture, a missing one keeps it.
        r.object("imgFace").file = "image/태권도.jpg";
        r.prepare();
        const ReportPage &p = r.pages()[0];
        QCOMPARE(p.item("imgFace")->picture.image().size(), QSize(20, 10));
        QCOMPARE(p.item("imgMissing")->picture.image(), embedded);
        // The missing file is reported by name in the warnings instead of failing prepare().
        QVERIFY(r.warnings().join('\n').contains("없는그림.png"));
        // From a handler: false and the old picture kept for a missing file.
        ReportObject &face = r.object("imgMissing");
        // loadPicture returns false for a missing file and keeps the current picture. A true
        // result means the new image replaced it.
        QVERIFY(!face.loadPicture("image/없는그림.png"));
        QCOMPARE(face.picture.image(), embedded);
        QVERIFY(face.loadPicture("image/태권도.jpg"));
        QCOMPARE(face.picture.image().size(), QSize(20, 10));
        ProgramDir::reset();
    }
};

// QTEST_MAIN builds the application object and runs every private slot above in order, with
// initTestCase first.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
