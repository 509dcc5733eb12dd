#include "tfmnews.h"
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

using CreateView = QWidget *(*)(QWidget *);
using SetViewUrl = void (*)(QWidget *, const QUrl &);

// The browser module: beside the program, or in the build's program folder for the tests.
QLibrary *browserModule()
{
    static QLibrary *module = [] {
        const QDir here(QCoreApplication::applicationDirPath());
        for (const QString &path : {here.filePath(QStringLiteral("zwebview")),
                                    here.filePath(QStringLiteral("../bin/zwebview"))}) {
            auto *lib = new QLibrary(path);
            if (lib->load())
                return lib;
            delete lib;
        }
        return static_cast<QLibrary *>(nullptr);
    }();
    return module;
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
    // The browser engine takes a while to start: it starts when the page is first shown, so the login,
    // which comes up while this form waits hidden in the main window, never waits for it.
}

void TfmNews::makeBrowser()
{
    if (WebBrowser)
        return;
    if (QLibrary *module = browserModule()) {
        auto create = reinterpret_cast<CreateView>(module->resolve("zarq2CreateWebView"));
        m_setUrl = reinterpret_cast<SetViewUrl>(module->resolve("zarq2SetWebViewUrl"));
        if (create && m_setUrl)
            WebBrowser = create(this);
    }
    if (!WebBrowser) {
        m_text = new QTextBrowser(this);
        m_text->setOpenExternalLinks(true);
        WebBrowser = m_text;
    }
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    layout()->addWidget(WebBrowser);
    setFocusProxy(WebBrowser);
    if (!m_url.isEmpty())
        showPage();
}

void TfmNews::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    makeBrowser();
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
