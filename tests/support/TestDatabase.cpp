#include "support/TestDatabase.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/db/Dataset.h"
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
    // The tests on the server take turns. Some create and drop server users
    // while others sign in: the server keeps users in its one security
    // database, and a sign-in that reads it while another test's user change
    // holds it fails with "Error occurred during login". The lock is held
    // until this test process ends (each test runs in a process of its own).
    static const int lock = [] {
        const int fd = ::open("/tmp/zorva-test-server.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::fchmod(fd, 0666);
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
        return fd;
    }();
    (void)lock;
    out.host = s;
    out.password = qEnvironmentVariable("ZORVA_TEST_SERVER_PASSWORD", QStringLiteral("masterkey"));
    out.dataDir = qEnvironmentVariable("ZORVA_TEST_SERVER_DATA", QStringLiteral("/tmp"));
    return true;
}

QString TestDatabase::rowsAsText(const QString& sql) const
{
    auto db = connect();
    zdb::Dataset q(*db);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList w;
        for (int i = 0; i < q.fieldCount(); ++i) w << q.field(i).asString();
        out << w.join(':');
    }
    return out.join(',');
}

}  // namespace testing_support
