// The decisions of the add-on and service editor on a copy of the demo
// database (offer 200: windows 1200 x 1500 (2 pieces) and 1800 x 1400;
// MOSK_RAM is priced from its own table spanning 600-1500 x 600-1500).

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/Common.h"
#include "documents/positions/DokDodatekLogika.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"

#include "../DokumentModuleFixture.h"

namespace {

// Exercises the editor's decisions without widgets: TDokDodatekLogika gets the data module and the
// dataset whose current row it works on. Document lines come from Dodatek_IBQ, and the derived
// fixture passes the add-ons of a window instead. A test opens or appends a row, lets the logic
// choose an item, measure or take a price, then ends with Zatwierdz, which prices and saves, or
// with Anuluj. Results are read from the row while it is open and from the database once it is
// saved.
class DokDodatekLogikaTest : public DokumentModuleTest {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        DokumentModuleTest::SetUp();
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
    }
    void TearDown() override { UserIni.reset(); }
    zdb::Dataset& d() { return dm->Dodatek_IBQ; }
    double liczba(const QString& sql) { return db->queryValue(sql).toDouble(); }
    // Changes the rate of the document and refreshes the calculated fields. Logic objects are
    // created after this call, so they start with the new rate.
    void kurs(double k)
    {
        dm->Dokument_IBQ.edit();
        dm->Dokument_IBQ.field("KURS").setDouble(k);
        dm->Dokument_IBQ.post();
        dm->OdswiezPolaWyliczane();
    }
};

// A chosen item overwrites the size with the smallest one of its own table, 600 x 600 for
// MOSK_RAM, or with zeros when it has no table; the size panel is then hidden. The VAT already on
// the line survives if the setting is on, otherwise the item's VAT replaces it.
TEST_F(DokDodatekLogikaTest, ItemChoiceSetsUnitVatAndSizeFromItsTable)
{
    // domyslnyVat -1: the key is missing (the item's VAT is taken).
    struct Case { const char* item; int tab; int domyslnyVat; int szer, wys; double vat; bool panel; const char* etykieta; };
    for (const Case& c : {Case{"MOSK_RAM", 1, 0, 600, 600, 8, true, "[600 - 1500]"},
                          Case{"SZ_4164", 0, 0, 0, 0, 8, false, "[0 - 0]"},
                          Case{"MOSK_RAM", 1, 1, 600, 600, 23, true, "[600 - 1500]"},
                          Case{"MOSK_RAM", 1, -1, 600, 600, 8, true, "[600 - 1500]"}}) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.domyslnyVat);
        if (c.domyslnyVat < 0) UserIni->deleteKey("opcje", "wycena_domyslny_vat");
        else UserIni->writeBool("opcje", "wycena_domyslny_vat", c.domyslnyVat == 1);
        TDokDodatekLogika e(*dm, d());
        d().append();
        EXPECT_EQ(e.UstawAkcje(aInsert), Currency());
        // Values that no item brings: 23 differs from the item's 8, and 1234 is neither 600 nor 0,
        // so the checks can tell a kept value from a replaced one.
        d().field("VAT").setDouble(23);
        d().field("SZER").setInteger(1234);
        // The last two values are the item's VAT, 8, and the flag saying that it is priced from
        // its own table.
        e.WybranoPozycje({c.item, "Nazwa", "SZT", "szt.", QVariant(8.0), c.tab});
        EXPECT_EQ(d().field("CENNIK_SYMBOL").asString(), c.item);
        EXPECT_EQ(d().field("SZER").asInteger(), c.szer);
        EXPECT_EQ(d().field("WYS").asInteger(), c.wys);
        EXPECT_DOUBLE_EQ(d().field("VAT").asDouble(), c.vat);
        EXPECT_EQ(e.PokazRozmiar(), c.panel);
        EXPECT_EQ(e.EtykietaSzer(), c.etykieta);
        // Gives up the appended row, so the next case starts without a line left by this one.
        e.Anuluj();
    }
}

