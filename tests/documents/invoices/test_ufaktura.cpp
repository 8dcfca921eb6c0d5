// The invoice window through its real widgets on a copy of the demo
// database: a new invoice with a price-list line (F1) and a price typed in
// the overlay editor, saved; a delivery note; closing with "No"; Escape.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QMenu>
#include <QAction>

#include "common/Common.h"
#include "common/Money.h"
#include "controls/KXCheckBoxIniFile.h"
#include "documents/model/UDokumentContext.h"
#include "documents/invoices/UFaktura.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "support/DwaStany.h"
#include "support/FixedClock.h"
#include "support/TestDatabase.h"

using platform::MessageAnswer;

namespace {

// These tests operate the real invoice window by keys and clicks and compare what it shows with
// what another connection finds in the tables. The price-list chooser is replaced by a function
// that picks an item at once, and questions are answered from a prepared list, so no dialog waits
// for a user. A test sets the chooser, buyer and kind, opens the tables, creates the invoice and
// only then shows the window. Language, money format, UserIni and the invoice hooks are shared by
// the whole process and are set or restored around each test.
class UFakturaTest : public ::testing::Test {
protected:
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db = tdb.connect();
    TDokumentMainServices main{*db};
    platform::RecordingMessageService messages;
    QTemporaryDir dir;
    // Counts the calls of the chooser, so a test can tell one choice from a key handled twice.
    int chosen = 0;
    // Stands for the price-list chooser: the item of the group, chosen.
    std::function<bool(QWidget*, TGrupa, FakturaCennikPozycja&)> wybor = [this](QWidget*, TGrupa g,
                                                                               FakturaCennikPozycja& item) {
        ++chosen;
        item.nazwa = g == gDodatki ? QStringLiteral("Klamka okienna") : QStringLiteral("Montaż");
        item.jm = QStringLiteral("SZT");
        item.vat = 23;
        item.waluta = QStringLiteral("PLN");
        item.cena = Currency::fromInt(30);
        // True means that an item was chosen, so the window goes on to fill a line with it.
        return true;
    };

    void SetUp() override
    {
        UiLanguageCode = QStringLiteral("PL");
        ProgramMoneyFormat().currencyString = QStringLiteral("PLN");
        UserIni = platform::IniFile::open(dir.filePath(QStringLiteral("user.ini")));
    }
    void TearDown() override
    {
        // The hooks outlive the window, so they are put back to their defaults; one left set would
        // act in the next test.
        FakturaHooks() = TFakturaHooks();
        UserIni.reset();
    }
    QVariant committed(const QString& sql)
    {
        auto other = tdb.connect();
        return other->queryValue(sql);
    }
    void show(TFFaktura& f)
    {
        // Visibility checks and key events need a window that is really on the screen, so the
        // helper waits for it. Focus then goes to the grid, where the keys under test are sent.
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.El_DBG->setFocus();
    }
};

} // namespace

