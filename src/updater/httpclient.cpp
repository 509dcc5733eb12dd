#include "httpclient.h"
#include "global.h"
#include "release.h"
#include <QFile>
#include <QIODevice>
#include <QUrl>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <curl/curl.h>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Headers of one answer, a chunked body's trailer included; more is no web server's answer.
constexpr qint64 MaxHeaderBytes = 64 * 1024;
// Data reports: one per this time at most, so a fast download does not flood the window's queue.
constexpr auto ReportInterval = std::chrono::milliseconds(16);

using Clock = std::chrono::steady_clock;

// libcurl follows the Location of every 3xx answer (300, 304 and 305 too), not only of the usual ones.
bool isRelocation(long status)
{
    return status >= 300 && status < 400;
}

bool isHttps(const char *url)
{
    return url && QByteArray(url).toLower().startsWith("https:");
}

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Hashes and writes a sink's body on two threads of its own, so the transfer's thread only copies the
// bytes that arrive and goes back to the socket: receiving, hashing and writing overlap. A few blocks are
// in flight at most; when all are, the transfer waits (as it would for a slow disk).
class BodyWriter
{
public:
    static constexpr qint64 BlockSize = 512 * 1024;
    static constexpr int MaxBlocks = 8;

    BodyWriter()
        : m_threads{std::thread([this] { run(Hash); }), std::thread([this] { run(Write); })}
    {
    }
    ~BodyWriter()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    void begin(QIODevice *sink, Sha256 *digest)
    {
        std::lock_guard lock(m_mutex);
        m_sink = sink;
        m_digest = digest;
        m_failed = false;
    }

    // On the transfer's thread; false once a write has failed.
    bool add(const char *data, qint64 n)
    {
        while (n > 0) {
            if (!m_current) {
                std::unique_lock lock(m_mutex);
                m_current = takeBlock(lock);
                if (m_failed)
                    return false;
            }
            const qint64 part = qMin(n, BlockSize - m_current->size);
            std::memcpy(m_current->data.get() + m_current->size, data, size_t(part));
            m_current->size += part;
            data += part;
            n -= part;
            if (m_current->size == BlockSize)
                submit();
        }
        std::lock_guard lock(m_mutex);
        return !m_failed;
    }

    // On the transfer's thread: with keep, waits until every byte is hashed and written (and flushed from
    // the device's own buffer); otherwise drops what waits. Either way the sink and digest are free after.
    bool finish(bool keep)
    {
        if (keep && m_current && m_current->size > 0)
            submit();
        std::unique_lock lock(m_mutex);
        if (m_current)
            release(std::exchange(m_current, nullptr));
        if (!keep) {
            for (std::deque<Block *> &q : m_queues) {
                for (Block *b : q)
                    done(b);
                q.clear();
            }
        }
        m_idle.wait(lock, [this] { return m_free.size() == size_t(m_allocated); });
        bool ok = !m_failed;
        if (keep && ok && m_sink && !flushDevice(m_sink))
            ok = false;
        m_sink = nullptr;
        m_digest = nullptr;
        return ok;
    }

private:
    enum Role { Hash, Write };
    struct Block
    {
        std::unique_ptr<char[]> data;
        qint64 size = 0;
        int users = 0; // of the two threads, the ones still to take it
    };

    static bool flushDevice(QIODevice *d)
    {
        // A file's own buffer would otherwise be written only when the client's thread closes it.
        if (auto *f = qobject_cast<QFileDevice *>(d))
            return f->flush();
        return true;
    }

    // A file's disk starts on the bytes just written while the rest arrives, so that they are on disk,
    // or nearly, when the installation flushes them. Only asks; never waits for the disk.
    static bool startWriteback(QIODevice *d, qint64 n)
    {
        if (!flushDevice(d))
            return false;
        if (auto *f = qobject_cast<QFileDevice *>(d); f && f->handle() >= 0)
            ::sync_file_range(f->handle(), f->pos() - n, n, SYNC_FILE_RANGE_WRITE);
        return true;
    }

