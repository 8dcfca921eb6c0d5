#pragma once
// A test on a signed-in copy of the demo database: the user's folders in a
// temporary home, the setup INI pointing at the copy, no update checks, the
// main data module signed in as SYSDBA and its tables open. Derived fixtures
// add the launcher and their own hooks.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "common/Common.h"
#include "common/Options.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

namespace testing_support {

class SignedInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QDir::setCurrent(home.path());
        UiLanguageCode = "PL";
        QDir().mkpath(UserIniFolder());
        UserIni = OpenUserIni();
        // No update check unless a test asks for one.
        UserIni->writeInteger("opcje", "aktualizacja_programu", 0);
        UserIni->writeInteger("opcje", "aktualizacja_cennika", 0);
        LngIni = OpenLanguageFile();
        OpenSetupIni()->writeString("Database", "Path", copy.path());
        dm = std::make_unique<TFMainDM>();
        FMainDM = dm.get();
        LoadLoginDefaults(*dm);
        ASSERT_TRUE(LoginConnect(*dm, "sysdba", "masterkey"));
        dm->openTables();
    }
    // The globals, the grid layouts' INI and the folders this test changed
    // are put back by the guard of the test main (support/ProcessGuard.h).
    void TearDown() override
    {
        win.reset();
        dm.reset();
    }

    QTemporaryDir home;
    TestDatabase copy;
    std::unique_ptr<TFMainDM> dm;
    std::unique_ptr<TFMainZorva500> win;
    platform::RecordingMessageService messages;
};

}  // namespace testing_support
