#pragma once
// HTTP on libcurl: a GET into memory or into a file, with a cancel flag and a
// progress callback, for the update checks and downloads.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

namespace znet {

struct HttpResult {
    bool ok = false;
    long status = 0;          // HTTP status code (0 when no answer)
    QString error;            // why it failed
};

using Progress = std::function<void(qint64 received, qint64 total)>;

// GETs `url` into `body` (at most `maxBytes`). Only http and https are fetched.
HttpResult httpGet(const QString& url, QByteArray& body, int timeoutSeconds = 30,
                   const std::atomic<bool>* cancel = nullptr, qint64 maxBytes = 16 * 1024 * 1024);
// GETs `url` into the file `target` (written to a temporary name and renamed
// when complete, so a broken download leaves no half file).
HttpResult httpDownload(const QString& url, const QString& target, const Progress& progress = {},
                        const std::atomic<bool>* cancel = nullptr, int timeoutSeconds = 600);

// True for http:// and https:// addresses.
bool isWebUrl(const QString& url);

}  // namespace znet
