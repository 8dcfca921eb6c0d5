// The price table in memory on a copy of the demo database: marking cells by
// a condition, the feature set of "Zastosuj", the mark-down, and saving by
// the key the rows were read with.

#include <gtest/gtest.h>

#include "common/AppError.h"
#include <functional>

#include "controls/DBTabGridModel.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "pricelist/TabelaLogika.h"
#include "support/TestDatabase.h"

using namespace cennik;

namespace {

// Tests the in-memory price table from loading through marking, repricing and renaming to saving,
// with one free-standing test of the collected feature set. TTabelaDane loads rows into its
// dataset, TDBTabModel shows that dataset as a grid of widths and heights, and edits stay in
// memory until zapisz writes them. Grid checks therefore show pending edits, while SQL checks show
// what was stored. The model points into the data object, which uses the connection, so the
// members are declared in the order copy, connection, data, model and destroyed in reverse.
class TabelaLogika : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = copy.connect();
        dane = std::make_unique<TTabelaDane>(*db, db->defaultTransaction());
    }
    // The order matters: the rows are loaded, the grid is bound to them, and fill builds the
    // cells. A failed ASSERT in here leaves this helper but not the calling test.
    void otworzTyp()
    {
        dane->TabelaTyp("PCV70", "PCV_O1", "PL");
        tab.setDataset(&dane->tabela_cds);
        ASSERT_TRUE(tab.fill());
    }
    // Turns a width into a grid column. The 1 is added because data columns start at 1: with
    // widths 600, 900, 1200 the width 900 has index 1 and column 2. A width that is not present
    // gives one past the last data column.
    int kolumna(int szer) const
    {
        const auto& w = tab.widths();
        return static_cast<int>(std::find(w.begin(), w.end(), szer) - w.begin()) + 1;
    }
    // The same mapping for heights, where row 1 is the first data row. It reads the grid as it is
    // now, so a renamed or deleted size changes the result.
    int wiersz(int wys) const
    {
        const auto& h = tab.heights();
        return static_cast<int>(std::find(h.begin(), h.end(), wys) - h.begin()) + 1;
    }
    QVariant wartosc(const QString& sql, const QVariantMap& p = {})
    {
        return db->queryValue(sql, p, &db->defaultTransaction());
    }
    // Counts stored features, so an edit in memory shows here after zapisz and not before.
    int cechyKomorki(int szer, int wys)
    {
        return wartosc("select count(*) from tabelatyp_cecha where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' "
                       "and szer = :S and wys = :W",
                       {{"S", szer}, {"W", wys}})
            .toInt();
    }

    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<TTabelaDane> dane;
    TDBTabModel tab;
};

TEST_F(TabelaLogika, ZaznaczMarksByEachQuantityAndSignAndMarksAddUp)
{
    otworzTyp();
    // Widths and heights 600, 900, 1200, 1500, 1800; 1800 x 600 holds -1.
    struct Przypadek { TZaznaczanie z; const char* znak; double v; int zaznaczone; };
    // zzPow compares the area in square metres: above 2 lie 1200 x 1800 and 1500 x 1800 in both
    // orientations, 1500 x 1500 and 1800 x 1800, six cells. The bound 2.16 equals 1200 x 1800
    // exactly, so it tests equality on computed doubles. zzWszystko ignores sign and value and
    // marks all 25.
    const Przypadek przypadki[] = {
        {zzPow, " >", 2, 6},      {zzPow, " >=", 2.16, 6}, {zzPow, " =", 0.36, 1}, {zzPow, " <=", 0.54, 3},
        {zzPow, " <", 0.54, 1},   {zzSzer, " =", 900, 5},  {zzWys, " <", 900, 5},  {zzWys, " <=", 900, 10},
        {zzSzer, " >=", 1500, 10}, {zzCena, " <", 0, 1},   {zzCena, " >", 1200, 3}, {zzWszystko, " <", -5, 25},
    };
    for (const Przypadek& p : przypadki) {
        // Zaznacz returns the total number of marked cells, not the newly marked ones, so each
        // case has to start from none.
        tab.clearMarks();
        EXPECT_EQ(Zaznacz(tab, p.z, p.znak, p.v), p.zaznaczone) << p.z << p.znak << p.v;
    }
    // Marks add up and are never taken away.
    tab.clearMarks();
    EXPECT_EQ(Zaznacz(tab, zzSzer, "=", 600), 5);
    // Five cells of width 600 and five of height 600 share one cell: 5 + 5 - 1 = 9.
    EXPECT_EQ(Zaznacz(tab, zzWys, "=", 600), 9);
    // A condition that matches nothing still returns the earlier total.
    EXPECT_EQ(Zaznacz(tab, zzSzer, ">", 99999), 9);
    // An unknown sign matches nothing, even though 1 and 2 do differ.
    EXPECT_FALSE(SpelniaZnak(1, "<>", 2));
}

