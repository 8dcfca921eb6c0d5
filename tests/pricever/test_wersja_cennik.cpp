/*
 * Drives the editor of the settings row (price list version, description and address) from the
 * connection parameters in an ini file, through the open, set and finish calls of its data object,
 * up to the form worked by key strokes. What was saved is read back over a fresh connection, so it
 * counts only once committed. The form tests write an ini file into a temporary folder and make it
 * the current one before the form is created, then restore the old folder at the end. One test has
 * a second process hold the database open while the data object connects.
 */
#include <gtest/gtest.h>

#include "support/FormTexts.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/FbApi.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "pricever/UwersjaCennik.h"
#include "pricever/WersjaCennikLogika.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// The fields are filled by position: database, user, password, role. The role matters as much as
// the user, since the settings row cannot be read without it.
zdb::ConnectParams embeddedParams(const TestDatabase& db)
{
    return {db.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QStringLiteral("KIEROWNIK")};
}

// Works on a connection of its own and commits before that closes, so an open form or data object
// sees the change as one made by another program.
void exec(const TestDatabase& db, const QString& sql, const QVariantMap& params = {})
{
    auto c = db.connect();
    c->executeSql(sql, params);
    c->defaultTransaction().commit();
}

// The column name is pasted into the statement because a parameter can stand for a value but not
// for a name; the id is bound as usual.
QVariant column(const TestDatabase& db, const QString& col, int id)
{
    auto c = db.connect();
    return c->queryValue(QStringLiteral("select %1 from ustawienia where id = :ID").arg(col), {{"ID", id}});
}

}  // namespace

TEST(Tabrevo, ConnectionComesFromSetupIniWithTheManagerRole)
{
    QTemporaryDir dir;
    auto ini = platform::IniFile::open(dir.filePath("ZORVA500.INI"));
    // The ini file has not been written yet, so this first read shows the defaults: an empty path,
    // but the role already set. The role does not come from the file.
    zdb::ConnectParams p = TabrevoConnectParams(*ini);
    EXPECT_TRUE(p.database.isEmpty());
    EXPECT_EQ(p.role, "KIEROWNIK");

    ini->writeString("Database", "Path", "serwer:/bazy/zorva.fdb");
    ini->writeString("Database", "username", "piotr");
    ini->writeString("Database", "password", "Tajne;123");
    p = TabrevoConnectParams(*ini);
    EXPECT_EQ(p.database, "serwer:/bazy/zorva.fdb");
    EXPECT_EQ(p.user, "piotr");
    EXPECT_EQ(p.password, "Tajne;123");   // plain text, not decoded
    EXPECT_EQ(p.role, "KIEROWNIK");
    EXPECT_EQ(p.charset, "UTF8");

    // Without a database path nothing is tried and the message names the key.
    TWersjaCennikData data;
    // The flag shows the order inside open: the missing path is noticed before the login prompt
    // would be called, so the user is not asked for a password that could not be used.
    bool prompted = false;
    data.loginPrompt = [&](zdb::ConnectParams&) { prompted = true; return true; };
    QString error;
    EXPECT_EQ(data.open(TabrevoConnectParams(*platform::IniFile::open(dir.filePath("none.INI"))), &error),
              TWersjaCennikData::OpenResult::Failed);
    EXPECT_FALSE(prompted);
    EXPECT_TRUE(error.contains("Path"));
    EXPECT_FALSE(data.IBDatabase1.connected());
}

TEST(Tabrevo, VersionTakesDigitsOnly)
{
    struct Case { const char* text; bool ok; };
    // Empty text is allowed, so the field can be cleared. The length limit lies between the fourth
    // and fifth case: 10 digits pass, 11 do not. The last case is a digit outside ASCII, which is
    // refused although Unicode counts it as a digit; it is also why the texts are read as UTF-8.
    const Case cases[] = {{"", true}, {"0", true}, {"12", true}, {"0123456789", true}, {"12345678901", false},
                          {"1.2", false}, {"a", false}, {"1 ", false}, {"-1", false}, {"١", false}};
    for (const Case& c : cases) EXPECT_EQ(WersjaTextAllowed(QString::fromUtf8(c.text)), c.ok) << c.text;
}

