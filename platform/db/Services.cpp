/*
 * Runs backups, restores and shutdown or online switches through the Firebird service manager, and
 * reads a user's names from sec$users. Each service operation hands run a function that fills the
 * start block; run attaches, starts the service and passes its output lines on until it ends. The
 * calls block the calling thread for that whole time. A service can end without raising an error
 * although its work is incomplete, so backup and restore also look for a closing line in the
 * output. A restore then waits until the database accepts an attachment.
 */
#include "platform/db/Services.h"

#include <QElapsedTimer>
#include <QThread>

#include <ibase.h>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/FbApi.h"
#include "platform/db/Statement.h"

using namespace Firebird;

namespace zdb {

UserNames readUserNames(Database& db, const QString& user)
{
    Transaction tr(db, Transaction::ReadCommitted | Transaction::RecVersion | Transaction::NoWait | Transaction::ReadOnly);
    UserNames n;
    {
        // The inner scope destroys the statement before the transaction it runs in is committed.
        Statement s(db, &tr);
        s.prepare(QStringLiteral("select sec$first_name, sec$middle_name, sec$last_name from sec$users where sec$user_name = :U"));
        // The name is matched in trimmed upper case: " anna " looks up ANNA.
        s.setParam(QStringLiteral("U"), user.trimmed().toUpper());
        s.execute();
        std::vector<QVariant> row;
        if (s.fetch(row)) {
            n.found = true;
            n.firstName = row[0].toString().trimmed();
            n.middleName = row[1].toString().trimmed();
            n.lastName = row[2].toString().trimmed();
        }
        s.closeCursor();
    }
    tr.commit();
    return n;
}

ServiceManager::ServiceManager(const QString& host, const QString& user, const QString& password)
    : m_host(host), m_user(user), m_password(password)
{
}

// buildStart receives an IXpbBuilder as void* and must cast it back. onLine may be empty; the
// output is still read to its end, since that is how the end of the service is noticed.
void ServiceManager::run(const std::function<void(void*)>& buildStart, const LineHandler& onLine)
{
    // An empty host gives the local "service_mgr"; host "srv" gives "srv:service_mgr".
    const QByteArray name = (m_host.isEmpty() ? QStringLiteral("service_mgr") : m_host + QStringLiteral(":service_mgr")).toUtf8();
    // fb::call turns Firebird exceptions into DbError. A DbError thrown inside, such as the one
    // for repeated input requests, passes through unchanged.
    fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* att = fb::util()->getXpbBuilder(st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        IXpbBuilder* start = nullptr;
        IService* svc = nullptr;
        try {
            att->insertString(st, isc_spb_user_name, m_user.toUtf8().constData());
            if (!m_password.isEmpty()) att->insertString(st, isc_spb_password, m_password.toUtf8().constData());
            svc = fb::provider()->attachServiceManager(st, name.constData(), att->getBufferLength(st), att->getBuffer(st));
            start = fb::util()->getXpbBuilder(st, IXpbBuilder::SPB_START, nullptr, 0);
            buildStart(start);
            svc->start(st, start->getBufferLength(st), start->getBuffer(st));
            // Lines are read until the service ends. A service that asks for
            // input (a restore that reached the end of a cut backup asks for
            // the next volume) gets an end of input, which makes it fail
            // instead of waiting for ever.
            const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
            std::vector<unsigned char> buf(16384);
            bool sendEof = false;
            int eofsSent = 0;
            for (;;) {
                // A line item with a two-byte length of 0 is the end of input. It is sent only
                // with the query that follows a request for input.
                const unsigned char eof[] = {isc_info_svc_line, 0, 0};
                svc->query(st, sendEof ? sizeof(eof) : 0, sendEof ? eof : nullptr, sizeof(items), items,
                           static_cast<unsigned>(buf.size()), buf.data());
                sendEof = false;
                const unsigned char* p = buf.data();
                const unsigned char* end = buf.data() + buf.size();
                bool gotLine = false, stdinWanted = false;
                // The reply is a run of tags, each with its own data, up to isc_info_end. Numbers
                // are little-endian: length bytes 44 and 1 mean 44 + 256 = 300 bytes of text. Each
                // length is checked against the bytes left before it is used.
                while (p < end && *p != isc_info_end) {
                    const unsigned char tag = *p++;
                    if (tag == isc_info_svc_stdin) {
                        if (end - p < 4) break;
                        const unsigned wanted = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8) |
                                                (static_cast<unsigned>(p[2]) << 16) | (static_cast<unsigned>(p[3]) << 24);
                        p += 4;
                        if (wanted > 0) stdinWanted = true;
                    } else if (tag == isc_info_svc_line) {
                        if (end - p < 2) break;
                        const unsigned len = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
                        p += 2;
                        if (len > static_cast<unsigned>(end - p)) break;
                        // A line of length 0 does not count as output, so a reply holding nothing
                        // else ends the outer loop.
                        if (len > 0) {
                            gotLine = true;
                            if (onLine) onLine(QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<int>(len)));
                        }
                        p += len;
                    } else if (tag == isc_info_truncated || tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
                        // No text came with this tag, but the flag keeps the outer loop asking.
                        gotLine = true;   // more to come
                    } else {
                        break;
                    }
                }
                if (stdinWanted) {
                    // The count is never reset, so five ends of input are sent in one run and the
                    // sixth request throws.
                    if (++eofsSent > 5) throw DbError(QStringLiteral("The service keeps asking for input"));
                    sendEof = true;
                    // Skips the test below: a reply that asks for input may carry no line and
                    // would look like the end of the service.
                    continue;
                }
                if (!gotLine) break;   // the service has finished
            }
            svc->detach(st);
            // A successful detach gives up the interface, so the pointer is cleared to keep the
            // handler below from releasing it again. If detach throws, the pointer is still set
            // and is released there.
            svc = nullptr;
        } catch (...) {
            // Exceptions from buildStart and onLine come through here too. svc and start are still
            // null when the failure came before they were made.
            if (svc) svc->release();
            if (start) start->dispose();
            att->dispose();
            throw;
        }
        if (start) start->dispose();
        att->dispose();
        return 0;
    });
}

