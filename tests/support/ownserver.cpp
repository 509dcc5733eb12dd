#include "ownserver.h"
#include "testdb.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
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

qint64 OwnServer::pid() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("mysqld.pid")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toLongLong();
}

void OwnServer::kill()
{
    const qint64 p = pid();
    if (p <= 0)
        return;
    ::kill(pid_t(p), SIGKILL);
    const QString stat = QStringLiteral("/proc/%1/stat").arg(p);
    for (int i = 0; i < 400 && ::kill(pid_t(p), 0) == 0; ++i) {
        QFile f(stat);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(") Z "))
            break; // gone, only not yet reaped
        QThread::msleep(25);
    }
    QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("mysqld.sock")));
}

void OwnServer::pause()
{
    if (const qint64 p = pid(); p > 0)
        ::kill(pid_t(p), SIGSTOP);
}

void OwnServer::resume()
{
    if (const qint64 p = pid(); p > 0)
        ::kill(pid_t(p), SIGCONT);
}
