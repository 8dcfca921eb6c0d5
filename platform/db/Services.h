#pragma once
// Server services: the signed-in user's names (the middle name carries the SQL
// role) and database backup and restore with their verbose lines.

#include <QString>
#include <functional>

namespace zdb {

class Database;

struct UserNames {
    bool found = false;
    QString firstName;
    QString middleName;   // holds the user's SQL role
    QString lastName;
};

// Reads the user's record from the security database of the server the
// connection runs on (SEC$USERS). Raises DbError when it cannot be read.
UserNames readUserNames(Database& db, const QString& user);

// The service manager of a server ("host") or of the embedded engine (empty host).
class ServiceManager {
public:
    ServiceManager(const QString& host, const QString& user, const QString& password);

    using LineHandler = std::function<void(const QString&)>;
    // Backs the database (path as the server sees it) up into `backupFile`,
    // ignoring limbo transactions and without garbage collection, reporting
    // every verbose line as it comes.
    void backup(const QString& database, const QString& backupFile, const LineHandler& onLine = {});
    // Restores `backupFile` into `database`: a new file, or with `replace` over
    // an existing one.
    void restore(const QString& backupFile, const QString& database, bool replace, const LineHandler& onLine = {});
    // Both raise DbError when the service fails, and also when its output lacks
    // the closing line of a complete run (a damaged or cut backup can end early
    // without an error of the service).

    // Shuts the database (path as the server sees it) down to single-user
    // maintenance: refused (DbError) while anyone else is attached, and after
    // it one attachment only can be made, the caller's. bringOnline ends any
    // shutdown.
    void shutdownSingle(const QString& database);
    void bringOnline(const QString& database);

    // The closing lines of a complete backup and a complete restore.
    static bool isBackupClosingLine(const QString& line);
    static bool isRestoreClosingLine(const QString& line);

private:
    void run(const std::function<void(void* spb)>& buildStart, const LineHandler& onLine);
    // Shuts the database down to `mode`, or brings it on line in `mode`.
    void setMode(const QString& database, bool shutdown, unsigned char mode);
    // Waits (for a while) until a restored database takes attachments.
    void waitUntilOnline(const QString& database);
    QString m_host, m_user, m_password;
};

}  // namespace zdb
