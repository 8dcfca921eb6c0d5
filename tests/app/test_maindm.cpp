#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/Ulogin.h"
#include "common/AppError.h"
#include "common/Common.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "platform/db/Services.h"
#include "platform/db/SqlScript.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// A main data module signed in to a fresh copy of the demo database, with the
// user INI and setup INI in a temporary folder.
class MainDMTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QDir::setCurrent(home.path());
        UiLanguageCode = "PL";
        QDir().mkpath(UserIniFolder());
        UserIni = OpenUserIni();
        LngIni = OpenLanguageFile();
        auto setup = OpenSetupIni();
        setup->writeString("Database", "Path", copy.path());
        dm = std::make_unique<TFMainDM>();
        FMainDM = dm.get();
        LoadLoginDefaults(*dm);
        ASSERT_TRUE(LoginConnect(*dm, "sysdba", "masterkey"));
        dm->openTables();
    }
    void TearDown() override
    {
        dm.reset();
        UserIni.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    QTemporaryDir home;
    TestDatabase copy;
    std::unique_ptr<TFMainDM> dm;
};

TEST_F(MainDMTest, LoginRemembersUserAndOpensLanguagesAndSettings)
{
    EXPECT_EQ(LoginUser, "SYSDBA");
    EXPECT_TRUE(UserRole.isEmpty());
    EXPECT_EQ(Decode(UserIni->readString("Database", "password")).trimmed(), "masterkey");
    EXPECT_EQ(UserIni->readString("Database", "username"), "SYSDBA");
    EXPECT_TRUE(OpenSetupIni()->valueExists("users", "SYSDBA"));
    EXPECT_EQ(dm->WybranyJezyk(), "PL");
    EXPECT_TRUE(dm->Ustawienia_IBQ.isOpen());
    // openTables gave the installation a GUID and committed it.
    const QString guid = dm->Ustawienia_IBQ.field("GUID").asString();
    EXPECT_EQ(guid.size(), 36);
    auto other = copy.connect();
    EXPECT_EQ(other->queryValue("select guid from ustawienia").toString(), guid);
    // A second openTables keeps the GUID.
    dm->Ustawienia_IBQ.close();
    dm->Jezyk_IBQ.close();
    dm->openTables();
    EXPECT_EQ(dm->Ustawienia_IBQ.field("GUID").asString(), guid);
}

TEST_F(MainDMTest, CurrencyServices)
{
    EXPECT_EQ(dm->WalutaPodstawowa(), "PLN");
    EXPECT_DOUBLE_EQ(dm->DajKursWal("EUR"), 4.28);
    EXPECT_DOUBLE_EQ(dm->DajKursWal("XYZ"), -1.0);
    EXPECT_DOUBLE_EQ(dm->ZamienWalute(Currency::fromInt(100), " EUR", "EUR "), 100.0);
    EXPECT_NEAR(dm->ZamienWalute(Currency::fromInt(100), "EUR", "PLN"), 428.0, 1e-9);
    EXPECT_NEAR(dm->ZamienWalute(Currency::fromInt(428), "PLN", "EUR"), 100.0, 1e-9);
    // A currency without a rate is an error, not a conversion with rate -1.
    EXPECT_THROW(dm->ZamienWalute(Currency::fromInt(100), "XYZ", "PLN"), AppError);
    // A customer of its own, with and without a currency.
    dm->IBDatabase1.executeSql("insert into klient (klient_id, nazwa, adres, miasto, typ, waluta) "
                               "values (:ID, 'Test', 'Ulica 1', 'Miasto', 0, :W)", {{"ID", 990001}, {"W", "EUR"}});
    dm->IBDatabase1.executeSql("insert into klient (klient_id, nazwa, adres, miasto, typ) "
                               "values (:ID, 'Bez waluty', 'Ulica 2', 'Miasto', 0)", {{"ID", 990002}});
    EXPECT_EQ(dm->WalutaKlienta(990001), "EUR");
    EXPECT_EQ(dm->WalutaKlienta(990002), "");
    EXPECT_EQ(dm->WalutaKlienta(-12345), "");
}

