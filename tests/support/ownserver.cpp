#include "ownserver.h"
#include "testdb.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

unsigned freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

}

OwnServer::OwnServer()
    : m_dir(QStringLiteral("/tmp/zarq2-own-XXXXXX"))
{
    m_port = freePort();
    start();
}

OwnServer::~OwnServer()
{
    resume();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZARQ2_DB_DIR"), m_dir.path());
    env.insert(QStringLiteral("ZARQ2_DB_PORT"), QString::number(m_port));
    p.setProcessEnvironment(env);
    p.start(QDir(TestDb::sourceDir()).filePath(QStringLiteral("scripts/db")), {QStringLiteral("stop")});
    p.waitForFinished(60000);
}

QString OwnServer::optionFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("zarq2.cnf"));
}

void OwnServer::start()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZARQ2_DB_DIR"), m_dir.path());
    env.insert(QStringLiteral("ZARQ2_DB_PORT"), QString::number(m_port));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(TestDb::sourceDir()).filePath(QStringLiteral("scripts/db")), {QStringLiteral("start")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error("scripts/db start failed: " + p.readAll().toStdString());
}

namespace {

QByteArray procStat(qint64 p)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(p));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The state letter after the command name: R, S, T (stopped), Z (gone, not yet reaped), ...
char procState(qint64 p)
{
    const QByteArray s = procStat(p);
    const int close = int(s.lastIndexOf(')'));
    return close >= 0 && close + 2 < s.size() ? s[close + 2] : '\0';
}

// Every thread of the process in one of the given states. A group stop reaches the threads one by one,
// and a thread that has not stopped yet may still answer a statement; likewise a killed server's leader
// shows as a zombie while its other threads, which hold the sockets open, are still ending.
bool everyThreadIn(qint64 p, const char *states, bool noneLeft)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(p);
    const QStringList ids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return noneLeft;
    for (const QString &id : ids) {
        QFile f(tasks + QLatin1Char('/') + id + QStringLiteral("/stat"));
        if (!f.open(QIODevice::ReadOnly))
            continue; // a thread that has just ended
        const QByteArray s = f.readAll();
        const int close = int(s.lastIndexOf(')'));
        if (close < 0 || close + 2 >= s.size() || !std::strchr(states, s[close + 2]))
            return false;
    }
    return true;
}

bool allStopped(qint64 p)
{
    return everyThreadIn(p, "T", false);
}

bool allEnded(qint64 p)
{
    return everyThreadIn(p, "ZX", true);
}

bool isServerOf(qint64 p, const QString &dir)
{
    if (p <= 0)
        return false;
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(p));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const char state = procState(p);
    return state != 'Z' && state != 'X' && f.readAll().contains(QFile::encodeName(dir + QStringLiteral("/data")));
}

}

qint64 OwnServer::pid() const
{
    // The pid file may still name a killed server (a machine whose init does not reap it, or a new
    // server that has not written its file yet): trust it only for a live server of this folder.
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("mysqld.pid")));
    if (f.open(QIODevice::ReadOnly)) {
        const qint64 p = f.readAll().trimmed().toLongLong();
        if (isServerOf(p, m_dir.path()))
            return p;
    }
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const qint64 p = e.toLongLong(&ok);
        if (ok && isServerOf(p, m_dir.path()))
            return p;
    }
    return 0;
}

void OwnServer::kill()
{
    const qint64 p = pid();
    if (p <= 0)
        return;
    ::kill(pid_t(p), SIGKILL);
    // A zombie is gone, only not yet reaped; its sockets close with its last thread.
    for (int i = 0; i < 400 && ::kill(pid_t(p), 0) == 0 && !allEnded(p); ++i)
        QThread::msleep(25);
    QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("mysqld.sock")));
}

void OwnServer::pause()
{
    const qint64 p = pid();
    if (p <= 0)
        throw std::runtime_error("no server process to stop");
    ::kill(pid_t(p), SIGSTOP);
        for (int i = 0; i < 1000 && !allStopped(p); ++i)
        QThread::msleep(5);
    if (!allStopped(p))
        throw std::runtime_error("server did not stop");
}

void OwnServer::resume()
{
    if (const qint64 p = pid(); p > 0)
        ::kill(pid_t(p), SIGCONT);
}
