// The customer list on a copy of the demo database, driven through its
// widgets: marks deleted in one statement with their documents, the search
// dialog's conditions kept until Odśwież, the incremental search title, the
// chooser and producer modes, and the CSV of marked rows.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QTabWidget>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStatusBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/Common.h"
#include "documents/customers/KlientLogika.h"
#include "documents/model/UDokumentContext.h"
#include "documents/discounts/UFrameRabat.h"
#include "documents/customers/UKlient.h"
#include "documents/customers/UKlientEdit.h"
#include "documents/customers/UKlientSzukaj.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/DataControls.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

namespace {

// Fixture for driving the customer list. A test prepares rows through db, hands show() a function
// that works the form's widgets from inside the modal loop, and checks the form there and the
// database afterwards. Message boxes go through messages: a test scripts the answers before the
// action that asks, then reads the recorded questions and texts.
class KlientForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // UserIni is a global that outlives the test, so it is swapped for a file in the temporary
        // directory and put back by TearDown. Without that, settings would leak between tests.
        savedUser = UserIni;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        db = copy.connect();
    }
    void TearDown() override { UserIni = savedUser; }

    // Sorted, so comparisons with an expected list do not depend on the order the form shows its
    // rows in.
    static QList<qint64> ids(TFKlient& f)
    {
        QList<qint64> out;
        const int c = f.Klient_IBQ.fieldIndex("KLIENT_ID");
        for (int r = 0; r < f.Klient_IBQ.recordCount(); ++r) out << f.Klient_IBQ.valueAt(r, c).toLongLong();
        std::sort(out.begin(), out.end());
        return out;
    }
    // Zero-based position of a customer in the list, or -1 when it is not there. The same number
    // serves setMarked, setRecNo and the grid model's row, so look it up again after anything that
    // reloads or reorders the list.
    static int row(TFKlient& f, qint64 id)
    {
        const int c = f.Klient_IBQ.fieldIndex("KLIENT_ID");
        for (int r = 0; r < f.Klient_IBQ.recordCount(); ++r)
            if (f.Klient_IBQ.valueAt(r, c).toLongLong() == id) return r;
        return -1;
    }
    // Runs `drive` inside the list's modal loop.
    bool show(bool wybierz, bool producent, std::function<void(TFKlient&)> drive, qint64* chosen = nullptr)
    {
        // PokazKlientow blocks until the form closes, so the callback merely queues the work: the
        // zero timer fires once the form's event loop runs. With the form as its context object,
        // the timer is dropped if the form goes away first.
        return PokazKlientow(nullptr, *db, wybierz, producent, 0, chosen, [drive](TFKlient& f) {
            QTimer::singleShot(0, &f, [&f, drive] {
                // Simulated keys and shortcuts depend on an active window and a focused grid, so
                // both are settled before drive starts.
                f.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
                f.Klient_DBG->setFocus();
                drive(f);
                // Ends the modal loop when drive has left the form open. This also covers a failed
                // ASSERT inside drive, which returns from that lambda alone and not from the test.
                if (f.isVisible()) f.reject();
            });
        });
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::IniFile> savedUser;
    testing_support::TestDatabase copy;
    // Declared after copy and therefore destroyed before it, so the connection is closed while the
    // database copy still exists.
    std::unique_ptr<zdb::Database> db;
    platform::RecordingMessageService messages;
};