TEST_F(MainDMTest, DefaultsVersionAndGenerators)
{
    EXPECT_DOUBLE_EQ(dm->VatDef(), 23.0);
    EXPECT_FALSE(dm->PlatnoscDomyslna().isEmpty());
    dm->IBDatabase1.executeSql("update vat set def = 0");
    EXPECT_DOUBLE_EQ(dm->VatDef(), 0.0);

    dm->Ustawienia_IBQ.edit();
    dm->Ustawienia_IBQ.field("CENNIK_OPIS").setString("Cennik");
    dm->Ustawienia_IBQ.field("CENNIK_V").setString("12");
    dm->Ustawienia_IBQ.post();
    EXPECT_EQ(dm->CennikWersja(), "Cennik/v12");
    dm->Ustawienia_IBQ.edit();
    dm->Ustawienia_IBQ.field("CENNIK_V").setString("");
    dm->Ustawienia_IBQ.post();
    EXPECT_EQ(dm->CennikWersja(), "Cennik");
    EXPECT_TRUE(dm->EdycjaCennikaDozwolona());

    const int last = dm->GetGen("oferta_nr1", 0);
    EXPECT_EQ(dm->GetGen("oferta_nr1", 0), last);
    EXPECT_EQ(dm->GetGen("oferta_nr1", 1), last + 1);
    // A second settings row does not make the generator jump.
    dm->IBDatabase1.executeSql("insert into ustawienia (id) values (-5)");
    EXPECT_EQ(dm->GetGen("oferta_nr1", 1), last + 2);
    dm->SetGen("oferta_nr1", 500);
    EXPECT_EQ(dm->GetGen("oferta_nr1", 0), 500);
}

TEST_F(MainDMTest, RenumberSwapAndRefreshKeepTheCurrentRow)
{
    zdb::runSqlScript(dm->IBDatabase1, "create table TT_LP (ID integer not null primary key, LP smallint);"
                                       "insert into TT_LP values (1, 1); insert into TT_LP values (2, 5);"
                                       "insert into TT_LP values (3, 5); insert into TT_LP values (4, 9);");
    zdb::Dataset ds(dm->IBDatabase1);
    ds.setSql("select * from TT_LP order by LP, ID");
    ds.setUpdateSql({"", "update TT_LP set LP = :LP where ID = :OLD_ID", "", ""});
    ds.open();
    ds.locate("ID", 3);
    dm->ponumerujLP(ds, "ID");
    EXPECT_EQ(ds.field("ID").asInteger(), 3);
    EXPECT_EQ(dm->IBDatabase1.queryValue("select list(LP, ',') from (select LP from TT_LP order by ID)").toString(), "1,2,3,4");

    dm->ZamienPozycje(ds, VK_UP);     // row 3 (LP 3) goes up
    EXPECT_EQ(dm->IBDatabase1.queryValue("select list(ID, ',') from (select ID from TT_LP order by LP)").toString(), "1,3,2,4");
    // The current row is the one now at the moved row's old position (the
    // caller's grid then follows the moved row).
    EXPECT_EQ(ds.field("ID").asInteger(), 2);
    EXPECT_EQ(ds.field("LP").asInteger(), 3);
    ds.first();
    dm->ZamienPozycje(ds, VK_UP);     // at the first row nothing changes
    EXPECT_EQ(dm->IBDatabase1.queryValue("select list(ID, ',') from (select ID from TT_LP order by LP)").toString(), "1,3,2,4");
    EXPECT_EQ(ds.field("ID").asInteger(), 1);
    ds.locate("ID", 3);
    dm->ZamienPozycje(ds, VK_DOWN);   // and back down
    EXPECT_EQ(dm->IBDatabase1.queryValue("select list(ID, ',') from (select ID from TT_LP order by LP)").toString(), "1,2,3,4");
    EXPECT_EQ(ds.field("ID").asInteger(), 2);
    EXPECT_EQ(ds.field("LP").asInteger(), 2);

    ds.locate("ID", 2);
    dm->IBDatabase1.executeSql("insert into TT_LP values (5, 0)");
    dm->DBRefresh(ds, "ID");
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.field("ID").asInteger(), 2);
}

TEST_F(MainDMTest, SavepointUndoesOnlyTheDialogsWork)
{
    dm->IBDatabase1.executeSql("insert into jm (jm) values ('A1')");
    dm->SetSavePoint("sp1");
    dm->IBDatabase1.executeSql("insert into jm (jm) values ('A2')");
    dm->RollbackSavePoint("sp1");
    EXPECT_EQ(dm->IBDatabase1.queryValue("select count(*) from jm where jm in ('A1','A2')").toInt(), 1);
}

