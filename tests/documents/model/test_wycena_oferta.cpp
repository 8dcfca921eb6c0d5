// A whole offer priced on the embedded engine with the demo catalogue, every
// figure worked out by hand below.
//
// Offer 9500 in PLN (rate 1); lookup mode 0 (nearest cell, ties to the larger).
// Windows:
//   W1  PCV70/PCV_O1 (table, PLN) 1200 x 1500, 2 pieces, window discount -5 %, VAT 23,
//       features PROFIL OP_5KOM, SZYBA SZ_4164, KOLOR KOL_DAB (25 %), OKUCIE OK_RC2
//       (system discounts), KLAMKA KL_KLUCZ, PARAPET PAR_ZEW (system discounts);
//       window add-on PAR_WEW 1200 x 200 from its table, quantity 1 typed by hand.
//   W2  ALU60/ALU_O1 (table, EUR at 4.28) 1000 x 1200 with a drawing of that size, VAT 8,
//       features PROFIL OP_ALU, SZYBA SZ_4164, KOLOR KOL_RAL (10 %), OKUCIE OK_ALU (45 EUR),
//       KLAMKA KL_BIALA, PARAPET NULL; window add-on PAR_ZEW by its formula.
//   W3  PCV70/PCV_O2 (formula m2 × CenaM2 × 1.8 with the script "minimum") 1000 x 1000, VAT 23,
//       feature SZYBA SZ_3SZ.
//   W4  PCV70/PCV_O1 1800 x 1800, VAT 23: the cell forces SZYBA to SZ_P2 and OKUCIE to OK_RC2.
// Document add-on MOSK_RAM 1200 x 1500 from its table, 2 pieces typed by hand, VAT 23.
// Service US_MONT_M2 by its formula m2 (window square metres times pieces), VAT 8.
// Document discounts: windows -4 % (kind 1), whole document -2 % (kind 0).

#include <gtest/gtest.h>

#include <memory>

#include "common/Common.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/UDokumentSuma.h"
#include "documents/model/UWycena.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

#include "../DokumentModuleFixture.h"

namespace fxtest {
QByteArray rysunekDwuPolowy();   // 1000 x 1200
}

