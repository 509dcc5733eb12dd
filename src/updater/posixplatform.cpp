#include "posixplatform.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <memory>
#include "global.h"
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct PrivateFolder
{
    QString path; // without trailing separator
    bool fresh = false; // made for this run only (mkdtemp): the helper removes it at the end
};
PrivateFolder &privateFolder()
{
    static PrivateFolder f;
    return f;
}

PrivateFolder findPrivateFolder()
{
    // The working stage keeps to the folder its copy was placed in (which may be a fresh one).
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QString selfDir = self.absolutePath();
    if (self.fileName() == QLatin1String(UpdNames::TempCopy)
        && QFileInfo(selfDir).fileName().startsWith(PosixPlatform::stableDirName(true))
        && PosixPlatform::isPrivateDir(selfDir)) {
        const QString name = QFileInfo(selfDir).fileName();
        return {selfDir, name != PosixPlatform::stableDirName(true) && name != PosixPlatform::stableDirName(false)};
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool useRuntime = !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && PosixPlatform::isPrivateDir(runtime);
    QString base = useRuntime ? runtime : QDir::tempPath();
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString stable = base + QLatin1Char('/') + PosixPlatform::stableDirName(useRuntime);
    ::mkdir(QFile::encodeName(stable).constData(), 0700);
    if (PosixPlatform::isPrivateDir(stable))
        return {stable, false};
    // Someone else made that name (or opened it to others): never use it, take a fresh folder instead.
    qWarning("%s is not private to this user; a fresh folder is used", qPrintable(stable));
    QByteArray templ = QFile::encodeName(base + QLatin1Char('/') + PosixPlatform::stableDirName(false) + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(templ.data()))
        return {};
    return {QFile::decodeName(templ), true};
}
}

