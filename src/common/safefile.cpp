#include "safefile.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Small pieces (an XML writer's, a PDF writer's) are gathered into blocks of this size; larger ones go
// straight through.
constexpr qint64 BlockBytes = 64 * 1024;

const QString kNoSpace = QStringLiteral("디스크 공간이 부족합니다.");
const QString kNoPermission = QStringLiteral("쓸 권한이 없습니다.");

bool isNoSpace(int code)
{
#ifdef EDQUOT
    if (code == EDQUOT)
        return true;
#endif
    return code == ENOSPC;
}

} // namespace

SafeFile::SafeFile(const QString &path, Sync sync)
    : m_path(path)
    // Elsewhere only QSaveFile can sync a file: every file is written through it.
#ifdef Q_OS_UNIX
    , m_later(sync == Sync::Later)
#else
    , m_later(false)
#endif
    , m_save(path)
    , m_direct(path)
    , m_file(m_later ? static_cast<QFileDevice *>(&m_direct) : &m_save)
{
    Q_UNUSED(sync);
}

SafeFile::~SafeFile()
{
    discard();
}

QString SafeFile::cannotWrite(const QString &path, const QString &reason)
{
    const QString text = QStringLiteral("파일 %1에 쓸 수 없습니다.").arg(QDir::toNativeSeparators(path));
    return reason.isEmpty() ? text : text + QLatin1Char(' ') + reason;
}

QString SafeFile::errorText() const
{
    return cannotWrite(m_path, m_reason);
}

bool SafeFile::open(OpenMode mode)
{
    if ((mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append) || isOpen()) {
        m_failed = true;
        return false;
    }
    m_failed = false;
    m_reason.clear();
    m_buffer.clear();
    // Unbuffered: every write reaches the file at once and says how it went.
    if (!m_file->open(WriteOnly | Unbuffered | (m_later ? NewOnly : OpenMode()))) {
        fail(m_file->error());
        return false;
    }
    m_buffer.reserve(BlockBytes);
    return QIODevice::open(WriteOnly);
}

void SafeFile::close()
{
    discard();
}

void SafeFile::discard()
{
    if (m_later && m_direct.isOpen()) {
        m_direct.close();
        m_direct.remove();
    } else if (m_save.isOpen()) {
        // A commit after a cancel removes the new file at once and touches nothing else.
        m_save.cancelWriting();
        m_save.commit();
    }
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

bool SafeFile::fail(QFileDevice::FileError error)
{
    const int code = errno;
    if (!m_failed) {
        m_failed = true;
        if (error == QFileDevice::ResourceError || isNoSpace(code))
            m_reason = kNoSpace;
        else if (error == QFileDevice::PermissionsError)
            m_reason = kNoPermission;
    }
    return false;
}

bool SafeFile::send(const char *data, qint64 len)
{
    // A short write is retried with the rest: the retry reports the reason (a full disk) that the short
    // write itself leaves unsaid.
    while (len > 0) {
        const qint64 n = m_file->write(data, len);
        if (n <= 0)
            return fail(m_file->error());
        data += n;
        len -= n;
    }
    return true;
}

bool SafeFile::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    const bool ok = send(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

qint64 SafeFile::writeData(const char *data, qint64 len)
{
    if (m_failed || !m_file->isOpen())
        return -1;
    if (m_buffer.size() + len < BlockBytes) {
        m_buffer.append(data, len);
        return len;
    }
    if (!flushBuffer() || !send(data, len))
        return -1;
    return len;
}

namespace {

// 0, or the errno of a sync that failed.
int syncDescriptor(int fd)
{
#ifdef Q_OS_UNIX
    int r;
    do
#ifdef Q_OS_LINUX
        // The data and what finds it again (the size); QSaveFile's own sync, which follows, is the same
        // call and finds nothing left.
        r = ::fdatasync(fd);
#else
        r = ::fsync(fd);
#endif
    while (r != 0 && errno == EINTR);
    // A file system without a sync of its own (EINVAL) has nothing more to write out.
    if (r != 0 && errno != EINVAL)
        return errno;
#else
    Q_UNUSED(fd);
#endif
    return 0;
}

} // namespace

bool SafeFile::syncToDisk()
{
    if (m_later) {
#ifdef Q_OS_LINUX
        ::sync_file_range(m_direct.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
        return true;
    }
    // Elsewhere QSaveFile::commit() syncs the file itself, and keeps a failure to itself.
    if (const int code = syncDescriptor(m_save.handle())) {
        errno = code;
        return fail(QFileDevice::WriteError);
    }
    return true;
}

bool SafeFile::sync(const QString &path, QString *reason)
{
#ifdef Q_OS_UNIX
    QFile f(path);
    int code = 0;
    if (!f.open(QIODevice::ReadOnly))
        code = EIO;
    else
        code = syncDescriptor(f.handle());
    if (code == 0)
        return true;
    if (reason)
        *reason = isNoSpace(code) ? kNoSpace : QString();
    return false;
#else
    Q_UNUSED(path);
    Q_UNUSED(reason);
    return true;
#endif
}

bool SafeFile::commit()
{
    if (!m_file->isOpen()) {
        m_failed = true;
        return false;
    }
    if (m_failed || !flushBuffer() || !syncToDisk()) {
        discard();
        return false;
    }
    QIODevice::close();
    if (m_later) {
        m_direct.close();
        if (m_direct.error() == QFileDevice::NoError)
            return true;
        fail(m_direct.error());
        m_direct.remove();
        return false;
    }
    if (!m_save.commit())
        return fail(m_save.error());
    return true;
}

bool SafeFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeFile f(path);
    if (f.open() && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error)
        *error = f.errorText();
    return false;
}

bool SafeFile::replace(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), ec);
    if (!ec)
        return true;
    if (error) {
        QString why;
        if (ec == std::errc::no_space_on_device)
            why = kNoSpace;
        else if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
            why = kNoPermission;
        *error = cannotWrite(to, why);
    }
    return false;
}
