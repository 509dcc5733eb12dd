// 100 pages of a sheet like the growth sheet (three line charts of a year's points, twenty labels and a
// full-page background picture) prepared by the report engine and written to one PDF, against the peer:
// the same pages drawn by hand with QPainter on a QPdfWriter, the charts made with Qt Charts, as a
// program without a report engine would draw them. Runs alternate, ours then the peer; the figures are
// the median and range of milliseconds per page, and of the pairs' ratios. Also the peak memory.
// Exits non-zero when a figure misses its goal.
#include "goal.h"
#include "pairs.h"
#include "peakrss.h"
#include "benchsheet.h"
#include "reportfonts.h"
#include <QApplication>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QValueAxis>
#include <cstdio>

namespace {

// The peer: each page drawn straight onto the PDF writer, at the same places and sizes in millimetres.
bool drawByHand(const DataSet &members, const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    pdf.setResolution(300);
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    const double dotsPerMm = pdf.resolution() / 25.4;
    const auto mm = [dotsPerMm](const QRectF &r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
    };
    const QImage background = QImage::fromData(BenchSheet::backgroundJpeg(), "JPEG");
    const QColor backs[] = {QColor(204, 204, 255), QColor(225, 203, 252), Qt::white};
    QGraphicsScene scene;
    for (int page = 0; page < members.rowCount(); ++page) {
        if (page > 0 && !pdf.newPage())
            return false;
        const QString name = members.value(page, 0).toString();
        const double height = members.value(page, 1).toDouble();
        p.drawImage(mm(QRectF(0, 0, 190, 276.8)), background);
        for (int i = 0; i < 20; ++i) {
            QFont f(QStringLiteral("굴림"));
            f.setPointSizeF(9 + i % 3);
            f.setBold(i % 4 == 0);
            p.setFont(f);
            p.setPen(QPen(Qt::black, 0));
            const QRectF r = mm(QRectF(4.5 + (i % 4) * 45, 20 + (i / 4) * 8, 44, 7));
            p.drawRect(r);
            p.drawText(r, Qt::AlignCenter,
                       i == 0 ? name : QStringLiteral("측정 항목 %1: %2").arg(i).arg(QLocale().toString(height, 'f', 1)));
        }
        const double base = 110 + page % 30;
        for (int c = 1; c <= 3; ++c) {
            auto *chart = new QChart;
            chart->setAnimationOptions(QChart::NoAnimation);
            chart->legend()->hide();
            chart->setBackgroundBrush(backs[c - 1]);
            auto *x = new QDateTimeAxis;
            x->setFormat(QStringLiteral("yy-MM"));
            auto *y = new QValueAxis;
            QFont axisFont;
            axisFont.setPointSizeF(7);
            x->setLabelsFont(axisFont);
            y->setLabelsFont(axisFont);
            chart->addAxis(x, Qt::AlignBottom);
            chart->addAxis(y, Qt::AlignLeft);
            const QColor colors[] = {Qt::red, QColor(0, 0, 160), backs[c - 1], backs[c - 1]};
            const QDate start(2009, 1, 15);
            for (int s = 0; s < 4; ++s) {
                auto *series = new QLineSeries;
                series->setPen(QPen(colors[s], s < 2 ? 3 : 1));
                for (int m = 0; m <= 12; ++m) {
                    const double v = base / c + m * 0.5;
                    const double values[] = {v, v - 1 + (m % 3) * 0.4, v + 2, v - 3};
                    series->append(double(start.addMonths(m).startOfDay().toMSecsSinceEpoch()), values[s]);
                }
                chart->addSeries(series);
                series->attachAxis(x);
                series->attachAxis(y);
            }
            const QRectF target = mm(QRectF(17.2, 74.1 + (c - 1) * 50, 116.4, 45));
            // Laid out at screen size (96 dpi), drawn scaled into its place, as the engine does.
            const QSizeF screen(116.4 / 25.4 * 96, 45 / 25.4 * 96);
            chart->resize(screen);
            scene.addItem(chart);
            scene.setSceneRect(QRectF(QPointF(0, 0), screen));
            scene.render(&p, target, scene.sceneRect());
            scene.removeItem(chart);
            delete chart;
        }
    }
    return p.end();
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportFonts::install();
    constexpr int pages = 100;
    constexpr int runs = 7;

    DataSet members = BenchSheet::members(pages);

    QTemporaryDir out;
    QList<double> prepares, totals, peers, ratios;
    qint64 pdfBytes = 0, peerBytes = 0;
    for (int run = 0; run < runs; ++run) {
        const QString ours = out.filePath(QStringLiteral("bench%1.pdf").arg(run));
        {
            Report r(BenchSheet::layout());
            r.setDataSet("Query", &members);
            r.setBandBeforePrint("Band1", [](Report &rep, ReportBand &) { BenchSheet::fillCharts(rep); });
            QElapsedTimer t;
            t.start();
            r.prepare();
            const double prepared = double(t.nsecsElapsed()) / 1e6;
            QString error;
            if (!r.exportPdf(ours, &error) || r.pageCount() != pages) {
                std::fprintf(stderr, "report_bench: failed: %s (%d pages)\n", qPrintable(error), r.pageCount());
                return 1;
            }
            const double total = double(t.nsecsElapsed()) / 1e6;
            pdfBytes = QFileInfo(ours).size();
            prepares << prepared / pages;
            totals << total / pages;
        }
        const QString peer = out.filePath(QStringLiteral("peer%1.pdf").arg(run));
        QElapsedTimer t;
        t.start();
        if (!drawByHand(members, peer)) {
            std::fprintf(stderr, "report_bench: the peer's PDF failed\n");
            return 1;
        }
        peers << double(t.nsecsElapsed()) / 1e6 / pages;
        peerBytes = QFileInfo(peer).size();
        ratios << totals.last() / peers.last();
        QFile::remove(ours);
        QFile::remove(peer);
    }
    Goals goals("report_bench");
    std::printf("report_bench: %d pages (3 line charts, 20 labels, background picture) to PDF, %d pairs\n", pages, runs);
    const Spread p = spreadOf(prepares), t = spreadOf(totals), h = spreadOf(peers), r = spreadOf(ratios);
    // The engine is there so that sheets need not be drawn by hand: it must be no slower, nor its files larger.
    goals.line(QStringLiteral("prepare + PDF median %1 ms/page (range %2-%3; of it prepare %4); drawn by hand with QPainter and "
                              "Qt Charts %5 ms/page (range %6-%7); ratio %8 (range %9-%10)")
                   .arg(t.median, 0, 'f', 2).arg(t.low, 0, 'f', 2).arg(t.high, 0, 'f', 2).arg(p.median, 0, 'f', 2)
                   .arg(h.median, 0, 'f', 2).arg(h.low, 0, 'f', 2).arg(h.high, 0, 'f', 2)
                   .arg(r.median, 0, 'f', 2).arg(r.low, 0, 'f', 2).arg(r.high, 0, 'f', 2),
               QStringLiteral("ratio <= 1.00"), r.median <= 1.0);
    const double ourKb = pdfBytes / 1024.0 / pages, peerKb = peerBytes / 1024.0 / pages;
    goals.line(QStringLiteral("PDF %1 KB/page, by hand %2 KB/page").arg(ourKb, 0, 'f', 1).arg(peerKb, 0, 'f', 1),
               QStringLiteral("no larger than by hand"), ourKb <= peerKb);
    const double rssMb = peakRssKb() / 1024.0;
    goals.line(QStringLiteral("peak RSS %1 MB").arg(rssMb, 0, 'f', 1), QStringLiteral("< 400 MB"), rssMb < 400);
    return goals.exitCode();
}
