// Display fields of a document: prices of windows, add-ons and services in the
// document currency with margin and VAT, with and without rounding up of unit
// prices (CENAUP); the production-order VAT; the sash and feature fields; the
// display texts; the names of document kinds; the metre measures.
//
// Expected amounts are worked out by hand in the comments: "4dp" is the
// four-decimal storage (half to even), "RM" two decimals, halves away from zero.

#include <QImage>
#include <vector>

#include "../DokumentSumaFixture.h"
#include "drawing/DrawingSamples.h"
#include "platform/db/Database.h"

namespace {

class DisplayFieldsTest : public DokumentSumaTest {
protected:
    // The money fields of the current row as 4-decimal text, in kPola order.
    std::vector<QString> kwoty(zdb::Dataset& ds)
    {
        std::vector<QString> out;
        for (const char* f : kPola) out.push_back(txt(ds.field(f).asCurrency()));
        return out;
    }
    static constexpr const char* kPola[] = {
        "_cena_netto_cen", "_cena_netto", "_wartosc_netto", "_cena_brutto", "_wartosc_brutto", "_marza",
        "_cena_netto_marza", "_cena_brutto_marza", "_wartosc_netto_marza", "_wartosc_brutto_marza",
        "_wartosc_netto_cen", "_cena_brutto_cen", "_wartosc_brutto_cen"};
};

TEST_F(DisplayFieldsTest, WindowPricesInTheDocumentCurrency)
{
    struct Case { double kurs; int cenaUp; int ilosc; const char* cena; const char* cenaCen; const char* marza;
                  std::vector<QString> expected; };
    const Case cases[] = {
        // KURS 4: k = 0.25. 400 -> 100, list 480 -> 120, margin 100 -> 25; VAT 23, 2 pieces.
        {4, 0, 2, "400", "480", "100",
         {"120.0000", "100.0000", "200.0000", "123.0000", "246.0000", "25.0000",
          "125.0000", "153.7500", "250.0000", "307.5000", "240.0000", "147.6000", "295.2000"}},
        // KURS 0 counts as 1: the stored amounts as they are.
        {0, 0, 2, "400", "480", "100",
         {"480.0000", "400.0000", "800.0000", "492.0000", "984.0000", "100.0000",
          "500.0000", "615.0000", "1000.0000", "1230.0000", "960.0000", "590.4000", "1180.8000"}},
        // KURS 3, 3 pieces: 100/3 = 33.3333 (4dp); x3 = 99.9999; x1.23 = 40.999959 -> 41.0000;
        // 99.9999 x 1.23 = 122.999877 -> 122.9999; margin RM(33.33 + RM(3.3333) - 33.3333) = RM(3.3267) = 3.33;
        // 33.3333 + 3.33 = 36.6633; x1.23 = 45.095859 -> 45.0959; x3 = 109.9899; x1.23 = 135.287577 -> 135.2876.
        {3, 0, 3, "100", "120", "10",
         {"40.0000", "33.3333", "99.9999", "41.0000", "122.9999", "3.3300",
          "36.6633", "45.0959", "109.9899", "135.2876", "120.0000", "49.2000", "147.6000"}},
        // The same with CENAUP: the unit price 34 and margin 4 are rounded up; the gross
        // price and both values before them keep the unrounded 33.3333; 38 x 1.23 = 46.74.
        {3, 1, 3, "100", "120", "10",
         {"40.0000", "34.0000", "99.9999", "41.0000", "122.9999", "4.0000",
          "38.0000", "46.7400", "114.0000", "140.2200", "120.0000", "49.2000", "147.6000"}},
    };
    int id = 93000;
    for (const Case& c : cases) {
        id += 10;
        settings(QStringLiteral("cenaup = %1").arg(c.cenaUp));
        dokument(id, tdOferta, "EUR", c.kurs);
        okno(id + 1, id, 1, c.ilosc, 23, c.cena, c.cenaCen, c.marza);
        open(id);
        EXPECT_EQ(kwoty(dm->Okno_IBQ), c.expected) << "KURS " << c.kurs << " CENAUP " << c.cenaUp;
    }
    // A new rate posted on the document shows at once: 400 at KURS 2 is 200.
    dm->Dokument_IBQ.edit();
    dm->Dokument_IBQ.field("KURS").setDouble(2);
    dm->Dokument_IBQ.post();
    EXPECT_EQ(txt(dm->Okno_IBQ.field("_cena_netto").asCurrency()), "50.0000");   // the last case: 100 / 2
}

TEST_F(DisplayFieldsTest, AddOnAndServicePricesRoundEachStep)
{
    // An add-on with CENAUP: 10.25 -> 11.00, while the gross price is RM(10.25 x 1.23) = RM(12.6075) = 12.61
    // and the net value 10.25; with margin: 11 x 1.23 = 13.53.
    settings("cenaup = 1");
    dokument(94000, tdOferta);
    dodatek(94001, 94000, 0, 1, "1", 23, "10.25", "10.25", "0");
    open(94000);
    EXPECT_EQ(kwoty(dm->Dodatek_IBQ),
              (std::vector<QString>{"11.0000", "11.0000", "10.2500", "12.6100", "12.6100", "0.0000", "11.0000",
                                    "13.5300", "11.0000", "13.5300", "11.0000", "13.5300", "13.5300"}));

    // A service in EUR at 4.28, 2.5 units, margin 20 %, discount -5 %, VAT 8, no CENAUP:
    // price RM(186/4.28 = 43.4579) = 43.46; gross RM(46.9368) = 46.94; value RM(108.65); gross RM(117.342) = 117.34;
    // margin RM((1.2 x 0.95 - 1) x 43.46 = 6.0844) = 6.08; 49.54; RM(53.5032) = 53.50; RM(123.85); RM(133.758) = 133.76;
    // list RM(200/4.28 = 46.7290) = 46.73; RM(2.5 x 46.73 = 116.825) = 116.83; RM(50.4684) = 50.47; RM(126.1764) = 126.18.
    settings("cenaup = 0");
    dokument(94100, tdOferta, "EUR", 4.28);
    dodatek(94101, 94100, 1, 1, "2.5", 8, "186", "200", "20", "-5");
    open(94100);
    EXPECT_EQ(kwoty(dm->Usluga_IBQ),
              (std::vector<QString>{"46.7300", "43.4600", "108.6500", "46.9400", "117.3400", "6.0800", "49.5400",
                                    "53.5000", "123.8500", "133.7600", "116.8300", "50.4700", "126.1800"}));
}

TEST_F(DisplayFieldsTest, ProductionOrderShowsItsOwnVatRate)
{
    settings("vat_zlec = 8");
    dokument(95000, tdZamowienie);
    sql("insert into dokument (dokument_id, fkdokument_id, typ, klient_id, waluta, kurs, dodatkidozlec) "
        "values (95001, 95000, 3, 101, 'PLN', 1, 0)");
    okno(95002, 95000, 1, 1, 23, "100", "100", "0");
    dodatek(95003, 95000, 0, 1, "1", 23, "100", "100", "0");
    open(95000);
    struct Case { TTypDok aktywny; int dodatkiDoZlec; const char* oknoBrutto; const char* oknoVat;
                  const char* dodatekBrutto; const char* dodatekVat; };
    const Case cases[] = {
        {tdZamowienie, 0, "123.0000", "23", "123.0000", "23"},
        {tdZlecenie, 0, "108.0000", "8", "123.0000", "23"},   // add-ons only with DODATKIDOZLEC
        {tdZlecenie, 1, "108.0000", "8", "108.0000", "8"},
    };
    for (const Case& c : cases) {
        auto& z = dm->Zlecenie_IBQ;
        z.edit();
        z.field("DODATKIDOZLEC").setInteger(c.dodatkiDoZlec);
        z.post();
        ctx->setActiveTypdok(c.aktywny);
        dm->OdswiezPolaWyliczane();
        EXPECT_EQ(txt(dm->Okno_IBQ.field("_cena_brutto").asCurrency()), c.oknoBrutto) << c.aktywny;
        EXPECT_EQ(dm->TekstPola(dm->Okno_IBQ, "VAT"), c.oknoVat);
        EXPECT_EQ(txt(dm->Dodatek_IBQ.field("_wartosc_brutto").asCurrency()), c.dodatekBrutto) << c.dodatkiDoZlec;
        EXPECT_EQ(dm->TekstPola(dm->Dodatek_IBQ, "VAT"), c.dodatekVat);
    }
}

TEST_F(DisplayFieldsTest, NamesSizesAndTextsOfTheRows)
{
    dokument(96000, tdOferta);
    sql("update dokument set nr1 = 12, nr2 = '/OF' where dokument_id = 96000");
    okno(96001, 96000, 1, 2, 23, "0", "0", "0", 1200, 1500);            // named after its first sash's type
    okno(96002, 96000, 2, 1, 23, "0", "0", "0", 32000, 32000, "Witryna");
    okno(96003, 96000, 3, 1, 23, "0", "0", "0", 1000, 1000);            // no name and no sash
    sql("update okno set rabat = -10 where okno_id = 96001");
    sql("insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, systyp, szer, wys, "
        "okno_cena, okno_marza, rabat1, rabat2, rabat3) values (96010, 96001, 96000, 'PCV70', 'PCV_O1', 2, 1200, "
        "1500, 777.6, 25, -10, 0, 0)");
    sql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp, "
        "ilosc, szer, wys, cena, marza, rabat) values (96020, 96010, 96000, 'KOLOR', 'KOL_DAB', 1, 5, 0, 0, 1000, 20, 1)");
    sql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp, "
        "ilosc, szer, wys, cena, marza, rabat) values (96021, 96010, 96000, 'SZYBA', 'SZ_4164', 2, 1.515, 1090, "
        "1390, 120, 0, 0)");
    sql("insert into oknododatek (oknododatek_id, okno_id, dokument_id, lp, nazwa, szer, wys, ilosc, jm, vat, cena, "
        "marza, rabat, drukuj_rys) values (96030, 96001, 96000, 1, '  ', 1200, 200, 1, 'SZT', 23, 154, 20, 1, 0)");
    open(96000);
    auto& o = dm->Okno_IBQ;
    const QString jmn = db->queryValue("select nazwa from jm_nazwa where jm = 'SZT' and jezyk = 'PL'").toString();

    EXPECT_EQ(dm->Dokument_IBQ.field("nr").asString(), "12/OF");
    EXPECT_EQ(o.field("_nazwa").asString(), "Okno jednoskrzydłowe RU");
    EXPECT_EQ(o.field("_szerwys").asString(), "1200 x 1500");
    EXPECT_EQ(o.field("_ilosc").asString(), "2 " + jmn);
    EXPECT_EQ(o.field("_pow").asString(), "1,80m²");
    EXPECT_EQ(o.field("_widok").asString(), "");   // no drawing

    // Sash: catalogue names; 777.60 x 1.25 x 0.9 = 874.80, margin 97.20; group 2 is text 447.
    auto& s = dm->Skrzydlo_IBQ;
    EXPECT_EQ(s.field("_system").asString(), "System PCV 70");
    EXPECT_EQ(s.field("_opis").asString().left(9), "Okna z PC");
    EXPECT_EQ(s.field("_SzerWys").asString(), "1200 x 1500");
    EXPECT_EQ(s.field("_systyp").asString(), "Drewno");
    EXPECT_EQ(txt(s.field("_cena").asCurrency()), "777.6000");
    EXPECT_EQ(txt(s.field("_cena_z_marza_z_rabatem").asCurrency()), "874.8000");
    EXPECT_EQ(txt(s.field("_marza").asCurrency()), "97.2000");
    EXPECT_EQ(dm->TekstPola(s, "ZMIANA"), "");

    // Features: "%" unit: 5 % of 1000.00 = 50.00; +20 % = 60.00; window discount -10 % = 54.00.
    // A glass of 1.515 m2 at 120.00 = 181.80, without the window discount.
    auto& c = dm->SkrzydloCecha_IBQ;
    struct Feature { const char* wartosc; const char* zMarza; const char* zRabatem; const char* szerwys; };
    const Feature features[] = {{"50.0000", "60.0000", "54.0000", "0x0"}, {"181.8000", "181.8000", "181.8000", "1090x1390"}};
    int i = 0;
    for (c.first(); !c.eof(); c.next(), ++i) {
        EXPECT_EQ(txt(c.field("_wartosc").asCurrency()), features[i].wartosc) << i;
        EXPECT_EQ(txt(c.field("_wartosc_z_marza").asCurrency()), features[i].zMarza) << i;
        EXPECT_EQ(txt(c.field("_wartosc_z_marza_z_rabatem").asCurrency()), features[i].zRabatem) << i;
        EXPECT_EQ(c.field("_szerwys").asString(), features[i].szerwys) << i;
    }
    EXPECT_EQ(i, 2);
    c.last();
    EXPECT_TRUE(c.field("_ilosc").asString().startsWith("1,515 "));

    // Window add-on: a blank name shows "?"; 154 x 1.2 x 0.9 = 166.32.
    auto& a = dm->oknododatek_ibq;
    EXPECT_EQ(a.field("_szerwys").asString(), "1200 x 200");
    EXPECT_EQ(dm->TekstPola(a, "_nazwa"), "?");
    EXPECT_EQ(txt(a.field("_wartosc_z_marza_z_rabatem").asCurrency()), "166.3200");

    o.next();
    EXPECT_EQ(o.field("_nazwa").asString(), "Witryna");
    EXPECT_EQ(o.field("_pow").asString(), "1 024,00m²");
    o.next();
    EXPECT_EQ(o.field("_nazwa").asString(), "");

    // The same group name in the interface language of the file.
    UiLanguageCode = "EN";
    dm->OdswiezPolaWyliczane();
    o.first();
    EXPECT_EQ(dm->Skrzydlo_IBQ.field("_systyp").asString(), "Wood");
}