    Block *takeBlock(std::unique_lock<std::mutex> &lock)
    {
        if (m_free.empty() && m_allocated < MaxBlocks) {
            Block &b = m_blocks[size_t(m_allocated++)];
            b.data = std::make_unique_for_overwrite<char[]>(size_t(BlockSize));
            return &b;
        }
        m_idle.wait(lock, [this] { return !m_free.empty(); });
        Block *b = m_free.back();
        m_free.pop_back();
        return b;
    }
    void release(Block *b)
    {
        b->size = 0;
        m_free.push_back(b);
        m_idle.notify_all();
    }
    void done(Block *b)
    {
        if (--b->users == 0)
            release(b);
    }

    void submit()
    {
        {
            std::lock_guard lock(m_mutex);
            Block *b = std::exchange(m_current, nullptr);
            b->users = 2;
            m_queues[Hash].push_back(b);
            m_queues[Write].push_back(b);
        }
        m_wake.notify_all();
    }

    void run(Role role)
    {
        std::unique_lock lock(m_mutex);
        std::deque<Block *> &queue = m_queues[role];
        for (;;) {
            m_wake.wait(lock, [&] { return m_quit || !queue.empty(); });
            if (queue.empty())
                return;
            Block *b = queue.front();
            queue.pop_front();
            const bool failed = m_failed;
            QIODevice *sink = m_sink;
            Sha256 *digest = m_digest;
            lock.unlock();
            bool ok = true;
            if (!failed && role == Hash && digest)
                digest->add(b->data.get(), b->size);
            else if (!failed && role == Write && sink)
                ok = sink->write(b->data.get(), b->size) == b->size && startWriteback(sink, b->size);
            lock.lock();
            if (!ok)
                m_failed = true;
            done(b);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake; // work for the two threads
    std::condition_variable m_idle; // a block came free
    std::array<Block, MaxBlocks> m_blocks;
    int m_allocated = 0;
    std::vector<Block *> m_free;
    std::deque<Block *> m_queues[2];
    bool m_failed = false;
    bool m_quit = false;
    QIODevice *m_sink = nullptr;
    Sha256 *m_digest = nullptr;
    Block *m_current = nullptr; // being filled: the transfer's thread's alone
    std::thread m_threads[2];
};

}

// One request: its settings and what the worker hands back. The worker only reads the settings and
// writes the results; the client reads the results once the worker is done with the request (or
// through the posted reports).
struct HttpClient::Transfer
{
    HttpClient *client = nullptr;
    quint64 request = 0;
    QByteArray url;
    bool tls = false;
    QByteArray caFile;
    QIODevice *sink = nullptr;
    Sha256 *digest = nullptr;
    qint64 maxBody = -1;
    int totalMs = 0;
    int stallMs = 0;
    qint64 stallMin = 1;

    std::atomic<bool> cancel{false};
    std::atomic<qint64> pendingData{0}; // received, not yet reported
    std::atomic<bool> reportQueued{false};
    Clock::time_point lastReport;
    BodyWriter *writer = nullptr; // while a sink takes the body
    QByteArray body;
    qint64 received = 0;
    int error = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
    bool malformed = false; // two stated lengths, or headers without end
    bool downgrade = false; // a relocation from https to http on the way
    bool reachedTls = false; // a request of this way went to an https address
    CURL *easy = nullptr;   // while performed

