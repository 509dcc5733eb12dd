#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class Sha256;

// The updater's HTTP client: one GET at a time, up to 5 relocations, the updater's two request headers.
// The body goes into memory or, when a sink is given, into that device. Header, data, end-of-body and
// end-of-request are reported as signals.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    // Errors of our own, beside the transport errors of Qt's network layer.
    enum LocalError { TimedOut = 10001, TooLarge = 10002, SinkFailed = 10003, BadScheme = 10004 };

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Whole-request limit; 0 means none.
    void setTotalTimeout(int ms) { m_totalMs = ms; }
    // The transfer fails when fewer than minBytes arrive in any window of ms (a stall or a trickle);
    // ms 0 means no such limit.
    void setStallLimit(int ms, qint64 minBytes = 1)
    {
        m_stallMs = ms;
        m_stallMin = minBytes;
    }
    // Body size cap (a larger stated length fails at the headers); -1 means none.
    void setMaxBody(qint64 bytes) { m_maxBody = bytes; }
    // Device the body is written to instead of memory (not owned); nullptr for memory.
    void setSink(QIODevice *sink) { m_sink = sink; }
    // Digest that every body byte is added to as it arrives (not owned); nullptr for none.
    void setDigest(Sha256 *digest) { m_digest = digest; }

    // Starts a GET; false when another one runs.
    bool get(const QString &url);
    void abort();
    bool isIdle() const { return m_reply.isNull(); }

    // Of the current or last request: HTTP status (0 before any response), stated length (-1 when none).
    int statusCode() const { return m_status; }
    qint64 contentLength() const { return m_length; }
    qint64 received() const { return m_received; }
    // 0 when the transfer itself went through (an error status is no transport error).
    int transportError() const { return m_error; }
    QByteArray takeBody();

signals:
    void headerEnd();
    void docData(qint64 length);
    void docEnd();
    void requestDone(int transportError);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(int error);
    void onStallTick();

    QNetworkAccessManager *m_nam;
    QPointer<QNetworkReply> m_reply;
    QTimer m_total;
    QTimer m_stall;
    QIODevice *m_sink = nullptr;
    Sha256 *m_digest = nullptr;
    QByteArray m_body;
    QByteArray m_buffer;
    int m_totalMs = 0;
    int m_stallMs = 0;
    qint64 m_stallMin = 1;
    qint64 m_windowStart = 0;
    qint64 m_maxBody = -1;
    int m_status = 0;
    qint64 m_length = -1;
    qint64 m_received = 0;
    int m_error = 0;
    bool m_headerSeen = false;
};
