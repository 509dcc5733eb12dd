#include "tfmain.h"
#include "copyfile.h"
#include "ed25519check.h"
#include "global.h"
#include "httpclient.h"
#include "install.h"
#include "platform.h"
#include "release.h"
#include "stageicons.h"
#include "tgauge.h"
#include "updateini.h"
#include "updaterevents.h"
#include "updmessage.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <filesystem>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

int Percent(qint64 total, qint64 part)
{
    if (total == 0)
        return 0;
    __int128 n = __int128(part) * 100;
    __int128 d = total;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) { // floor division
        q -= 1;
        r += d;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        q += 1;
    if (q > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (q < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(q);
}

namespace {
const QColor PanelColour(0xE8, 0xE7, 0xE2);

QWidget *panel(QWidget *parent, const QRect &geo, const QColor &colour)
{
    auto *w = new QWidget(parent);
    w->setGeometry(geo);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    return w;
}

QLabel *label(QWidget *parent, int x, int y, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

}

QString TfMain::caption()
{
    return QStringLiteral("QAVR경영솔루션[카르벤] Updater");
}

QString TfMain::downloadFailedText()
{
    return QStringLiteral("업데이트 파일 다운로드를 완료 하지 못했습니다. ");
}

QString TfMain::writeFailedText()
{
    return QStringLiteral("업데이트 파일을 디스크에 저장하지 못했습니다. 디스크의 남은 공간과 쓰기 권한을 확인해 주십시오.\n");
}

QString TfMain::installFailedText()
{
    return QStringLiteral("업데이트 파일을 설치하지 못했습니다.\n");
}

QString TfMain::updateDoneText()
{
    return QStringLiteral("프로그램 업데이트가 완료되었습니다.");
}

TfMain::TfMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , HttpDown(new HttpClient(this))
    , m_sigClient(new HttpClient(this))
    , m_digest(std::make_unique<Sha256>())
    , m_check(std::make_unique<Ed25519Check>(G().AppPath + QLatin1String(UpdNames::PublisherKey)))
    , m_frame(new QTimer(this))
{
    m_frame->setInterval(33);
    connect(m_frame, &QTimer::timeout, this, [this] {
        setUpdatesEnabled(true);
        repaint();
        setUpdatesEnabled(false);
    });
    buildLayout();
    connect(HttpDown, &HttpClient::headerEnd, this, &TfMain::HttpDownHeaderEnd);
    connect(HttpDown, &HttpClient::docData, this, &TfMain::HttpDownDocData);
    connect(HttpDown, &HttpClient::docEnd, this, &TfMain::HttpDownDocEnd);
    // Queued, so that the end of a transfer comes after the header and data messages posted before it.
    connect(HttpDown, &HttpClient::requestDone, this, &TfMain::HttpDownRequestDone, Qt::QueuedConnection);
    connect(bStart, &QPushButton::clicked, this, &TfMain::bStartClick);
    connect(bCancel, &QPushButton::clicked, this, &TfMain::bCancelClick);
    FormCreate();
}

TfMain::~TfMain()
{
    // The download's writer must be done with the download file before that file goes.
    delete HttpDown;
    HttpDown = nullptr;
}

void TfMain::buildLayout()
{
    setWindowTitle(caption());
    QFont f;
    // Tahoma where it is installed; the Korean texts need a Hangul face beside it.
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("NanumGothic"), QStringLiteral("Malgun Gothic")});
    f.setPixelSize(12); // 9 pt at 96 dpi
    setFont(f);
    setFixedSize(408, 304);
    IMGList = StageIcons::imageList();
    setWindowIcon(StageIcons::logo());

    topPannel = panel(this, QRect(0, 0, 400, 41), Qt::white);
    lTitle = label(topPannel, 12, 11, QStringLiteral("Application Title"));
    QFont bold = lTitle->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    lTitle->setFont(bold);
    lTitle->setMinimumWidth(300);
    lTitle->adjustSize();
    Image1 = new QLabel(topPannel);
    Image1->setGeometry(353, 4, 32, 32);
    Image1->setPixmap(StageIcons::logo());

    MainPanel = panel(this, QRect(0, 41, 400, 128), PanelColour);
    QLabel **imgs[] = {&img1, &img2, &img3, &img4};
    QLabel **states[] = {&LState1, &LState2, &LState3, &LState4};
    const int xs[] = {26, 125, 222, 321};
    const char *names[] = {"버전확인", "다운로드", "파일설치", "완료"};
    for (int k = 0; k < 4; ++k) {
        *imgs[k] = new QLabel(MainPanel);
        (*imgs[k])->setGeometry(xs[k], 9, 16, 16);
        *states[k] = label(MainPanel, xs[k] + 20, 10, QString::fromUtf8(names[k]));
        (*states[k])->setEnabled(false);
    }
    Bevel1 = new QFrame(MainPanel);
    Bevel1->setGeometry(21, 39, 352, 2);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    eDownState = new QLabel(QStringLiteral("Status Text"), MainPanel);
    eDownState->setGeometry(24, 48, 270, 16);
    lFileSize = new QLabel(QStringLiteral("0 / 0 Byte"), MainPanel);
    lFileSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the largest size a download may have, so no leading digit is ever cut off.
    const int sizeWidth = lFileSize->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999 / 9,999,999 KB")) + 4;
    lFileSize->setGeometry(373 - sizeWidth, 48, sizeWidth, 16);

    ProgressBar2 = new TGauge(MainPanel);
    ProgressBar2->setGeometry(22, 69, 351, 19);

    Label1 = label(MainPanel, 24, 100, QStringLiteral("Powered By QAVR"));
    QFont link = Label1->font();
    link.setUnderline(true);
    Label1->setFont(link);
    Label1->adjustSize();
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, QColor(0x02, 0x4F, 0x88));
    Label1->setPalette(lp);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);

    bStart = new QPushButton(QStringLiteral("시작"), MainPanel);
    bStart->setGeometry(215, 94, 76, 23);
    bCancel = new QPushButton(QStringLiteral("닫기"), MainPanel);
    bCancel->setGeometry(297, 94, 76, 23);

    LogPanel = panel(this, QRect(0, 169, 400, 137), PanelColour);
    eLog = new QPlainTextEdit(LogPanel);
    eLog->setGeometry(12, 10, 373, 118);
    eLog->setReadOnly(true);
    eLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    eLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette ep = eLog->palette();
    ep.setColor(QPalette::Base, PanelColour);
    eLog->setPalette(ep);

    imgMain = new QLabel(this);
    imgMain->setGeometry(736, 521, 400, 262);
    imgMain->hide();
    imgMain->installEventFilter(this);
    lTitle->installEventFilter(this);

    m_site = ReadMakerSite();
    if (m_site.isEmpty())
        Label1->setCursor(Qt::ArrowCursor);
}

