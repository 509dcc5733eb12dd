#pragma once
#include <QString>
#include <QTemporaryDir>

// A private database server of a test's own (scripts/db in a folder of its own, on a free port), for
// tests that kill, restart or stop the server: the shared test server goes on serving the other tests.
class OwnServer
{
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;

    QString optionFile() const;
    unsigned port() const { return m_port; }

    void start();
    // SIGKILL, then waits until the process has gone.
    void kill();
    // SIGSTOP / SIGCONT: a server that accepts bytes and never answers.
    void pause();
    void resume();

private:
    qint64 pid() const;
    QTemporaryDir m_dir;
    unsigned m_port = 0;
};

// Resumes a paused server when it goes out of scope, also when a check fails on the way.
class ResumeGuard
{
public:
    explicit ResumeGuard(OwnServer &s) : m_s(s) { m_s.pause(); }
    ~ResumeGuard() { m_s.resume(); }

private:
    OwnServer &m_s;
};
