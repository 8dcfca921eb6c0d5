#pragma once
// Connection and transactions on the Firebird 3 client library.
//
// A database name without a "host:" prefix (an absolute path, or a drive letter
// and colon) opens the file with the embedded engine; "host:path" goes to the
// server on that host. The connection character set is UTF8.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/db/DbError.h"

namespace Firebird { class IAttachment; class ITransaction; }

namespace zdb {

class Transaction;
class Dataset;

// SIGINT and SIGTERM (and SIGHUP, the terminal closed): once the client
// library is in use it catches the first two and
// would shut its engine down under a running program, closing every
// connection. With a handler set, the library's shutdown is refused and the
// handler runs instead (on a thread of the library: it must only post work to
// the program's own thread), so the program can end as a user's close ends
// it. An empty handler lets the library shut down as it would.
void setShutdownSignalHandler(std::function<void()> handler);

struct ConnectParams {
    QString database;      // file path or host:path
    QString user;
    QString password;
    QString role;          // sql_role_name; empty = no role
    QString charset = QStringLiteral("UTF8");
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setParams(const ConnectParams& p) { m_params = p; }
    const ConnectParams& params() const { return m_params; }
    void setDatabaseName(const QString& name) { m_params.database = name; }
    const QString& databaseName() const { return m_params.database; }

    void connect();
    void disconnect();
    bool connected() const { return m_att != nullptr; }

    // Creates the database file (embedded) or the database on the server and
    // leaves the connection open on it. Pages of 8 KiB, the server's own
    // default: each row written keeps several index pages, and the engine
    // rewrites a whole index page for each key it adds, so larger pages make
    // imports slower.
    void createDatabase(int pageSize = 8192, const QString& defaultCharset = QStringLiteral("UTF8"));
    // Drops the connected database (used by tests).
    void dropDatabase();

    // The transaction used by datasets that name none (read_committed, rec_version, nowait).
    Transaction& defaultTransaction() { return *m_default; }

    // Runs one statement without a result set in `tr` (default transaction when null),
    // with named parameters (":NAME") bound from `params` (matched ignoring case).
    void executeSql(const QString& sql, const QVariantMap& params = {}, Transaction* tr = nullptr);
    // Runs a statement exactly as written (no parameter parsing), e.g. DDL of a script.
    void executeImmediate(const QString& sql, Transaction* tr = nullptr);
    // First column of the first row, or an invalid QVariant when there is no row.
    // A NUMERIC value comes as its scaled integer (12.34 in NUMERIC(18,2) is 1234);
    // cast in the select, or read money through a dataset field.
    QVariant queryValue(const QString& sql, const QVariantMap& params = {}, Transaction* tr = nullptr);

    // Generators: step 0 reads the current value, step 1 takes the next one.
    qint64 genId(const QString& generator, qint64 step = 1, Transaction* tr = nullptr);
    void setGenerator(const QString& generator, qint64 value, Transaction* tr = nullptr);

    // True for names that open with the embedded engine (no "host:" prefix).
    static bool isEmbeddedPath(const QString& database);
    // The server part of "host:path" (empty for embedded paths).
    static QString serverName(const QString& database);

    // Transactions of this connection that committed work: a row whose
    // current version one of them (or the running one) wrote was last
    // changed here, not by another user.
    void noteOwnTransaction(qint64 id) { if (id > 0) m_ownTransactions.insert(id); }
    bool isOwnTransaction(qint64 id) const { return m_ownTransactions.count(id) > 0; }

    // Counts what may have changed the data this connection sees: statements
    // other than selects, transaction ends (commit or rollback, retaining or
    // not) and disconnects. Whoever keeps values read through the connection
    // compares it to know they still hold; changes that other connections
    // commit meanwhile are not counted.
    quint64 changeCount() const { return m_changes; }
    void noteChange() { ++m_changes; }
    // Counts the attachments made so far: statements prepared under another
    // count belong to a connection that is gone.
    quint64 attachmentCount() const { return m_attachments; }

    Firebird::IAttachment* attachment() const { return m_att; }
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);
    void registerDataset(Dataset* d);
    void unregisterDataset(Dataset* d);
    // Called by a transaction before it ends (commit or rollback, retaining
    // or not): the datasets read the blobs of it they left unread, and, when
    // it is not retained, the rows their lists read in pages still hold.
    void transactionEnding(Transaction* t, bool retaining);

private:
    void attach(bool create, int pageSize, const QString& charset);

    ConnectParams m_params;
    Firebird::IAttachment* m_att = nullptr;
    std::vector<Transaction*> m_transactions;
    std::vector<Dataset*> m_datasets;
    std::unordered_set<qint64> m_ownTransactions;
    quint64 m_changes = 0;
    quint64 m_attachments = 0;
    std::unique_ptr<Transaction> m_default;   // after the lists it registers in
};

// For tests: run before every savepoint statement with its text ("savepoint
// X", "rollback to savepoint X", "release savepoint X"); what it throws
// comes out of that call as a refusal of the server would, with nothing
// done. Empty (the default): nothing runs. Returns the previous hook.
std::function<void(const QString& sql)> setSavepointFaultHook(std::function<void(const QString& sql)> hook);

class Transaction {
public:
    enum Option {
        ReadCommitted = 1, RecVersion = 2, NoWait = 4, ReadOnly = 8, Concurrency = 16,
        Defaults = ReadCommitted | RecVersion | NoWait
    };

    explicit Transaction(Database& db, int options = Defaults);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& database() const { return m_db; }
    void setOptions(int options) { m_options = options; }
    int options() const { return m_options; }

    void start();
    bool inTransaction() const { return m_tra != nullptr; }
    // Starts the transaction when it is not active; datasets call this on open.
    void ensureStarted() { if (!m_tra) start(); }
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    void setSavepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    // The server's number of the running transaction (0 when none).
    qint64 id() const;

    Firebird::ITransaction* handle() const { return m_tra; }
    // Called by the database before the connection closes.
    void detach();

private:
    void noteOwn();

    Database& m_db;
    int m_options;
    Firebird::ITransaction* m_tra = nullptr;
    mutable qint64 m_id = 0;   // the number read once per transaction (a retaining end starts another)
};

}  // namespace zdb
