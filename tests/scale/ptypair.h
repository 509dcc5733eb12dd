#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

// Two connected pseudo terminals from socat: what is written into one comes out of the other.
class PtyPair
{
public:
    ~PtyPair()
    {
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.terminate();
            if (!m_socat.waitForFinished(3000))
                m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }

    // Starts socat and waits for the two device paths it reports; a failure explains itself.
    bool start(QString *why)
    {
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                                QStringLiteral("pty,raw,echo=0"), QStringLiteral("pty,raw,echo=0")});
        if (!m_socat.waitForStarted(5000)) {
            *why = QStringLiteral("socat did not start (scripts/deps installs it): ") + m_socat.errorString();
            return false;
        }
        static const QRegularExpression pty(QStringLiteral("PTY is (\\S+)"));
        QByteArray err;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            m_socat.waitForReadyRead(100);
            err += m_socat.readAllStandardError();
            QStringList found;
            for (auto it = pty.globalMatch(QString::fromLocal8Bit(err)); it.hasNext();)
                found << it.next().captured(1);
            if (found.size() >= 2 && err.contains("starting data transfer loop")) {
                first = found[0];
                second = found[1];
                return true;
            }
        }
        *why = QStringLiteral("socat did not report two ptys: ") + QString::fromLocal8Bit(err);
        return false;
    }

    // Ends socat: both ptys lose their other end, as when the scale's cable is pulled.
    void stop()
    {
        m_socat.kill();
        m_socat.waitForFinished(3000);
    }

    QString first;
    QString second;

private:
    QProcess m_socat;
};
