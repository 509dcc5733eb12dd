// Growth sheets of 100 members, each with a year of monthly measurements, prepared and written to one
// PDF: milliseconds per page. Runs on the private database server (scripts/db start).
#include "peakrss.h"
#include "db/query.h"
#include "reportfonts.h"
#include "tdm.h"
#include "testdb.h"
#include "trptreport.h"
#include "uidlist.h"
#include "zapplication.h"
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>


int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ZApplication app(argc, argv);
    ReportFonts::install();
    constexpr int members = 100;
    // ZARQ2_BENCH_RUNS=1 for a single run under a profiler.
    const int runs = qMax(1, qEnvironmentVariableIntValue("ZARQ2_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("ZARQ2_BENCH_RUNS") : 3);

    TestDb::Environment env({QStringLiteral("db/demo-gym.sql")});
    env.connectGym();
    const QDate today = QDate::currentDate();
    QStringList uids, rows, bodies;
    for (int i = 0; i < members; ++i) {
        const QString uid = QStringLiteral("bench%1").arg(i, 3, 10, QLatin1Char('0'));
        uids << uid;
        const QDate birth = today.addYears(-7 - i % 8).addDays(-i * 3);
        rows << QStringLiteral("('%1', '회원%2', %3, '%4', '%5', '%6', '입관', 'Class 1')")
                    .arg(uid)
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(birth.year())
                    .arg(birth.month())
                    .arg(birth.day())
                    .arg(i % 2 ? QStringLiteral("여") : QStringLiteral("남"));
        for (int m = 0; m < 12; ++m)
            bodies << QStringLiteral("('%1', '%2', %3, %4, 0)")
                          .arg(uid, today.addMonths(-m).addDays(-3).toString(Qt::ISODate))
                          .arg(120 + i % 30 - m * 0.4)
                          .arg(25 + i % 20 - m * 0.2);
    }
    env.gym().exec("insert into members (uid, uname, uyear, umonth, uday, sex, bigo, uclass) values " + rows.join(','));
    env.gym().exec("insert into DatebodyList (uid, setdate, stature, weight, bust) values " + bodies.join(','));

    // growth_bench DIR keeps the PDFs in DIR for looking at.
    QTemporaryDir tmp;
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path());
    double best = 1e300, bestPrepare = 1e300;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        TrptReport r;
        r.setGym(QStringLiteral("자르밋 태권도"), QStringLiteral("jarmit-tkd.kr"));
        r.FMemberUids = JoinUidList(uids);
        QElapsedTimer t;
        t.start();
        r.Prepare();
        const double prepared = double(t.nsecsElapsed()) / 1e6;
        QString error;
        if (!r.report().exportPdf(out.filePath(QStringLiteral("growth%1.pdf").arg(run)), &error)) {
            std::fprintf(stderr, "growth_bench: PDF failed: %s\n", qPrintable(error));
            return 1;
        }
        const double total = double(t.nsecsElapsed()) / 1e6;
        pages = r.pages().size();
        best = qMin(best, total);
        bestPrepare = qMin(bestPrepare, prepared);
    }
    if (pages != members) {
        std::fprintf(stderr, "growth_bench: %d pages for %d members\n", pages, members);
        return 1;
    }
    constexpr double goalMs = 12, goalRssMb = 150;
    const double msPerPage = best / pages, rssMb = peakRssKb() / 1024.0;
    std::printf("growth_bench: %d growth sheets to PDF: %.2f ms/page (prepare %.2f ms/page, best of %d); "
                "goal <= %.0f ms/page, ratio %.2f\n",
                pages, msPerPage, bestPrepare / pages, runs, goalMs, msPerPage / goalMs);
    std::printf("growth_bench: peak RSS %.1f MB; goal < %.0f MB, ratio %.2f\n", rssMb, goalRssMb, rssMb / goalRssMb);
    return 0;
}
