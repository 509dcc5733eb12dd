#include "install.h"
#include "copyfile.h"
#include "global.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The journal, one record a line, each written and flushed before the step it announces:
//   D <folder>                          a folder is about to be created
//   F <folder> <name> <n> <kept>        <name> is about to be staged as .<name>.new-<pid>-<n>; kept 1: the
//                                       file it replaces stays as .<name>.old-<pid>-<n> until the commit
//   C                                   every file is in place and on disk: from here the release goes forward
// Folders are relative to the installation folder as the system resolves it; fields are percent-encoded.
// A line without its end was cut off by the kill: its step never began.

namespace {

std::atomic<int> nextSerial{0};
std::atomic<int> nextRun{0};

const QRegularExpression &journalPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\.install-journal-(\\d+)-\\d+$"));
    return re;
}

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

QByteArray stagedName(const QByteArray &name, const char *kind, const QByteArray &pid, const QByteArray &serial)
{
    return '.' + name + '.' + kind + '-' + pid + '-' + serial;
}

// The folder rel below root, every level opened without following a link; -1 when there is none.
int openInside(int rootFd, const QByteArray &rel)
{
    int cur = ::openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray &part : rel.split('/')) {
        if (cur < 0 || part.isEmpty() || part == ".")
            continue;
        const int next = part == ".." ? -1 : ::openat(cur, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(cur);
        cur = next;
    }
    return cur;
}

bool plainFile(int dirFd, const QByteArray &name, struct stat *st = nullptr)
{
    struct stat own;
    struct stat *s = st ? st : &own;
    return ::fstatat(dirFd, name.constData(), s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(s->st_mode);
}

// Gone, or it was never there.
bool removed(int dirFd, const QByteArray &name, int flags = 0)
{
    return ::unlinkat(dirFd, name.constData(), flags) == 0 || errno == ENOENT;
}

// The download itself as the new file temp in dirFd, by a second name: nothing is copied, and its bytes
// went to the disk while they arrived. Only for a plain file of this user with no other name, on the same
// file system; its descriptor, or -1 (and nothing made) when it must be copied instead.
int linkedCopy(const QByteArray &source, int dirFd, const QByteArray &temp)
{
    struct stat src, dir, now;
    if (::lstat(source.constData(), &src) != 0 || !S_ISREG(src.st_mode) || src.st_uid != ::geteuid()
        || src.st_nlink != 1 || ::fstat(dirFd, &dir) != 0 || dir.st_dev != src.st_dev
        || ::linkat(AT_FDCWD, source.constData(), dirFd, temp.constData(), 0) != 0)
        return -1;
    // The name may have been given to something else between the look and the link.
    const int fd = ::openat(dirFd, temp.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &now) == 0 && now.st_dev == src.st_dev && now.st_ino == src.st_ino)
        return fd;
    if (fd >= 0)
        ::close(fd);
    ::unlinkat(dirFd, temp.constData(), 0);
    return -1;
}

// One step of a journal, as read back.
struct Step
{
    char kind = 0;     // 'D' or 'F'
    QByteArray folder; // relative to the installation folder
    QByteArray name;   // F: the file, one path component
    QByteArray serial; // F
    bool kept = false; // F
};

// A single path component: never empty, ".", "..", a path, or a name the system would cut short.
bool isComponent(const QByteArray &s)
{
    return !s.isEmpty() && s != "." && s != ".." && !s.contains('/') && !s.contains('\0');
}

// A folder as the journal names it: "." or components joined by '/', nothing absolute, nothing leading up.
bool isFolder(const QByteArray &s)
{
    if (s == ".")
        return true;
    const QList<QByteArray> parts = s.split('/');
    return std::all_of(parts.begin(), parts.end(), isComponent);
}

bool isNumber(const QByteArray &s)
{
    return !s.isEmpty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The records of a journal (see above); false when any line is not one the updater writes, so that a
// planted or damaged journal is carried out in no part.
bool readJournal(const QByteArray &text, std::vector<Step> *steps, bool *committed)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // empty, or a record the kill cut off
    *committed = false;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        Step step;
        if (line == "C") {
            *committed = true;
            continue;
        }
        if (f.size() == 2 && f[0] == "D") {
            step.kind = 'D';
            step.folder = QByteArray::fromPercentEncoding(f[1]);
            if (step.folder == "." || !isFolder(step.folder))
                return false;
        } else if (f.size() == 5 && f[0] == "F") {
            step.kind = 'F';
            step.folder = QByteArray::fromPercentEncoding(f[1]);
            step.name = QByteArray::fromPercentEncoding(f[2]);
            step.serial = f[3];
            step.kept = f[4] == "1";
            if (!isFolder(step.folder) || !isComponent(step.name) || !isNumber(step.serial)
                || (f[4] != "0" && f[4] != "1"))
                return false;
        } else {
            return false;
        }
        steps->push_back(step);
    }
    return true;
}