TEST(ZbiorCechTest, FirstItemCollectedWinsAndAVisitWithNothingMarkedEmptiesIt)
{
    ZbiorCech z;
    // The first argument is the number of marked cells at that visit; the list holds the features
    // offered then.
    z.odwiedz(1, {{"SZYBA", "SZ_P2", "", ""}, {"OKUCIE", "OK_RC2", "", ""}});
    z.odwiedz(2, {{"SZYBA", "SZ_4164", "", ""}, {"KOLOR", "KOL_DAB", "", ""}});
    ASSERT_TRUE(z.otwarty());
    // SZYBA is already collected, so the second visit adds just KOLOR: 2 + 1 = 3, in order of
    // arrival.
    ASSERT_EQ(z.cechy().size(), 3);
    EXPECT_EQ(z.cechy()[0].cennik, "SZ_P2");
    EXPECT_EQ(z.cechy()[2].cecha, "KOLOR");
    // Zero marked cells closes the set, drops what was collected and ignores the features of this
    // visit.
    z.odwiedz(0, {{"KLAMKA", "KL_BIALA", "", ""}});
    EXPECT_FALSE(z.otwarty());
    EXPECT_TRUE(z.cechy().isEmpty());
    // Being open depends on the marked count, not on having features: one marked cell without
    // features gives an open, empty set.
    z.odwiedz(1, {});
    EXPECT_TRUE(z.otwarty());
    EXPECT_TRUE(z.cechy().isEmpty());
}

TEST_F(TabelaLogika, PrzecenMarkedAllOrNothingAndMinusOneStays)
{
    EXPECT_DOUBLE_EQ(Przecenione(316.8, 10), 348.48);
    EXPECT_DOUBLE_EQ(Przecenione(0.05, 10), 0.06);     // 0.055 rounds away from zero
    // Other negative prices are scaled as usual; exactly -1 is the exception.
    EXPECT_DOUBLE_EQ(Przecenione(-250, 10), -275);
    EXPECT_DOUBLE_EQ(Przecenione(-1, 10), -1);
    otworzTyp();
    // Nothing marked, marked cells only: nothing changes.
    EXPECT_EQ(Przecen(tab, 10, true), 0);
    // A call that alters no cell must not leave the data flagged as changed.
    EXPECT_FALSE(dane->zmiany());
    tab.cell(kolumna(600), wiersz(600))->Selected = true;
    tab.cell(kolumna(1800), wiersz(600))->Selected = true;   // -1
    // The result counts repriced cells. Two are marked, but the one holding -1 is skipped.
    EXPECT_EQ(Przecen(tab, 10, true), 1);
    EXPECT_DOUBLE_EQ(tab.price(kolumna(600), wiersz(600)), 348.48);
    // Not marked, so it keeps its price.
    EXPECT_DOUBLE_EQ(tab.price(kolumna(900), wiersz(600)), 385.2);
    EXPECT_DOUBLE_EQ(tab.price(kolumna(1800), wiersz(600)), -1);
    // All cells: every price but -1 rises by 10 %.
    EXPECT_EQ(Przecen(tab, 10, false), 24);
    // 385.2 * 1.1 = 423.72. This cell rises for the first time here, while 600 x 600 rises for the
    // second.
    EXPECT_DOUBLE_EQ(tab.price(kolumna(900), wiersz(600)), 423.72);
    EXPECT_DOUBLE_EQ(tab.price(kolumna(1800), wiersz(1800)), 1552.32);
    EXPECT_DOUBLE_EQ(tab.price(kolumna(1800), wiersz(600)), -1);
    // A mark-down that would leave a price zero or negative changes nothing.
    for (const double procent : {-150.0, -100.0, -99.9999}) {
        EXPECT_THROW(Przecen(tab, procent, false), AppError) << procent;
        EXPECT_DOUBLE_EQ(tab.price(kolumna(900), wiersz(600)), 423.72) << procent;
    }
}

