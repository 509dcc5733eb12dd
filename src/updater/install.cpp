#include "install.h"
#include "copyfile.h"
#include "global.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray canonical(const QByteArray &path)
{
    char *r = ::realpath(path.constData(), nullptr);
    if (!r)
        return {};
    QByteArray out(r);
    std::free(r);
    return out;
}

bool isInside(const QByteArray &path, const QByteArray &root)
{
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}

StagedInstall::StagedInstall(const QString &root)
    : m_root(canonical(QFile::encodeName(QDir::cleanPath(root))))
{
    // The umask can only be read by setting it; nothing else creates files while the release goes in.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    m_umask = mask;
}

StagedInstall::~StagedInstall()
{
    rollback();
}

bool StagedInstall::fail(const QString &why)
{
    m_error = why;
    return false;
}

int StagedInstall::openDir(const QString &dir)
{
    // The folder as the system resolves it must still lie inside the installation: a link inside it that
    // leads elsewhere would place the file outside.
    const QByteArray real = canonical(QFile::encodeName(QDir::cleanPath(dir)));
    if (real.isEmpty() || m_root.isEmpty() || !isInside(real, m_root)) {
        fail(QStringLiteral("folder outside the installation: ") + dir);
        return -1;
    }
    const int fd = ::open(real.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        fail(dir + QStringLiteral(": ") + systemError());
    return fd;
}

bool StagedInstall::makeDir(const QString &dir)
{
    const QString clean = QDir::cleanPath(dir);
    if (QFileInfo(clean).isDir()) {
        // An existing folder, also through a link, as long as it lies inside.
        const int fd = openDir(clean);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }
    const QFileInfo info(clean);
    const int parent = openDir(info.path());
    if (parent < 0)
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    const bool made = ::mkdirat(parent, name.constData(), 0777) == 0;
    if (made)
        m_madeDirs.push_back(QFile::encodeName(clean));
    else
        fail(dir + QStringLiteral(": ") + systemError());
    ::close(parent);
    return made;
}

bool StagedInstall::place(const QString &source, const QString &dest, QObject *wnd)
{
    const QFileInfo info(QDir::cleanPath(dest));
    const int dirFd = openDir(info.path());
    if (dirFd < 0)
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray serial = QByteArray::number(::getpid()) + '-' + QByteArray::number(++m_serial);
    const QByteArray temp = '.' + name + ".new-" + serial;
    auto give_up = [&](const QString &why) {
        ::unlinkat(dirFd, temp.constData(), 0);
        ::close(dirFd);
        return fail(why);
    };

    struct stat old;
    const bool existed = ::fstatat(dirFd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        ::close(dirFd);
        return fail(dest + QStringLiteral(": not a plain file (a link or a folder)"));
    }
    const bool program = IsProgramFile(source);
    mode_t mode = existed ? old.st_mode & 07777 : (program ? 0755 : 0644) & ~mode_t(m_umask);
    // A signed program may run for whoever may read it.
    if (program)
        mode |= (mode & 0444) >> 2;

    const int fd = ::openat(dirFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return give_up(dest + QStringLiteral(": ") + systemError());
    QFile out;
    bool ok = out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    if (!ok)
        out.setFileName(QString()); // not open: the copy reports its start and end only
    ok = CopyFileWithProgress(source, out, wnd) && ok;
    out.close();
    // On disk before it replaces anything: a power cut leaves the old file or the whole new one.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const QString writeError = systemError();
    ::close(fd);
    if (!ok)
        return give_up(dest + QStringLiteral(": ") + writeError);

    Placed p;
    p.dirFd = dirFd;
    p.name = name;
    if (existed) {
        // The old file stays under a second name until the release is complete; a file system without
        // hard links moves it aside instead.
        p.backup = '.' + name + ".old-" + serial;
        if (::linkat(dirFd, name.constData(), dirFd, p.backup.constData(), 0) != 0
            && ::renameat(dirFd, name.constData(), dirFd, p.backup.constData()) != 0)
            return give_up(dest + QStringLiteral(": ") + systemError());
    }
    if (::renameat(dirFd, temp.constData(), dirFd, name.constData()) != 0) {
        const QString why = dest + QStringLiteral(": ") + systemError();
        if (existed)
            ::renameat(dirFd, p.backup.constData(), dirFd, name.constData());
        return give_up(why);
    }
    m_placed.push_back(p);
    return true;
}

void StagedInstall::commit()
{
    for (const Placed &p : m_placed) {
        if (!p.backup.isEmpty())
            ::unlinkat(p.dirFd, p.backup.constData(), 0);
        ::fsync(p.dirFd); // the renames themselves last
        ::close(p.dirFd);
    }
    m_placed.clear();
    m_madeDirs.clear();
}

void StagedInstall::rollback()
{
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it) {
        if (it->backup.isEmpty())
            ::unlinkat(it->dirFd, it->name.constData(), 0);
        else
            ::renameat(it->dirFd, it->backup.constData(), it->dirFd, it->name.constData());
        ::fsync(it->dirFd);
        ::close(it->dirFd);
    }
    m_placed.clear();
    for (auto it = m_madeDirs.rbegin(); it != m_madeDirs.rend(); ++it)
        ::rmdir(it->constData());
    m_madeDirs.clear();
}