// Carries out the journal of run pid: forward when it holds the commit (the kept files go), back
// otherwise (each file as it was, newest first, then the new folders); the staged files go either way.
// The journal goes last, and only when every step succeeded, so that a failure is tried again next time.
// A journal with a record the updater never writes is left as it is, and nothing it names is touched.
bool settle(int rootFd, int journalFd, const QByteArray &journalName, const QByteArray &pid)
{
    QByteArray text;
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(journalFd, buf, sizeof buf, at);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        text.append(buf, n);
        at += n;
    }
    std::vector<Step> steps;
    bool committed = false;
    if (!readJournal(text, &steps, &committed)) {
        qWarning("%s is no journal of this updater: left as it is", journalName.constData());
        return false;
    }
    bool whole = true;
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (it->kind != 'F')
            continue;
        const int dirFd = openInside(rootFd, it->folder);
        if (dirFd < 0)
            continue; // nothing of ours can be reached there
        const QByteArray &name = it->name;
        const QByteArray temp = stagedName(name, "new", pid, it->serial);
        const QByteArray kept = stagedName(name, "old", pid, it->serial);
        const bool staged = plainFile(dirFd, temp);
        if (staged)
            whole = removed(dirFd, temp) && whole;
        struct stat old, now;
        if (committed) {
            if (plainFile(dirFd, kept))
                whole = removed(dirFd, kept) && whole;
        } else if (it->kept) {
            if (plainFile(dirFd, kept, &old)) {
                // Still the same file under both names: the new one never got there.
                if (plainFile(dirFd, name, &now) && now.st_ino == old.st_ino && now.st_dev == old.st_dev)
                    whole = removed(dirFd, kept) && whole;
                else
                    whole = ::renameat(dirFd, kept.constData(), dirFd, name.constData()) == 0 && whole;
            }
        } else if (!staged && plainFile(dirFd, name)) {
            whole = removed(dirFd, name) && whole; // a file the release added
        }
        // Going back, each folder is on disk before the journal goes; going forward nothing needs to
        // be: a dropped kept file that comes back after a power cut comes back with its journal.
        if (!committed)
            ::fsync(dirFd);
        ::close(dirFd);
    }
    if (!committed) {
        for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
            if (it->kind != 'D')
                continue;
            const QByteArray &rel = it->folder;
            const qsizetype cut = rel.lastIndexOf('/');
            const int parent = openInside(rootFd, cut < 0 ? QByteArray(".") : rel.left(cut));
            if (parent < 0)
                continue;
            // Only an empty folder goes; one that holds something else is left as it is.
            ::unlinkat(parent, rel.mid(cut + 1).constData(), AT_REMOVEDIR);
            ::fsync(parent);
            ::close(parent);
        }
    }
    if (!whole)
        return false;
    const bool gone = removed(rootFd, journalName);
    if (!committed)
        ::fsync(rootFd);
    return gone;
}

}

