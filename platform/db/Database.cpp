/*
 * Connects to a Firebird database through the client library's object interface and runs
 * transactions and single statements on it. A Database keeps lists of the transactions and
 * datasets that registered with it, so that closing the connection can first release their
 * statements and roll back their work. Statements given no transaction run in the default one.
 * Commits and rollbacks tell the datasets before the server call, while the transaction still
 * exists. A Transaction must not outlive its Database, because its destructor unregisters there.
 */
#include "platform/db/Database.h"

#include <ibase.h>
#include <algorithm>
#include <utility>

#include "platform/db/Dataset.h"
#include "platform/db/FbApi.h"
#include "platform/db/Statement.h"

using namespace Firebird;

namespace zdb {

// The default transaction registers itself while it is being built, so m_transactions must be
// declared before m_default in the class.
Database::Database() : m_default(std::make_unique<Transaction>(*this)) {}

Database::~Database()
{
    try {
        disconnect();
    } catch (...) {
    }
}

// Decides by the first colon: "data.fdb" and "C:\data.fdb" are local, "srv:/data.fdb" is not. A
// single letter before the colon is read as a drive, so a one-letter host name counts as local.
bool Database::isEmbeddedPath(const QString& database)
{
    const int colon = static_cast<int>(database.indexOf(':'));
    if (colon < 0) return true;
    // "C:\..." or "C:/..." is a local file with a drive letter.
    if (colon == 1 && database[0].isLetter()) return true;
    return false;
}

QString Database::serverName(const QString& database)
{
    if (isEmbeddedPath(database)) return QString();
    return database.left(database.indexOf(':'));
}

// Does nothing when already attached. The page size and charset matter only with create; the
// connection's own charset comes from m_params.
void Database::attach(bool create, int pageSize, const QString& charset)
{
    if (m_att) return;
    const QByteArray name = m_params.database.toUtf8();
    if (name.isEmpty())
        throw DbError(QStringLiteral("No database name given"));
    fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* dpb = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        try {
            // Tells the engine that the file name is UTF-8, matching the toUtf8 above, rather than
            // in the system's code page.
            dpb->insertTag(st, isc_dpb_utf8_filename);
            if (!m_params.user.isEmpty())
                dpb->insertString(st, isc_dpb_user_name, m_params.user.toUtf8().constData());
            if (!m_params.password.isEmpty())
                dpb->insertString(st, isc_dpb_password, m_params.password.toUtf8().constData());
            if (!m_params.role.trimmed().isEmpty())
                dpb->insertString(st, isc_dpb_sql_role_name, m_params.role.trimmed().toUtf8().constData());
            dpb->insertString(st, isc_dpb_lc_ctype,
                              (m_params.charset.isEmpty() ? QStringLiteral("UTF8") : m_params.charset).toUtf8().constData());
            if (create) {
                dpb->insertInt(st, isc_dpb_page_size, pageSize);
                dpb->insertString(st, isc_dpb_set_db_charset, charset.toUtf8().constData());
                dpb->insertInt(st, isc_dpb_sql_dialect, 3);
                m_att = fb::provider()->createDatabase(st, name.constData(), dpb->getBufferLength(st), dpb->getBuffer(st));
            } else {
                m_att = fb::provider()->attachDatabase(st, name.constData(), dpb->getBufferLength(st), dpb->getBuffer(st));
            }
        } catch (...) {
            // The parameter builder is not reference counted, so it has to be disposed of by hand
            // on both the failing and the normal path.
            dpb->dispose();
            throw;
        }
        dpb->dispose();
        ++m_attachments;
        return 0;
    });
    // The client library takes SIGINT and SIGTERM when it starts its engine.
    fb::reclaimShutdownSignals();
}

void Database::connect()
{
    // Transaction numbers have a meaning only within one database, so those noted earlier are
    // dropped before attaching.
    m_ownTransactions.clear();
    attach(false, 0, QString());
}

void Database::createDatabase(int pageSize, const QString& defaultCharset)
{
    // Checked here because attach would return quietly and the caller would believe a new database
    // had been made.
    if (m_att) throw DbError(QStringLiteral("Already connected"));
    attach(true, pageSize, defaultCharset);
}

void Database::disconnect()
{
    if (!m_att) return;
    noteChange();
    // The order matters: statements go first, then the transactions, then the attachment they
    // depend on. Both loops walk copies, so an object that unregisters itself meanwhile does not
    // upset the iteration.
    for (Dataset* d : std::vector<Dataset*>(m_datasets))
        d->releaseStatements();
    for (Transaction* t : std::vector<Transaction*>(m_transactions))
        t->detach();
    fb::Status st;
    try {
        m_att->detach(st.get());
    } catch (const FbException& e) {
        // A failed detach leaves the reference with us. It is released and cleared before the
        // error is raised, so the object ends up disconnected either way.
        m_att->release();
        m_att = nullptr;
        fb::raise(e);
    }
    m_att = nullptr;
}