// Customer 101 has documents and 150 has none; both are marked. The first Ctrl+Delete is answered
// No and must change nothing, the second is answered Yes and must remove both, while the unmarked
// customer 100 stays.
TEST_F(KlientForm, MarkedCustomersGoWithTheirDocumentsOnYes)
{
    const int docs101 = db->queryValue("select count(*) from DOKUMENT where KLIENT_ID = 101").toInt();
    // With no documents to begin with, the zero count at the end would prove nothing.
    ASSERT_GT(docs101, 0);
    // A second customer without invoices (invoices keep their buyer).
    db->executeSql("insert into KLIENT (KLIENT_ID, NAZWA, ADRES, MIASTO, TYP) values (150, 'Okna Test', 'ul. Polna 1', 'Opole', 0)");
    // Until it is committed, the new row is invisible to other transactions. The retaining form
    // commits it and keeps the transaction context open.
    db->defaultTransaction().commitRetaining();
    show(false, false, [&](TFKlient& f) {
        EXPECT_TRUE(f.Dok_Action->isVisible());
        EXPECT_FALSE(f.Wybierz_Action->isVisible());
        f.Klient_DBG->setMarked(row(f, 101), true);
        f.Klient_DBG->setMarked(row(f, 150), true);
        messages.answers = {platform::MessageAnswer::No};
        QTest::keyClick(f.Klient_DBG, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_TRUE(ids(f).contains(101));
        ASSERT_EQ(messages.questions.size(), 1u);
        // The question ends with the number of marks, so the user sees that more than the current
        // row is at stake.
        EXPECT_TRUE(messages.questions[0].text.endsWith("Zaznaczone: 2"));
        messages.answers = {platform::MessageAnswer::Yes};
        QTest::keyClick(f.Klient_DBG, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_FALSE(ids(f).contains(101));
        EXPECT_FALSE(ids(f).contains(150));
        EXPECT_TRUE(ids(f).contains(100));
    });
    // Asks the database itself, since a row could vanish from the grid without being deleted.
    EXPECT_EQ(db->queryValue("select count(*) from KLIENT where KLIENT_ID in (101, 150)").toInt(), 0);
    EXPECT_EQ(db->queryValue("select count(*) from DOKUMENT where KLIENT_ID = 101").toInt(), 0);
}

// Puts the current row and the single mark on different customers, 150 and 151. The deletion has
// to follow the mark, although the question for one mark carries no "Zaznaczone" count.
TEST_F(KlientForm, OneMarkDeletesTheMarkedRowNotTheCurrentOne)
{
    db->executeSql("insert into KLIENT (KLIENT_ID, NAZWA, ADRES, MIASTO, TYP) values (150, 'Zeta A', 'ul. Polna 1', 'Opole', 0)");
    db->executeSql("insert into KLIENT (KLIENT_ID, NAZWA, ADRES, MIASTO, TYP) values (151, 'Zeta B', 'ul. Polna 2', 'Opole', 0)");
    db->defaultTransaction().commitRetaining();
    show(false, false, [&](TFKlient& f) {
        auto* g = f.Klient_DBG;
        // Clicks the middle of the customer's first cell. The row is looked up at each click, so
        // the helper does not rely on a remembered position.
        auto click = [&](qint64 id, Qt::KeyboardModifiers mods) {
            const QRect r = g->visualRect(g->model()->index(row(f, id), 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, r.center());
        };
        // A is the current row, B the one marked row.
        click(150, Qt::NoModifier);
        // Ctrl+click marks 151 but also makes it current, so the next step moves back to 150.
        // Holding Ctrl with the arrow key keeps the mark in place.
        click(151, Qt::ControlModifier);
        // One key press is enough because the two "Zeta" rows are neighbours; the direction
        // depends on which of them the list shows first. The two asserts below confirm the
        // starting position before anything is deleted.
        QTest::keyClick(g, row(f, 150) < row(f, 151) ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(f.Klient_IBQ.field("KLIENT_ID").asInt64(), 150);
        ASSERT_EQ(g->markCount(), 1);
        messages.answers = {platform::MessageAnswer::Yes};
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(messages.questions.size(), 1u);
        EXPECT_FALSE(messages.questions[0].text.contains("Zaznaczone"));
        EXPECT_TRUE(ids(f).contains(150));
        EXPECT_FALSE(ids(f).contains(151));
        // The mark has to go with its row, or a later action would count a customer that no longer
        // exists.
        EXPECT_EQ(g->markCount(), 0);
    });
    EXPECT_EQ(db->queryValue("select count(*) from KLIENT where KLIENT_ID = 150").toInt(), 1);
    EXPECT_EQ(db->queryValue("select count(*) from KLIENT where KLIENT_ID = 151").toInt(), 0);
}

TEST_F(KlientForm, SearchConditionsStayUntilRefreshAndTypingSearchesTheColumn)
{
    db->executeSql("update KLIENT set MIASTO = 'Warszawa' where KLIENT_ID = 101");
    // A null country does not satisfy any LIKE, not even '%%'. If a country condition survived the
    // refresh, customer 100 would be missing from the final comparison with all.
    db->executeSql("update KLIENT set KRAJ = null where KLIENT_ID = 100");
    db->defaultTransaction().commitRetaining();
    show(false, false, [&](TFKlient& f) {
        const QList<qint64> all = ids(f);
        auto search = [&](const QString& miasto, const QString& kraj) {
            // The hook receives the search dialog before its modal loop starts, so the typing is
            // queued with a zero timer. The texts are captured by value because the hook stays
            // stored in the form after this helper returns.
            f.przedSzukaniem = [=](QDialog& d) {
                auto& s = static_cast<TFKlientSzukaj&>(d);
                QTimer::singleShot(0, &s, [&s, miasto, kraj] {
                    // OK is disabled on opening, the second time too: an earlier condition still
                    // filters the list but does not count as input in the new dialog.
                    EXPECT_FALSE(s.Ok_btn->isEnabled());
                    QTest::keyClicks(s.Miasto_Edit, miasto);
                    QTest::keyClicks(s.Kraj_Edit, kraj);
                    // The field turns typed letters into capitals. In the second search this also
                    // shows that the city field opens empty, although "war" is still in force.
                    EXPECT_EQ(s.Miasto_Edit->text(), miasto.toUpper());
                    s.Ok_btn->click();
                });
            };
            QTest::keyClick(f.Klient_DBG, Qt::Key_F6);
        };
        search("war", "");
        EXPECT_EQ(ids(f), QList<qint64>({101}));
        // Leaving the city blank adds the country condition to the earlier one instead of
        // replacing it, so the result is still 101 alone.
        search("", "pol");   // the city condition stays
        EXPECT_EQ(ids(f), QList<qint64>({101}));
        f.activateWindow();   // back from the search dialog
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.Klient_DBG->setFocus();
        QTest::keyClick(f.Klient_DBG, Qt::Key_F5);
        EXPECT_EQ(ids(f), all);

        // Typing in the name column finds by prefix, any case.
        f.Klient_DBG->setCurrentField("NAZWA");
        QTest::keyClicks(f.Klient_DBG, "fe");
        EXPECT_TRUE(f.Klient_IBQ.field("NAZWA").asString().startsWith("Fe"));
        // The typed prefix is shown in brackets in the column title as long as the incremental
        // search is running.
        EXPECT_EQ(f.Klient_DBG->column(f.Klient_DBG->columnIndex("NAZWA")).title, "Nazwa [fe]");
        EXPECT_TRUE(f.FindTimer.isActive());
        EXPECT_EQ(f.FindTimer.interval(), 2000);
        // Calling Szukaj directly with an empty text ends the search at once, which spares the
        // test the two-second wait.
        f.Szukaj(QString());   // what the timer's tick does
        EXPECT_EQ(f.Klient_DBG->column(f.Klient_DBG->columnIndex("NAZWA")).title, "Nazwa");
    });
}

// In chooser mode Enter closes the form and hands back the current customer's id. In producer mode
// the list is limited to rows with TYP 1. Both modes hide the documents action.
TEST_F(KlientForm, ChooserAndProducerModes)
{
    qint64 chosen = 0;
    const bool ok = show(true, false, [&](TFKlient& f) {
        EXPECT_FALSE(f.Dok_Action->isVisible());
        EXPECT_TRUE(f.Wybierz_Action->isVisible());
        // Nothing is marked here: the choice is taken from the current record.
        f.Klient_IBQ.setRecNo(row(f, 102));
        QTest::keyClick(f.Klient_DBG, Qt::Key_Return);
    }, &chosen);
    EXPECT_TRUE(ok);
    EXPECT_EQ(chosen, 102);

    show(false, true, [&](TFKlient& f) {
        EXPECT_EQ(f.title_Label->text(), "Producenci");
        EXPECT_FALSE(f.Dok_Action->isVisible());
        for (qint64 id : ids(f))
            EXPECT_EQ(db->queryValue("select TYP from KLIENT where KLIENT_ID = :ID", {{"ID", id}}).toInt(), 1);
    });
}

TEST_F(KlientForm, CsvOfMarkedRowsReadsBackInMarkOrder)
{
    // The name contains the field separator and quotes, and the description a line break, so both
    // values come back intact only if the export quotes the fields and doubles the inner quotes.
    db->executeSql("update KLIENT set NAZWA = 'Okna; \"Max\"', OPIS = :O where KLIENT_ID = 101",
                   {{"O", QByteArray("linia 1\r\nlinia 2")}});
    db->defaultTransaction().commitRetaining();
    const QString file = dir.filePath("k.csv");
    show(false, false, [&](TFKlient& f) {
        // Stands in for the file dialog by returning a fixed path.
        f.plikCsv = [&](QWidget*) { return file; };
        // Without marks the export must stop with a message and create no file.
        f.Zapisz_Action->trigger();   // no marks
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, "Nie zaznaczono żadnego klienta.");
        EXPECT_FALSE(QFile::exists(file));
        // Marked as 101 and then 100, so the file must list 101 first; the check below reads
        // rows[1] as 101 and rows[2] as 100.
        f.Klient_DBG->setMarked(row(f, 101), true);
        f.Klient_DBG->setMarked(row(f, 100), true);
        f.Zapisz_Action->trigger();
    });
    // Python's csv module serves as an independent reader. The encoding utf-8-sig drops a leading
    // byte order mark, newline='' keeps the line break inside the field as written, and JSON
    // output puts everything on one line with the CRLF visible as an escape. Column 8 is "Opis",
    // counted from 0.
    QProcess p;
    p.start("/usr/bin/python3", {"-c",
                                 "import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    rows = list(csv.reader(f, delimiter=';'))\n"
                                 "print(json.dumps([rows[0], rows[1][0], rows[1][8], rows[2][0]]))\n",
                                 file});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              "[[\"Nazwa\", \"Adres\", \"Kod\", \"Miasto\", \"Kraj\", \"NIP\", \"Tel\", \"email\", \"Opis\"], "
              "\"Okna; \\\"Max\\\"\", \"linia 1\\r\\nlinia 2\", \"Jan Kowalski\"]");
}

// The export replaces a file that is there by a complete new one (written
// beside it and renamed over it), so a failed or interrupted export cannot
// leave half a list: another name of the old file (a hard link) still shows
// the old contents whole, where the file used to be rewritten in place.
TEST_F(KlientForm, CsvReplacesAnExistingFileWhole)
{
    const QString file = dir.filePath("k.csv");
    const QString other = dir.filePath("k-kopia.csv");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stara lista");
    old.close();
    // Both names now refer to the same file on disk. Writing in place would change what
    // k-kopia.csv shows, while a rename over k.csv leaves it alone.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    show(false, false, [&](TFKlient& f) {
        f.plikCsv = [&](QWidget*) { return file; };
        f.Klient_DBG->setMarked(row(f, 100), true);
        f.Zapisz_Action->trigger();
    });
    EXPECT_TRUE(messages.messages.empty());
    QFile now(file), kept(other);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(now.readAll().contains("Jan Kowalski"));
    EXPECT_EQ(kept.readAll(), "stara lista");
}

}  // namespace

