#include "httpclient.h"
#include "global.h"
#include "release.h"
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <condition_variable>
#include <deque>
#include <functional>
#include <vector>
#include <mutex>
#include <thread>

// Takes the body's blocks in order and hands each to two lanes, each a thread of its own that lives as long
// as the client: one adds them to the digest, one writes them to the sink (the blocks are shared, not
// copied). At most MaxQueued bytes wait in a lane, so memory stays bounded when the disk is slower than
// the network.
class BodyWriter
{
public:
    // A new body: its digest and sink (either may be null).
    void begin(QIODevice *sink, Sha256 *digest)
    {
        m_digest.begin(digest ? std::function<bool(const QByteArray &)>([digest](const QByteArray &b) {
            digest->add(b.constData(), b.size());
            return true;
        })
                              : nullptr);
        m_sink.begin(sink ? std::function<bool(const QByteArray &)>(
                                [sink](const QByteArray &b) { return sink->write(b) == b.size(); })
                          : nullptr);
    }
    // False once a lane has failed.
    bool push(const QByteArray &block) { return m_digest.push(block) && m_sink.push(block); }
    // Waits until every block has gone through both lanes; true when all went well.
    bool drain() { return m_digest.drain() && m_sink.drain(); }
    // Drops what still waits (the transfer failed) and waits for the block in hand.
    void discard()
    {
        m_digest.discard();
        m_sink.discard();
    }

private:
    class Lane
    {
    public:
        Lane()
            : m_thread([this] { run(); })
        {
        }
        ~Lane()
        {
            {
                std::lock_guard lock(m_mutex);
                m_closing = true;
                m_blocks.clear();
                m_ready.notify_one();
            }
            m_thread.join();
        }
        void begin(std::function<bool(const QByteArray &)> work)
        {
            std::lock_guard lock(m_mutex);
            m_work = std::move(work);
            m_failed = false;
        }
        bool push(const QByteArray &block)
        {
            std::unique_lock lock(m_mutex);
            if (!m_work)
                return true;
            m_space.wait(lock, [this] { return m_queued < MaxQueued || m_failed; });
            if (m_failed)
                return false;
            m_queued += block.size();
            m_blocks.push_back(block);
            m_ready.notify_one();
            return true;
        }
        bool drain()
        {
            std::unique_lock lock(m_mutex);
            m_idle.wait(lock, [this] { return m_blocks.empty() && !m_working; });
            return !m_failed;
        }
        void discard()
        {
            {
                std::lock_guard lock(m_mutex);
                m_blocks.clear();
                m_queued = 0;
            }
            drain();
        }

    private:
        static constexpr qint64 MaxQueued = 4 << 20;
        void run()
        {
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_ready.wait(lock, [this] { return !m_blocks.empty() || m_closing; });
                if (m_closing)
                    return;
                const QByteArray block = std::move(m_blocks.front());
                m_blocks.pop_front();
                m_working = true;
                const bool skip = m_failed;
                const auto work = m_work;
                lock.unlock();
                const bool ok = skip || !work || work(block);
                lock.lock();
                m_working = false;
                m_queued = std::max<qint64>(0, m_queued - block.size());
                if (!ok) {
                    m_failed = true;
                    m_blocks.clear();
                    m_queued = 0;
                }
                m_space.notify_one();
                if (m_blocks.empty())
                    m_idle.notify_all();
            }
        }

        std::function<bool(const QByteArray &)> m_work;
        std::mutex m_mutex;
        std::condition_variable m_ready, m_space, m_idle;
        std::deque<QByteArray> m_blocks;
        qint64 m_queued = 0;
        bool m_working = false;
        bool m_closing = false;
        bool m_failed = false;
        std::thread m_thread;
    };

    Lane m_digest;
    Lane m_sink;
};