// The first two measures add up the windows of the whole offer, counting pieces. The third uses
// the line's own size, 1200 x 800 mm, which gives 0.96 m2. Zatwierdz prices the line afterwards,
// and the lock is what keeps the calculated quantity from being replaced.
TEST_F(DokDodatekLogikaTest, QuantityCalculationsLockTheQuantityAndSurvivePricing)
{
    struct Case { TMiaraIlosci m; double ilosc; };
    // Areas 1.2 x 1.5 x 2 + 1.8 x 1.4 = 6.12 m2; widths 1.2 x 2 + 1.8 = 4.2 m.
    for (const Case& c : {Case{miPowierzchnia, 6.12}, Case{miSzerokosc, 4.2}, Case{miSzerRazyWys, 0.96}}) {
        TDokDodatekLogika e(*dm, d());
        d().append();
        e.WybranoPozycje({"MOSK_RAM", "Moskitiera", "SZT", "szt.", QVariant(), 1});
        d().field("SZER").setInteger(1200);
        d().field("WYS").setInteger(800);
        e.PoliczIlosc(c.m);
        EXPECT_NEAR(d().field("ILOSC").asDouble(), c.ilosc, 1e-9) << c.m;
        EXPECT_EQ(d().field("BLOKADA_ILOSC").asInteger(), 1);
        ASSERT_TRUE(e.Zatwierdz());
        const int id = d().field("DODATEK_ID").asInteger();
        // Without a cast this query returns the quantity in thousandths, 6120 for 6.12, hence the
        // division.
        EXPECT_NEAR(liczba(QString("select ilosc from dodatek where dodatek_id = %1").arg(id)) / 1000.0, c.ilosc, 1e-3);
    }
}

// UstawAkcje returns the price in the document currency, and CenaWpisana multiplies a typed one by
// the rate: 250 at 4 is stored as 1000, 100 at 4.5 as 450. A rate of 0 counts as 1, so 100 stays
// 100.
TEST_F(DokDodatekLogikaTest, TypedPriceIsConvertedWithTheDocumentsRateOnlyWhenChanged)
{
    ASSERT_FALSE(d().isEmpty());
    const int id = d().field("DODATEK_ID").asInteger();
    const QString sql = QString("select cast(cena as double precision) from dodatek where dodatek_id = %1").arg(id);
    const double przed = liczba(sql);
    struct Case { double kurs; const char* wpis; bool zmieniona; double cena; };
    // The unchanged case has to run first, since it expects the price found at the start and the
    // later cases overwrite it.
    for (const Case& c : {Case{4.3, "", false, przed}, Case{4, "250", true, 1000}, Case{4.5, "100", true, 450},
                          Case{0, "100", true, 100}}) {
        kurs(c.kurs);
        TDokDodatekLogika e(*dm, d());
        const Currency pokazana = e.UstawAkcje(aEdit);
        Currency wpis = pokazana;
        // An empty entry leaves the shown price in place, which is what a user who never touched
        // the box would hand back.
        if (*c.wpis) ASSERT_TRUE(Currency::tryParse(c.wpis, wpis));
        e.ZablokujCene();
        e.CenaWpisana(wpis, c.zmieniona);
        d().post();
        EXPECT_DOUBLE_EQ(liczba(sql), c.cena) << c.kurs;
    }
}

// After a failed save the same row is still being edited and the same logic object can be used
// again, so correcting the VAT is enough for the second attempt to succeed.
TEST_F(DokDodatekLogikaTest, OkWithADatabaseErrorKeepsTheLineForAFix)
{
    TDokDodatekLogika e(*dm, d());
    d().append();
    d().field("VAT").clear();   // required
    EXPECT_FALSE(e.Zatwierdz());
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_TRUE(d().isEditing());
    d().field("VAT").setDouble(23);
    EXPECT_TRUE(e.Zatwierdz());
}