namespace {

// Runs `drive` on the customer editor once it is shown.
void gdyEdytor(std::function<void(TFKlientEdit&)> drive)
{
    // Call this before the action that opens the editor, because that action blocks until the
    // editor closes. The zero timer then fires inside the editor's own loop and finds it as the
    // active modal widget. If no editor opened, the cast gives null and the assert fails.
    QTimer::singleShot(0, [drive] {
        auto* e = qobject_cast<TFKlientEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        drive(*e);
        // Cancels an editor that drive has left open, which would otherwise hold up the test. Some
        // tests rely on this as their way of pressing Anuluj.
        if (e->isVisible()) e->Anuluj_Btn->click();
    });
}

// Row counts of the three tables the editor writes to, joined by commas, so one comparison shows
// whether any of them gained or lost rows.
QString counts(zdb::Database& db)
{
    QStringList s;
    for (const char* t : {"KLIENT", "KLIENT_ADRES", "RABAT"})
        s << db.queryValue(QString("select count(*) from %1").arg(t)).toString();
    return s.join(',');
}

// Opens the editor three times in one list: cancelled, refused for a duplicate NIP, and accepted.
// The first two must leave the row counts as they were; the third must store the customer, its
// address and its discounts together.
TEST_F(KlientForm, EditorStoresCustomerAndAddressOnOkAndNothingOnCancelOrDuplicateNip)
{
    const QString before = counts(*db);
    const QString nip = db->queryValue("select first 1 NIP from KLIENT where NIP is not null").toString();
    ASSERT_FALSE(nip.isEmpty());
    show(false, false, [&](TFKlient& f) {
        // Anuluj.
        EXPECT_TRUE(f.New_Action->isEnabled());
        EXPECT_EQ(f.New_Action->shortcut(), QKeySequence(Qt::Key_Insert));
        // Types a name and does nothing more; gdyEdytor then presses Anuluj.
        gdyEdytor([](TFKlientEdit& e) { QTest::keyClicks(e.Nazwa_DBEdit, "Nikt"); });
        f.New_Action->trigger();
        // A duplicate NIP: text 535, the dialog stays open.
        gdyEdytor([&](TFKlientEdit& e) {
            QTest::keyClicks(e.Nazwa_DBEdit, "Dubel");
            QTest::keyClicks(e.Adres_DBEdit, "ul. Krotka 1");
            e.Miasto_DBLookup->setFocus();
            QTest::keyClicks(e.Miasto_DBLookup, "Kalisz");
            QTest::keyClicks(e.Nip_DBEdit, nip);
            e.OK_Btn->click();
            // The refused OK leaves the dialog open with the user's input. The helper cancels it
            // afterwards, so this attempt must not store anything either.
            EXPECT_TRUE(e.isVisible());
            ASSERT_FALSE(messages.messages.empty());
            EXPECT_EQ(messages.messages.back().text, "Klient o takim numerze NIP już istnieje.");
        });
        f.New_Action->trigger();
        EXPECT_EQ(counts(*db), before);
        // A new customer with a construction address.
        gdyEdytor([&](TFKlientEdit& e) {
            EXPECT_EQ(e.PageControl1->count(), 3);
            QTest::keyClicks(e.Nazwa_DBEdit, "Nowy Klient");
            QTest::keyClicks(e.Adres_DBEdit, "ul. Dluga 2");
            e.Miasto_DBLookup->setFocus();
            QTest::keyClicks(e.Miasto_DBLookup, "Kalisz");
            QTest::keyClicks(e.Nip_DBEdit, "123 456");   // blanks swallowed
            EXPECT_EQ(e.Nip_DBEdit->text(), "123456");
            e.PageControl1->setCurrentWidget(e.AdrBud_tab);
            e.Adres_Nav->click(platform::DbNavigator::Insert);
            ASSERT_EQ(e.Adres_IBQ.state(), zdb::Dataset::State::Insert);
            // The test does not post this address row itself, yet it is expected in the database
            // after OK.
            e.Adres_IBQ.field("ADRES").setString("Budowa: Kalisz, ul. Polna 7");
            // Two PCV discounts, stepped, and one for aluminium left pending for OK to post.
            e.PageControl1->setCurrentWidget(e.Rabat_Tab);
            TFrameRabat* pcv = e.FrameRabatPCV;
            pcv->DBNavigator1->click(platform::DbNavigator::Insert);
            ASSERT_EQ(e.RabatPCV_IBQ.state(), zdb::Dataset::State::Insert);
            // The index is that of a visible panel in the grid, not a record number; with a single
            // row it is panel 0.
            pcv->Rabat_DBEdit(0)->setFocus();
            QTest::keyClicks(pcv->Rabat_DBEdit(0), "-10");
            pcv->DBNavigator1->click(platform::DbNavigator::Post);
            pcv->DBNavigator1->click(platform::DbNavigator::Insert);
            // The new row goes before the current one: its panel is the current row's.
            const int p = e.RabatPCV_IBQ.recNo() - pcv->DBCtrlGrid1->topRow();
            pcv->Rabat_DBEdit(p)->setFocus();
            QTest::keyClicks(pcv->Rabat_DBEdit(p), "-5");
            pcv->Nazwa_DBEdit(p)->setFocus();
            QTest::keyClicks(pcv->Nazwa_DBEdit(p), "Staly");
            EXPECT_EQ(pcv->Nazwa_DBEdit(p)->dataLink().fieldName(), "NAZWA");
            // Stepped discounts apply one after the other: 10 % off 100 leaves 90, and 5 % off
            // that leaves 85.5, which is the -14.5 % expected below. A plain sum would give -15 %.
            QTest::mouseClick(pcv->rabatStopniowy_cb, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(pcv->Rabat_Label->text().trimmed(), "-14,5000 %");
            e.Rabat_PageControl->setCurrentWidget(e.FrameRabatAlu->parentWidget());
            e.FrameRabatAlu->DBNavigator1->click(platform::DbNavigator::Insert);
            e.FrameRabatAlu->Rabat_DBEdit(0)->setFocus();
            QTest::keyClicks(e.FrameRabatAlu->Rabat_DBEdit(0), "3");
            e.OK_Btn->click();
            EXPECT_FALSE(e.isVisible());
        });
        f.New_Action->trigger();
    });
    // A separate connection sees committed data alone, so these checks prove that OK committed and
    // did not just post.
    auto check = copy.connect();
    const qint64 id = check->queryValue("select KLIENT_ID from KLIENT where NAZWA = 'Nowy Klient'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(check->queryValue("select NIP from KLIENT where KLIENT_ID = :I", {{"I", id}}).toString(), "123456");
    EXPECT_EQ(check->queryValue("select TYP from KLIENT where KLIENT_ID = :I", {{"I", id}}).toInt(), 0);
    EXPECT_EQ(check->queryValue("select ADRES from KLIENT_ADRES where KLIENT_ID = :I", {{"I", id}}).toString(),
              "Budowa: Kalisz, ul. Polna 7");
    EXPECT_EQ(check->queryValue("select count(*) from KLIENT where NAZWA in ('Nikt', 'Dubel')").toInt(), 0);
    // Each discount becomes type:percent:name. Type 0 is PCV and 1 aluminium, and within a type
    // the order is by id, so -10 comes before -5. Without coalesce a missing name would make the
    // whole piece null, and LIST would leave it out.
    EXPECT_EQ(check->queryValue("select list(typ || ':' || cast(rabat as integer) || ':' || coalesce(nazwa, '-'), ' ') "
                                "from (select * from RABAT where KLIENT_ID = :I order by typ, rabat_id)",
                                {{"I", id}}).toString(), "0:-10:- 0:-5:Staly 1:3:-");
    // The stepped flag is kept per discount kind: 1 for PCV, where the box was ticked, and 0 for
    // aluminium, giving "10".
    EXPECT_EQ(check->queryValue("select RABATPCV_STOPNIOWY || RABATALU_STOPNIOWY from KLIENT where KLIENT_ID = :I",
                                {{"I", id}}).toString(), "10");
    // Discounts entered here belong to the customer, so their window, document and extra columns
    // must stay null.
    EXPECT_EQ(check->queryValue("select count(*) from RABAT where KLIENT_ID = :I and (OKNO_ID is not null or "
                                "DOKUMENT_ID is not null or DODATEK_ID is not null)", {{"I", id}}).toInt(), 0);
}

TEST_F(KlientForm, EditingACustomerAnotherUserDeletedSaysSoAndReadsTheListAgain)
{
    db->executeSql("insert into KLIENT (KLIENT_ID, TYP, NAZWA, ADRES, MIASTO) values (990001, 0, 'Do usuniecia', 'ul. Boczna 1', 'Kalisz')");
    // A second connection has to see this customer in order to delete it, hence a real commit
    // before the list opens.
    db->defaultTransaction().commit();
    show(false, false, [&](TFKlient& f) {
        const int r = row(f, 990001);
        ASSERT_GE(r, 0);
        f.Klient_IBQ.setRecNo(r);
        // Another workstation deletes the customer while this one has the list open.
        auto other = copy.connect();
        other->executeSql("delete from KLIENT where KLIENT_ID = 990001");
        other->defaultTransaction().commit();
        bool closed = false;
        gdyEdytor([&](TFKlientEdit& e) {
            // Changes the name so that OK has something to write.
            QTest::keyClicks(e.Nazwa_DBEdit, " 2");
            e.OK_Btn->click();
            // Recorded inside the callback, before the helper could cancel the editor, so it shows
            // that OK itself closed it.
            closed = !e.isVisible();
        });
        QTest::keyClick(f.Klient_DBG, Qt::Key_F2);
        EXPECT_TRUE(closed);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text,
                  "Rekord został usunięty przez innego użytkownika.\rLista zostanie wczytana ponownie.");
        // The row is gone from the list without a manual refresh.
        EXPECT_EQ(row(f, 990001), -1);
        EXPECT_FALSE(f.Klient_IBQ.isEditing());
    });
    EXPECT_EQ(db->queryValue("select count(*) from KLIENT where KLIENT_ID = 990001").toInt(), 0);
}

TEST_F(KlientForm, InsertAndF2OpenTheEditor)
{
    int called = 0;
    show(false, false, [&](TFKlient& f) {
        // The hook takes the place of the editor dialog. The list must already be in insert or
        // edit state when it is called, and a result of false means the user cancelled, so the
        // list has to drop the pending record.
        f.edytorKlienta = [&](TFKlient& list) {
            ++called;
            EXPECT_TRUE(list.Klient_IBQ.isEditing());
            return false;
        };
        QTest::keyClick(f.Klient_DBG, Qt::Key_Insert);
        EXPECT_EQ(f.Klient_IBQ.state(), zdb::Dataset::State::Browse);   // cancelled
        QTest::keyClick(f.Klient_DBG, Qt::Key_F2);
        EXPECT_EQ(called, 2);
    });
}

// The names of the customer's discount rows are those of the document
// language the program has chosen, not those of the default language.
TEST_F(KlientForm, DiscountNamesAreInTheCurrentDocumentLanguage)
{
    // The current row of Jezyk_IBQ is the chosen document language; moving it with locate is how
    // each case switches language.
    TDokumentMainServices uslugi(*db);
    struct Case { const char* jezyk; const char* nazwa; };
    for (const Case& c : {Case{"EN", "Regular customer discount"}, Case{"DE", "Stammkundenrabatt"},
                          Case{"PL", "Rabat dla stałego klienta"}}) {
        SCOPED_TRACE(c.jezyk);
        ASSERT_TRUE(uslugi.Jezyk_IBQ().locate("JEZYK", c.jezyk));
        show(false, false, [&](TFKlient& f) {
            // The list gets the services after it has opened but before the editor does, because
            // the editor's discount names depend on them.
            f.Uslugi = &uslugi;
            ASSERT_GE(row(f, 101), 0);
            f.Klient_IBQ.setRecNo(row(f, 101));
            QString nazwa;
            gdyEdytor([&](TFKlientEdit& e) {
                // Discount 122 is one of customer 101's aluminium rows. Its displayed name is
                // copied out because the editor is closed by the time of the comparison.
                ASSERT_TRUE(e.RabatAlu_IBQ.locate("RABAT_ID", 122));
                nazwa = e.RabatAlu_IBQ.field("_nazwa").asString();
            });
            f.Edit_Action->trigger();
            EXPECT_EQ(nazwa, QString::fromUtf8(c.nazwa));
        });
    }
}

// The export says which rows it writes before it asks for a file, and a name
// typed without an extension gets ".csv".
TEST_F(KlientForm, CsvSaysWhichRowsAndAddsItsExtension)
{
    int zapytano = 0;
    show(false, false, [&](TFKlient& f) {
        f.plikCsv = [&](QWidget*) { ++zapytano; return dir.filePath("lista"); };
        f.Klient_DBG->setMarked(row(f, 101), true);
        f.Klient_DBG->setMarked(row(f, 100), true);
        // Cancel must stop the export before a file name is asked for, so zapytano stays 0.
        messages.answers = {platform::MessageAnswer::Cancel};
        f.Zapisz_Action->trigger();
        ASSERT_EQ(messages.questions.size(), 1u);
        EXPECT_EQ(messages.questions[0].text, "Do pliku CSV zostaną zapisane tylko zaznaczone wiersze listy: 2.");
        EXPECT_EQ(zapytano, 0);
        // The scripted answer is used up by now; the question is resolved in favour of going on,
        // and the file name is asked for once.
        f.Zapisz_Action->trigger();
        EXPECT_EQ(zapytano, 1);
    });
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(QFile::exists(dir.filePath("lista")));
    QFile plik(dir.filePath("lista.csv"));
    ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
    // One line end for the heading and one for each of the two marked customers makes 3.
    EXPECT_EQ(plik.readAll().count("\r\n"), 3);
}

// The count under the list follows a customer added with the editor.
TEST_F(KlientForm, CountUnderTheListFollowsAnInsert)
{
    show(false, false, [&](TFKlient& f) {
        const int przed = f.Klient_IBQ.recordCount();
        EXPECT_EQ(f.StatusBar1->currentMessage(), QString::number(przed));
        // Posts the new record itself and reports success, as an accepted editor would, so the
        // test covers what the list does afterwards.
        f.edytorKlienta = [](TFKlient& l) {
            l.Klient_IBQ.field("NAZWA").setString("Nowy");
            l.Klient_IBQ.field("ADRES").setString("ul. Krotka 1");
            l.Klient_IBQ.field("MIASTO").setString("Kalisz");
            l.Klient_IBQ.post();
            return true;
        };
        f.New_Action->trigger();
        EXPECT_EQ(f.Klient_IBQ.recordCount(), przed + 1);
        EXPECT_EQ(f.StatusBar1->currentMessage(), QString::number(przed + 1));
    });
}

TEST_F(KlientForm, ProducerEditorHasNoAddressTab)
{
    show(false, true, [&](TFKlient& f) {
        gdyEdytor([](TFKlientEdit& e) {
            EXPECT_EQ(e.windowTitle(), "Producent");
            // An index of -1 means the tabs are taken out of the page control, not just disabled.
            // For a customer the same control has three pages.
            EXPECT_EQ(e.PageControl1->indexOf(e.AdrBud_tab), -1);
            EXPECT_EQ(e.PageControl1->indexOf(e.Rabat_Tab), -1);
            EXPECT_FALSE(e.N1_DBEdit->isVisible());
        });
        f.New_Action->trigger();
        // The helper has cancelled the editor, and the list must not be left with a half-entered
        // producer.
        EXPECT_FALSE(f.Klient_IBQ.isEditing());
    });
}

}  // namespace

namespace {

// The customer editor's discount tab for a look by eye (ZORVA_SHOT_DIR set only by hand).
TEST_F(KlientForm, RabatTabScreenshot)
{
    // This local dir hides the fixture's temporary directory, so the picture lands where the
    // variable points and survives the test.
    const QByteArray dir = qgetenv("ZORVA_SHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    show(false, false, [&](TFKlient& f) {
        ASSERT_GE(row(f, 101), 0);
        f.Klient_IBQ.setRecNo(row(f, 101));
        gdyEdytor([&](TFKlientEdit& e) {
            e.PageControl1->setCurrentWidget(e.Rabat_Tab);
            // Lets the newly selected page lay itself out and paint before it is grabbed.
            QApplication::processEvents();
            e.grab().save(QString::fromUtf8(dir) + "/klient_rabat.png");
        });
        f.Edit_Action->trigger();
    });
}

}  // namespace

