#include "tfmnews.h"
#include "uitestmain.h"
#include <QDialog>
#include <QDir>
#include <QOpenGLContext>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWindow>
#include <csignal>
#include <memory>

// The notices page shows its page through the browser program beside this one, whose window it holds;
// the program's own window never waits for the browser engine and stays an ordinary one.
namespace {

// Pages filled with one colour on loopback: /red, /blue, ….
class Pages : public QObject
{
public:
    Pages()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray head = s->peek(8192);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    const QByteArray colour = head.split(' ').value(1).mid(1);
                    const QByteArray body = "<html><body style=\"margin:0;background:" + colour + "\"></body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const char *colour) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(colour); }
    QTcpServer server;
};

// A notices form shown on a page of one colour.
struct ShownPage
{
    explicit ShownPage(const char *colour)
        : loaded(news.get(), &TfmNews::PageLoaded)
    {
        news->NavigateTo(pages.url(colour));
        news->resize(467, 387);
        news->show();
    }
    bool waitLoaded()
    {
        return QTest::qWaitFor([this] { return !loaded.isEmpty(); }, 60000);
    }
    Pages pages;
    std::unique_ptr<TfmNews> news = std::make_unique<TfmNews>();
    QSignalSpy loaded;
};

// The colour on the screen at a point of a window (the screen as it is, held windows included).
QColor onScreen(QWidget *window, QPoint at)
{
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// The browser program and the processes it started.
QList<qint64> processTree(qint64 root)
{
    QList<qint64> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            const qint64 pid = entry.toLongLong();
            if (!pid || tree.contains(pid) || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const qint64 parent = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            if (tree.contains(parent)) {
                tree << pid;
                grew = true;
            }
        }
    }
    return tree;
}

bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// A private X server for the tests that hold the browser's window; the other tests run offscreen.
QProcess *xServer = nullptr;
QString xDisplay;

bool onX()
{
    return qEnvironmentVariableIsSet("ZARQ2_TEST_ON_X");
}

struct XRun
{
    bool crashed = false;
    int code = -1;
    QByteArray output;
};

// The current test function (and data row) again, in a process of its own on the X server.
XRun runOnX(const QStringList &env = {})
{
    XRun run;
    if (!xServer) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return run;
        xServer = new QProcess;
        xServer->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x1024x24")});
        while (!xServer->canReadLine() && xServer->waitForReadyRead(60000)) {
        }
        xDisplay = QLatin1Char(':') + QString::fromLatin1(xServer->readLine().trimmed());
    }
    QProcess self;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    e.insert(QStringLiteral("DISPLAY"), xDisplay);
    e.insert(QStringLiteral("ZARQ2_TEST_ON_X"), QStringLiteral("1"));
    for (const QString &kv : env)
        e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    self.setProcessEnvironment(e);
    self.setProcessChannelMode(QProcess::MergedChannels);
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        function += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    self.start(QCoreApplication::applicationFilePath(), {function});
    self.waitForFinished(300000);
    run.crashed = self.exitStatus() == QProcess::CrashExit;
    run.code = self.exitCode();
    run.output = self.readAll();
    return run;
}

#define RUN_ON_X(...)                                                                                                  \
    if (!onX()) {                                                                                                      \
        if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).size())                                           \
            QSKIP("no Xvfb for the browser's window");                                                                 \
        const XRun run = runOnX(__VA_ARGS__);                                                                          \
        if (run.crashed || run.code != 0)                                                                              \
            std::fprintf(stderr, "%s\n", run.output.constData());                                                     \
        QVERIFY2(!run.crashed && run.code == 0, "the run on the X server failed (its output is above)");              \
        return;                                                                                                        \
    }

}

class TestNews : public QObject
{
    Q_OBJECT

private slots:
    // The application starts without the shared drawing context: the graphics stack is not loaded
    // before the login, and the browser, a program of its own, never asks for it.
    void initTestCase()
    {
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QVERIFY(!QOpenGLContext::globalShareContext());
    }

    void cleanupTestCase()
    {
        if (xServer) {
            xServer->kill();
            xServer->waitForFinished();
            delete xServer;
        }
    }