StagedInstall::StagedInstall(const QString &root)
    : m_root(canonical(QFile::encodeName(QDir::cleanPath(root))))
{
    // The umask can only be read by setting it; nothing else creates files while the release goes in.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    m_umask = mask;
    if (!m_root.isEmpty()) {
        m_rootFd = ::open(m_root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        recover(root);
    }
}

StagedInstall::~StagedInstall()
{
    rollback();
    if (m_rootFd >= 0)
        ::close(m_rootFd);
}

int StagedInstall::recover(const QString &root)
{
    const QByteArray path = canonical(QFile::encodeName(QDir::cleanPath(root)));
    const int rootFd = path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return 0;
    QList<QByteArray> journals;
    if (DIR *d = ::fdopendir(::dup(rootFd))) {
        while (const dirent *e = ::readdir(d))
            if (journalPattern().match(QString::fromLatin1(e->d_name)).hasMatch())
                journals << QByteArray(e->d_name);
        ::closedir(d);
    }
    int settled = 0;
    for (const QByteArray &name : journals) {
        const int fd = ::openat(rootFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st, now;
        // Only a journal this user's updater wrote, and whose run is over (a live run holds its lock).
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && plainFile(rootFd, name, &now) && now.st_ino == st.st_ino
            && settle(rootFd, fd, name, journalPattern().match(QString::fromLatin1(name)).captured(1).toLatin1())) {
            ++settled;
        }
        ::close(fd);
    }
    ::close(rootFd);
    if (settled)
        qWarning("an interrupted installation was settled in %s", path.constData());
    return settled;
}

bool StagedInstall::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool StagedInstall::note(const QByteArray &record)
{
    if (m_journal < 0) {
        if (m_rootFd < 0)
            return fail(QStringLiteral("installation folder missing"));
        m_journalName = ".install-journal-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++nextRun);
        m_journal = ::openat(m_rootFd, m_journalName.constData(),
                             O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_journal < 0)
            return fail(QStringLiteral("journal: ") + systemError());
        ::flock(m_journal, LOCK_EX);
        ::fsync(m_rootFd);
    }
    const QByteArray line = record + '\n';
    if (::write(m_journal, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(m_journal) != 0)
        return fail(QStringLiteral("journal: ") + systemError());
    return true;
}

int StagedInstall::openDir(const QString &dir, QByteArray *rel)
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
    if (rel)
        *rel = real == m_root ? QByteArray(".") : real.mid(m_root.size() + (m_root.endsWith('/') ? 0 : 1));
    return fd;
}

bool StagedInstall::makeDir(const QString &dir)
{
    const QString clean = QDir::cleanPath(dir);
    if (QFileInfo(clean).isDir()) {
        // An existing folder, also through a link, as long as it lies inside.
        const int fd = openDir(clean, nullptr);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }
    const QFileInfo info(clean);
    QByteArray rel;
    const int parent = openDir(info.path(), &rel);
    if (parent < 0)
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    bool made = note("D " + (rel == "." ? name : rel + '/' + name).toPercentEncoding());
    made = made && ::mkdirat(parent, name.constData(), 0777) == 0;
    if (!made && m_error.isEmpty())
        fail(dir + QStringLiteral(": ") + systemError());
    ::close(parent);
    return made;
}

bool StagedInstall::place(const QString &source, const QString &dest, QObject *wnd)
{
    const QFileInfo info(QDir::cleanPath(dest));
    QByteArray rel;
    const int dirFd = openDir(info.path(), &rel);
    if (dirFd < 0)
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray pid = QByteArray::number(::getpid());
    const QByteArray serial = QByteArray::number(++nextSerial);
    const QByteArray temp = stagedName(name, "new", pid, serial);
    const QByteArray backup = stagedName(name, "old", pid, serial);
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

    if (!note("F " + rel.toPercentEncoding() + ' ' + name.toPercentEncoding() + ' ' + serial + (existed ? " 1" : " 0"))) {
        ::close(dirFd);
        return false;
    }
    int fd = linkedCopy(QFile::encodeName(source), dirFd, temp);
    bool ok = fd >= 0;
    if (ok) {
        ReportCopyInPlace(::lseek(fd, 0, SEEK_END), wnd);
    } else {
        fd = ::openat(dirFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return give_up(dest + QStringLiteral(": ") + systemError());
        QFile out;
        ok = out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
        if (!ok)
            out.setFileName(QString()); // not open: the copy reports its start and end only
        ok = CopyFileWithProgress(source, out, wnd) && ok;
        out.close();
    }
    // On disk before it replaces anything: a power cut leaves the old file or the whole new one.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const QString writeError = systemError();
    ::close(fd);
    if (!ok)
        return give_up(dest + QStringLiteral(": ") + writeError);

    // The old file stays under a second name until the release is complete; a file system without hard
    // links moves it aside instead.
    bool linked = false;
    if (existed) {
        linked = ::linkat(dirFd, name.constData(), dirFd, backup.constData(), 0) == 0;
        if (!linked && ::renameat(dirFd, name.constData(), dirFd, backup.constData()) != 0)
            return give_up(dest + QStringLiteral(": ") + systemError());
    }
    if (::renameat(dirFd, temp.constData(), dirFd, name.constData()) != 0) {
        const QString why = dest + QStringLiteral(": ") + systemError();
        if (existed && !linked)
            ::renameat(dirFd, backup.constData(), dirFd, name.constData());
        return give_up(why); // a kept link is dropped by the roll-back
    }
    m_dirFds.push_back(dirFd);
    return true;
}

void StagedInstall::closeDirs()
{
    for (const int fd : m_dirFds)
        ::close(fd);
    m_dirFds.clear();
}

bool StagedInstall::commit()
{
    if (m_journal >= 0) {
        // The renames reach the disk before the journal says the release goes forward.
        bool ok = true;
        for (const int fd : m_dirFds)
            ok = ::fsync(fd) == 0 && ok;
        if (!ok || !note("C")) {
            if (!ok)
                fail(QStringLiteral("flush: ") + systemError());
            rollback();
            return false;
        }
        settle(m_rootFd, m_journal, m_journalName, QByteArray::number(::getpid()));
        ::close(m_journal);
        m_journal = -1;
    }
    closeDirs();
    return true;
}

void StagedInstall::rollback()
{
    if (m_journal >= 0) {
        settle(m_rootFd, m_journal, m_journalName, QByteArray::number(::getpid()));
        ::close(m_journal);
        m_journal = -1;
    }
    closeDirs();
}
