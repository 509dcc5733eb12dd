// The notices page's browser, in a module of its own that the program loads when the page is first
// shown: the browser engine's libraries are large, and a program linked to them waits for them at
// every start, before its login can appear.
#include <QUrl>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *zarq2CreateWebView(QWidget *parent)
{
    return new QWebEngineView(parent);
}

extern "C" Q_DECL_EXPORT void zarq2SetWebViewUrl(QWidget *view, const QUrl &url)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view))
        web->setUrl(url);
}
