#include "support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace testing_support {

TestDatabase::TestDatabase()
{
    if (!m_dir.isValid()) throw std::runtime_error("cannot create a temporary folder");
    const QString tmpl = QStringLiteral(ZORVA_TEST_TEMPLATE_DB);
    if (!QFileInfo::exists(tmpl))
        throw std::runtime_error("template database missing: run the create_template_db test first (ctest does)");
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    if (!QFile::copy(tmpl, m_path)) throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

std::unique_ptr<zdb::Database> TestDatabase::connect(const QString& role) const
{
    auto db = std::make_unique<zdb::Database>();
    db->setParams({m_path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), role});
    db->connect();
    return db;
}

bool runningInCI()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

bool testServer(ServerInfo& out)
{
    const QString s = qEnvironmentVariable("ZORVA_TEST_SERVER");
    if (s.isEmpty()) return false;
    out.host = s;
    out.password = qEnvironmentVariable("ZORVA_TEST_SERVER_PASSWORD", QStringLiteral("masterkey"));
    out.dataDir = qEnvironmentVariable("ZORVA_TEST_SERVER_DATA", QStringLiteral("/tmp"));
    return true;
}

}  // namespace testing_support