TEST_F(TabelaLogika, RenamedWidthKeepsItsFeaturesAndADeletedRowLosesThem)
{
    otworzTyp();
    // The test relies on this cell having features to carry along.
    ASSERT_EQ(cechyKomorki(1800, 1800), 2);
    QString blad;
    // 1800 becomes 2000, then 1500 becomes 1800: the second rename waits for the first.
    ASSERT_TRUE(tab.changeWidth(1800, 2000, &blad)) << blad.toStdString();
    ASSERT_TRUE(tab.changeWidth(1500, 1800, &blad)) << blad.toStdString();
    // Height 600 goes.
    ASSERT_TRUE(tab.locateCell(1, wiersz(600)));
    tab.delRow();
    ASSERT_TRUE(dane->zmiany());
    dane->zapisz();
    EXPECT_FALSE(dane->zmiany());
    // Features follow their cell from width 1800 to 2000.
    EXPECT_EQ(cechyKomorki(2000, 1800), 2);
    // Width 1800 now names the former 1500 column, whose cell at this height has no features; the
    // old ones must not stay under the reused key.
    EXPECT_EQ(cechyKomorki(1800, 1800), 0);
    // Five heights by five widths less the deleted row: 25 - 5 = 20.
    EXPECT_EQ(wartosc("select count(*) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1'").toInt(), 20);
    EXPECT_EQ(wartosc("select count(*) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and wys = 600").toInt(), 0);
    // The price that was at 1500 x 1500 before the rename.
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' "
                      "and szer = 1800 and wys = 1500").toString(), "1035.00");

    // Swapping two widths (a circle of renames) and deleting the cell with features.
    dane->TabelaTyp("PCV70", "PCV_O1", "PL");
    // The grid is still bound to the same dataset, so after reloading the rows a new fill is
    // enough.
    ASSERT_TRUE(tab.fill());
    // 650 is a stopover in memory. Measured against the keys read, 600 becomes 900 and 900 becomes
    // 600, so neither row can take its new key while the other still holds it.
    ASSERT_TRUE(tab.changeWidth(600, 650, &blad));
    ASSERT_TRUE(tab.changeWidth(900, 600, &blad));
    ASSERT_TRUE(tab.changeWidth(650, 900, &blad));
    // Row 0 is above the data rows; for delCol the column alone matters. This column carries the
    // features moved earlier.
    ASSERT_TRUE(tab.locateCell(kolumna(2000), 0));
    tab.delCol();
    dane->zapisz();
    // Now the price that was at 900 x 900.
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' "
                      "and szer = 600 and wys = 900").toString(), "487.80");
    // Deleting the column removed the feature rows too, leaving none for the type.
    EXPECT_EQ(wartosc("select count(*) from tabelatyp_cecha where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1'").toInt(), 0);
}

TEST_F(TabelaLogika, FeaturesAndColoursOfZastosujAreStoredPerCell)
{
    otworzTyp();
    tab.cell(kolumna(600), wiersz(600))->Selected = true;
    tab.cell(kolumna(1800), wiersz(1800))->Selected = true;
    // Sets the colour and the feature set on both marked cells, then clears the marks.
    dane->Zastosuj(tab, 0x00FF00, {{"KOLOR", "KOL_DAB", "", ""}});
    EXPECT_EQ(tab.selCount(), 0);
    // A feature set in one cell by hand; the same feature twice is refused.
    ASSERT_TRUE(tab.locateCell(kolumna(900), wiersz(900)));
    // The last argument says whether a feature is added (true) or the current one is changed
    // (false).
    EXPECT_TRUE(dane->ustawCeche({"SZYBA", "SZ_P2", "", ""}, true));
    EXPECT_FALSE(dane->ustawCeche({"SZYBA", "SZ_4164", "", ""}, true));
    // Changes the item of the existing SZYBA row, so the cell ends with SZ_4164 and no second row.
    EXPECT_TRUE(dane->ustawCeche({"SZYBA", "SZ_4164", "", ""}, false));
    dane->zapisz();
    EXPECT_EQ(cechyKomorki(600, 600), 1);
    // This cell came with two features. One remains, so the applied set replaces the old one
    // instead of adding to it.
    EXPECT_EQ(cechyKomorki(1800, 1800), 1);
    EXPECT_EQ(wartosc("select cennik_symbol from tabelatyp_cecha where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' "
                      "and szer = 900 and wys = 900").toString(), "SZ_4164");
    EXPECT_EQ(wartosc("select kolor from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and szer = 1800 "
                      "and wys = 1800").toInt(), 0x00FF00);
    // An unmarked cell keeps its colour.
    EXPECT_EQ(wartosc("select kolor from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and szer = 900 "
                      "and wys = 1800").toInt(), 0xFFFFFF);
}

