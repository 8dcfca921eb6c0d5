/*
 * Tests an SMTP account by letting libcurl connect and log in without sending mail.
 * checkSmtpAccount validates the host and port, builds the URL from them and runs one blocking
 * connection. Meanwhile onDebug collects the server's replies, which authenticated then searches,
 * because libcurl's result code alone does not prove that a login took place.
 */
#include "platform/net/Smtp.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace znet {

namespace {

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The server's replies, as libcurl's debug output shows them.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type == CURLINFO_HEADER_IN) static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size));
    return 0;
}

// Code 235 is SMTP's reply for a successful authentication. Splitting at line ends matters because
// the replies are one continuous buffer: "250 OK" followed by "235 Accepted" matches on the second
// line only.
bool authenticated(const QByteArray& replies)
{
    for (const QByteArray& line : replies.split('\n'))
        if (line.startsWith("235")) return true;
    return false;
}

}  // namespace

SmtpCheckResult checkSmtpAccount(const SmtpAccount& account)
{
    SmtpCheckResult r;
    const QString host = account.host.trimmed();
    if (host.isEmpty()) {
        r.error = QStringLiteral("No SMTP server given.");
        return r;
    }
    if (account.port < 1 || account.port > 65535) {
        r.error = QStringLiteral("The port %1 is outside 1..65535.").arg(account.port);
        return r;
    }
    // Building the address through QUrl rejects text that is no host name, such as one containing
    // a slash, and puts the brackets around an IPv6 address.
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(host);
    url.setPort(account.port);
    if (!url.isValid() || url.host().isEmpty()) {
        r.error = QStringLiteral("Not a server name: %1").arg(host);
        return r;
    }

    initCurl();
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = QStringLiteral("Cannot start an SMTP connection.");
        return r;
    }
    const QByteArray u = url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray user = account.user.toUtf8();
    const QByteArray pass = account.password.toUtf8();
    // The debug callback appends here through a raw pointer, so this buffer has to outlive the
    // handle, including its cleanup.
    QByteArray replies;
    char err[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));   // STARTTLS when offered
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);   // greeting and login, no mail
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(account.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(account.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    // Without verbose mode libcurl never calls the debug function, replies would stay empty and
    // each check with a user name would fail.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);

    const CURLcode code = curl_easy_perform(c);
    curl_easy_cleanup(c);
    if (code != CURLE_OK) {
        // The error buffer holds the more specific message but can stay empty, in which case the
        // general text for the code is used.
        r.error = QString::fromUtf8(err[0] ? err : curl_easy_strerror(code));
        return r;
    }
    // libcurl skips the login when the server offers no authentication and
    // still reports success; with a user name that is no working account.
    if (!user.isEmpty() && !authenticated(replies)) {
        r.error = QStringLiteral("The server did not accept a login (it offers no authentication here).");
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace znet