namespace {

// When the database refuses the commit after the editor's OK, the user is told
// why, and the customer with its construction address is rolled back, so
// neither this list nor a later commit stores part of it.
class KlientCommit : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedUser = UserIni;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        db = copy.connect();
        // The database refuses to commit a customer named "Odmowa" (as a
        // server-side rule checked at commit would).
        db->executeImmediate("create exception E_ODMOWA 'Zatwierdzenie odrzucone'");
        // The exception is committed first so that the trigger created next can refer to it.
        db->defaultTransaction().commit();
        // A commit trigger runs when a transaction is about to commit, after its statements have
        // succeeded. Posting "Odmowa" therefore works and the failure comes at the very end, with
        // the customer and its address already written in the open transaction.
        db->executeImmediate("create trigger T_ODMOWA on transaction commit as begin "
                             "if (exists(select 1 from KLIENT where NAZWA = 'Odmowa')) then exception E_ODMOWA; end");
        db->defaultTransaction().commit();
    }
    void TearDown() override { UserIni = savedUser; }

    // Opens a new connection on each call, so the counts cover committed rows alone and leave out
    // whatever the list's own transaction holds.
    QString stan()
    {
        auto c = copy.connect();
        QStringList s;
        for (const char* t : {"KLIENT", "KLIENT_ADRES", "RABAT"})
            s << c->queryValue(QString("select count(*) from %1").arg(t)).toString();
        return s.join(',');
    }
    // Enters a customer with one construction address and presses OK. The editor is expected to
    // close whether or not the database accepts the commit, so callers tell the two apart by
    // messages and stored rows.
    void nowy(TFKlient& f, const QString& nazwa, const QString& adres)
    {
        gdyEdytor([nazwa, adres](TFKlientEdit& e) {
            QTest::keyClicks(e.Nazwa_DBEdit, nazwa);
            QTest::keyClicks(e.Adres_DBEdit, "ul. Dluga 2");
            e.Miasto_DBLookup->setFocus();
            QTest::keyClicks(e.Miasto_DBLookup, "Kalisz");
            // An open completion popup would take the following input, so it is closed first.
            if (QWidget* p = e.Miasto_DBLookup->listCompleter()->popup(); p->isVisible())
                QTest::keyClick(p, Qt::Key_Escape);
            e.Tel_DBEdit->setFocus();   // the city is written when the user moves on
            e.PageControl1->setCurrentWidget(e.AdrBud_tab);
            e.Adres_Nav->click(platform::DbNavigator::Insert);
            ASSERT_EQ(e.Adres_IBQ.state(), zdb::Dataset::State::Insert);
            e.Adres_IBQ.field("ADRES").setString(adres);
            e.OK_Btn->click();
            EXPECT_FALSE(e.isVisible());
        });
        f.New_Action->trigger();
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::IniFile> savedUser;
    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
    platform::RecordingMessageService messages;
};

}  // namespace

