#pragma once
#include <QUrl>
#include <QWidget>

class QTextBrowser;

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

    // Made after the form is first drawn and its module has loaded (see the constructor): the browser of
    // the module "zwebview" beside the program, or, where that cannot be loaded, a plain text view with
    // the address as a link.
    QWidget *WebBrowser = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeBrowser();
    void showPage();
    QUrl m_url;
    bool m_started = false;
    QTextBrowser *m_text = nullptr; // the stand-in when there is no browser
    void (*m_setUrl)(QWidget *, const QUrl &) = nullptr;
};
