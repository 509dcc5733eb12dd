#include "httpclient.h"
#include "global.h"
#include "release.h"
#include <QIODevice>
#include <QUrl>
#include <atomic>
#include <curl/curl.h>
#include <mutex>

namespace {

// Headers of one answer, a chunked body's trailer included; more is no web server's answer.
constexpr qint64 MaxHeaderBytes = 64 * 1024;

bool isRelocation(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}

// One request: the libcurl handles and what its thread hands back. The thread only reads the settings and
// writes the results; the client reads the results once the thread has ended (or through posted calls).
struct HttpClient::Transfer
{
    HttpClient *client = nullptr;
    quint64 request = 0;
    CURL *easy = nullptr;
    CURLM *multi = nullptr;
    curl_slist *headers = nullptr;
    QIODevice *sink = nullptr;
    Sha256 *digest = nullptr;
    qint64 maxBody = -1;

    std::atomic<bool> cancel{false};
    std::atomic<qint64> pendingData{0}; // received, not yet reported
    QByteArray body;
    qint64 received = 0;
    int error = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
    bool malformed = false; // two stated lengths, or headers without end

    // The answer being read: its status, stated length and whether its headers have ended (the lines after
    // that are a chunked body's trailer).
    long status = 0;
    qint64 length = -1;
    bool chunked = false;
    bool relocating = false;
    bool headersDone = false;
    bool answered = false; // the final answer's headers were reported
    qint64 headerBytes = 0;

    ~Transfer()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }

    static size_t onHeader(char *data, size_t size, size_t count, void *p)
    {
        auto *t = static_cast<Transfer *>(p);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
        t->headerBytes += qint64(n);
        if (line.startsWith("HTTP/")) {
            t->headerBytes = qint64(n);
            // A new answer: an interim one, a relocation's, or the final one.
            const QList<QByteArray> parts = line.split(' ');
            t->status = parts.value(1).toLong();
            t->length = -1;
            t->chunked = false;
            t->relocating = false;
            t->headersDone = false;
            return n;
        }
        if (t->headerBytes > MaxHeaderBytes) {
            t->malformed = true;
            return 0;
        }
        if (t->headersDone)
            return n; // trailer
        if (line.isEmpty()) {
            t->headersDone = true;
            if (t->status < 200 || t->relocating)
                return n; // the real answer follows
            t->answered = true;
            const qint64 length = t->chunked ? -1 : t->length;
            QMetaObject::invokeMethod(
                t->client, [c = t->client, r = t->request, s = int(t->status), length] { c->onHeaders(r, s, length); },
                Qt::QueuedConnection);
            return n;
        }
        const int colon = line.indexOf(':');
        if (colon <= 0)
            return n;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            // Two different stated lengths leave the end of the body unknown: refused, not guessed.
            if (!ok || length < 0 || (t->length >= 0 && t->length != length)) {
                t->malformed = true;
                return 0;
            }
            t->length = length;
        } else if (name == "transfer-encoding") {
            t->chunked = value.toLower().contains("chunked");
        } else if (name == "location") {
            t->relocating = isRelocation(t->status);
        }
        return n;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *p)
    {
        auto *t = static_cast<Transfer *>(p);
        const qint64 n = qint64(size * count);
        if (t->cancel.load(std::memory_order_relaxed))
            return 0;
        if (t->maxBody >= 0 && t->received + n > t->maxBody) {
            t->tooLarge = true;
            return 0;
        }
        if (t->digest)
            t->digest->add(data, n);
        if (t->sink) {
            if (t->sink->write(data, n) != n) {
                t->sinkFailed = true;
                return 0;
            }
        } else {
            t->body.append(data, n);
        }
        t->received += n;
        // One report waits at a time; it takes everything received until it runs.
        if (t->pendingData.fetch_add(n) == 0)
            QMetaObject::invokeMethod(
                t->client, [c = t->client, r = t->request] { c->onData(r); }, Qt::QueuedConnection);
        return size_t(n);
    }

    static int onProgress(void *p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Transfer *>(p)->cancel.load() ? 1 : 0;
    }

    int errorOf(CURLcode code) const
    {
        if (code == CURLE_OK)
            return 0;
        if (cancel.load())
            return Cancelled;
        if (tooLarge)
            return TooLarge;
        if (sinkFailed)
            return SinkFailed;
        if (malformed)
            return ProtocolFailure;
        long redirects = 0;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return redirects > 0 ? InsecureRelocation : BadScheme;
        case CURLE_URL_MALFORMAT:
            return BadScheme;
        case CURLE_TOO_MANY_REDIRECTS:
            return TooManyRelocations;
        case CURLE_COULDNT_CONNECT:
            return ConnectionRefused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HostNotFound;
        case CURLE_OPERATION_TIMEDOUT:
            return TimedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return TooLarge;
        case CURLE_WRITE_ERROR:
            return SinkFailed;
        case CURLE_ABORTED_BY_CALLBACK:
            return Cancelled;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return RemoteHostClosed;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return SslFailed;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_BAD_CONTENT_ENCODING:
            return ProtocolFailure;
        default:
            return NetworkFailed;
        }
    }

    void run()
    {
        int running = 1;
        while (running && !cancel.load()) {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                break;
            if (running && curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
                break;
        }
        CURLcode code = cancel.load() ? CURLE_ABORTED_BY_CALLBACK : CURLE_RECV_ERROR;
        int left = 0;
        while (CURLMsg *m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE)
                code = m->data.result;
        error = errorOf(code);
        QMetaObject::invokeMethod(client, [c = client, r = request] { c->onFinished(r); }, Qt::QueuedConnection);
    }
};

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
{
    globalInit();
}

