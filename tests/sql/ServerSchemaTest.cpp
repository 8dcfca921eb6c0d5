// zorva-createdb builds a working database on the Firebird server that the test
// command starts on loopback: every table and column, the named constraints and
// exceptions with their names in the server's text, and the program's version.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QUuid>

#include "Version.h"
#include "support/TestDatabase.h"
#include "tests/sql/SchemaInventory.h"
#include "tests/sql/SqlTestUtil.h"

using namespace sqltest;

TEST(ServerSchema, CreatedOnLoopbackServerWithTablesConstraintsExceptionsAndVersion)
{
    testing_support::ServerInfo srv;
    if (!testing_support::testServer(srv)) {
        if (testing_support::runningInCI()) FAIL() << "ZORVA_TEST_SERVER is not set in CI";
        GTEST_SKIP() << "no loopback server configured (ZORVA_TEST_SERVER)";
    }
    const QString dbPath = QStringLiteral("%1:%2/schema_%3.fdb")
                               .arg(srv.host, srv.dataDir, QUuid::createUuid().toString(QUuid::Id128));
    zdb::Database db;
    db.setParams({dbPath, QStringLiteral("SYSDBA"), srv.password, QString()});
    // Whatever happens below, the database does not outlive the test.
    struct Dropper {
        zdb::Database& d;
        ~Dropper()
        {
            try {
                if (!d.connected()) d.connect();
                d.dropDatabase();
            } catch (...) {
            }
        }
    } dropper{db};

    QProcess createdb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_PASSWORD"), srv.password);
    createdb.setProcessEnvironment(env);
    createdb.start(QStringLiteral(ZORVA_BINARY_DIR "/zorva-createdb"), {dbPath});
    ASSERT_TRUE(createdb.waitForFinished(240000)) << createdb.errorString().toStdString();
    ASSERT_EQ(createdb.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(createdb.exitCode(), 0) << createdb.readAllStandardError().toStdString();

    db.connect();
    expectEveryTableAndColumn(db);
    EXPECT_EQ(db.queryValue("select baza_v from ustawienia").toString(),
              QStringLiteral("%1.%2").arg(ZORVA_VERSION_MAJOR).arg(ZORVA_VERSION_MINOR));

    // Seed rows are taken: a second unit SZT breaks the named key, a second base
    // currency raises the named exception.
    const std::pair<const char*, const char*> cases[] = {
        {"PK_JM", "insert into jm (jm) values ('SZT')"},
        {"E_WALUTA1", "insert into waluta (waluta, kurs) values ('EUR', 1)"},
    };
    for (const auto& [name, sql] : cases) {
        const QString error = runUntilError(db, {QString::fromUtf8(sql)}, db.defaultTransaction());
        EXPECT_TRUE(error.contains(QLatin1String(name))) << name << ": " << error.toStdString();
        db.defaultTransaction().rollback();
    }
}

// The test server listens on loopback only: every listening socket of its port
// (IPv4 and IPv6) has a loopback address.
TEST(ServerSchema, TestServerListensOnLoopbackOnly)
{
    testing_support::ServerInfo srv;
    if (!testing_support::testServer(srv)) {
        if (testing_support::runningInCI()) FAIL() << "ZORVA_TEST_SERVER is not set in CI";
        GTEST_SKIP() << "no loopback server configured (ZORVA_TEST_SERVER)";
    }
    const int slash = static_cast<int>(srv.host.indexOf(QLatin1Char('/')));
    const unsigned port = slash < 0 ? 3050u : srv.host.mid(slash + 1).toUInt();
    ASSERT_GT(port, 0u);
    int listening = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> cols = lines[i].simplified().split(' ');
            if (cols.size() < 4 || cols[3] != "0A") continue;   // LISTEN
            const QList<QByteArray> local = cols[1].split(':');
            if (local.size() != 2 || local[1].toUInt(nullptr, 16) != port) continue;
            ++listening;
            const QByteArray addr = local[0];
            // IPv4 in network order as host-order hex (127.x.x.x ends in 7F);
            // IPv6 ::1, or ::ffff:127.x.x.x.
            const bool loopback = addr.size() == 8 ? addr.endsWith("7F")
                                  : addr == "00000000000000000000000001000000" ||
                                        (addr.startsWith("0000000000000000FFFF0000") && addr.endsWith("7F"));
            EXPECT_TRUE(loopback) << table << " listens on " << addr.constData() << " port " << port;
        }
    }
    EXPECT_GT(listening, 0) << "nothing listens on port " << port;
}
