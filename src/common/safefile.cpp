#include "safefile.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_UNIX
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

SafeFile::SafeFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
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
    if (!m_file.open(WriteOnly | Unbuffered)) {
        fail(m_file.error());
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
    if (m_file.isOpen()) {
        // A commit after a cancel removes the new file at once and touches nothing else.
        m_file.cancelWriting();
        m_file.commit();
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
        const qint64 n = m_file.write(data, len);
        if (n <= 0)
            return fail(m_file.error());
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
    if (m_failed || !m_file.isOpen())
        return -1;
    if (m_buffer.size() + len < BlockBytes) {
        m_buffer.append(data, len);
        return len;
    }
    if (!flushBuffer() || !send(data, len))
        return -1;
    return len;
}

bool SafeFile::syncToDisk()
{
#ifdef Q_OS_UNIX
    int r;
    do
        r = ::fsync(m_file.handle());
    while (r != 0 && errno == EINTR);
    // A file system without a sync of its own (EINVAL) has nothing more to write out.
    if (r != 0 && errno != EINVAL)
        return fail(QFileDevice::WriteError);
#endif
    // Elsewhere QSaveFile::commit() syncs the file itself.
    return true;
}

bool SafeFile::commit()
{
    if (!m_file.isOpen()) {
        m_failed = true;
        return false;
    }
    if (m_failed || !flushBuffer() || !syncToDisk()) {
        discard();
        return false;
    }
    QIODevice::close();
    if (!m_file.commit())
        return fail(m_file.error());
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