TEST(Tabrevo, OkKeepsAndCancelDiscardsTheFirstRow)
{
    TestDatabase db;
    // Uses the same "first row" rule as the tool, taken before the second row is added, so the
    // later checks can address both rows by id.
    const int id = db.connect()->queryValue("select first 1 id from ustawienia").toInt();
    exec(db, "update ustawienia set cennik_opis = 'Cennik', cennik_v = '12', cennik_url = 'http://a/c.ver'");
    // A second settings row: the tool edits the first row the select returns.
    exec(db, "insert into ustawienia (id, cennik_opis) values (:ID, 'Drugi')", {{"ID", id + 1000}});

    TWersjaCennikData data;
    QString error;
    ASSERT_EQ(data.open(embeddedParams(db), &error), TWersjaCennikData::OpenResult::Opened) << error.toStdString();
    EXPECT_EQ(data.opis(), "Cennik");
    EXPECT_EQ(data.wersja(), "12");
    EXPECT_EQ(data.url(), "http://a/c.ver");

    data.setWersja("13");
    data.setOpis("");
    data.finish(false);   // close box or "Anuluj"
    EXPECT_EQ(column(db, "cennik_v", id).toString(), "12");
    // After a refused save the object itself is back at the stored value, so the next edit starts
    // from 12 and the setters have to be called again.
    EXPECT_EQ(data.wersja(), "12");

    data.setWersja("13");
    data.setOpis("");     // empty text is stored as NULL
    data.setUrl("https://cenniki.example/zorva.ver");
    data.finish(true);
    EXPECT_EQ(column(db, "cennik_v", id).toString(), "13");
    EXPECT_FALSE(column(db, "cennik_opis", id).isValid());
    EXPECT_EQ(column(db, "cennik_url", id).toString(), "https://cenniki.example/zorva.ver");
    EXPECT_EQ(column(db, "cennik_opis", id + 1000).toString(), "Drugi");

    // The connection stays usable after CommitRetaining.
    data.setWersja("14");
    data.finish(true);
    EXPECT_EQ(column(db, "cennik_v", id).toString(), "14");
}

