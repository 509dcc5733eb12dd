#include "httpclient.h"
#include "global.h"
#include "release.h"
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_nam(new QNetworkAccessManager(this))
{
    m_nam->setProxy(QNetworkProxy::NoProxy);
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_total.setSingleShot(true);
    connect(&m_total, &QTimer::timeout, this, [this] { fail(TimedOut); });
    connect(&m_stall, &QTimer::timeout, this, &HttpClient::onStallTick);
}

HttpClient::~HttpClient()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

bool HttpClient::get(const QString &address)
{
    if (m_reply)
        return false;
    m_status = 0;
    m_length = -1;
    m_received = 0;
    m_error = 0;
    m_headerSeen = false;
    m_body.clear();

    const QUrl url(address);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(UpdNames::UserAgent));
    req.setRawHeader("Accept", UpdNames::Accept);
    // No compressed answers: the stated length must be the length of the bytes that arrive.
    req.setRawHeader("Accept-Encoding", "identity");
    req.setMaximumRedirectsAllowed(5);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    // Only HTTP: the list and the files come from a web server, never from local or other schemes.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        m_error = BadScheme;
        QMetaObject::invokeMethod(this, [this] { emit requestDone(m_error); }, Qt::QueuedConnection);
        return true;
    }

    m_reply = m_nam->get(req);
    // The network thread stops reading ahead once this much waits for us: a large download does not pile
    // up in memory while it is written to disk.
    m_reply->setReadBufferSize(1 << 20);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpClient::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpClient::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpClient::onFinished);
    if (m_totalMs > 0)
        m_total.start(m_totalMs);
    m_windowStart = 0;
    if (m_stallMs > 0)
        m_stall.start(m_stallMs);
    return true;
}

void HttpClient::abort()
{
    if (m_reply)
        m_reply->abort();
}

QByteArray HttpClient::takeBody()
{
    return std::exchange(m_body, QByteArray());
}

void HttpClient::fail(int error)
{
    if (!m_reply)
        return;
    if (m_error == 0)
        m_error = error;
    m_reply->abort();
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

void HttpClient::onMetaData()
{
    if (!m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    const int code = status.toInt();
    // Relocations being followed are no answer of their own (too many of them end as an error).
    if (code >= 300 && code < 400)
        return;
    m_status = code;
    const QVariant len = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_length = len.isValid() ? len.toLongLong() : -1;
    if (m_maxBody >= 0 && m_length > m_maxBody) {
        fail(TooLarge);
        return;
    }
    if (!m_headerSeen) {
        m_headerSeen = true;
        emit headerEnd();
    }
}

void HttpClient::onReadyRead()
{
    if (!m_reply)
        return;
    if (!m_headerSeen)
        onMetaData();
    if (m_buffer.isEmpty())
        m_buffer.resize(256 * 1024);
    qint64 got = 0;
    // Everything waiting, through one buffer; the data is reported as one block.
    while (m_reply && m_error == 0) {
        const qint64 n = m_reply->read(m_buffer.data(), m_buffer.size());
        if (n <= 0)
            break;
        m_received += n;
        if (m_maxBody >= 0 && m_received > m_maxBody) {
            fail(TooLarge);
            return;
        }
        if (m_digest)
            m_digest->add(m_buffer.constData(), n);
        if (m_sink) {
            if (m_sink->write(m_buffer.constData(), n) != n) {
                fail(SinkFailed);
                return;
            }
        } else {
            m_body.append(m_buffer.constData(), n);
        }
        got += n;
    }
    if (got > 0)
        emit docData(got);
}

void HttpClient::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    if (reply->bytesAvailable() > 0 && m_error == 0)
        onReadyRead();
    m_total.stop();
    m_stall.stop();
    // The final answer's status and length, whatever the header messages on the way saw.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        m_status = status.toInt();
    const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
    m_length = len.isValid() ? len.toLongLong() : -1;
    const QNetworkReply::NetworkError e = reply->error();
    // Errors 201-299 and 401-499 only mirror the HTTP status; the transfer itself went through.
    const bool statusOnly = (e >= 201 && e <= 299) || (e >= 401 && e <= 499);
    if (m_error == 0 && e != QNetworkReply::NoError && !statusOnly)
        m_error = int(e);
    // A body shorter than its stated length is a broken transfer, even when the connection closed cleanly.
    if (m_error == 0 && m_length >= 0 && m_received != m_length)
        m_error = QNetworkReply::RemoteHostClosedError;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (m_error == 0)
        emit docEnd();
    emit requestDone(m_error);
}