namespace {
constexpr int MaxHeaderBytes = 64 * 1024;
constexpr int BufferBytes = 256 * 1024;

bool isRelocation(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
{
    m_total.setSingleShot(true);
    connect(&m_total, &QTimer::timeout, this, [this] { fail(TimedOut); });
    connect(&m_stall, &QTimer::timeout, this, &HttpClient::onStallTick);
}

HttpClient::~HttpClient()
{
    m_busy = false;
    if (m_writer)
        m_writer->discard();
    dropSocket();
}

bool HttpClient::get(const QString &address)
{
    if (m_busy)
        return false;
    m_status = 0;
    m_length = -1;
    m_received = 0;
    m_error = 0;
    m_hops = 0;
    m_body.clear();
    m_writing = m_sink != nullptr;
    if (m_writing) {
        if (!m_writer)
            m_writer = std::make_unique<BodyWriter>();
        m_writer->begin(m_sink, m_digest);
    }
    m_busy = true;
    if (m_totalMs > 0)
        m_total.start(m_totalMs);
    m_windowStart = 0;
    if (m_stallMs > 0)
        m_stall.start(m_stallMs);
    startHop(QUrl(address));
    return true;
}

void HttpClient::abort()
{
    fail(Cancelled);
}

QByteArray HttpClient::takeBody()
{
    return std::exchange(m_body, QByteArray());
}

void HttpClient::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *s = m_socket;
    m_socket = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void HttpClient::startHop(const QUrl &url)
{
    dropSocket();
    m_url = url;
    m_phase = Phase::Headers;
    m_in.clear();
    m_bodyLeft = -1;
    // Only HTTP: the list and the files come from a web server, never from local or other schemes.
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("https");
    if (!url.isValid() || (scheme != QLatin1String("http") && !tls) || url.host().isEmpty()) {
        m_error = BadScheme;
        // Never inside get(): the caller connects to the end after starting.
        QMetaObject::invokeMethod(this, [this] { finish(BadScheme); }, Qt::QueuedConnection);
        return;
    }
    if (tls && !QSslSocket::supportsSsl()) {
        QMetaObject::invokeMethod(this, [this] { finish(SslFailed); }, Qt::QueuedConnection);
        return;
    }
    QTcpSocket *s = tls ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = s;
    s->setProxy(QNetworkProxy::NoProxy);
    // Read as fast as we write; the rest waits in the kernel (a large download never piles up here).
    s->setReadBufferSize(1 << 20);
    connect(s, &QTcpSocket::readyRead, this, &HttpClient::onReadyRead);
    connect(s, &QTcpSocket::disconnected, this, &HttpClient::onDisconnected);
    connect(s, &QTcpSocket::errorOccurred, this, &HttpClient::onSocketError);
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(s);
        connect(ssl, &QSslSocket::encrypted, this, &HttpClient::sendRequest);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        connect(s, &QTcpSocket::connected, this, &HttpClient::sendRequest);
        s->connectToHost(url.host(), port);
    }
}

void HttpClient::sendRequest()
{
    if (!m_socket)
        return;
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    // No compressed answers: the stated length must be the length of the bytes that arrive.
    const QByteArray req = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + UpdNames::UserAgent
                           + "\r\nAccept: " + UpdNames::Accept
                           + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->write(req);
}

void HttpClient::onStallTick()
{
    // Counted per window, so that a body that trickles in byte by byte fails as a stalled one does.
    if (m_received - m_windowStart < m_stallMin) {
        fail(TimedOut);
        return;
    }
    m_windowStart = m_received;
}

bool HttpClient::parseHeaders()
{
    for (;;) {
        const int end = m_in.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_in.size() > MaxHeaderBytes)
                fail(ProtocolFailure);
            return false;
        }
        const QList<QByteArray> lines = m_in.left(end).split('\n');
        m_in.remove(0, end + 4);
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        bool ok = false;
        const int status = first.value(1).toInt(&ok);
        if (!first.value(0).startsWith("HTTP/1.") || !ok) {
            fail(ProtocolFailure);
            return false;
        }
        QByteArray location, encoding;
        qint64 length = -1;
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool num = false;
                length = value.toLongLong(&num);
                if (!num || length < 0) {
                    fail(ProtocolFailure);
                    return false;
                }
            } else if (name == "location") {
                location = value;
            } else if (name == "transfer-encoding") {
                encoding = value.toLower();
            }
        }
        if (status >= 100 && status < 200)
            continue; // an interim answer; the real one follows
        if (isRelocation(status) && !location.isEmpty()) {
            // Relocations being followed are no answer of their own.
            if (++m_hops > MaxRelocations) {
                m_status = status;
                fail(TooManyRelocations);
                return false;
            }
            const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
            if (m_url.scheme().toLower() == QLatin1String("https") && next.scheme().toLower() != QLatin1String("https")) {
                m_status = status;
                fail(InsecureRelocation);
                return false;
            }
            startHop(next);
            return false;
        }
        m_status = status;
        m_length = encoding.contains("chunked") ? -1 : length;
        if (m_maxBody >= 0 && m_length > m_maxBody) {
            fail(TooLarge);
            return false;
        }
        if (encoding.contains("chunked"))
            m_phase = Phase::ChunkSize;
        else
            m_phase = Phase::Body;
        m_bodyLeft = m_length;
        emit headerEnd();
        return m_busy;
    }
}

