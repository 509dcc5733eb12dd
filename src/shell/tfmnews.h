#pragma once
#include <QUrl>
#include <QWidget>

#ifdef ZARQ2_HAVE_WEBENGINE
class QWebEngineView;
#else
class QTextBrowser;
#endif

// A window with an embedded web browser; the main window hosts it to show the pages of the maker's
// web server.
class TfmNews : public QWidget
{
    Q_OBJECT
public:
    explicit TfmNews(QWidget *parent = nullptr);

    // Loads the page; the outcome is not checked.
    void NavigateTo(const QString &URL);
    void SetCaption(const QString &Text);
    // The address asked for last.
    QUrl url() const;

    // Created when the form is first shown (see the constructor).
#ifdef ZARQ2_HAVE_WEBENGINE
    QWebEngineView *WebBrowser = nullptr;
#else
    // Built without Qt WebEngine: a plain rich-text view that shows static pages only.
    QTextBrowser *WebBrowser = nullptr;
#endif

protected:
    void showEvent(QShowEvent *event) override;

private:
    void makeBrowser();
    void showPage();
    QUrl m_url;
};
