/*
 * Runs blocking GET requests through libcurl and delivers the body into memory or a save file.
 * httpGet and httpDownload fill a Sink and hand it to perform, which sets up one easy handle per
 * request; libcurl then calls back with that Sink to store data, enforce the size limit, report
 * progress and notice a cancel. A callback that aborts leaves its reason in the Sink or the cancel
 * flag, and perform turns it into the error text afterwards. A Canceller also follows the open
 * socket, so another thread can wake a transfer waiting on the network.
 */
#include "platform/net/Http.h"

#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace znet {

namespace {

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one request, shared by perform and the libcurl callbacks, which run on the thread
// inside curl_easy_perform. The pointers are borrowed and must outlive the request. A max of 0 or
// less means no limit.
struct Sink {
    QByteArray* body = nullptr;
    QFileDevice* file = nullptr;
    qint64 max = 0;
    qint64 received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
    const Progress* progress = nullptr;
};

// Takes a block whole or not at all: returning a count other than n makes libcurl end the
// transfer. With max 100 and 90 bytes received, a block of 10 is stored, while one of 11 sets
// tooLarge and stores nothing. This also limits answers that announce no length.
size_t onData(char* ptr, size_t size, size_t nmemb, void* user)
{
    auto* s = static_cast<Sink*>(user);
    const size_t n = size * nmemb;
    if (s->cancel && s->cancel->load()) return 0;
    if (s->body) {
        if (s->max > 0 && s->received + static_cast<qint64>(n) > s->max) { s->tooLarge = true; return 0; }
        s->body->append(ptr, static_cast<qsizetype>(n));
    } else if (s->file) {
        if (s->max > 0 && s->received + static_cast<qint64>(n) > s->max) { s->tooLarge = true; return 0; }
        if (s->file->write(ptr, static_cast<qint64>(n)) != static_cast<qint64>(n)) { s->writeFailed = true; return 0; }
    }
    s->received += static_cast<qint64>(n);
    return n;
}

// libcurl calls this even while no data arrives, so a set flag is noticed during a stall; a
// non-zero return aborts the transfer. The total is 0 while the length is unknown.
int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* s = static_cast<Sink*>(user);
    if (s->cancel && s->cancel->load()) return 1;
    if (s->progress && *s->progress) (*s->progress)(static_cast<qint64>(dlnow), static_cast<qint64>(dltotal));
    return 0;
}

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* a)
{
    const curl_socket_t fd = ::socket(a->family, a->socktype, a->protocol);
    if (fd != CURL_SOCKET_BAD) static_cast<Canceller*>(user)->attach(static_cast<int>(fd));
    return fd;
}

int onCloseSocket(void* user, curl_socket_t fd)
{
    // Detach must precede close: a closed descriptor number can be reused at once, and a late
    // cancel() would then shut down an unrelated file or socket.
    static_cast<Canceller*>(user)->detach(static_cast<int>(fd));
    return ::close(fd);
}

HttpResult perform(const QString& url, Sink& sink, int timeoutSeconds, const RequestOptions& options)
{
    if (options.canceller) sink.cancel = options.canceller->flag();
    HttpResult r;
    if (!isWebUrl(url)) { r.error = QStringLiteral("Not an http or https address: %1").arg(url); return r; }
    initCurl();
    CURL* c = curl_easy_init();
    if (!c) { r.error = QStringLiteral("Cannot start an HTTP request"); return r; }
    const QByteArray u = url.toUtf8();
    char err[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    // Keeps libcurl from using signals for its timeouts, which matters when requests run on
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    // An answer that announces more than may be taken is refused at once.
    if (sink.max > 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.max));
    curl_easy_setopt(c, CURLOPT_USERAGENT, options.userAgent.isEmpty() ? "ZORVA500" : options.userAgent.constData());
    curl_slist* headers = nullptr;
    const QByteArray accept = "Accept: " + options.accept;
    if (!options.accept.isEmpty()) {
        headers = curl_slist_append(headers, accept.constData());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    }
    if (options.cookies) curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    if (options.canceller) {
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, options.canceller);
        curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
        curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, options.canceller);
    }
    const CURLcode rc = curl_easy_perform(c);
    // libcurl keeps a pointer to this list rather than a copy, so it can be freed only after the
    // transfer.
    if (headers) curl_slist_free_all(headers);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    // Cleanup can close a connection kept open for reuse and so call onCloseSocket; the canceller
    // must still exist here.
    curl_easy_cleanup(c);
    // The Sink's reasons are tested before rc, because an abort from onData reaches rc only as a
    // general write error.
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = QStringLiteral("The answer is larger than %1 bytes").arg(sink.max);
        return r;
    }
    if (sink.writeFailed) { r.error = QStringLiteral("Cannot write the downloaded file"); return r; }
    if (rc != CURLE_OK) {
        r.error = (sink.cancel && sink.cancel->load()) ? QStringLiteral("Cancelled")
                                                       : QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc));
        return r;
    }
    // To libcurl a 404 is a completed transfer, so the status decides here; the error page may
    // already be in the sink.
    if (r.status >= 400) { r.error = QStringLiteral("HTTP error %1").arg(r.status); return r; }
    r.ok = true;
    return r;
}

}  // namespace

void Canceller::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flag = true;
    // Shutdown wakes a wait on the socket but leaves the descriptor open, since closing it remains
    // libcurl's task.
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

void Canceller::attach(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fd = fd;
    if (m_flag) ::shutdown(fd, SHUT_RDWR);
}

// A request can open a second socket, for example after a redirect, before the first is closed;
// closing the older one must not forget the newer.
void Canceller::detach(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd == fd) m_fd = -1;
}

bool isWebUrl(const QString& url)
{
    const QUrl u(url.trimmed());
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

HttpResult httpGet(const QString& url, QByteArray& body, int timeoutSeconds, const std::atomic<bool>* cancel, qint64 maxBytes,
                   const RequestOptions& options)
{
    body.clear();
    Sink s;
    s.body = &body;
    s.max = maxBytes;
    s.cancel = cancel;
    return perform(url, s, timeoutSeconds, options);
}

HttpResult httpDownload(const QString& url, const QString& target, qint64 maxBytes, const Progress& progress,
                        const std::atomic<bool>* cancel, int timeoutSeconds, const RequestOptions& options)
{
    QSaveFile f(target);
    // Opening comes first, so an unwritable target fails without any network traffic.
    if (!f.open(QIODevice::WriteOnly)) {
        HttpResult r;
        r.error = QStringLiteral("Cannot write %1: %2").arg(target, f.errorString());
        return r;
    }
    Sink s;
    s.file = &f;
    s.max = maxBytes;
    s.cancel = cancel;
    s.progress = &progress;
    HttpResult r = perform(url, s, timeoutSeconds, options);
    if (!r.ok) {
        f.cancelWriting();
        return r;
    }
    // Only commit puts the new file in place, so a failure here turns a successful transfer into
    // an error while r.status keeps the server's code.
    if (!f.commit()) {
        r.ok = false;
        r.error = QStringLiteral("Cannot write %1: %2").arg(target, f.errorString());
    }
    return r;
}

}  // namespace znet