    // Offscreen no other program's window can be held: the page is its address as a link, and no
    // browser is started.
    void withoutAWindowToHoldThePageIsALink()
    {
        if (onX())
            QSKIP("offscreen only");
        TfmNews news;
        news.NavigateTo(QStringLiteral("127.0.0.1:9/admin/guestnews.php"));
        QCOMPARE(news.url(), QUrl(QStringLiteral("http://127.0.0.1:9/admin/guestnews.php")));
        QVERIFY(!news.WebBrowser);
        news.show();
        // Made once the form has been drawn, never before.
        QVERIFY(!news.WebBrowser);
        QTRY_VERIFY(news.WebBrowser);
        auto *text = qobject_cast<QTextBrowser *>(news.WebBrowser);
        QVERIFY(text);
        QCOMPARE(text->objectName(), QStringLiteral("WebBrowser"));
        QCOMPARE(text->parentWidget(), &news);
        QVERIFY(text->openExternalLinks());
        QVERIFY2(text->toHtml().contains(QStringLiteral("href=\"http://127.0.0.1:9/admin/guestnews.php\"")), qPrintable(text->toHtml()));
        QVERIFY(text->toPlainText().contains(QStringLiteral("창 안에 넣을 수 없어")));
        QCOMPARE(news.BrowserProcessId(), 0);
        // Another address later replaces the link.
        news.NavigateTo(QStringLiteral("127.0.0.1:9/admin/guesthpds.php"));
        QVERIFY(text->toHtml().contains(QStringLiteral("href=\"http://127.0.0.1:9/admin/guesthpds.php\"")));
        QVERIFY(!text->toHtml().contains(QStringLiteral("guestnews")));
    }

    // The page is drawn by the browser program inside the form, fills it as the form grows, follows a
    // new address, and the form's window stays one drawn without OpenGL.
    void thePageShowsInsideTheForm()
    {
        RUN_ON_X();
        ShownPage shown("red");
        TfmNews &news = *shown.news;
        QVERIFY(QTest::qWaitForWindowExposed(&news));
        QTRY_VERIFY_WITH_TIMEOUT(news.WebBrowser, 60000);
        QVERIFY2(news.WebBrowser->inherits("QWindowContainer"), news.WebBrowser->metaObject()->className());
        QCOMPARE(news.WebBrowser->objectName(), QStringLiteral("WebBrowser"));
        QVERIFY(news.BrowserProcessId() > 0);
        QVERIFY(shown.waitLoaded());
        QCOMPARE(shown.loaded.first().at(0).toUrl(), QUrl(shown.pages.url("red")));
        QVERIFY(shown.loaded.first().at(1).toBool());
        // The corners and the middle of the form show the page's colour (within the time the engine may take).
        const auto filled = [&news](QColor colour) {
            QElapsedTimer waited;
            waited.start();
            do {
                const QRect all = news.rect();
                if (onScreen(&news, all.topLeft()) == colour && onScreen(&news, all.center()) == colour
                    && onScreen(&news, all.bottomRight()) == colour)
                    return true;
                QTest::qWait(50);
            } while (waited.elapsed() < 30000);
            return false;
        };
        QVERIFY(filled(Qt::red));

        news.resize(800, 600);
        QTRY_COMPARE(news.WebBrowser->geometry(), news.rect());
        QVERIFY(filled(Qt::red));

        shown.loaded.clear();
        news.NavigateTo(shown.pages.url("blue"));
        QVERIFY(shown.waitLoaded());
        QCOMPARE(shown.loaded.first().at(0).toUrl(), QUrl(shown.pages.url("blue")));
        QVERIFY(filled(Qt::blue));
        QCOMPARE(news.url(), QUrl(shown.pages.url("blue")));

        QCOMPARE(news.windowHandle()->surfaceType(), QSurface::RasterSurface);
        QVERIFY(!QOpenGLContext::globalShareContext());
    }

