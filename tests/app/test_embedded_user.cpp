// The embedded engine under ordinary accounts: after root has used the engine
// (its shared lock folder then belongs to root and the firebird account), two
// other accounts, one after the other, sign in to the demo database and open
// it. The security database stays closed to them, so the login goes on
// without the user record. The parent test runs as root and starts this same
// binary under the other accounts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "common/Common.h"
#include "common/Options.h"
#include "platform/db/FbApi.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "app/OrdinaryAccount.h"
#include "support/TestDatabase.h"

namespace {

const char* const kChildEnv = testing_support::kOrdinaryAccountEnv;

// Runs in the child process, under the ordinary account, in the installation
// folder named by the environment.
class OrdinaryAccountLogin : public ::testing::Test {
public:
    void TestBody() override
    {
        ASSERT_NE(::geteuid(), 0u);
        ASSERT_TRUE(QDir::setCurrent(QString::fromLocal8Bit(std::getenv(kChildEnv))));
        platform::RecordingMessageService messages;
        UiLanguageCode = "PL";
        ASSERT_TRUE(QDir().mkpath(UserIniFolder()));
        UserIni = OpenUserIni();
        LngIni = OpenLanguageFile();

        TFMainDM dm;
        FMainDM = &dm;
        const LoginDefaults d = LoadLoginDefaults(dm);
        EXPECT_TRUE(d.embedded);
        ASSERT_TRUE(LoginConnect(dm, d.user, d.password));
        // The user record could not be read: the given name, no role, no names.
        EXPECT_EQ(LoginUser, "SYSDBA");
        EXPECT_TRUE(UserRole.isEmpty());
        EXPECT_TRUE(UserFirstName.isEmpty());
        EXPECT_TRUE(UserLastName.isEmpty());
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_TRUE(OpenSetupIni()->valueExists("users", "SYSDBA"));

        dm.openTables();
        EXPECT_EQ(dm.WybranyJezyk(), "PL");
        EXPECT_FALSE(dm.Ustawienia_IBQ.isEmpty());
        const int id = dm.GetGen("ID_GEN", 1);
        EXPECT_EQ(dm.GetGen("ID_GEN", 0), id);
        dm.IBTransaction1.commitRetaining();

        // The engine runs on a lock folder this account owns, or on the shared one.
        const QByteArray lock = qgetenv("FIREBIRD_LOCK");
        if (!lock.isEmpty()) {
            struct stat st {};
            ASSERT_EQ(::stat(lock.constData(), &st), 0);
            EXPECT_EQ(st.st_uid, ::geteuid());
        }
        dm.IBDatabase1.disconnect();
        FMainDM = nullptr;
        UserIni.reset();
    }
};

const bool childRegistered = testing_support::registerOrdinaryAccountChild(
    "EmbeddedLoginChild", "SignIn", __FILE__, __LINE__, []() -> ::testing::Test* { return new OrdinaryAccountLogin; });

}  // namespace

TEST(EmbeddedLogin, OrdinaryAccountsSignInOneAfterTheOther)
{
    testing_support::runChildUnderOrdinaryAccounts("EmbeddedLoginChild.*");
}

// The own lock folder must belong to the account and be closed to others; a
// link or a folder others may write is passed over.
TEST(EmbeddedLogin, OwnLockFolderIsPrivate)
{
    if (std::getenv(kChildEnv)) GTEST_SKIP();
    QTemporaryDir dir;
    const QString open = dir.filePath("open"), link = dir.filePath("link"), fresh = dir.filePath("a/fresh");
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    QFile::link(open, link);
    const QString missingShared = dir.filePath("shared-missing");
    if (::geteuid() == 0) {
        // Root's engine may make the shared folder; it hands it to the firebird account.
        EXPECT_EQ(zdb::fb::chooseLockDir(missingShared, {open, link, fresh}), QString());
    } else {
        EXPECT_EQ(zdb::fb::chooseLockDir(missingShared, {open, link, fresh}), fresh);
        EXPECT_FALSE(QFileInfo::exists(missingShared));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    const QString shared = dir.filePath("shared");
    QDir().mkpath(shared);
    EXPECT_EQ(zdb::fb::chooseLockDir(shared, {open, link, fresh}), QString());   // usable: used
}
