// zorva-createdb on the embedded engine: a database file appears under its
// name only when the whole schema is in; scripts it cannot read whole stop it
// with an error naming the file and line, and leave no file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "support/TestDatabase.h"

namespace {

struct CreateDbRun {
    int exitCode = -1;
    QString err;
};

CreateDbRun createdb(const QString& sqlDir, const QString& db)
{
    QProcess p;
    p.start(QStringLiteral(ZORVA_BINARY_DIR "/zorva-createdb"), {QStringLiteral("--sql"), sqlDir, db});
    EXPECT_TRUE(p.waitForFinished(240000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(CreateDb, ScriptsReadOnlyWholeAndNoHalfBuiltFileIsLeft)
{
    struct Case {
        const char* name;
        QByteArray script;   // the one schema script; null: no schema folder
        const char* error;   // part of the message
    };
    const Case cases[] = {
        {"no schema folder", QByteArray(), "no SQL scripts"},
        {"comment left open", "create table A (X integer);\n/* the rest\ncreate table B (Y integer);\n",
         "01.sql, line 2: the comment \"/*\""},
        {"text not UTF-8", "create table A (X integer);\n\ncreate table B (Y varchar(5) default '\xb3\xf3');\n",
         "01.sql, line 3: the text is not UTF-8"},
        {"quoted text left open", "create table A (X varchar(5) default 'ab);\n", "01.sql, line 1: the quoted text"},
        {"failing statement", "create table A (X integer);\ncreate table A (X integer);\n", "01.sql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString sql = dir.filePath("sql");
        if (!c.script.isNull()) {
            QDir().mkpath(sql + "/schema");
            write(sql + "/schema/01.sql", c.script);
        }
        const QString db = dir.filePath("inst/demo.fdb");
        const CreateDbRun r = createdb(sql, db);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(db));
        EXPECT_FALSE(QFile::exists(db + ".part"));
    }
}

// --check tells a whole installation from one whose creation stopped half-way
// (as an earlier version of the tool could leave it): the run command relies on it.
TEST(CreateDb, CheckRecognisesAnIncompleteInstallation)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("sql/schema"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVA_SOURCE_DIR "/sql/schema/01_tables.sql"), dir.filePath("sql/schema/01_tables.sql")));
    const QString half = dir.filePath("half.fdb");
    const CreateDbRun made = createdb(dir.filePath("sql"), half);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    auto check = [](const QString& db) {
        QProcess p;
        p.start(QStringLiteral(ZORVA_BINARY_DIR "/zorva-createdb"), {QStringLiteral("--check"), db});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    EXPECT_EQ(check(half), 3);
    EXPECT_EQ(check(dir.filePath("missing.fdb")), 3);
    EXPECT_EQ(check(QStringLiteral(ZORVA_TEST_TEMPLATE_DB)), 0);
}

// A creation that stopped before its last step (the schema in, the demo not)
// leaves no version in the settings row: --check calls it incomplete, for the
// half-built "<name>.part" and for its name alone.
TEST(CreateDb, CheckRecognisesACreationStoppedBeforeTheDemo)
{
    QTemporaryDir dir;
    const QString part = dir.filePath("demo.fdb.part");
    {
        // What zorva-createdb --demo has made when it is stopped after the schema.
        zdb::Database db;
        db.setParams({part, "SYSDBA", "masterkey", QString()});
        db.createDatabase();
        QDir schema(QStringLiteral(ZORVA_SOURCE_DIR "/sql/schema"));
        for (const QString& f : schema.entryList({"*.sql"}, QDir::Files, QDir::Name))
            zdb::runSqlScript(db, zdb::readSqlScriptFile(schema.filePath(f)), schema.filePath(f));
        EXPECT_EQ(db.queryValue("select count(*) from ustawienia").toInt(), 1);
        db.disconnect();
    }
    auto check = [](const QString& db) {
        QProcess p;
        p.start(QStringLiteral(ZORVA_BINARY_DIR "/zorva-createdb"), {QStringLiteral("--check"), db});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    EXPECT_EQ(check(part), 3);
    EXPECT_EQ(check(dir.filePath("demo.fdb")), 3);
}

// On a server, --force replaces a database only with a whole new one: a build
// that fails leaves the old database as it was, and --check tells a server
// database without its version from a whole one.
TEST(CreateDb, ServerForceKeepsTheOldDatabaseUntilTheNewOneIsWhole)
{
    testing_support::ServerInfo srv;
    if (!testing_support::testServer(srv)) {
        if (testing_support::runningInCI()) FAIL() << "ZORVA_TEST_SERVER is not set in CI";
        GTEST_SKIP() << "no loopback server configured (ZORVA_TEST_SERVER)";
    }
    QTemporaryDir dir;
    const QString tag = QFileInfo(dir.path()).fileName().right(6).replace('-', '_');
    const QString name = QStringLiteral("%1:%2/force_%3.fdb").arg(srv.host, srv.dataDir, tag);
    auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ISC_PASSWORD", srv.password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZORVA_BINARY_DIR "/zorva-createdb"), args);
        EXPECT_TRUE(p.waitForFinished(240000));
        return CreateDbRun{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    };
    struct Drop {
        QString name, password;
        ~Drop()
        {
            for (const QString& n : {name, name + ".part"}) {
                try {
                    zdb::Database d;
                    d.setParams({n, "SYSDBA", password, QString()});
                    d.connect();
                    d.dropDatabase();
                } catch (...) {
                }
            }
        }
    } drop{name, srv.password};
    CreateDbRun r = run({name});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(run({"--check", name}).exitCode, 0);
    {
        zdb::Database db;
        db.setParams({name, "SYSDBA", srv.password, QString()});
        db.connect();
        db.executeSql("update ustawienia set firmanazwa = 'Stara baza'");
        db.defaultTransaction().commit();
        db.disconnect();
    }
    // A schema that fails half-way: the old database stays, no spare is left.
    QDir().mkpath(dir.filePath("sql/schema"));
    write(dir.filePath("sql/schema/01.sql"), "create table A (X integer);\ncreate table A (X integer);\n");
    r = run({"--force", "--sql", dir.filePath("sql"), name});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    {
        zdb::Database db;
        db.setParams({name, "SYSDBA", srv.password, QString()});
        ASSERT_NO_THROW(db.connect());
        EXPECT_EQ(db.queryValue("select firmanazwa from ustawienia").toString(), "Stara baza");
        db.disconnect();
        zdb::Database spare;
        spare.setParams({name + ".part", "SYSDBA", srv.password, QString()});
        EXPECT_THROW(spare.connect(), zdb::DbError);
    }
    // A schema without the version step's row: --check calls it incomplete.
    write(dir.filePath("sql/schema/01.sql"), "create table USTAWIENIA (ID integer, BAZA_V varchar(10));\n"
                                             "insert into USTAWIENIA (ID) values (1);\n");
    const QString bare = QStringLiteral("%1:%2/bare_%3.fdb").arg(srv.host, srv.dataDir, tag);
    Drop dropBare{bare, srv.password};
    {
        zdb::Database db;
        db.setParams({bare, "SYSDBA", srv.password, QString()});
        db.createDatabase();
        zdb::runSqlScript(db, zdb::readSqlScriptFile(dir.filePath("sql/schema/01.sql")), "01.sql");
        db.disconnect();
    }
    EXPECT_EQ(run({"--check", bare}).exitCode, 3);
    // A whole replacement.
    r = run({"--force", name});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    zdb::Database db;
    db.setParams({name, "SYSDBA", srv.password, QString()});
    db.connect();
    EXPECT_NE(db.queryValue("select firmanazwa from ustawienia").toString(), "Stara baza");
}

}  // namespace
