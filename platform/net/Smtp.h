#pragma once
// The check of an account on an SMTP server: connects (STARTTLS when the server
// offers it), greets and authenticates, then disconnects; no mail is sent.

#include <QString>

namespace znet {

struct SmtpAccount {
    QString host;
    int port = 25;
    QString user;
    QString password;
    int timeoutSeconds = 20;
};

struct SmtpCheckResult {
    bool ok = false;
    QString error;   // the reason, as libcurl or the server gave it
};

// With a user name the check succeeds only when the server accepted the
// credentials (reply 235); a server offering no authentication is then an
// error rather than a success. Without a user name, reaching the server is enough.
SmtpCheckResult checkSmtpAccount(const SmtpAccount& account);

}  // namespace znet
