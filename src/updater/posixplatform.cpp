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
#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

QString PosixPlatform::tempDir() const
{
    QString t = QDir::tempPath();
    return t.endsWith(QLatin1Char('/')) ? t : t + QLatin1Char('/');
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
    auto lock = std::make_unique<QLockFile>(tempDir() + name);
    lock->setStaleLockTime(0); // a long update is no stale lock; a dead holder still is
    if (!lock->tryLock(0))
        return false;
    held = std::move(lock);
    return true;
}

static QString programFileName(const QString &pidDir)
{
    QString target = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    if (target.isEmpty())
        return {};
    // A replaced or removed program file still names the process.
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return QFileInfo(target).fileName();
}

QList<qint64> PosixPlatform::processesNamed(const QString &exeName)
{
    QList<qint64> out;
    if (exeName.isEmpty())
        return out;
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        if (programFileName(QStringLiteral("/proc/") + e).compare(exeName, Qt::CaseInsensitive) == 0)
            out << pid;
    }
    return out;
}

bool PosixPlatform::killProcessByName(const QString &exeName)
{
    bool result = false;
#ifdef Q_OS_UNIX
    // No exit code can be chosen for another process here: it is killed.
    for (qint64 pid : processesNamed(exeName))
        result = ::kill(pid_t(pid), SIGKILL) == 0;
#endif
    return result;
}

bool PosixPlatform::waitProcessesGone(const QString &exeName, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!processesNamed(exeName).isEmpty()) {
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
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString target = shellQuoted(prog.absoluteFilePath());
    // Waits for this process to end, removes its program file, then itself; gives up after a while
    // (a file that can never be removed does not keep the helper alive for ever).
    const QString text = QStringLiteral(
        "#!/bin/sh\n"
        "n=0\n"
        "while [ -e %1 ] && [ $n -lt %3 ]; do\n"
        "  kill -0 %2 2>/dev/null || rm -f %1\n"
        "  [ -e %1 ] && sleep 0.2\n"
        "  n=$((n+1))\n"
        "done\n"
        "rm -f %4\n")
        .arg(target, pid, QString::number(SelfDeleteSeconds * 5), shellQuoted(script));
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
