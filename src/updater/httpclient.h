#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

class QIODevice;
class BodyWriter;
class QTcpSocket;
class Sha256;

// The updater's HTTP client: one GET at a time over its own socket in this thread (no hand-over to a
// network thread, no copy of the body beyond one buffer), HTTP/1.1 with "Connection: close", up to 5
// relocations (never from https to http), the updater's two request headers. The body goes into memory
// or, when a sink is given, into that device. Header, data, end-of-body and end-of-request are reported
// as signals.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    // Transport errors; 0 is none. An error status (404, 500) is no transport error.
    enum Error {
        ConnectionRefused = 1,
        RemoteHostClosed = 2,
        HostNotFound = 3,
        Cancelled = 5,
        SslFailed = 6,
        NetworkFailed = 99,
        TooManyRelocations = 101,
        InsecureRelocation = 102,
        ProtocolFailure = 399,
        TimedOut = 10001,
        TooLarge = 10002,
        SinkFailed = 10003,
        BadScheme = 10004,
    };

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
    bool isIdle() const { return !m_busy; }

    // Of the current or last request: HTTP status (0 before any response), stated length (-1 when none).
    int statusCode() const { return m_status; }
    qint64 contentLength() const { return m_length; }
    qint64 received() const { return m_received; }
    int transportError() const { return m_error; }
    QByteArray takeBody();

    static constexpr int MaxRelocations = 5;

signals:
    void headerEnd();
    void docData(qint64 length);
    void docEnd();
    void requestDone(int transportError);

private:
    enum class Phase { Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    void startHop(const QUrl &url);
    void sendRequest();
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    void onStallTick();
    bool parseHeaders(); // false: wait for more, or the request has ended
    void readBody();
    void parseChunked();
    bool deliver(const char *data, qint64 n);
    bool deliver(QByteArray &&block);
    void finish(int error);
    void fail(int error) { finish(error); }
    void dropSocket();

    QPointer<QTcpSocket> m_socket;
    // Writes and digests the body beside this thread, so the socket is read without waiting for the disk.
    std::unique_ptr<BodyWriter> m_writer;
    bool m_writing = false; // this request's body goes through m_writer
    QUrl m_url;
    int m_hops = 0;
    Phase m_phase = Phase::Headers;
    QByteArray m_in; // headers, or the chunked body still to be parsed
    QByteArray m_buffer;
    qint64 m_bodyLeft = -1; // of a stated length; -1: to the end of the connection
    qint64 m_chunkLeft = 0;
    qint64 m_delivered = 0; // in the current read

    QTimer m_total;
    QTimer m_stall;
    QIODevice *m_sink = nullptr;
    Sha256 *m_digest = nullptr;
    QByteArray m_body;
    int m_totalMs = 0;
    int m_stallMs = 0;
    qint64 m_stallMin = 1;
    qint64 m_windowStart = 0;
    qint64 m_maxBody = -1;
    int m_status = 0;
    qint64 m_length = -1;
    qint64 m_received = 0;
    int m_error = 0;
    bool m_busy = false;
};
