#include "copyfile.h"
#include "updaterevents.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

static void sendTo(QObject *wnd, UpdaterMessage msg, qint64 wParam = 0)
{
    if (!wnd)
        return;
    UpdaterEvent e(msg, wParam);
    QCoreApplication::sendEvent(wnd, &e);
}

namespace {

// The disk is read and written in chunks of this many 3073-byte blocks (8 MiB); the blocks are the steps
// the window hears of, each after its bytes were written.
constexpr qint64 Chunk = qint64(CopyBlockSize) * 2730;

// Moves up to n bytes from the current position of in to that of out; the kernel copies when it can, a
// buffer does it otherwise (another file system, a special file). The number moved; 0 at the end of the
// source, -1 on an error.
class ChunkMover
{
public:
    qint64 move(int in, int out, qint64 n)
    {
        if (m_kernel) {
            ssize_t k;
            do
                k = ::copy_file_range(in, nullptr, out, nullptr, size_t(n), 0);
            while (k < 0 && errno == EINTR);
            if (k >= 0)
                return k;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
                return -1;
            m_kernel = false;
        }
        if (m_buf.isEmpty())
            m_buf.resize(1 << 20);
        ssize_t r;
        do
            r = ::read(in, m_buf.data(), size_t(qMin<qint64>(n, m_buf.size())));
        while (r < 0 && errno == EINTR);
        if (r <= 0)
            return r;
        for (ssize_t done = 0; done < r;) {
            const ssize_t w = ::write(out, m_buf.constData() + done, size_t(r - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return -1;
            done += w;
        }
        return r;
    }

private:
    bool m_kernel = true;
    QByteArray m_buf;
};

}

// WM_COPYPROGRESS for every whole block between told and moved, whatever the size of the move (the last
// block may be short); the new count told.
static qint64 tellBlocks(QObject *wnd, qint64 told, qint64 moved, qint64 size)
{
    for (qint64 next = qMin(told + CopyBlockSize, size); next <= moved && told < size; next = qMin(told + CopyBlockSize, size)) {
        told = next;
        sendTo(wnd, WM_COPYPROGRESS, told);
    }
    return told;
}

// The blocks of an opened source into dst (open, or not opened when it could not be created). On failure
// errno is the failed call's.
static bool copyBlocks(QFile &src, QFile &dst, QObject *wnd)
{
    const qint64 size = src.size();
    sendTo(wnd, WM_COPYSTART, size);
    src.seek(0);
    bool result = false;
    int err = 0;
    if (dst.isOpen() && dst.flush()) {
        const int in = src.handle();
        const int out = dst.handle();
        ::lseek(in, 0, SEEK_SET);
        ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
        ChunkMover mover;
        qint64 moved = 0, told = 0;
        bool failed = false;
        while (moved < size) {
            const qint64 n = mover.move(in, out, qMin(Chunk, size - moved));
            // A source that shrank or cannot be read any more ends the copy as failed.
            if (n <= 0) {
                err = n < 0 ? errno : 0;
                failed = true;
                break;
            }
            // The disk starts writing these bytes now, so that the flush that makes the file last has
            // little left to wait for.
            ::sync_file_range(out, moved, n, SYNC_FILE_RANGE_WRITE);
            moved += n;
            QThread::yieldCurrentThread();
            told = tellBlocks(wnd, told, moved, size);
        }
        if (!failed) {
            dst.setFileTime(src.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
            result = dst.error() == QFileDevice::NoError;
            err = result ? 0 : EIO;
        }
    } else {
        err = errno;
    }
    src.close();
    sendTo(wnd, WM_COPYEND);
    errno = err;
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
    if (!src.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // The *User flags describe this process's access, not the file's mode (root may write anything).
    const QFile::Permissions mode = src.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QFile dst(Dest);
    dst.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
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
    if (!src.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return copyBlocks(src, Dest, Wnd);
}

bool CopyFileWithProgress(int Source, QFile &Dest, QObject *Wnd)
{
    QFile src;
    if (!src.open(Source, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return false;
    return copyBlocks(src, Dest, Wnd);
}

void ReportCopyInPlace(qint64 size, QObject *Wnd)
{
    sendTo(Wnd, WM_COPYSTART, size);
    tellBlocks(Wnd, 0, size, size);
    sendTo(Wnd, WM_COPYEND);
}