TEST(Tabrevo, LoginDialogIsAskedBeforeConnecting)
{
    TestDatabase db;
    TWersjaCennikData data;
    zdb::ConnectParams seen;
    // The prompt gets the parameters by reference, already filled in, and its return value
    // decides: false ends open with Cancelled before a connection is made.
    data.loginPrompt = [&](zdb::ConnectParams& p) { seen = p; return false; };
    QString error;
    EXPECT_EQ(data.open(embeddedParams(db), &error), TWersjaCennikData::OpenResult::Cancelled);
    EXPECT_EQ(seen.database, db.path());
    EXPECT_EQ(seen.user, "SYSDBA");
    EXPECT_EQ(seen.password, "masterkey");
    EXPECT_FALSE(data.IBDatabase1.connected());

    // What the user types in the dialog is what connects. Without the manager
    // role the settings row cannot be read: an error, but the connection is open.
    data.loginPrompt = [&](zdb::ConnectParams& p) { p.user = "piotr"; return true; };
    EXPECT_EQ(data.open(embeddedParams(db), &error), TWersjaCennikData::OpenResult::Failed);
    EXPECT_TRUE(error.contains("USTAWIENIA")) << error.toStdString();
    EXPECT_TRUE(data.IBDatabase1.connected());
    EXPECT_FALSE(data.hasRow());
    exec(db, "grant KIEROWNIK to user PIOTR");
    // The same object is opened again after the failed attempt left it connected. It has to pick
    // up the role granted in between, which the two queries below confirm.
    ASSERT_EQ(data.open(embeddedParams(db), &error), TWersjaCennikData::OpenResult::Opened) << error.toStdString();
    EXPECT_EQ(data.IBDatabase1.queryValue("select current_user from rdb$database").toString(), "PIOTR");
    EXPECT_EQ(data.IBDatabase1.queryValue("select current_role from rdb$database").toString(), "KIEROWNIK");
    EXPECT_TRUE(data.hasRow());

    // A missing database: the message of the server, no connection.
    TWersjaCennikData missing;
    zdb::ConnectParams p = embeddedParams(db);
    p.database = QDir(QFileInfo(db.path()).absolutePath()).filePath("missing.fdb");
    EXPECT_EQ(missing.open(p, &error), TWersjaCennikData::OpenResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(missing.IBDatabase1.connected());
}

TEST(Tabrevo, FormEditsTheRowAndTheVersionEditSwallowsOtherKeys)
{
    TestDatabase db;
    exec(db, "update ustawienia set cennik_opis = 'Cennik', cennik_v = '12'");
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto ini = platform::IniFile::open(dir.filePath("ZORVA500.INI"));
    ini->writeString("Database", "Path", db.path());
    ini->writeString("Database", "username", "SYSDBA");
    ini->writeString("Database", "password", "masterkey");
    platform::RecordingMessageService messages;
    {
        // The form is built first, then given its login prompt, and only then does FormCreate
        // connect and load the row. A prompt set later would come too late for the connection.
        TFwersjaCennik form;
        form.data.loginPrompt = [](zdb::ConnectParams&) { return true; };
        ASSERT_TRUE(form.FormCreate());
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(form.opis_edit->text(), "Cennik");
        EXPECT_EQ(form.wersja_edit->text(), "12");
        // Every caption of the form reads (the tool speaks Polish only).
        EXPECT_EQ(testing_support::MissingCaptions(&form).join('\n').toStdString(), "");
        form.wersja_edit->setFocus();
        // Puts the cursor behind the text without selecting it, so typing appends. From "12", the
        // keys "a.3 x" leave "123" because only the 3 gets through; Backspace and 4 then make
        // "124".
        form.wersja_edit->end(false);
        QTest::keyClicks(form.wersja_edit, "a.3 x");
        EXPECT_EQ(form.wersja_edit->text(), "123");
        QTest::keyClick(form.wersja_edit, Qt::Key_Backspace);
        QTest::keyClicks(form.wersja_edit, "4");
        EXPECT_EQ(form.wersja_edit->text(), "124");
        form.reject();   // the close box discards
        EXPECT_EQ(db.connect()->queryValue("select cennik_v from ustawienia").toString(), "12");
    }
    {
        TFwersjaCennik form;
        form.data.loginPrompt = [](zdb::ConnectParams&) { return true; };
        ASSERT_TRUE(form.FormCreate());
        QTest::keyClicks(form.opis_edit, "X");
        form.BitBtn1->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(db.connect()->queryValue("select cennik_opis from ustawienia").toString(), "CennikX");
    {
        // A missing database: the error box, and the program has to end.
        ini->writeString("Database", "Path", dir.filePath("brak.fdb"));
        TFwersjaCennik form;
        form.data.loginPrompt = [](zdb::ConnectParams&) { return true; };
        EXPECT_FALSE(form.FormCreate());
        // The recorder has been shared by the three forms, so exactly one message also means that
        // the two forms before opened and closed without one.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, "Error...");
    }
    QDir::setCurrent(old);
}

// Tabrevo opens the embedded database that another program holds open: in the
// engine's shared mode at once; held by an engine that keeps it for its
// process alone, with a message in Polish that names ZORVA500.
TEST(Tabrevo, OpensTheDatabaseThatAnotherProgramHolds)
{
    TestDatabase db;
    // The holder inherits the engine settings this process uses, as a second
    // program started on the same machine reads the same ones.
    zdb::fb::prepareEmbeddedEnvironment();
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "held exclusively" : "held in the shared mode");
        QProcess holder;
        // Taken after the engine environment was prepared, so the holder inherits it. In the
        // exclusive pass FIREBIRD is then pointed at the system's engine root, which makes the
        // holder run with that engine's own settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (exclusive) env.insert("FIREBIRD", zdb::fb::systemEngineRoot());
        holder.setProcessEnvironment(env);
        holder.setProcessChannelMode(QProcess::MergedChannels);
        holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.path()});
        ASSERT_TRUE(holder.waitForStarted()) << "isql-fb (package firebird3.0-utils) is needed";
        // A row that comes back proves the holder is attached. Without waiting for it, the open
        // below could win the race and find the database free.
        holder.write("select 'held' from rdb$database;\n");
        QByteArray seen;
        while (!seen.contains("held") && holder.waitForReadyRead(30000)) seen += holder.readAll();
        ASSERT_TRUE(seen.contains("held")) << seen.toStdString();

        TWersjaCennikData data;
        QString error;
        const auto r = data.open(embeddedParams(db), &error);
        if (exclusive) {
            EXPECT_EQ(r, TWersjaCennikData::OpenResult::Failed);
            EXPECT_TRUE(error.startsWith(QStringLiteral("Baza danych %1 jest otwarta przez ZORVA500").arg(db.path())))
                << error.toStdString();
        } else {
            EXPECT_EQ(r, TWersjaCennikData::OpenResult::Opened) << error.toStdString();
            EXPECT_TRUE(data.hasRow());
        }
        // Also called after the failed open of the exclusive pass, so finish has to cope with
        // having no row. Then the holder is told to exit and waited for, so it does not hold the
        // file in a later pass.
        data.finish(false);
        holder.write("exit;\n");
        holder.closeWriteChannel();
        holder.waitForFinished(30000);
    }
}

