#include "tfmnews.h"
#include <QVBoxLayout>
#ifdef ZARQ2_HAVE_WEBENGINE
#include <QWebEngineView>
#else
#include <QTextBrowser>
#endif

TfmNews::TfmNews(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fmNews"));
    setWindowTitle(QStringLiteral("공지사항"));
    resize(467, 387);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
#ifndef ZARQ2_HAVE_WEBENGINE
    makeBrowser();
#endif
    // The browser engine takes a while to start: it starts when the page is first shown, so the login,
    // which comes up while this form waits hidden in the main window, never waits for it.
}

void TfmNews::makeBrowser()
{
    if (WebBrowser)
        return;
#ifdef ZARQ2_HAVE_WEBENGINE
    WebBrowser = new QWebEngineView(this);
#else
    WebBrowser = new QTextBrowser(this);
    WebBrowser->setOpenExternalLinks(true);
#endif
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
#ifdef ZARQ2_HAVE_WEBENGINE
    WebBrowser->setUrl(m_url);
#else
    const QString href = m_url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    WebBrowser->setHtml(QStringLiteral("<p>이 설치본에는 웹 브라우저가 들어 있지 않아 페이지를 여기에 보여 드릴 수 "
                                       "없습니다. 아래 주소를 누르면 기본 브라우저에서 열립니다.</p>"
                                       "<p><a href=\"%1\">%1</a></p>")
                            .arg(href));
#endif
}

QUrl TfmNews::url() const
{
    return m_url;
}

void TfmNews::SetCaption(const QString &Text)
{
    setWindowTitle(Text);
}
