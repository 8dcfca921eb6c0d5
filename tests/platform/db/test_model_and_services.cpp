#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Services.h"
#include "platform/db/SqlScript.h"
#include "support/TestDatabase.h"

using namespace zdb;
using testing_support::TestDatabase;

namespace {

const char* kTable = R"(
    create table TT_ITEM (ID integer not null primary key, NAME varchar(30) character set utf8, PRICE numeric(18,4));
    insert into TT_ITEM values (1, 'Okno', 100.5);
    insert into TT_ITEM values (2, 'Drzwi', 2000);
    insert into TT_ITEM values (3, 'Roleta', 0.0001);
)";

TEST(DatasetModel, PassesModelTesterAndEditsThroughDataset)
{
    TestDatabase copy;
    auto db = copy.connect();
    runSqlScript(*db, kTable);
    Dataset ds(*db);
    ds.setSql("select ID, NAME, PRICE from TT_ITEM order by ID");
    ds.setUpdateSql({"insert into TT_ITEM (ID, NAME, PRICE) values (:ID, :NAME, :PRICE)",
                     "update TT_ITEM set NAME = :NAME, PRICE = :PRICE where ID = :OLD_ID",
                     "delete from TT_ITEM where ID = :OLD_ID", ""});
    ds.addCalcField("GROSS", FieldType::Float);
    ds.onCalcFields = [](Dataset& d) { d.field("GROSS").setDouble(d.field("PRICE").asDouble() * 1.23); };
    DatasetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NAME");
    EXPECT_DOUBLE_EQ(model.data(model.index(0, 3)).toDouble(), 100.5 * 1.23);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);

    ASSERT_TRUE(model.setData(model.index(1, 1), "Drzwi balkonowe"));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ASSERT_TRUE(model.setData(model.index(2, 2), "12,5"));   // moving to row 2 posts row 1
    ds.post();
    EXPECT_EQ(db->queryValue("select NAME from TT_ITEM where ID = 2").toString(), "Drzwi balkonowe");
    EXPECT_EQ(db->queryValue("select PRICE from TT_ITEM where ID = 3").toLongLong(), 125000);
    EXPECT_FALSE(model.setData(model.index(0, 2), "abc"));
    EXPECT_FALSE(model.lastError().isEmpty());
    ds.cancel();

    ds.append();
    ds.field("ID").setInteger(4);
    ds.post();
    EXPECT_EQ(model.rowCount(), 4);
    ds.deleteRecord();
    EXPECT_EQ(model.rowCount(), 3);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(Services, BackupAndRestoreReportLinesAndKeepData)
{
    TestDatabase copy;
    {
        auto db = copy.connect();
        runSqlScript(*db, kTable);
    }
    QTemporaryDir dir;
    const QString fbk = dir.filePath("copy.fbk");
    const QString restored = dir.filePath("restored.fdb");
    ServiceManager svc(QString(), "SYSDBA", "masterkey");
    int backupLines = 0;
    svc.backup(copy.path(), fbk, [&](const QString&) { ++backupLines; });
    EXPECT_GT(backupLines, 5);
    EXPECT_GT(QFile(fbk).size(), 0);
    QStringList restoreLines;
    svc.restore(fbk, restored, false, [&](const QString& l) { restoreLines << l; });
    EXPECT_FALSE(restoreLines.isEmpty());
    Database db2;
    db2.setParams({restored, "SYSDBA", "masterkey", QString()});
    db2.connect();
    EXPECT_EQ(db2.queryValue("select NAME from TT_ITEM where ID = 2").toString(), "Drzwi");
    // A restore onto an existing file without "replace" refuses.
    db2.disconnect();
    EXPECT_THROW(svc.restore(fbk, restored, false), DbError);
}

