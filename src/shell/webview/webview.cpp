// The notices page's browser, in a module of its own that the program loads when the page is first
// shown: the browser engine's libraries are large, and a program linked to them waits for them at
// every start, before its login can appear.
#include <QByteArray>
#include <QUrl>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *zarq2CreateWebView(QWidget *parent)
{
    // The engine's own pages (a site that cannot be reached, …) speak Korean like the rest of the
    // program, whatever the machine's locale; the engine reads its flags when the first view is made.
    static const bool korean = [] {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--lang="))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --lang=ko").trimmed());
        return true;
    }();
    Q_UNUSED(korean);
    return new QWebEngineView(parent);
}

extern "C" Q_DECL_EXPORT void zarq2SetWebViewUrl(QWidget *view, const QUrl &url)
{
    if (auto *web = qobject_cast<QWebEngineView *>(view))
        web->setUrl(url);
}