bool ServiceManager::isBackupClosingLine(const QString& line)
{
    return line.contains(QLatin1String("closing file, committing, and finishing"));
}

bool ServiceManager::isRestoreClosingLine(const QString& line)
{
    return line.contains(QLatin1String("finishing, closing, and going home"));
}

void ServiceManager::backup(const QString& database, const QString& backupFile, const LineHandler& onLine)
{
    // Set only by the closing line; a return from run without an exception does not prove that the
    // backup is complete.
    bool closed = false;
    // Keeps the last line that is not blank, as the likeliest reason to show in the error.
    QString last;
    run([&](void* b) {
        auto* spb = static_cast<IXpbBuilder*>(b);
        fb::Status st;
        spb->insertTag(st.get(), isc_action_svc_backup);
        spb->insertString(st.get(), isc_spb_dbname, database.toUtf8().constData());
        spb->insertString(st.get(), isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb->insertInt(st.get(), isc_spb_options, isc_spb_bkp_ignore_limbo | isc_spb_bkp_no_garbage_collect);
        // The closing line is part of the verbose output; without this tag a good backup would be
        // reported as incomplete.
        spb->insertTag(st.get(), isc_spb_verbose);
    }, [&](const QString& line) {
        if (isBackupClosingLine(line)) closed = true;
        if (!line.trimmed().isEmpty()) last = line;
        if (onLine) onLine(line);
    });
    if (!closed)
        throw DbError(QStringLiteral("The backup did not complete: %1").arg(last.isEmpty() ? database : last.trimmed()));
}

void ServiceManager::restore(const QString& backupFile, const QString& database, bool replace, const LineHandler& onLine)
{
    bool closed = false;
    QString last;
    run([&](void* b) {
        auto* spb = static_cast<IXpbBuilder*>(b);
        fb::Status st;
        spb->insertTag(st.get(), isc_action_svc_restore);
        spb->insertString(st.get(), isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb->insertString(st.get(), isc_spb_dbname, database.toUtf8().constData());
        // With replace an existing database is overwritten; with create the service refuses when
        // the file already exists.
        spb->insertInt(st.get(), isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
        spb->insertTag(st.get(), isc_spb_verbose);
    }, [&](const QString& line) {
        if (isRestoreClosingLine(line)) closed = true;
        if (!line.trimmed().isEmpty()) last = line;
        if (onLine) onLine(line);
    });
    if (!closed)
        throw DbError(QStringLiteral("The restore did not complete: %1").arg(last.isEmpty() ? backupFile : last.trimmed()));
    waitUntilOnline(database);
}

// The flag picks the item and mode is its one-byte value, so the two must match: an sm_ value for
// shutdown goes with true, one for going online with false.
void ServiceManager::setMode(const QString& database, bool shutdown, unsigned char mode)
{
    run([&](void* b) {
        auto* spb = static_cast<IXpbBuilder*>(b);
        fb::Status st;
        spb->insertTag(st.get(), isc_action_svc_properties);
        spb->insertString(st.get(), isc_spb_dbname, database.toUtf8().constData());
        spb->insertBytes(st.get(), shutdown ? isc_spb_prp_shutdown_mode : isc_spb_prp_online_mode, &mode, 1);
        // No wait: with anyone attached the shutdown is refused, nobody is cut off.
        if (shutdown) spb->insertInt(st.get(), isc_spb_prp_attachments_shutdown, 0);
    }, {});
}

void ServiceManager::shutdownSingle(const QString& database)
{
    setMode(database, true, isc_spb_prp_sm_single);
}

void ServiceManager::bringOnline(const QString& database)
{
    setMode(database, false, isc_spb_prp_sm_normal);
}

// Returns in silence on success, on a refusal that does not mention "shutdown", and once 10
// seconds have passed. A return is therefore no proof that the database is on line.
void ServiceManager::waitUntilOnline(const QString& database)
{
    // The service may still be bringing the restored database on line when its
    // output has ended; an attachment made then is refused as "shutdown".
    Database db;
    db.setParams({m_host.isEmpty() ? database : m_host + QLatin1Char(':') + database, m_user, m_password, QString()});
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            db.connect();
            db.disconnect();
            return;
        } catch (const DbError& e) {
            // The time is checked only after a failed attempt, so a slow attempt can stretch the
            // wait beyond 10000 ms.
            if (!e.message().contains(QLatin1String("shutdown"), Qt::CaseInsensitive) || waited.elapsed() > 10000)
                return;   // any other refusal is for the caller's own attachment to report
        }
        QThread::msleep(50);
    }
}

}  // namespace zdb