// The add-ons of window 300 (1200 x 1500, 2 pieces; add-on 500 of PAR_WEW,
// whose own table spans 600-1800 x 200-300).
class OknoDodatekTest : public DokDodatekLogikaTest {
protected:
    // Moving to window 300 is what brings its add-ons into oknododatek_ibq; the check that there
    // are some protects the tests that work on the current add-on.
    void SetUp() override
    {
        DokDodatekLogikaTest::SetUp();
        ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
        ASSERT_FALSE(o().isEmpty());
    }
    zdb::Dataset& o() { return dm->oknododatek_ibq; }
    // The setting is changed by SQL, past the open dataset, so the dataset is closed and opened
    // again to read the new value.
    void rabatDodatki(int v)
    {
        db->executeSql("update ustawienia set rabat_dodatki = :V", {{"V", v}});
        main.Ustawienia_IBQ().close();
        main.Ustawienia_IBQ().open();
    }
};

// For a window's add-on the item's VAT of 8 is taken although the default VAT setting is on,
// unlike for document lines. The RABAT flag of the new line copies the program setting, 1 or 0,
// and the size again starts at the table's minimum, 600 x 200 for PAR_WEW.
TEST_F(OknoDodatekTest, ItemChoiceBringsVatSizeAndTheDiscountFlagBySetting)
{
    struct Case { const char* item; int tab; int rabatDodatki; int szer, wys, rabat; };
    for (const Case& c : {Case{"PAR_WEW", 1, 1, 600, 200, 1}, Case{"SZ_4164", 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.item);
        rabatDodatki(c.rabatDodatki);
        UserIni->writeBool("opcje", "wycena_domyslny_vat", true);   // not read for window add-ons
        TDokDodatekLogika e(*dm, o());
        ASSERT_TRUE(e.DodatekOkna());
        o().append();
        e.WybranoPozycje({c.item, "Nazwa", "SZT", "szt.", QVariant(8.0), c.tab});
        EXPECT_EQ(o().field("SZER").asInteger(), c.szer);
        EXPECT_EQ(o().field("WYS").asInteger(), c.wys);
        EXPECT_EQ(o().field("RABAT").asInteger(), c.rabat);
        EXPECT_DOUBLE_EQ(o().field("VAT").asDouble(), 8);
        e.Anuluj();
    }
}

// The area here is that of one piece, 1.2 x 1.5 = 1.8, although the window has 2 pieces; the
// offer-wide measure of document lines does count them. The price of 250 at a rate of 4 is stored
// as 1000.
TEST_F(OknoDodatekTest, WindowMeasuresLockTheQuantityAndAPriceIsTypedInTheDocumentCurrency)
{
    kurs(4);
    TDokDodatekLogika e(*dm, o());
    e.UstawAkcje(aEdit);
    e.PoliczIlosc(miPowierzchnia);   // 1.2 x 1.5 of this window
    EXPECT_NEAR(o().field("ILOSC").asDouble(), 1.8, 1e-9);
    EXPECT_EQ(o().field("BLOKADA_ILOSC").asInteger(), 1);
    // The price is locked before it is handed over, so the pricing done by Zatwierdz does not
    // replace it.
    e.ZablokujCene();
    e.CenaWpisana(Currency::fromDouble(250), true);
    ASSERT_TRUE(e.Zatwierdz());   // pricing keeps the locked quantity and price
    EXPECT_NEAR(liczba("select cast(ilosc as double precision) from oknododatek where oknododatek_id = 500"), 1.8, 1e-9);
    EXPECT_DOUBLE_EQ(liczba("select cast(cena as double precision) from oknododatek where oknododatek_id = 500"), 1000);
}

TEST_F(OknoDodatekTest, CopyHasANewIdTheNextLpAndEqualValues)
{
    TDokDodatekLogika e(*dm, o());
    const int id = o().field("OKNODODATEK_ID").asInteger();
    int lp = 0;
    // The highest LP is looked up before copying, because the copy goes after the last line and
    // not right after its source.
    for (int r = 0; r < o().recordCount(); ++r) lp = std::max(lp, o().valueAt(r, o().fieldIndex("LP")).toInt());
    e.Kopiuj();
    // Kopiuj leaves the new line current, so its id can be read straight from the dataset.
    const int kopia = o().field("OKNODODATEK_ID").asInteger();
    EXPECT_NE(kopia, id);
    EXPECT_EQ(o().field("LP").asInteger(), lp + 1);
    // The compared columns leave out the id and LP, which have to differ.
    const QString kol = "cennik_symbol || '|' || szer || '|' || wys || '|' || ilosc || '|' || cena || '|' || marza || "
                        "'|' || rabat || '|' || vat || '|' || tab || '|' || blokada_cena";
    EXPECT_EQ(db->queryValue(QString("select %1 from oknododatek where oknododatek_id = %2").arg(kol).arg(kopia)).toString(),
              db->queryValue(QString("select %1 from oknododatek where oknododatek_id = %2").arg(kol).arg(id)).toString());
}

// Letters, digits, space, Backspace and Delete begin an edit of the name, while keys that move,
// confirm or call help must not.
TEST_F(OknoDodatekTest, TypingIntoTheShownNameStartsFromItOnlyForTypingKeys)
{
    struct Klawisz { int key; bool pisze; };
    for (const Klawisz& k : {Klawisz{Qt::Key_A, true}, Klawisz{Qt::Key_Z, true}, Klawisz{Qt::Key_5, true},
                             Klawisz{Qt::Key_Space, true}, Klawisz{Qt::Key_Backspace, true},
                             Klawisz{Qt::Key_Delete, true}, Klawisz{Qt::Key_Left, false}, Klawisz{Qt::Key_F1, false},
                             Klawisz{Qt::Key_Return, false}, Klawisz{Qt::Key_Tab, false}})
        EXPECT_EQ(TDokDodatekLogika::KlawiszPiszacy(k.key), k.pisze) << k.key;

    // A blank stored name starts from the shown one; a stored name stays.
    struct Case { const char* nazwa; const char* potem; };
    for (const Case& c : {Case{"", nullptr}, Case{"Własna", "Własna"}}) {
        SCOPED_TRACE(c.nazwa);
        o().edit();
        o().field("NAZWA").setString(QString::fromUtf8(c.nazwa));
        o().post();
        // Read after the post: with a blank NAZWA the calculated _nazwa still shows a name, and
        // that name is what the edit should start from. A null potem in the table stands for this
        // shown name.
        const QString pokazana = o().field("_nazwa").asString();
        ASSERT_FALSE(pokazana.trimmed().isEmpty());
        // Puts the row into edit state by itself; the caller only has to cancel or post it.
        TDokDodatekLogika::ZacznijPisacNazwe(o());
        EXPECT_TRUE(o().isEditing());
        EXPECT_EQ(o().field("NAZWA").asString(), c.potem ? QString::fromUtf8(c.potem) : pokazana);
        o().cancel();
    }
}

// A plain TEST is enough, as KlawiszDodatku is static and needs no database. The name and price
// columns open their editors even for a character that is no number, such as 'x' in the price. In
// ILOSC and MARZA a digit sets the lock and other characters do nothing. Column names match in
// either letter case.
TEST(OknoDodatekKlawisze, TypedCharacterByColumn)
{
    using K = TDokDodatekLogika::TKlawiszDodatku;
    struct Case { const char* pole; char znak; K wynik; };
    for (const Case& c : {Case{"_nazwa", 'a', K::EdytorNazwy}, Case{"_NAZWA", '7', K::EdytorNazwy},
                          Case{"_cena", '5', K::EdytorCeny}, Case{"_cena", 'x', K::EdytorCeny},
                          Case{"ILOSC", '2', K::BlokadaIlosci}, Case{"ILOSC", 'a', K::Nic},
                          Case{"MARZA", '1', K::BlokadaMarzy}, Case{"marza", '-', K::Nic},
                          Case{"SZER", '1', K::Nic}, Case{"LP", '3', K::Nic}}) {
        SCOPED_TRACE(testing::Message() << c.pole << " " << c.znak);
        EXPECT_EQ(TDokDodatekLogika::KlawiszDodatku(QString::fromLatin1(c.pole), QLatin1Char(c.znak)), c.wynik);
    }
}

}  // namespace
