// A prepared report of 100 pages like the growth sheet saved to a file and opened again, as the
// preview's 저장 and 열기 do: milliseconds for both against the goal of one second.
#include "goal.h"
#include "benchsheet.h"
#include "pairs.h"
#include "preparedreport.h"
#include "reportfonts.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform so the benchmark runs without a display, but keeps a
    // platform that is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportFonts::install();
    constexpr int pages = 100;
    constexpr int runs = 5;
    constexpr double goalMs = 1000;

    DataSet members = BenchSheet::members(pages);
    Report report(BenchSheet::layout());
    report.setDataSet("Query", &members);
    // Before each print of Band1, the current row's uname becomes an outline entry and the charts
    // are filled.
    report.setBandBeforePrint("Band1", [&members](Report &r, ReportBand &) {
        r.addOutlineEntry(members.fieldByName("uname").toString());
        BenchSheet::fillCharts(r);
    });
    report.prepare();
    // A page count other than 100 would time a different report, so the run stops with exit code
    // 1.
    if (report.pageCount() != pages) {
        std::fprintf(stderr, "prepared_bench: %d pages instead of %d\n", report.pageCount(), pages);
        return 1;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("bench.zpr");
    QList<double> totals, saves, opens;
    for (int run = 0; run < runs; ++run) {
        PreparedReport out;
        out.title = report.layout().name;
        out.pages = report.pages();
        QElapsedTimer t;
        // The timer starts only after the pages are copied into out, so the copy is not counted in
        // the save time.
        t.start();
        QString error;
        if (!out.save(file, &error)) {
            std::fprintf(stderr, "prepared_bench: save failed: %s\n", qPrintable(error));
            return 1;
        }
        // The timer keeps running, so total covers save plus load, and the open time is the
        // difference: total 620 ms with saved 400 ms gives open 220 ms.
        const double saved = double(t.nsecsElapsed()) / 1e6;
        PreparedReport in;
        // A load with the wrong page count also fails the run, even if error is empty.
        if (!in.load(file, &error) || in.pages.size() != pages) {
            std::fprintf(stderr, "prepared_bench: open failed: %s\n", qPrintable(error));
            return 1;
        }
        const double total = double(t.nsecsElapsed()) / 1e6;
        totals << total;
        saves << saved;
        opens << total - saved;
    }
    const Spread t = spreadOf(totals);
    Goals goals("prepared_bench");
    goals.line(QStringLiteral("%1-page prepared report saved and reopened in median %2 ms (range %3-%4; save %5, open %6; "
                              "file %7 KB; %8 runs; ratio to goal %9)")
                   .arg(pages)
                   .arg(t.median, 0, 'f', 0).arg(t.low, 0, 'f', 0).arg(t.high, 0, 'f', 0)
                   .arg(spreadOf(saves).median, 0, 'f', 0).arg(spreadOf(opens).median, 0, 'f', 0)
                   .arg(QFileInfo(file).size() / 1024).arg(runs).arg(t.median / goalMs, 0, 'f', 2),
               QStringLiteral("< %1 ms").arg(goalMs, 0, 'f', 0), t.median < goalMs);
    return goals.exitCode();
}