TEST_F(DisplayFieldsTest, ViewSideOfTheDrawing)
{
    dokument(96500, tdOferta);
    okno(96501, 96500, 1, 1, 23, "0", "0", "0");
    okno(96502, 96500, 2, 1, 23, "0", "0", "0");
    int id = 96501;
    for (TWidok w : {wZewnatrz, wWewnatrz}) {
        auto rys = samples::okno(toKwadrat, 1000, 1200);
        rys->widok = w;
        QByteArray stream;
        rys->SaveToStream(stream);
        sql("update okno set rys = :R where okno_id = :ID", {{"R", stream}, {"ID", id++}});
    }
    open(96500);
    EXPECT_EQ(dm->Okno_IBQ.field("_widok").asString(), "Widok od zewnątrz");
    QImage obraz;
    dm->PokazOkno(obraz, 200);
    EXPECT_EQ(obraz.size(), QSize(200, 200));
    dm->Okno_IBQ.next();
    EXPECT_EQ(dm->Okno_IBQ.field("_widok").asString(), "Widok od wewnątrz");
}

TEST_F(DisplayFieldsTest, DocumentKindNamesInTheDocumentLanguage)
{
    open(200);
    const QStringList pl = {"Oferta", "Zamówienie", "Zamówienie usług", "Zlecenie", "Faktura", "Wz"};
    for (int typ = 0; typ < 6; ++typ) EXPECT_EQ(dm->DajNazweDokumentu(typ), pl[typ]) << typ;
    EXPECT_EQ(dm->DajNazweDokumentu(tdUmowa, "bez zmian"), "bez zmian");
    ASSERT_TRUE(main->Jezyk_IBQ().locate("JEZYK", "EN"));
    for (int typ = 0; typ < 6; ++typ) {
        const QString name = dm->DajNazweDokumentu(typ);
        EXPECT_FALSE(name.isEmpty()) << typ;
        EXPECT_NE(name, pl[typ]) << typ;
    }
    EXPECT_EQ(dm->DajNazweDokumentu(tdZamUslug).trimmed(), "Service order");
    EXPECT_EQ(UiLanguageCode, "PL");   // restored
}