TEST(Connection, PathRules)
{
    struct Case { const char* path; bool embedded; const char* server; };
    const Case cases[] = {
        {"/home/u/demo.fdb", true, ""},
        {"C:\\Data\\ZORVA.FDB", true, ""},
        {"d:/x.fdb", true, ""},
        {"serwer:/var/db/z.fdb", false, "serwer"},
        {"localhost/3051:/tmp/z.fdb", false, "localhost/3051"},
        {"relative.fdb", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Database::isEmbeddedPath(c.path), c.embedded) << c.path;
        EXPECT_EQ(Database::serverName(c.path), QString(c.server)) << c.path;
    }
    Database db;
    db.setParams({"/nonexistent/folder/none.fdb", "SYSDBA", "x", QString()});
    EXPECT_THROW(db.connect(), DbError);
    EXPECT_FALSE(db.connected());
}

// Runs against the Firebird server that the test command starts on loopback.
TEST(LoopbackServer, CreatesDatabaseRoundTripsDataAndReadsUserRecord)
{
    testing_support::ServerInfo srv;
    if (!testing_support::testServer(srv)) {
        if (testing_support::runningInCI()) FAIL() << "ZORVA_TEST_SERVER is not set in CI";
        GTEST_SKIP() << "no loopback server configured (ZORVA_TEST_SERVER)";
    }
    QTemporaryDir local;
    const QString name = QStringLiteral("%1/srv_%2.fdb").arg(srv.dataDir).arg(QFileInfo(local.path()).fileName());
    const QString dbPath = srv.host + ":" + name;
    Database db;
    db.setParams({dbPath, "SYSDBA", srv.password, QString()});
    db.createDatabase();
    struct Dropper { Database& d; ~Dropper() { try { if (d.connected()) d.dropDatabase(); } catch (...) {} } } dropper{db};
    runSqlScript(db, "create table TS (ID integer not null primary key, NAME varchar(30) character set utf8, AMOUNT numeric(18,4));"
                     "create role ZORVA_TEST_ROLE;");
    db.executeSql("insert into TS values (:ID, :N, :A)", {{"ID", 1}, {"N", "O'Brien Łódź"}, {"A", "1234.5678"}});
    db.defaultTransaction().commitRetaining();
    EXPECT_EQ(db.queryValue("select NAME from TS where ID = 1").toString(), "O'Brien Łódź");
    EXPECT_EQ(db.queryValue("select AMOUNT from TS").toLongLong(), 12345678);

    // A user whose middle name holds a role signs in with that role.
    const QString user = QStringLiteral("ZT_%1").arg(QFileInfo(local.path()).fileName().right(6).toUpper().replace('-', '_'));
    runSqlScript(db, QStringLiteral("create or alter user %1 password 'Haslo1' firstname 'Jan' middlename 'ZORVA_TEST_ROLE' lastname 'Kowalski' using plugin Srp;"
                                    "grant ZORVA_TEST_ROLE to %1;").arg(user));
    struct UserDropper { Database& d; QString u; ~UserDropper() { try { runSqlScript(d, "drop user " + u + " using plugin Srp;"); } catch (...) {} } } userDropper{db, user};
    Database asUser;
    asUser.setParams({dbPath, user, "Haslo1", QString()});
    asUser.connect();
    const UserNames names = readUserNames(asUser, user);
    asUser.disconnect();
    ASSERT_TRUE(names.found);
    EXPECT_EQ(names.firstName, "Jan");
    EXPECT_EQ(names.middleName, "ZORVA_TEST_ROLE");
    EXPECT_EQ(names.lastName, "Kowalski");
    asUser.setParams({dbPath, user, "Haslo1", names.middleName});
    asUser.connect();
    EXPECT_EQ(asUser.queryValue("select current_role from rdb$database").toString(), "ZORVA_TEST_ROLE");
    asUser.disconnect();

    // A wrong password is refused with the server's text.
    Database bad;
    bad.setParams({dbPath, user, "wrong", QString()});
    try {
        bad.connect();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

}  // namespace
