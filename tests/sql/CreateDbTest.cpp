// zorva-createdb on the embedded engine: a database file appears under its
// name only when the whole schema is in; scripts it cannot read whole stop it
// with an error naming the file and line, and leave no file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

}  // namespace