TEST_F(DisplayFieldsTest, MetreMeasuresOfTheDemoOffer)
{
    // Offer 1/OF: 2 x 1200 x 1500 and 1 x 1800 x 1400.
    open(200);
    EXPECT_DOUBLE_EQ(dm->MetryKwadratoweOkna(), 1.8);
    EXPECT_DOUBLE_EQ(dm->MetryBiezaceObwoduOkna(), 5.4);
    EXPECT_DOUBLE_EQ(dm->MetryBiezaceSzerokosciOkna(), 1.2);
    EXPECT_DOUBLE_EQ(dm->MetryBiezacewysokosciOkna(), 1.5);
    EXPECT_NEAR(dm->MetryKwadratoweWszystkichOkien(), 2 * 1.8 + 2.52, 1e-12);
    EXPECT_EQ(dm->Okno_IBQ.recNo(), 1);   // left on the last window
    EXPECT_NEAR(dm->MetryBiezaceObwoduWszystkichOkien(), 2 * 5.4 + 6.4, 1e-12);
    EXPECT_NEAR(dm->MetryBiezaceSzerokosciWszystkichOkien(), 2 * 1.2 + 1.8, 1e-12);
    EXPECT_NEAR(dm->MetryBiezacewysokosciWszystkichOkien(), 2 * 1.5 + 1.4, 1e-12);
    EXPECT_EQ(dm->DajJMN("SZT"), db->queryValue("select nazwa from jm_nazwa where jm = 'SZT' and jezyk = 'PL'").toString());
    EXPECT_EQ(dm->DajJMN("BRAK"), "");
}

}  // namespace