TEST_F(UFakturaTest, NewInvoiceWithAPriceListLineAndATypedPriceIsSaved)
{
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 102;   // EUR at 4.28
    f.SetFakturaTyp(ftFaktura);
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    EXPECT_TRUE(f.klient_memo->toPlainText().startsWith(QStringLiteral("Fensterbau Müller GmbH")));
    // The label stays PLN although the buyer's currency is EUR, since the rate is given in PLN.
    EXPECT_EQ(f.Wal1_label->text(), QStringLiteral("PLN"));

    QTest::keyClick(f.El_DBG, Qt::Key_F1);
    ASSERT_EQ(chosen, 1);
    ASSERT_EQ(f.core().FakturaEl_IBQ.recordCount(), 1);
    // The item costs 30 PLN: 30 / 4.28 = 7.01 EUR, 23 % of that is 1.61, together 8.62. Adding VAT
    // first and converting afterwards would be a different order of rounding.
    EXPECT_EQ(f.El_DBG->footerText(QStringLiteral("_wartosc_brutto_wal")), QStringLiteral("8,62 EUR"));   // 30 PLN = 7,01 EUR

    f.El_DBG->setCurrentField(QStringLiteral("_cena_netto_wal"));
    // The first digit has to do two things: open the overlay editor and be its first character. If
    // it were lost, typing 50 would give a price of 0.
    QTest::keyClick(f.El_DBG, Qt::Key_5);
    ASSERT_TRUE(f.Cena_edit->isVisible());
    EXPECT_EQ(f.Cena_edit->text(), QStringLiteral("5"));   // the key landed in the editor
    QTest::keyClicks(f.Cena_edit, QStringLiteral("0"));
    // Return closes the editor and writes the price; the footer must follow at once, without a
    // separate post.
    QTest::keyClick(f.Cena_edit, Qt::Key_Return);
    EXPECT_FALSE(f.Cena_edit->isVisible());
    EXPECT_EQ(f.El_DBG->footerText(QStringLiteral("_wartosc_netto_wal")), QStringLiteral("50,00 EUR"));
    EXPECT_TRUE(f.zapisz_btn->isEnabled());

    f.zapisz_btn->click();
    EXPECT_TRUE(messages.messages.empty());
    // The save button follows the unsaved changes: enabled after the price was typed and disabled
    // again once everything is stored.
    EXPECT_FALSE(f.zapisz_btn->isEnabled());
    const int id = f.FAKTURA_ID;
    EXPECT_EQ(committed(QStringLiteral("select nr1 || nr2 from faktura where faktura_id = %1").arg(id)).toString(),
              QStringLiteral("5/FV"));
    // Multiplied by 100 and cast to an integer so that the comparison is exact: 50 * 4.28 = 214.00
    // PLN is read as 21400.
    EXPECT_EQ(committed(QStringLiteral("select cast(cena * 100 as integer) from faktura_el where faktura_id = %1").arg(id)).toInt(),
              21400);   // 50 EUR kept as 214,00 PLN
    EXPECT_EQ(committed(QStringLiteral("select nazwa from faktura_el where faktura_id = %1").arg(id)).toString(),
              QStringLiteral("Klamka okienna"));
    // Nothing has changed since the save, so closing must not ask. The money format is checked
    // while f still exists: closing the window is enough to restore it.
    f.reject();
    EXPECT_TRUE(messages.questions.empty());
    EXPECT_EQ(ProgramMoneyFormat().currencyString, QStringLiteral("PLN"));
}

