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

// The open download source itself as the new file temp in dirFd, by a second name: nothing is copied, and
// its bytes went to the disk while they arrived. The file open at source gets the name, whatever its name
// in the download folder holds by now. Only for a plain file of this user with no other name, on the same
// file system; the new file's descriptor, or -1 (and nothing made) when it must be copied instead.
int linkedCopy(int source, int dirFd, const QByteArray &temp)
{
    struct stat src, dir, now;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(source);
    if (::fstat(source, &src) != 0 || !S_ISREG(src.st_mode) || src.st_uid != ::geteuid() || src.st_nlink != 1
        || ::fstat(dirFd, &dir) != 0 || dir.st_dev != src.st_dev
        || ::linkat(AT_FDCWD, self.constData(), dirFd, temp.constData(), AT_SYMLINK_FOLLOW) != 0)
        return -1;
    // The new name may have been given to something else between the link and the open.
    const int fd = ::openat(dirFd, temp.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &now) == 0 && now.st_dev == src.st_dev && now.st_ino == src.st_ino)
        return fd;
    if (fd >= 0)
        ::close(fd);
    ::unlinkat(dirFd, temp.constData(), 0);
    return -1;
}

// Windows images, ELF images and scripts: what a new file's mode lets run.
bool startsAsProgram(int fd)
{
    char head[4] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    return n > 0 && IsProgramImage(QByteArray(head, qsizetype(n)));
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

QString StagedInstall::causeText(Cause cause)
{
    switch (cause) {
    case Cause::None:
        return {};
    case Cause::ReadOnly:
        return QStringLiteral("읽기 전용 또는 쓰기 권한 없음");
    case Cause::NoSpace:
        return QStringLiteral("디스크 공간 부족");
    case Cause::Missing:
        return QStringLiteral("폴더 없음");
    case Cause::Changed:
        return QStringLiteral("확인 후 바뀐 다운로드");
    case Cause::NotAFile:
        return QStringLiteral("파일 자리에 링크나 폴더가 있음");
    case Cause::Outside:
        return QStringLiteral("설치 폴더 밖의 경로");
    case Cause::Other:
        break;
    }
    return QStringLiteral("파일 시스템 오류");
}

StagedInstall::Cause StagedInstall::causeOf(int err)
{
    switch (err) {
    case EROFS:
    case EACCES:
    case EPERM:
        return Cause::ReadOnly;
    case ENOSPC:
    case EDQUOT:
        return Cause::NoSpace;
    case ENOENT:
    case ENOTDIR:
        return Cause::Missing;
    default:
        return Cause::Other;
    }
}

bool StagedInstall::fail(Cause cause, const QString &why)
{
    m_cause = cause;
    m_error = why;
    return false;
}

bool StagedInstall::failSystem(const QString &what)
{
    const int err = errno;
    return fail(causeOf(err), what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)));
}