    // The answer being read: its status, stated length and whether its headers have ended (the lines after
    // that are a chunked body's trailer).
    long status = 0;
    qint64 length = -1;
    bool chunked = false;
    bool relocating = false;
    bool headersDone = false;
    bool answered = false; // the final answer's headers were reported
    qint64 headerBytes = 0;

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
            // Also on the way from http: once on https, never back to http (a relative address keeps the
            // scheme).
            char *at = nullptr;
            if (t->relocating && value.toLower().startsWith("http:")
                && curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &at) == CURLE_OK && isHttps(at)) {
                t->downgrade = true;
                return 0;
            }
        }
        return n;
    }

    // Just before each request of the way, on its connection: once the way has been on https, a request to
    // http is never sent, however libcurl came to follow it.
    static int onRequest(void *p, char *, char *, int, int)
    {
        auto *t = static_cast<Transfer *>(p);
        char *at = nullptr;
        if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &at) != CURLE_OK || !at)
            return CURL_PREREQFUNC_ABORT;
        if (isHttps(at)) {
            t->reachedTls = true;
        } else if (t->reachedTls) {
            t->downgrade = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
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
        if (t->writer) {
            if (!t->writer->add(data, n)) {
                t->sinkFailed = true;
                return 0;
            }
        } else {
            if (t->digest)
                t->digest->add(data, n);
            t->body.append(data, n);
        }
        t->received += n;
        t->pendingData.fetch_add(n);
        t->report(false);
        return size_t(n);
    }

    // Posts a data report when bytes wait and none is queued, at most once per interval unless forced.
    void report(bool force)
    {
        if (pendingData.load() == 0 || reportQueued.load())
            return;
        const Clock::time_point now = Clock::now();
        if (!force && now - lastReport < ReportInterval)
            return;
        lastReport = now;
        reportQueued = true;
        QMetaObject::invokeMethod(client, [c = client, r = request] { c->onData(r); }, Qt::QueuedConnection);
    }

    static int onProgress(void *p, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Transfer *>(p)->cancel.load() ? 1 : 0;
    }

    int errorOf(CURLcode code, CURL *easy) const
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
        if (downgrade)
            return InsecureRelocation;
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
};

// The client's thread of transfers with its curl handles, kept from request to request so a request
// costs neither a new thread nor, with a server that keeps connections open, a new connection.
struct HttpClient::Worker
{
    CURLM *multi = curl_multi_init();
    CURL *easy = curl_easy_init();
    curl_slist *headers = nullptr;
    std::unique_ptr<BodyWriter> writer; // made for the first request with a sink

    std::mutex mutex;
    std::condition_variable changed;
    Transfer *next = nullptr;    // handed over, not started yet
    Transfer *current = nullptr; // being performed
    bool quit = false;
    std::thread thread;

