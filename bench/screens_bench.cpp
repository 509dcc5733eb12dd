// Screens with a large gym, the start-up and the way from the login to the main window: prints each
// figure as the median of its runs with their range and its ratio to its goal, and exits non-zero when a
// figure misses its goal.
//  - diet screen with 10,000 active members: open, "전체선택", "전체해제", one resize (goal 100 ms each);
//    open with 100,000 members (goal 1 s)
//  - member list refill of 10,000 members, as listed and sorted by name (goal 50 ms)
//  - start to the login window against a minimal Qt dialog program, interleaved pairs (goal 2x)
//  - from the accepted login to the main window drawn and answering (goal 300 ms), and the longest the
//    window then stops answering until a second after the notices page has loaded (goal 50 ms), beside
//    the same over three idle seconds after it and a full repaint of the main window in the same run
//    (no goal), each run in a fresh process on a private X server (Xvfb), where the browser's window is
//    held as in the program
// Runs on the private database server (scripts/db start).
#include "goal.h"
#include "inifile.h"
#include "programdir.h"
#include "db/query.h"
#include "dietbutton.h"
#include "messageservice.h"
#include "reportfonts.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmfood.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "tfmnews.h"
#include "zapplication.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

Goals goals("screens_bench");

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void line(const char *what, const std::vector<double> &runs, double goal, const char *unit)
{
    const double m = median(runs);
    const auto [lo, hi] = std::minmax_element(runs.begin(), runs.end());
    goals.line(QStringLiteral("%1 median %2 %3  range %4-%5 (%6 runs)  ratio to goal %7")
                   .arg(QString::fromUtf8(what), -48).arg(m, 8, 'f', 1).arg(QLatin1String(unit)).arg(*lo, 0, 'f', 1)
                   .arg(*hi, 0, 'f', 1).arg(runs.size()).arg(m / goal, 0, 'f', 2),
               QStringLiteral("<= %1 %2").arg(goal, 0, 'f', 0).arg(QLatin1String(unit)), m <= goal);
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

QByteArray runProgram(const QString &program, const QStringList &args, const QStringList &env, qint64 *started)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : env)
        e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
    *started = monotonicNs();
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput();
}

// The value after "key " in a program's output, -1 when it is missing.
qint64 field(const QByteArray &out, const QByteArray &key)
{
    const int at = int(out.indexOf(key + ' '));
    return at < 0 ? -1 : out.mid(at + key.size() + 1).trimmed().split('\n').first().toLongLong();
}

// Milliseconds from starting the program to its first window being up (the program prints the moment).
double startToWindow(const QString &program, const QStringList &env)
{
    qint64 start = 0;
    const qint64 shown = field(runProgram(program, {}, env, &start), "shown");
    return shown < 0 ? -1 : double(shown - start) / 1e6;
}

void addMembers(TestDb::Environment &env, int from, int to)
{
    // Names spread over the 14 initial groups, all active.
    static const char16_t initials[] = u"가나다라마바사아자차카타파하";
    QStringList rows;
    for (int i = from; i < to; ++i) {
        const QString name = QString(QChar(initials[i % 14])) + QChar(0xAC00 + (i * 7) % 11172) + QString::number(i);
        rows << QStringLiteral("('m%1', '%2', 2012, '05', '06', '입관', 'Class %3', '남')").arg(i).arg(name).arg(i % 10);
        if (rows.size() == 1000 || i + 1 == to) {
            env.gym().exec("insert into members (uid, uname, uyear, umonth, uday, bigo, uclass, sex) values "
                           + rows.join(','));
            rows.clear();
        }
    }
}