namespace {

constexpr int kDok = 9500;

struct Okno { int id; const char* sys; const char* typ; int szer, wys, ilosc; const char* rabat; int vat;
              std::vector<std::pair<const char*, const char*>> cechy; };

const Okno kOkna[] = {
    {9510, "PCV70", "PCV_O1", 1200, 1500, 2, "-5", 23,
     {{"PROFIL", "OP_5KOM"}, {"SZYBA", "SZ_4164"}, {"KOLOR", "KOL_DAB"}, {"OKUCIE", "OK_RC2"}, {"KLAMKA", "KL_KLUCZ"},
      {"PARAPET", "PAR_ZEW"}}},
    {9520, "ALU60", "ALU_O1", 1000, 1200, 1, "0", 8,
     {{"PROFIL", "OP_ALU"}, {"SZYBA", "SZ_4164"}, {"KOLOR", "KOL_RAL"}, {"OKUCIE", "OK_ALU"}, {"KLAMKA", "KL_BIALA"},
      {"PARAPET", "NULL"}}},
    {9530, "PCV70", "PCV_O2", 1000, 1000, 1, "0", 23, {{"SZYBA", "SZ_3SZ"}}},
    {9540, "PCV70", "PCV_O1", 1800, 1800, 1, "0", 23, {{"SZYBA", "SZ_4164"}, {"OKUCIE", "OK_STD"}}},
};

class WycenaOferty : public DokumentModuleTest {
protected:
    void SetUp() override
    {
        DokumentModuleTest::SetUp();
        db->executeSql("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs, "
                       "dok_rabat_stopniowy, okno_rabat_stopniowy, dodatek_rabat_stopniowy, usluga_rabat_stopniowy) "
                       "values (9500, 0, 9500, '/E', 101, current_date, 'PLN', 1, 0, 0, 0, 0)");
        for (const Okno& o : kOkna) {
            db->executeSql("insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, rabat, rys) values "
                           "(:ID, 9500, :LP, :SZ, :W, :IL, 'SZT', :VAT, :R, :RYS)",
                           {{"ID", o.id}, {"LP", o.id - 9500}, {"SZ", o.szer}, {"W", o.wys}, {"IL", o.ilosc},
                            {"VAT", o.vat}, {"R", QString(o.rabat)},
                            {"RYS", o.id == 9520 ? QVariant(fxtest::rysunekDwuPolowy()) : QVariant()}});
            db->executeSql("insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, szer, wys, "
                           "tablock, blokada_cena, blokada_marza, zmiana) values (:ID, :OK, 9500, :S, :T, :SZ, :W, 1, 0, "
                           "0, 1)",
                           {{"ID", o.id + 1}, {"OK", o.id}, {"S", o.sys}, {"T", o.typ}, {"SZ", o.szer}, {"W", o.wys}});
            int lp = 1;
            for (const auto& [cecha, cennik] : o.cechy)
                db->executeSql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, "
                               "cennik_symbol, lp, rabat, drukuj, blokada_ilosc, blokada_cena, blokada_marza) values "
                               "(gen_id(id_gen, 1), :S, 9500, :C, :I, :LP, 1, 1, 0, 0, 0)",
                               {{"S", o.id + 1}, {"C", cecha}, {"I", cennik}, {"LP", lp++}});
        }
        const char* dodatekOkna = "insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, "
                                  "szer, wys, ilosc, jm, vat, rabat, drukuj_rys, blokada_cena, blokada_ilosc, "
                                  "blokada_marza) values (:ID, :OK, 9500, :C, 1, :SZ, :W, :IL, :JM, 23, 1, 0, 0, :BI, 0)";
        db->executeSql(dodatekOkna, {{"ID", 9519}, {"OK", 9510}, {"C", "PAR_WEW"}, {"SZ", 1200}, {"W", 200}, {"IL", 1},
                                     {"JM", "SZT"}, {"BI", 1}});
        db->executeSql(dodatekOkna, {{"ID", 9529}, {"OK", 9520}, {"C", "PAR_ZEW"}, {"SZ", 0}, {"W", 0}, {"IL", 0},
                                     {"JM", "M"}, {"BI", 0}});
        const char* dodatek = "insert into dodatek (dodatek_id, dokument_id, typ, cennik_symbol, lp, szer, wys, ilosc, "
                              "jm, vat, rabat, drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza) values (:ID, 9500, "
                              ":TYP, :C, 1, :SZ, :W, :IL, :JM, :VAT, 0, 0, 0, :BI, 0)";
        db->executeSql(dodatek, {{"ID", 9590}, {"TYP", 0}, {"C", "MOSK_RAM"}, {"SZ", 1200}, {"W", 1500}, {"IL", 2},
                                 {"JM", "SZT"}, {"VAT", 23}, {"BI", 1}});
        db->executeSql(dodatek, {{"ID", 9591}, {"TYP", 1}, {"C", "US_MONT_M2"}, {"SZ", 0}, {"W", 0}, {"IL", 0},
                                 {"JM", "M2"}, {"VAT", 8}, {"BI", 0}});
        db->executeSql("insert into rabat (rabat_id, rabat, typ, dokument_id) values (9597, -4, 1, 9500)");
        db->executeSql("insert into rabat (rabat_id, rabat, typ, dokument_id) values (9598, -2, 0, 9500)");
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(kDok, "PL");
    }

    QString wiadomosci() const
    {
        QString out;
        for (const auto& m : messages.messages) out += m.caption + ": " + m.text + "\n";
        return out;
    }
    // Columns of a stored row as "a b c", each with its stored decimals.
    QString wiersz(const QString& tabela, const QString& kolumny, const QString& warunek, const QVariantMap& p)
    {
        QStringList cz;
        for (const QString& k : kolumny.split(' ')) cz << "coalesce(cast(" + k + " as varchar(30)), '-')";
        return db->queryValue("select " + cz.join(" || ' ' || ") + " from " + tabela + " where " + warunek, p).toString();
    }
};