// Signing in on the loopback server takes the role from the user record: the
// database gets the installation's schema (its roles included) and a server
// user whose middle name is one of those roles.
TEST(LoginServer, RoleComesFromUserRecord)
{
    testing_support::ServerInfo srv;
    if (!testing_support::testServer(srv)) {
        if (testing_support::runningInCI()) FAIL() << "ZORVA_TEST_SERVER is not set in CI";
        GTEST_SKIP();
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir::setCurrent(home.path());
    const QString tag = QFileInfo(home.path()).fileName().right(6).toUpper().replace('-', '_');
    const QString dbPath = srv.host + ":" + srv.dataDir + "/login_" + tag + ".fdb";
    zdb::Database admin;
    admin.setParams({dbPath, "SYSDBA", srv.password, QString()});
    admin.createDatabase();
    struct Drop { zdb::Database& d; ~Drop() { try { d.dropDatabase(); } catch (...) {} } } drop{admin};
    const QDir schema(QStringLiteral(ZORVA_SOURCE_DIR) + "/sql/schema");
    for (const QString& f : schema.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile file(schema.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        zdb::runSqlScript(admin, QString::fromUtf8(file.readAll()), f);
    }
    ASSERT_EQ(admin.queryValue("select count(*) from rdb$roles where rdb$role_name = 'HANDLOWIEC'").toInt(), 1);
    // A password longer than 30 characters is used whole.
    const QString password = "Tajne-haslo-dluzsze-niz-trzydziesci-znakow";
    const QString user = "ZL_" + tag;
    zdb::runSqlScript(admin, QString("create or alter user %1 password '%2' firstname 'Anna' middlename 'HANDLOWIEC' lastname 'Nowak' using plugin Srp;"
                                     "grant HANDLOWIEC to %1;").arg(user, password));
    struct DropUser { zdb::Database& d; QString u; ~DropUser() { try { zdb::runSqlScript(d, "drop user " + u + " using plugin Srp;"); } catch (...) {} } } dropUser{admin, user};

    QDir().mkpath(UserIniFolder());
    UserIni = OpenUserIni();
    OpenSetupIni()->writeString("Database", "Path", dbPath);
    TFMainDM dm;
    const LoginDefaults d = LoadLoginDefaults(dm);
    EXPECT_FALSE(d.embedded);
    EXPECT_EQ(d.server, srv.host);
    ASSERT_TRUE(LoginConnect(dm, user.toLower(), password));
    EXPECT_EQ(LoginUser, user);
    EXPECT_EQ(UserRole, "HANDLOWIEC");
    EXPECT_EQ(UserFirstName, "Anna");
    EXPECT_EQ(UserLastName, "Nowak");
    EXPECT_EQ(dm.IBDatabase1.queryValue("select current_role from rdb$database").toString(), "HANDLOWIEC");
    dm.IBDatabase1.disconnect();
    // A password cut to 30 characters is a wrong password.
    EXPECT_THROW(LoginConnect(dm, user, password.left(30)), zdb::DbError);
    EXPECT_FALSE(dm.IBDatabase1.connected());

    // The form: a wrong password shows the server's message and keeps the form
    // open; the right one signs in and closes it.
    {
        platform::RecordingMessageService messages;
        UserIni->writeString("Database", "username", user);
        UserIni->writeString("Database", "password", Encode("wrong"));
        TFlogin login(dm);
        EXPECT_EQ(login.user_edit->currentText(), user);
        EXPECT_EQ(login.Pass_Edit->text(), "wrong");
        login.show();
        login.accept();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, "Error...");
        EXPECT_TRUE(login.isVisible());
        EXPECT_FALSE(dm.IBDatabase1.connected());
        login.Pass_Edit->setText(password);
        login.accept();
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_EQ(UserRole, "HANDLOWIEC");
        EXPECT_EQ(Decode(UserIni->readString("Database", "password")), password);
    }
    dm.IBDatabase1.disconnect();
    UserIni.reset();
}

// The login form on the embedded demo database: the stock account is offered
// when nothing is remembered, typed names become upper case, changing the user
// clears the password, and OK signs in.
TEST(LoginForm, EmbeddedDemoDatabase)
{
    TestDatabase copy;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir::setCurrent(home.path());
    QDir().mkpath(UserIniFolder());
    UserIni = OpenUserIni();
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG", home.filePath("ZORVA500.LNG")));
    LngIni = OpenLanguageFile();
    UiLanguageCode = "PL";
    OpenSetupIni()->writeString("Database", "Path", copy.path());
    platform::RecordingMessageService messages;
    TFMainDM dm;
    {
        TFlogin login(dm);
        EXPECT_EQ(login.user_edit->currentText(), "SYSDBA");
        EXPECT_EQ(login.Pass_Edit->text(), "plumtreez");
        login.show();
        // Another language translates the form at once; it is stored only after signing in.
        auto* title = login.findChild<QLabel*>("title_Label");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Logowanie");
        const int en = login.lng_cb->findText("EN");
        ASSERT_GE(en, 0);
        login.lng_cb->setCurrentIndex(en);
        emit login.lng_cb->activated(en);
        EXPECT_NE(title->text(), "Logowanie");
        EXPECT_EQ(UiLanguageCode, "EN");
        EXPECT_TRUE(UserIni->readString("Options", "lng").isEmpty());
        login.user_edit->lineEdit()->clear();
        QTest::keyClicks(login.user_edit->lineEdit(), "sysdba");
        EXPECT_EQ(login.user_edit->currentText(), "SYSDBA");
        EXPECT_TRUE(login.Pass_Edit->text().isEmpty());
        login.Pass_Edit->setText("masterkey");
        login.accept();
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.messages.empty());
    }
    EXPECT_TRUE(dm.IBDatabase1.connected());
    EXPECT_EQ(LoginUser, "SYSDBA");
    EXPECT_TRUE(OpenSetupIni()->valueExists("users", "SYSDBA"));
    EXPECT_EQ(UserIni->readString("Options", "lng"), "EN");
    dm.IBDatabase1.disconnect();
    {
        // The next start offers the remembered user and lists who signed in.
        TFlogin login(dm);
        EXPECT_EQ(login.user_edit->currentText(), "SYSDBA");
        EXPECT_EQ(login.Pass_Edit->text(), "masterkey");
        EXPECT_GE(login.user_edit->findText("SYSDBA"), 0);
        EXPECT_EQ(login.lng_cb->currentText(), "EN");
    }
    UiLanguageCode = "PL";
    UserIni.reset();
    QDir::setCurrent(QDir::tempPath());
}

