// Screens with a large gym, and the start-up: prints each figure with its ratio to its goal.
//  - diet screen with 10,000 active members: open, "전체선택", one resize (goal 100 ms each)
//  - member list refill of 10,000 members, as listed and sorted by name (goal 50 ms)
//  - start to the login window against a minimal Qt dialog program in the same run (goal 2x)
// Runs on the private database server (scripts/db start).
#include "db/query.h"
#include "dietbutton.h"
#include "reportfonts.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmfood.h"
#include "tfmmemberlist.h"
#include "zapplication.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void line(const char *what, double value, double goal, const char *unit)
{
    std::printf("screens_bench: %-44s %8.1f %s  goal <= %.0f %s  ratio %.2f%s\n", what, value, unit, goal, unit,
                value / goal, value <= goal ? "" : "  OVER");
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from starting the program to its first window being up (the program prints the moment).
double startToWindow(const QString &program, const QStringList &env)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : env)
        e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
    const qint64 start = monotonicNs();
    p.start(program, {});
    if (!p.waitForFinished(60000))
        return -1;
    const QByteArray out = p.readAllStandardOutput();
    const int at = int(out.indexOf("shown "));
    if (at < 0)
        return -1;
    const qint64 shown = out.mid(at + 6).trimmed().split('\n').first().toLongLong();
    return double(shown - start) / 1e6;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ZApplication app(argc, argv);
    ReportFonts::install();
    constexpr int members = 10000;
    constexpr int runs = 3;

    TestDb::Environment env;
    env.connectGym();
    // Names spread over the 14 initial groups, all active.
    static const char16_t initials[] = u"가나다라마바사아자차카타파하";
    QStringList rows;
    for (int i = 0; i < members; ++i) {
        const QString name = QString(QChar(initials[i % 14])) + QChar(0xAC00 + (i * 7) % 11172) + QString::number(i);
        rows << QStringLiteral("('m%1', '%2', 2012, '05', '06', '입관', 'Class %3', '남')").arg(i).arg(name).arg(i % 10);
        if (rows.size() == 1000) {
            env.gym().exec("insert into members (uid, uname, uyear, umonth, uday, bigo, uclass, sex) values "
                           + rows.join(','));
            rows.clear();
        }
    }

    double open = 1e300, all = 1e300, resize = 1e300, refill = 1e300, sortedRefill = 1e300;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<TfmFood> food;
        open = std::min(open, ms([&] {
                            food = std::make_unique<TfmFood>();
                            food->resize(801, 614);
                            food->show();
                            QCoreApplication::processEvents();
                        }));
        if (food->checkCount() != members) {
            std::fprintf(stderr, "screens_bench: %d boxes for %d members\n", food->checkCount(), members);
            return 1;
        }
        all = std::min(all, ms([&] {
                           food->dxButton2->click();
                           QCoreApplication::processEvents();
                       }));
        resize = std::min(resize, ms([&] {
                              food->resize(1100, 700); // five columns become seven
                              QCoreApplication::processEvents();
                          }));
        food.reset();

        TfmMemberList list;
        list.resize(400, 700);
        list.show();
        QCoreApplication::processEvents();
        refill = std::min(refill, ms([&] {
                              list.SearchMembers();
                              QCoreApplication::processEvents();
                          }));
        if (list.rowCount() != members) {
            std::fprintf(stderr, "screens_bench: the member list shows %d of %d\n", list.rowCount(), members);
            return 1;
        }
        // The same with the names sorted (a click on "성명"): the rows are sorted again at every refill.
        list.GridListColumnTitleClick(2);
        sortedRefill = std::min(sortedRefill, ms([&] {
                                    list.SearchMembers();
                                    QCoreApplication::processEvents();
                                }));
    }
    line("diet screen, 10,000 members: open", open, 100, "ms");
    line("diet screen, 10,000 members: 전체선택", all, 100, "ms");
    line("diet screen, 10,000 members: resize", resize, 100, "ms");
    line("member list refill, 10,000 members", refill, 50, "ms");
    line("member list refill, sorted by name", sortedRefill, 50, "ms");

    const QDir bin(QCoreApplication::applicationDirPath());
    double zarq = 1e300, minimal = 1e300;
    for (int run = 0; run < 5; ++run) {
        const double m = startToWindow(bin.filePath(QStringLiteral("minimal_dialog")), {});
        const double z = startToWindow(bin.filePath(QStringLiteral("ZARQ2")), {QStringLiteral("ZARQ2_PROBE_LOGIN=1")});
        if (m < 0 || z < 0) {
            std::fprintf(stderr, "screens_bench: a start-up run failed\n");
            return 1;
        }
        minimal = std::min(minimal, m);
        zarq = std::min(zarq, z);
    }
    std::printf("screens_bench: %-44s %8.1f ms  (minimal Qt dialog program %.1f ms)  goal <= 2x  ratio %.2f%s\n",
                "start to the login window", zarq, minimal, zarq / minimal / 2, zarq <= 2 * minimal ? "" : "  OVER");
    return 0;
}
