#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <memory>

class QTcpSocket;

// A small HTTP/1.x server on loopback for the updater's tests: fixed answers per path, with the faults a
// real server or network shows (error status, relocations, no stated length, cut-off, slow or stalled
// bodies). One answer per connection (the connection closes after it), but for KeepAlive answers. Served as
// http, or as https with a certificate the test made. A CONNECT request is tunnelled, as a proxy does.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    enum Mode {
        Normal,    // Content-Length and the whole body
        NoLength,  // no Content-Length; the end of the body is the end of the connection
        Truncated, // Content-Length of the whole body, half of it sent, then the connection is cut
        Slow,      // the body in small pieces with a pause between them
        Stall,     // the first piece, then nothing more (the connection stays open)
        Hold,      // the headers, then the body only after release()
        NoLengthCut, // no Content-Length, half of the body, then a clean close (looks complete)
        Endless,   // no Content-Length and a body that never ends
        Chunked,   // Transfer-Encoding: chunked, in pieces of chunk bytes
        EndlessTrailer, // chunked, the last chunk, then trailer lines that never end
        TwoLengths, // two Content-Length headers: the body's length and one byte less
        KeepAlive, // as Normal, but the connection stays open for the next request
    };
    struct Route
    {
        int status = 200;
        QByteArray body;
        Mode mode = Normal;
        QByteArray location; // for relocations
        int chunk = 512;     // Slow, Stall
        int pauseMs = 20;    // Slow
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray version;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit TestHttpServer(QObject *parent = nullptr);
    bool start();
    // Serves https with this certificate and key (PEM files) instead of http; url() then gives https
    // addresses.
    bool startTls(const QString &certFile, const QString &keyFile);
    quint16 port() const { return m_server->serverPort(); }
    QString url(const QString &path) const;

    void set(const QString &path, const Route &route);
    void set(const QString &path, const QByteArray &body, int status = 200);
    void remove(const QString &path);
    // The body a GET of path ends with, relocations followed; empty when there is none.
    QByteArray bodyAt(const QString &path) const;
    // path, path/1, ... path/(count-1) relocate in turn; the last one relocates to target.
    void setRelocations(const QString &path, int count, const QString &target);
    // Lets every Hold answer waiting so far send its body.
    void release();

    QList<Request> requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const;
    int requestCount(const QString &path) const;
    int maxConcurrent() const { return m_maxConcurrent; }
    int connectionCount() const { return m_connections; }
    void clearLog();

private:
    void onConnection();
    void onReadyRead(QTcpSocket *s);
    void answer(QTcpSocket *s, const Request &req);
    void tunnel(QTcpSocket *s, const QByteArray &hostPort);
    void sendPieces(QTcpSocket *s, QByteArray rest, int chunk, int pauseMs);
    static void closeWhenWritten(QTcpSocket *s);
    void pumpEndless(QTcpSocket *s, const QByteArray &block);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QByteArray, Route> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QSet<QTcpSocket *> m_answered;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
    QList<Request> m_requests;
    int m_open = 0;
    int m_connections = 0;
    int m_maxConcurrent = 0;
};