bool PosixPlatform::isPrivateDir(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString PosixPlatform::stableDirName(bool runtimeDir)
{
    return runtimeDir ? QStringLiteral("zarq2-updater") : QStringLiteral("zarq2-updater-%1").arg(::geteuid());
}

QString PosixPlatform::tempDir() const
{
    PrivateFolder &f = privateFolder();
    if (f.path.isEmpty() || !isPrivateDir(f.path))
        f = findPrivateFolder();
    return f.path.isEmpty() ? QString() : f.path + QLatin1Char('/');
}

bool PosixPlatform::placeCopy(const QString &source, const QString &dest)
{
    const QFileInfo di(dest);
    if (!isPrivateDir(di.absolutePath()))
        return false;
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly))
        return false;
    // A new file that only this run can have made (O_EXCL), renamed over whatever had the name.
    QByteArray tmp = QFile::encodeName(di.absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0700) == 0;
    char buf[64 * 1024];
    while (ok) {
        const qint64 n = src.read(buf, sizeof buf);
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        for (qint64 done = 0; ok && done < n;) {
            const ssize_t w = ::write(fd, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w;
        }
    }
    struct stat mine;
    ok = ok && ::fstat(fd, &mine) == 0;
    ok = ::close(fd) == 0 && ok;
    const QByteArray target = QFile::encodeName(di.absoluteFilePath());
    if (!ok || ::rename(tmp.constData(), target.constData()) != 0) {
        ::unlink(tmp.constData());
        return false;
    }
    // What is at the name now must be the file just written.
    struct stat now;
    return ::lstat(target.constData(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == mine.st_dev
           && now.st_ino == mine.st_ino && now.st_uid == ::geteuid();
}

bool PosixPlatform::startProgram(const QString &program, const QStringList &args)
{
    // The started program outlives this one: it must not write into a pipe or terminal that closes with
    // us (a write to a closed pipe would end it).
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    return p.startDetached();
}

bool PosixPlatform::openFile(const QString &file, const QString &param)
{
    const QFileInfo fi(file);
    if (fi.isFile() && fi.isExecutable())
        return startProgram(fi.absoluteFilePath(), {param});
    if (!fi.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool PosixPlatform::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool PosixPlatform::acquireSingleInstance(const QString &name)
{
    // Held for the rest of the process; the lock goes with it, also after a crash.
    static std::unique_ptr<QLockFile> held;
    if (held)
        return true;
    const QString dir = tempDir();
    if (dir.isEmpty())
        return false;
    auto lock = std::make_unique<QLockFile>(dir + name);
    lock->setStaleLockTime(0); // a long update is no stale lock; a dead holder still is
    if (!lock->tryLock(0))
        return false;
    held = std::move(lock);
    return true;
}

static QString programFilePath(const QString &pidDir)
{
    QString target = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    // A replaced or removed program file still names the process.
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return target;
}

QList<qint64> PosixPlatform::processesNamed(const QString &exeName, const QString &insideFolder)
{
    QList<qint64> out;
    if (exeName.isEmpty())
        return out;
    QString folder;
    if (!insideFolder.isEmpty()) {
        // The kernel names the program file by its real path: compare with the folder's real path.
        folder = QFileInfo(insideFolder).canonicalFilePath();
        if (folder.isEmpty())
            return out;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
    }
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        const QString path = programFilePath(QStringLiteral("/proc/") + e);
        if (path.isEmpty() || QFileInfo(path).fileName().compare(exeName, Qt::CaseInsensitive) != 0)
            continue;
        if (!folder.isEmpty() && !path.startsWith(folder))
            continue;
        out << pid;
    }
    return out;
}

bool PosixPlatform::killProcessByName(const QString &exeName, const QString &insideFolder)
{
    bool result = false;
    // No exit code can be chosen for another process here: it is killed.
    for (qint64 pid : processesNamed(exeName, insideFolder))
        result = ::kill(pid_t(pid), SIGKILL) == 0;
    return result;
}

bool PosixPlatform::waitProcessesGone(const QString &exeName, int timeoutMs, const QString &insideFolder)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!processesNamed(exeName, insideFolder).isEmpty()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(20);
    }
    return true;
}

static QString shellQuoted(const QString &s)
{
    QString q = s;
    q.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool PosixPlatform::writeSelfDeleteHelper(const QString &programFile)
{
    const QFileInfo prog(programFile);
    const QString script = prog.absolutePath() + QStringLiteral("/$$selfdel.sh");
    QFile::remove(script);
    QFile f(script);
    // A new file: one that someone else left under that name is never started.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString target = shellQuoted(prog.absoluteFilePath());
    // Waits for this process to end, removes its program file, then itself (and a folder made for this
    // run only); gives up after a while (a file that can never be removed does not keep it alive for ever).
    const bool fresh = privateFolder().fresh && prog.absolutePath() == privateFolder().path;
    QString text = QStringLiteral(
        "#!/bin/sh\n"
        "n=0\n"
        "while [ -e %1 ] && [ $n -lt %3 ]; do\n"
        "  kill -0 %2 2>/dev/null || rm -f %1\n"
        "  [ -e %1 ] && sleep 0.2\n"
        "  n=$((n+1))\n"
        "done\n"
        "rm -f %4\n")
        .arg(target, pid, QString::number(SelfDeleteSeconds * 5), shellQuoted(script));
    if (fresh)
        text += QStringLiteral("rmdir %1 2>/dev/null\n").arg(shellQuoted(prog.absolutePath()));
    if (f.write(text.toUtf8()) < 0 || !f.flush())
        return false;
    f.close();
    // At idle priority, as nothing waits for it.
    const QString nice = QStandardPaths::findExecutable(QStringLiteral("nice"));
    if (!nice.isEmpty())
        startProgram(nice, {QStringLiteral("-n"), QStringLiteral("19"), QStringLiteral("/bin/sh"), script});
    else
        startProgram(QStringLiteral("/bin/sh"), {script});
    return true;
}