// The navigator's Insert adds a line with its defaults and offers the menu
// to fill it; dismissed, the line takes a typed name; chosen, the menu fills
// the new line rather than adding another.
TEST_F(UFakturaTest, NavigatorInsertAddsALineWithItsDefaultsAndOffersTheMenu)
{
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 100;
    f.SetFakturaTyp(ftFaktura);
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    zdb::Dataset& el = f.core().FakturaEl_IBQ;
    QToolButton* insert = f.XDBNavigator1->button(platform::DbNavigator::Insert);
    ASSERT_TRUE(insert->isEnabled());

    // The click returns while the menu is still open, so the test can look at both the new line
    // and the menu. A menu that blocked until dismissed would stop the test here.
    QTest::mouseClick(insert, Qt::LeftButton);
    // The line is counted although it is not posted yet; it is still being edited, so the menu or
    // the user can fill it.
    ASSERT_EQ(el.recordCount(), 1);
    ASSERT_TRUE(el.isEditing());
    EXPECT_EQ(el.field("CENA").asCurrency(), Currency());
    EXPECT_DOUBLE_EQ(el.field("ILOSC").asDouble(), 1.0);
    EXPECT_EQ(el.field("JM").asString(), QStringLiteral("SZT"));
    EXPECT_DOUBLE_EQ(el.field("VAT").asDouble(), main.VatDef());
    EXPECT_EQ(el.field("LP").asInteger(), 1);
    ASSERT_TRUE(f.wybierz_pm->isVisible());
    QTest::keyClick(f.wybierz_pm, Qt::Key_Escape);
    EXPECT_FALSE(f.wybierz_pm->isVisible());
    f.El_DBG->setFocus();
    f.El_DBG->setCurrentField(QStringLiteral("NAZWA"));
    // The letter opens the cell's own editor and is kept as its first character, so only the rest
    // of the name is typed into that editor.
    QTest::keyClick(f.El_DBG, 'P');
    QWidget* editor = f.El_DBG->cellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("arapet"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid hands the cell's text to the dataset through the event queue; without this step the
    // post below could come before the name.
    QApplication::processEvents();
    QTest::mouseClick(f.XDBNavigator1->button(platform::DbNavigator::Post), Qt::LeftButton);
    ASSERT_FALSE(el.isEditing());

    QTest::mouseClick(insert, Qt::LeftButton);
    ASSERT_EQ(el.recordCount(), 2);
    ASSERT_TRUE(f.wybierz_pm->isVisible());
    // The menu's action is triggered while the inserted line is still empty. The count must stay
    // at 2: the item goes into that line and not into a third one.
    f.dodatki_Action->trigger();
    f.wybierz_pm->close();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(el.recordCount(), 2);

    f.zapisz_btn->click();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    const int id = f.FAKTURA_ID;
    // Both lines are folded into one string, ordered by LP in the inner query, so one comparison
    // covers number, name, price, quantity and unit. 3000 is 30.00 PLN; the typed line kept its
    // default price of 0.
    EXPECT_EQ(committed(QStringLiteral("select list(lp || ':' || nazwa || ':' || cast(cena * 100 as integer) || ':' "
                                       "|| cast(ilosc as integer) || ':' || jm, ' ') from "
                                       "(select * from faktura_el where faktura_id = %1 order by lp)").arg(id))
                  .toString(),
              QStringLiteral("1:Parapet:0:1:SZT 2:Klamka okienna:3000:1:SZT"));
    EXPECT_DOUBLE_EQ(committed(QStringLiteral("select cast(vat as double precision) from faktura_el where faktura_id = %1 "
                                              "and lp = 1").arg(id)).toDouble(),
                     main.VatDef());
    f.reject();
}

TEST_F(UFakturaTest, DeliveryNoteShowsQuantitiesAndTakesItsOwnNumber)
{
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 100;
    f.SetFakturaTyp(ftWZ);
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    EXPECT_EQ(f.doc_label->text(), QStringLiteral("WZ"));
    // These checks mean something only after show, since a widget in a window that is not shown is
    // reported as invisible anyway.
    EXPECT_FALSE(f.Platnosc_GB->isVisible());
    EXPECT_FALSE(f.Waluta_GB->isVisible());
    EXPECT_FALSE(f.faktura_panel1->isVisible());
    EXPECT_FALSE(f.zaliczka_panel->isVisible());
    EXPECT_FALSE(f.proforma_cb->isVisible());
    // The column stays in the grid and is merely hidden, so it is still found by its field name.
    EXPECT_FALSE(f.El_DBG->column(f.El_DBG->columnIndex(QStringLiteral("_wartosc_brutto_wal"))).visible);
    // Lines can be added from the price list on a delivery note too, although their amounts are
    // not shown.
    QTest::keyClick(f.El_DBG, Qt::Key_F2);
    ASSERT_EQ(f.core().FakturaEl_IBQ.recordCount(), 1);
    f.zapisz_btn->click();
    // The three values are joined: number 2, suffix /WZ, and kind 2 at the end.
    EXPECT_EQ(committed(QStringLiteral("select nr1 || nr2 || typ from faktura where faktura_id = %1").arg(f.FAKTURA_ID)).toString(),
              QStringLiteral("2/WZ2"));
}

TEST_F(UFakturaTest, ClosingWithChangesAndNoLeavesTheTablesAsTheyWere)
{
    // One number covers both tables: invoices count as thousands and lines as units, so a leftover
    // row in either one changes it. rdb$database is Firebird's system table with a single row.
    const QString count = QStringLiteral("select (select count(*) from faktura) * 1000 + (select count(*) from faktura_el) from rdb$database");
    const qint64 before = committed(count).toLongLong();
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 100;
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    QTest::keyClick(f.El_DBG, Qt::Key_F1);
    ASSERT_EQ(f.core().FakturaEl_IBQ.recordCount(), 1);

    // Escape asks; Cancel keeps the window.
    messages.answers = {MessageAnswer::Cancel};
    // Escape is sent to the grid, where the user's focus is, and must still reach the window and
    // go through the same question as closing it.
    QTest::keyClick(f.El_DBG, Qt::Key_Escape);
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0].text, QStringLiteral("Zapisać zmiany?"));
    EXPECT_TRUE(f.isVisible());

    messages.answers = {MessageAnswer::No};
    QTest::keyClick(f.El_DBG, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    // The dialog ends as rejected, so a caller can tell that nothing was saved.
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(committed(count).toLongLong(), before);
}