bool HttpClient::deliver(QByteArray &&block)
{
    if (!m_writing)
        return deliver(block.constData(), block.size());
    const qint64 n = block.size();
    m_received += n;
    if (m_maxBody >= 0 && m_received > m_maxBody) {
        fail(TooLarge);
        return false;
    }
    if (!m_writer->push(block)) {
        fail(SinkFailed);
        return false;
    }
    m_delivered += n;
    return true;
}

bool HttpClient::deliver(const char *data, qint64 n)
{
    if (m_writing)
        return deliver(QByteArray(data, n));
    m_received += n;
    if (m_maxBody >= 0 && m_received > m_maxBody) {
        fail(TooLarge);
        return false;
    }
    if (m_digest)
        m_digest->add(data, n);
    if (m_sink) {
        if (m_sink->write(data, n) != n) {
            fail(SinkFailed);
            return false;
        }
    } else {
        m_body.append(data, n);
    }
    m_delivered += n;
    return true;
}

void HttpClient::parseChunked()
{
    while (m_busy && !m_in.isEmpty()) {
        if (m_phase == Phase::ChunkSize) {
            const int eol = m_in.indexOf("\r\n");
            if (eol < 0) {
                if (m_in.size() > 1024)
                    fail(ProtocolFailure);
                return;
            }
            QByteArray size = m_in.left(eol);
            if (const int semi = size.indexOf(';'); semi >= 0)
                size.truncate(semi);
            bool ok = false;
            m_chunkLeft = size.trimmed().toLongLong(&ok, 16);
            m_in.remove(0, eol + 2);
            if (!ok || m_chunkLeft < 0) {
                fail(ProtocolFailure);
                return;
            }
            m_phase = m_chunkLeft == 0 ? Phase::Trailer : Phase::ChunkData;
        } else if (m_phase == Phase::ChunkData) {
            const qint64 n = qMin<qint64>(m_chunkLeft, m_in.size());
            if (!deliver(m_in.constData(), n))
                return;
            m_in.remove(0, int(n));
            m_chunkLeft -= n;
            if (m_chunkLeft == 0)
                m_phase = Phase::ChunkEnd;
        } else if (m_phase == Phase::ChunkEnd) {
            if (m_in.size() < 2)
                return;
            if (!m_in.startsWith("\r\n")) {
                fail(ProtocolFailure);
                return;
            }
            m_in.remove(0, 2);
            m_phase = Phase::ChunkSize;
        } else if (m_phase == Phase::Trailer) {
            // The end is reported by the reader, after the data read with it.
            if (m_in.startsWith("\r\n") || m_in.contains("\r\n\r\n"))
                m_phase = Phase::Done;
            return;
        } else {
            return;
        }
    }
}

