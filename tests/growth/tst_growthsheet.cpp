#include "growthfixture.h"
#include "messageservice.h"
#include "reportoutlineview.h"
#include "reportpageview.h"
#include "reportpreview.h"
#include "chartbuilder.h"
#include "reportfonts.h"
#include "reportrenderer.h"
#include "../report/pdftotext.h"
#include <QProcess>
#include <QTemporaryDir>
#include "trptreport.h"
#include "uitestmain.h"
#include <QDir>
#include <QFile>
#include <QTimer>

// The growth sheet through the report engine's record of what each page drew.
class TestGrowthSheet : public QObject
{
    Q_OBJECT
    std::unique_ptr<GrowthFixture> fx;
    const QDate today = QDate::currentDate();

    const QString advice1 = QStringLiteral("비만은 아이들의 성장을 저해하는 요소입니다. 운동량을 늘리고 식습관을 개선하면 "
                                           "더욱 많은 성장을 기대할 수 있습니다.");
    const QString advice2 = QStringLiteral("규칙적이고 균형 잡힌 식단으로 영양에 신경쓰고 꾸준한 운동을 병행하면 더욱 많은 "
                                           "성장과 균형 잡힌 체형을 기대할 수 있습니다.");
    const QString advice3 = QStringLiteral("규칙적이고 균형 잡힌 식단으로 영양에 신경쓰고 꾸준한 운동을 병행하면 더욱 많은 "
                                           "성장을 기대할 수 있습니다.");

