#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QIODevice;
class Sha256;

// The updater's HTTP client: one GET at a time through libcurl, performed on a thread of its own so the
// window keeps painting. http and https only, certificate and host checked, up to 5 relocations (never
// from https to http), the system's proxy settings, the updater's two request headers. The body goes into
// memory or, when a sink is given, into that device, and into the digest as it arrives. Header, data,
// end-of-body and end-of-request are reported as signals in the client's own thread; data reports come
// at most about 60 times a second, each with everything received since the last one.
// The thread and its curl handles live as long as the client, so a second request neither starts a
// thread nor opens a new connection to a server that keeps it open.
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
    // The transfer fails when fewer than minBytes arrive per ms on average (a stall or a trickle), measured
    // over whole seconds; ms 0 means no such limit.
    void setStallLimit(int ms, qint64 minBytes = 1)
    {
        m_stallMs = ms;
        m_stallMin = minBytes;
    }
    // Body size cap (a larger stated length fails at the headers); -1 means none.
    void setMaxBody(qint64 bytes) { m_maxBody = bytes; }
    // Device the body is written to instead of memory (not owned); nullptr for memory. It is written on the
    // client's threads and must not be touched until the request has ended.
    void setSink(QIODevice *sink) { m_sink = sink; }
    // Digest that every body byte is added to as it arrives (not owned); nullptr for none.
    void setDigest(Sha256 *digest) { m_digest = digest; }
    // PEM file of the certificate authorities a server's certificate must come from, instead of the
    // system's; empty for the system's. Verification itself is never switched off.
    void setCaFile(const QString &path) { m_caFile = path; }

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

    struct Transfer;
    struct Worker;

signals:
    void headerEnd();
    void docData(qint64 length);
    void docEnd();
    void requestDone(int transportError);

private:
    void onHeaders(quint64 request, int status, qint64 length);
    void onData(quint64 request);
    void onFinished(quint64 request);
    // Cancels the current transfer and waits until the worker has let go of it; the sink and digest are
    // free again afterwards.
    void stop();

    std::unique_ptr<Worker> m_worker;
    std::unique_ptr<Transfer> m_transfer;
    quint64 m_request = 0;

    QIODevice *m_sink = nullptr;
    Sha256 *m_digest = nullptr;
    QString m_caFile;
    QByteArray m_body;
    int m_totalMs = 0;
    int m_stallMs = 0;
    qint64 m_stallMin = 1;
    qint64 m_maxBody = -1;
    int m_status = 0;
    qint64 m_length = -1;
    qint64 m_received = 0;
    int m_error = 0;
    bool m_busy = false;
};