TEST_F(TabelaLogika, ItemTableNeverWritesCellFeatures)
{
    // Counted over the whole table, so a write under any type would show.
    const int przed = wartosc("select count(*) from tabelatyp_cecha").toInt();
    dane->TabelaCennik("PAR_WEW");
    // The item table uses the same dataset member as the type table; what differs is the loaded
    // rows, which here have no colour.
    tab.setDataset(&dane->tabela_cds);
    ASSERT_TRUE(tab.fill());
    EXPECT_FALSE(tab.hasKolor());
    EXPECT_EQ(Przecen(tab, -50, false), 10);
    QString blad;
    // Inserts at the last column. The new width gets a cell for every height, which the row count
    // below relies on.
    ASSERT_TRUE(tab.insCol(tab.colCount() - 1, &blad)) << blad.toStdString();
    dane->zapisz();
    // rowCount includes the heading row, hence the minus 1: ten old cells plus one new cell per
    // height.
    EXPECT_EQ(wartosc("select count(*) from tabelacennik where cennik_symbol = 'PAR_WEW'").toInt(), 10 + tab.rowCount() - 1);
    // Halved by the -50 % change, from 97.00.
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) from tabelacennik where cennik_symbol = 'PAR_WEW' and szer = 600 "
                      "and wys = 200").toString(), "48.50");
    EXPECT_EQ(wartosc("select count(*) from tabelatyp_cecha").toInt(), przed);
}

TEST_F(TabelaLogika, FailedSaveChangesNothingAndKeepsTheEdits)
{
    otworzTyp();
    EXPECT_EQ(Przecen(tab, 10, false), 24);
    // Another connection holds a row the save must update, so the save fails part way.
    auto inny = copy.connect();
    // Left uncommitted on purpose: the open transaction holds the row, so this is a lock conflict
    // and not a change already stored by someone else.
    inny->executeSql("update tabelatyp set cena = 1 where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and szer = 1800 "
                     "and wys = 1800");
    EXPECT_THROW(dane->zapisz(), zdb::DbError);
    // The edits stay pending after the failure, which lets the retry below work without reloading.
    EXPECT_TRUE(dane->zmiany());
    // Read in the transaction that the save used, so a partly written save would be visible here.
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' "
                      "and szer = 600 and wys = 600").toString(), "316.80");
    // Once the other transaction ends, the same edits are saved whole.
    inny->defaultTransaction().rollback();
    dane->zapisz();
    EXPECT_FALSE(dane->zmiany());
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' "
                      "and szer = 600 and wys = 600").toString(), "348.48");
    // The rise from 1411.20; the other connection's price of 1 went with its rollback.
    EXPECT_EQ(wartosc("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' "
                      "and szer = 1800 and wys = 1800").toString(), "1552.32");
}

}  // namespace