    std::unique_ptr<TrptReport> sheet(const QString &uids)
    {
        auto r = std::make_unique<TrptReport>();
        r->FMemberUids = uids;
        r->FMonths = 12;
        r->setGym(QStringLiteral("자르밋 태권도"), QStringLiteral("jarmit-tkd.kr"));
        r->setNow(QDateTime(today, QTime(9, 0)));
        r->Prepare();
        return r;
    }
    // One page of a PDF as poppler draws it, at a low resolution.
    static QImage pagePixels(const QString &pdf, int page)
    {
        QTemporaryDir dir;
        QProcess p;
        p.start("pdftoppm", {"-r", "40", "-png", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
                             pdf, dir.filePath("p")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return QImage(dir.filePath("p.png")).convertToFormat(QImage::Format_RGB32);
    }
    static QString text(const ReportPage &p, const char *name)
    {
        const ReportObject *o = p.item(QLatin1String(name));
        return o ? o->text : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    static QColor colour(const ReportPage &p, const char *name)
    {
        const ReportObject *o = p.item(QLatin1String(name));
        return o ? o->color : QColor();
    }
    static QList<ChartPoint> points(const ReportPage &p, const char *chart, const char *series)
    {
        const ReportObject *o = p.item(QLatin1String(chart));
        if (!o)
            return {};
        const ChartSeries *s = o->chart.findSeries(QLatin1String(series));
        return s ? s->points : QList<ChartPoint>();
    }
    // Which face a page shows (1 to 3), 0 for none; a hidden face takes no width.
    static int shownFace(const ReportPage &p)
    {
        int shown = 0;
        for (int i = 1; i <= 3; ++i) {
            const ReportObject *o = p.item(QStringLiteral("imgFatRate%1").arg(i));
            if (o && o->visible && o->width() > 0) {
                if (shown)
                    return -1;
                shown = i;
                if (qAbs(o->width() - 32 * 25.4 / 96) > 1e-6)
                    return -2;
            } else if (o && o->width() != 0) {
                return -3;
            }
        }
        return shown;
    }

private slots:
    // The faces the program itself installs at start, so that the PDFs are the program's.
    void initTestCase() { ReportFonts::install(); }
    void init()
    {
        fx = std::make_unique<GrowthFixture>();
    }
    void cleanup()
    {
        fx.reset();
    }

    void diagnosisText_data()
    {
        QTest::addColumn<int>("hState");
        QTest::addColumn<int>("wState");
        QTest::addColumn<double>("dh");
        QTest::addColumn<double>("dw");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("expected");
        const QString taller = QStringLiteral("현재 신장이 같은 연령의 평균 신장보다 ");
        QTest::newRow("taller, heavier, over") << 3 << 3 << 6.24 << 4.5 << 121.25
                                               << taller + "6.2cm 크고 " + QStringLiteral("체중은 표준체중에 비해 4.5kg 초과입니다. ")
                                                      + QStringLiteral("비만도는 121.3%로 초과 상태입니다. ") + advice1;
        QTest::newRow("taller, normal weight") << 3 << 2 << 5.0 << 0.0 << 100.0
                                               << taller + "5.0cm 크고 " + QStringLiteral("체중은 표준체중과 같습니다. ")
                                                      + QStringLiteral("비만도는 100.0%로 정상 상태입니다. ") + advice2;
        QTest::newRow("average height, lighter, under")
            << 2 << 1 << 0.0 << -6.04 << 85.5
            << QStringLiteral("현재 신장이 같은 연령의 평균 신장과 같고 ") + QStringLiteral("체중은 표준체중에 비해 6.0kg 모자랍니다. ")
                   + QStringLiteral("비만도는 85.5%로 미달 상태입니다.") + advice3;
        QTest::newRow("shorter; rate exactly 110 is normal")
            << 1 << 2 << -12.35 << 1.0 << 110.0
            << taller + "12.4cm 작고 " + QStringLiteral("체중은 표준체중에 비해 1.0kg 초과입니다. ")
                   + QStringLiteral("비만도는 110.0%로 정상 상태입니다. ") + advice3;
        QTest::newRow("rate exactly 90 is normal") << 2 << 2 << -1.0 << -1.0 << 90.0
                                                   << taller + "1.0cm 작고 " + QStringLiteral("체중은 표준체중에 비해 1.0kg 모자랍니다. ")
                                                          + QStringLiteral("비만도는 90.0%로 정상 상태입니다. ") + advice3;
        QTest::newRow("weight advice wins over height") << 3 << 3 << 1.0 << 1.0 << 110.01
                                                        << taller + "1.0cm 크고 " + QStringLiteral("체중은 표준체중에 비해 1.0kg 초과입니다. ")
                                                               + QStringLiteral("비만도는 110.0%로 초과 상태입니다. ") + advice1;
        QTest::newRow("large values, no thousands separator")
            << 2 << 2 << 1234.5 << 0.0 << 1500.0
            << taller + "1234.5cm 크고 " + QStringLiteral("체중은 표준체중과 같습니다. ")
                   + QStringLiteral("비만도는 1500.0%로 초과 상태입니다. ") + advice3;
    }
    void diagnosisText()
    {
        QFETCH(int, hState);
        QFETCH(int, wState);
        QFETCH(double, dh);
        QFETCH(double, dw);
        QFETCH(double, rate);
        QFETCH(QString, expected);
        QCOMPARE(TrptReport::BuildDiagnosisText(hState, wState, dh, dw, rate), expected);
    }

    void fatRate_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<double>("standard");
        QTest::addColumn<double>("rate");
        QTest::newRow("over") << 54.0 << 45.0 << 120.0;
        QTest::newRow("no standard weight") << 30.0 << 0.0 << 0.0;
        QTest::newRow("negative standard weight") << 30.0 << -5.0 << 0.0;
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0;
    }
    void fatRate()
    {
        QFETCH(double, weight);
        QFETCH(double, standard);
        QFETCH(double, rate);
        QCOMPARE(TrptReport::FatRate(weight, standard), rate);
    }

    void memberWithoutMeasurements()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        auto r = sheet("'kim01'");
        QCOMPARE(r->pages().size(), 1);
        const ReportPage &p = r->pages()[0];
        QCOMPARE(text(p, "lblGymName"), QStringLiteral("자르밋 태권도(http://www.jarmit-tkd.kr)"));
        QCOMPARE(text(p, "lblName"), QStringLiteral("김민수"));
        QCOMPARE(text(p, "lblGender"), QStringLiteral("남"));
        QCOMPARE(text(p, "lblAge"), QStringLiteral("10년 0개월"));
        QCOMPARE(text(p, "lblAvgHeight"), QStringLiteral("150.0"));
        QCOMPARE(text(p, "lblAvgWeight"), QStringLiteral("35.0/0.0"));
        QCOMPARE(text(p, "lblHeight"), QStringLiteral("0.0"));
        QCOMPARE(text(p, "lblWeight"), QStringLiteral("0.0"));
        QCOMPARE(text(p, "lblHCompare"), QStringLiteral("150.0cm 작습니다."));
        QCOMPARE(colour(p, "lblHCompare"), QColor(255, 0, 0));
        QCOMPARE(text(p, "lblWCompare"), QStringLiteral("표준체중 입니다."));
        QCOMPARE(colour(p, "lblWCompare"), QColor(0, 0, 255));
        QCOMPARE(text(p, "lblFatRate"), QStringLiteral("비만도:0.0%"));
        QCOMPARE(text(p, "lblFCompare"), QStringLiteral("0.0%"));
        QCOMPARE(colour(p, "lblFCompare"), QColor(128, 0, 128));
        QCOMPARE(shownFace(p), 1);
        for (int c = 1; c <= 6; ++c)
            for (const char *base : {"lblDate", "lblHeight", "lblWeight", "lblFatRate"})
                QVERIFY(p.item(QLatin1String(base) + QString::number(c))->text.isEmpty());
        for (const char *s : {"Series1", "Series2", "Series5", "Series6"})
            QVERIFY(points(p, "HChart", s).isEmpty());
        QVERIFY(points(p, "Chart2", "Series3").isEmpty());
        QVERIFY(points(p, "Chart3", "Series9").isEmpty());
        QVERIFY(text(p, "QrmMsg").startsWith(QStringLiteral("현재 신장이 같은 연령의 평균 신장보다 150.0cm 작고 ")));
        QVERIFY(text(p, "QrmMsg").endsWith(advice3));
        // The fixed captions stand as they are.
        QVERIFY(p.find(QStringLiteral("성장발육진단표")).size() >= 1);
        QCOMPARE(text(p, "lblSource"),
                 QStringLiteral("※본 자료는 소르미아와 교육과학기술부의 자료를 기초로 하여 작성되었습니다."));
    }

    void heightVerdict_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("expectedColour");
        // The average height of the ten-year-old boy is 150.0.
        QTest::newRow("dH exactly 5") << 155.0 << "5.0cm 큽니다." << QColor(0, 128, 0);
        QTest::newRow("dH 4.9") << 154.9 << "4.9cm 큽니다." << QColor(0, 0, 255);
        QTest::newRow("dH 0") << 150.0 << "표준키 입니다." << QColor(0, 0, 255);
        QTest::newRow("dH exactly -5") << 145.0 << "5.0cm 작습니다." << QColor(0, 0, 255);
        QTest::newRow("dH -5.01") << 144.99 << "5.0cm 작습니다." << QColor(255, 0, 0);
    }
    void heightVerdict()
    {
        QFETCH(double, height);
        QFETCH(QString, verdict);
        QFETCH(QColor, expectedColour);
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        fx->body("kim01", today.addDays(-5), height, 40.0);
        auto r = sheet("'kim01'");
        const ReportPage &p = r->pages()[0];
        QCOMPARE(text(p, "lblHCompare"), verdict);
        QCOMPARE(colour(p, "lblHCompare"), expectedColour);
    }