TEST_F(KlientCommit, ARefusedCommitIsShownAndRolledBack)
{
    const QString przed = stan();
    PokazKlientow(nullptr, *db, false, false, 0, nullptr, [&](TFKlient& f) {
        // Same queuing as in KlientForm::show, so the body runs inside the list's modal loop and
        // has to close the form itself.
        QTimer::singleShot(0, &f, [&] {
            nowy(f, "Odmowa", "Budowa: Kalisz, ul. Polna 7");
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
            EXPECT_TRUE(messages.messages[0].text.contains("Zatwierdzenie odrzucone"))
                << messages.messages[0].text.toStdString();
            // Rolled back in the list's own transaction too: the list does not show it.
            EXPECT_FALSE(f.Klient_IBQ.locate("NAZWA", "Odmowa"));
            EXPECT_FALSE(f.Klient_IBQ.isEditing());
            EXPECT_EQ(stan(), przed);
            // The next customer commits, and the refused one does not come with it.
            nowy(f, "Zgoda", "Budowa: Kalisz, ul. Polna 8");
            // Still the one message from the refusal. Had the "Odmowa" row stayed in the
            // transaction, the trigger would have refused this commit as well.
            EXPECT_EQ(messages.messages.size(), 1u);
            f.reject();
        });
    });
    auto c = copy.connect();
    EXPECT_EQ(c->queryValue("select count(*) from KLIENT where NAZWA = 'Odmowa'").toInt(), 0);
    EXPECT_EQ(c->queryValue("select count(*) from KLIENT_ADRES where ADRES = 'Budowa: Kalisz, ul. Polna 7'").toInt(), 0);
    const qint64 id = c->queryValue("select KLIENT_ID from KLIENT where NAZWA = 'Zgoda'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(c->queryValue("select ADRES from KLIENT_ADRES where KLIENT_ID = :I", {{"I", id}}).toString(),
              "Budowa: Kalisz, ul. Polna 8");
}

