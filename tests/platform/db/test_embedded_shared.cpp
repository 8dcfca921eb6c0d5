// The embedded engine runs in its shared mode: a database file that this
// process holds open can be opened at the same time by another process (the
// other program, a second ZORVA500), as on a server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/db/Database.h"
#include "platform/db/FbApi.h"
#include "support/TestDatabase.h"

namespace {

// Runs isql-fb (the engine's own tool, a second process with this process's
// environment) on `db` with `sql`; its output and its exit code.
int runIsql(const QString& db, const QByteArray& sql, QString* output)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db});
    if (!isql.waitForStarted()) {
        *output = QStringLiteral("isql-fb (package firebird3.0-utils) is needed");
        return -1;
    }
    isql.write(sql);
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    *output = QString::fromLocal8Bit(isql.readAll());
    return isql.exitCode();
}

}  // namespace

TEST(EmbeddedShared, AnotherProcessOpensTheFileWhileThisOneHoldsIt)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    db->executeSql("update ustawienia set cennik_opis = 'Z procesu 1'");
    db->defaultTransaction().commit();

    // The second process reads and writes while the first stays attached.
    QString out;
    const int rc = runIsql(copy.path(),
                           "update ustawienia set cennik_v = '77';\ncommit;\n"
                           "select cennik_opis from ustawienia;\nexit;\n", &out);
    ASSERT_EQ(rc, 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("incompatible"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("Z procesu 1"))) << out.toStdString();

    // What the other process committed is seen here.
    db->defaultTransaction().commit();
    EXPECT_EQ(db->queryValue("select cennik_v from ustawienia").toString().trimmed(), QStringLiteral("77"));
}

TEST(EmbeddedShared, EngineFolderLinksTheInstalledOneAndIsThisAccountsAlone)
{
    const QString system = zdb::fb::systemEngineRoot();
    ASSERT_FALSE(system.isEmpty());
    QTemporaryDir top;
    const QString own = top.filePath(QStringLiteral("root"));
    ASSERT_TRUE(zdb::fb::makeSharedModeRoot(system, own));
    QFile conf(own + QStringLiteral("/firebird.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray text = conf.readAll();
    EXPECT_TRUE(text.contains("include " + QFile::encodeName(system) + "/firebird.conf"));
    EXPECT_TRUE(text.contains("ServerMode = SuperClassic"));
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/plugins")).isSymLink());
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    // Made again (a second start) it stays as it is.
    EXPECT_TRUE(zdb::fb::makeSharedModeRoot(system, own));

    // A folder others may write is never used.
    const QString open = top.filePath(QStringLiteral("open"));
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_FALSE(zdb::fb::makeSharedModeRoot(system, open));
}
