/*
 * Mounts a tmpfs of the given size over a temporary folder, as root on Linux only, so tests can
 * watch a writer run out of space. The constructor leaves either a skip reason (not root, not
 * Linux) or an error (the mount failed). fill() writes a filler file until the disk is full, then
 * shrinks it to leave some room; release() deletes it, and names() leaves it out of listings.
 */
#include "fulldisk.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {
const char *const kFiller = ".filler";
}

FullDisk::FullDisk(int kib)
{
#ifdef Q_OS_LINUX
    if (geteuid() != 0) {
        m_skip = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kib) + "k";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_error = QStringLiteral("mount -t tmpfs %1: %2").arg(m_dir.path(), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
#else
    Q_UNUSED(kib);
    m_skip = QStringLiteral("a small tmpfs is mounted on Linux only");
#endif
}

FullDisk::~FullDisk()
{
#ifdef Q_OS_LINUX
    // The unmount runs before m_dir's destructor removes the folder; MNT_DETACH lets it succeed
    // while files are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
}

bool FullDisk::fill(qint64 room)
{
#ifdef Q_OS_LINUX
    if (!m_mounted)
        return false;
    // Deletes any earlier filler so that its space is free again before refilling.
    release();
    const QByteArray name = QFile::encodeName(filePath(QLatin1String(kFiller)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    static const QByteArray block(4096, 'x');
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        // A full tmpfs makes write fail or return 0; size counts the bytes that were really
        // written.
        if (n <= 0)
            break;
        size += n;
    }
    // Give back whole pages until room bytes are free.
    const qint64 keep = qMax<qint64>(0, size - ((room + 4095) / 4096) * 4096);
    const bool ok = ::ftruncate(fd, keep) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(room);
    return false;
#endif
}

void FullDisk::release()
{
    QFile::remove(filePath(QLatin1String(kFiller)));
}

QStringList FullDisk::names(const QString &folder) const
{
    QStringList out = QDir(folder.isEmpty() ? path() : folder)
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    out.removeAll(QLatin1String(kFiller));
    return out;
}

QByteArray FullDisk::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FullDisk::put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}
