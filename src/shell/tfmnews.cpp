#include "tfmnews.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

QString &browserProgram()
{
    static QString path;
    return path;
}

// Where another program's window can be held inside one of ours. The browser runs as a program of its
// own because Qt WebEngine starts its engine on the window's thread when its first view is shown and
// turns the window into one drawn through OpenGL; elsewhere (offscreen, for one) the page is a link.
bool canHoldForeignWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows");
}

// A browser whose form has gone is told to end (its input closes) and left to do so in its own time,
// so closing the page never waits for the engine to shut down; one that does not end is killed.
void letEnd(QProcess *process)
{
    process->disconnect();
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QTimer::singleShot(10000, process, [process] { process->kill(); });
    process->closeWriteChannel();
}

}

TfmNews::TfmNews(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fmNews"));
    setWindowTitle(QStringLiteral("공지사항"));
    resize(467, 387);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The browser starts once the page has first been drawn: the login, which comes up while this form
    // waits hidden in the main window, never waits for it, and the main window is up before it.
}

TfmNews::~TfmNews()
{
    if (m_process) {
        // The browser's window leaves the screen with the form, not when its program has ended.
        if (WebBrowser && WebBrowser != m_text)
            WebBrowser->hide();
        letEnd(m_process);
    }
}

QString TfmNews::BrowserProgram()
{
    if (!browserProgram().isEmpty())
        return browserProgram();
    // Beside the program, or in the build's program folder for the tests.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &path : {here.filePath(QStringLiteral("zwebview")), here.filePath(QStringLiteral("../bin/zwebview"))})
        if (QFileInfo(path).isExecutable())
            return QDir::cleanPath(path);
    return here.filePath(QStringLiteral("zwebview"));
}

void TfmNews::SetBrowserProgram(const QString &Path)
{
    browserProgram() = Path;
}

qint64 TfmNews::BrowserProcessId() const
{
    return m_process ? m_process->processId() : 0;
}

void TfmNews::startBrowser()
{
    if (m_process || WebBrowser)
        return;
    if (m_url.isEmpty()) {
        showText(Without::Address);
        return;
    }
    if (!canHoldForeignWindows()) {
        showText(Without::Embedding);
        return;
    }
    const QString program = BrowserProgram();
    if (!QFileInfo(program).isExecutable()) {
        showText(Without::Program);
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(program);
    // The engine's own pages (a site that cannot be reached, …) speak Korean like the rest of the
    // program, whatever the machine's locale.
    QStringList arguments{QStringLiteral("--lang=ko")};
    if (!m_url.isEmpty())
        arguments << QString::fromLatin1(m_url.toEncoded());
    m_process->setArguments(arguments);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // Its input closes when this program ends in any way; a browser that hangs still goes with it.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    connect(m_process, &QProcess::readyReadStandardOutput, this, &TfmNews::readBrowser);
    connect(m_process, &QProcess::finished, this, &TfmNews::browserEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            browserEnded();
    });
    m_process->start();
}

void TfmNews::readBrowser()
{
    while (m_process && m_process->canReadLine()) {
        const QByteArray line = m_process->readLine().trimmed();
        if (line.startsWith("window ") && !WebBrowser) {
            bool ok = false;
            const WId id = WId(line.mid(7).toULongLong(&ok));
            QWindow *page = ok && id ? QWindow::fromWinId(id) : nullptr;
            if (!page) {
                showText(Without::Embedding);
                return;
            }
            WebBrowser = QWidget::createWindowContainer(page, this);
            WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
            layout()->addWidget(WebBrowser);
            WebBrowser->show();
        } else if (line.startsWith("url ")) {
            m_shown = QUrl::fromEncoded(line.mid(4));
        } else if (line.startsWith("keys ")) {
            // While the page has the keyboard, a click anywhere else in the window takes it back: no
            // window manager sees the page's window as a window of its own.
            m_browserHasKeys = line.endsWith('1');
            if (m_browserHasKeys)
                qApp->installEventFilter(this);
            else
                qApp->removeEventFilter(this);
        } else if (line.startsWith("loaded ")) {
            emit PageLoaded(m_shown, line.endsWith('1'));
        }
    }
}

void TfmNews::browserEnded()
{
    if (!m_process)
        return;
    const bool failedToStart = m_process->error() == QProcess::FailedToStart;
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
    if (WebBrowser && WebBrowser != m_text) {
        delete WebBrowser;
        WebBrowser = nullptr;
    }
    showText(failedToStart ? Without::Program : Without::Running);
}

void TfmNews::showText(Without why)
{
    if (m_process) {
        letEnd(m_process);
        m_process = nullptr;
    }
    m_why = why;
    if (!m_text) {
        m_text = new QTextBrowser(this);
        m_text->setOpenExternalLinks(true);
        m_text->setObjectName(QStringLiteral("WebBrowser"));
        layout()->addWidget(m_text);
        setFocusProxy(m_text);
    }
    if (WebBrowser != m_text)
        delete WebBrowser;
    WebBrowser = m_text;
    m_text->show();
    showPage();
}

bool TfmNews::eventFilter(QObject *watched, QEvent *event)
{
    if (m_browserHasKeys && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window() && window()->windowHandle()) {
        m_browserHasKeys = false;
        qApp->removeEventFilter(this);
        window()->windowHandle()->requestActivate();
    }
    return QWidget::eventFilter(watched, event);
}

void TfmNews::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // After the window's first drawing has reached the screen.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TfmNews::startBrowser);
    }
}

void TfmNews::NavigateTo(const QString &URL)
{
    m_url = URL.trimmed().isEmpty() ? QUrl() : QUrl::fromUserInput(URL);
    if (!m_started)
        return;
    if (m_url.isEmpty()) {
        showText(Without::Address);
        return;
    }
    if (m_why == Without::Address && WebBrowser == m_text) {
        // An address has come after all: the browser gets its chance.
        m_text->hide();
        WebBrowser = nullptr;
        m_why = Without::Program;
        startBrowser();
        return;
    }
    showPage();
}

void TfmNews::showPage()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->write("url " + m_url.toEncoded() + '\n');
        return;
    }
    if (!m_text)
        return;
    if (m_why == Without::Address) {
        m_text->setHtml(QStringLiteral("<p>공지사항과 도장 경영자료를 가져올 웹 서버 주소가 설정되어 있지 않습니다.</p>"
                                       "<p>프로그램 폴더의 Config.ini, [Settings] 항목의 WebServer에 주소를 적어 주십시오.</p>"));
        return;
    }
    static const QString why[] = {
        QStringLiteral("이 설치본에는 웹 브라우저가 들어 있지 않아 페이지를 여기에 보여 드릴 수 없습니다."),
        QStringLiteral("이 화면에서는 웹 브라우저를 창 안에 넣을 수 없어 페이지를 여기에 보여 드릴 수 없습니다."),
        QStringLiteral("웹 브라우저가 멈춰 페이지를 여기에 보여 드릴 수 없습니다."),
    };
    const QString href = m_url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    m_text->setHtml(QStringLiteral("<p>%1 아래 주소를 누르면 기본 브라우저에서 열립니다.</p><p><a href=\"%2\">%2</a></p>")
                        .arg(why[int(m_why)], href));
}

QUrl TfmNews::url() const
{
    return m_url;
}

void TfmNews::SetCaption(const QString &Text)
{
    setWindowTitle(Text);
}
