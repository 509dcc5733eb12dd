#include "copyfile.h"
#include "updaterevents.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

static void sendTo(QObject *wnd, UpdaterMessage msg, qint64 wParam = 0)
{
    if (!wnd)
        return;
    UpdaterEvent e(msg, wParam);
    QCoreApplication::sendEvent(wnd, &e);
}

bool CopyFileWithProgress(const QString &Source, const QString &Dest, QObject *Wnd)
{
    if (Source == Dest)
        return false;
    // Two spellings of one file would empty it when the destination is created.
    const QFileInfo si(Source), di(Dest);
    if (di.exists() && si.exists() && si.canonicalFilePath() == di.canonicalFilePath())
        return false;

    QFile src(Source);
    if (!src.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = src.size();
    sendTo(Wnd, WM_COPYSTART, size);
    src.seek(0);

    bool result = false;
    QFile dst(Dest);
    if (dst.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qint64 copied = 0;
        bool failed = false;
        char buf[CopyBlockSize];
        while (copied < size) {
            const qint64 n = src.read(buf, qMin<qint64>(CopyBlockSize, size - copied));
            // A source that shrank or cannot be read any more ends the copy as failed.
            if (n <= 0 || dst.write(buf, n) != n) {
                failed = true;
                break;
            }
            copied += n;
            QThread::yieldCurrentThread();
            sendTo(Wnd, WM_COPYPROGRESS, copied);
        }
        if (!failed && dst.flush()) {
            const QDateTime modified = si.lastModified();
            dst.setFileTime(modified, QFileDevice::FileModificationTime);
            dst.close();
            result = dst.error() == QFileDevice::NoError;
            // The *User flags describe this process's access, not the file's mode (root may write anything).
            const QFile::Permissions mode = src.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
            QFile::setPermissions(Dest, mode);
        } else {
            dst.close();
        }
    }
    src.close();
    sendTo(Wnd, WM_COPYEND);
    return result;
}
