// Tabrevo under ordinary accounts with the embedded engine: after root has used
// the engine, two other accounts, one after the other, open the settings row
// with the tool's connection (manager role, no user record needed) and save it.

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <unistd.h>

#include "app/OrdinaryAccount.h"
#include "common/Options.h"
#include "platform/ini/IniFile.h"
#include "pricever/WersjaCennikLogika.h"

namespace {

class OrdinaryAccountTabrevo : public ::testing::Test {
public:
    void TestBody() override
    {
        ASSERT_NE(::geteuid(), 0u);
        ASSERT_TRUE(QDir::setCurrent(QString::fromLocal8Bit(std::getenv(testing_support::kOrdinaryAccountEnv))));
        TWersjaCennikData data;
        QString error;
        ASSERT_EQ(data.open(TabrevoConnectParams(*OpenSetupIni()), &error), TWersjaCennikData::OpenResult::Opened)
            << error.toStdString();
        ASSERT_TRUE(data.hasRow());
        const QString next = QString::number(data.wersja().toInt() + 1);
        data.setWersja(next);
        data.finish(true);
        EXPECT_EQ(data.IBDatabase1.queryValue("select cennik_v from ustawienia").toString(), next);
        data.IBDatabase1.disconnect();
    }
};

const bool childRegistered = testing_support::registerOrdinaryAccountChild(
    "TabrevoChild", "SavesVersion", __FILE__, __LINE__, []() -> ::testing::Test* { return new OrdinaryAccountTabrevo; });

}  // namespace

TEST(TabrevoEmbedded, OrdinaryAccountsSaveOneAfterTheOther)
{
    testing_support::runChildUnderOrdinaryAccounts("TabrevoChild.*");
}