bool StagedInstall::note(const QByteArray &record)
{
    if (m_journal < 0) {
        if (m_rootFd < 0)
            return fail(Cause::Missing, QStringLiteral("installation folder missing"));
        m_journalName = ".install-journal-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++nextRun);
        m_journal = ::openat(m_rootFd, m_journalName.constData(),
                             O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_journal < 0)
            return failSystem(QStringLiteral("journal"));
        ::flock(m_journal, LOCK_EX);
        ::fsync(m_rootFd);
    }
    const QByteArray line = record + '\n';
    if (::write(m_journal, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(m_journal) != 0)
        return failSystem(QStringLiteral("journal"));
    return true;
}

int StagedInstall::openDir(const QString &dir, QByteArray *rel)
{
    // The folder as the system resolves it must still lie inside the installation: a link inside it that
    // leads elsewhere would place the file outside.
    const QByteArray real = canonical(QFile::encodeName(QDir::cleanPath(dir)));
    if (real.isEmpty()) {
        failSystem(dir);
        return -1;
    }
    if (m_root.isEmpty() || !isInside(real, m_root)) {
        fail(Cause::Outside, QStringLiteral("folder outside the installation: ") + dir);
        return -1;
    }
    const int fd = ::open(real.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        failSystem(dir);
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
    const bool made = note("D " + (rel == "." ? name : rel + '/' + name).toPercentEncoding())
                      && (::mkdirat(parent, name.constData(), 0777) == 0 || failSystem(dir));
    ::close(parent);
    return made;
}

bool StagedInstall::begin(const QString &dest, Target *t)
{
    const QFileInfo info(QDir::cleanPath(dest));
    QByteArray rel;
    t->dest = dest;
    t->dirFd = openDir(info.path(), &rel);
    if (t->dirFd < 0)
        return false;
    t->name = QFile::encodeName(info.fileName());
    const QByteArray pid = QByteArray::number(::getpid());
    const QByteArray serial = QByteArray::number(++nextSerial);
    t->temp = stagedName(t->name, "new", pid, serial);
    t->backup = stagedName(t->name, "old", pid, serial);
    struct stat old;
    t->existed = ::fstatat(t->dirFd, t->name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    t->oldMode = t->existed ? old.st_mode & 07777 : 0;
    bool ok = !t->existed || S_ISREG(old.st_mode)
              || fail(Cause::NotAFile, dest + QStringLiteral(": not a plain file (a link or a folder)"));
    ok = ok && note("F " + rel.toPercentEncoding() + ' ' + t->name.toPercentEncoding() + ' ' + serial
                    + (t->existed ? " 1" : " 0"));
    if (!ok) {
        ::close(t->dirFd);
        t->dirFd = -1;
    }
    return ok;
}

bool StagedInstall::finish(Target &t, int fd, bool program, const std::function<bool(const FileStamp &made)> &sound)
{
    auto give_up = [&] {
        ::unlinkat(t.dirFd, t.temp.constData(), 0);
        ::close(t.dirFd);
        t.dirFd = -1;
        return false;
    };
    mode_t mode = t.existed ? mode_t(t.oldMode) : (program ? 0755 : 0644) & ~mode_t(m_umask);
    // A signed program may run for whoever may read it.
    if (program)
        mode |= (mode & 0444) >> 2;
    bool ok = ::fchmod(fd, mode) == 0 || failSystem(t.dest);
    const FileStamp made = FileStamp::ofDescriptor(fd);
    // On disk before it replaces anything: a power cut leaves the old file or the whole new one.
    ok = ok && (::fsync(fd) == 0 || failSystem(t.dest));
    // The bytes that reach the name are the ones checked: the new file holds them, and nothing has touched
    // it since (the flush took a while), right before the rename.
    ok = ok && ((sound(made) && FileStamp::ofDescriptor(fd) == made)
                || fail(Cause::Changed, t.dest + QStringLiteral(": the download changed after its check")));
    ::close(fd);
    if (!ok)
        return give_up();

    // The old file stays under a second name until the release is complete; a file system without hard
    // links moves it aside instead.
    bool linked = false;
    if (t.existed) {
        linked = ::linkat(t.dirFd, t.name.constData(), t.dirFd, t.backup.constData(), 0) == 0;
        if (!linked && ::renameat(t.dirFd, t.name.constData(), t.dirFd, t.backup.constData()) != 0) {
            failSystem(t.dest);
            return give_up();
        }
    }
    if (::renameat(t.dirFd, t.temp.constData(), t.dirFd, t.name.constData()) != 0) {
        failSystem(t.dest);
        if (t.existed && !linked)
            ::renameat(t.dirFd, t.backup.constData(), t.dirFd, t.name.constData());
        return give_up(); // a kept link is dropped by the roll-back
    }
    m_dirFds.push_back(t.dirFd);
    t.dirFd = -1;
    return true;
}

bool StagedInstall::place(const QString &source, const FileStamp &verified, const QString &dest, QObject *wnd)
{
    // The download as it was when its digest was taken, and nothing else: the same file, unchanged since.
    const int src = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    auto unchanged = [&] { return src >= 0 && verified.isValid() && FileStamp::ofDescriptor(src) == verified; };
    Target t;
    const bool ready = (unchanged() || fail(Cause::Changed, source + QStringLiteral(": not the download that was checked")))
                       && begin(dest, &t);
    auto abandon = [&](int fd) {
        if (fd >= 0) {
            ::close(fd);
            ::unlinkat(t.dirFd, t.temp.constData(), 0);
        }
        if (t.dirFd >= 0)
            ::close(t.dirFd);
        if (src >= 0)
            ::close(src);
        return false;
    };
    if (!ready)
        return abandon(-1);

    int fd = linkedCopy(src, t.dirFd, t.temp);
    std::function<bool(const FileStamp &)> sound;
    if (fd >= 0) {
        ReportCopyInPlace(verified.size, wnd);
        // The download's own file: its bytes are as they were at the check (its change time moved for the
        // new name and mode given here).
        sound = [&](const FileStamp &made) {
            return made.sameFile(verified) && made.size == verified.size && made.modified == verified.modified;
        };
    } else {
        fd = ::openat(t.dirFd, t.temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            failSystem(dest);
            return abandon(-1);
        }
        QFile out;
        const bool opened = out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
        if (!opened)
            out.setFileName(QString()); // not open: the copy reports its start and end only
        const bool copied = CopyFileWithProgress(src, out, wnd) && opened;
        const int err = errno;
        out.close();
        if (!copied) {
            errno = err;
            if (unchanged())
                failSystem(dest);
            else
                fail(Cause::Changed, source + QStringLiteral(": changed while it was copied"));
            return abandon(fd);
        }
        // A copy of the download, which did not change while it was read.
        sound = [&](const FileStamp &made) { return made.size == verified.size && unchanged(); };
    }
    const bool placed = finish(t, fd, startsAsProgram(src), sound);
    ::close(src);
    return placed;
}

bool StagedInstall::rewrite(const QString &dest, const std::function<QByteArray(const QByteArray &current)> &edit)
{
    Target t;
    if (!begin(dest, &t))
        return false;
    QByteArray current;
    bool ok = true;
    if (t.existed) {
        const int fd = ::openat(t.dirFd, t.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        ok = fd >= 0 || failSystem(dest);
        QFile in;
        if (ok && in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            current = in.readAll();
            ok = in.error() == QFileDevice::NoError || fail(Cause::Other, dest + QStringLiteral(": ") + in.errorString());
        } else if (ok) {
            ::close(fd);
            ok = fail(Cause::Other, dest + QStringLiteral(": ") + in.errorString());
        }
    }
    const QByteArray data = ok ? edit(current) : QByteArray();
    const int fd = ok ? ::openat(t.dirFd, t.temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    ok = ok && (fd >= 0 || failSystem(dest));
    for (qsizetype done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0 || failSystem(dest);
        done += ok ? n : 0;
    }
    if (!ok) {
        if (fd >= 0) {
            ::close(fd);
            ::unlinkat(t.dirFd, t.temp.constData(), 0);
        }
        ::close(t.dirFd);
        return false;
    }
    return finish(t, fd, false, [&](const FileStamp &made) { return made.size == data.size(); });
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
            ok = (::fsync(fd) == 0 || failSystem(QStringLiteral("flush"))) && ok;
        if (!ok || !note("C")) {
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
