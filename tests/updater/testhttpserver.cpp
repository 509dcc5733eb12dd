/*
 * Serves fixed HTTP/1.x answers on loopback from a table of routes keyed by the exact request
 * path. onConnection counts each new connection and wires its signals. onReadyRead buffers bytes
 * until the blank line that ends the request head, parses and logs the request, then hands it to
 * tunnel for CONNECT or to answer otherwise. answer builds the status line and headers from the
 * route's mode and sends the body as that mode says, using sendPieces, pumpEndless or
 * closeWhenWritten. m_answered makes later bytes on an answered connection be dropped, and m_held
 * keeps Hold bodies until release().
 */
#include "testhttpserver.h"
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

bool TestHttpServer::start()
{
    // Port 0 lets the system pick a free port, which port() reads back.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool TestHttpServer::startTls(const QString &certFile, const QString &keyFile)
{
    QFile cert(certFile), key(keyFile);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
    // A key that does not load as an EC key is null, so the check below returns false.
    config.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone); // the server asks no certificate of the client
    if (config.localCertificate().isNull() || config.privateKey().isNull())
        return false;
    auto tls = std::make_unique<QSslServer>();
    tls->setSslConfiguration(config);
    // Encrypted connections only reach the pending list; the others end in the handshake.
    connect(tls.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::onConnection);
    // Replacing the pointer destroys the plain server made by the constructor, together with its
    // newConnection connection.
    m_server = std::move(tls);
    m_tls = true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(port()).arg(path);
}

void TestHttpServer::set(const QString &path, const Route &route)
{
    // answer() matches the key byte for byte against the request target, so a query string is part
    // of the path; setting a path again replaces its route.
    m_routes.insert(path.toUtf8(), route);
}

void TestHttpServer::set(const QString &path, const QByteArray &body, int status)
{
    Route r;
    r.status = status;
    r.body = body;
    set(path, r);
}

void TestHttpServer::remove(const QString &path)
{
    m_routes.remove(path.toUtf8());
}

QByteArray TestHttpServer::bodyAt(const QString &path) const
{
    QByteArray p = path.toUtf8();
    // At most 10 relocations are followed, so a loop or a longer chain yields an empty result.
    for (int hops = 0; hops < 10; ++hops) {
        const auto it = m_routes.constFind(p);
        if (it == m_routes.constEnd())
            return {};
        if (it->location.isEmpty())
            return it->body;
        // Only the path of the Location is kept, so a relocation to another host is looked up in
        // this server's own routes.
        p = QUrl(QString::fromUtf8(it->location)).path().toUtf8();
    }
    return {};
}

void TestHttpServer::setRelocations(const QString &path, int count, const QString &target)
{
    for (int i = 0; i < count; ++i) {
        Route r;
        r.status = 302;
        // With path "/r", count 3 and target "/t", "/r" relocates to "/r/1", "/r/1" to "/r/2", and
        // "/r/2" to "/t"; a count of 0 or less sets nothing.
        r.location = (i + 1 < count ? path + QLatin1Char('/') + QString::number(i + 1) : target).toUtf8();
        r.body = "moved";
        set(i == 0 ? path : path + QLatin1Char('/') + QString::number(i), r);
    }
}

void TestHttpServer::release()
{
    // Taking the list also empties it, so a second release() sends nothing again; a QPointer is
    // null once its socket was deleted after the client disconnected, and that entry is skipped.
    const auto held = std::exchange(m_held, {});
    for (const auto &h : held) {
        if (h.first) {
            h.first->write(h.second);
            closeWhenWritten(h.first);
        }
    }
}

QList<QByteArray> TestHttpServer::requestedPaths() const
{
    QList<QByteArray> out;
    for (const Request &r : m_requests)
        out << r.path;
    return out;
}

int TestHttpServer::requestCount(const QString &path) const
{
    // Only exact byte matches are counted, so "/a?x" is not counted as "/a".
    return int(requestedPaths().count(path.toUtf8()));
}

