#include "platform/db/Services.h"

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
        Statement s(db, &tr);
        s.prepare(QStringLiteral("select sec$first_name, sec$middle_name, sec$last_name from sec$users where sec$user_name = :U"));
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

void ServiceManager::run(const std::function<void(void*)>& buildStart, const LineHandler& onLine)
{
    const QByteArray name = (m_host.isEmpty() ? QStringLiteral("service_mgr") : m_host + QStringLiteral(":service_mgr")).toUtf8();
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
            const unsigned char item = isc_info_svc_line;
            std::vector<unsigned char> buf(16384);
            for (;;) {
                svc->query(st, 0, nullptr, 1, &item, static_cast<unsigned>(buf.size()), buf.data());
                const unsigned char* p = buf.data();
                if (*p != isc_info_svc_line) break;
                ++p;
                const unsigned len = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
                p += 2;
                if (len == 0) break;   // the service has finished
                if (len > buf.size() - 3) break;
                if (onLine) onLine(QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<int>(len)));
            }
            svc->detach(st);
            svc = nullptr;
        } catch (...) {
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

void ServiceManager::backup(const QString& database, const QString& backupFile, const LineHandler& onLine)
{
    run([&](void* b) {
        auto* spb = static_cast<IXpbBuilder*>(b);
        fb::Status st;
        spb->insertTag(st.get(), isc_action_svc_backup);
        spb->insertString(st.get(), isc_spb_dbname, database.toUtf8().constData());
        spb->insertString(st.get(), isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb->insertTag(st.get(), isc_spb_verbose);
    }, onLine);
}

void ServiceManager::restore(const QString& backupFile, const QString& database, bool replace, const LineHandler& onLine)
{
    run([&](void* b) {
        auto* spb = static_cast<IXpbBuilder*>(b);
        fb::Status st;
        spb->insertTag(st.get(), isc_action_svc_restore);
        spb->insertString(st.get(), isc_spb_bkp_file, backupFile.toUtf8().constData());
        spb->insertString(st.get(), isc_spb_dbname, database.toUtf8().constData());
        spb->insertInt(st.get(), isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
        spb->insertTag(st.get(), isc_spb_verbose);
    }, onLine);
}

}  // namespace zdb
