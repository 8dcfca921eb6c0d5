// The priced lines of a sash (the editor's feature grid) on a copy of the demo
// database: offer 200, window 300, sash 400 (PCV70/PCV_O1, six features).

#include <gtest/gtest.h>

#include "common/Common.h"
#include "documents/positions/CechySkrzydla.h"
#include "documents/model/DokumentDM.h"
#include "documents/positions/OknoEdit1Logika.h"
#include "platform/db/Database.h"

#include "../DokumentModuleFixture.h"

namespace {

class CechySkrzydlaTest : public DokumentModuleTest {
protected:
    std::unique_ptr<TOknoEdit1Logika> ed;
    // Not owned: it refers to what ed->cechy() returns, so it must not be used once ed is replaced
    // or gone.
    TCechySkrzydla* g = nullptr;

    void SetUp() override
    {
        DokumentModuleTest::SetUp();
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
        ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
        dm->Skrzydlo_IBQ.first();
        ed = std::make_unique<TOknoEdit1Logika>(*dm);
        g = &ed->cechy();
        g->WczytajCechy();
    }
    zdb::Dataset& c() { return g->cecha_cds; }
    // Sets the document's rate and reloads the lines. The order matters: the rate is posted, the
    // calculated fields are refreshed, and then the lines are built, so the prices they show
    // belong to the new rate.
    void kurs(double k)
    {
        dm->Dokument_IBQ.edit();
        dm->Dokument_IBQ.field("KURS").setDouble(k);
        dm->Dokument_IBQ.post();
        dm->OdswiezPolaWyliczane();
        g->WczytajCechy();
    }
    QVariant baza(const QString& sql) { return db->queryValue(sql); }
    // SKRZYDLO.ZMIANA of the current sash, written.
    void zmiana(int z)
    {
        dm->Skrzydlo_IBQ.edit();
        dm->Skrzydlo_IBQ.field("ZMIANA").setInteger(z);
        dm->Skrzydlo_IBQ.post();
    }
};

// The line kind follows the row index up to 4: rows 0 to 3 have kinds 0 to 3, and from row 4 on
// each line is a feature. valueAt counts rows from 0 while lp counts from 1, so the width checked
// at row 2 is the line with lp 3.
TEST_F(CechySkrzydlaTest, LinesOfASashAndARebuildKeepsTheCurrentLine)
{
    const int cech = dm->SkrzydloCecha_IBQ.recordCount();
    ASSERT_EQ(cech, 6);
    ASSERT_EQ(c().recordCount(), 4 + cech);
    const int lp = c().fieldIndex("lp"), typ = c().fieldIndex("typCechy");
    for (int r = 0; r < c().recordCount(); ++r) {
        EXPECT_EQ(c().valueAt(r, lp).toInt(), r + 1);
        EXPECT_EQ(c().valueAt(r, typ).toInt(), std::min(r, 4));
    }
    EXPECT_EQ(c().valueAt(2, c().fieldIndex("wartosc_cechy")).toString(), "1200");
    EXPECT_EQ(c().valueAt(3, c().fieldIndex("wartosc_cechy")).toString(), "1500");
    EXPECT_EQ(c().valueAt(1, c().fieldIndex("typ_symbol")).toString(), "PCV_O1");

    // Moving to a feature line makes its feature row current; a rebuild keeps lp 7.
    ASSERT_TRUE(c().locate("lp", 7));
    // The id is kept from before the rebuild, because an equal lp alone would not prove that the
    // line still stands for the same feature row.
    const int id = c().field("skrzydloCecha_id").asInteger();
    EXPECT_EQ(dm->SkrzydloCecha_IBQ.field("SKRZYDLOCECHA_ID").asInteger(), id);
    g->WczytajCechy();
    EXPECT_EQ(c().field("lp").asInteger(), 7);
    EXPECT_EQ(c().field("skrzydloCecha_id").asInteger(), id);
}

// The margin is applied to the value and the discount to that result, with a negative discount
// lowering the price: 100 with 20 gives 120, and -10 on that gives 108. The _marza column is the
// final amount less the plain value, here 8. With the unit "%" the quantity is a percentage of the
// price, so 5 of 3000 gives 150.
TEST_F(CechySkrzydlaTest, CalculatedValuesAndTotals)
{
    struct Case { const char* jm; double ilosc; const char* cena; double marza, rabat; const char* w, *wm, *wmr, *m; };
    for (const Case& k : {Case{"%", 5, "3000", 0, 0, "150.00", "150.00", "150.00", "0.00"},
                          Case{"SZT", 1, "100", 20, -10, "100.00", "120.00", "108.00", "8.00"},
                          Case{"SZT", 3, "0.335", 0, 0, "1.01", "1.01", "1.01", "0.00"},     // 1.005 -> 1.01
                          Case{"SZT", 2, "10", -30, 0, "20.00", "14.00", "14.00", "-6.00"}}) {
        ASSERT_TRUE(c().locate("lp", 6));
        c().edit();
        c().field("jm").setString(k.jm);
        c().field("ilosc").setDouble(k.ilosc);
        // The price goes in as text, so 0.335 is not turned into a binary double here; 3 x 0.335
        // sits exactly on the rounding edge.
        c().field("cena").setString(k.cena);
        c().field("marza").setDouble(k.marza);
        c().field("rabat").setDouble(k.rabat);
        // Read while the line is still being edited: the calculated columns must follow the typed
        // fields without a post. The cancel below then gives the next case the stored line again.
        EXPECT_EQ(c().field("_wartosc").asCurrency().toString(2), k.w) << k.cena;
        EXPECT_EQ(c().field("_wartosc_z_marza").asCurrency().toString(2), k.wm) << k.cena;
        EXPECT_EQ(c().field("_wartosc_z_marza_z_rabatem").asCurrency().toString(2), k.wmr) << k.cena;
        EXPECT_EQ(c().field("_marza").asCurrency().toString(2), k.m) << k.cena;
        c().cancel();
    }

    // The footers sum every line; the type and size lines add nothing.
    Currency suma;
    // The values are added as Currency, the type held by the footer's QVariant, so the two totals
    // can be compared for equality.
    for (int r = 0; r < c().recordCount(); ++r)
        suma += Currency::fromDouble(c().valueAt(r, c().fieldIndex("_wartosc")).toDouble());
    EXPECT_EQ(g->SumaWartosc().value<Currency>(), suma);
    EXPECT_TRUE(g->SumaMarza().isValid());
}

// An empty sql means the value lives in the line's own feature row, and the query is then built
// from kolumna and the row id. With sql given, kolumna plays no part in the check.
TEST_F(CechySkrzydlaTest, WriteBackPerLineKindConvertsTypedPricesOnlyWhenChanged)
{
    struct Case { int lp; double kurs; const char* pole; const char* wpis; const char* kolumna; const char* sql; const char* wynik; };
    const std::vector<Case> cases = {
        // Another column edited: the shown (rounded) price is not written back.
        {1, 4.3, "marza", "7", "OKNO_CENA", "select okno_cena from skrzydlo where skrzydlo_id = 400", "777.6"},
        {1, 4.3, "marza", "7", "OKNO_MARZA", "select okno_marza from skrzydlo where skrzydlo_id = 400", "7"},
        {6, 4.3, "ilosc", "2", "CENA", "", "120"},
        // A price typed in the document currency: 100 at KURS 4 is 400 in the base currency.
        {1, 4, "cena", "100", "OKNO_CENA", "select okno_cena from skrzydlo where skrzydlo_id = 400", "400"},
        {6, 4, "cena", "250", "CENA", "", "1000"},
        {3, 1, "wartosc_cechy", "1350", "SZER", "select szer from skrzydlo where skrzydlo_id = 400", "1350"},
        {4, 1, "wartosc_cechy", "1450", "WYS", "select wys from skrzydlo where skrzydlo_id = 400", "1450"},
        {7, 1, "ilosc", "3", "ILOSC", "", "3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.pole) + " " + k.wpis);
        kurs(k.kurs);
        ASSERT_TRUE(c().locate("lp", k.lp));
        const int id = c().field("skrzydloCecha_id").asInteger();
        // Cleared in each round, so the 1 expected after the post must come from this line's write
        // and not from an earlier case.
        zmiana(0);
        c().edit();
        c().field(k.pole).setString(k.wpis);
        c().post();
        // Posting the line also marks the sash as changed and posts the sash row, which must not
        // stay in edit state.
        EXPECT_EQ(dm->Skrzydlo_IBQ.field("ZMIANA").asInteger(), 1);
        EXPECT_FALSE(dm->Skrzydlo_IBQ.isEditing());
        const QString sql = *k.sql ? QString::fromLatin1(k.sql)
                                   : QStringLiteral("select %1 from skrzydlocecha where skrzydlocecha_id = %2")
                                         .arg(QString::fromLatin1(k.kolumna)).arg(id);
        // Wraps the selected column in a cast, "select szer from" becoming "select cast(szer as
        // double precision) from", so the number is read as a double whatever the column's type.
        // It works on a copy because replace changes the string in place, and it relies on a query
        // with a single select and a single from.
        const QString naLiczbe = QString(sql).replace(QStringLiteral("select "), QStringLiteral("select cast(")) .replace(QStringLiteral(" from"), QStringLiteral(" as double precision) from"));
        EXPECT_DOUBLE_EQ(baza(naLiczbe).toDouble(), QString::fromLatin1(k.wynik).toDouble());
    }
    // The checks in the loop read the flag from the dataset; this one confirms that it reached the
    // table.
    EXPECT_EQ(baza("select zmiana from skrzydlo where skrzydlo_id = 400").toInt(), 1);
}

// PrzyjmijKlawisz decides from the line kind, the column and the character, and names the lock
// field that the key should set. A digit in a price, margin or quantity that may be typed locks
// that value, while a comma is accepted without a lock. The size lines take digits and backspace
// in their value and have no lock.
TEST_F(CechySkrzydlaTest, TypingRules)
{
    struct Case { int typ; const char* kolumna; char klawisz; bool przyjety; const char* blokada; };
    for (const Case& k : {Case{tcSzerokosc, "wartosc_cechy", '5', true, ""},
                          Case{tcWysokosc, "wartosc_cechy", '\b', true, ""},
                          Case{tcSzerokosc, "wartosc_cechy", 'a', false, ""},
                          Case{tcSystem, "wartosc_cechy", '5', false, ""},
                          Case{tcCecha, "wartosc_cechy", '5', false, ""},
                          Case{tcTyp, "cena", '5', false, ""},
                          Case{tcSzerokosc, "ilosc", '5', false, ""},
                          Case{tcSystem, "cena", '5', true, "blokada_cena"},
                          Case{tcSystem, "ilosc", '5', false, ""},
                          Case{tcSystem, "marza", '5', true, "blokada_marza"},
                          Case{tcCecha, "ilosc", '5', true, "blokada_ilosc"},
                          Case{tcCecha, "ilosc", ',', true, ""},
                          Case{tcCecha, "cena", '1', true, "blokada_cena"},
                          Case{tcCecha, "jmn", '1', false, ""},
                          Case{tcCecha, "rabat", '1', false, ""},
                          Case{tcTyp, "marza", '1', true, "blokada_marza"}}) {
        // Filled with a dummy name to prove that the call overwrites it, with an empty name too
        // when the key is refused or sets no lock.
        QString blokada = "x";
        EXPECT_EQ(TCechySkrzydla::PrzyjmijKlawisz(k.typ, k.kolumna, QChar(k.klawisz), &blokada), k.przyjety)
            << k.typ << " " << k.kolumna << " " << k.klawisz;
        EXPECT_EQ(blokada, k.blokada) << k.typ << " " << k.kolumna;
    }
    // On a line: a digit in the quantity sets the line's quantity lock.
    ASSERT_TRUE(c().locate("lp", 6));
    // Klawisz applies the same rules to the current line and puts the lock into it; the post then
    // carries the lock to the feature row.
    EXPECT_TRUE(g->Klawisz("ilosc", '7'));
    EXPECT_EQ(c().field("blokada_ilosc").asInteger(), 1);
    c().post();
    EXPECT_EQ(dm->SkrzydloCecha_IBQ.field("BLOKADA_ILOSC").asInteger(), 1);
}

TEST_F(CechySkrzydlaTest, LockedLineTakesNoKeys)
{
    ASSERT_TRUE(dm->SkrzydloCecha_IBQ.locate("SKRZYDLOCECHA_ID", 1001));
    dm->SkrzydloCecha_IBQ.edit();
    dm->SkrzydloCecha_IBQ.field("BLOKADA").setInteger(1);
    dm->SkrzydloCecha_IBQ.post();
    g->WczytajCechy();
    bool tylkoOdczyt = false;
    g->PoPrzewinieciu = [&] { tylkoOdczyt = g->Zablokowana(); };
    ASSERT_TRUE(c().locate("lp", 6));
    EXPECT_TRUE(tylkoOdczyt);
    EXPECT_FALSE(g->Klawisz("cena", '1'));
    ASSERT_TRUE(c().locate("lp", 7));
    EXPECT_FALSE(tylkoOdczyt);
}

// A refused write must leave nothing half done: one message, AbortOperation out of the post, the
// line back in Browse with its old value, the stored value unchanged, and neither the sash row nor
// the feature row left in edit state. The three inputs are an empty width, a height that is not a
// number and a symbol too long to store.
TEST_F(CechySkrzydlaTest, WriteBackErrorsAreShownAndKeepTheOldValues)
{
    struct Case { int lp; const char* pole; const char* wpis; const char* sql; const char* stare; };
    for (const Case& k : {Case{3, "wartosc_cechy", "", "select szer from skrzydlo where skrzydlo_id = 400", "1200"},
                          Case{4, "wartosc_cechy", "12a", "select wys from skrzydlo where skrzydlo_id = 400", "1500"},
                          Case{5, "cennik_symbol", "ZA_DLUGI_SYMBOL_POZYCJI", "", ""}}) {
        SCOPED_TRACE(k.wpis);
        ASSERT_TRUE(c().locate("lp", k.lp));
        const int id = c().field("skrzydloCecha_id").asInteger();
        // Both the shown and the stored value are taken before the edit, as they are compared
        // separately after the failure.
        const QString stary = c().field(k.pole).asString();
        const QString sql = *k.sql ? QString::fromLatin1(k.sql)
                                   : QStringLiteral("select cennik_symbol from skrzydlocecha where skrzydlocecha_id = %1").arg(id);
        const QString wBazie = baza(sql).toString();
        // Emptied for each case, since exactly one message is expected from each failing post.
        messages.messages.clear();
        c().edit();
        c().field(k.pole).setString(k.wpis);
        EXPECT_THROW(c().post(), zdb::AbortOperation);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_FALSE(messages.messages[0].text.isEmpty());
        EXPECT_EQ(c().state(), zdb::Dataset::State::Browse);
        EXPECT_EQ(c().field(k.pole).asString(), stary);
        EXPECT_EQ(baza(sql).toString(), wBazie);
        EXPECT_FALSE(dm->Skrzydlo_IBQ.isEditing());
        EXPECT_FALSE(dm->SkrzydloCecha_IBQ.isEditing());
    }
    // The failed writes must not mark the sash as changed either.
    EXPECT_EQ(baza("select zmiana from skrzydlo where skrzydlo_id = 400").toInt(), 0);
}

}  // namespace