// Enter in the user-name box, the usual way to sign in, signs in with the
// password the form shows; only a choice from the list or an edited name
// clears it.
TEST(LoginForm, EnterInTheUserBoxKeepsThePasswordShown)
{
    TestDatabase copy;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir::setCurrent(home.path());
    QDir().mkpath(UserIniFolder());
    UserIni = OpenUserIni();
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG", home.filePath("ZORVA500.LNG")));
    LngIni = OpenLanguageFile();
    UiLanguageCode = "PL";
    OpenSetupIni()->writeString("Database", "Path", copy.path());
    UserIni->writeString("Database", "username", "SYSDBA");
    UserIni->writeString("Database", "password", Encode("masterkey"));
    platform::RecordingMessageService messages;
    TFMainDM dm;
    {
        TFlogin login(dm);
        login.show();
        login.activateWindow();
        login.user_edit->setFocus();
        ASSERT_EQ(login.Pass_Edit->text(), "masterkey");
        // A name chosen from the list clears the password.
        emit login.user_edit->activated(login.user_edit->currentIndex());
        EXPECT_TRUE(login.Pass_Edit->text().isEmpty());
        login.Pass_Edit->setText("masterkey");
        login.user_edit->setFocus();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : login.user_edit;
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_FALSE(login.isVisible());
        EXPECT_TRUE(messages.messages.empty());
    }
    EXPECT_TRUE(dm.IBDatabase1.connected());
    EXPECT_EQ(LoginPassword, "masterkey");
    EXPECT_EQ(Decode(UserIni->readString("Database", "password")).trimmed(), "masterkey");
    dm.IBDatabase1.disconnect();
    UserIni.reset();
    QDir::setCurrent(QDir::tempPath());
}

}  // namespace
