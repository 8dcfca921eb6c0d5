/*
 * Tests the database layer from the item model down to the connection, mostly on throwaway copies
 * that TestDatabase supplies. A test usually connects, builds its tables with runSqlScript, drives
 * a Dataset and then checks the result through the model, the dataset or a query on the same
 * connection. The paged tests share a fixture whose list opens with one page, so they show which
 * calls read on and which leave the cursor where it is. The remaining tests cover backup and
 * restore, how a path is split into server and file, and a full round trip on a real server.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Services.h"
#include "platform/db/SqlScript.h"
#include "support/TestDatabase.h"

using namespace zdb;
using testing_support::TestDatabase;

namespace {

// Shared by the model test and the backup test, and both rely on ID 2 being 'Drzwi'. PRICE keeps
// four decimals, so 0.0001 is the smallest step it can hold.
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
    // A calculated field comes after the selected columns, so GROSS is model column 3 and the
    // model has four columns.
    ds.addCalcField("GROSS", FieldType::Float);
    ds.onCalcFields = [](Dataset& d) { d.field("GROSS").setDouble(d.field("PRICE").asDouble() * 1.23); };
    DatasetModel model(&ds);
    // Attached before the open, so that the signals sent by opening, editing, appending, deleting
    // and closing are all checked. Fatal mode stops the run at the first broken model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NAME");
    EXPECT_DOUBLE_EQ(model.data(model.index(0, 3)).toDouble(), 100.5 * 1.23);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);

    ASSERT_TRUE(model.setData(model.index(1, 1), "Drzwi balkonowe"));
    // The edit stays pending in the dataset: setData changes the field but does not post.
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ASSERT_TRUE(model.setData(model.index(2, 2), "12,5"));   // moving to row 2 posts row 1
    ds.post();
    EXPECT_EQ(db->queryValue("select NAME from TT_ITEM where ID = 2").toString(), "Drzwi balkonowe");
    // A numeric comes back as its unscaled integer: the text "12,5", with a decimal comma, became
    // 12.5, and at four decimals that is 125000.
    EXPECT_EQ(db->queryValue("select PRICE from TT_ITEM where ID = 3").toLongLong(), 125000);
    // Text that is no number is refused with false and a reason in lastError, not with an
    // exception. The cancel below ends any edit the attempt began before the append starts.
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

// A list of 1,000 rows read in pages of 64.
class PagedList : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = copy.connect();
        // The script switches its terminator to ^ so that the semicolons inside the block do not
        // end the statement early, then switches it back.
        runSqlScript(*db, R"(
            create table TT_ROW (ID integer not null primary key, LP integer, TXT varchar(20) character set utf8);
            set term ^ ;
            execute block as declare i integer = 1; begin
              while (i <= 1000) do begin insert into TT_ROW values (:i, :i, 'r' || :i); i = i + 1; end
            end^
            set term ; ^
        )");
        // Committed here, so the rollbacks made by the tests undo only their own changes and leave
        // the table with its 1,000 rows.
        db->defaultTransaction().commit();
        ds = std::make_unique<Dataset>(*db);
        ds->setName("Row_IBQ");
        ds->setSql("select * from TT_ROW order by LP");
        // Parameters carry column names; OLD_ID is the key as it was read, which finds the row
        // even if ID itself is edited.
        ds->setUpdateSql({"insert into TT_ROW (ID, LP, TXT) values (:ID, :LP, :TXT)",
                          "update TT_ROW set LP = :LP, TXT = :TXT where ID = :OLD_ID", "delete from TT_ROW where ID = :OLD_ID",
                          ""});
        ds->setFetchPageSize(64);
    }

    // The IDs of every row, in the list's order (reads the rest).
    QString ids()
    {
        QStringList out;
        // The first call of recordCount() reads all remaining pages, so valueAt() can then reach
        // any row. Column 0 is ID, the first column of the table.
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->valueAt(r, 0).toString();
        return out.join(' ');
    }
    // Both ends are included: range(2, 1000) gives 999 numbers.
    static QString range(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i) out << QString::number(i);
        return out.join(' ');
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // dataset goes before its connection and the connection before the database copy.
    TestDatabase copy;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> ds;
};

// The view gets a page at open and the next one each time it asks; a commit
// that retains the transaction keeps the cursor; walking with next() reads on.
TEST_F(PagedList, OpensWithAPageAndTheViewReadsOnAsItAsks)
{
    DatasetModel model(ds.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<std::pair<int, int>> inserted;
    // Records the announced row ranges: fetchMore() must report just the rows it added, 64 to 127,
    // in one signal, and the open must report none as an insert.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    ds->open();
    EXPECT_EQ(ds->fetchedCount(), 64);
    EXPECT_EQ(model.rowCount(), 64);
    EXPECT_FALSE(ds->isEmpty());
    ASSERT_TRUE(model.canFetchMore());
    model.fetchMore();
    EXPECT_EQ(model.rowCount(), 128);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{64, 127}}));
    EXPECT_EQ(model.data(model.index(127, 0)).toInt(), 128);

    db->defaultTransaction().commitRetaining();
    EXPECT_EQ(ds->fetchedCount(), 128);
    model.fetchMore();
    // The third page is read after the retaining commit. Its last row is 3 * 64 - 1 = 191, and
    // since IDs start at 1 it holds 192.
    EXPECT_EQ(model.data(model.index(191, 0)).toInt(), 192);

    int walked = 0;
    // next() has to fetch a page whenever it runs past the rows already read; otherwise eof would
    // come after 192 rows. At eof the last row stays current.
    for (ds->first(); !ds->eof(); ds->next()) ++walked;
    EXPECT_EQ(walked, 1000);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(ds->field("ID").asInteger(), 1000);
}

// Every caller that needs the whole list sees every row, once and in order,
// as when the list is read whole at open.
TEST_F(PagedList, CallersThatNeedEveryRowSeeEveryRow)
{
    // Each call starts from a list with only its first page read. The expected text is the order
    // of IDs the list shows afterwards, before the changes are rolled back.
    const struct {
        const char* name;
        std::function<void()> call;
        QString expected;   // the list afterwards
    } cases[] = {
        {"recordCount", [&] { EXPECT_EQ(ds->recordCount(), 1000); }, range(1, 1000)},
        {"last", [&] { ds->last(); EXPECT_EQ(ds->field("ID").asInteger(), 1000); EXPECT_EQ(ds->recNo(), 999); }, range(1, 1000)},
        {"locate", [&] {
             // Row 900 lies far beyond the first page, so locate must read on. A value that does
             // not exist can be denied only after the whole list was searched. Row numbers count
             // from 0, hence 899.
             EXPECT_TRUE(ds->locate("TXT", "r900"));
             EXPECT_EQ(ds->recNo(), 899);
             EXPECT_FALSE(ds->locate("TXT", "r1001"));
         }, range(1, 1000)},
        {"row beyond the page", [&] { ds->setRecNo(700); EXPECT_EQ(ds->field("ID").asInteger(), 701); }, range(1, 1000)},
        {"sum", [&] { EXPECT_EQ(ds->sum("LP").toLongLong(), 500500); }, range(1, 1000)},
        {"commit", [&] { db->defaultTransaction().commit(); EXPECT_EQ(ds->fetchedCount(), 1000); }, range(1, 1000)},
        {"rollback", [&] { db->defaultTransaction().rollback(); EXPECT_EQ(ds->fetchedCount(), 1000); }, range(1, 1000)},
        // Renumbering as the windows do: the second row goes last.
        {"post", [&] {
             // With LP 5000 the row would sort last in a new query, but the open list keeps it in
             // second place and shows it once. The post also reads the remaining rows.
             ds->setRecNo(1);
             ds->edit();
             ds->field("LP").setInteger(5000);
             ds->post();
             EXPECT_EQ(ds->fetchedCount(), 1000);
         }, range(1, 1000)},
        {"append", [&] {
             // LP 0 would sort first in a new query, yet the new row stands after the 1,000
             // existing ones, at row number 1000.
             ds->append();
             ds->field("ID").setInteger(1001);
             ds->field("LP").setInteger(0);
             ds->post();
             EXPECT_EQ(ds->recNo(), 1000);
         }, range(1, 1001)},
        {"delete", [&] { ds->deleteRecord(); EXPECT_EQ(ds->fetchedCount(), 999); }, range(2, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ds->close();
        ds->open();
        ASSERT_EQ(ds->fetchedCount(), 64);
        c.call();
        EXPECT_EQ(ids(), c.expected);
        // Undoes what the case posted or deleted, so the next one opens on the same 1,000 rows.
        db->defaultTransaction().rollbackRetaining();
    }
}

// A record filter passes rows as they are read; an opened list whose first
// page it refuses whole still shows its first row that passes.
TEST_F(PagedList, FilterAppliesToEveryPage)
{
    // The first page holds IDs 1 to 64 and none passes. The open must read on to the fourth page,
    // IDs 193 to 256, before it has a row to show.
    ds->setFilter([](Dataset& d) { return d.field("ID").asInteger() % 250 == 0; });
    ds->setFiltered(true);
    ds->open();
    ASSERT_FALSE(ds->isEmpty());
    EXPECT_EQ(ds->field("ID").asInteger(), 250);
    EXPECT_EQ(ids(), "250 500 750 1000");
}

TEST(Services, BackupAndRestoreReportLinesAndKeepData)
{
    TestDatabase copy;
    {
        // Scoped so that this connection is closed before the service backs up the file.
        auto db = copy.connect();
        runSqlScript(*db, kTable);
    }
    QTemporaryDir dir;
    const QString fbk = dir.filePath("copy.fbk");
    const QString restored = dir.filePath("restored.fdb");
    ServiceManager svc(QString(), "SYSDBA", "masterkey");
    int backupLines = 0;
    svc.backup(copy.path(), fbk, [&](const QString&) { ++backupLines; });
    // The exact number of lines is up to the server tools; more than five shows that progress
    // really reaches the callback.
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
    // The disconnect comes first so that the refusal is due to the existing file and not to a
    // connection still using it.
    EXPECT_THROW(svc.restore(fbk, restored, false), DbError);
}

TEST(Connection, PathRules)
{
    struct Case { const char* path; bool embedded; const char* server; };
    // A single letter before the colon is a drive and stays embedded, while a longer name is a
    // server, returned with its port if one is given: "localhost/3051:/tmp/z.fdb" gives
    // "localhost/3051".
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
        // In CI a missing server is a failure, so that this test cannot drop out unnoticed;
        // elsewhere it is skipped.
        if (testing_support::runningInCI()) FAIL() << "ZORVA_TEST_SERVER is not set in CI";
        GTEST_SKIP() << "no loopback server configured (ZORVA_TEST_SERVER)";
    }
    // Only the unique name of this folder is used, to keep runs apart. The database file itself is
    // created in the server's data folder.
    QTemporaryDir local;
    const QString name = QStringLiteral("%1/srv_%2.fdb").arg(srv.dataDir).arg(QFileInfo(local.path()).fileName());
    const QString dbPath = srv.host + ":" + name;
    Database db;
    db.setParams({dbPath, "SYSDBA", srv.password, QString()});
    db.createDatabase();
    // Drops the database even when an ASSERT leaves the test early. Declared after db, it runs
    // while the connection still exists, and it swallows errors because an exception must not
    // leave a destructor.
    struct Dropper { Database& d; ~Dropper() { try { if (d.connected()) d.dropDatabase(); } catch (...) {} } } dropper{db};
    runSqlScript(db, "create table TS (ID integer not null primary key, NAME varchar(30) character set utf8, AMOUNT numeric(18,4));"
                     "create role ZORVA_TEST_ROLE;");
    // The apostrophe and the Polish letters travel as a bound parameter, so no quoting is needed.
    // The amount is given as text and read back unscaled as 12345678.
    db.executeSql("insert into TS values (:ID, :N, :A)", {{"ID", 1}, {"N", "O'Brien Łódź"}, {"A", "1234.5678"}});
    db.defaultTransaction().commitRetaining();
    EXPECT_EQ(db.queryValue("select NAME from TS where ID = 1").toString(), "O'Brien Łódź");
    EXPECT_EQ(db.queryValue("select AMOUNT from TS").toLongLong(), 12345678);

    // A user whose middle name holds a role signs in with that role.
    const QString user = QStringLiteral("ZT_%1").arg(QFileInfo(local.path()).fileName().right(6).toUpper().replace('-', '_'));
    // The name is in capitals, as the server stores unquoted names, and has no hyphen, which such
    // a name may not contain. The drop below must name the same plugin as this create.
    runSqlScript(db, QStringLiteral("create or alter user %1 password 'Haslo1' firstname 'Jan' middlename 'ZORVA_TEST_ROLE' lastname 'Kowalski' using plugin Srp;"
                                    "grant ZORVA_TEST_ROLE to %1;").arg(user));
    // Declared after the database dropper, so it runs first, while there is still a connection
    // through which to drop the user.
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
    // The first sign-in, without a role, served only to read the names. The middle name is now
    // passed as the role, and current_role confirms that the server accepted it.
    asUser.setParams({dbPath, user, "Haslo1", names.middleName});
    asUser.connect();
    EXPECT_EQ(asUser.queryValue("select current_role from rdb$database").toString(), "ZORVA_TEST_ROLE");
    asUser.disconnect();

    // A wrong password is refused with the server's text.
    Database bad;
    bad.setParams({dbPath, user, "wrong", QString()});
    try {
        bad.connect();
        // FAIL() returns from the test and does not throw, so the handler below cannot hide a
        // connection that succeeded.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

}  // namespace