TEST_F(WycenaOferty, EveryPriceOfTheDemoOfferAndItsTotals)
{
    dm->Okno_IBQ.locate("OKNO_ID", 9520);
    dm->WycenWszystko();
    // The only message: none. The window that was current stays current.
    EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();
    EXPECT_EQ(dm->Okno_IBQ.field("OKNO_ID").asInteger(), 9520);

    // Sashes: OKNO_CENA_TAB, OKNO_CENA, OKNO_MARZA, RABAT1, RABAT2, ZMIANA.
    struct Sash { int id; const char* row; };
    const Sash sashes[] = {
        // Cell 1200 x 1500 = 864.00 PLN; × 0.90 = 777.60.
        {9511, "864.00 777.60 25.0000 -10.00 0.00 0"},
        // Cell 900 x 1200 = 262.80 EUR; × 4.28 = 1124.784 -> 1124.78;
        // × 0.95 × 0.98 = 1047.173904 -> 1047.17.
        {9521, "1124.78 1047.17 20.0000 -5.00 -2.00 0"},
        // 1.0 m² × 450 × 1.8 = 810.00 (above the minimum 380); × 0.9 = 729.00.
        {9531, "810.00 729.00 25.0000 -10.00 0.00 0"},
        // Cell 1800 x 1800 = 1411.20; × 0.9 = 1270.08.
        {9541, "1411.20 1270.08 25.0000 -10.00 0.00 0"},
    };
    for (const Sash& s : sashes)
        EXPECT_EQ(wiersz("skrzydlo", "okno_cena_tab okno_cena okno_marza rabat1 rabat2 zmiana", "skrzydlo_id = :ID",
                         {{"ID", s.id}}),
                  s.row) << s.id;

    // Features: CENNIK_SYMBOL, ILOSC, CENA, CENA_CEN, MARZA, SZER, WYS.
    struct Feature { int sash; const char* cecha; const char* row; };
    const Feature features[] = {
        // No quantity formula for the profile: 0.
        {9511, "PROFIL", "OP_5KOM 0.000 0.00 0.00 20.0000 0 0"},
        // (1200-110) × (1500-110) / 10^6 = 1.5151 -> 1.515.
        {9511, "SZYBA", "SZ_4164 1.515 120.00 120.00 20.0000 1090 1390"},
        // 25 % of the sash's 864.00.
        {9511, "KOLOR", "KOL_DAB 25.000 864.00 864.00 20.0000 0 0"},
        // The system's discount 0.9 and margin 25: 180 -> 162.00.
        {9511, "OKUCIE", "OK_RC2 1.000 162.00 180.00 25.0000 0 0"},
        {9511, "KLAMKA", "KL_KLUCZ 1.000 45.00 45.00 20.0000 0 0"},
        // (1200 + 50) / 1000 = 1.25 m; 85 × 0.9 = 76.50.
        {9511, "PARAPET", "PAR_ZEW 1.250 76.50 85.00 25.0000 1250 0"},
        {9521, "PROFIL", "OP_ALU 0.000 0.00 0.00 20.0000 0 0"},
        // 890 × 1090 / 10^6 = 0.9701 -> 0.970.
        {9521, "SZYBA", "SZ_4164 0.970 120.00 120.00 20.0000 890 1090"},
        // 10 % of the sash's 1124.78 (already PLN).
        {9521, "KOLOR", "KOL_RAL 10.000 1124.78 1124.78 20.0000 0 0"},
        // 45 EUR × 4.28 = 192.60; 45 × 0.95 × 0.97 = 41.4675 × 4.28 = 177.4809 -> 177.48.
        {9521, "OKUCIE", "OK_ALU 1.000 177.48 192.60 20.0000 0 0"},
        {9521, "KLAMKA", "KL_BIALA 1.000 0.00 0.00 20.0000 0 0"},
        // No item: zero price, quantity, margin and size; the list price keeps its (empty) value.
        {9521, "PARAPET", "NULL 0.000 0.00 - 0.0000 0 0"},
        // 890 × 890 / 10^6 = 0.7921 -> 0.792.
        {9531, "SZYBA", "SZ_3SZ 0.792 210.00 210.00 20.0000 890 890"},
        // Forced by the cell: SZ_P2 at 1690 x 1690 = 2.8561 -> 2.856; OK_RC2 at 162.00.
        {9541, "SZYBA", "SZ_P2 2.856 320.00 320.00 20.0000 1690 1690"},
        {9541, "OKUCIE", "OK_RC2 1.000 162.00 180.00 25.0000 0 0"},
    };
    for (const Feature& f : features)
        EXPECT_EQ(wiersz("skrzydlocecha", "cennik_symbol ilosc cena cena_cen marza szer wys",
                         "skrzydlo_id = :S and cecha_symbol = :C", {{"S", f.sash}, {"C", f.cecha}}),
                  f.row) << f.sash << " " << f.cecha;

    // Window add-ons, add-on and service: ILOSC, CENA, CENA_CEN, MARZA.
    // PAR_WEW: cell 1200 x 200 = 154.00, quantity kept.
    EXPECT_EQ(wiersz("oknododatek", "ilosc cena cena_cen marza jm", "oknododatek_id = 9519", {}), "1.000 154.00 154.00 20.00 SZT");
    // PAR_ZEW: (drawing width 1000 + 50) / 1000 = 1.05; ALU60's discounts 0.931 and
    // margin 20: 85 × 0.931 = 79.135 -> 79.14.
    EXPECT_EQ(wiersz("oknododatek", "ilosc cena cena_cen marza jm", "oknododatek_id = 9529", {}), "1.050 79.14 85.00 20.00 M");
    // MOSK_RAM: cell 1200 x 1500 = 186.00, 2 pieces kept.
    EXPECT_EQ(wiersz("dodatek", "ilosc cena cena_cen marza", "dodatek_id = 9590", {}), "2.000 186.00 186.00 20.00");
    // m2 = 2 × 1.2 × 1.5 + 1.0 × 1.2 + 1.0 × 1.0 + 1.8 × 1.8 = 3.6 + 1.2 + 1.0 + 3.24 = 9.04.
    EXPECT_EQ(wiersz("dodatek", "ilosc cena cena_cen marza", "dodatek_id = 9591", {}), "9.040 60.00 60.00 20.00");

    // Window totals: CENA, CENA_CEN, MARZA per piece.
    struct Window { int id; const char* row; };
    const Window windows[] = {
        // Discount -5 %. Sash: 777.60 × 1.25 = 972.00 × 0.95 = 923.40 (margin 145.80).
        // SZYBA 1.515 × 120 = 181.80; × 1.2 = 218.16 × 0.95 = 207.252 -> 207.25 (25.45).
        // KOLOR 25 × 864 / 100 = 216.00; 259.20 × 0.95 = 246.24 (30.24).
        // OKUCIE 162.00, list 180.00; 202.50 × 0.95 = 192.375 -> 192.38 (30.38).
        // KLAMKA 45.00; 54.00 × 0.95 = 51.30 (6.30).
        // PARAPET 1.25 × 76.50 = 95.625 -> 95.63, list 1.25 × 85 = 106.25; 95.63 × 1.25 = 119.5375
        //   -> 119.54 × 0.95 = 113.563 -> 113.56 (17.93).
        // PAR_WEW 154.00; 184.80 × 0.95 = 175.56 (21.56).
        // CENA 777.60 + 181.80 + 216 + 162 + 45 + 95.63 + 154 = 1632.03;
        // CENA_CEN 864 + 181.80 + 216 + 180 + 45 + 106.25 + 154 = 1747.05;
        // MARZA 145.80 + 25.45 + 30.24 + 30.38 + 6.30 + 17.93 + 21.56 = 277.66.
        {9510, "1632.03 1747.05 277.66"},
        // Sash 1047.17 × 1.2 = 1256.604 -> 1256.60 (209.43). SZYBA 0.970 × 120 = 116.40; 139.68 (23.28).
        // KOLOR 10 × 1124.78 / 100 = 112.478 -> 112.48; 134.976 -> 134.98 (22.50).
        // OKUCIE 177.48, list 192.60; 212.976 -> 212.98 (35.50).
        // PAR_ZEW 1.05 × 79.14 = 83.097 -> 83.10, list 1.05 × 85 = 89.25; 99.72 (16.62).
        // CENA 1047.17 + 116.40 + 112.48 + 177.48 + 83.10 = 1536.63;
        // CENA_CEN 1124.78 + 116.40 + 112.48 + 192.60 + 89.25 = 1635.51;
        // MARZA 209.43 + 23.28 + 22.50 + 35.50 + 16.62 = 307.33.
        {9520, "1536.63 1635.51 307.33"},
        // 729 × 1.25 = 911.25 (182.25); SZYBA 0.792 × 210 = 166.32; 199.584 -> 199.58 (33.26).
        {9530, "895.32 976.32 215.51"},
        // 1270.08 × 1.25 = 1587.60 (317.52); SZYBA 2.856 × 320 = 913.92; 1096.704 -> 1096.70 (182.78);
        // OKUCIE 162.00, list 180.00; 202.50 (40.50).
        {9540, "2346.00 2505.12 540.80"},
    };
    for (const Window& w : windows)
        EXPECT_EQ(wiersz("okno", "cena cena_cen marza", "okno_id = :ID", {{"ID", w.id}}), w.row) << w.id;

    // Totals per VAT rate (windows' group factor 0.96, document factor 0.98).
    TDokumentSuma suma(dm.get());
    ASSERT_TRUE(suma.sumuj()) << suma.Blad().toStdString();
    auto stawka = [&](TElementSuma& e, double vat) -> const TVat& {
        const int i = e.vat.FindIndexByVat(vat);
        EXPECT_GE(i, 0) << vat;
        static const TVat zero;
        return i >= 0 ? e.vat[i] : zero;
    };
    // Windows at 23 %: cost 2 × 1632.03 + 895.32 + 2346.00 = 6505.38; with margin
    // 2 × 1909.69 = 3819.38, 1110.83, 2886.80; each × 0.96: 3666.60 (3666.6048),
    // 1066.40 (1066.3968), 2771.33 (2771.328) = 7504.33.
    EXPECT_EQ(stawka(suma.Okna, 23).netto.toString(2), "6505.38");
    EXPECT_EQ(stawka(suma.Okna, 23).netto_z_marza.toString(2), "7817.01");
    EXPECT_EQ(stawka(suma.Okna, 23).netto_z_marza_z_rabatem.toString(2), "7504.33");
    // Windows at 8 %: 1536.63; with margin 1843.96 × 0.96 = 1770.2016 -> 1770.20.
    EXPECT_EQ(stawka(suma.Okna, 8).netto.toString(2), "1536.63");
    EXPECT_EQ(stawka(suma.Okna, 8).netto_z_marza_z_rabatem.toString(2), "1770.20");
    // Add-on: 2 × 186.00 = 372.00; margin 20 %: 2 × 223.20 = 446.40.
    EXPECT_EQ(stawka(suma.Dodatki, 23).netto.toString(2), "372.00");
    EXPECT_EQ(stawka(suma.Dodatki, 23).netto_z_marza_z_rabatem.toString(2), "446.40");
    // Service: 9.04 × 60 = 542.40; 9.04 × 72 = 650.88.
    EXPECT_EQ(stawka(suma.Uslugi, 8).netto.toString(2), "542.40");
    EXPECT_EQ(stawka(suma.Uslugi, 8).netto_z_marza_z_rabatem.toString(2), "650.88");
    // The offer: 23 %: cost 6505.38 + 372.00 = 6877.38; selling 7504.33 + 446.40 = 7950.73,
    // × 0.98 = 7791.7154 -> 7791.72. 8 %: cost 1536.63 + 542.40 = 2079.03; selling
    // 1770.20 + 650.88 = 2421.08, × 0.98 = 2372.6584 -> 2372.66.
    EXPECT_EQ(stawka(suma.Dokument, 23).netto.toString(2), "6877.38");
    EXPECT_EQ(stawka(suma.Dokument, 23).netto_z_marza_z_rabatem.toString(2), "7791.72");
    EXPECT_EQ(stawka(suma.Dokument, 8).netto.toString(2), "2079.03");
    EXPECT_EQ(stawka(suma.Dokument, 8).netto_z_marza_z_rabatem.toString(2), "2372.66");
    EXPECT_EQ(suma.Dokument.netto_z_marza_z_rabatem().toString(2), "10164.38");

    // Pricing again gives the same figures.
    dm->WycenWszystko();
    EXPECT_EQ(wiersz("okno", "cena cena_cen marza", "okno_id = 9520", {}), "1536.63 1635.51 307.33");
    EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();
}

}  // namespace