    Worker()
    {
        headers = curl_slist_append(headers, (QByteArray("Accept: ") + UpdNames::Accept).constData());
        // No compressed answers: the stated length must be the length of the bytes that arrive.
        headers = curl_slist_append(headers, "Accept-Encoding: identity");
        thread = std::thread([this] { run(); });
    }
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            quit = true;
            if (current)
                current->cancel = true;
        }
        changed.notify_all();
        if (multi)
            curl_multi_wakeup(multi);
        thread.join();
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
    bool usable() const { return multi && easy; }

    void hand(Transfer *t)
    {
        {
            std::lock_guard lock(mutex);
            next = t;
        }
        changed.notify_all();
    }

    // Ends t: one not started yet is dropped; a running one is cancelled and waited for, so its sink is
    // free when this returns.
    void cancel(Transfer *t)
    {
        std::unique_lock lock(mutex);
        if (next == t) {
            next = nullptr;
            return;
        }
        if (current != t)
            return;
        t->cancel = true;
        curl_multi_wakeup(multi);
        changed.wait(lock, [&] { return current != t; });
    }

    void configure(Transfer &t)
    {
        CURL *e = easy;
        curl_easy_reset(e);
        curl_easy_setopt(e, CURLOPT_URL, t.url.constData());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(MaxRelocations));
        // From https only to https: a relocation never takes a download off the encrypted way.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t.tls ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t.caFile.isEmpty())
            curl_easy_setopt(e, CURLOPT_CAINFO, t.caFile.constData());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, UpdNames::UserAgent);
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, long(BodyWriter::BlockSize));
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
        if (t.maxBody >= 0)
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBody));
        if (t.totalMs > 0)
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(t.totalMs));
        if (t.stallMs > 0) {
            // libcurl measures in whole seconds: the window rounded up, the rate it asks for kept.
            const long seconds = long((qint64(t.stallMs) + 999) / 1000);
            const long rate = long(qMax<qint64>(1, (t.stallMin * 1000 + t.stallMs - 1) / t.stallMs));
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, seconds);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, rate);
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(t.stallMs));
        }
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::onRequest);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    }

    void perform(Transfer &t)
    {
        configure(t);
        t.easy = easy;
        t.lastReport = Clock::now() - ReportInterval;
        if (t.sink) {
            if (!writer)
                writer = std::make_unique<BodyWriter>();
            writer->begin(t.sink, t.digest);
            t.writer = writer.get();
        }
        CURLcode code = CURLE_RECV_ERROR;
        bool done = false;
        if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
            int running = 1;
            while (!done && !t.cancel.load()) {
                if (curl_multi_perform(multi, &running) != CURLM_OK)
                    break;
                int left = 0;
                while (CURLMsg *m = curl_multi_info_read(multi, &left)) {
                    if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
                        code = m->data.result;
                        done = true;
                    }
                }
                if (done || !running)
                    break;
                t.report(false);
                // Bytes waiting for their report wake the loop in time for it, even when nothing more
                // arrives (a stall shows what came before it).
                const bool due = t.pendingData.load() > 0 && !t.reportQueued.load();
                const int waitMs = due ? int(ReportInterval.count()) + 1 : 1000;
                if (curl_multi_poll(multi, nullptr, 0, waitMs, nullptr) != CURLM_OK)
                    break;
            }
            curl_multi_remove_handle(multi, easy);
        }
        if (t.cancel.load())
            code = CURLE_ABORTED_BY_CALLBACK;
        if (t.writer) {
            const bool keep = code == CURLE_OK;
            if (!t.writer->finish(keep) && keep) {
                t.sinkFailed = true;
                code = CURLE_WRITE_ERROR;
            }
            t.writer = nullptr;
        }
        t.error = t.errorOf(code, easy);
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return quit || next; });
            if (quit)
                return;
            Transfer *t = std::exchange(next, nullptr);
            current = t;
            lock.unlock();
            perform(*t);
            HttpClient *client = t->client;
            const quint64 request = t->request;
            lock.lock();
            current = nullptr;
            changed.notify_all();
            // From here on the client may drop the transfer.
            QMetaObject::invokeMethod(client, [client, request] { client->onFinished(request); }, Qt::QueuedConnection);
        }
    }
};

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
{
    globalInit();
    m_worker = std::make_unique<Worker>();
}

HttpClient::~HttpClient()
{
    m_busy = false;
    stop();
    m_worker.reset();
}

bool HttpClient::get(const QString &address)
{
    if (m_busy)
        return false;
    stop();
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
    t->totalMs = m_totalMs;
    t->stallMs = m_stallMs;
    t->stallMin = m_stallMin;
    t->caFile = QFile::encodeName(m_caFile);

    // Only HTTP: the list and the files come from a web server, never from local or other schemes.
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    t->tls = scheme == QLatin1String("https");
    t->url = url.toEncoded();
    m_transfer = std::move(t);
    if (!m_worker->usable() || !url.isValid() || (scheme != QLatin1String("http") && !m_transfer->tls)
        || url.host().isEmpty()) {
        m_error = BadScheme;
        // Never inside get(): the caller connects to the end after starting.
        QMetaObject::invokeMethod(this, [this, r = m_request] { onFinished(r); }, Qt::QueuedConnection);
        return true;
    }
    m_worker->hand(m_transfer.get());
    return true;
}

void HttpClient::stop()
{
    if (!m_transfer)
        return;
    m_worker->cancel(m_transfer.get());
    m_transfer.reset();
}

void HttpClient::abort()
{
    if (!m_busy)
        return;
    m_busy = false;
    stop();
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
    m_transfer->reportQueued = false;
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