void TestHttpServer::clearLog()
{
    m_requests.clear();
    // The count restarts from the connections still open rather than from zero.
    m_maxConcurrent = m_open;
}

void TestHttpServer::onConnection()
{
    // One signal can stand for several connections, so every pending one is taken; a QSslServer
    // hands out only connections whose handshake succeeded.
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        ++m_open;
        ++m_connections;
        m_maxConcurrent = qMax(m_maxConcurrent, m_open);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        // This is the only place the per-socket state is dropped; deleteLater because the socket
        // is still emitting this signal.
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            --m_open;
            m_buffers.remove(s);
            m_answered.remove(s);
            s->deleteLater();
        });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *s)
{
    if (m_answered.contains(s)) { // one request per connection
        s->readAll();
        return;
    }
    // The first read creates an empty buffer for the socket.
    QByteArray &buf = m_buffers[s];
    buf += s->readAll();
    // Only the head is read; bytes after the blank line are discarded when the buffer is removed.
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting on '\n' leaves a trailing '\r' on each line, which the trimming below removes.
    const QList<QByteArray> lines = buf.left(end).split('\n');
    m_buffers.remove(s);
    m_answered.insert(s);
    Request req;
    // value() yields an empty array for a missing part, so a malformed request line logs empty
    // fields instead of failing.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.path = first.value(1);
    req.version = first.value(2);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        // Lines whose first colon is missing or at position 0 are ignored; a repeated header name
        // keeps the last value.
        if (colon > 0)
            req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_requests << req;
    if (req.method == "CONNECT")
        tunnel(s, req.path);
    else
        answer(s, req);
}