void Database::dropDatabase()
{
    if (!m_att) throw DbError(QStringLiteral("Database is not connected"));
    for (Dataset* d : std::vector<Dataset*>(m_datasets))
        d->releaseStatements();
    for (Transaction* t : std::vector<Transaction*>(m_transactions))
        t->detach();
    fb::call([&](ThrowStatusWrapper* st) { m_att->dropDatabase(st); return 0; });
    // Reached only when the drop succeeded; if the call throws, the attachment is kept, though the
    // transactions have already been rolled back.
    m_att = nullptr;
}

void Database::registerTransaction(Transaction* t) { m_transactions.push_back(t); }
void Database::unregisterTransaction(Transaction* t)
{
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), t), m_transactions.end());
}
void Database::registerDataset(Dataset* d) { m_datasets.push_back(d); }
void Database::unregisterDataset(Dataset* d)
{
    m_datasets.erase(std::remove(m_datasets.begin(), m_datasets.end(), d), m_datasets.end());
}

void Database::transactionEnding(Transaction* t, bool retaining)
{
    for (Dataset* d : std::vector<Dataset*>(m_datasets)) d->transactionEnding(t, retaining);
}

void Database::executeSql(const QString& sql, const QVariantMap& params, Transaction* tr)
{
    Statement s(*this, tr ? tr : m_default.get());
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        if (s.hasParam(it.key())) s.setParam(it.key(), it.value());
    s.execute();
    s.closeCursor();
}