// One run in a process of its own: the main window as the program shows it once the login is accepted
// (connected to the gym database, the notices page as its first page). Prints the milliseconds until
// the window has been drawn and answers a queued call, and the longest gap between the ticks of a 5 ms
// timer from then until a second after the notices page has loaded its page and over three seconds
// after that, and then how long a full repaint of the window takes.
int mainWindowRun()
{
    ZApplication app(*new int(1), new char *[2]{const_cast<char *>("screens_bench"), nullptr});
    ReportFonts::install();
    TestDb::Environment env;
    env.connectGym();
    // A web server address, so that the notices page starts its browser (without one the page only says
    // that none is set); nothing listens there, and the browser shows its own error page, which is what
    // is measured: the browser's start beside the window, not a server.
    IniFile(ProgramDir::file(QStringLiteral("Config.ini")))
        .writeString(QStringLiteral("Settings"), QStringLiteral("WebServer"), QStringLiteral("http://127.0.0.1:9"));
    RecordingMessageService messages; // the schema check of the first show answers no
    messages.answers = {false};
    TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
    auto *main = new TfmMain;
    auto *news = qobject_cast<TfmNews *>(main->FMainManager->Form());

    QElapsedTimer clock;
    double usable = -1, longest = 0, page = -1;
    qint64 lastTick = 0;
    bool held = false;
    QObject::connect(news, &TfmNews::PageLoaded, [&] {
        if (page < 0)
            page = double(clock.nsecsElapsed()) / 1e6;
        held = news->WebBrowser && news->WebBrowser->inherits("QWindowContainer");
    });
    // The same gap over the three seconds after that, with nothing starting: what the machine itself adds.
    double idle = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gap = double(now - lastTick) / 1e6;
        lastTick = now;
        if (page < 0 && news && qobject_cast<QTextBrowser *>(news->WebBrowser))
            app.quit(); // no browser: nothing to measure
        if (page < 0 || now / 1e6 <= page + 1000)
            longest = std::max(longest, gap);
        else
            idle = std::max(idle, gap);
        if ((page >= 0 && now / 1e6 > page + 4000) || now / 1e6 > 60000)
            app.quit();
    });
    // Drawn: the window's first paint has happened; answering: a call queued after it has run.
    struct Painted : QObject {
        std::function<void()> then;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && then) {
                QTimer::singleShot(0, std::exchange(then, nullptr));
            }
            return false;
        }
    } painted;
    painted.then = [&] {
        usable = double(clock.nsecsElapsed()) / 1e6;
        lastTick = clock.nsecsElapsed();
        ticks.start();
    };
    main->installEventFilter(&painted);
    clock.start();
    main->show();
    app.exec();
    // The browser must neither make the window one drawn through OpenGL nor make it wait.
    const bool raster = main->windowHandle() && main->windowHandle()->surfaceType() == QSurface::RasterSurface;
    std::vector<double> repaints;
    for (int i = 0; i < 5; ++i)
        repaints.push_back(ms([&] { main->grab(); }));
    std::printf("usable %lld\nstall %lld\nidle %lld\npage %lld\nheld %d\nraster %d\nrepaint %lld\n",
                (long long)(usable * 1000), (long long)(longest * 1000), (long long)(idle * 1000),
                (long long)(page * 1000), held ? 1 : 0, raster ? 1 : 0, (long long)(median(repaints) * 1000));
    std::fflush(stdout);
    delete main;
    return usable < 0 ? 1 : 0;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    if (argc > 1 && qstrcmp(argv[1], "--main-window") == 0)
        return mainWindowRun();
    const QString self = QString::fromLocal8Bit(argv[0]);
    ZApplication app(argc, argv);
    ReportFonts::install();
    constexpr int members = 10000;
    constexpr int runs = 7;

    TestDb::Environment env;
    env.connectGym();
    addMembers(env, 0, members);

    std::vector<double> open, all, none, resize, refill, sortedRefill;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<TfmFood> food;
        open.push_back(ms([&] {
            food = std::make_unique<TfmFood>();
            food->resize(801, 614);
            food->show();
            QCoreApplication::processEvents();
        }));
        if (food->checkCount() != members) {
            std::fprintf(stderr, "screens_bench: %d boxes for %d members\n", food->checkCount(), members);
            return 1;
        }
        if (const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR"); !grab.isEmpty() && run == 0) {
            food->checkBox(3)->setChecked(true);
            food->grab().save(grab + QStringLiteral("/diet-10000.png"));
            food->checkBox(3)->setChecked(false);
        }
        all.push_back(ms([&] {
            food->dxButton2->click();
            QCoreApplication::processEvents();
        }));
        none.push_back(ms([&] {
            food->dxButton3->click();
            QCoreApplication::processEvents();
        }));
        resize.push_back(ms([&] {
            food->resize(1100, 700); // five columns become seven
            QCoreApplication::processEvents();
        }));
        food.reset();

        TfmMemberList list;
        list.resize(400, 700);
        list.show();
        QCoreApplication::processEvents();
        refill.push_back(ms([&] {
            list.SearchMembers();
            QCoreApplication::processEvents();
        }));
        if (list.rowCount() != members) {
            std::fprintf(stderr, "screens_bench: the member list shows %d of %d\n", list.rowCount(), members);
            return 1;
        }
        // The same with the names sorted (a click on "성명"): the rows are sorted again at every refill.
        list.GridListColumnTitleClick(2);
        sortedRefill.push_back(ms([&] {
            list.SearchMembers();
            QCoreApplication::processEvents();
        }));
    }
    line("diet screen, 10,000 members: open", open, 100, "ms");
    line("diet screen, 10,000 members: 전체선택", all, 100, "ms");
    line("diet screen, 10,000 members: 전체해제", none, 100, "ms");
    line("diet screen, 10,000 members: resize", resize, 100, "ms");
    line("member list refill, 10,000 members", refill, 50, "ms");
    line("member list refill, sorted by name", sortedRefill, 50, "ms");

    addMembers(env, members, 10 * members);
    std::vector<double> bigOpen;
    for (int run = 0; run < 3; ++run) {
        std::unique_ptr<TfmFood> food;
        bigOpen.push_back(ms([&] {
            food = std::make_unique<TfmFood>();
            food->resize(801, 614);
            food->show();
            QCoreApplication::processEvents();
        }));
        if (food->checkCount() != 10 * members) {
            std::fprintf(stderr, "screens_bench: %d boxes for %d members\n", food->checkCount(), 10 * members);
            return 1;
        }
    }
    line("diet screen, 100,000 members: open", bigOpen, 1000, "ms");

    // Start to the login: pairs of the minimal dialog and the program, one after the other.
    const QDir bin(QCoreApplication::applicationDirPath());
    std::vector<double> ratio, zarq, minimal;
    for (int run = 0; run < 9; ++run) {
        const double m = startToWindow(bin.filePath(QStringLiteral("minimal_dialog")), {});
        const double z = startToWindow(bin.filePath(QStringLiteral("ZARQ2")), {QStringLiteral("ZARQ2_PROBE_LOGIN=1")});
        if (m < 0 || z < 0) {
            std::fprintf(stderr, "screens_bench: a start-up run failed\n");
            return 1;
        }
        minimal.push_back(m);
        zarq.push_back(z);
        ratio.push_back(z / m);
    }
    const QByteArray startUp = QStringLiteral("start to the login window (ZARQ2 %1 ms, minimal dialog %2 ms), ratio")
                                   .arg(median(zarq), 0, 'f', 1).arg(median(minimal), 0, 'f', 1).toUtf8();
    line(startUp.constData(), ratio, 2, "x");

    // The main window after the login, each run in a fresh process on a private X server, with the
    // browser and without it (its page as a link) in turn.
    QProcess xvfb;
    QStringList xEnv{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")};
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("1280x1024x24")});
    while (!xvfb.canReadLine() && xvfb.waitForReadyRead(30000)) {
    }
    if (!xvfb.canReadLine()) {
        std::fprintf(stderr, "screens_bench: the main-window runs need Xvfb\n");
        return 1;
    }
    xEnv << QStringLiteral("QT_QPA_PLATFORM=xcb") << QStringLiteral("DISPLAY=:") + QString::fromLatin1(xvfb.readLine().trimmed());
    std::vector<double> usable, stall, idle, repaint;
    for (int run = 0; run < 7; ++run) {
        qint64 start = 0;
        const QByteArray out = runProgram(self, {QStringLiteral("--main-window")}, xEnv, &start);
        const qint64 u = field(out, "usable"), s = field(out, "stall"), p = field(out, "page"), r = field(out, "repaint");
        const qint64 i = field(out, "idle");
        if (u < 0 || s < 0 || i < 0 || p < 0 || r < 0 || field(out, "held") != 1 || field(out, "raster") != 1) {
            std::fprintf(stderr, "screens_bench: a main-window run failed: %s\n", out.constData());
            return 1;
        }
        usable.push_back(u / 1000.0);
        stall.push_back(s / 1000.0);
        idle.push_back(i / 1000.0);
        repaint.push_back(r / 1000.0);
    }
    xvfb.kill();
    xvfb.waitForFinished();
    line("login to the main window drawn and answering", usable, 300, "ms");
    line("longest wait for input as the browser starts", stall, 50, "ms");
    // Once the page is up the window answers as fast as before it, and a repaint is within a frame.
    line("the same, three idle seconds later", idle, 50, "ms");
    line("a full repaint of the main window", repaint, 50, "ms");
    return goals.exitCode();
}