void TestHttpServer::tunnel(QTcpSocket *s, const QByteArray &hostPort)
{
    // As a proxy does for https: a connection to the named host, then bytes both ways unchanged.
    const int colon = hostPort.lastIndexOf(':');
    // Parented to the client socket, so the upstream socket is deleted together with it.
    auto *up = new QTcpSocket(s);
    // From now on the client's bytes go upstream instead of being parsed as requests.
    disconnect(s, &QTcpSocket::readyRead, this, nullptr);
    // The 200 reply is sent only once the upstream connection succeeds; a failure closes the
    // client instead.
    connect(up, &QTcpSocket::connected, s, [s] { s->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
    connect(up, &QTcpSocket::readyRead, s, [s, up] { s->write(up->readAll()); });
    connect(s, &QTcpSocket::readyRead, up, [s, up] { up->write(s->readAll()); });
    connect(up, &QTcpSocket::disconnected, s, [s] { closeWhenWritten(s); });
    connect(up, &QTcpSocket::errorOccurred, s, [s] { s->disconnectFromHost(); });
    // Splitting at the last colon: "host:443" gives host "host" and port 443.
    up->connectToHost(QString::fromLatin1(hostPort.left(colon)), quint16(hostPort.mid(colon + 1).toUInt()));
}

static QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

void TestHttpServer::answer(QTcpSocket *s, const Request &req)
{
    Route r;
    // An unknown path gets a 404 with a small HTML body, sent in Normal mode.
    auto it = m_routes.constFind(req.path);
    if (it != m_routes.constEnd()) {
        r = *it;
    } else {
        r.status = 404;
        r.body = "<html><body>not found</body></html>";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    head += r.mode == KeepAlive ? "Content-Type: application/octet-stream\r\n"
                                : "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (!r.location.isEmpty())
        head += "Location: " + r.location + "\r\n";
    // Content-Length is sent for Normal, Truncated, Slow, Stall, Hold and KeepAlive; TwoLengths
    // with a 10-byte body sends 10 and 9.
    if (r.mode == Chunked || r.mode == EndlessTrailer)
        head += "Transfer-Encoding: chunked\r\n";
    else if (r.mode == TwoLengths)
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nContent-Length: "
                + QByteArray::number(r.body.size() - 1) + "\r\n";
    else if (r.mode != NoLength && r.mode != NoLengthCut && r.mode != Endless)
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    head += "\r\n";

    switch (r.mode) {
    case Normal:
    case NoLength:
    case TwoLengths:
        s->write(head + r.body);
        closeWhenWritten(s);
        break;
    case Truncated:
        // The header promises the whole body: for 1001 bytes, 500 are sent, then abort() resets
        // the connection after 50 ms instead of closing it.
        s->write(head + r.body.left(r.body.size() / 2));
        s->flush();
        QTimer::singleShot(50, s, [s] { s->abort(); });
        break;
    case Slow:
        s->write(head);
        sendPieces(s, r.body, r.chunk, r.pauseMs);
        break;
    case Stall:
        // The server never closes a stalled connection; only the client can end it.
        s->write(head + r.body.left(r.chunk));
        break;
    case Hold:
        s->write(head);
        m_held << qMakePair(QPointer<QTcpSocket>(s), r.body);
        break;
    case KeepAlive:
        s->write(head + r.body);
        // Without this, onReadyRead would drop the next request on this connection.
        m_answered.remove(s); // the next request on this connection is read and answered
        break;
    case NoLengthCut:
        s->write(head + r.body.left(r.body.size() / 2));
        closeWhenWritten(s);
        break;
    case Chunked:
    case EndlessTrailer: {
        QByteArray out = head;
        // Each piece is prefixed by its size in hex and a chunk extension: a 1300-byte body with
        // chunk 512 gives sizes 200, 200 and 114.
        for (int i = 0; i < r.body.size(); i += r.chunk) {
            const QByteArray piece = r.body.mid(i, r.chunk);
            out += QByteArray::number(piece.size(), 16) + ";ext=1\r\n" + piece + "\r\n";
        }
        if (r.mode == Chunked) {
            s->write(out + "0\r\n\r\n");
            closeWhenWritten(s);
            break;
        }
        // The zero chunk is sent without the blank line that ends the trailers; each trailer line
        // is 65 bytes, 66560 per block.
        s->write(out + "0\r\n");
        QByteArray lines;
        for (int i = 0; i < 1024; ++i)
            lines += "X-Pad: " + QByteArray(56, 't') + "\r\n";
        // Each drained write refills the queue, so the trailers keep coming as long as the client
        // reads.
        connect(s, &QTcpSocket::bytesWritten, s, [this, s, lines] { pumpEndless(s, lines); });
        pumpEndless(s, lines);
        break;
    }
    case Endless: {
        // Static, so every Endless answer shares one 64 KiB block.
        static const QByteArray block(64 * 1024, 'e');
        s->write(head);
        connect(s, &QTcpSocket::bytesWritten, s, [this, s] { pumpEndless(s, block); });
        pumpEndless(s, block);
        break;
    }
    }
}

void TestHttpServer::sendPieces(QTcpSocket *s, QByteArray rest, int chunk, int pauseMs)
{
    // An empty rest ends the answer, so an empty Slow body closes right after the head.
    if (rest.isEmpty()) {
        closeWhenWritten(s);
        return;
    }
    s->write(rest.left(chunk));
    // With the socket as context, pending steps are dropped once the socket is deleted.
    QTimer::singleShot(pauseMs, s, [this, s, rest = rest.mid(chunk), chunk, pauseMs] {
        sendPieces(s, rest, chunk, pauseMs);
    });
}

void TestHttpServer::pumpEndless(QTcpSocket *s, const QByteArray &block)
{
    // At most about 256 KiB is kept queued, and pumping stops once the socket is no longer
    // connected.
    while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024)
        s->write(block);
}

void TestHttpServer::closeWhenWritten(QTcpSocket *s)
{
    // Closes now when nothing is queued, otherwise as soon as a write empties the queue.
    if (s->bytesToWrite() == 0) {
        s->disconnectFromHost();
        return;
    }
    connect(s, &QTcpSocket::bytesWritten, s, [s] {
        if (s->bytesToWrite() == 0)
            s->disconnectFromHost();
    });
}
