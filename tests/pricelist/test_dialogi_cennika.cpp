// The price-list window's dialogs on a copy of the demo database, driven
// through their widgets: the price table of a type and of an item, the
// formula editor with the script list, the mark-down, the dealer discount on
// two marked systems and the copy of features and limits between systems.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/Common.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikDialogi.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/UFxEdit.h"
#include "pricelist/UKopiujCechy.h"
#include "pricelist/UPrzecena.h"
#include "pricelist/URabatDealerski.h"
#include "pricelist/UTabela1.h"
#include "pricelist/UZaznaczTab.h"
#include "pricelist/Uscript.h"
#include "support/GdyPokazany.h"
#include "support/TestDatabase.h"

using testing_support::gdyPokazany;

namespace {

// Each test gets its own copy of the demo database, a private user.ini and the dialog hooks
// installed on that copy. A test registers its steps with gdyPokazany first and then calls a hook,
// because the hook returns only when the dialog has closed.
class DialogiCennika : public ::testing::Test {
protected:
    void SetUp() override
    {
        // UserIni is shared by the whole program, so the old value is kept here and put back in
        // TearDown.
        savedUser = UserIni;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        db = copy.connect();
        // The installed dialogs work on *db, so db has to stay open for as long as the hooks are
        // in place.
        cennik::InstallCennikDialogs(*db, [] { return QStringLiteral("PL"); });
    }
    void TearDown() override
    {
        // Clears the hooks while db is still alive, since they would otherwise point at a closed
        // connection. This also drops a hook that a single test put in, such as wybierzCecheTypu.
        cennik::cennikDialogs() = cennik::CennikDialogs();
        cennik::kontekstDialogow() = cennik::KontekstDialogow();
        UserIni = savedUser;
    }
    QVariant wartosc(const QString& sql, const QVariantMap& p = {})
    {
        // Reads in the default transaction of the connection the dialogs were given, so changes
        // made in that transaction show even before a commit.
        return db->queryValue(sql, p, &db->defaultTransaction());
    }
    QString cena(int szer, int wys)
    {
        // The price is compared as text, so the two decimals are checked exactly, without
        // floating-point rounding.
        return wartosc("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = "
                       "'PCV_O1' and szer = :S and wys = :W",
                       {{"S", szer}, {"W", wys}})
            .toString();
    }
    static void klik(QToolBar* pasek, QAction* a)
    {
        // widgetForAction gives null for an action that is not on this toolbar. The ASSERT then
        // leaves this helper alone; the calling test runs on.
        QWidget* w = pasek->widgetForAction(a);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    static void ustawKomorke(TFTabela1& f, int szer, int wys)
    {
        const auto& sz = f.tabGrid->tabModel().widths();
        const auto& wy = f.tabGrid->tabModel().heights();
        // Row 0 and column 0 hold the headings, hence the + 1: width 900 is second after 600,
        // index 1, so column 2. A size missing from the table gives a position past the last cell,
        // so callers pass sizes that exist.
        const int c = static_cast<int>(std::find(sz.begin(), sz.end(), szer) - sz.begin()) + 1;
        const int r = static_cast<int>(std::find(wy.begin(), wy.end(), wys) - wy.begin()) + 1;
        // The row comes first here, while cellAt takes the column first.
        f.tabGrid->setCurrentCell(r, c);
    }
    // Marks by a condition through TFZaznacz.
    static void zaznacz(TFTabela1& f, int pozycja, int znak, const QString& v)
    {
        // The steps must be waiting before klik below opens the dialog. Position 0 of the list
        // marks everything and position 1 compares the area; sign 0 means "above".
        gdyPokazany<TFZaznacz>([=](TFZaznacz& z) {
            // The sign box is enabled exactly when a condition other than the first is chosen.
            EXPECT_FALSE(z.znak_cb->isEnabled() != (z.zaznaczanie_cb->currentIndex() > 0));
            z.zaznaczanie_cb->setCurrentIndex(pozycja);
            z.znak_cb->setCurrentIndex(znak);
            z.wartosc_edit->setFocus();
            // Selecting the old text makes the typed one replace it; an empty v types nothing and
            // leaves the field as it was.
            z.wartosc_edit->selectAll();
            QTest::keyClicks(z.wartosc_edit, v);
            QTest::mouseClick(z.Zaznacz_Btn, Qt::LeftButton);
        });
        klik(f.ActionToolBar1, f.Zaznacz_Action);
    }
    static void przecen(TFTabela1& f, const QString& procent, bool wszystkie)
    {
        // With wszystkie false the dialog's default stays, which is the marked cells. Use this
        // only with percents the dialog accepts: after a refusal nothing here would close it.
        gdyPokazany<TFPrzecena>([=](TFPrzecena& p) {
            p.Wartosc_edit->setFocus();
            p.Wartosc_edit->selectAll();
            QTest::keyClicks(p.Wartosc_edit, procent);
            if (wszystkie) p.wszystkie_RB->setChecked(true);
            QTest::keyClick(p.Wartosc_edit, Qt::Key_Return);   // Enter presses OK
        });
        klik(f.ActionToolBar1, f.Przecen_Action);
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::IniFile> savedUser;
    testing_support::TestDatabase copy;
    // Declared after copy, so it is destroyed first and the connection closes before the database
    // copy goes away.
    std::unique_ptr<zdb::Database> db;
    // Collects the messages and questions of the dialogs and replies to questions from answers,
    // which a test fills before the step that asks. The lists grow through the whole test unless
    // they are cleared.
    platform::RecordingMessageService messages;
};

TEST_F(DialogiCennika, HooksAreFilledAndTheImportsLeftAlone)
{
    const cennik::CennikDialogs& h = cennik::cennikDialogs();
    EXPECT_TRUE(h.tabelaTyp && h.tabelaCennik && h.przecena && h.rabatDealerski && h.kopiujCechy && h.fxEdit);
    EXPECT_FALSE(h.importCsv || h.importuj || h.eksportuj);
    // The mark-down dialog only answers.
    gdyPokazany<TFPrzecena>([](TFPrzecena& p) {
        EXPECT_EQ(p.windowTitle(), "Przecena systemu");
        EXPECT_TRUE(p.zaznaczone_RB->isChecked());
        p.Wartosc_edit->selectAll();
        QTest::keyClicks(p.Wartosc_edit, "-5");
        p.wszystkie_RB->setChecked(true);
        QTest::mouseClick(p.OK_Btn, Qt::LeftButton);
    });
    const auto p = h.przecena(nullptr, "Przecena systemu");
    ASSERT_TRUE(p);
    // The dialog touches no price: it hands back the percent and the range, and the caller applies
    // them.
    EXPECT_DOUBLE_EQ(p->wartosc, -5);
    // 1 is the whole table, chosen by wszystkie_RB above; the dialog opens with the marked cells
    // selected instead.
    EXPECT_EQ(p->zakres, 1);
    gdyPokazany<TFPrzecena>([](TFPrzecena& okno) { QTest::mouseClick(okno.Anuluj_Btn, Qt::LeftButton); });
    // Anuluj gives an empty result, so a caller has to test it before reading the percent.
    EXPECT_FALSE(h.przecena(nullptr, QString()));
}

TEST_F(DialogiCennika, TypeTableMarkedByAreaMarkedDownAndGivenAColourAndAFeature)
{
    // Answers the feature choice without opening a window: the table passes its system and type
    // and gets KOLOR with the value KOL_DAB.
    cennik::cennikDialogs().wybierzCecheTypu = [](QWidget*, const QString& sys, const QString& typ, const QString&,
                                                  const QString&) -> std::optional<cennik::CennikDialogs::CechaTypu> {
        EXPECT_EQ(sys, "PCV70");
        EXPECT_EQ(typ, "PCV_O1");
        return cennik::CennikDialogs::CechaTypu{"KOLOR", "KOL_DAB", "Kolor", "Dąb"};
    };
    const int kolor = 12763842;
    gdyPokazany<TFTabela1>([&](TFTabela1& f) {
        EXPECT_EQ(f.windowTitle(), "PCV 70 - Okno 1");
        EXPECT_TRUE(f.Cecha_panel->isVisible());
        EXPECT_FALSE(f.zastosuj_SB->isVisible());
        // Columns and rows count from 1 over 600, 900, 1200, 1500 and 1800, so (5, 5) is 1800 x
        // 1800 and (4, 5) is 1500 x 1800.
        EXPECT_TRUE(f.tabGrid->cellAt(5, 5)->cechy);   // 1800 x 1800 has two features
        EXPECT_FALSE(f.tabGrid->cellAt(4, 5)->cechy);
        // A feature of its own for 900 x 900, through the feature grid's menu.
        ustawKomorke(f, 900, 900);
        // Nothing is marked yet, so the new feature goes to the current cell alone.
        f.Nowy1->trigger();
        EXPECT_TRUE(f.tabGrid->cellAt(f.tabGrid->currentColumn(), f.tabGrid->currentRow())->cechy);
        // Without marks the feature grid shows the current cell's own rows; once cells are marked
        // it switches to SelCechy_cds, a separate set meant for all of them.
        EXPECT_EQ(f.Cecha_DBG->dataset(), &f.dane.cecha_cds);
        EXPECT_EQ(f.StatusPanel0->text(), "900x900");
        // Area above 2 square metres: six cells; the current cell's features are collected.
        zaznacz(f, 1, 0, "2");
        // The six are 1200 x 1800 (2.16), 1500 x 1500 (2.25), 1500 x 1800 (2.7), 1800 x 1200, 1800
        // x 1500 and 1800 x 1800; 1200 x 1500 has 1.8 and stays out.
        EXPECT_EQ(f.tabGrid->SelCount(), 6);
        EXPECT_TRUE(f.zastosuj_SB->isVisible());
        EXPECT_EQ(f.zastosuj_SB->text(), "Zastosuj (6)");
        EXPECT_EQ(f.StatusPanel1->text(), "Zaznaczone: 6");
        EXPECT_EQ(f.Cecha_DBG->dataset(), &f.SelCechy_cds);
        EXPECT_EQ(f.SelCechy_cds.recordCount(), 1);
        // The mark-down changes the prices of the marked cells by itself; the colour and the
        // collected features wait for the Zastosuj button.
        przecen(f, "10", false);
        f.ColorBox1->setSelectedColor(kolor);
        // Applying also ends the marking, so the count returns to 0 and the button hides again.
        QTest::mouseClick(f.zastosuj_SB, Qt::LeftButton);
        EXPECT_EQ(f.tabGrid->SelCount(), 0);
        EXPECT_FALSE(f.zastosuj_SB->isVisible());
        // Cancel stays, Yes saves and closes.
        messages.answers = {platform::MessageAnswer::Cancel};
        f.reject();
        EXPECT_TRUE(f.isVisible());
        messages.answers = {platform::MessageAnswer::Yes};
        f.reject();
        EXPECT_FALSE(f.isVisible());
    });
    const QString caption = "PCV 70 - Okno 1";
    cennik::cennikDialogs().tabelaTyp(nullptr, caption, "PCV70", "PCV_O1");
    ASSERT_EQ(messages.questions.size(), 2u);
    EXPECT_EQ(messages.questions[0].text, "Zapisać zmiany?");
    // 1035.00 plus 10 % is 1138.50. The 1200 x 1500 cell was not marked and keeps 864.00.
    EXPECT_EQ(cena(1500, 1500), "1138.50");
    EXPECT_EQ(cena(1200, 1800), "1100.88");
    EXPECT_EQ(cena(1200, 1500), "864.00");
    EXPECT_EQ(wartosc("select count(*) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and kolor = :K",
                      {{"K", kolor}}).toInt(), 6);
    // Seven rows: the feature given to 900 x 900 and one for each of the six marked cells. 1800 x
    // 1800 had two features before and ends with one, so applying replaces a cell's features and
    // does not add to them.
    EXPECT_EQ(wartosc("select list(szer || 'x' || wys || ':' || cecha_symbol || '=' || cennik_symbol, ',') from (select * "
                      "from tabelatyp_cecha where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' order by szer, wys)")
                  .toString(),
              "900x900:KOLOR=KOL_DAB,1200x1800:KOLOR=KOL_DAB,1500x1500:KOLOR=KOL_DAB,1500x1800:KOLOR=KOL_DAB,"
              "1800x1200:KOLOR=KOL_DAB,1800x1500:KOLOR=KOL_DAB,1800x1800:KOLOR=KOL_DAB");
}

TEST_F(DialogiCennika, NoChangesNothingAndAnUnchangedTableAsksNothing)
{
    gdyPokazany<TFTabela1>([&](TFTabela1& f) {
        f.reject();   // nothing changed: no question
        EXPECT_FALSE(f.isVisible());
    });
    cennik::cennikDialogs().tabelaTyp(nullptr, "T", "PCV70", "PCV_O1");
    EXPECT_TRUE(messages.questions.empty());
    gdyPokazany<TFTabela1>([&](TFTabela1& f) {
        // Key presses reach the grid's shortcuts reliably only when the window is active and the
        // grid has the focus.
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.tabGrid->setFocus();
        QTest::keyClick(f.tabGrid, Qt::Key_A, Qt::ControlModifier);
        // Five widths by five heights.
        EXPECT_EQ(f.tabGrid->SelCount(), 25);
        QTest::keyClick(f.tabGrid, Qt::Key_C, Qt::ControlModifier);
        // The copied text starts with the empty corner cell, hence the leading tab, followed by
        // the widths as headings.
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith("\t600\t900\t1200")) << QApplication::clipboard()->text().toStdString();
        przecen(f, "10", false);
        // No closes the window and drops the mark-down, so 600 x 600 still costs 316.80 below.
        messages.answers = {platform::MessageAnswer::No};
        f.reject();
        EXPECT_FALSE(f.isVisible());
    });
    cennik::cennikDialogs().tabelaTyp(nullptr, "T", "PCV70", "PCV_O1");
    EXPECT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(cena(600, 600), "316.80");
}

// A price typed into a cell, key by key as a user types it (the program
// runs between the keys): the first digit opens the cell's editor and every
// key after it follows; "Tak" on closing stores what was typed. A price
// beyond the column is refused with a message and the cell keeps its price.
TEST_F(DialogiCennika, PricesTypedIntoCellsAreStoredAsTyped)
{
    // zapisane is the price expected in the database afterwards; nullptr means that the entry is
    // refused and the old price stays.
    struct Case {
        int szer, wys;
        const char* wpisane;
        const char* zapisane;
    };
    // Read before the window opens, as the price that the refused entry must leave in place.
    const QString przed = cena(1500, 1500);
    // A decimal comma is typed, so "12,5" is stored as 12.50. The refused entry has to be last,
    // because the cases before it expect that no message has been recorded yet.
    const Case cases[] = {{600, 600, "800", "800.00"}, {900, 900, "1111", "1111.00"}, {1200, 1200, "12,5", "12.50"},
                          {1500, 1500, "123456789012345678901234567890", nullptr}};
    gdyPokazany<TFTabela1>([&](TFTabela1& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        for (const Case& c : cases) {
            ustawKomorke(f, c.szer, c.wys);
            f.tabGrid->setFocus();
            for (const char* k = c.wpisane; *k; ++k) {
                // The focus is asked for again at each key: the first digit goes to the grid,
                // which opens an editor, and the next ones belong to that editor.
                QTest::keyClick(QApplication::focusWidget(), *k);
                QApplication::processEvents();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            if (c.zapisane) {
                EXPECT_TRUE(messages.messages.empty()) << c.wpisane;
            } else {
                ASSERT_EQ(messages.messages.size(), 1u);
                EXPECT_EQ(messages.messages[0].text.toStdString(),
                          "Pole 'Cena' przyjmuje liczby od -99 999 999 999 999,99 do 99 999 999 999 999,99.");
            }
        }
        messages.answers = {platform::MessageAnswer::Yes};
        f.reject();
        EXPECT_FALSE(f.isVisible());
    });
    cennik::cennikDialogs().tabelaTyp(nullptr, "T", "PCV70", "PCV_O1");
    for (const Case& c : cases)
        EXPECT_EQ(cena(c.szer, c.wys), c.zapisane ? QString::fromLatin1(c.zapisane) : przed) << c.wpisane;
}

TEST_F(DialogiCennika, ItemTableHasNoFeaturePanelAndIsSavedOnYes)
{
    // Counted before the run to show that an item's table writes no type features.
    const int cechy = wartosc("select count(*) from tabelatyp_cecha").toInt();
    gdyPokazany<TFTabela1>([&](TFTabela1& f) {
        EXPECT_EQ(f.TypTab(), cennik::tCennik);
        EXPECT_FALSE(f.Cecha_panel->isVisible());
        zaznacz(f, 0, 4, "");   // Wszystko, whatever the sign
        EXPECT_EQ(f.tabGrid->SelCount(), 10);
        przecen(f, "10", false);
        messages.answers = {platform::MessageAnswer::Yes};
        f.reject();
    });
    cennik::cennikDialogs().tabelaCennik(nullptr, "Parapet", "PAR_WEW");
    // 97.00 plus 10 % is 106.70; the mark-down needs no Zastosuj here.
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) from tabelacennik where cennik_symbol = 'PAR_WEW' and szer = 600 "
                      "and wys = 200").toString(), "106.70");
    EXPECT_EQ(wartosc("select count(*) from tabelatyp_cecha").toInt(), cechy);
}