TEST_F(UFakturaTest, BadDateTypedIsRefusedAndTheInvoiceStaysOpenWhenSavingFails)
{
    // The due date defaults to today, so the clock is fixed to know which text must come back
    // after the bad input.
    const FixedClock clock(QDate(2025, 2, 28));
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 100;
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    f.termin_Edit->lineEdit()->setFocus();
    f.termin_Edit->lineEdit()->selectAll();
    QTest::keyClicks(f.termin_Edit->lineEdit(), QStringLiteral("32-01-2026"));
    // The text is checked when the field loses focus, not while typing, so moving to the grid is
    // what brings up the message.
    f.El_DBG->setFocus();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("Nieprawidłowa data: 32-01-2026"));
    // The field goes back to its previous date; the refused text must not stay on the screen while
    // the record holds something else.
    EXPECT_EQ(f.termin_Edit->lineEdit()->text(), QStringLiteral("28-02-2025"));

    // An empty date: "Yes" on closing fails, is shown, and the window stays.
    f.Data_Edit->lineEdit()->setFocus();
    f.Data_Edit->lineEdit()->selectAll();
    // The whole text is selected, so one Delete empties the field. An empty date is refused only
    // when the invoice is saved.
    QTest::keyClick(f.Data_Edit->lineEdit(), Qt::Key_Delete);
    f.El_DBG->setFocus();
    messages.messages.clear();
    messages.answers = {MessageAnswer::Yes};
    // "Yes" leads to a failed save, so the window has to stay visible; closing would lose the
    // invoice without the user having chosen that.
    f.reject();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("Nie zapisano faktury: Wpisz datę: Data."));
    // The changes are still there and closing asks again, so an answer is prepared; "No" now lets
    // the window close.
    messages.answers = {MessageAnswer::No};
    f.reject();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(UFakturaTest, QuantityTypedInTheGridUpdatesTheFooters)
{
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 100;
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    QTest::keyClick(f.El_DBG, Qt::Key_F1);   // 30,00 PLN at 23 %
    ASSERT_EQ(f.core().FakturaEl_IBQ.recordCount(), 1);
    f.El_DBG->setCurrentField(QStringLiteral("ILOSC"));
    ASSERT_TRUE(f.El_DBG->openEditor(QStringLiteral("ILOSC"), QStringLiteral("3")));
    QTest::keyClick(f.El_DBG->cellEditor(), Qt::Key_Return);
    QApplication::processEvents();   // the grid commits the cell queued
    // Return in the cell only puts the new quantity into the record being edited. The line is not
    // posted until the navigator does it.
    ASSERT_TRUE(f.core().FakturaEl_IBQ.isEditing());
    f.XDBNavigator1->click(platform::DbNavigator::Post);
    // 3 * 30.00 = 90.00 net, VAT is 20.70, and gross 110.70. Both footers have to follow the typed
    // quantity.
    EXPECT_EQ(f.El_DBG->footerText(QStringLiteral("_wartosc_netto_wal")), QStringLiteral("90,00 PLN"));
    EXPECT_EQ(f.El_DBG->footerText(QStringLiteral("_wartosc_brutto_wal")), QStringLiteral("110,70 PLN"));
    // Deleting the only line leaves zero footers.
    f.XDBNavigator1->click(platform::DbNavigator::Delete);
    EXPECT_EQ(f.core().FakturaEl_IBQ.recordCount(), 0);
    EXPECT_EQ(f.El_DBG->footerText(QStringLiteral("_wartosc_brutto_wal")), QStringLiteral("0,00 PLN"));
    messages.answers = {MessageAnswer::No};
    f.reject();
}

// "Ceny w walucie dodatkowej" is drawn on or off, also before it was ever set.
TEST_F(UFakturaTest, SecondCurrencyPricesBoxIsDrawnOnOrOff)
{
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 102;
    f.SetFakturaTyp(ftFaktura);
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    // Confirms the starting point: the option has never been written to the ini file, which is the
    // case where a box could be left in neither state.
    EXPECT_FALSE(UserIni->valueExists(QStringLiteral("opcjefaktura"), QStringLiteral("ceny_waluta_dodatkowa")));
    // Without a stored value the box must be plainly unchecked; checkState would also reveal the
    // partial state, which isChecked reports as checked.
    EXPECT_EQ(f.fakturaWaluta_CB->checkState(), Qt::Unchecked);
    testing_support::oczekujDwochStanow(f.fakturaWaluta_CB);
    f.reject();
}