    void weightVerdict_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QColor>("expectedColour");
        QTest::addColumn<int>("face");
        QTest::addColumn<QString>("rateText");
        // Height 150 of a boy: standard weight 45.
        QTest::newRow("exactly 1.1 S, rate 110") << 49.5 << "4.5kg 초과" << QColor(0, 0, 255) << 3 << "정상";
        QTest::newRow("above 1.1 S") << 49.6 << "4.6kg 초과" << QColor(255, 0, 0) << 3 << "초과";
        QTest::newRow("equal") << 45.0 << "표준체중 입니다." << QColor(0, 0, 255) << 2 << "정상";
        QTest::newRow("exactly 0.9 S, rate 90") << 40.5 << "4.5kg 미달" << QColor(0, 0, 255) << 2 << "정상";
        QTest::newRow("below 0.9 S") << 40.4 << "4.6kg 미달" << QColor(255, 128, 0) << 1 << "미달";
    }
    void weightVerdict()
    {
        QFETCH(double, weight);
        QFETCH(QString, verdict);
        QFETCH(QColor, expectedColour);
        QFETCH(int, face);
        QFETCH(QString, rateText);
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        fx->body("kim01", today.addDays(-5), 150.0, weight);
        auto r = sheet("'kim01'");
        const ReportPage &p = r->pages()[0];
        QCOMPARE(text(p, "lblWCompare"), verdict);
        QCOMPARE(colour(p, "lblWCompare"), expectedColour);
        QCOMPARE(shownFace(p), face);
        const QColor faceColour[] = {QColor(128, 0, 128), QColor(0, 0, 255), QColor(255, 0, 0)};
        QCOMPARE(colour(p, "lblFCompare"), faceColour[face - 1]);
        QVERIFY2(text(p, "QrmMsg").contains(QStringLiteral("%로 ") + rateText + QStringLiteral(" 상태입니다.")),
                 qPrintable(text(p, "QrmMsg")));
        QCOMPARE(text(p, "lblAvgWeight"), QStringLiteral("35.0/45.0"));
    }

    // Rates outside the fixed axis are drawn at its edges; the tables print the real values.
    void obesityClampAndLeadIn()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        const QDate d1 = today.addDays(-100), d2 = today.addDays(-10);
        fx->body("kim01", d1, 150.0, 33.75); // 75 %
        fx->body("kim01", d2, 150.0, 72.0);  // 160 %
        auto r = sheet("'kim01'");
        const ReportPage &p = r->pages()[0];
        const auto rate = points(p, "Chart3", "Series9");
        QCOMPARE(rate.size(), 3);
        QCOMPARE(rate[0].x, ChartSeries::dateToX(d1.addDays(-30)));
        QCOMPARE(rate[0].y, 75.0); // the lead-in keeps the real rate
        QCOMPARE(rate[1].y, 81.0);
        QCOMPARE(rate[2].y, 151.0);
        QCOMPARE(text(p, "lblFatRate1"), QStringLiteral("75.0"));
        QCOMPARE(text(p, "lblFatRate2"), QStringLiteral("160.0"));
        QCOMPARE(text(p, "lblFatRate"), QStringLiteral("비만도:160.0%"));
        QCOMPARE(text(p, "lblFCompare"), QStringLiteral("160.0%"));
        QCOMPARE(text(p, "lblDate1"), d1.toString("yy-MM-dd"));
        const ReportObject *c3 = p.item(QStringLiteral("Chart3"));
        QVERIFY(!c3->chart.yAxis.automatic);
        QCOMPARE(c3->chart.yAxis.min, 80.0);
        QCOMPARE(c3->chart.yAxis.max, 153.0);
    }

    // Lead-in 30 days before the first row, the average curve back in time and the margin series.
    void heightAndWeightSeries()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10, 4); // average 152.0
        const QDate d1 = today.addDays(-200), d2 = today.addDays(-30), d3 = today.addDays(-2);
        fx->body("kim01", d1, 140.0, 50.0);
        fx->body("kim01", d2, 160.0, 40.0);
        fx->body("kim01", d3, 150.0, 44.0);
        auto r = sheet("'kim01'");
        const ReportPage &p = r->pages()[0];
        const auto h = points(p, "HChart", "Series1");
        QCOMPARE(h.size(), 4);
        QCOMPARE(h[0].x, ChartSeries::dateToX(d1.addDays(-30)));
        QCOMPARE(h[0].y, 140.0);
        const auto a = points(p, "HChart", "Series2");
        QCOMPARE(a.size(), 4);
        QCOMPARE(a[0].y, 149.0); // lead-in: the curve's value at the first row (6 months back)
        QCOMPARE(a[1].y, 149.0);
        QCOMPARE(a[2].y, 152.0);
        QCOMPARE(a[3].y, 152.0);
        // Highest so far of heights and curve + 2; lowest - 2.
        const auto top = points(p, "HChart", "Series5");
        QCOMPARE(top.size(), 3);
        QCOMPARE(top[0].y, 151.0);
        QCOMPARE(top[1].y, 162.0);
        QCOMPARE(top[2].y, 162.0);
        const auto bottom = points(p, "HChart", "Series6");
        QCOMPARE(bottom[0].y, 138.0);
        QCOMPARE(bottom[2].y, 138.0);
        // Weight: standard weights 36, 54, 45; highest of weight and standard + 2.
        const auto s = points(p, "Chart2", "Series4");
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0].y, 36.0);
        QCOMPARE(s[2].y, 54.0);
        const auto wTop = points(p, "Chart2", "Series7");
        QCOMPARE(wTop[0].y, 52.0);
        QCOMPARE(wTop[1].y, 56.0);
        const auto wBottom = points(p, "Chart2", "Series8");
        QCOMPARE(wBottom[0].y, 34.0);
        QCOMPARE(wBottom[2].y, 34.0);
        // The margin series are drawn in the chart's own background colour.
        const ReportObject *hc = p.item(QStringLiteral("HChart"));
        QCOMPARE(hc->chart.findSeries("Series5")->color, hc->chart.background);
        QCOMPARE(hc->chart.background, QColor(204, 204, 255));
        QVERIFY(!hc->chart.legend);
    }

    void namesInOrderAndEmptyColumnsAfterSix()
    {
        fx->member("b", QStringLiteral("나영희"), QStringLiteral("여"), 9);
        fx->member("a", QStringLiteral("가민준"), QStringLiteral("남"), 9);
        fx->member("c", QStringLiteral("다은비"), QStringLiteral("여"), 9);
        for (int i = 0; i < 6; ++i)
            fx->body("a", today.addDays(-10 * (i + 1)), 130 + i, 30);
        fx->body("b", today.addDays(-3), 131, 29);
        fx->body("b", today.addDays(-33), 130, 28.5);
        auto r = sheet("'c','b','a'");
        QCOMPARE(r->pages().size(), 3);
        QCOMPARE(text(r->pages()[0], "lblName"), QStringLiteral("가민준"));
        QCOMPARE(text(r->pages()[1], "lblName"), QStringLiteral("나영희"));
        QCOMPARE(text(r->pages()[2], "lblName"), QStringLiteral("다은비"));
        const ReportPage &p = r->pages()[1];
        QCOMPARE(text(p, "lblDate1"), today.addDays(-33).toString("yy-MM-dd"));
        QCOMPARE(text(p, "lblHeight2"), QStringLiteral("131.0"));
        for (int c = 3; c <= 6; ++c)
            for (const char *base : {"lblDate", "lblHeight", "lblWeight", "lblFatRate"})
                QVERIFY(p.item(QLatin1String(base) + QString::number(c))->text.isEmpty());
        QCOMPARE(text(r->pages()[0], "lblDate6"), today.addDays(-10).toString("yy-MM-dd"));
        QCOMPARE(text(r->pages()[2], "lblDate1"), QString());
    }

    void outlineListsTheMembers()
    {
        fx->member("b", QStringLiteral("나영희"), QStringLiteral("여"), 9);
        fx->member("a", QStringLiteral("가민준"), QStringLiteral("남"), 9);
        fx->body("a", today.addDays(-3), 131, 29);
        auto r = sheet("'b','a'");
        QCOMPARE(r->pages().size(), 2);
        ReportPreview preview(r->pages(), nullptr);
        ReportOutlineView *outline = preview.outline();
        QCOMPARE(outline->lines(), (QStringList{QStringLiteral("가민준"), QStringLiteral("  1쪽"), QStringLiteral("나영희"),
                                                QStringLiteral("  2쪽")}));
        outline->itemClicked(outline->findEntry(QStringLiteral("나영희")), 0);
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(preview.pageView()->page().item("lblName")->text, QStringLiteral("나영희"));
        outline->itemClicked(outline->findEntry(QStringLiteral("가민준")), 0);
        QCOMPARE(preview.currentPage(), 0);
    }

    void messageOfTheDay()
    {
        fx->member("a", QStringLiteral("가민준"), QStringLiteral("남"), 10);
        fx->member("b", QStringLiteral("나영희"), QStringLiteral("여"), 10);
        fx->dayMessage("a", today, QStringLiteral("이번 주는 줄넘기 100회!"), QStringLiteral("개별"));
        fx->dayMessage("b", today, QString(), QString());
        fx->dayMessage("b", today.addDays(-1), QStringLiteral("어제 안내문"), QStringLiteral("전체"));
        auto r = sheet("'a','b'");
        QCOMPARE(text(r->pages()[0], "QrmMsg"), QStringLiteral("이번 주는 줄넘기 100회!"));
        QVERIFY(text(r->pages()[1], "QrmMsg").startsWith(QStringLiteral("현재 신장이")));
    }

    void incrementsAreReadAtEachPrint()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10, 4);
        fx->writeConfig("[Data]\nHAVG=0.5\nWAVG=0.36\n");
        auto r = sheet("'kim01'");
        QCOMPARE(text(r->pages()[0], "lblAvgHeight"), QStringLiteral("152.0"));
        QCOMPARE(text(r->pages()[0], "lblAvgWeight"), QStringLiteral("36.4/0.0")); // 35 + 4 * 0.36
        fx->writeConfig("[Data]\nHAVG=1\nWAVG=0.5\n");
        r->Prepare();
        QCOMPARE(text(r->pages()[0], "lblAvgHeight"), QStringLiteral("154.0"));
        QCOMPARE(text(r->pages()[0], "lblAvgWeight"), QStringLiteral("37.0/0.0"));
    }

    void failedAverageReadPrintsNoAverage()
    {
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        fx->body("kim01", today.addDays(-3), 150.0, 45.0);
        fx->env->gym().exec("drop table bodyAverage");
        auto r = sheet("'kim01'");
        const ReportPage &p = r->pages()[0];
        QCOMPARE(text(p, "lblAvgHeight"), QString());
        QCOMPARE(text(p, "lblAvgWeight"), QStringLiteral("/45.0"));
        QCOMPARE(text(p, "lblHCompare"), QString());
        QVERIFY(points(p, "HChart", "Series2").isEmpty());
        QCOMPARE(points(p, "HChart", "Series1").size(), 2);
        QVERIFY(text(p, "QrmMsg").startsWith(QStringLiteral("체중은 표준체중과 같습니다. ")));
    }

    void gymLine_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("line");
        QTest::newRow("bare address") << "jarmit-tkd.kr" << QStringLiteral("자르밋 태권도(http://www.jarmit-tkd.kr)");
        QTest::newRow("address with its own scheme")
            << "http://www.jarmit-tkd.kr/" << QStringLiteral("자르밋 태권도(http://www.jarmit-tkd.kr)");
        QTest::newRow("https, no www") << "https://jarmit-tkd.kr" << QStringLiteral("자르밋 태권도(http://www.jarmit-tkd.kr)");
        QTest::newRow("no address") << "" << QStringLiteral("자르밋 태권도");
    }
    void gymLine()
    {
        QFETCH(QString, address);
        QFETCH(QString, line);
        fx->member("kim01", QStringLiteral("김민수"), QStringLiteral("남"), 10);
        TrptReport r;
        r.FMemberUids = "'kim01'";
        r.setGym(QStringLiteral("자르밋 태권도"), address);
        r.Prepare();
        QCOMPARE(text(r.pages()[0], "lblGymName"), line);
    }

    // A print of several members draws every page exactly as that member's sheet printed alone: the
    // charts are drawn from one kept chart per layout, which must carry nothing of the page before.
    void everyPageAsPrintedAlone()
    {
        struct Who
        {
            const char *uid, *name, *sex;
            int years;
            QList<int> daysBack; // measurements, days before today
        };
        const QList<Who> people = {
            {"a", "김민준", "남", 10, {3, 40, 70, 100, 160, 200, 260, 330}},
            {"b", "박지호", "남", 8, {300, 360}},
            {"c", "윤지우", "여", 9, {}},
            {"d", "이믜나", "여", 11, {5}},
            {"e", "조예준", "남", 7, {10, 130}},
            {"f", "최똠", "여", 12, {2, 25, 50, 80, 110, 140, 170, 200, 230, 260, 290, 320, 350}},
        };
        QStringList uids;
        for (const Who &w : people) {
            fx->member(w.uid, QString::fromUtf8(w.name), QString::fromUtf8(w.sex), w.years);
            for (int i = 0; i < w.daysBack.size(); ++i)
                fx->body(w.uid, today.addDays(-w.daysBack[i]), 120 + w.years * 3 + i * 0.7 - (i % 3) * 0.3,
                         25 + w.years + i * 0.4);
            uids << QStringLiteral("'%1'").arg(QLatin1String(w.uid));
        }
        QTemporaryDir dir;
        const QString all = dir.filePath("all.pdf");
        auto r = sheet(uids.join(','));
        QCOMPARE(r->pages().size(), people.size());
        QVERIFY(r->report().exportPdf(all));
        const QStringList allText = PdfToText::read(all).split(QLatin1Char('\f'));
        QList<QImage> allImages;
        {
            ChartRenderSession run; // as printing holds one for its pages
            for (const ReportPage &page : r->pages())
                allImages << ReportRenderer::image(page, 48);
        }
        // Names are printed in name order, which is the order above.
        for (int i = 0; i < people.size(); ++i) {
            const QString alone = dir.filePath(QStringLiteral("%1.pdf").arg(i));
            auto one = sheet(uids[i]);
            QVERIFY(one->report().exportPdf(alone));
            const QString oneText = PdfToText::read(alone).split(QLatin1Char('\f')).value(0);
            QVERIFY2(oneText.contains(QString::fromUtf8(people[i].name)), qPrintable(oneText));
            QCOMPARE(allText.value(i), oneText);
            QCOMPARE(pagePixels(all, i + 1), pagePixels(alone, 1));
            QCOMPARE(allImages[i], ReportRenderer::image(one->pages()[0], 48));
        }
        // The page of a member with two measurements long ago still labels its months, and a reader
        // of the PDF does not join a two-line label into one number ("26-" over "01" read "2601").
        const QDate d = today.addDays(-360), month = QDate(d.year(), d.month(), 1).addMonths(1);
        QVERIFY2(allText.value(1).contains(month.toString("yy") + QChar(0x2013)), qPrintable(allText.value(1)));
        QVERIFY2(!allText.value(1).contains(month.toString("yyMM")), qPrintable(allText.value(1)));
        // Spaced captions keep their blanks for a reader.
        QVERIFY2(allText.value(0).contains(QStringLiteral("측 정 일")), qPrintable(allText.value(0)));
    }

    void nobodyToPrint()
    {
        auto r = sheet("'nobody'");
        QCOMPARE(r->pages().size(), 1);
        QVERIFY(!r->pages()[0].item(QStringLiteral("lblName")));
    }

    // A member who cannot be read when the sheet is prepared (deleted after the list was read, or a read
    // that fails) gets no page and is named in one warning; the others print as usual, with no blank
    // page left behind.
    void unreadableMemberGetsNoSheet_data()
    {
        QTest::addColumn<QString>("behindTheList"); // SQL run right after the member list was read
        QTest::addColumn<QStringList>("names");      // the pages printed
        QTest::addColumn<QString>("named");          // the warning's line for the member left out
        QTest::newRow("middle one deleted") << "delete from members where uid='b'"
                                            << QStringList{QStringLiteral("가영"), QStringLiteral("다영")}
                                            << QStringLiteral("b (회원 정보가 없습니다)");
        QTest::newRow("last one deleted") << "delete from members where uid='c'"
                                          << QStringList{QStringLiteral("가영"), QStringLiteral("나영")}
                                          << QStringLiteral("c (회원 정보가 없습니다)");
        QTest::newRow("no one readable") << "alter table members change sex gender varchar(10)" << QStringList()
                                         << QStringLiteral("a (");
    }
    void unreadableMemberGetsNoSheet()
    {
        QFETCH(QString, behindTheList);
        QFETCH(QStringList, names);
        QFETCH(QString, named);
        fx->member("a", QStringLiteral("가영"), QStringLiteral("여"), 9);
        fx->member("b", QStringLiteral("나영"), QStringLiteral("여"), 9);
        fx->member("c", QStringLiteral("다영"), QStringLiteral("여"), 9);
        RecordingMessageService rec;
        TrptReport r;
        r.FMemberUids = "'a','b','c'";
        r.setNow(QDateTime(today, QTime(9, 0)));
        bool changed = false;
        r.report().setBeforePrint([&](Report &rep) {
            r.QuickRepBeforePrint(rep);
            if (!std::exchange(changed, true))
                fx->env->gym().exec(behindTheList);
        });
        QCOMPARE(r.Prepare(), !names.isEmpty());
        QStringList printed;
        for (const ReportPage &p : r.pages())
            printed << text(p, "lblName");
        QCOMPARE(printed, names);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Warning);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("다음 회원의 정보를 읽을 수 없어 성장발육진단표를 인쇄하지 "
                                                           "않았습니다.\n") + named),
                 qPrintable(rec.last().text));
        for (const QString &n : names)
            QVERIFY(!rec.last().text.contains(n));
        if (names.isEmpty()) {
            // Nothing to print: no empty preview, no empty file.
            const QString pdf = QDir::temp().filePath(QStringLiteral("zarq2-growth-none.pdf"));
            QFile::remove(pdf);
            QString error;
            QVERIFY(!r.ExportPdf(pdf, &error));
            QCOMPARE(error, QStringLiteral("인쇄할 수 있는 회원이 없습니다."));
            QVERIFY(!QFile::exists(pdf));
            bool opened = false;
            QTimer::singleShot(0, [&] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    opened = true;
                    w->close();
                }
            });
            QCOMPARE(r.Preview(), 0);
            QCoreApplication::processEvents();
            QVERIFY(!opened);
        }
    }

    // Identifiers are bound as parameters: quotes and SQL in them are only text.
    void identifiersAreParameters()
    {
        fx->member("o'k", QStringLiteral("오경"), QStringLiteral("남"), 10);
        fx->member("a", QStringLiteral("가민준"), QStringLiteral("남"), 10);
        auto r = sheet("'o''k','x'') or (''1''=''1'");
        QCOMPARE(r->pages().size(), 1);
        QCOMPARE(text(r->pages()[0], "lblName"), QStringLiteral("오경"));
    }
};

ZARQ2_UI_TEST_MAIN(TestGrowthSheet)
#include "tst_growthsheet.moc"
