#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTemporaryFile;
class QTimer;
class HttpClient;
class Sha256;
class StagedInstall;
class Ed25519Check;
class TGauge;
class UpdaterEvent;
struct TUpdateFile;

// Whole percentage of part in total, a half rounded to the even number; 0 when there is no total.
int Percent(qint64 total, qint64 part);

// The updater window: shows the offered version, downloads the listed files one at a time, checks the
// program files' signatures, installs everything and writes the new version back to update.ini.
class TfMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfMain(QWidget *parent = nullptr);
    ~TfMain() override;

    QWidget *topPannel;
    QLabel *lTitle;
    QLabel *Image1;
    QWidget *MainPanel;
    QLabel *img1, *img2, *img3, *img4;
    QLabel *LState1, *LState2, *LState3, *LState4;
    QFrame *Bevel1;
    QLabel *eDownState;
    QLabel *lFileSize;
    TGauge *ProgressBar2;
    QLabel *Label1;
    QPushButton *bStart;
    QPushButton *bCancel;
    QWidget *LogPanel;
    QPlainTextEdit *eLog;
    QLabel *imgMain;
    HttpClient *HttpDown;
    QList<QPixmap> IMGList;

    bool InstallDone = false;
    bool Closing = false;

    void SetStage(int stage);
    int stage() const { return m_stage; }
    void DownloadNext();
    void DownloadsFinished();
    void InstallFiles();
    // The new version data into update.ini, as one more file of the release (it goes in with the commit).
    bool WriteUpdateIni(StagedInstall &release);
    void RunAfterUpdate();

    QStringList logLines() const { return m_log; }
    // The window's fixed texts.
    static QString caption();
    static QString downloadFailedText();
    // A download that came but could not be written (a full disk); the download folder follows it.
    static QString writeFailedText();
    static QString updateDoneText();
    // A file that could not be installed; its path and "원인: " with the cause follow on their own lines.
    static QString installFailedText();

signals:
    // Every file is downloaded (before the check and the installation).
    void downloadsComplete();
    // Every download carries a valid signature (just before the installation).
    void downloadsVerified();
    // The window has closed (its programs are started); the working stage may end.
    void closed();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FormCreate();
    void FormShow();
    void bStartClick();
    void bCancelClick();
    void Label1Click();
    void imgMainMouseMove();
    void HttpDownHeaderEnd();
    void HttpDownDocData(qint64 length);
    void HttpDownDocEnd();
    void HttpDownRequestDone(int error);
    void WndProcDocHeader();
    void WMDOCDATA(UpdaterEvent *e);
    void WMNextFile();
    void WMShowUpdater();
    void WMCloseUpdater();
    void WMCopyStart(UpdaterEvent *e);
    void WMCopyProgress(UpdaterEvent *e);
    void WMCopyEnd();
    void WMUpdateDone();

    void buildLayout();
    bool CheckDownloadedFiles();
    bool saveDownload(TUpdateFile &f, int index);
    void fetchSignature(TUpdateFile *f);
    void partDone();
    // While files download, the window is painted at a steady frame rate instead of after every change.
    void throttlePainting(bool on);
    void failEntry(const QString &logLine, const QString &message);
    // Shows a message box over the painted window.
    void tell(const QString &message);
    void send(int msg);
    void addLog(const QString &line);
    void setLastLog(const QString &line);
    void removeLastLog();
    void showLog();
    QString counter(int i) const;

    HttpClient *m_sigClient;
    std::unique_ptr<QTemporaryFile> m_download;
    std::unique_ptr<Sha256> m_digest;
    // The publisher's key(s), read once the window is made (the check itself then costs next to nothing).
    std::unique_ptr<Ed25519Check> m_check;
    QStringList m_log;
    QString m_site;
    int m_stage = -1;
    bool m_shown = false;
    bool m_installing = false;
    bool m_cancelled = false;
    QTimer *m_frame;
    // Since the copy's progress was last shown.
    QElapsedTimer m_copyFrame;
    // The current file and its signature have arrived (they are fetched side by side).
    bool m_fileDone = false;
    bool m_sigDone = false;
};
