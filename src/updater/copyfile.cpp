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

// The blocks of an opened source into dst (open, or not opened when it could not be created).
static bool copyBlocks(QFile &src, QFile &dst, QObject *wnd)
{
    const qint64 size = src.size();
    sendTo(wnd, WM_COPYSTART, size);
    src.seek(0);
    bool result = false;
    if (dst.isOpen()) {
        qint64 copied = 0;
        bool failed = false;
        // The disk is read and written a megabyte at a time; the blocks of 3073 bytes are the steps the
        // window hears of, each after its bytes were written.
        constexpr qint64 Batch = qint64(CopyBlockSize) * 341;
        QByteArray buf(Batch, Qt::Uninitialized);
        while (copied < size && !failed) {
            const qint64 n = src.read(buf.data(), qMin<qint64>(Batch, size - copied));
            // A source that shrank or cannot be read any more ends the copy as failed.
            if (n <= 0 || dst.write(buf.constData(), n) != n) {
                failed = true;
                break;
            }
            for (qint64 done = 0; done < n;) {
                const qint64 step = qMin<qint64>(CopyBlockSize, n - done);
                done += step;
                copied += step;
                QThread::yieldCurrentThread();
                sendTo(wnd, WM_COPYPROGRESS, copied);
            }
        }
        if (!failed && dst.flush()) {
            dst.setFileTime(QFileInfo(src).lastModified(), QFileDevice::FileModificationTime);
            result = dst.error() == QFileDevice::NoError;
        }
    }
    src.close();
    sendTo(wnd, WM_COPYEND);
    return result;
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
    // The *User flags describe this process's access, not the file's mode (root may write anything).
    const QFile::Permissions mode = src.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QFile dst(Dest);
    dst.open(QIODevice::WriteOnly | QIODevice::Truncate);
    bool result = copyBlocks(src, dst, Wnd);
    if (dst.isOpen()) {
        dst.close();
        result = result && dst.error() == QFileDevice::NoError;
        if (result)
            QFile::setPermissions(Dest, mode);
    }
    return result;
}

bool CopyFileWithProgress(const QString &Source, QFile &Dest, QObject *Wnd)
{
    QFile src(Source);
    if (!src.open(QIODevice::ReadOnly))
        return false;
    return copyBlocks(src, Dest, Wnd);
}