HttpClient::~HttpClient()
{
    m_busy = false;
    stop(true);
}

bool HttpClient::get(const QString &address)
{
    if (m_busy)
        return false;
    stop(false);
    m_status = 0;
    m_length = -1;
    m_received = 0;
    m_error = 0;
    m_body.clear();
    m_busy = true;

    auto t = std::make_unique<Transfer>();
    t->client = this;
    t->request = ++m_request;
    t->sink = m_sink;
    t->digest = m_digest;
    t->maxBody = m_maxBody;
    t->easy = curl_easy_init();
    t->multi = curl_multi_init();

    // Only HTTP: the list and the files come from a web server, never from local or other schemes.
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("https");
    if (!t->easy || !t->multi || !url.isValid() || (scheme != QLatin1String("http") && !tls) || url.host().isEmpty()) {
        m_transfer = std::move(t);
        m_error = BadScheme;
        // Never inside get(): the caller connects to the end after starting.
        QMetaObject::invokeMethod(this, [this, r = m_request] { onFinished(r); }, Qt::QueuedConnection);
        return true;
    }
    CURL *e = t->easy;
    const QByteArray encoded = url.toEncoded();
    curl_easy_setopt(e, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(MaxRelocations));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, tls ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, UpdNames::UserAgent);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);
    // No compressed answers: the stated length must be the length of the bytes that arrive.
    t->headers = curl_slist_append(t->headers, (QByteArray("Accept: ") + UpdNames::Accept).constData());
    t->headers = curl_slist_append(t->headers, "Accept-Encoding: identity");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (m_maxBody >= 0)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxBody));
    if (m_totalMs > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(m_totalMs));
    if (m_stallMs > 0) {
        // libcurl measures in whole seconds: the window rounded up, the rate it asks for kept.
        const long seconds = long((qint64(m_stallMs) + 999) / 1000);
        const long rate = long(qMax<qint64>(1, (m_stallMin * 1000 + m_stallMs - 1) / m_stallMs));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, seconds);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, rate);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(m_stallMs));
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_multi_add_handle(t->multi, e);

    m_transfer = std::move(t);
    m_thread = std::thread([t = m_transfer.get()] { t->run(); });
    return true;
}

void HttpClient::stop(bool cancel)
{
    if (!m_transfer)
        return;
    if (cancel) {
        m_transfer->cancel = true;
        if (m_transfer->multi)
            curl_multi_wakeup(m_transfer->multi);
    }
    if (m_thread.joinable())
        m_thread.join();
    m_transfer.reset();
}

void HttpClient::abort()
{
    if (!m_busy)
        return;
    m_busy = false;
    stop(true);
    m_error = Cancelled;
    emit requestDone(m_error);
}

QByteArray HttpClient::takeBody()
{
    return std::exchange(m_body, QByteArray());
}

void HttpClient::onHeaders(quint64 request, int status, qint64 length)
{
    if (request != m_request || !m_busy)
        return;
    m_status = status;
    m_length = length;
    emit headerEnd();
}

void HttpClient::onData(quint64 request)
{
    if (request != m_request || !m_busy || !m_transfer)
        return;
    const qint64 n = m_transfer->pendingData.exchange(0);
    if (n <= 0)
        return;
    m_received += n;
    emit docData(n);
}

void HttpClient::onFinished(quint64 request)
{
    if (request != m_request || !m_busy)
        return;
    // Data reported after the end would come too late for the consumer.
    onData(request);
    m_busy = false;
    if (m_transfer) {
        if (m_thread.joinable())
            m_thread.join();
        if (m_error == 0)
            m_error = m_transfer->error;
        if (m_transfer->answered && m_status == 0)
            m_status = int(m_transfer->status);
        m_body = std::move(m_transfer->body);
        m_transfer.reset();
    }
    if (m_error == 0)
        emit docEnd();
    emit requestDone(m_error);
}
