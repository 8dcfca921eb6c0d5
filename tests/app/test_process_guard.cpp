// The guard every test main installs (support/ProcessGuard.h) puts back what a
// test changed, so that the next test in the same process starts as the
// binary did: the pieces whose leftovers made launcher tests fail when they
// ran after others (hooks, a price-list dialog hook, the grid layouts' INI,
// the installed answer of a document transfer, the user's folders and the
// interface language).

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>

#include "common/Common.h"
#include "common/UDokIstnieje.h"
#include "common/UKopiuj.h"
#include "common/UiLanguage.h"
#include "documents/model/DokumentHooks.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikHooks.h"
#include "support/ProcessGuard.h"

TEST(ProcessGuard, PutsBackWhatATestChanged)
{
    testing_support::ProcessGuard guard;
    testing_support::guardProcessState(guard);
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();

    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const bool configHomeSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString dir = QDir::currentPath();
    const QString language = UiLanguageCode;
    const QLocale locale;
    const auto userIni = UserIni;
    const auto store = platform::gridLayoutStore();
    platform::MessageService* const service = platform::setMessageService(nullptr);
    platform::setMessageService(service);
    const DokIstniejePytanie pytanie = TKopiuj::setDefaultPytanie({});
    TKopiuj::setDefaultPytanie(pytanie);
    const bool okres = static_cast<bool>(DokumentHooks().okres);
    const bool importCsv = static_cast<bool>(cennik::cennikDialogs().importCsv);

    guard.OnTestStart(info);
    {
        // What the launcher's tests do.
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QDir::setCurrent(home.path());
        SetUiLanguage(QStringLiteral("DE"));
        UserIni = platform::IniFile::open(home.filePath("user.ini"));
        platform::setGridLayoutStore(UserIni);
        // A service still installed when the test ends.
        auto leftOver = std::make_unique<platform::RecordingMessageService>();
        DokumentHooks().okres = [](QWidget*) {};
        cennik::cennikDialogs().importCsv = [](QWidget*, const QString&) {};
        InstallDokIstniejeDialog();
        guard.OnTestEnd(info);
        EXPECT_EQ(platform::setMessageService(service), service);
    }

    EXPECT_EQ(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), configHomeSet);
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), configHome);
    EXPECT_EQ(QDir::currentPath(), dir);
    EXPECT_EQ(UiLanguageCode, language);
    EXPECT_EQ(QLocale(), locale);
    EXPECT_EQ(UserIni, userIni);
    EXPECT_EQ(platform::gridLayoutStore(), store);
    EXPECT_EQ(static_cast<bool>(DokumentHooks().okres), okres);
    EXPECT_EQ(static_cast<bool>(cennik::cennikDialogs().importCsv), importCsv);
    EXPECT_EQ(static_cast<bool>(TKopiuj::setDefaultPytanie(pytanie)), static_cast<bool>(pytanie));
}
