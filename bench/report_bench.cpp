// 100 pages of a sheet like the growth sheet (three line charts of a year's points, twenty labels and a
// full-page background picture) prepared and written to one PDF: milliseconds per page and peak memory.
#include "pairs.h"
#include "peakrss.h"
#include "benchsheet.h"
#include "reportfonts.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>


int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportFonts::install();
    constexpr int pages = 100;
    constexpr int runs = 5;

    DataSet members = BenchSheet::members(pages);

    QTemporaryDir out;
    QList<double> prepares, totals;
    qint64 pdfBytes = 0;
    for (int run = 0; run < runs; ++run) {
        Report r(BenchSheet::layout());
        r.setDataSet("Query", &members);
        r.setBandBeforePrint("Band1", [](Report &rep, ReportBand &) { BenchSheet::fillCharts(rep); });
        QElapsedTimer t;
        t.start();
        r.prepare();
        const double prepared = double(t.nsecsElapsed()) / 1e6;
        QString error;
        if (!r.exportPdf(out.filePath(QStringLiteral("bench%1.pdf").arg(run)), &error) || r.pageCount() != pages) {
            std::fprintf(stderr, "report_bench: failed: %s (%d pages)\n", qPrintable(error), r.pageCount());
            return 1;
        }
        const double total = double(t.nsecsElapsed()) / 1e6;
        pdfBytes = QFileInfo(out.filePath(QStringLiteral("bench%1.pdf").arg(run))).size();
        prepares << prepared / pages;
        totals << total / pages;
    }
    std::printf("report_bench: %d pages (3 line charts, 20 labels, background picture) to PDF\n", pages);
    const Spread p = spreadOf(prepares), t = spreadOf(totals);
    std::printf("report_bench: prepare median %.2f ms/page (range %.2f-%.2f), prepare + PDF median %.2f ms/page "
                "(range %.2f-%.2f), %d runs\n",
                p.median, p.low, p.high, t.median, t.low, t.high, runs);
    std::printf("report_bench: PDF %.1f KB/page, peak RSS %.1f MB\n", pdfBytes / 1024.0 / pages, peakRssKb() / 1024.0);
    return 0;
}