TEST(Tabrevo, WritesWhatWasTypedAndStaysOpenWhenTheOtherChangedTheSameColumn)
{
    TestDatabase db;
    exec(db, "update ustawienia set cennik_opis = 'Demo 2026', cennik_v = '1', oferta_termin = 14");
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto ini = platform::IniFile::open(dir.filePath("ZORVA500.INI"));
    ini->writeString("Database", "Path", db.path());
    ini->writeString("Database", "username", "SYSDBA");
    ini->writeString("Database", "password", "masterkey");
    platform::RecordingMessageService messages;
    // Selecting everything first makes the typed digits replace the old version instead of being
    // added to it.
    auto typeVersion = [](TFwersjaCennik& form, const char* v) {
        form.wersja_edit->setFocus();
        form.wersja_edit->selectAll();
        QTest::keyClicks(form.wersja_edit, v);
    };
    // Joins the four columns into one text to compare them at once. The coalesce is needed because
    // one NULL in a concatenation makes the whole result NULL.
    const char* row = "select cennik_opis || '/' || cennik_v || '/' || oferta_termin || '/' || "
                      "coalesce(cennik_url, '-') from ustawienia";
    {
        TFwersjaCennik form;
        form.data.loginPrompt = [](zdb::ConnectParams&) { return true; };
        ASSERT_TRUE(form.FormCreate());
        // The main program saves its settings window meanwhile.
        exec(db, "update ustawienia set oferta_termin = 30, cennik_url = 'http://inny/c.ver'");
        typeVersion(form, "2");
        form.BitBtn1->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // Only the version comes from the form. The term 30 and the address were changed by the other
    // connection after the form had loaded, and they survive, so the save writes the edited column
    // and not the whole old row.
    EXPECT_EQ(db.connect()->queryValue(row).toString(), "Demo 2026/2/30/http://inny/c.ver");
    EXPECT_TRUE(messages.questions.empty());
    {
        TFwersjaCennik form;
        form.data.loginPrompt = [](zdb::ConnectParams&) { return true; };
        ASSERT_TRUE(form.FormCreate());
        exec(db, "update ustawienia set cennik_v = '5'");
        typeVersion(form, "3");
        // Here both sides changed cennik_v: the form loaded 2, the other connection stored 5, the
        // user typed 3. Answering Yes drops the 3, reads the 5 into the edit and leaves the form
        // open.
        messages.answers = {platform::MessageAnswer::Yes};
        form.BitBtn1->click();
        EXPECT_NE(form.result(), QDialog::Accepted);
        ASSERT_EQ(messages.questions.size(), 1u);
        EXPECT_TRUE(messages.questions[0].text.startsWith("Rekord został zmieniony przez innego użytkownika."));
        EXPECT_EQ(form.wersja_edit->text(), "5");   // read again
        EXPECT_TRUE(messages.messages.empty());
    }
    EXPECT_EQ(db.connect()->queryValue(row).toString(), "Demo 2026/5/30/http://inny/c.ver");
    QDir::setCurrent(old);
}
