/*
 * Builds the page used by the report benchmarks: a layout with one band bound to the dataset
 * "Query", a dataset of members to feed it, and a band handler that refills the charts. The layout
 * draws an in-memory JPEG background first, then twenty labels in a four-column grid, then three
 * line charts, each with four series. The handler indexes each chart's series by the order in
 * which `layout()` adds them (measured, standard, upper, lower), so the two must change together.
 * It must be installed before the band prints so that each page gets its own points.
 */
#pragma once
// The page the report benchmarks draw: like the growth sheet, a full-page background picture, twenty
// labels and three line charts of a year's points, over the dataset "Query" (uname, height).
#include "dataset.h"
#include "report.h"
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

namespace BenchSheet {

inline QByteArray backgroundJpeg()
{
    QImage img(1122, 1635, QImage::Format_RGB32); // 190 x 276.8 mm at 150 dpi
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(255, 250, 240));
    g.setColorAt(1, QColor(255, 235, 210));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(255, 140, 0), 18));
    // The 18-px pen is centred on the outline, so insetting the rectangle by 12 px keeps the whole
    // stroke inside the image.
    p.drawRoundedRect(img.rect().adjusted(12, 12, -12, -12), 30, 30);
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

inline ReportLayout layout()
{
    ReportLayout l;
    l.name = QStringLiteral("성장발육진단표");
    ReportBand band;
    band.name = "Band1";
    band.height = 276.8;
    band.dataSet = "Query";
    ReportObject back;
    back.name = "imgFrame";
    back.kind = ReportObject::Kind::Picture;
    back.rect = QRectF(0, 0, 190, 276.8);
    back.picture.setData(backgroundJpeg());
    band.objects << back;
    for (int i = 0; i < 20; ++i) {
        ReportObject t;
        t.name = QStringLiteral("lbl%1").arg(i);
        // Four labels per row, each 45 mm apart and 8 mm down; for example, i = 5 gives column 1
        // and row 1, so x = 49.5 and y = 28.
        t.rect = QRectF(4.5 + (i % 4) * 45, 20 + (i / 4) * 8, 44, 7);
        t.font.size = 9 + i % 3;
        t.font.bold = i % 4 == 0;
        t.alignment = Qt::AlignCenter;
        t.borders = ReportObject::AllBorders;
        // Only the first label shows the member's name; the others show the height, formatted by
        // `numberFormat`.
        t.text = i == 0 ? QStringLiteral("[Query.\"uname\"]") : QStringLiteral("측정 항목 %1: [Query.\"height\"]").arg(i);
        t.numberFormat = "#,##0.0";
        band.objects << t;
    }
    const QColor backs[] = {QColor(204, 204, 255), QColor(225, 203, 252), Qt::white};
    for (int c = 0; c < 3; ++c) {
        ReportObject ch;
        ch.name = QStringLiteral("Chart%1").arg(c + 1);
        ch.kind = ReportObject::Kind::Chart;
        // The charts are 45 mm tall and start 50 mm apart, at y = 74.1, 124.1 and 174.1, leaving a
        // 5 mm gap between them.
        ch.rect = QRectF(17.2, 74.1 + c * 50, 116.4, 45);
        ch.chart.kind = ChartSpec::Kind::Line;
        ch.chart.xType = ChartSpec::XAxisType::Date;
        ch.chart.background = backs[c];
        ch.chart.xAxis.format = "yy-MM";
        ch.chart.xAxis.multiLine = true;
        ch.chart.xAxis.labelFont.size = 7;
        ch.chart.yAxis.labelFont.size = 7;
        auto &a = ch.chart.addSeries("measured", ChartSeries::Type::Line);
        a.color = Qt::red;
        a.width = 3;
        auto &b = ch.chart.addSeries("standard", ChartSeries::Type::Line);
        b.color = QColor(0, 0, 160);
        b.width = 3;
        // The upper and lower series take the chart's own background colour, so they blend into
        // it.
        ch.chart.addSeries("upper", ChartSeries::Type::Line).color = backs[c];
        ch.chart.addSeries("lower", ChartSeries::Type::Line).color = backs[c];
        band.objects << ch;
    }
    l.bands << band;
    l.propagateUnit();
    return l;
}

// Members for the pages, one page each.
inline DataSet members(int count)
{
    DataSet ds;
    ds.addField("uname");
    ds.addField("height", QMetaType::Double);
    for (int i = 0; i < count; ++i)
        ds.appendRow({QStringLiteral("관원%1").arg(i, 3, 10, QLatin1Char('0')), 120.0 + i % 30});
    return ds;
}

// The band handler: a year of points in each chart, different on every page.
inline void fillCharts(Report &rep)
{
    const double base = 110 + rep.lineNumber() % 30;
    const QDate start = QDate(2009, 1, 15);
    for (int c = 1; c <= 3; ++c) {
        ChartSpec &chart = rep.chart(QStringLiteral("Chart%1").arg(c));
        // Cleared first, so that the previous page's points do not pile up in the same chart.
        chart.clearPoints();
        for (int m = 0; m <= 12; ++m) {
            const QDate d = start.addMonths(m);
            const double v = base / c + m * 0.5;
            chart.series[0].addDate(d, v);
            chart.series[1].addDate(d, v - 1 + (m % 3) * 0.4);
            chart.series[2].addDate(d, v + 2);
            chart.series[3].addDate(d, v - 3);
        }
    }
}

} // namespace BenchSheet
