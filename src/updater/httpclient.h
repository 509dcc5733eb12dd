#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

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

    // Whole-request limit (list) and limit per stall (downloads); 0 means none.
    void setTotalTimeout(int ms) { m_totalMs = ms; }
    void setStallTimeout(int ms) { m_stallMs = ms; }
    // Body size cap; -1 means none.
    void setMaxBody(qint64 bytes) { m_maxBody = bytes; }
    // Device the body is written to instead of memory (not owned); nullptr for memory.
    void setSink(QIODevice *sink) { m_sink = sink; }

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

    QNetworkAccessManager *m_nam;
    QPointer<QNetworkReply> m_reply;
    QTimer m_total;
    QIODevice *m_sink = nullptr;
    QByteArray m_body;
    int m_totalMs = 0;
    int m_stallMs = 0;
    qint64 m_maxBody = -1;
    int m_status = 0;
    qint64 m_length = -1;
    qint64 m_received = 0;
    int m_error = 0;
    bool m_headerSeen = false;
};
