#pragma once
#include <QUrl>
#include <QWidget>

class QProcess;
class QTextBrowser;

// A window with an embedded web browser; the main window hosts it to show the pages of the maker's
// web server.
class TfmNews : public QWidget
{
    Q_OBJECT
public:
    explicit TfmNews(QWidget *parent = nullptr);
    ~TfmNews() override;

    // Loads the page; the outcome is not checked. An empty address (no web server set) shows a text
    // saying so instead.
    void NavigateTo(const QString &URL);
    void SetCaption(const QString &Text);
    // The address asked for last.
    QUrl url() const;

    // Made after the form is first drawn (see the constructor): the window of the browser program
    // "zwebview" beside this one, held in a container, or, where there is no such browser or it cannot be
    // held here, a plain text view with the address as a link.
    QWidget *WebBrowser = nullptr;

    // The browser program's process while it runs, else 0.
    qint64 BrowserProcessId() const;
    // The browser program the form starts; by default "zwebview" beside this program.
    static QString BrowserProgram();
    static void SetBrowserProgram(const QString &Path);

signals:
    // The browser has finished loading a page.
    void PageLoaded(const QUrl &Url, bool Ok);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Without { Program, Embedding, Running, Address };
    void startBrowser();
    void readBrowser();
    void browserEnded();
    void showText(Without why);
    void showPage();
    QUrl m_url;
    QUrl m_shown; // the address the browser reported last
    bool m_started = false;
    QProcess *m_process = nullptr;
    QTextBrowser *m_text = nullptr; // the stand-in when there is no browser
    Without m_why = Without::Program;
    bool m_browserHasKeys = false;
};
