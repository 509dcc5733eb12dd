#include "tfmnews.h"
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QThread>
#include <QTimer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

QT_BEGIN_NAMESPACE
// Qt's own hooks for the context that every drawing context of the application shares (what
// Qt::AA_ShareOpenGLContexts makes at start-up).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

using CreateView = QWidget *(*)(QWidget *);
using SetViewUrl = void (*)(QWidget *, const QUrl &);

// The browser draws with contexts that share one of the application's. Asked for before the application
// object exists, Qt makes that context at start-up and loads the graphics stack before the login can
// appear; made here instead, the same context comes only when the notices page first needs it.
void shareDrawingContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create(); // without a graphics stack the browser draws in software
    qt_gl_set_global_share_context(context);
    // Freed while the application still has its platform, as Qt frees its own.
    qAddPostRoutine([] {
        delete qt_gl_global_share_context();
        qt_gl_set_global_share_context(nullptr);
    });
}

// The browser module: beside the program, or in the build's program folder for the tests. Its libraries
// are large: they load on a thread of their own while the window goes on answering.
class BrowserModule : public QObject
{
    Q_OBJECT
public:
    static BrowserModule &instance()
    {
        static auto *module = new BrowserModule(qApp);
        return *module;
    }

    enum class State { Idle, Loading, Ready, Missing };
    State state() const { return m_state; }
    CreateView create = nullptr;
    SetViewUrl setUrl = nullptr;

    void load()
    {
        if (m_state != State::Idle)
            return;
        m_state = State::Loading;
        shareDrawingContexts();
        const QDir here(QCoreApplication::applicationDirPath());
        const QStringList paths{here.filePath(QStringLiteral("zwebview")), here.filePath(QStringLiteral("../bin/zwebview"))};
        m_loader = QThread::create([this, paths] {
            for (const QString &path : paths) {
                auto lib = std::make_unique<QLibrary>(path);
                if (!lib->load())
                    continue;
                auto c = reinterpret_cast<CreateView>(lib->resolve("zarq2CreateWebView"));
                auto u = reinterpret_cast<SetViewUrl>(lib->resolve("zarq2SetWebViewUrl"));
                if (c && u) {
                    m_library = std::move(lib);
                    create = c;
                    setUrl = u;
                    return;
                }
            }
        });
        m_loader->setParent(this);
        connect(m_loader, &QThread::finished, this, [this] {
            m_state = create ? State::Ready : State::Missing;
            emit done();
        });
        // A program that ends while the module still loads waits for it before it takes Qt down.
        qAddPostRoutine([] { instance().m_loader->wait(); });
        m_loader->start();
    }

signals:
    void done();

private:
    using QObject::QObject;
    State m_state = State::Idle;
    std::unique_ptr<QLibrary> m_library; // kept loaded for the program's life
    QThread *m_loader = nullptr;
};

}

TfmNews::TfmNews(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fmNews"));
    setWindowTitle(QStringLiteral("공지사항"));
    resize(467, 387);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The browser engine takes a while to start: it starts once the page has first been drawn, so the
    // login, which comes up while this form waits hidden in the main window, never waits for it, and
    // the main window is up and answering before it.
}

void TfmNews::makeBrowser()
{
    if (WebBrowser)
        return;
    BrowserModule &module = BrowserModule::instance();
    if (module.state() == BrowserModule::State::Idle || module.state() == BrowserModule::State::Loading) {
        connect(&module, &BrowserModule::done, this, &TfmNews::makeBrowser, Qt::UniqueConnection);
        module.load();
        return;
    }
    // The browser turns the window into one drawn by the graphics stack, which makes the window anew and
    // would put it over a question standing in front of it: the browser waits until that is answered.
    if (module.state() == BrowserModule::State::Ready && QApplication::activeModalWidget()
        && QApplication::activeModalWidget() != window()) {
        window()->installEventFilter(this);
        return;
    }
    if (module.state() == BrowserModule::State::Ready) {
        m_setUrl = module.setUrl;
        WebBrowser = module.create(this);
    }
    if (!WebBrowser) {
        m_text = new QTextBrowser(this);
        m_text->setOpenExternalLinks(true);
        WebBrowser = m_text;
    }
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    layout()->addWidget(WebBrowser);
    setFocusProxy(WebBrowser);
    WebBrowser->show();
    if (!m_url.isEmpty())
        showPage();
}

bool TfmNews::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowUnblocked && watched == window()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &TfmNews::makeBrowser);
    }
    return QWidget::eventFilter(watched, event);
}

void TfmNews::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // After the window's first drawing has reached the screen.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TfmNews::makeBrowser);
    }
}

void TfmNews::NavigateTo(const QString &URL)
{
    m_url = QUrl::fromUserInput(URL);
    if (WebBrowser)
        showPage();
}

void TfmNews::showPage()
{
    if (!m_text) {
        m_setUrl(WebBrowser, m_url);
        return;
    }
    const QString href = m_url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    m_text->setHtml(QStringLiteral("<p>이 설치본에는 웹 브라우저가 들어 있지 않아 페이지를 여기에 보여 드릴 수 "
                                   "없습니다. 아래 주소를 누르면 기본 브라우저에서 열립니다.</p>"
                                   "<p><a href=\"%1\">%1</a></p>")
                        .arg(href));
}

QUrl TfmNews::url() const
{
    return m_url;
}

void TfmNews::SetCaption(const QString &Text)
{
    setWindowTitle(Text);
}

#include "tfmnews.moc"
