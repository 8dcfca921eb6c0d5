/*
 * Tests backing up and restoring the program's Firebird database on throwaway databases, from the
 * plain functions through the backup form to closing the launcher and a loopback server. A typical
 * test takes tableCounts, runs RunBackup, RunSafeRestore or a button of the form, and compares the
 * counts again to show that the data was restored or left alone. Hooks stand in for the file
 * dialogs and the password prompt. RecordingMessageService collects errors and questions and gives
 * the answers queued beforehand, so an answer must be pushed before the click that asks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdlib>

#include <sys/stat.h>

#include "app/BackupLogika.h"
#include "app/MainZorva500Logika.h"
#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "app/UBackup.h"
#include "common/Common.h"
#include "common/Options.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "support/FixedClock.h"
#include "support/TestDatabase.h"

namespace {

// Every table's row count, to show that a run changed nothing.
QMap<QString, int> tableCounts(const QString& dbName, const QString& password = "masterkey")
{
    // Uses an attachment of its own and closes it before returning. It therefore sees only
    // committed rows, and it is not one more connection when a restore follows.
    zdb::Database db;
    db.setParams({dbName, "SYSDBA", password, QString()});
    db.connect();
    QMap<QString, int> m;
    QStringList tables;
    {
        // The block ends the statement before the connection is used for the counts and closed.
        zdb::Statement st(db, &db.defaultTransaction());
        // Firebird pads system names with blanks, hence the trim. The conditions leave out system
        // tables and views, whose `rdb$view_blr` is not null.
        st.prepare("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null");
        st.execute();
        std::vector<QVariant> row;
        while (st.fetch(row)) tables << row[0].toString();
    }
    // The names are quoted because they are taken exactly as stored. Unquoted names are stored in
    // capitals, so callers look up "KLIENT", not "klient"; a misspelt key would quietly read as 0.
    for (const QString& t : tables) m[t] = db.queryValue("select count(*) from \"" + t + "\"").toInt();
    // Triggers are counted under a key of their own, so comparing two maps also notices a restore
    // that lost triggers.
    m["#triggers"] = db.queryValue("select count(*) from rdb$triggers where rdb$system_flag = 0").toInt();
    db.disconnect();
    return m;
}

TEST(BackupLogika, FileNameTargetsAndFolder)
{
    // Date and time are zero-padded and run together: 9:05 on 31 December 2019 becomes
    // 20191231_0905, so names of one version sort by time.
    EXPECT_EQ(BackupFileName("7.13.4", QDateTime(QDate(2019, 12, 31), QTime(9, 5))), "ZORVA500_7.13.4_20191231_0905.fbk");
    struct T { const char* name; const char* host; const char* path; };
    // The first colon ends the host only when more than a drive letter stands before it.
    // "C:\Dane\ZORVA.FDB" is all path, while "serwer:C:\Dane\z.fdb" splits once and keeps the
    // drive in the path. A port, as in "localhost/3051", stays with the host.
    const T targets[] = {
        {"/var/db/zorva.fdb", "", "/var/db/zorva.fdb"},
        {"C:\\Dane\\ZORVA.FDB", "", "C:\\Dane\\ZORVA.FDB"},
        {"serwer:/var/db/z.fdb", "serwer", "/var/db/z.fdb"},
        {"localhost/3051:/tmp/z.fdb", "localhost/3051", "/tmp/z.fdb"},
        {"serwer:C:\\Dane\\z.fdb", "serwer", "C:\\Dane\\z.fdb"},
    };
    for (const T& t : targets) {
        const BackupTarget b = BackupTargetOf(t.name);
        EXPECT_EQ(b.host, t.host) << t.name;
        EXPECT_EQ(b.path, t.path) << t.name;
    }
    struct F { const char* in; const char* out; };
    // A folder gets its closing separator only when it has none, so applying the function twice
    // changes nothing. A Windows path keeps its backslash and gets no slash after it.
    const F folders[] = {{"/kopie", "/kopie/"}, {"/kopie/", "/kopie/"}, {"C:\\kopie\\", "C:\\kopie\\"}, {"  ", ""}, {"", ""}};
    for (const F& f : folders) EXPECT_EQ(BackupFolderText(f.in), f.out) << f.in;
}

// Fixture for the form on its own copy of the database. Each test starts with `db` connected and
// an empty temporary folder as the current one. TearDown runs before the members are destroyed, so
// the connection is closed before `copy` goes, and the process has left `home` before that folder
// is deleted.
class BackupForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = QDir::currentPath();
        QDir::setCurrent(home.path());
        UiLanguageCode = "PL";
        db = copy.connect();
    }
    void TearDown() override
    {
        db.reset();
        QDir::setCurrent(previous);
    }
    std::shared_ptr<platform::IniFile> ini() { return OpenSetupIni(); }
    std::unique_ptr<TFBackup> form()
    {
        auto f = std::make_unique<TFBackup>(*db);
        // The hook reads the member `password` when the form asks, not when the form is made, so a
        // test may change it at any time before the click.
        f->passwordHook = [this](const QString&, const QString&) { return password; };
        return f;
    }
    // Backup names and the stored date follow the program's clock.
    FixedClock clock{QDateTime(QDate(2019, 12, 31), QTime(9, 5))};
    QString previous;
    QTemporaryDir home;
    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
    QString password = "masterkey";
    platform::RecordingMessageService messages;
};

TEST_F(BackupForm, OptionsFollowAndWriteTheSetupIni)
{
    auto f = form();
    // Nothing has been written to the setup INI yet, so these are the defaults: asking is on, the
    // automatic backup is off.
    EXPECT_TRUE(f->pytaj_cb->isChecked());
    EXPECT_FALSE(f->autoKopia_cb->isChecked());
    EXPECT_TRUE(f->autoKopia_cb->isEnabled());
    // A widget on a hidden page cannot take the focus, so the form is shown and the options page
    // brought to the front before any typing.
    f->show();
    f->PageControl1->setCurrentWidget(f->Opcje_Page);
    f->pytaj_cb->click();
    EXPECT_FALSE(ini()->readBool("backup", "AskForBackup", true));
    EXPECT_FALSE(f->autoKopia_cb->isEnabled());
    // Asking has to be switched on again first: click() on a disabled box does nothing, and the
    // automatic backup could not be ticked.
    f->pytaj_cb->click();
    f->autoKopia_cb->click();
    EXPECT_TRUE(ini()->readBool("backup", "AutoBackup", false));
    f->Path_edit->setFocus();
    QTest::keyClicks(f->Path_edit, home.path() + "/kopie");
    f->pass_edit->setFocus();   // leaving the path saves it with a separator
    QTest::keyClicks(f->pass_edit, "tajne");
    // Nothing takes the focus from the password field before this, so the check below shows that a
    // password is stored even when the window is closed straight after typing.
    f->close();
    EXPECT_EQ(ini()->readString("backup", "Path"), home.path() + "/kopie/");
    EXPECT_EQ(ini()->readString("backup", "AdminPassword"), "tajne");
    // Read back by a new form.
    auto g = form();
    EXPECT_TRUE(g->autoKopia_cb->isChecked());
    EXPECT_EQ(g->Path_edit->text(), home.path() + "/kopie/");
}

// With no password the run ends silently: no message, no output and no file name stored. The
// connection staying open shows that the backup never began, since a finished one leaves it
// closed.
TEST_F(BackupForm, EmptyPasswordDoesNothing)
{
    password.clear();
    auto f = form();
    // A usable file name is offered all the same, so only the missing password can be what stops
    // the run.
    f->saveFileHook = [this](const QString&, const QString& proposed) { return home.filePath(proposed); };
    f->Backup_btn->click();
    EXPECT_TRUE(db->connected());
    EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(ini()->valueExists("backup", "fileName"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BackupForm, BackupThenRestoreReplacesTheDatabaseAndKeepsTheOldFile)
{
    const auto demo = tableCounts(copy.path());
    // Taken before the restore, which puts a new file in the database's place; the new file must
    // have the same permissions.
    const QFile::Permissions permissions = QFileInfo(copy.path()).permissions();
    auto f = form();
    QString proposed;
    f->saveFileHook = [&](const QString&, const QString& p) { proposed = p; return home.filePath(p); };
    f->Backup_btn->click();
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    EXPECT_EQ(proposed, "ZORVA500_" + VersionText() + "_20191231_0905.fbk");
    EXPECT_TRUE(f->Memo1->toPlainText().endsWith("--- OK ---"));
    // The memo holds the run's progress lines, not just the closing OK.
    EXPECT_GT(f->Memo1->blockCount(), 100);
    // A backup leaves the form's connection closed, so whoever uses `db` afterwards must connect
    // again, as the next step does.
    EXPECT_FALSE(db->connected());
    EXPECT_EQ(ini()->readString("backup", "fileName"), home.filePath(proposed));
    EXPECT_EQ(ini()->readString("backup", "date"), "2019-12-31");

    // A customer added after the backup.
    db->connect();
    // This row tells the files apart: it must survive a "No", be missing from the restored
    // database, and still be in the old file kept beside it.
    db->executeSql("insert into klient (klient_id, nazwa, adres, miasto, typ) values (90200, 'Po kopii', 'A', 'B', 0)");
    // Without the commit, tableCounts, which reads through another attachment, would not see the
    // row.
    db->defaultTransaction().commit();
    f->openFileHook = [&](const QString&) { return home.filePath(proposed); };
    // "Nie" changes nothing.
    messages.answers.push_back(platform::MessageAnswer::No);
    f->Restore_btn->click();
    ASSERT_EQ(messages.questions.size(), 1u);
    // The question has to name both the database to be replaced and the backup to be read.
    EXPECT_TRUE(messages.questions[0].text.contains(copy.path()));
    EXPECT_TRUE(messages.questions[0].text.contains(proposed));
    EXPECT_TRUE(db->connected());
    // The refused restore left the connection open. It is closed here, so the confirmed restore
    // below starts without one.
    db->disconnect();
    EXPECT_EQ(tableCounts(copy.path())["KLIENT"], demo["KLIENT"] + 1);

    messages.answers.push_back(platform::MessageAnswer::Yes);
    f->Restore_btn->click();
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    EXPECT_TRUE(f->Memo1->toPlainText().contains("--- OK ---"));
    EXPECT_EQ(tableCounts(copy.path()), demo);
    EXPECT_EQ(QFileInfo(copy.path()).permissions(), permissions);   // open to whom it was, no wider
    // The old file keeps its base name and gets the clock's time to the second: test.fdb at
    // 09:05:00 becomes test_20191231_090500.fdb.
    const QString kept = QFileInfo(copy.path()).absolutePath() + "/test_20191231_090500.fdb";
    ASSERT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(tableCounts(kept)["KLIENT"], demo["KLIENT"] + 1);
}

TEST_F(BackupForm, FailedRunsShowTheErrorAndChangeNothing)
{
    const auto demo = tableCounts(copy.path());
    // The name of the last good backup; every failed run below must leave it as it is.
    ini()->writeString("backup", "fileName", "poprzednia.fbk");
    // A good backup to damage.
    db->disconnect();
    ASSERT_TRUE(RunBackup(copy.path(), "masterkey", home.filePath("dobra.fbk"), {}).ok);
    QFile good(home.filePath("dobra.fbk"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // Writes a file into the temporary folder and returns its full path, ready to be handed to a
    // hook.
    auto write = [&](const QString& name, const QByteArray& b) {
        QFile out(home.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b);
        return home.filePath(name);
    };
    // Half of a real backup begins correctly and then breaks off, whereas the text file below is
    // wrong from its first byte. Both must give the same message.
    const QString cut = write("polowa.fbk", bytes.left(bytes.size() / 2));
    const QString junk = write("tekst.fbk", QByteArray("to nie jest kopia bazy\n").repeated(100));
    QDir(home.path()).mkdir("ro");
    QFile::setPermissions(home.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);

    // A file that is no backup is said so in the interface language.
    struct Case { const char* name; bool restore; QString file; const char* said; };
    const Case cases[] = {
        {"cut backup", true, cut, "Plik nie jest kopią zapasową bazy danych albo jest uszkodzony."},
        {"not a backup", true, junk, "Plik nie jest kopią zapasową bazy danych albo jest uszkodzony."},
        {"unwritable folder", false, home.filePath("nie/ma/takiego/folderu/x.fbk"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->connect();
        // The recorder keeps messages across cases; without clearing, the check for exactly one
        // would count earlier errors too.
        messages.messages.clear();
        auto f = form();
        f->saveFileHook = [&](const QString&, const QString&) { return c.file; };
        f->openFileHook = [&](const QString&) { return c.file; };
        messages.answers.push_back(platform::MessageAnswer::Yes);
        if (c.restore) f->Restore_btn->click();
        else f->Backup_btn->click();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
        EXPECT_TRUE(messages.messages[0].text.contains(QString::fromUtf8(c.said))) << messages.messages[0].text.toStdString();
        EXPECT_FALSE(f->Memo1->toPlainText().contains("--- OK ---"));
        EXPECT_EQ(ini()->readString("backup", "fileName"), "poprzednia.fbk");
        EXPECT_EQ(tableCounts(copy.path()), demo);
        EXPECT_EQ(QDir(home.path()).entryList({"*.fdb"}).size(), 0);
    }
    // Nothing is left beside the database either: no half-restored file, and no dated copy of the
    // old one, which only a successful restore keeps.
    EXPECT_EQ(QDir(QFileInfo(copy.path()).absolutePath()).entryList({"*.fdb"}), QStringList{"test.fdb"});
}

// Only a database of this program at the program's version replaces the
// database; anything else is refused with the reason, and the old file stays.
TEST_F(BackupForm, RestoreRefusesABackupOfAnotherDatabaseOrVersion)
{
    const auto demo = tableCounts(copy.path());
    db->disconnect();
    // A database of another program, and one of this program at another version.
    const QString otherDb = home.filePath("inna.fdb");
    {
        zdb::Database o;
        o.setParams({otherDb, "SYSDBA", "masterkey", QString()});
        o.createDatabase();
        // The database is valid and its backup succeeds, but it has no USTAWIENIA table, so the
        // refusal must come from a check of the content and not from a failed restore.
        o.executeImmediate("create table jezyki_obce (id integer)");
        o.defaultTransaction().commit();
        o.disconnect();
    }
    ASSERT_TRUE(RunBackup(otherDb, "masterkey", home.filePath("inna.fbk"), {}).ok);
    // A second copy, so that changing the version does not touch the database the restore is aimed
    // at.
    testing_support::TestDatabase older;
    {
        auto o = older.connect();
        // Everything else in this copy stays as it was, so only the version can be the reason for
        // the refusal.
        o->executeSql("update ustawienia set baza_v = '1.0'");
        o->defaultTransaction().commit();
    }
    ASSERT_TRUE(RunBackup(older.path(), "masterkey", home.filePath("stara.fbk"), {}).ok);

    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    struct Case { const char* file; const char* reason; };
    const Case cases[] = {
        {"inna.fbk", "brak tabeli USTAWIENIA"},
        {"stara.fbk", "Wersja bazy w kopii nie pasuje do wersji programu."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        db->connect();
        messages.messages.clear();
        auto f = form();
        f->openFileHook = [&](const QString&) { return home.filePath(c.file); };
        messages.answers.push_back(platform::MessageAnswer::Yes);
        f->Restore_btn->click();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.contains(c.reason)) << messages.messages[0].text.toStdString();
        EXPECT_TRUE(messages.messages[0].text.contains("Baza danych nie została zmieniona.")) << messages.messages[0].text.toStdString();
        EXPECT_FALSE(f->Memo1->toPlainText().contains("--- OK ---"));
        EXPECT_EQ(tableCounts(copy.path()), demo);
        EXPECT_EQ(QDir(QFileInfo(copy.path()).absolutePath()).entryList({"*.fdb"}), QStringList{"test.fdb"});
    }
}

// With another attachment to the database the restore is refused before it
// starts, naming how many are connected.
TEST_F(BackupForm, RestoreWithOthersConnectedIsRefused)
{
    const auto demo = tableCounts(copy.path());
    // The fixture's own connection is open during this backup: unlike a restore, a backup does not
    // need the database to itself.
    ASSERT_TRUE(RunBackup(copy.path(), "masterkey", home.filePath("dobra.fbk"), {}).ok);
    db->connect();
    auto other = copy.connect();   // another workstation
    auto f = form();
    f->openFileHook = [&](const QString&) { return home.filePath("dobra.fbk"); };
    messages.answers.push_back(platform::MessageAnswer::Yes);
    f->Restore_btn->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    // The form's own connection is not counted: `db` and `other` are both attached, and the text
    // speaks of 1.
    EXPECT_TRUE(messages.messages[0].text.contains("połączonych jest jeszcze 1 innych")) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[0].text.contains("Baza danych nie została zmieniona."));
    EXPECT_TRUE(f->Memo1->toPlainText().isEmpty());   // nothing ran
    other.reset();
    EXPECT_EQ(tableCounts(copy.path()), demo);
    EXPECT_EQ(QDir(QFileInfo(copy.path()).absolutePath()).entryList({"*.fdb"}), QStringList{"test.fdb"});
}

// While a backup is restored no other program can attach to the database
// (it would save into the file about to be replaced); one that tries is told
// the database is being restored. Afterwards both the restored database and
// the old one, kept beside it, take attachments again.
TEST_F(BackupForm, NoOtherProgramAttachesWhileARestoreRuns)
{
    db->disconnect();
    const QString fbk = home.filePath("dobra.fbk");
    ASSERT_TRUE(RunBackup(copy.path(), "masterkey", fbk, {}).ok);
    // Counts the output lines the restore reports, which serves as a measure of how far it has
    // got.
    int lines = 0;
    QString refused;
    bool attached = false;
    const BackupOutcome out = RunSafeRestore(copy.path(), "masterkey", fbk, QDateTime(QDate(2019, 12, 31), QTime(9, 5)),
                                             [&](const QString&) {
                                                 // By the tenth line the restore is under way.
                                                 // Testing for exactly 10 makes one attempt only, in
                                                 // the middle of the run.
                                                 if (++lines != 10) return;
                                                 try {
                                                     auto other = copy.connect();   // another workstation
                                                     attached = true;
                                                 } catch (const std::exception& e) {
                                                     refused = platform::dbErrorText(e);   // as the program shows it
                                                 }
                                             },
                                             VersionText());
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_FALSE(attached);
    EXPECT_EQ(refused.toStdString(),
              "Baza danych jest w tej chwili zamknięta: trwa wczytywanie kopii zapasowej. Spróbuj ponownie za chwilę.");
    const QString kept = QFileInfo(copy.path()).absolutePath() + "/test_20191231_090500.fdb";
    // tableCounts attaches to the file it reads, so these two calls would throw if either database
    // were still closed to others.
    EXPECT_FALSE(tableCounts(copy.path()).empty());
    EXPECT_FALSE(tableCounts(kept).empty());
}

// A restore can be cancelled: the partial file goes, the database stays; a
// partial file of an earlier, killed run is removed by the next restore.
TEST_F(BackupForm, RestoreCanBeCancelledAndLeavesNoPartialFile)
{
    const auto demo = tableCounts(copy.path());
    db->disconnect();
    const QString fbk = home.filePath("dobra.fbk");
    ASSERT_TRUE(RunBackup(copy.path(), "masterkey", fbk, {}).ok);
    const QString folder = QFileInfo(copy.path()).absolutePath();
    // The name has the form of a partial file but a different time from this run's, so it must be
    // found by its pattern and cannot merely be overwritten.
    const QString leftover = folder + "/test_restore_20200101_000000.fdb";
    {
        QFile f(leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("po przerwanym wczytywaniu");
    }
    // Atomic, so the flag may be set and read on different threads. It must outlive the call,
    // which gets only its address.
    std::atomic<bool> cancel{false};
    int lines = 0;
    const BackupOutcome out = RunSafeRestore(copy.path(), "masterkey", fbk, QDateTime(QDate(2019, 12, 31), QTime(9, 5)),
                                             [&](const QString&) {
                                                 // Waiting for twenty lines makes sure the cancel
                                                 // hits a restore that has already begun writing.
                                                 if (++lines == 20) cancel = true;
                                             },
                                             VersionText(), &cancel);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, "Wczytywanie kopii przerwane.");
    EXPECT_EQ(out.note, "Baza danych nie została zmieniona.");
    // Both the planted leftover and this run's own partial file are gone.
    EXPECT_EQ(QDir(folder).entryList({"*.fdb"}), QStringList{"test.fdb"});
    EXPECT_EQ(tableCounts(copy.path()), demo);

    // Through the form: Anuluj while the restore runs.
    db->connect();
    auto f = form();
    f->openFileHook = [&](const QString&) { return fbk; };
    messages.answers.push_back(platform::MessageAnswer::Yes);
    bool shown = false;
    // The click on Restore_btn below returns only when the run is over, so the cancel has to come
    // from inside it. Each new output line gives the chance, and the first one that finds the
    // button usable presses it.
    QMetaObject::Connection c = QObject::connect(f->Memo1, &QPlainTextEdit::textChanged, f.get(), [&] {
        if (f->Anuluj_btn->isVisible() && f->Anuluj_btn->isEnabled()) {
            shown = true;
            f->Anuluj_btn->click();
        }
    });
    // Children of a form that is not shown are never visible, and the handler above would then
    // never press the button.
    f->show();
    f->Restore_btn->click();
    QObject::disconnect(c);
    EXPECT_TRUE(shown);
    // A cancelled run is reported like a failed one, with one message.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("Wczytywanie kopii przerwane.")) << messages.messages[0].text.toStdString();
    EXPECT_FALSE(f->Anuluj_btn->isVisible());
    EXPECT_EQ(QDir(folder).entryList({"*.fdb"}), QStringList{"test.fdb"});
    EXPECT_EQ(tableCounts(copy.path()), demo);
}

// Started from a terminal (a session whose controlling terminal waits for
// input), a restore of a cut backup ends with an error instead of asking on
// the terminal for the next volume. The restore runs in a child of this test
// binary under `script`, which gives it a terminal that never answers.
TEST(BackupTerminal, CutBackupFromATerminalFailsInsteadOfAsking)
{
    // The same test plays both parts. With the variable set it is the child: it runs the restore
    // and returns before the code that would start yet another child.
    if (const char* probe = std::getenv("ZORVA_RESTORE_PROBE")) {
        const QStringList a = QString::fromLocal8Bit(probe).split('|');
        // The two paths are joined by "|", so a path containing that character would give more
        // than two parts and stop here.
        ASSERT_EQ(a.size(), 2);
        const BackupOutcome out = RunSafeRestore(a[0], "masterkey", a[1], QDateTime::currentDateTime(), {}, VersionText());
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.note, "Baza danych nie została zmieniona.");
        EXPECT_EQ(QDir(QFileInfo(a[0]).absolutePath()).entryList({"*.fdb"}), QStringList{QFileInfo(a[0]).fileName()});
        return;
    }
    testing_support::TestDatabase copy;
    QTemporaryDir home;
    const QString fbk = home.filePath("dobra.fbk");
    ASSERT_TRUE(RunBackup(copy.path(), "masterkey", fbk, {}).ok);
    QFile good(fbk);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QString cut = home.filePath("polowa.fbk");
    {
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(good.readAll().left(good.size() / 2));
    }
    // The link is resolved here because /proc/self/exe, used inside the command, would mean
    // whichever program opens it and not this binary.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZORVA_RESTORE_PROBE", copy.path() + "|" + cut);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child's standard input stays open and silent: a question would wait.
    child.start("script", {"-qec", self + " --gtest_color=no --gtest_filter=BackupTerminal.CutBackupFromATerminalFailsInsteadOfAsking", "/dev/null"});
    ASSERT_TRUE(child.waitForStarted()) << "script (package bsdutils) is needed";
    // Two minutes without an end is taken as a question waiting for an answer.
    const bool ended = child.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!ended) {
        // Ended in order: an engine killed outright may leave shared locks taken.
        child.terminate();
        if (!child.waitForFinished(30000)) child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the restore waits on the terminal:\n" << output.toStdString();
    // The exit code alone would not do: a filter that matches no test also ends with 0. The line
    // proves that the one test ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(tableCounts(copy.path())["USTAWIENIA"], 1);
}

// A backup holds the whole database: it is owner-only (0600) whatever the
// umask, also when it replaces a file others could read, and a run refused
// at once leaves a file that was there as it was.
TEST_F(BackupForm, BackupFilesAreOwnerOnly)
{
    db->disconnect();
    // With this mask an ordinary new file would be 0644, so 0600 can only come from the backup
    // itself. The mask belongs to the whole process and is put back at the end.
    const mode_t savedMask = ::umask(022);
    const QString fresh = home.filePath("nowa.fbk");
    const QString old = home.filePath("stara.fbk");
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stara kopia");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0644), 0);
    // The database path does not exist, so the run fails; the 11 bytes of "stara kopia" checked
    // next show that the target was not emptied first.
    EXPECT_FALSE(RunBackup(copy.path() + ".brak", "masterkey", old, {}).ok);
    EXPECT_EQ(QFileInfo(old).size(), 11);
    // One target is new and the other already exists as 0644, so both creating and replacing are
    // covered.
    for (const QString& file : {fresh, old}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(RunBackup(copy.path(), "masterkey", file, {}).ok);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask drops the file type bits and leaves the permissions alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Far more than the 11 bytes of the old text, so the file really was replaced by a backup.
        EXPECT_GT(st.st_size, 10000);
    }
    // A run that fails removes the file it made, and makes none readable.
    EXPECT_FALSE(RunBackup(copy.path() + ".brak", "masterkey", home.filePath("zla.fbk"), {}).ok);
    EXPECT_FALSE(QFileInfo::exists(home.filePath("zla.fbk")));
    ::umask(savedMask);
}

TEST_F(BackupForm, ExitModeWithAutoBackupBacksUpIntoTheFolder)
{
    // Automatic backup, password and folder are all in the INI, so the run below needs no hook and
    // no answer.
    ini()->writeBool("backup", "AutoBackup", true);
    ini()->writeString("backup", "AdminPassword", "masterkey");
    ini()->writeString("backup", "path", home.path());
    db->disconnect();
    RunExitBackup(*db, nullptr);
    const QStringList made = QDir(home.path()).entryList({"ZORVA500_*.fbk"});
    ASSERT_EQ(made.size(), 1);
    // The folder was stored without a closing separator, yet the recorded name has one between
    // folder and file.
    EXPECT_EQ(ini()->readString("backup", "fileName"), home.path() + "/" + made[0]);
    EXPECT_EQ(ini()->readString("backup", "date"), "2019-12-31");
    auto f = form();
    // In exit mode the form is reduced to a single page without its two action buttons.
    f->setExitMode(true);
    EXPECT_TRUE(f->Backup_btn->isHidden());
    EXPECT_TRUE(f->Restore_btn->isHidden());
    EXPECT_EQ(f->PageControl1->count(), 1);
    auto g = form();
    g->setExitMode(false);
    EXPECT_FALSE(g->Restore_btn->isEnabled());
    EXPECT_EQ(g->PageControl1->count(), 2);
}

// Closing the launcher with "Yes" backs the signed-in database up.
TEST(BackupLauncher, ClosingWithYesBacksTheDatabaseUp)
{
    QTemporaryDir home;
    const QString previous = QDir::currentPath();
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir::setCurrent(home.path());
    // Puts the process globals back even when an ASSERT leaves the test early. It is declared
    // after `home`, so it runs before that folder is deleted.
    struct Back { QString p; ~Back() { QDir::setCurrent(p); UserIni.reset(); FMainDM = nullptr; } } back{previous};
    testing_support::TestDatabase copy;
    UiLanguageCode = "PL";
    QDir().mkpath(UserIniFolder());
    UserIni = OpenUserIni();
    UserIni->writeInteger("opcje", "aktualizacja_programu", 0);
    UserIni->writeInteger("opcje", "aktualizacja_cennika", 0);
    auto setup = OpenSetupIni();
    setup->writeString("Database", "Path", copy.path());
    setup->writeBool("backup", "AutoBackup", true);
    setup->writeString("backup", "AdminPassword", "masterkey");
    setup->writeString("backup", "path", home.filePath("kopie"));
    QDir(home.path()).mkdir("kopie");
    auto dm = std::make_unique<TFMainDM>();
    FMainDM = dm.get();
    LoadLoginDefaults(*dm);
    ASSERT_TRUE(LoginConnect(*dm, "sysdba", "masterkey"));
    dm->openTables();
    platform::RecordingMessageService messages;
    messages.answers.push_back(platform::MessageAnswer::Yes);
    {
        // The block destroys the window before the checks and before `dm`, whose database the hook
        // uses.
        TFMainZorva500 win;
        win.backupHook = [&] { RunExitBackup(dm->IBDatabase1, &win); };
        win.show();
        // Closing asks the question, and the queued "Yes" leads to the hook, so the backup is
        // finished when close() returns.
        win.close();
    }
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_TRUE(messages.messages.empty());
    const QStringList made = QDir(home.filePath("kopie")).entryList({"ZORVA500_" + VersionText() + "_*.fbk"});
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(setup->readString("backup", "fileName"), home.filePath("kopie") + "/" + made[0]);
    // The next question at exit can name this backup, since its file name was stored.
    EXPECT_TRUE(BackupQuestionText(*setup).contains(made[0]));
    // Done by hand because `messages` is declared later and would otherwise be destroyed before
    // the data module.
    dm.reset();
}

// The same runs on the loopback server: the service gets the server's path.
TEST(BackupServer, BackupRestoreAndFailuresOnTheServer)
{
    testing_support::ServerInfo srv;
    if (!testing_support::testServer(srv)) {
        // In CI a missing server is a failure, so the server runs cannot drop out unnoticed;
        // elsewhere the test is skipped.
        if (testing_support::runningInCI()) FAIL() << "ZORVA_TEST_SERVER is not set in CI";
        GTEST_SKIP() << "no loopback server configured (ZORVA_TEST_SERVER)";
    }
    QTemporaryDir home;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path());
    struct Back { QString p; ~Back() { QDir::setCurrent(p); } } back{previous};
    // The last six characters of the temporary folder's name differ from run to run, which keeps
    // parallel runs apart in the shared server folder.
    const QString tag = QFileInfo(home.path()).fileName().right(6).replace('-', '_');
    const QString local = srv.dataDir + "/bk_" + tag + ".fdb";
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVA_TEST_TEMPLATE_DB), local));
    // Qt's permission flags use one hex digit for each class of user, so 0x6666 is read and write
    // for all; the server may run under another account.
    QFile::setPermissions(local, QFile::Permissions(0x6666));
    // Declared before the connection and the form, so it runs after both are gone. The prefix also
    // catches the backups and the old database that the restore keeps.
    struct Cleanup { QString dir, tag; ~Cleanup() { for (const QString& f : QDir(dir).entryList({"bk_" + tag + "*"})) QFile::remove(dir + "/" + f); } } cleanup{srv.dataDir, tag};
    const QString dbName = srv.host + ":" + local;
    const auto demo = tableCounts(dbName, srv.password);

    zdb::Database db;
    db.setParams({dbName, "SYSDBA", srv.password, QString()});
    db.connect();
    platform::RecordingMessageService messages;
    QString password = srv.password;
    TFBackup f(db);
    f.passwordHook = [&](const QString&, const QString&) { return password; };
    // The server opens this path itself, so the backup lies in its data folder and not in `home`.
    const QString fbk = srv.dataDir + "/bk_" + tag + ".fbk";
    f.saveFileHook = [&](const QString&, const QString&) { return fbk; };
    f.Backup_btn->click();
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    EXPECT_TRUE(f.Memo1->toPlainText().endsWith("--- OK ---"));
    EXPECT_TRUE(QFileInfo::exists(fbk));

    db.connect();
    db.executeSql("insert into klient (klient_id, nazwa, adres, miasto, typ) values (90300, 'Po kopii', 'A', 'B', 0)");
    db.defaultTransaction().commit();
    f.openFileHook = [&](const QString&) { return fbk; };
    messages.answers.push_back(platform::MessageAnswer::Yes);
    f.Restore_btn->click();
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    EXPECT_EQ(tableCounts(dbName, srv.password), demo);

    // A wrong password, then a cut backup: the error, no OK, the database as it was.
    const QString cut = srv.dataDir + "/bk_" + tag + "_cut.fbk";
    {
        QFile in(fbk);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(in.size() / 2));
        out.close();
        QFile::setPermissions(cut, QFile::Permissions(0x6666));
    }
    // Replaces the name stored by the good backup above, so the final check can tell whether a
    // failed run wrote its own.
    OpenSetupIni()->writeString("backup", "fileName", "poprzednia.fbk");
    password = "wrong-password";
    db.connect();
    f.Backup_btn->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_FALSE(f.Memo1->toPlainText().contains("--- OK ---"));
    password = srv.password;
    f.openFileHook = [&](const QString&) { return cut; };
    messages.answers.push_back(platform::MessageAnswer::Yes);
    f.Restore_btn->click();
    // The recorder is not cleared in this test: the first error is from the wrong password, the
    // second from the cut backup.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_FALSE(f.Memo1->toPlainText().contains("--- OK ---"));
    EXPECT_EQ(OpenSetupIni()->readString("backup", "fileName"), "poprzednia.fbk");
    EXPECT_EQ(tableCounts(dbName, srv.password), demo);
}

}  // namespace