void TfMain::FormCreate()
{
    const UpdaterState &s = G();
    const QString title = s.AppName + QStringLiteral(" Updater");
    QCoreApplication::setApplicationName(title);
    lTitle->setText(title);
    lTitle->adjustSize();
    setFixedWidth(topPannel->width());
    SetStage(0);
    eDownState->clear();

    QString v = FloatText(s.RemoteVersion);
    if (s.SpecialEnabled)
        v += QLatin1Char('.') + QString::number(s.RemoteSpecial);
    if (s.BuildEnabled)
        v += QStringLiteral(" (build ") + QString::number(s.RemoteBuild) + QLatin1Char(')');
    eDownState->setText(QStringLiteral("업데이트 준비 :  Update version  ") + v);

    m_log.clear();
    eLog->clear();
    addLog(QStringLiteral("Update version : ") + v);
    addLog(s.Description);

    // Centred on the screen.
    if (QScreen *scr = screen())
        move(scr->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TfMain::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfMain::FormShow()
{
    // The start runs inside the event loop, so that a refusal's message box and close end the loop.
    if (G().AutoStart)
        QMetaObject::invokeMethod(this, &TfMain::bStartClick, Qt::QueuedConnection);
    else
        bStart->setFocus();
}

void TfMain::SetStage(int stage)
{
    // Each download sets its stage again: the icons are redrawn (at once) only when it changes.
    if (stage == m_stage && m_stage >= 0)
        return;
    QLabel *imgs[] = {img1, img2, img3, img4};
    QLabel *states[] = {LState1, LState2, LState3, LState4};
    for (int k = 0; k < 4; ++k) {
        imgs[k]->setPixmap(IMGList.value(2 * k + 1));
        states[k]->setEnabled(false);
    }
    m_stage = (stage >= 0 && stage <= 3) ? stage : -1;
    if (m_stage < 0)
        return;
    imgs[stage]->setPixmap(IMGList.value(2 * stage));
    imgs[stage]->repaint();
    states[stage]->setEnabled(true);
}

QString TfMain::counter(int i) const
{
    return QStringLiteral(" (") + QString::number(i) + QLatin1Char('/') + QString::number(G().FileCount)
           + QLatin1Char(')');
}

// ---- log -------------------------------------------------------------------------------------------

void TfMain::addLog(const QString &text)
{
    // A text of several lines (the description) becomes several log lines.
    QString t = text;
    t.replace(QLatin1String("\r\r\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only the new lines are laid out; the log's earlier lines stay as they are.
    QTextCursor c(eLog->document());
    c.movePosition(QTextCursor::End);
    for (const QString &line : t.split(QLatin1Char('\n'))) {
        if (!m_log.isEmpty())
            c.insertBlock();
        c.insertText(line);
        m_log << line;
    }
    showLog();
}

void TfMain::setLastLog(const QString &line)
{
    if (m_log.isEmpty()) {
        addLog(line);
        return;
    }
    m_log.last() = line;
    QTextCursor c(eLog->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(line);
    showLog();
}

void TfMain::removeLastLog()
{
    if (m_log.isEmpty())
        return;
    m_log.removeLast();
    QTextCursor c(eLog->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    if (!m_log.isEmpty())
        c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor); // the line break before it
    c.removeSelectedText();
    showLog();
}

void TfMain::showLog()
{
    eLog->verticalScrollBar()->setValue(eLog->verticalScrollBar()->maximum());
}

// ---- buttons and link ------------------------------------------------------------------------------

void TfMain::bStartClick()
{
    UpdaterState &s = G();
    if (Closing || !bStart->isEnabled())
        return;
    // Entries that would write outside their place are refused before anything is fetched.
    for (int i = 0; i < s.FileCount; ++i) {
        const TUpdateFile *f = s.FileList ? s.FileList->GetFile(i) : nullptr;
        if (!f)
            continue;
        const QString reason = RefusalReason(*f);
        if (!reason.isEmpty()) {
            bStart->setEnabled(false);
            failEntry(f->Name + QLatin1Char(' ') + reason + counter(i + 1), downloadFailedText());
            return;
        }
    }
    QDir().mkdir(DownloadDir());
    s.CurIndex = 0;
    if (HttpDown->isIdle()) {
        bStart->setEnabled(false);
        DownloadNext();
    }
}

void TfMain::bCancelClick()
{
    if (!HttpDown->isIdle() || !m_sigClient->isIdle()) {
        m_cancelled = true;
        HttpDown->abort();
        m_sigClient->abort();
    }
    close();
}

void TfMain::Label1Click()
{
    if (!m_site.isEmpty())
        Platform::instance().openUrl(QUrl::fromUserInput(m_site));
}

void TfMain::imgMainMouseMove()
{
    // Dragging the title moves the window as its caption would.
    if (QWindow *w = windowHandle())
        w->startSystemMove();
}

bool TfMain::eventFilter(QObject *watched, QEvent *e)
{
    if ((watched == lTitle || watched == imgMain) && e->type() == QEvent::MouseMove) {
        if (static_cast<QMouseEvent *>(e)->buttons() & Qt::LeftButton)
            imgMainMouseMove();
    } else if (watched == Label1 && e->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            Label1Click();
    }
    return QWidget::eventFilter(watched, e);
}

// ---- downloads -------------------------------------------------------------------------------------

void TfMain::DownloadNext()
{
    UpdaterState &s = G();
    SetStage(1);
    throttlePainting(true);
    TUpdateFile *f = s.FileList ? s.FileList->GetFile(s.CurIndex) : nullptr;
    if (!f)
        return;
    const int i = s.CurIndex + 1;
    eDownState->setText(f->Name + QStringLiteral(" Download") + counter(i));
    addLog(f->Name + QStringLiteral(" Downloading...") + counter(i));

    // The body goes straight into a new file beside the download; it replaces an older one only when
    // complete. Its digest is taken on the way, so the check does not read the file again.
    m_download = std::make_unique<QTemporaryFile>(DownloadDir() + QStringLiteral("/.download-XXXXXX"));
    s.Received = 0;
    ProgressBar2->setProgress(0);
    if (!m_download->open()) {
        // Nowhere to put it: a failed download (the body is never held in memory instead).
        m_download.reset();
        QMetaObject::invokeMethod(this, [this] { HttpDownRequestDone(HttpClient::SinkFailed); }, Qt::QueuedConnection);
        return;
    }
    m_digest->reset();
    f->Digest.clear();
    f->Download = FileStamp();
    HttpDown->setSink(m_download.get());
    HttpDown->setDigest(m_digest.get());
    HttpDown->setMaxBody(s.MaxDownloadBytes);
    HttpDown->setTotalTimeout(s.DownloadTimeoutMs);
    HttpDown->setStallLimit(s.StallTimeoutMs, s.StallMinBytes);
    m_fileDone = false;
    HttpDown->get(f->URL);
    // The signature comes beside the file, so its round trip costs no time of its own.
    fetchSignature(f);
}

void TfMain::HttpDownHeaderEnd()
{
    QCoreApplication::postEvent(this, new UpdaterEvent(WM_DOCHEADER));
}

void TfMain::HttpDownDocData(qint64 length)
{
    QCoreApplication::postEvent(this, new UpdaterEvent(WM_DOCDATA, 0, length));
}

void TfMain::HttpDownDocEnd()
{
    QCoreApplication::postEvent(this, new UpdaterEvent(WM_DOCEND));
}

void TfMain::WndProcDocHeader()
{
    UpdaterState &s = G();
    if (HttpDown->statusCode() == 200) {
        s.FileSize = HttpDown->contentLength();
        lFileSize->setText(QStringLiteral("0 / ") + FormatKB(s.FileSize));
    } else {
        HttpDown->abort();
    }
}

void TfMain::WMDOCDATA(UpdaterEvent *e)
{
    UpdaterState &s = G();
    if (HttpDown->statusCode() != 200)
        return;
    s.Received += e->LParam;
    ProgressBar2->setProgress(s.FileSize > 0 ? Percent(s.FileSize, s.Received) : 0);
    lFileSize->setText(FormatKBNumber(s.Received) + QStringLiteral(" / ") + FormatKB(s.FileSize));
}

bool TfMain::saveDownload(TUpdateFile &f, int index)
{
    if (!m_download || !m_download->flush())
        return false;
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_download->fileName()).toStdString(),
                            QFile::encodeName(DownloadedFile(f, index)).toStdString(), ec);
    if (ec)
        return false;
    m_download->setAutoRemove(false);
    // The file as its digest was taken, under its name: the installation takes this file only, unchanged.
    f.Download = FileStamp::ofDescriptor(int(m_download->handle()));
    m_download->close();
    return f.Download.isValid();
}

void TfMain::HttpDownRequestDone(int error)
{
    UpdaterState &s = G();
    TUpdateFile *f = s.FileList ? s.FileList->GetFile(s.CurIndex) : nullptr;
    if (!f)
        return;
    const int i = s.CurIndex + 1;
    bool ok = !m_cancelled && error == 0 && HttpDown->statusCode() == 200;
    // A body that came but could not be put on disk (a full disk) is no missing file.
    const bool writeFailed = (error == HttpClient::SinkFailed && !m_cancelled) || (ok && !saveDownload(*f, s.CurIndex));
    ok = ok && !writeFailed;
    m_download.reset(); // an incomplete download file is discarded here
    HttpDown->setSink(nullptr);
    HttpDown->setDigest(nullptr);
    HttpDown->takeBody();
    if (ok)
        f->Digest = m_digest->result();

    if (!ok) {
        throttlePainting(false);
        removeLastLog();
        addLog(f->Name + (writeFailed ? QStringLiteral(" Write Failed") : QStringLiteral(" File Not Found")) + counter(i));
        m_sigClient->disconnect(this);
        m_sigClient->abort();
        if (m_cancelled)
            return; // the user closed the window; nothing more to tell
        tell(writeFailed ? writeFailedText() + DownloadDir() : downloadFailedText());
        send(WM_CLOSEUPDATER);
        return;
    }
    setLastLog(f->Name + QStringLiteral(" Download Complete") + counter(i));
    m_fileDone = true;
    partDone();
}

void TfMain::throttlePainting(bool on)
{
    // A small file's progress would otherwise be painted many times within a few milliseconds, each paint
    // holding up the next read of the socket. The texts themselves always change at once.
    if (on == m_frame->isActive())
        return;
    if (on) {
        setUpdatesEnabled(false);
        m_frame->start();
    } else {
        m_frame->stop();
        setUpdatesEnabled(true);
        update();
    }
}

void TfMain::partDone()
{
    if (!m_fileDone || !m_sigDone)
        return;
    m_fileDone = m_sigDone = false;
    send(WM_NEXTFILE);
}

void TfMain::fetchSignature(TUpdateFile *f)
{
    // The detached signature lies beside the file on the server; the check after the last download
    // decides on it.
    f->Signature.clear();
    m_sigDone = false;
    m_sigClient->disconnect(this);
    m_sigClient->setSink(nullptr);
    m_sigClient->setDigest(nullptr);
    m_sigClient->setMaxBody(4096);
    m_sigClient->setTotalTimeout(G().StallTimeoutMs);
    m_sigClient->setStallLimit(0);
    connect(
        m_sigClient, &HttpClient::requestDone, this,
        [this, f](int error) {
            m_sigClient->disconnect(this);
            const QByteArray body = m_sigClient->takeBody();
            if (m_cancelled)
                return;
            if (error == 0 && m_sigClient->statusCode() == 200)
                f->Signature = body;
            m_sigDone = true;
            partDone();
        },
        Qt::QueuedConnection);
    m_sigClient->get(f->URL + QStringLiteral(".sig"));
}

void TfMain::WMNextFile()
{
    UpdaterState &s = G();
    s.CurIndex += 1;
    if (s.CurIndex < s.FileCount)
        DownloadNext();
    else
        DownloadsFinished();
}

void TfMain::DownloadsFinished()
{
    throttlePainting(false);
    addLog(QStringLiteral("Download Complete."));
    ProgressBar2->setProgress(0);
    emit downloadsComplete();
    if (!CheckDownloadedFiles())
        return;
    emit downloadsVerified();
    InstallFiles();
}

bool TfMain::CheckDownloadedFiles()
{
    const UpdaterState &s = G();
    const Ed25519Check &check = *m_check;
    for (int k = 0; k < s.FileCount; ++k) {
        const TUpdateFile *f = s.FileList->GetFile(k);
        // Every file, data too: signed for this place in the installation, this release and these bytes.
        if (f->Digest.isEmpty() || !check.verify(Release::FileMessage(*f, s), f->Signature)) {
            // What the publisher did not sign is not kept, not even in the download folder: neither this
            // file nor the ones after it, which were never checked.
            for (int r = k; r < s.FileCount; ++r)
                QFile::remove(DownloadedFile(*s.FileList->GetFile(r), r));
            failEntry(f->Name + QStringLiteral(" Signature Check Failed") + counter(k + 1), downloadFailedText());
            return false;
        }
    }
    return true;
}

void TfMain::failEntry(const QString &logLine, const QString &message)
{
    addLog(logLine);
    tell(message);
    send(WM_CLOSEUPDATER);
}

void TfMain::tell(const QString &message)
{
    // The box comes over a painted window whose log already shows the line that explains it.
    throttlePainting(false);
    showLog();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    UpdMessage::show(this, message);
}

// ---- installation ----------------------------------------------------------------------------------

void TfMain::InstallFiles()
{
    UpdaterState &s = G();
    SetStage(2);
    addLog(QStringLiteral("파일 설치중"));
    m_installing = true;
    // Every file goes in beside its destination and is renamed over it; until the last one is in, the
    // replaced files are kept, and a failure puts them all back: the old release or the new, never a mix.
    StagedInstall release(s.AppPath.isEmpty() ? QStringLiteral(".") : s.AppPath);
    int failed = -1;
    for (int k = 0; k < s.FileCount && failed < 0; ++k) {
        const TUpdateFile *f = s.FileList->GetFile(k);
        eDownState->setText(f->Name + QStringLiteral(" Copy") + counter(k + 1));
        eDownState->repaint();
        const QString destDir = DestinationDir(*f);
        bool ok = release.makeDir(destDir); // only the last level
        // Only programs of this installation: a namesake elsewhere on the machine is none of ours.
        if (ok && f->Terminate && KillProcessByName(f->Name, s.AppPath))
            Platform::instance().waitProcessesGone(f->Name, s.KillWaitMs, s.AppPath);
        // Only the download that was checked, unchanged since.
        if (!ok || !release.place(DownloadedFile(*f, k), f->Download, InstalledFile(*f), this))
            failed = k;
    }
    // update.ini says the new release in the same commit, so that after a kill at any moment the folder
    // and update.ini agree (and the next start does not install the same release again).
    const bool iniFailed = failed < 0 && !WriteUpdateIni(release);
    // A release that cannot be marked complete on disk is put back whole, named by its last file.
    if (failed < 0 && !iniFailed && !release.commit())
        failed = s.FileCount - 1;
    if (failed >= 0 || iniFailed) {
        // Nothing of the release stays and update.ini keeps the installed version, so the next start
        // tries again; the downloads stay for that.
        release.rollback();
        m_installing = false;
        const TUpdateFile *f = failed >= 0 ? s.FileList->GetFile(failed) : nullptr;
        const QString path = f ? InstalledFile(*f) : UpdateIniPath();
        const QString cause = StagedInstall::causeText(release.cause());
        qWarning("installation stopped: %s: %s (%s)", qPrintable(path), qPrintable(cause), qPrintable(release.error()));
        addLog((f ? f->Name : QLatin1String(UpdNames::UpdateIni)) + QStringLiteral(" Copy Failed: ") + cause
               + (f ? counter(failed + 1) : QString()));
        tell(installFailedText() + path + QStringLiteral("\n원인: ") + cause);
        return;
    }
    for (int k = 0; k < s.FileCount; ++k)
        QFile::remove(DownloadedFile(*s.FileList->GetFile(k), k));
    InstallDone = true;
    addLog(QStringLiteral("파일 설치 완료"));
    addLog(updateDoneText());
    m_installing = false;
    send(WM_UPDATEDONE);
}

void TfMain::WMCopyStart(UpdaterEvent *e)
{
    UpdaterState &s = G();
    m_copyFrame.invalidate();
    ProgressBar2->setProgress(0);
    s.FileSize = e->WParam;
    lFileSize->setText(QStringLiteral("0 / ") + FormatKB(s.FileSize));
}

void TfMain::WMCopyProgress(UpdaterEvent *e)
{
    const UpdaterState &s = G();
    // A block is 3 KB: the display and the waiting messages are taken care of at the window's frame rate
    // (and at the last block), not some ten thousand times a second, which would cost the copy its speed.
    if (m_copyFrame.isValid() && m_copyFrame.elapsed() < m_frame->interval() && e->WParam < s.FileSize)
        return; // the copy itself gives up its time slice after every block
    m_copyFrame.start();
    ProgressBar2->setProgress(Percent(s.FileSize, e->WParam));
    lFileSize->setText(FormatKBNumber(e->WParam) + QStringLiteral(" / ") + FormatKB(s.FileSize));
    lFileSize->repaint();
    ProgressBar2->repaint();
    QCoreApplication::processEvents();
    QThread::yieldCurrentThread();
}

void TfMain::WMCopyEnd()
{
    ProgressBar2->setProgress(0);
    lFileSize->clear();
    eDownState->clear();
}

void TfMain::WMUpdateDone()
{
    bStart->setEnabled(false);
    bCancel->setFocus();
    eDownState->setText(updateDoneText());
    SetStage(3);
    // update.ini went in with the release's files.
    if (G().AfterClose)
        close();
}

bool TfMain::WriteUpdateIni(StagedInstall &release)
{
    return release.rewrite(UpdateIniPath(), UpdatedIniText);
}

// ---- closing ---------------------------------------------------------------------------------------

void TfMain::WMShowUpdater()
{
    show();
}

void TfMain::WMCloseUpdater()
{
    close();
}

void TfMain::closeEvent(QCloseEvent *e)
{
    // Files are being copied: closing now would start the programs over a half-done installation.
    if (m_installing) {
        e->ignore();
        return;
    }
    if (!Closing) {
        Closing = true;
        throttlePainting(false);
        if (!HttpDown->isIdle() || !m_sigClient->isIdle()) {
            m_cancelled = true;
            HttpDown->abort();
            m_sigClient->abort();
        }
        RunAfterUpdate();
        emit closed();
    }
    e->accept();
}

void TfMain::RunAfterUpdate()
{
    const UpdaterState &s = G();
    Platform &p = Platform::instance();
    auto open = [&](const QString &rel) {
        const QString path = ProgramFile(rel);
        if (!path.isEmpty())
            p.openFile(path, s.AppPath);
    };
    if (InstallDone) {
        if (!s.AfterRun.isEmpty())
            open(s.AfterRun);
        if (s.MainRun) {
            if (!s.NewMainExe.isEmpty())
                open(s.NewMainExe);
            else if (!s.MainExe.isEmpty())
                open(s.MainExe);
        }
    } else if (!s.MainExe.isEmpty() && s.MainRun) {
        open(s.MainExe);
    }
}

// ---- messages --------------------------------------------------------------------------------------

void TfMain::send(int msg)
{
    UpdaterEvent e{UpdaterMessage(msg)};
    QCoreApplication::sendEvent(this, &e);
}

bool TfMain::event(QEvent *e)
{
    const int t = int(e->type());
    switch (t) {
    case WM_DOCHEADER:
        // The message goes through the usual handling first, then the window acts on it.
        QWidget::event(e);
        WndProcDocHeader();
        return true;
    case WM_DOCDATA:
        WMDOCDATA(static_cast<UpdaterEvent *>(e));
        return true;
    case WM_DOCEND:
        return true;
    case WM_NEXTFILE:
        WMNextFile();
        return true;
    case WM_SHOWUPDATER:
        WMShowUpdater();
        return true;
    case WM_CLOSEUPDATER:
        WMCloseUpdater();
        return true;
    case WM_COPYSTART:
        WMCopyStart(static_cast<UpdaterEvent *>(e));
        return true;
    case WM_COPYPROGRESS:
        WMCopyProgress(static_cast<UpdaterEvent *>(e));
        return true;
    case WM_COPYEND:
        WMCopyEnd();
        return true;
    case WM_UPDATEDONE:
        WMUpdateDone();
        return true;
    default:
        return QWidget::event(e);
    }
}
