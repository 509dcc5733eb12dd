// 100 sheet pages (three line charts of members with different histories, twenty labels, a full-page
// background picture) exported to PNG, JPEG, BMP, GIF and HTML, each against the PDF export of the
// same pages in the same run: the median of interleaved pairs (format, PDF, format, PDF, ...) with
// the range. Goals: each format within 4 s on 8 cores; and, run again on 2 cores (the program starts
// itself pinned to two), within 2.5 times the PDF time. Exits non-zero when a figure misses its goal.
#include "goal.h"
#include "benchsheet.h"
#include "reportexport.h"
#include "reportfonts.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sched.h>

namespace {

// Each member's own history: its own start, length and values.
void fillHistory(Report &rep)
{
    const int line = rep.lineNumber();
    const QDate start = QDate(2008, 1 + line % 12, 15);
    const int months = 3 + line % 10;
    for (int c = 1; c <= 3; ++c) {
        ChartSpec &chart = rep.chart(QStringLiteral("Chart%1").arg(c));
        chart.clearPoints();
        for (int m = 0; m <= months; ++m) {
            const QDate d = start.addMonths(m * (1 + line % 2));
            const double v = (100 + line % 37) / c + m * (0.3 + line % 5 * 0.2);
            chart.series[0].addDate(d, v);
            chart.series[1].addDate(d, v - 1 + (m % 3) * 0.4);
            chart.series[2].addDate(d, v + 2);
            chart.series[3].addDate(d, v - 3);
        }
    }
}

double seconds(const std::function<bool()> &f)
{
    QElapsedTimer t;
    t.start();
    if (!f()) {
        std::fprintf(stderr, "export_bench: an export failed\n");
        std::exit(2);
    }
    return double(t.nsecsElapsed()) / 1e9;
}

struct Figure
{
    double median, low, high;
};

Figure figure(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.first(), v.last()};
}

} // namespace

int main(int argc, char **argv)
{
    // --cores N: pin this process to the first N processors before any thread starts.
    // --format F: only that format (for a profiler).
    int cores = 0;
    QByteArray only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--cores") == 0)
            cores = atoi(argv[i + 1]);
        else if (qstrcmp(argv[i], "--format") == 0)
            only = QByteArray(argv[i + 1]).toUpper();
    }
    if (cores > 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c = 0, n = 0; c < CPU_SETSIZE && n < cores; ++c) {
            cpu_set_t mine;
            sched_getaffinity(0, sizeof mine, &mine);
            if (CPU_ISSET(c, &mine)) {
                CPU_SET(c, &set);
                ++n;
            }
        }
        sched_setaffinity(0, sizeof set, &set);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportFonts::install();
    constexpr int pages = 100;
    constexpr int pairs = 3;

    DataSet members = BenchSheet::members(pages);
    Report r(BenchSheet::layout());
    r.setDataSet("Query", &members);
    r.setBandBeforePrint("Band1", [](Report &rep, ReportBand &) { fillHistory(rep); });
    r.prepare();
    if (r.pageCount() != pages) {
        std::fprintf(stderr, "export_bench: %d pages instead of %d\n", r.pageCount(), pages);
        return 2;
    }
    const QList<ReportPage> sheets = r.pages();
    QTemporaryDir out;
    const int threads = QThread::idealThreadCount();
    const bool eightCores = threads >= 8;
    std::printf("export_bench: %d pages, %d processors%s\n", pages, threads, cores ? " (pinned)" : "");

    Goals goals("export_bench");
    const char *formats[] = {"PNG", "JPEG", "BMP", "GIF", "HTML"};
    for (const char *format : formats) {
        if (!only.isEmpty() && only != format)
            continue;
        QList<double> ours, pdf;
        for (int i = 0; i < pairs; ++i) {
            const QString base = out.filePath(QStringLiteral("%1-%2").arg(QLatin1String(format)).arg(i));
            ours << seconds([&] {
                if (qstrcmp(format, "HTML") == 0)
                    return ReportExport::html(sheets, base + ".html", "bench", 110);
                return !ReportExport::images(sheets, base + "." + QString::fromLatin1(format).toLower(), format, 150).isEmpty();
            });
            pdf << seconds([&] { return ReportExport::pdf(sheets, base + ".pdf", "bench"); });
            QDir(out.path()).removeRecursively();
            QDir().mkpath(out.path());
        }
        const Figure f = figure(ours), p = figure(pdf);
        const double ratio = f.median / p.median;
        const QString figure = QStringLiteral("%1 %2 s (range %3-%4) vs PDF %5 s (range %6-%7), %8x PDF")
                                   .arg(QLatin1String(format), -4)
                                   .arg(f.median, 0, 'f', 2).arg(f.low, 0, 'f', 2).arg(f.high, 0, 'f', 2)
                                   .arg(p.median, 0, 'f', 2).arg(p.low, 0, 'f', 2).arg(p.high, 0, 'f', 2)
                                   .arg(ratio, 0, 'f', 2);
        if (cores == 0 && eightCores)
            goals.line(figure, QStringLiteral("<= 4 s (ratio to goal %1)").arg(f.median / 4.0, 0, 'f', 2), f.median <= 4.0);
        else
            goals.line(figure, QStringLiteral("<= 2.5x PDF (ratio to goal %1)").arg(ratio / 2.5, 0, 'f', 2), ratio <= 2.5);
    }
    std::fflush(stdout);
    // The same on two processors, measured by a copy of this program pinned to them.
    if (cores == 0) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{"--cores", "2"};
        if (!only.isEmpty())
            args << "--format" << QString::fromLatin1(only);
        child.start(QCoreApplication::applicationFilePath(), args);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
            return 2;
        // Its figures are its own lines, each with its verdict.
        return child.exitCode() || goals.missed() ? 1 : 0;
    }
    return goals.exitCode();
}
