#pragma once
// HTTP on libcurl: a GET into memory or into a file, with a cancel flag and a
// progress callback, for the update checks and downloads.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

namespace znet {

struct HttpResult {
    bool ok = false;
    long status = 0;          // HTTP status code (0 when no answer)
    QString error;            // why it failed
};

using Progress = std::function<void(qint64 received, qint64 total)>;

// Stops a running request at once from another thread: the flag is set and the
// connection is shut down, so a stalled server does not delay the stop.
class Canceller {
public:
    void cancel();
    bool cancelled() const { return m_flag.load(); }
    const std::atomic<bool>* flag() const { return &m_flag; }
    // Used by the request: the socket it opened, and its closing.
    void attach(int fd);
    void detach(int fd);
private:
    std::mutex m_mutex;
    int m_fd = -1;
    std::atomic<bool> m_flag{false};
};

// Request details of a client that presents itself in its own way.
struct RequestOptions {
    Canceller* canceller = nullptr;   // when set, its flag is the cancel flag too
    QByteArray accept;      // the Accept header; empty = curl's default
    QByteArray userAgent;   // empty = "ZORVA500"
    bool cookies = false;   // cookies set by the server are sent back (also across redirects)
};

// GETs `url` into `body` (at most `maxBytes`). Only http and https are fetched.
HttpResult httpGet(const QString& url, QByteArray& body, int timeoutSeconds = 30,
                   const std::atomic<bool>* cancel = nullptr, qint64 maxBytes = 16 * 1024 * 1024,
                   const RequestOptions& options = {});
// GETs `url` into the file `target`, at most `maxBytes` (an answer that
// announces more is refused before its body comes, one that sends more is cut
// off and fails). The file is written through a save file (a temporary file
// of a name no one can guess, beside the target, renamed over it when
// complete), so a broken download leaves neither a half file nor a changed
// target.
HttpResult httpDownload(const QString& url, const QString& target, qint64 maxBytes, const Progress& progress = {},
                        const std::atomic<bool>* cancel = nullptr, int timeoutSeconds = 600,
                        const RequestOptions& options = {});

// True for http:// and https:// addresses.
bool isWebUrl(const QString& url);

}  // namespace znet