    // A question standing in front of the window stays in front while the page comes in.
    void aQuestionStaysInFront()
    {
        RUN_ON_X();
        ShownPage shown("red");
        QVERIFY(QTest::qWaitForWindowExposed(shown.news.get()));
        const WId window = shown.news->winId();
        QDialog question;
        question.setModal(true);
        question.resize(200, 100);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QVERIFY(shown.waitLoaded());
        QVERIFY(shown.news->WebBrowser->inherits("QWindowContainer"));
        QCOMPARE(QApplication::activeModalWidget(), &question);
        QVERIFY(question.isVisible());
        // The form's window was not made anew, and the X server stacks the question above it (the
        // top-level windows are listed topmost first).
        QCOMPARE(shown.news->winId(), window);
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        QVERIFY(tree.waitForFinished(60000));
        const QByteArray stack = tree.readAllStandardOutput();
        const auto at = [&stack](WId id) { return stack.indexOf(" 0x" + QByteArray::number(quint64(id), 16) + ' '); };
        QVERIFY2(at(question.winId()) >= 0 && at(window) >= 0, stack.constData());
        QVERIFY2(at(question.winId()) < at(window), stack.constData());
    }

    // Without the browser program, or when it stops, the page is its address as a link.
    void aBrowserThatIsGoneLeavesTheLink_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("why");
        QTest::newRow("not installed") << true << QStringLiteral("들어 있지 않아");
        QTest::newRow("stopped") << false << QStringLiteral("웹 브라우저가 멈춰");
    }
    void aBrowserThatIsGoneLeavesTheLink()
    {
        RUN_ON_X();
        QFETCH(bool, missing);
        QFETCH(QString, why);
        QTemporaryDir dir;
        if (missing)
            TfmNews::SetBrowserProgram(dir.filePath(QStringLiteral("zwebview")));
        ShownPage shown("red");
        TfmNews &news = *shown.news;
        if (!missing) {
            QVERIFY(shown.waitLoaded());
            QVERIFY(news.WebBrowser->inherits("QWindowContainer"));
            ::kill(pid_t(news.BrowserProcessId()), SIGKILL);
        }
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QTextBrowser *>(news.WebBrowser), 60000);
        auto *text = qobject_cast<QTextBrowser *>(news.WebBrowser);
        QVERIFY2(text->toPlainText().contains(why), qPrintable(text->toPlainText()));
        QVERIFY(text->toHtml().contains(QStringLiteral("href=\"%1\"").arg(shown.pages.url("red"))));
        QVERIFY(text->isVisible());
        QCOMPARE(news.findChildren<QWidget *>(QStringLiteral("WebBrowser")), QList<QWidget *>{text});
        QCOMPARE(news.BrowserProcessId(), 0);
        TfmNews::SetBrowserProgram(QString());
    }

    // Closing the page ends its browser, and with it every process the browser started.
    void theBrowserEndsWithTheForm()
    {
        RUN_ON_X();
        ShownPage shown("red");
        QVERIFY(shown.waitLoaded());
        const QList<qint64> tree = processTree(shown.news->BrowserProcessId());
        QVERIFY(tree.size() > 1); // the engine's own helpers
        shown.news.reset();
        for (const qint64 pid : tree)
            QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 60000);
    }

    // The browser never outlives the program, however the program ends.
    void theBrowserNeverOutlivesTheProgram()
    {
        if (onX()) {
            auto *shown = new ShownPage("red"); // the program ends without freeing anything
            QVERIFY(shown->waitLoaded());
            QByteArray line = "browser";
            for (const qint64 pid : processTree(shown->news->BrowserProcessId()))
                line += ' ' + QByteArray::number(pid);
            std::printf("%s\n", line.constData());
            std::fflush(stdout);
            ::raise(SIGKILL);
        }
        if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).size())
            QSKIP("no Xvfb for the browser's window");
        const XRun run = runOnX();
        QVERIFY2(run.crashed, run.output.constData());
        const int at = int(run.output.indexOf("browser "));
        QVERIFY2(at >= 0, run.output.constData());
        const QList<QByteArray> pids = run.output.mid(at + 8).split('\n').first().trimmed().split(' ');
        QVERIFY(pids.size() > 1);
        for (const QByteArray &pid : pids)
            QTRY_VERIFY_WITH_TIMEOUT(!running(pid.toLongLong()), 60000);
    }
};

ZARQ2_UI_TEST_MAIN(TestNews)
#include "tst_news.moc"
