/*
 * Drives the dialogs that pick a system, a window type, a price-list item, a feature value or a
 * description line, along with the plain functions behind their queries and price texts. The
 * fixture adds its own rows to a database copy and commits them, then resets the remembered
 * choices, which are static and would otherwise pass from test to test. Some tests build a form
 * and call OpenTables() directly; others run the modal Wybierz(), where a queued callback plays
 * the user and, for most dialogs, a second callback reads the chosen row. After each fixture test
 * the row counts must be what they were before.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "common/Common.h"
#include "common/Money.h"
#include "documents/model/UDokumentContext.h"
#include "documents/choosers/UWybierz1.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzTyp.h"
#include "documents/choosers/UWybierzWartoscCechy.h"
#include "documents/choosers/WyborKatalogu.h"
#include "documents/window/uopis.h"
#include "drawing/DrawingServices.h"
#include "drawing/DrawingSamples.h"
#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

using testing_support::TestDatabase;

TEST(WyborKatalogu, SystemListsSplitIntoBoundSymbols)
{
    struct Case {
        const char* lista;
        QStringList expected;
    };
    // Quotes delimit a symbol, a doubled quote inside stands for one, and a comma inside quotes
    // does not split: "'D''R', 'X,Y' ,''" gives D'R and X,Y, and the empty last entry is dropped.
    // Text after a closing quote that is not a further entry is ignored, and unquoted symbols are
    // trimmed.
    const Case cases[] = {
        {"", {}},
        {"'PCV70'", {"PCV70"}},
        {"'PCV70','ALU60'", {"PCV70", "ALU60"}},
        {"'D''R', 'X,Y' ,''", {"D'R", "X,Y"}},
        {"'a') or 1=1 --", {"a"}},
        {" PCV70 , ALU60 ", {"PCV70", "ALU60"}},
    };
    for (const Case& c : cases) EXPECT_EQ(RozbierzListeSystemow(c.lista), c.expected) << c.lista;
    // With no systems the query has no system condition at all. With two it has one placeholder
    // for each, and the absence of any quote shows that the symbols are bound as parameters and
    // not written into the SQL.
    EXPECT_FALSE(SqlPozycjiGrupy(0).contains("systemcennik"));
    EXPECT_FALSE(SqlWartosciCechy(0).contains("systemcennik"));
    EXPECT_TRUE(SqlPozycjiGrupy(2).contains("in (:SYS0, :SYS1)"));
    EXPECT_FALSE(SqlPozycjiGrupy(2).contains("'"));
    // Index 0 of the kind list means all kinds, so it becomes the pattern "%". Index 3 becomes
    // "2", the TYP value that the system chooser test below filters by.
    EXPECT_EQ(ParametrRodzaju(0), "%");
    EXPECT_EQ(ParametrRodzaju(3), "2");
}

TEST(WyborKatalogu, PriceIsConvertedAndNeverNegativeWithoutARate)
{
    // Stand-alone rates for the test: EUR is 4, PLN is 1, ZER has a rate of 0, and any other
    // currency gives -1 for no rate.
    auto kurs = [](const QString& w) { return w == "EUR" ? 4.0 : w == "PLN" ? 1.0 : w == "ZER" ? 0.0 : -1.0; };
    // 10 EUR at 4 to 1 makes 40 PLN. A percentage is not an amount of money, so the next case
    // stays 12 even though its target currency has no rate. If either rate is missing, or the
    // source rate is 0, there is no price at all instead of a wrong one.
    EXPECT_DOUBLE_EQ(*CenaPozycji(Currency::fromDouble(10), "SZT", "EUR", "PLN", kurs), 40.0);
    EXPECT_DOUBLE_EQ(*CenaPozycji(Currency::fromDouble(12), "%", "EUR", "XXX", kurs), 12.0);
    EXPECT_FALSE(CenaPozycji(Currency::fromDouble(10), "SZT", "XXX", "PLN", kurs).has_value());
    EXPECT_FALSE(CenaPozycji(Currency::fromDouble(10), "SZT", "PLN", "XXX", kurs).has_value());
    EXPECT_FALSE(CenaPozycji(Currency::fromDouble(10), "SZT", "ZER", "PLN", kurs).has_value());
    MoneyFormat f;
    EXPECT_EQ(TekstCeny(1234.5, "SZT", f), "1 234,50 PLN");
    EXPECT_EQ(TekstCeny(12.0, "%", f), "12,00");
    EXPECT_EQ(TekstCeny(std::nullopt, "SZT", f), "");
    // The match ignores case and its position counts from 0: "Parapet " takes eight characters, so
    // "zewn" is found at 8.
    EXPECT_EQ(PozycjaFiltra("Parapet Zewnętrzny", "zewn"), 8);
    EXPECT_EQ(PozycjaFiltra("Parapet", "x"), -1);
    EXPECT_EQ(NazwaLubPytajnik("  "), "?");
}

TEST(WyborKatalogu, GroupOfAnItemAndNoQueryForNone)
{
    TestDatabase copy;
    std::unique_ptr<zdb::Database> db = copy.connect();
    EXPECT_EQ(GrupaPozycji(*db, "SZ_4164"), "G_SZYBY");
    EXPECT_EQ(GrupaPozycji(*db, "NIE_MA"), "");
    // Without a symbol the database is not asked: a disconnected one would throw.
    db->disconnect();
    EXPECT_EQ(GrupaPozycji(*db, ""), "");
    // The counterpart of the line above: with a symbol the same call does reach the closed
    // connection and throws, so the empty result before it proves that no query was made.
    EXPECT_ANY_THROW(GrupaPozycji(*db, "SZ_4164"));
}

namespace {

// Gives each test its own database copy, services and user settings. db is declared before main
// because the services refer to the connection and must be destroyed first.
struct ChooserTest : ::testing::Test {
    TestDatabase copy;
    std::unique_ptr<zdb::Database> db = copy.connect();
    std::unique_ptr<TDokumentMainServices> main;
    platform::RecordingMessageService messages;
    QTemporaryDir iniDir;
    std::shared_ptr<platform::IniFile> savedIni;
    QString fingerprint;

    void SetUp() override
    {
        UiLanguageCode = "PL";
        savedIni = UserIni;
        UserIni = platform::IniFile::open(iniDir.filePath("user.ini"));
        // T_S1 belongs to system D'R and T_S2 to S2, while T_NONE, T_XXX and T_BEZ belong to none.
        // T_NONE is the item with TAB set, and T_XXX is priced in a currency whose rate is null.
        // S2 and G_BEZ have no name, and DR_UKR is hidden. The quote in D'R shows up any place
        // where a symbol is put into SQL unescaped.
        zdb::runSqlScript(*db, R"(
            insert into WALUTA (WALUTA, KURS) values ('XXX', null);
            insert into SYSTEM (SYS_SYMBOL, WALUTA, LP, TYP, UKRYJ) values ('D''R', 'PLN', 10, 2, 0);
            insert into SYSTEM (SYS_SYMBOL, WALUTA, LP, TYP, UKRYJ) values ('DR_UKR', 'PLN', 11, 2, 1);
            insert into SYSTEM (SYS_SYMBOL, WALUTA, LP, TYP, UKRYJ) values ('S2', 'PLN', 12, 0, 0);
            insert into SYSTEM_NAZWA (SYS_SYMBOL, JEZYK, NAZWA) values ('D''R', 'PL', 'Drewno sosna');
            insert into CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) values ('G_TEST', 9, 0, 'DODATKI');
            insert into CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) values ('G_BEZ', 10, 0, 'DODATKI');
            insert into CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) values ('G_TEST', 'PL', 'Testowa');
            insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, DO_OKNA, DO_OFERTY, UKRYJ, CENA, TAB, JM, WALUTA, VAT)
              values ('T_S1', 'G_TEST', 1, 1, 1, 0, 10, 0, 'SZT', 'EUR', 23);
            insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, DO_OKNA, DO_OFERTY, UKRYJ, CENA, TAB, JM, WALUTA, VAT)
              values ('T_S2', 'G_TEST', 2, 1, 1, 0, 20, 0, 'SZT', 'PLN', 23);
            insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, DO_OKNA, DO_OFERTY, UKRYJ, CENA, TAB, JM, WALUTA, VAT)
              values ('T_NONE', 'G_TEST', 3, 1, 1, 0, 30, 1, 'SZT', 'PLN', 23);
            insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, DO_OKNA, DO_OFERTY, UKRYJ, CENA, TAB, JM, WALUTA, VAT)
              values ('T_XXX', 'G_TEST', 4, 1, 1, 0, 40, 0, 'SZT', 'XXX', 23);
            insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, DO_OKNA, DO_OFERTY, UKRYJ, CENA, TAB, JM, WALUTA, VAT)
              values ('T_BEZ', 'G_BEZ', 1, 1, 1, 0, 5, 0, 'SZT', 'PLN', 23);
            insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values ('T_S1', 'PL', 'Klamka T srebrna');
            insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values ('T_S2', 'PL', 'Klamka T złota');
            insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values ('T_NONE', 'PL', 'Roleta zewnętrzna');
            insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values ('T_XXX', 'PL', 'Bez kursu');
            insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values ('T_BEZ', 'PL', 'W grupie bez nazwy');
            insert into SYSTEMCENNIK (SYS_SYMBOL, CENNIK_SYMBOL) values ('D''R', 'T_S1');
            insert into SYSTEMCENNIK (SYS_SYMBOL, CENNIK_SYMBOL) values ('S2', 'T_S2');
            insert into CECHA (CECHA_SYMBOL, LP) values ('TCECHA', 99);
            insert into CECHA_WARTOSC (LP, CECHA_SYMBOL, CENNIK_SYMBOL) values (1, 'TCECHA', 'T_S1');
            insert into CECHA_WARTOSC (LP, CECHA_SYMBOL, CENNIK_SYMBOL) values (2, 'TCECHA', 'T_S2');
            insert into CECHA_WARTOSC (LP, CECHA_SYMBOL, CENNIK_SYMBOL) values (3, 'TCECHA', 'T_NONE');
            insert into CECHA_WARTOSC (LP, CECHA_SYMBOL, CENNIK_SYMBOL) values (4, 'TCECHA', 'T_BEZ');
        )");
        // The rows are committed so that a test's later rollbackRetaining() undoes only its own
        // updates and keeps this data.
        db->defaultTransaction().commitRetaining();
        main = std::make_unique<TDokumentMainServices>(*db);
        ProgramMoneyFormat().currencyString = "PLN";
        // These are static and survive from one test to the next; a leftover value would change
        // the row a chooser opens on.
        TFWybierzSystem::OstatniSystem.clear();
        TFWybierzSystem::OstatniRodzajSystemu = 0;
        TFWybierz1::OstatniCennikSymbol.clear();
        // Taken last, so the rows added above are part of the state that TearDown() compares with.
        fingerprint = stan();
    }
    void TearDown() override
    {
        // A chooser changes nothing in the database.
        EXPECT_EQ(stan(), fingerprint);
        UserIni = savedIni;
    }
    // Joins the row counts of the listed tables. Added or removed rows show up in it; changed
    // values do not, nor do tables outside the list such as RYS and USTAWIENIA, which some tests
    // update.
    QString stan()
    {
        QStringList s;
        for (const char* t : {"SYSTEM", "CENNIK", "CENNIKGR", "SYSTEMCENNIK", "CECHA_WARTOSC", "TYP", "WALUTA"})
            s << db->queryValue(QString("select count(*) from %1").arg(t)).toString();
        return s.join(',');
    }
    // Reads by row number and does not step through the dataset, so a test can still check which
    // row is current afterwards.
    static QStringList kolumna(zdb::Dataset& ds, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
        return out;
    }
};

// Runs `drive` once the chooser's modal loop is running.
template <class F> void gdyOtwarty(F* form, std::function<void(F&)> drive)
{
    // A zero timer fires on the next pass of an event loop, which is the dialog's own once it is
    // running. Since form is the context object, the call is dropped if the form is destroyed
    // first. Whatever drive captures by reference must live until the modal call returns.
    QTimer::singleShot(0, form, [form, drive] { drive(*form); });
}

}  // namespace

TEST_F(ChooserTest, SystemChooserFiltersByKindAndRemembersTheLastSystem)
{
    QString chosen, nazwa, typ;
    // The first callback gets the form before it is shown and only queues the input; the second
    // gets it after a choice. The row has to be read there, because the test holds no form once
    // Wybierz() has returned.
    bool ok = TFWybierzSystem::Wybierz(nullptr, *main, [](TFWybierzSystem& okno) {
        gdyOtwarty<TFWybierzSystem>(&okno, [](TFWybierzSystem& f) {
            f.Typ_s_CB->setCurrentIndex(3);   // Drewno
            // In Qt, setCurrentIndex() does not emit activated(), which is reserved for a user's
            // choice, so the test emits it to make the form filter.
            emit f.Typ_s_CB->activated(3);
            EXPECT_EQ(kolumna(f.System_IBQ, "SYS_SYMBOL"), QStringList({"D'R"}));   // the hidden one is not listed
            const QRect r = f.system_DBG->visualRect(f.system_DBG->gridModel()->index(0, 1));
            QTest::mouseDClick(f.system_DBG->viewport(), Qt::LeftButton, {}, r.center());
        });
    }, [&](TFWybierzSystem& f) {
        chosen = f.System_IBQ.field("sys_symbol").asString();
        nazwa = f.System_IBQ.field("system_nazwa").asString();
        typ = f.System_IBQ.field("typ").asString();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(chosen, "D'R");
    EXPECT_EQ(nazwa, "Drewno sosna");
    EXPECT_EQ(typ, "2");

    // Cancelled after moving to another system of all kinds: still remembered.
    ok = TFWybierzSystem::Wybierz(nullptr, *main, [](TFWybierzSystem& okno) {
        gdyOtwarty<TFWybierzSystem>(&okno, [](TFWybierzSystem& f) {
            // The kind and the system chosen in the first run must be in place again when the
            // dialog reopens.
            EXPECT_EQ(f.Typ_s_CB->currentIndex(), 3);
            EXPECT_EQ(f.System_IBQ.field("SYS_SYMBOL").asString(), "D'R");
            f.Typ_s_CB->setCurrentIndex(0);
            emit f.Typ_s_CB->activated(0);
            f.System_IBQ.locate("SYS_SYMBOL", "ALU60");
            f.Anuluj_Btn->click();
        });
    }, nullptr);
    EXPECT_FALSE(ok);
    // A fresh form, opened without a modal loop, has to restore what the cancelled one stood on:
    // all kinds and ALU60.
    TFWybierzSystem f(nullptr, *main);
    f.OpenTables();
    EXPECT_EQ(f.Typ_s_CB->currentIndex(), 0);
    EXPECT_EQ(f.System_IBQ.field("SYS_SYMBOL").asString(), "ALU60");
    // A system without a name in the language shows "?".
    f.System_IBQ.locate("SYS_SYMBOL", "S2");
    EXPECT_EQ(f.system_DBG->gridModel()->data(f.system_DBG->gridModel()->index(f.System_IBQ.recNo(), 2)).toString(), "?");
}

TEST_F(ChooserTest, TypeChooserShowsThePreviewOfTheType)
{
    auto okno = samples::dwaSkrzydla();
    // One type gets a drawing and the other loses its own, so moving from PCV_O1 to PCV_O2 must
    // visibly change the preview.
    db->executeSql("update RYS set RYS = :R where RYS_SYMBOL = 'PCV_O2'", {{"R", samples::zapisz(*okno)}});
    db->executeSql("update RYS set RYS = null where RYS_SYMBOL = 'PCV_O1'");
    // The picture expected for a type without a drawing. QImage comparison fails for images of
    // different size, so this one has to be as large as the form's preview.
    QImage brak(260, 280, QImage::Format_RGB32);
    ShowNoDrawing(brak);
    TFWybierzTyp f(nullptr, *main);
    f.SYS_SYMBOL = "PCV70";
    f.TYP_SYMBOL = "PCV_O1";
    f.OpenTables();
    EXPECT_EQ(kolumna(f.Typ_IBQ, "TYP_SYMBOL"), QStringList({"PCV_O1", "PCV_O2", "PCV_DB"}));
    EXPECT_EQ(f.Typ_IBQ.field("TYP_SYMBOL").asString(), "PCV_O1");
    EXPECT_EQ(f.podglad(), brak);
    f.Typ_DBG->nextRow();
    EXPECT_NE(f.podglad(), brak);
    // Closing without a choice still remembers the type the cursor was on.
    f.reject();
    EXPECT_EQ(TFWybierzTyp::OstatniTyp, "PCV_O2");
    // Undoes the changed drawings; the fixture's rows were committed and stay.
    db->defaultTransaction().rollbackRetaining();
}

TEST_F(ChooserTest, ItemChooserListsItemsOfTheSystemsAndOfNoSystem)
{
    struct Case {
        QString lista;
        QStringList items;
    };
    // An item is listed if it is linked to one of the systems or to no system. For D'R that leaves
    // out T_S2, which belongs to S2 alone; an empty list sets no limit. T_BEZ is missing
    // throughout because it is in another group.
    const Case cases[] = {
        {"'D''R'", {"T_S1", "T_NONE", "T_XXX"}},
        {"", {"T_S1", "T_S2", "T_NONE", "T_XXX"}},
        {"'S2','D''R'", {"T_S1", "T_S2", "T_NONE", "T_XXX"}},
    };
    for (const Case& c : cases) {
        TFWybierz1 f(nullptr, *main);
        f.PARENT_SYMBOL = "DODATKI";
        f.DO_OKNA = "1";
        f.ListaSystemow = c.lista;
        f.CENNIK_SYMBOL = "T_S1";
        f.OpenTables();
        // Only the item was preselected, so the form has to find its group first and then the item
        // within it.
        EXPECT_EQ(f.CennikGR_IBQ.field("GRUPA_SYMBOL").asString(), "G_TEST") << c.lista.toStdString();
        EXPECT_EQ(kolumna(f.Cennik_IBQ, "CENNIK_SYMBOL"), c.items) << c.lista.toStdString();
        EXPECT_EQ(f.Cennik_IBQ.field("CENNIK_SYMBOL").asString(), "T_S1");
    }
    TFWybierz1 f(nullptr, *main);
    f.PARENT_SYMBOL = "DODATKI";
    f.CENNIK_SYMBOL = "T_S1";
    f.OpenTables();
    auto* m = f.Cennik_DBG->gridModel();
    const int cena = f.Cennik_DBG->columnIndex("_cena");
    // EUR converted at the demo rate; no rate: no price (and no error).
    EXPECT_EQ(m->data(m->index(0, cena)).toString(), TekstCeny(10 * 4.28, "SZT", ProgramMoneyFormat()));
    f.Cennik_IBQ.locate("CENNIK_SYMBOL", "T_XXX");
    EXPECT_EQ(m->data(m->index(f.Cennik_IBQ.recNo(), cena)).toString(), "");
    EXPECT_TRUE(messages.messages.empty());
    // A group without a name shows "?".
    f.CennikGR_IBQ.locate("GRUPA_SYMBOL", "G_BEZ");
    EXPECT_EQ(f.Grupa_DBG->gridModel()->data(f.Grupa_DBG->gridModel()->index(f.CennikGR_IBQ.recNo(), 1)).toString(), "?");
    // Moving the group cursor alone must requery the items, without any further call on the form.
    EXPECT_EQ(kolumna(f.Cennik_IBQ, "CENNIK_SYMBOL"), QStringList({"T_BEZ"}));
}

TEST_F(ChooserTest, ItemChooserFilterEnterKeepsTheFormOpenAndDoubleClickChooses)
{
    QString symbol, nazwa;
    int otwarcia = -1;
    const bool ok = TFWybierz1::Wybierz(nullptr, *main, [&](TFWybierz1& okno) {
        okno.PARENT_SYMBOL = "DODATKI";
        okno.CENNIK_SYMBOL = "T_S2";
        gdyOtwarty<TFWybierz1>(&okno, [&](TFWybierz1& f) {
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            QTest::keyClick(&f, Qt::Key_F, Qt::ControlModifier);
            EXPECT_EQ(QApplication::focusWidget(), f.filtr_edit);
            QTest::keyClicks(f.filtr_edit, "KLAMKA");
            // Typed capitals arrive in lower case, so the filter text does not depend on how it
            // was entered.
            EXPECT_EQ(f.filtr_edit->text(), "klamka");
            QTest::keyClick(f.filtr_edit, Qt::Key_Return);   // the default button: refused, filter applied
            EXPECT_TRUE(f.isVisible());
            // Enter applied the filter: both "Klamka" names stay, while "Roleta zewnętrzna" and
            // "Bez kursu" drop out.
            EXPECT_EQ(kolumna(f.Cennik_IBQ, "CENNIK_SYMBOL"), QStringList({"T_S1", "T_S2"}));
            // The match is drawn yellow.
            f.Cennik_DBG->setFocus();
            const QImage img = f.Cennik_DBG->grab().toImage();
            const QRect r = f.Cennik_DBG->cellRect(0, "CENNIK_NAZWA");
            int yellow = 0;
            // Counts yellow pixels along the middle line of the name cell. More than ten are asked
            // for, so a stray pixel does not pass as a marked match.
            for (int x = r.left(); x < r.right(); ++x)
                if (img.pixelColor(x, r.center().y()) == QColor(Qt::yellow)) ++yellow;
            EXPECT_GT(yellow, 10);
            // The price-table item shows image 31 in a white cell.
            f.filtr_edit->clear();
            f.zastosujFiltr();
            // Held arrows in the groups requery once.
            f.Grupa_DBG->setFocus();
            f.CennikGR_IBQ.first();
            const int before = f.liczbaOtwarc();
            // A held key is imitated by one real press followed by pairs of release and press
            // flagged as auto-repeat. The items must not be requeried during these, or scrolling
            // through the groups would run a query for each row passed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(f.Grupa_DBG, &press);
            for (int i = 0; i < 5; ++i) {
                QKeyEvent rel(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(f.Grupa_DBG, &rel);
                QKeyEvent rep(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(f.Grupa_DBG, &rep);
            }
            EXPECT_EQ(f.liczbaOtwarc(), before);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(f.Grupa_DBG, &release);
            // The real release, without the auto-repeat flag, is what loads the items. The
            // difference is checked after the dialog has closed and must be exactly 1.
            otwarcia = f.liczbaOtwarc() - before;
            // The arrow keys have moved the group cursor away, so the group is located first; T_S2
            // is only in the item list of G_TEST.
            f.CennikGR_IBQ.locate("GRUPA_SYMBOL", "G_TEST");
            f.Cennik_IBQ.locate("CENNIK_SYMBOL", "T_S2");
            const QRect cell = f.Cennik_DBG->visualRect(f.Cennik_DBG->gridModel()->index(f.Cennik_IBQ.recNo(), 1));
            QTest::mouseDClick(f.Cennik_DBG->viewport(), Qt::LeftButton, {}, cell.center());
        });
    }, [&](TFWybierz1& f) {
        symbol = f.Cennik_IBQ.field("CENNIK_SYMBOL").asString();
        nazwa = f.Cennik_IBQ.field("CENNIK_NAZWA").asString();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(otwarcia, 1);
    EXPECT_EQ(symbol, "T_S2");
    EXPECT_EQ(nazwa, "Klamka T złota");
    EXPECT_EQ(TFWybierz1::OstatniCennikSymbol, "T_S2");
    // Opening without a preselection reopens on the item chosen last.
    TFWybierz1 again(nullptr, *main);
    again.PARENT_SYMBOL = "DODATKI";
    again.OpenTables();
    EXPECT_EQ(again.Cennik_IBQ.field("CENNIK_SYMBOL").asString(), "T_S2");
}

TEST_F(ChooserTest, PriceTableItemsShowTheImageInAWhiteCell)
{
    TFWybierz1 f(nullptr, *main);
    f.PARENT_SYMBOL = "DODATKI";
    f.CENNIK_SYMBOL = "T_NONE";
    f.resize(900, 400);
    f.OpenTables();
    f.show();
    const QImage img = f.Cennik_DBG->grab().toImage();
    const QRect r = f.Cennik_DBG->cellRect(f.Cennik_IBQ.recNo(), "_cena");
    // With an empty rectangle the pixel checks below would look at the wrong place, so the test
    // stops here.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(img.pixelColor(r.left() + 3, r.center().y()), QColor(Qt::white));
    bool image = false;
    // Looks for any pixel that is not white near the right edge, where the image is expected. The
    // last few columns are left out, so a cell border there is not taken for the image.
    for (int x = r.right() - 20; x < r.right() - 4; ++x)
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            if (img.pixelColor(x, y) != QColor(Qt::white)) image = true;
    EXPECT_TRUE(image);
}

TEST_F(ChooserTest, FeatureValueChooserUsesTheGroupSymbolAndTheSystems)
{
    TFWybierzWartoscCechy f(nullptr, *main);
    f.CECHA_SYMBOL = "TCECHA";
    f.CENNIK_SYMBOL = "T_BEZ";
    f.listaSystemow = "'D''R'";
    f.OpenTables();
    // Both groups hold values of TCECHA, and the form starts on the one that contains the
    // preselected T_BEZ.
    EXPECT_EQ(kolumna(f.CennikGR_IBQ, "GRUPA_SYMBOL"), QStringList({"G_TEST", "G_BEZ"}));
    // The group without a name in the language lists its items and shows "?".
    EXPECT_EQ(f.CennikGR_IBQ.field("GRUPA_SYMBOL").asString(), "G_BEZ");
    EXPECT_EQ(f.CennikGr_DBG->gridModel()->data(f.CennikGr_DBG->gridModel()->index(f.CennikGR_IBQ.recNo(), 0)).toString(), "?");
    EXPECT_EQ(kolumna(f.CechaWartosc_IBQ, "CENNIK_SYMBOL"), QStringList({"T_BEZ"}));
    f.CennikGR_IBQ.locate("GRUPA_SYMBOL", "G_TEST");
    // Of the feature's three values in this group, T_S2 is left out because it is linked only to
    // S2. T_NONE stays, as it is linked to no system.
    EXPECT_EQ(kolumna(f.CechaWartosc_IBQ, "CENNIK_SYMBOL"), QStringList({"T_S1", "T_NONE"}));
    EXPECT_EQ(f.CechaWartosc_IBQ.field("NAZWA").asString(), "Klamka T srebrna");
    // At least one of the two unit fields must have a value; it does not matter which.
    EXPECT_FALSE(f.CechaWartosc_IBQ.field("JMN").isNull() && f.CechaWartosc_IBQ.field("JM").isNull());
}

TEST_F(ChooserTest, DescriptionListChoosesTheDoubleClickedLine)
{
    db->executeSql("update USTAWIENIA set OPISY = 'Jedyny opis'");
    {
        TFOpis f(nullptr, *main);
        EXPECT_EQ(f.Opis_ListBox->count(), 1);
        // Nothing is selected at the start, which is what makes the following Wybierz() a call
        // without a choice.
        EXPECT_EQ(f.Opis_ListBox->currentRow(), -1);
        f.Wybierz();   // nothing selected: nothing happens
        EXPECT_TRUE(f.wybrane.isEmpty());
    }
    QString wybrane;
    TFOpis* shown = nullptr;
    // This Wybierz() takes no callback for preparing the form, so the timer is queued beforehand
    // and reaches the open dialog through the global FOpis.
    QTimer::singleShot(0, [&] {
        shown = FOpis;
        const QRect r = shown->Opis_ListBox->visualItemRect(shown->Opis_ListBox->item(0));
        QTest::mouseClick(shown->Opis_ListBox->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(shown->Opis_ListBox->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_TRUE(TFOpis::Wybierz(nullptr, *main, wybrane));
    EXPECT_EQ(wybrane, "Jedyny opis");
    db->defaultTransaction().rollbackRetaining();
}

namespace {
// Presses Enter in `grid` once the chooser is up, after moving to `row`.
void enterW(QDialog& f, platform::DataGrid* grid, zdb::Dataset& ds, const char* pole, const char* wartosc)
{
    // Key focus needs an active window, hence the wait before setFocus(). A failed ASSERT returns
    // from this function at once, which is also why it must return void.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(ds.locate(pole, QString::fromUtf8(wartosc)));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    // Not chosen: the test goes on without waiting for a user.
    if (f.isVisible()) f.reject();
}
}  // namespace

// Every chooser chooses the current row on Enter, as "Wybierz" and a double
// click do.
TEST_F(ChooserTest, EnterChoosesInEveryChooser)
{
    QString chosen;
    EXPECT_TRUE(TFWybierzSystem::Wybierz(nullptr, *main, [](TFWybierzSystem& okno) {
        gdyOtwarty<TFWybierzSystem>(&okno, [](TFWybierzSystem& f) { enterW(f, f.system_DBG, f.System_IBQ, "SYS_SYMBOL", "S2"); });
    }, [&](TFWybierzSystem& f) { chosen = f.System_IBQ.field("SYS_SYMBOL").asString(); }));
    EXPECT_EQ(chosen, "S2");

    EXPECT_TRUE(TFWybierzTyp::Wybierz(nullptr, *main, [](TFWybierzTyp& okno) {
        okno.SYS_SYMBOL = "PCV70";
        gdyOtwarty<TFWybierzTyp>(&okno, [](TFWybierzTyp& f) { enterW(f, f.Typ_DBG, f.Typ_IBQ, "TYP_SYMBOL", "PCV_O2"); });
    }, [&](TFWybierzTyp& f) { chosen = f.Typ_IBQ.field("TYP_SYMBOL").asString(); }));
    EXPECT_EQ(chosen, "PCV_O2");

    // The item chooser: Enter in the items and in the groups.
    for (const bool wGrupach : {false, true}) {
        // Cleared so that the symbol from the previous round cannot pass for a new choice.
        chosen.clear();
        EXPECT_TRUE(TFWybierz1::Wybierz(nullptr, *main, [wGrupach](TFWybierz1& okno) {
            okno.PARENT_SYMBOL = "DODATKI";
            okno.CENNIK_SYMBOL = "T_S1";
            gdyOtwarty<TFWybierz1>(&okno, [wGrupach](TFWybierz1& f) {
                // Enter in the group grid chooses the current item, not the group: G_TEST is
                // already the group of the preselected T_S1, so T_S1 is the result. In the item
                // grid the cursor is moved first, which gives T_S2.
                if (wGrupach) enterW(f, f.Grupa_DBG, f.CennikGR_IBQ, "GRUPA_SYMBOL", "G_TEST");
                else enterW(f, f.Cennik_DBG, f.Cennik_IBQ, "CENNIK_SYMBOL", "T_S2");
            });
        }, [&](TFWybierz1& f) { chosen = f.Cennik_IBQ.field("CENNIK_SYMBOL").asString(); })) << wGrupach;
        EXPECT_EQ(chosen, wGrupach ? "T_S1" : "T_S2");
    }

    EXPECT_TRUE(TFWybierzWartoscCechy::Wybierz(nullptr, *main, [](TFWybierzWartoscCechy& okno) {
        okno.CECHA_SYMBOL = "TCECHA";
        okno.CENNIK_SYMBOL = "T_S1";
        okno.listaSystemow = "'D''R'";
        gdyOtwarty<TFWybierzWartoscCechy>(&okno, [](TFWybierzWartoscCechy& f) {
            enterW(f, f.CechaWartosc_DBG, f.CechaWartosc_IBQ, "CENNIK_SYMBOL", "T_NONE");
        });
    }, [&](TFWybierzWartoscCechy& f) { chosen = f.CechaWartosc_IBQ.field("CENNIK_SYMBOL").asString(); }));
    EXPECT_EQ(chosen, "T_NONE");

    // Character 10 is a line feed, so the setting holds two descriptions and the list shows two
    // rows.
    db->executeSql("update USTAWIENIA set OPISY = 'Pierwszy' || ascii_char(10) || 'Drugi'");
    QString wybrane;
    QTimer::singleShot(0, [] {
        FOpis->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FOpis));
        FOpis->Opis_ListBox->setFocus();
        // Rows count from 0, so this is the second line, "Drugi".
        FOpis->Opis_ListBox->setCurrentRow(1);
        QTest::keyClick(FOpis->Opis_ListBox, Qt::Key_Return);
        // The pointer is tested before it is used, since the dialog may already be gone after the
        // key. If it is still open, it is rejected so that the modal loop ends and the test can
        // fail instead of waiting.
        if (FOpis && FOpis->isVisible()) FOpis->reject();
    });
    EXPECT_TRUE(TFOpis::Wybierz(nullptr, *main, wybrane));
    EXPECT_EQ(wybrane, "Drugi");
    db->defaultTransaction().rollbackRetaining();
}