// A search text longer than its column (200 characters into a name of 100)
// is cut to the column before it is bound: the list shows what the cut text
// finds, nothing is refused and the window goes on.
TEST_F(KlientForm, SearchTextLongerThanItsColumnIsCutToIt)
{
    // The name starts with exactly 98 Q, which together with the two percent signs makes 100. A
    // pattern with 99 or more Q would not match it, so finding 101 shows that the percent signs
    // are counted in the limit.
    const QString nazwa = QString(98, QLatin1Char('Q')) + QStringLiteral("ZZ");   // the column's 100 characters
    db->executeSql("update KLIENT set NAZWA = :N where KLIENT_ID = 101", {{"N", nazwa}});
    db->defaultTransaction().commitRetaining();
    bool dalej = false;
    show(false, false, [&](TFKlient& f) {
        f.przedSzukaniem = [](QDialog& d) {
            auto& s = static_cast<TFKlientSzukaj&>(d);
            QTimer::singleShot(0, &s, [&s] {
                s.Nazwa_Edit->setText(QString(200, QLatin1Char('q')));
                // setText alone does not emit textEdited, so one real key press follows to make
                // the dialog react as it does to typing.
                QTest::keyClicks(s.Nazwa_Edit, "q");
                s.Ok_btn->click();
            });
        };
        QTest::keyClick(f.Klient_DBG, Qt::Key_F6);
        EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
        EXPECT_EQ(ids(f), QList<qint64>({101}));
        dalej = f.isVisible();
    });
    EXPECT_TRUE(dalej);

    // The rule itself: "%" on both sides counts, short texts stay whole.
    klient::WarunkiSzukania w;
    // Supplies the column widths in place of the database. ADRES gets 0 here and its short text
    // comes out whole, so 0 does not mean cutting to nothing.
    auto dlugosc = [](const QString& k) { return k == "NAZWA" ? 100 : k == "KRAJ" ? 2 : 0; };
    w.zastosuj(QString(200, 'a'), "ul", "", "polska", "", dlugosc);
    EXPECT_EQ(w.nazwa, '%' + QString(98, 'A') + '%');
    EXPECT_EQ(w.adres, "%UL%");
    // With a width of 2 the percent signs take up all the room: no letter of "polska" is left and
    // the pattern matches any non-null country.
    EXPECT_EQ(w.kraj, "%%");
}

// A customer with invoices cannot be deleted: the refusal is shown in the
// error-to-text table's words, not as the engine's text, and nothing goes.
TEST_F(KlientForm, RefusedDeleteIsShownInTheUsersWords)
{
    const qint64 id = db->queryValue("select first 1 KLIENT_ID from FAKTURA where KLIENT_ID is not null").toLongLong();
    ASSERT_GT(id, 0);
    show(false, false, [&](TFKlient& f) {
        // Nothing is marked, so the deletion concerns the current record.
        f.Klient_IBQ.setRecNo(row(f, id));
        messages.answers = {platform::MessageAnswer::Yes};
        QTest::keyClick(f.Klient_DBG, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QString::fromUtf8("Nie można usunąć rekordu, ponieważ jest używany."));
        // After the refusal the customer must still be in the list, and the count below confirms
        // it is still in the database.
        EXPECT_TRUE(ids(f).contains(id));
    });
    EXPECT_EQ(db->queryValue("select count(*) from KLIENT where KLIENT_ID = :ID", {{"ID", id}}).toInt(), 1);
}