// The line navigator and keys as a user meets them: after "+" (menu
// dismissed) the cursor is in the first editable cell and what is typed goes
// there; a price still open in its editor is taken by ✓; Insert adds a line
// as "+" does.
TEST_F(UFakturaTest, NavigatorTakesTheTypedPriceAndPutsTheCursorInTheNewLine)
{
    TFFaktura f(nullptr, main);
    f.wybierzZCennika = wybor;
    f.KLIENT_ID = 100;
    f.SetFakturaTyp(ftFaktura);
    f.OpenTables();
    f.NowaFaktura();
    show(f);
    f.activateWindow();
    // Focus goes to widgets of the active window, so the test waits for activation before it
    // relies on where the focus returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    zdb::Dataset& el = f.core().FakturaEl_IBQ;
    QToolButton* insert = f.XDBNavigator1->button(platform::DbNavigator::Insert);
    QToolButton* post = f.XDBNavigator1->button(platform::DbNavigator::Post);

    QTest::mouseClick(insert, Qt::LeftButton);
    ASSERT_TRUE(f.wybierz_pm->isVisible());
    QTest::keyClick(f.wybierz_pm, Qt::Key_Escape);
    // The focus comes back after the menu has closed, through pending events, so they are handled
    // before it is checked.
    QApplication::processEvents();
    // The window's focus (given back to it once its menu is gone) is in the grid, on the name.
    EXPECT_EQ(f.focusWidget(), f.El_DBG);
    EXPECT_EQ(f.El_DBG->currentField(), QStringLiteral("NAZWA"));
    QTest::keyClick(f.El_DBG, 'P');
    QWidget* editor = f.El_DBG->cellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("arapet"));
    // The name's cell editor is still open and Return was not pressed. The click on Post has to
    // take the text first, or the line would be stored without its name.
    QTest::mouseClick(post, Qt::LeftButton);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();
    ASSERT_FALSE(el.isEditing());
    EXPECT_EQ(el.field("NAZWA").asString(), QStringLiteral("Parapet"));

    // 150 typed as the net price, ✓ with the price editor still open.
    f.El_DBG->setFocus();
    f.El_DBG->setCurrentField(QStringLiteral("_cena_netto_wal"));
    QTest::keyClick(f.El_DBG, Qt::Key_1);
    ASSERT_TRUE(f.Cena_edit->isVisible());
    QTest::keyClicks(f.Cena_edit, QStringLiteral("50"));
    // The line itself is already posted and not being edited, but a price waits in the overlay
    // editor, so the button must be enabled for it.
    ASSERT_TRUE(post->isEnabled());
    QTest::mouseClick(post, Qt::LeftButton);
    EXPECT_FALSE(f.Cena_edit->isVisible());
    EXPECT_FALSE(el.isEditing());
    EXPECT_EQ(f.El_DBG->footerText(QStringLiteral("_wartosc_netto_wal")), QStringLiteral("150,00 PLN"));
    // The invoice is in PLN, so the typed 150 goes into CENA unchanged.
    EXPECT_EQ(el.field("CENA").asCurrency(), Currency::fromInt(150));

    // Insert in the grid: a second line, the menu offered, as "+" does.
    f.El_DBG->setFocus();
    QTest::keyClick(f.El_DBG, Qt::Key_Insert);
    EXPECT_EQ(el.recordCount(), 2);
    // The second line is counted but still in insert state, as after the navigator's button, and
    // already has its number 2.
    EXPECT_EQ(el.state(), zdb::Dataset::State::Insert);
    EXPECT_EQ(el.field("LP").asInteger(), 2);
    ASSERT_TRUE(f.wybierz_pm->isVisible());
    QTest::keyClick(f.wybierz_pm, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(f.El_DBG->currentField(), QStringLiteral("NAZWA"));
    // The cursor must be on the new line and not only in the right column; otherwise typing would
    // change the first line's name.
    EXPECT_EQ(f.El_DBG->currentIndex().row(), el.recNo());
    messages.answers = {MessageAnswer::No};
    f.reject();
}
