// Growth sheets of 100 members with different histories (how many measurements, over which months,
// none at all) written to one PDF, against the peer: the same sheets printed one member at a time.
// Runs alternate, ours then the peer; the figures are the median and range of milliseconds per page.
// The combined PDF must show every page as the member's own PDF does (text and pixels).
// Runs on the private database server (scripts/db start).
#include "goal.h"
#include "pairs.h"
#include "peakrss.h"
#include "db/query.h"
#include "reportfonts.h"
#include "tdm.h"
#include "testdb.h"
#include "trptreport.h"
#include "uidlist.h"
#include "zapplication.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The pages' texts as a reader sees them.
QStringList pageTexts(const QString &pdf)
{
    QStringList pages = QString::fromUtf8(run("pdftotext", {"-enc", "UTF-8", pdf, "-"})).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The pages drawn by poppler at a low resolution.
QList<QImage> pagePixels(const QString &pdf, const QString &dir, const QString &stem)
{
    run("pdftoppm", {"-r", "30", "-png", pdf, QDir(dir).filePath(stem)});
    QList<QImage> out;
    const QStringList files = QDir(dir).entryList({stem + "-*.png"}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        out << QImage(QDir(dir).filePath(f)).convertToFormat(QImage::Format_RGB32);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ZApplication app(argc, argv);
    ReportFonts::install();
    constexpr int members = 100;
    // ZARQ2_BENCH_RUNS=1 for a single pair under a profiler.
    const int runs = qMax(1, qEnvironmentVariableIntValue("ZARQ2_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("ZARQ2_BENCH_RUNS") : 5);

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
        // Histories differ: none, one, a few long ago, a year monthly, every other month, ...
        const int count = i % 7 == 0 ? 0 : i % 7 == 1 ? 1 : i % 7 == 2 ? 2 : 3 + (i * 5) % 11;
        const int every = 1 + i % 3;
        const int start = i % 7 == 2 ? 200 + i : 3 + i % 17;
        for (int m = 0; m < count; ++m)
            bodies << QStringLiteral("('%1', '%2', %3, %4, 0)")
                          .arg(uid, today.addDays(-start - m * every * 30).toString(Qt::ISODate))
                          .arg(115 + i % 37 - m * 0.4 + (m % 3) * 0.3)
                          .arg(22 + i % 23 - m * 0.2 + (m % 2) * 0.5);
    }
    env.gym().exec("insert into members (uid, uname, uyear, umonth, uday, sex, bigo, uclass) values " + rows.join(','));
    env.gym().exec("insert into DatebodyList (uid, setdate, stature, weight, bust) values " + bodies.join(','));

    // growth_bench DIR keeps the PDFs in DIR for looking at.
    QTemporaryDir tmp;
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path());
    const QDateTime now = QDateTime::currentDateTime();
    auto sheet = [&](const QStringList &who) {
        auto r = std::make_unique<TrptReport>();
        r->setGym(QStringLiteral("자르밋 태권도"), QStringLiteral("jarmit-tkd.kr"));
        r->setNow(now);
        r->FMemberUids = JoinUidList(who);
        return r;
    };
    QList<double> ours, peer;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        {
            auto r = sheet(uids);
            QElapsedTimer t;
            t.start();
            r->Prepare();
            QString error;
            if (!r->report().exportPdf(out.filePath(QStringLiteral("growth.pdf")), &error)) {
                std::fprintf(stderr, "growth_bench: PDF failed: %s\n", qPrintable(error));
                return 1;
            }
            ours << double(t.nsecsElapsed()) / 1e6 / members;
            pages = r->pages().size();
        }
        {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < members; ++i) {
                auto r = sheet({uids[i]});
                r->Prepare();
                if (!r->report().exportPdf(out.filePath(QStringLiteral("alone%1.pdf").arg(i, 3, 10, QLatin1Char('0'))))) {
                    std::fprintf(stderr, "growth_bench: PDF of %s failed\n", qPrintable(uids[i]));
                    return 1;
                }
            }
            peer << double(t.nsecsElapsed()) / 1e6 / members;
        }
    }
    const double rssMb = peakRssKb() / 1024.0;
    if (pages != members) {
        std::fprintf(stderr, "growth_bench: %d pages for %d members\n", pages, members);
        return 1;
    }

    // Each page of the combined print against the member's own print. The members are printed in
    // name order, which is the order of their identifiers here.
    const QStringList texts = pageTexts(out.filePath("growth.pdf"));
    const QList<QImage> pixels = pagePixels(out.filePath("growth.pdf"), out.path(), "all");
    int differ = 0;
    for (int i = 0; i < members; ++i) {
        const QString alone = out.filePath(QStringLiteral("alone%1.pdf").arg(i, 3, 10, QLatin1Char('0')));
        const QList<QImage> own = pagePixels(alone, out.path(), QStringLiteral("own%1").arg(i));
        const bool same = texts.value(i) == pageTexts(alone).value(0) && own.size() == 1 && pixels.value(i) == own[0];
        if (!same) {
            ++differ;
            std::fprintf(stderr, "growth_bench: page %d differs from %s printed alone\n", i + 1, qPrintable(uids[i]));
        }
    }

    constexpr double goalMs = 12, goalRssMb = 150;
    const Spread o = spreadOf(ours), p = spreadOf(peer);
    Goals goals("growth_bench");
    goals.line(QStringLiteral("%1 growth sheets (different histories) to one PDF: median %2 ms/page (range %3-%4, %5 runs; "
                              "ratio to goal %6)")
                   .arg(pages).arg(o.median, 0, 'f', 2).arg(o.low, 0, 'f', 2).arg(o.high, 0, 'f', 2).arg(runs)
                   .arg(o.median / goalMs, 0, 'f', 2),
               QStringLiteral("<= %1 ms/page").arg(goalMs, 0, 'f', 0), o.median <= goalMs);
    goals.line(QStringLiteral("against the peer, one member at a time: median %1 ms/page (range %2-%3); ours/peer %4")
                   .arg(p.median, 0, 'f', 2).arg(p.low, 0, 'f', 2).arg(p.high, 0, 'f', 2).arg(o.median / p.median, 0, 'f', 2),
               QStringLiteral("ours/peer <= 1.00"), o.median <= p.median);
    goals.line(QStringLiteral("pages identical to the member printed alone: %1 of %2").arg(members - differ).arg(members),
               QStringLiteral("all"), differ == 0);
    goals.line(QStringLiteral("peak RSS %1 MB (ratio to goal %2)").arg(rssMb, 0, 'f', 1).arg(rssMb / goalRssMb, 0, 'f', 2),
               QStringLiteral("< %1 MB").arg(goalRssMb, 0, 'f', 0), rssMb < goalRssMb);
    return goals.exitCode();
}