void HttpClient::readBody()
{
    if (m_buffer.isEmpty())
        m_buffer.resize(BufferBytes);
    // Bytes that came with the headers first.
    if (!m_in.isEmpty() && m_phase == Phase::Body) {
        const QByteArray rest = std::exchange(m_in, QByteArray());
        const qint64 n = m_bodyLeft >= 0 ? qMin<qint64>(m_bodyLeft, rest.size()) : rest.size();
        if (!deliver(rest.constData(), n))
            return;
        if (m_bodyLeft >= 0)
            m_bodyLeft -= n;
    }
    while (m_busy && m_socket && m_phase == Phase::Body && m_bodyLeft != 0) {
        const qint64 want = m_bodyLeft >= 0 ? qMin<qint64>(m_bodyLeft, BufferBytes) : BufferBytes;
        qint64 n;
        if (m_writing) {
            // A block of its own for the writer: read once, never copied again.
            QByteArray block(want, Qt::Uninitialized);
            n = m_socket->read(block.data(), want);
            if (n <= 0)
                break;
            block.truncate(n);
            if (!deliver(std::move(block)))
                return;
        } else {
            n = m_socket->read(m_buffer.data(), want);
            if (n <= 0)
                break;
            if (!deliver(m_buffer.constData(), n))
                return;
        }
        if (m_bodyLeft >= 0)
            m_bodyLeft -= n;
    }
    if (m_busy && (m_phase == Phase::ChunkSize || m_phase == Phase::ChunkData || m_phase == Phase::ChunkEnd
                   || m_phase == Phase::Trailer)) {
        if (m_socket)
            m_in += m_socket->readAll();
        parseChunked();
    }
}

void HttpClient::onReadyRead()
{
    if (!m_busy || !m_socket)
        return;
    m_delivered = 0;
    if (m_phase == Phase::Headers) {
        m_in += m_socket->read(MaxHeaderBytes + 1 - m_in.size());
        if (!parseHeaders())
            return;
    }
    readBody();
    if (m_delivered > 0 && m_busy)
        emit docData(m_delivered);
    else if (m_delivered > 0)
        return; // the request ended on the way (a limit); its end has been reported
    if (m_busy && ((m_phase == Phase::Body && m_bodyLeft == 0) || m_phase == Phase::Done))
        finish(0);
    else if (m_busy && m_socket && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpClient::onReadyRead, Qt::QueuedConnection);
}

void HttpClient::onDisconnected()
{
    if (!m_busy || !m_socket)
        return;
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
    if (!m_busy)
        return;
    // Without a stated length the end of the connection is the end of the body; otherwise it came early.
    if (m_phase == Phase::Body && m_bodyLeft < 0)
        finish(0);
    else
        fail(RemoteHostClosed);
}

void HttpClient::onSocketError()
{
    if (!m_busy || !m_socket)
        return;
    switch (m_socket->error()) {
    case QAbstractSocket::RemoteHostClosedError:
        onDisconnected(); // the usual end of a "Connection: close" answer
        break;
    case QAbstractSocket::ConnectionRefusedError:
        fail(ConnectionRefused);
        break;
    case QAbstractSocket::HostNotFoundError:
        fail(HostNotFound);
        break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        fail(SslFailed);
        break;
    default:
        fail(NetworkFailed);
        break;
    }
}

void HttpClient::finish(int error)
{
    if (!m_busy)
        return;
    m_busy = false;
    if (m_error == 0)
        m_error = error;
    m_total.stop();
    m_stall.stop();
    m_phase = Phase::Done;
    dropSocket();
    if (m_writing) {
        // The consumer finds the whole body in the sink and the digest complete.
        m_writing = false;
        if (m_error == 0 && !m_writer->drain())
            m_error = SinkFailed;
        if (m_error != 0)
            m_writer->discard();
    }
    m_in.clear();
    if (m_error == 0)
        emit docEnd();
    emit requestDone(m_error);
}
