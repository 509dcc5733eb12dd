#include "chartbuilder.h"
#include "reportfonts.h"
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>
#include <memory>

namespace {

// A year-long monthly chart like the sheets': measured values with their marks, markers at the points.
ChartSpec monthly(double offset, int months = 10, const QDate &start = QDate(2024, 3, 15))
{
    ChartSpec spec;
    spec.kind = ChartSpec::Kind::Line;
    spec.xType = ChartSpec::XAxisType::Date;
    ChartSeries &s = spec.addSeries(QStringLiteral("Series1"), ChartSeries::Type::Line);
    s.marks = true;
    s.pointMarkers = true;
    for (int m = 0; m < months; ++m)
        s.addDate(start.addMonths(m).addDays(m == 9 ? -14 : 0), 120 + m * 0.7 + offset);
    return spec;
}

QImage drawn(const ChartSpec &spec)
{
    QImage img(480, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    ChartBuilder::render(spec, &p, QRectF(0, 0, 480, 300), QSizeF(480, 300));
    return img;
}

}

class TestReportCharts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportFonts::install(); }

    // The axes leave room round the outermost points, and the first month has its label.
    void axesLeaveRoom()
    {
        const ChartSpec spec = monthly(0);
        std::unique_ptr<QChart> chart(ChartBuilder::build(spec));
        auto *x = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(x && y);
        const auto &pts = spec.series[0].points;
        QVERIFY(x->min() <= ChartSeries::dateToX(QDate(2024, 3, 1)));
        QVERIFY(x->max() > pts.last().x);
        QCOMPARE(x->categoriesLabels().value(0), QStringLiteral("24-03"));
        QCOMPARE(x->categoriesLabels().size(), 10); // 24-03 ... 24-12, every month
        // Above the highest point: a marker and its value label.
        QVERIFY(y->max() > pts.last().y + (pts.last().y - pts.first().y) * 0.05);
        QVERIFY(y->min() < pts.first().y);
        // The value alone marks a point, not its date in milliseconds.
        auto *series = qobject_cast<QXYSeries *>(chart->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->pointLabelsFormat(), QStringLiteral("@yPoint"));
    }

    // A fixed range that ends at today (the growth screen's last twelve months) still leaves room for
    // today's marker and value label.
    void fixedRangeLeavesRoomAtItsEnds()
    {
        ChartSpec spec = monthly(0);
        const auto &pts = spec.series[0].points;
        spec.xAxis.automatic = false;
        spec.xAxis.min = pts.first().x;
        spec.xAxis.max = pts.last().x;
        std::unique_ptr<QChart> chart(ChartBuilder::build(spec));
        auto *x = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x);
        QVERIFY(x->max() > pts.last().x);
        QVERIFY(x->min() < pts.first().x);
        // The room is not labelled: a window that starts just after the first of a month and ends
        // just before the first of the next year shows no month outside it.
        spec.xAxis.min = ChartSeries::dateToX(QDate(2024, 3, 3));
        spec.xAxis.max = ChartSeries::dateToX(QDate(2024, 12, 29));
        chart.reset(ChartBuilder::build(spec));
        x = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x->min() < ChartSeries::dateToX(QDate(2024, 3, 1)));
        QVERIFY(x->max() > ChartSeries::dateToX(QDate(2025, 1, 1)));
        QCOMPARE(x->categoriesLabels().value(0), QStringLiteral("24-04"));
        QCOMPARE(x->categoriesLabels().size(), 9); // 24-04 ... 24-12
        // The y range given stays as given.
        spec.yAxis.automatic = false;
        spec.yAxis.min = 100;
        spec.yAxis.max = 140;
        chart.reset(ChartBuilder::build(spec));
        auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
        QCOMPARE(y->min(), 100.0);
        QCOMPARE(y->max(), 140.0);
    }

    // Value labels of points close together are not drawn over each other; apart, each one shows.
    void closeMarksDoNotOverprint()
    {
        ChartSpec spec = monthly(0, 0); // marks and markers, no points yet
        ChartSeries &s = spec.series[0];
        s.addDate(QDate(2025, 1, 10), 150.2);
        s.addDate(QDate(2025, 6, 3), 159.4);
        s.addDate(QDate(2025, 6, 5), 159.7);
        s.addDate(QDate(2025, 12, 20), 161.0);
        QChartView view(ChartBuilder::build(spec));
        view.resize(480, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *series = qobject_cast<QXYSeries *>(view.chart()->series().value(0));
        QVERIFY(series);
        auto shown = [series](int i) {
            return series->pointConfiguration(i).value(QXYSeries::PointConfiguration::LabelVisibility, true).toBool();
        };
        QTRY_VERIFY(shown(0) && shown(1) && !shown(2) && shown(3));
    }

    // A chart kept by a run and given new points draws what a new chart draws.
    void keptChartDrawsLikeANewOne_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::addColumn<int>("beforeMonths");
        QTest::addColumn<int>("afterMonths");
        QTest::addColumn<QDate>("afterStart");
        const QDate start(2024, 3, 15);
        QTest::newRow("same label widths") << 0.0 << 5.0 << 10 << 10 << start;
        // Wider value labels narrow the plot.
        QTest::newRow("wider labels") << -30.0 << 900.0 << 10 << 10 << start;
        QTest::newRow("narrower labels") << 900.0 << -115.0 << 10 << 10 << start;
        // Members measured over other months: other date labels, more or fewer of them.
        QTest::newRow("other months") << 0.0 << 0.0 << 10 << 10 << QDate(2023, 7, 2);
        QTest::newRow("two points after ten") << 0.0 << 3.0 << 10 << 2 << QDate(2023, 1, 20);
        QTest::newRow("ten points after two") << 0.0 << 3.0 << 2 << 10 << start;
        QTest::newRow("one point after ten") << 0.0 << 0.0 << 10 << 1 << QDate(2024, 11, 5);
        QTest::newRow("none after ten") << 0.0 << 0.0 << 10 << 0 << start;
        QTest::newRow("ten after none") << 0.0 << 0.0 << 0 << 10 << start;
    }

    void keptChartDrawsLikeANewOne()
    {
        QFETCH(double, before);
        QFETCH(double, after);
        QFETCH(int, beforeMonths);
        QFETCH(int, afterMonths);
        QFETCH(QDate, afterStart);
        const ChartSpec first = monthly(before, beforeMonths), second = monthly(after, afterMonths, afterStart);
        const QImage fresh = drawn(second);
        QImage again, third;
        {
            ChartRenderSession session;
            drawn(first);
            again = drawn(second);
            // And back: the first chart's state is not left behind in the second's.
            third = drawn(first);
        }
        QVERIFY(fresh == again);
        QVERIFY(third == drawn(first));
        QVERIFY(fresh != drawn(first));
    }
};

QTEST_MAIN(TestReportCharts)
#include "tst_reportcharts.moc"