namespace {

// A cell changed or deleted by another workstation since the table was read:
// the save is refused with the user's message, nothing of it is written,
// what the other saved stays, and the edits stay in memory to retry. A cell
// the other changed that this save does not touch is no conflict.
TEST_F(TabelaLogika, ACellAnotherUserChangedOrDeletedStopsTheSave)
{
    enum class Wynik { Zapisano, Zmieniona, Usunieta };
    // Builds the query for a stored price. The cast gives text with fixed decimals, so expected
    // values can be plain strings.
    auto cena = [](int szer, int wys) {
        return QString("select cast(cena as varchar(20)) from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = "
                       "'PCV_O1' and szer = %1 and wys = %2").arg(szer).arg(wys);
    };
    // Returns an action to run later, because the case table is built before the grid is filled.
    // Column and row are looked up when the action runs. An ASSERT inside ends the action, not the
    // test.
    auto ustawCene = [this](int szer, int wys, double c) {
        return std::function<void()>([=, this] {
            QString blad;
            ASSERT_TRUE(tab.setPrice(kolumna(szer), wiersz(wys), c, &blad)) << blad.toStdString();
        });
    };
    auto ustawCeche = [this](int szer, int wys, const char* cecha, const char* cennik, bool nowa) {
        return std::function<void()>([=, this] {
            // Moving to the cell comes first, since the feature dataset is then searched for that
            // cell's row; a change also needs that row to be current.
            ASSERT_TRUE(tab.locateCell(kolumna(szer), wiersz(wys)));
            if (!nowa) ASSERT_TRUE(dane->cecha_cds.locate("CECHA_SYMBOL", cecha));
            ASSERT_TRUE(dane->ustawCeche({cecha, cennik, "", ""}, nowa));
        });
    };
    const QString gdzie = " where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and ";
    struct Przypadek {
        const char* nazwa;
        QString inny;                                // committed by the other workstation
        std::function<void()> edycja;                // this workstation's edit
        Wynik wynik;
        QString komorka;                             // named in the message
        QString sprawdz;                             // a value after the save
        QString oczekiwane;
    };
    // The cases share one database and the other connection's commits remain, so the conflicting
    // ones use different cells. The colour case edits a price while the other side changed the
    // colour: a conflict concerns the whole cell, not the edited column alone. The two feature
    // cases show that a changed feature row, or a vanished cell, stops a save that touches
    // features.
    const Przypadek przypadki[] = {
        {"price", "update tabelatyp set cena = 400" + gdzie + "szer = 600 and wys = 600", ustawCene(600, 600, 500),
         Wynik::Zmieniona, "600 x 600", cena(600, 600), "400.00"},
        {"deleted", "delete from tabelatyp" + gdzie + "szer = 900 and wys = 600", ustawCene(900, 600, 222),
         Wynik::Usunieta, "900 x 600", "select count(*) from tabelatyp" + gdzie + "szer = 900 and wys = 600", "0"},
        {"colour", "update tabelatyp set kolor = 255" + gdzie + "szer = 1200 and wys = 600", ustawCene(1200, 600, 333),
         Wynik::Zmieniona, "1200 x 600", "select kolor from tabelatyp" + gdzie + "szer = 1200 and wys = 600", "255"},
        {"feature item", "update tabelatyp_cecha set cennik_symbol = 'SZ_4164'" + gdzie +
                             "szer = 1800 and wys = 1800 and cecha_symbol = 'SZYBA'",
         ustawCeche(1800, 1800, "SZYBA", "SZ_3SZ", false), Wynik::Zmieniona, "1800 x 1800",
         "select cennik_symbol from tabelatyp_cecha" + gdzie + "szer = 1800 and wys = 1800 and cecha_symbol = 'SZYBA'",
         "SZ_4164"},
        {"features of a deleted cell", "delete from tabelatyp" + gdzie + "szer = 1500 and wys = 1500",
         ustawCeche(1500, 1500, "SZYBA", "SZ_P2", true), Wynik::Usunieta, "1500 x 1500",
         "select count(*) from tabelatyp_cecha" + gdzie + "szer = 1500 and wys = 1500", "0"},
        {"another cell", "update tabelatyp set cena = 777" + gdzie + "szer = 1500 and wys = 900", ustawCene(600, 900, 444),
         Wynik::Zapisano, "", cena(1500, 900), "777.00"},
    };
    auto inny = copy.connect();
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Reloads the table, which drops the edits a refused save left behind and reads the
        // current values.
        otworzTyp();
        // A second change of this save, on a cell nobody else touched.
        ustawCene(900, 900, 111)();
        p.edycja();
        // Runs after the table was read and edited, and commits before the save, so the save meets
        // changed data and not a lock.
        inny->executeSql(p.inny, {}, &inny->defaultTransaction());
        inny->defaultTransaction().commit();
        // Taken just before the save, to prove that the second edit was not written on its own
        // when the save is refused.
        const QString drugaPrzed = wartosc(cena(900, 900)).toString();
        try {
            dane->zapisz();
            // Reached when zapisz does not throw, so an expected conflict that goes unnoticed
            // fails here.
            EXPECT_EQ(p.wynik, Wynik::Zapisano);
            EXPECT_FALSE(dane->zmiany());
            EXPECT_EQ(wartosc(cena(900, 900)).toString(), "111.00");
        } catch (const zdb::RecordChangedError& e) {
            EXPECT_EQ(p.wynik, Wynik::Zmieniona);
            // The message starts with the cell, width first, followed by a carriage return and the
            // text for the user.
            EXPECT_EQ(e.message(), p.komorka + "\r" + QString::fromUtf8(
                                       "Rekord został zmieniony przez innego użytkownika. Twoje zmiany nie zostały zapisane."));
        } catch (const zdb::RecordDeletedError& e) {
            EXPECT_EQ(p.wynik, Wynik::Usunieta);
            EXPECT_EQ(e.message(), p.komorka + "\r" + QString::fromUtf8(
                                       "Rekord został usunięty przez innego użytkownika.\rTwoje zmiany nie zostały zapisane."));
        }
        if (p.wynik != Wynik::Zapisano) {
            // Nothing of the save written; the edits kept.
            EXPECT_EQ(wartosc(cena(900, 900)).toString(), drugaPrzed);
            EXPECT_TRUE(dane->zmiany());
            EXPECT_DOUBLE_EQ(tab.price(kolumna(900), wiersz(900)), 111);
        }
        // In every case the other workstation's result must stand, including the zero feature rows
        // for the deleted cell, where a leftover row would belong to nothing.
        EXPECT_EQ(wartosc(p.sprawdz).toString(), p.oczekiwane);
    }
}

}  // namespace