TEST_F(DialogiCennika, FormulaEditorInsertsChecksAndUsesANewScript)
{
    // The text goes in as the formula to edit and comes back changed only after OK.
    QString tekst = "Szer";
    gdyPokazany<TFFxEdit>([&](TFFxEdit& f) {
        EXPECT_FALSE(f.WstawDodatek_Menu->menuAction()->isVisible());
        EXPECT_TRUE(f.WstawCechy_Menu->menuAction()->isVisible());
        EXPECT_EQ(f.WstawCechy_Menu->findChild<QAction*>("param_CenaM2"), nullptr);   // the type formula: no parameters
        f.Editor->moveCursor(QTextCursor::End);
        f.WstawCechy_Menu->findChild<QAction*>("WysokoscSkrzydla1")->trigger();
        EXPECT_EQ(f.text(), "SzerWys('') ");
        // "Szer" and "Wys(" take 8 characters and the first quote is the ninth, so position 9 lies
        // before the closing quote.
        EXPECT_EQ(f.Editor->textCursor().position(), 9);   // between the quotes
        // A syntax error keeps the dialog open with the caret on it.
        f.setText("Szer * (Wys");
        QTest::mouseClick(f.OK_Btn, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(messages.messages.size(), 1u);
        // The text has 11 characters and the missing bracket is noticed at its end.
        EXPECT_EQ(f.Editor->textCursor().position(), 11);
        // A script made in the script list is used by the check at once.
        gdyPokazany<TFscript>([](TFscript& s) {
            s.script_DBN->click(platform::DbNavigator::Insert);
            s.script_ibq.field("NAZWA").setString("nowy");
            // The script is faulty on purpose, with nothing after "*". The list stores it
            // unchecked, and the error comes up when a formula that calls it is checked.
            s.script_ibq.field("SCRIPT").setString("begin\n  Result := Wys *;\nend");
            s.reject();   // every close keeps the changes
        });
        f.Script1->trigger();
        f.setText("begin\n  skrypt('nowy');\nend");
        QTest::mouseClick(f.OK_Btn, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_TRUE(messages.messages[1].text.contains("nowy")) << messages.messages[1].text.toStdString();
        // An error inside a script is shown at the call in the formula: "begin" and its line break
        // take 6 characters and the indent 2, so skrypt starts at 8.
        EXPECT_EQ(f.Editor->textCursor().position(), 8);
        f.setText("Szer * 2 + Wys");
        QTest::mouseClick(f.OK_Btn, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(cennik::cennikDialogs().fxEdit(nullptr, fxTyp, "PCV70", tekst));
    EXPECT_EQ(tekst, "Szer * 2 + Wys");
    EXPECT_EQ(wartosc("select count(*) from script where nazwa = 'nowy'").toInt(), 1);

    // Feature formulas: the system's parameters; the add-on menu only for add-ons.
    gdyPokazany<TFFxEdit>([&](TFFxEdit& f) {
        QAction* p = f.WstawCechy_Menu->findChild<QAction*>("param_CenaM2");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), "CenaM2 - cena za m² okna");
        f.Editor->clear();
        p->trigger();
        EXPECT_EQ(f.text(), "CenaM2 ");
        QTest::mouseClick(f.Anuluj_Btn, Qt::LeftButton);
    });
    EXPECT_FALSE(cennik::cennikDialogs().fxEdit(nullptr, fxCechy, "PCV70", tekst));
    // Anuluj leaves the caller's text as it was, although the editor had been cleared and
    // refilled.
    EXPECT_EQ(tekst, "Szer * 2 + Wys");
    gdyPokazany<TFFxEdit>([&](TFFxEdit& f) {
        EXPECT_TRUE(f.WstawDodatek_Menu->menuAction()->isVisible());
        EXPECT_TRUE(f.Script1->isVisible());
        f.setText("Ilosc * 2;");
        QTest::mouseClick(f.OK_Btn, Qt::LeftButton);
    });
    EXPECT_TRUE(cennik::cennikDialogs().fxEdit(nullptr, fxDodatek, "", tekst));
    gdyPokazany<TFFxEdit>([&](TFFxEdit& f) {
        EXPECT_FALSE(f.Script1->isVisible());
        f.setText("Result := (");   // scripts are not checked
        QTest::mouseClick(f.OK_Btn, Qt::LeftButton);
    });
    EXPECT_TRUE(cennik::cennikDialogs().fxEdit(nullptr, fxScript, "", tekst));
}

TEST_F(DialogiCennika, DealerDiscountOnTwoMarkedSystems)
{
    // Kept as text to compare later: ALU60 is the current system but not a marked one.
    const QString alu = wartosc("select rabat1 || ' ' || rabat2 || ' ' || marza from system where sys_symbol = 'ALU60'").toString();
    gdyPokazany<TFRabatDealerski>([&](TFRabatDealerski& d) {
        EXPECT_FALSE(d.rabatSystemu_cb->isVisible());
        d.Rabat1_Edit->setFocus();
        d.Rabat1_Edit->selectAll();
        QTest::keyClicks(d.Rabat1_Edit, "-100");
        QTest::mouseClick(d.policz_sb, Qt::LeftButton);
        EXPECT_EQ(messages.messages.size(), 1u);
        QTest::mouseClick(d.OK_Btn, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());   // -100 % is refused
        d.Rabat1_Edit->setFocus();
        d.Rabat1_Edit->selectAll();
        QTest::keyClicks(d.Rabat1_Edit, "-10");
        d.Rabat2_Edit->setFocus();
        d.Rabat2_Edit->selectAll();
        QTest::keyClicks(d.Rabat2_Edit, "-5");
        QTest::mouseClick(d.policz_sb, Qt::LeftButton);
        // The discounts multiply: 0.90 * 0.95 = 0.855, which is 14.5 % off.
        EXPECT_EQ(d.Rabat_label->text(), "-14,5 %");
        // The margin undoes the discount: 1 / 0.855 = 1.169591, so 16.9591 %, stored with four
        // decimals.
        EXPECT_NEAR(d.marza_Edit->value(), 16.959, 1e-3);
        QTest::mouseClick(d.OK_Btn, Qt::LeftButton);
    });
    // The second list holds the marked keys and the last value is the current one. Marks win over
    // the current key, so PCV70 and ROLETY change and ALU60 does not.
    cennik::CennikDialogs::Klucze k{{"PCV70", "ALU60", "ROLETY"}, {"ROLETY", "PCV70"}, "ALU60"};
    EXPECT_TRUE(cennik::cennikDialogs().rabatDealerski(nullptr, 0, k));
    EXPECT_EQ(wartosc("select count(*) from system where sys_symbol in ('PCV70', 'ROLETY') and rabat1 = -10 and rabat2 = -5 "
                      "and marza = 16.9591").toInt(), 2);
    EXPECT_EQ(wartosc("select rabat1 || ' ' || rabat2 || ' ' || marza from system where sys_symbol = 'ALU60'").toString(), alu);
}

TEST_F(DialogiCennika, MarkDownsAndDealerDiscountsThatLeaveNoPriceAreRefused)
{
    ASSERT_EQ(cena(1500, 1500), "1035.00");
    gdyPokazany<TFTabela1>([&](TFTabela1& f) {
        // -150 % and -100 % are refused in the dialog, which stays open.
        gdyPokazany<TFPrzecena>([&](TFPrzecena& p) {
            p.wszystkie_RB->setChecked(true);
            for (const char* procent : {"-150", "-100"}) {
                p.Wartosc_edit->setFocus();
                p.Wartosc_edit->selectAll();
                QTest::keyClicks(p.Wartosc_edit, QString::fromLatin1(procent));
                QTest::keyClick(p.Wartosc_edit, Qt::Key_Return);
                EXPECT_TRUE(p.isVisible()) << procent;
            }
            // The refusals leave the dialog open, so it has to be closed here before the table's
            // own steps can go on.
            p.Anuluj_Btn->click();
        });
        klik(f.ActionToolBar1, f.Przecen_Action);
        // -99,9999 % leaves no price above 0,00: refused by the table, nothing changed.
        przecen(f, "-99,9999", true);
        // Valid percents still work: positive, small negative, decimals.
        przecen(f, "10", true);
        przecen(f, "-2,5", true);
        messages.answers = {platform::MessageAnswer::Yes};
        f.reject();
    });
    cennik::cennikDialogs().tabelaTyp(nullptr, "PCV 70 - Okno 1", "PCV70", "PCV_O1");
    int odmowy = 0;
    for (const auto& m : messages.messages) odmowy += m.text == QStringLiteral("Ta przecena dałaby cenę zerową lub ujemną.");
    // Two refusals come from the dialog and one from the table, with the same text.
    EXPECT_EQ(odmowy, 3);
    // 1035,00 + 10 % = 1138,50; - 2,5 % = 1110,04.
    EXPECT_EQ(copy.rowsAsText("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol "
                              "= 'PCV_O1' and szer = 1500 and wys = 1500"),
              "1110.04");

    // Dealer discounts: a discount or margin of -100 % or less is refused, the dialog stays open.
    const QString pcv = "select rabat1 || ' ' || rabat2 || ' ' || marza from system where sys_symbol = 'PCV70'";
    const QString pcvPrzed = copy.rowsAsText(pcv);
    // Cleared so that the count of five below covers the discount dialog alone.
    messages.messages.clear();
    gdyPokazany<TFRabatDealerski>([&](TFRabatDealerski& d) {
        auto wpisz = [](TKXNumEdit* e, const char* v) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(v));
        };
        // Each discount is tested by itself: -150 and -150 multiply to +0.25, which would look
        // like a valid price. In the third row the discounts are fine and the margin is what gets
        // refused.
        const struct { const char *r1, *r2, *marza; } odmowa[] = {{"-150", "0", "0"}, {"-150", "-150", "0"},
                                                                  {"-60", "-60", "-150"}, {"0", "-100", "0"}};
        for (const auto& o : odmowa) {
            wpisz(d.Rabat1_Edit, o.r1);
            wpisz(d.Rabat2_Edit, o.r2);
            wpisz(d.marza_Edit, o.marza);
            QTest::mouseClick(d.OK_Btn, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << o.r1 << " " << o.r2 << " " << o.marza;
        }
        // "=" gives no margin for a combined -150 %.
        wpisz(d.Rabat1_Edit, "-50");
        wpisz(d.Rabat2_Edit, "-100");
        wpisz(d.marza_Edit, "7");
        QTest::mouseClick(d.policz_sb, Qt::LeftButton);
        // With no result to give, the button shows a message and leaves the typed margin alone.
        EXPECT_EQ(d.marza_Edit->text(), "7");
        wpisz(d.Rabat1_Edit, "-60");
        wpisz(d.Rabat2_Edit, "-60");
        QTest::mouseClick(d.policz_sb, Qt::LeftButton);
        // 0.4 * 0.4 = 0.16 and 1 / 0.16 = 6.25, so the margin is 525 %.
        EXPECT_NEAR(d.marza_Edit->value(), 525, 1e-9);
        QTest::mouseClick(d.OK_Btn, Qt::LeftButton);
    });
    // With no marked keys the discount goes to the current system, ALU60, and PCV70 keeps its
    // values.
    EXPECT_TRUE(cennik::cennikDialogs().rabatDealerski(nullptr, 0, {{"PCV70", "ALU60"}, {}, "ALU60"}));
    // Four refused OK clicks and one refused "=".
    EXPECT_EQ(messages.messages.size(), 5u);
    EXPECT_EQ(copy.rowsAsText(pcv), pcvPrzed);
    EXPECT_EQ(copy.rowsAsText("select rabat1 || ' ' || rabat2 || ' ' || marza from system where sys_symbol = 'ALU60'"),
              "-60.00 -60.00 525.0000");
}

TEST_F(DialogiCennika, FeaturesAndLimitsAreCopiedBetweenDemoSystems)
{
    // Features are copied between types with the same symbol, so ALU60 needs a PCV_O1 of its own
    // to receive any.
    db->executeSql("insert into typ (sys_symbol, typ_symbol, lp) values ('ALU60', 'PCV_O1', 9)");
    // Commits the new type and keeps the default transaction open for further use.
    db->defaultTransaction().commitRetaining();
    gdyPokazany<TFKopiujCechy>([&](TFKopiujCechy& f) {
        EXPECT_EQ(f.windowTitle(), "Kopiowanie cech typów");
        EXPECT_EQ(f.sys1_cb->currentData().toString(), "PCV70");
        // Copying needs a target that differs from the source: the button is off with none chosen
        // and with PCV70 on both sides.
        EXPECT_FALSE(f.Kopiuj_Btn->isEnabled());
        f.sys2_cb->setCurrentIndex(f.sys2_cb->findData("PCV70"));
        EXPECT_FALSE(f.Kopiuj_Btn->isEnabled());
        f.sys2_cb->setCurrentIndex(f.sys2_cb->findData("ALU60"));
        EXPECT_TRUE(f.Kopiuj_Btn->isEnabled());
        QTest::mouseClick(f.Kopiuj_Btn, Qt::LeftButton);
    });
    // false copies the features of the types and true, further down, the limits of the system.
    cennik::cennikDialogs().kopiujCechy(nullptr, false, "PCV70");
    const QString cechy = "select list(cecha_symbol || '=' || cennik_symbol, ',') from (select * from typ_cecha where "
                          "sys_symbol = :S and typ_symbol = 'PCV_O1' order by lp)";
    EXPECT_EQ(wartosc(cechy, {{"S", "ALU60"}}).toString(), wartosc(cechy, {{"S", "PCV70"}}).toString());
    ASSERT_EQ(messages.messages.size(), 1u);   // the types ALU60 lacks, in one message
    EXPECT_TRUE(messages.messages[0].text.contains("PCV_O2"));
    EXPECT_TRUE(messages.messages[0].text.contains("PCV_DB"));

    gdyPokazany<TFKopiujCechy>([&](TFKopiujCechy& f) {
        EXPECT_EQ(f.windowTitle(), "Kopiuj ograniczenia systemu");
        f.sys2_cb->setCurrentIndex(f.sys2_cb->findData("ROLETY"));
        QTest::mouseClick(f.Kopiuj_Btn, Qt::LeftButton);
    });
    cennik::cennikDialogs().kopiujCechy(nullptr, true, "PCV70");
    // The inner select sorts the rows, so that both lists are joined in the same order and can be
    // compared as text.
    const QString lista = "select list(cennik_symbol, ',') from (select cennik_symbol from systemcennik where sys_symbol = "
                          ":S order by cennik_symbol)";
    EXPECT_EQ(wartosc(lista, {{"S", "ROLETY"}}).toString(), wartosc(lista, {{"S", "PCV70"}}).toString());
    // Anuluj changes nothing.
    gdyPokazany<TFKopiujCechy>([&](TFKopiujCechy& f) {
        f.sys2_cb->setCurrentIndex(f.sys2_cb->findData("ALU60"));
        QTest::mouseClick(f.Anuluj_Btn, Qt::LeftButton);
    });
    cennik::cennikDialogs().kopiujCechy(nullptr, true, "ROLETY");
    // ROLETY holds the limits of PCV70 by now, so a list that still differs shows that nothing
    // reached ALU60.
    EXPECT_NE(wartosc(lista, {{"S", "ALU60"}}).toString(), wartosc(lista, {{"S", "ROLETY"}}).toString());
}

}  // namespace