void Database::executeImmediate(const QString& sql, Transaction* tr)
{
    // For text without parameters or a result set, such as savepoint and generator statements.
    Transaction* t = tr ? tr : m_default.get();
    t->ensureStarted();
    noteChange();
    const QByteArray text = sql.toUtf8();
    fb::call([&](ThrowStatusWrapper* st) {
        // A length of 0 makes the engine read the text up to its terminating zero.
        m_att->execute(st, t->handle(), 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
        return 0;
    });
}

QVariant Database::queryValue(const QString& sql, const QVariantMap& params, Transaction* tr)
{
    Statement s(*this, tr ? tr : m_default.get());
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        if (s.hasParam(it.key())) s.setParam(it.key(), it.value());
    s.execute();
    std::vector<QVariant> row;
    QVariant result;
    // Only the first column of the first row is used; with no row the result stays an invalid
    // QVariant.
    if (s.fetch(row) && !row.empty()) result = row[0];
    s.closeCursor();
    return result;
}

qint64 Database::genId(const QString& generator, qint64 step, Transaction* tr)
{
    // A name cannot be passed as a parameter and goes into the SQL text itself, hence the check. A
    // step of 0 reads the value without moving it, and a rollback does not undo a step.
    if (!fb::isPlainIdentifier(generator))
        throw DbError(QStringLiteral("Invalid generator name: %1").arg(generator));
    // Read from rdb$database, which always has exactly one row, so the generator
    // moves by exactly one step.
    const QVariant v = queryValue(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(step), {}, tr);
    return v.toLongLong();
}

void Database::setGenerator(const QString& generator, qint64 value, Transaction* tr)
{
    if (!fb::isPlainIdentifier(generator))
        throw DbError(QStringLiteral("Invalid generator name: %1").arg(generator));
    executeImmediate(QStringLiteral("set generator %1 to %2").arg(generator).arg(value), tr);
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Database& db, int options) : m_db(db), m_options(options)
{
    m_db.registerTransaction(this);
}

// Work not committed by now is rolled back. A server error is swallowed, since a destructor must
// not throw.
Transaction::~Transaction()
{
    if (m_tra) {
        fb::Status st;
        try {
            m_tra->rollback(st.get());
        } catch (const FbException&) {
            m_tra->release();
        }
        m_tra = nullptr;
    }
    m_db.unregisterTransaction(this);
}

// Rolls back, and keeps server errors to itself so that disconnect can go on to the remaining
// transactions. After a successful rollback the interface is already released; only the failing
// path releases it here.
void Transaction::detach()
{
    if (!m_tra) return;
    fb::Status st;
    try {
        m_tra->rollback(st.get());
    } catch (const FbException&) {
        m_tra->release();
    }
    m_tra = nullptr;
}

void Transaction::start()
{
    if (m_tra) return;
    // Forgets the number of the previous transaction, which id() would otherwise return from its
    // cache.
    m_id = 0;
    if (!m_db.connected()) throw DbError(QStringLiteral("Database is not connected"));
    std::vector<unsigned char> tpb;
    tpb.push_back(isc_tpb_version3);
    tpb.push_back((m_options & ReadOnly) ? isc_tpb_read : isc_tpb_write);
    // Concurrency wins over RecVersion, which applies only to read committed. With no flags set
    // the result is a writing, read committed, no record version, waiting transaction.
    if (m_options & Concurrency) {
        tpb.push_back(isc_tpb_concurrency);
    } else {
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back((m_options & RecVersion) ? isc_tpb_rec_version : isc_tpb_no_rec_version);
    }
    tpb.push_back((m_options & NoWait) ? isc_tpb_nowait : isc_tpb_wait);
    fb::call([&](ThrowStatusWrapper* st) {
        m_tra = m_db.attachment()->startTransaction(st, static_cast<unsigned>(tpb.size()), tpb.data());
        return 0;
    });
}

// Asks the server once and caches the answer. Returns 0 when no transaction is active or the reply
// is not understood.
qint64 Transaction::id() const
{
    if (!m_tra) return 0;
    if (m_id > 0) return m_id;
    const unsigned char items[] = {isc_info_tra_id, isc_info_end};
    unsigned char buf[32] = {};
    fb::call([&](ThrowStatusWrapper* st) { m_tra->getInfo(st, sizeof items, items, sizeof buf, buf); return 0; });
    if (buf[0] != isc_info_tra_id) return 0;
    // Tag, two bytes of length, then the number; all little-endian.
    const int len = buf[1] | (buf[2] << 8);
    if (len <= 0 || len > 8) return 0;
    quint64 v = 0;
    // Goes from the highest byte down: the bytes D2 04 00 00 give 0, 0, 4 and then 4 * 256 + 210 =
    // 1234.
    for (int i = len - 1; i >= 0; --i) v = (v << 8) | buf[3 + i];
    m_id = static_cast<qint64>(v);
    return m_id;
}

void Transaction::noteOwn()
{
    // Best effort: a transaction whose number cannot be read commits as it would.
    try {
        m_db.noteOwnTransaction(id());
    } catch (const DbError&) {
    }
}

void Transaction::commit()
{
    if (!m_tra) return;
    m_db.transactionEnding(this, false);
    m_db.noteChange();
    // Must come before the commit, because id() needs the live handle to ask for the number.
    noteOwn();
    fb::call([&](ThrowStatusWrapper* st) { m_tra->commit(st); return 0; });
    // Cleared only after success: if the commit throws, the transaction is still held and can be
    // rolled back.
    m_tra = nullptr;
}

void Transaction::rollback()
{
    if (!m_tra) return;
    m_db.transactionEnding(this, false);
    m_db.noteChange();
    fb::call([&](ThrowStatusWrapper* st) { m_tra->rollback(st); return 0; });
    m_tra = nullptr;
}

void Transaction::commitRetaining()
{
    if (!m_tra) return;
    m_db.transactionEnding(this, true);
    m_db.noteChange();
    noteOwn();
    // The server carries on under a new transaction number after a retaining commit, so the cached
    // one is dropped once noteOwn has used it.
    m_id = 0;
    fb::call([&](ThrowStatusWrapper* st) { m_tra->commitRetaining(st); return 0; });
}

void Transaction::rollbackRetaining()
{
    if (!m_tra) return;
    m_db.transactionEnding(this, true);
    m_db.noteChange();
    // As after a retaining commit, the number changes and must be read afresh.
    m_id = 0;
    fb::call([&](ThrowStatusWrapper* st) { m_tra->rollbackRetaining(st); return 0; });
}

static std::function<void(const QString&)>& savepointFaultHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString& sql)> setSavepointFaultHook(std::function<void(const QString& sql)> hook)
{
    // Returns the previous hook so that the caller can put it back; an empty function turns the
    // hook off.
    return std::exchange(savepointFaultHook(), std::move(hook));
}

// Runs one savepoint statement on the transaction.
static void savepointStatement(Database& db, Transaction* tr, const QString& verb, const QString& name)
{
    // The name becomes part of the SQL text, so only a plain identifier is let through. The verb
    // brings its own trailing space: "savepoint " and "A1" make "savepoint A1".
    if (!fb::isPlainIdentifier(name))
        throw DbError(QStringLiteral("Invalid savepoint name: %1").arg(name));
    const QString sql = verb + name;
    // Runs before the statement, so a hook that throws keeps it from reaching the server.
    if (const auto& hook = savepointFaultHook()) hook(sql);
    db.executeImmediate(sql, tr);
}

void Transaction::setSavepoint(const QString& name)
{
    savepointStatement(m_db, this, QStringLiteral("savepoint "), name);
}

// Undoes the work done since the savepoint; the transaction stays active and the savepoint can be
// used again.
void Transaction::rollbackToSavepoint(const QString& name)
{
    savepointStatement(m_db, this, QStringLiteral("rollback to savepoint "), name);
}

// Gives up the savepoint but keeps the work done since it, which still depends on the
// transaction's commit.
void Transaction::releaseSavepoint(const QString& name)
{
    savepointStatement(m_db, this, QStringLiteral("release savepoint "), name);
}

}  // namespace zdb
