// Pricing of sashes, features, window add-ons and document add-ons on a test
// catalogue added to a copy of the demo database:
//
//   system TS: prices in EUR (rate set to 4.50), coefficient 1.1, discounts
//   -10 % and -5 %, margin 30 %; type T1 priced from its table, type TF by a
//   formula, type TP with an empty table.
//   Items (PLN unless said): I_PLN 15.55, -10 %, margin 10, quantity formula
//   2; I_EUR 10 EUR, margin 20, quantity formula 1.5; I_PROC 5 % (kept in
//   EUR: the base of a percentage is not converted); I_TAB priced from its
//   table, -20 %; I_SYS 100, takes the system's discounts and margin;
//   I_PUSTA priced from an empty table.
//
// Every expected figure is worked out in the comments of its case.

#include <gtest/gtest.h>

#include <memory>

#include "common/Common.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/UWycena.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

#include "../DokumentModuleFixture.h"

namespace {

constexpr int kDok = 9000;
constexpr int kOkno = 9001;

const char* const kKatalog[] = {
    "update waluta set kurs = 4.5 where waluta = 'EUR'",
    "insert into system (sys_symbol, waluta, wspolczynnik, rabat1, rabat2, rabat3, marza, typ) "
    "values ('TS', 'EUR', 1.1, -10, -5, 0, 30, 0)",
    "insert into system (sys_symbol, waluta, wspolczynnik, rabat1, rabat2, rabat3, marza, typ) "
    "values ('TX', 'XXX', 1, -3, 0, 0, 12, 0)",
    "insert into typ (sys_symbol, typ_symbol, fcena) values ('TS', 'T1', null)",
    "insert into typ (sys_symbol, typ_symbol, fcena) values ('TS', 'TF', 'Szer * Wys / 10000')",
    "insert into typ (sys_symbol, typ_symbol, fcena) values ('TS', 'TP', '  ')",
    "insert into typ (sys_symbol, typ_symbol, fcena) values ('TX', 'T1', '100')",
    // T1: 100 at 1000 x 1000; 1200 x 1200 is sold without guarantee, 1400 x 1200 cannot be made.
    "insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('TS', 'T1', 1000, 1000, 100)",
    "insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('TS', 'T1', 1200, 1000, 120)",
    "insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('TS', 'T1', 1400, 1000, 140)",
    "insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('TS', 'T1', 1000, 1200, 110)",
    "insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('TS', 'T1', 1200, 1200, -250)",
    "insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena) values ('TS', 'T1', 1400, 1200, -1)",
    "insert into cecha (cecha_symbol, lp) values ('F_PLN', 11)",
    "insert into cecha (cecha_symbol, lp) values ('F_EUR', 12)",
    "insert into cecha (cecha_symbol, lp) values ('F_PROC', 13)",
    "insert into cecha (cecha_symbol, lp) values ('F_TAB', 14)",
    "insert into cecha (cecha_symbol, lp) values ('F_FORCE', 15)",
    "insert into cecha (cecha_symbol, lp) values ('F_SYS', 16)",
    "insert into cecha (cecha_symbol, lp) values ('F_NULL', 17)",
    "insert into cecha (cecha_symbol, lp) values ('F_LCENA', 18)",
    "insert into cecha (cecha_symbol, lp) values ('F_LILOSC', 19)",
    "insert into cecha (cecha_symbol, lp) values ('F_LMARZA', 20)",
    "insert into cennik (cennik_symbol, grupa_symbol, cena, waluta, jm, tab, rabat1, rabat2, rabat3, marza, filosc, rabat_systemu) "
    "values ('I_PLN', 'G_OKUCIA', 15.55, 'PLN', 'SZT', 0, -10, 0, 0, 10, '7', 0)",
    "insert into cennik (cennik_symbol, grupa_symbol, cena, waluta, jm, tab, rabat1, rabat2, rabat3, marza, filosc, rabat_systemu) "
    "values ('I_EUR', 'G_OKUCIA', 10, 'EUR', 'M', 0, 0, 0, 0, 20, '1.5', 0)",
    "insert into cennik (cennik_symbol, grupa_symbol, cena, waluta, jm, tab, rabat1, rabat2, rabat3, marza, filosc, rabat_systemu) "
    "values ('I_PROC', 'G_KOLORY', 5, 'EUR', '%', 0, -10, 0, 0, 20, null, 0)",
    "insert into cennik (cennik_symbol, grupa_symbol, cena, waluta, jm, tab, rabat1, rabat2, rabat3, marza, filosc, rabat_systemu) "
    "values ('I_TAB', 'G_OKUCIA', 0, 'PLN', 'SZT', 1, -20, 0, 0, 15, '1', 0)",
    "insert into cennik (cennik_symbol, grupa_symbol, cena, waluta, jm, tab, rabat1, rabat2, rabat3, marza, filosc, rabat_systemu) "
    "values ('I_SYS', 'G_OKUCIA', 100, 'PLN', 'SZT', 0, -50, 0, 0, 5, '1', 1)",
    "insert into cennik (cennik_symbol, grupa_symbol, cena, waluta, jm, tab, rabat1, rabat2, rabat3, marza, filosc, rabat_systemu) "
    "values ('I_PUSTA', 'G_OKUCIA', 0, 'PLN', 'SZT', 1, 0, 0, 0, 0, '1', 0)",
    "insert into cennik_nazwa (cennik_symbol, jezyk, nazwa) values ('I_EUR', 'PL', 'Pozycja w euro')",
    "insert into tabelacennik (cennik_symbol, szer, wys, cena) values ('I_TAB', 800, 800, 50)",
    "insert into tabelacennik (cennik_symbol, szer, wys, cena) values ('I_TAB', 1000, 800, 60)",
    "insert into tabelacennik (cennik_symbol, szer, wys, cena) values ('I_TAB', 800, 1000, 55)",
    "insert into tabelacennik (cennik_symbol, szer, wys, cena) values ('I_TAB', 1000, 1000, 65)",
    // Features of T1 with their formulas; I_EUR has no formula of the type, so its item's is used.
    "insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp, filosc, fszer, fwys) "
    "values ('TS', 'T1', 'F_PLN', 'I_PLN', 1, '2', 'Szer - 110', 'Wys / 3')",
    "insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp, filosc, fszer, fwys) "
    "values ('TS', 'T1', 'F_TAB', 'I_TAB', 4, null, 'Szer - 110', 'Wys - 110')",
    "insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp, filosc, fszer, fwys) "
    "values ('TS', 'T1', 'F_LCENA', 'I_PLN', 8, '2', null, null)",
    "insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp, filosc, fszer, fwys) "
    "values ('TS', 'T1', 'F_LILOSC', 'I_PLN', 9, '2', null, null)",
    "insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp, filosc, fszer, fwys) "
    "values ('TS', 'T1', 'F_LMARZA', 'I_PLN', 10, '2', null, null)",
    // The 1000 x 1000 cell of T1 forces I_EUR for F_FORCE.
    "insert into tabelatyp_cecha (sys_symbol, typ_symbol, szer, wys, cecha_symbol, cennik_symbol) "
    "values ('TS', 'T1', 1000, 1000, 'F_FORCE', 'I_EUR')",
    "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
    "values (9000, 0, 9000, '/T', 101, current_date, 'PLN', 1)",
    "insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, rabat) "
    "values (9001, 9000, 1, 1000, 1000, 1, 'SZT', 23, 0)",
};

class Wycena : public DokumentModuleTest {
protected:
    void SetUp() override
    {
        DokumentModuleTest::SetUp();
        for (const char* sql : kKatalog) db->executeSql(QString::fromUtf8(sql));
        // Committed, as the price-list administration commits every change:
        // a pricing run reads the catalogue as committed.
        db->defaultTransaction().commitRetaining();
    }

    // A sash of the test window with old prices 1.00 and margin 1; `inne`
    // sets further columns or replaces those. Returns its id.
    int skrzydlo(const QString& sys, const QString& typ, int szer, int wys, const QVariantMap& inne = {})
    {
        const int id = int(db->genId("ID_GEN"));
        QVariantMap kol{{"SKRZYDLO_ID", id}, {"OKNO_ID", kOkno}, {"DOKUMENT_ID", kDok}, {"SYS_SYMBOL", sys},
                        {"TYP_SYMBOL", typ}, {"SZER", szer}, {"WYS", wys}, {"TABLOCK", 1}, {"OKNO_CENA_TAB", 1},
                        {"OKNO_CENA", 1}, {"OKNO_MARZA", 1}, {"ZMIANA", 1}};
        for (auto it = inne.begin(); it != inne.end(); ++it) kol[it.key()] = it.value();
        QStringList nazwy, parametry;
        for (auto it = kol.begin(); it != kol.end(); ++it) nazwy << it.key(), parametry << ":" + it.key();
        db->executeSql("insert into skrzydlo (" + nazwy.join(", ") + ") values (" + parametry.join(", ") + ")", kol);
        return id;
    }
    void cecha(int skrzydloId, const QString& cecha, const QString& cennik, int lp, const QString& extraCols = {},
               const QString& extraVals = {})
    {
        db->executeSql(QStringLiteral("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, "
                                      "cecha_symbol, cennik_symbol, lp, rabat%1) values (gen_id(id_gen, 1), :S, %2, :C, "
                                      ":I, :LP, 0%3)")
                           .arg(extraCols.isEmpty() ? QString() : ", " + extraCols)
                           .arg(kDok)
                           .arg(extraVals.isEmpty() ? QString() : ", " + extraVals),
                       {{"S", skrzydloId}, {"C", cecha}, {"I", cennik}, {"LP", lp}});
    }
    void otworz()
    {
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(kDok, "PL");
    }
    bool naSkrzydle(int id) { return dm->Skrzydlo_IBQ.locate("SKRZYDLO_ID", id); }
    QString wiadomosci() const
    {
        QString out;
        for (const auto& m : messages.messages) out += m.caption + ": " + m.text + "\n";
        return out;
    }
    static QString kwota(zdb::Dataset& ds, const char* pole) { return ds.field(pole).asCurrency().toString(2); }
};

TEST_F(Wycena, SashFromTableWithSystemCoefficientCurrencyAndDiscounts)
{
    const int wolne = skrzydlo("TS", "T1", 1000, 1000);
    const int cenaReczna = skrzydlo("TS", "T1", 1000, 1000,
                                    {{"BLOKADA_CENA", 1}, {"OKNO_CENA_TAB", 700}, {"OKNO_CENA", 650}, {"RABAT1", 99}});
    const int marzaReczna = skrzydlo("TS", "TF", 1000, 1000, {{"BLOKADA_MARZA", 1}, {"OKNO_MARZA", 17.5}});
    otworz();

    struct Case { const char* name; int id; const char* cenaTab; const char* cena; const char* marza; };
    // Table cell 1000 x 1000 = 100 EUR; T = 1.1 × (4.50 × 100) = 495.00;
    // OKNO_CENA = 495 × 0.90 × 0.95 = 423.225, stored with two decimals, the
    // half away from zero: 423.23.
    // TF's formula Szer*Wys/10000 gives the same 100.
    const Case cases[] = {
        {"unlocked", wolne, "495.00", "423.23", "30.00"},
        {"price typed by hand keeps both prices, takes margin and discounts", cenaReczna, "700.00", "650.00", "30.00"},
        {"margin typed by hand is kept", marzaReczna, "495.00", "423.23", "17.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(naSkrzydle(c.id));
        dm->WycenSkrzydlo();
        ASSERT_TRUE(naSkrzydle(c.id));
        auto& sk = dm->Skrzydlo_IBQ;
        EXPECT_EQ(kwota(sk, "OKNO_CENA_TAB"), c.cenaTab);
        EXPECT_EQ(kwota(sk, "OKNO_CENA"), c.cena);
        EXPECT_EQ(sk.field("OKNO_MARZA").asCurrency().toString(2), c.marza);
        EXPECT_EQ(kwota(sk, "RABAT1"), "-10.00");
        EXPECT_EQ(kwota(sk, "RABAT2"), "-5.00");
        EXPECT_EQ(sk.field("ZMIANA").asInteger(), 0);
        // Stored as shown.
        EXPECT_EQ(db->queryValue("select cast(okno_cena as varchar(30)) from skrzydlo where skrzydlo_id = :ID",
                                 {{"ID", c.id}}).toString(), c.cena);
    }
    EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();
}

TEST_F(Wycena, SashErrorsAndTableMarks)
{
    struct Case {
        const char* name;
        const char* sys;
        const char* typ;
        int szer, wys, tablock;
        const char* cenaTab;    // OKNO_CENA_TAB after pricing
        const char* rabat1;     // RABAT1 after pricing
        const char* message;    // part of the one message shown; null: none
    };
    const Case cases[] = {
        // Old prices (1.00) and discounts stay.
        {"sash without a catalogue type", "TS", nullptr, 1000, 1000, 1, "1.00", "0.00", "Podanego okna nie ma w cenniku!"},
        {"system currency without a rate", "TX", "T1", 1000, 1000, 1, "1.00", "0.00", "Kurs waluty nie został zdefiniowany!"},
        // 1200 x 1200 stored as -250: 250 × 4.5 × 1.1 = 1237.50.
        {"cell without guarantee", "TS", "T1", 1200, 1200, 1, "1237.50", "-10.00", "OKNO BEZ GWARANCJI!!!"},
        {"cell that cannot be made", "TS", "T1", 1400, 1200, 1, "0.00", "-10.00", "OKNO NIEMOŻLIWE DO WYKONANIA"},
        {"wider than the table with limits", "TS", "T1", 1401, 1000, 1, "0.00", "-10.00", "Szerokość poza zakresem cennika."},
        // Limits off: one step of 20 beyond 1400 (mode 0, 1 mm rounds to 0 steps): 140 × 4.95 = 693.00.
        {"wider than the table without limits", "TS", "T1", 1401, 1000, 0, "693.00", "-10.00", nullptr},
        {"type with an empty table", "TS", "TP", 1000, 1000, 1, "0.00", "-10.00", "Tabela cen jest pusta."},
    };
    std::vector<int> ids;
    for (const Case& c : cases)
        ids.push_back(skrzydlo(c.sys, c.typ, c.szer, c.wys,
                               {{"RABAT1", 0}, {"TABLOCK", c.tablock}, {"TYP_SYMBOL", c.typ ? QVariant(c.typ) : QVariant()}}));
    otworz();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        ASSERT_TRUE(naSkrzydle(ids[i]));
        dm->WycenSkrzydlo();
        ASSERT_TRUE(naSkrzydle(ids[i]));
        EXPECT_EQ(kwota(dm->Skrzydlo_IBQ, "OKNO_CENA_TAB"), c.cenaTab);
        EXPECT_EQ(kwota(dm->Skrzydlo_IBQ, "RABAT1"), c.rabat1);
        if (c.message) {
            ASSERT_EQ(messages.messages.size(), 1u) << wiadomosci().toStdString();
            EXPECT_TRUE(messages.messages[0].text.contains(QString::fromUtf8(c.message))) << wiadomosci().toStdString();
        } else {
            EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();
        }
    }
}

TEST_F(Wycena, FeaturesOfASashWithEveryKindOfItemAndLock)
{
    const int s = skrzydlo("TS", "T1", 1000, 1000);
    // Rows before pricing: CENA 1.11, ILOSC 7, MARZA 3, CENA_CEN 9, SZER/WYS 10.
    const QString stare = "cena, ilosc, marza, cena_cen, szer, wys";
    const QString wartosci = "1.11, 7, 3, 9, 10, 10";
    cecha(s, "F_PLN", "I_PLN", 1, stare, wartosci);
    cecha(s, "F_EUR", "I_EUR", 2, stare, wartosci);
    cecha(s, "F_PROC", "I_PROC", 3, stare, wartosci);
    cecha(s, "F_TAB", "I_TAB", 4, stare, wartosci);
    cecha(s, "F_FORCE", "I_PLN", 5, stare, wartosci);
    cecha(s, "F_SYS", "I_SYS", 6, stare, wartosci);
    cecha(s, "F_NULL", "NULL", 7, stare, wartosci);
    cecha(s, "F_LCENA", "I_PLN", 8, stare + ", blokada_cena", wartosci + ", 1");
    cecha(s, "F_LILOSC", "I_PLN", 9, stare + ", blokada_ilosc", wartosci + ", 1");
    cecha(s, "F_LMARZA", "I_PLN", 10, stare + ", blokada_marza", wartosci + ", 1");
    otworz();
    ASSERT_TRUE(naSkrzydle(s));
    dm->WycenSkrzydlo();
    EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();

    struct Case {
        const char* cecha;
        const char* cennik;   // item after pricing
        const char* ilosc;    // three decimals
        const char* cena;
        const char* cenaCen;
        const char* marza;
        int szer, wys;
        const char* jm;
    };
    const Case cases[] = {
        // 15.55 × 0.9 = 13.995 -> 14.00; quantity from the type's formula;
        // SZER 1000 - 110, WYS 1000 / 3 = 333.33 -> 333.
        {"F_PLN", "I_PLN", "2.000", "14.00", "15.55", "10.00", 890, 333, "SZT"},
        // 10 EUR × 4.50 = 45.00; quantity from the item's formula (the type has none for F_EUR).
        {"F_EUR", "I_EUR", "1.500", "45.00", "45.00", "20.00", 0, 0, "M"},
        // 5 % of the sash's catalogue price 495.00, which is in PLN already:
        // CENA_CEN 495.00, CENA 495 × 0.9 = 445.50 (not converted from EUR again).
        {"F_PROC", "I_PROC", "5.000", "445.50", "495.00", "20.00", 0, 0, "%"},
        // Item table at 890 x 890, mode 0 nearest: cell 800 x 800 = 50; × 0.8 = 40.
        {"F_TAB", "I_TAB", "1.000", "40.00", "50.00", "15.00", 890, 890, nullptr},
        // The sash's table cell 1000 x 1000 forces I_EUR (the item table of F_TAB
        // before it looked up another cell): priced as I_EUR.
        {"F_FORCE", "I_EUR", "1.500", "45.00", "45.00", "20.00", 0, 0, "M"},
        // The system's discounts 0.9 × 0.95 and margin 30 instead of the item's -50 % and 5.
        {"F_SYS", "I_SYS", "1.000", "85.50", "100.00", "30.00", 0, 0, "SZT"},
        // No item: price, quantity, margin and size 0, the list price stays.
        {"F_NULL", "NULL", "0.000", "0.00", "9.00", "0.00", 0, 0, nullptr},
        {"F_LCENA", "I_PLN", "2.000", "1.11", "15.55", "10.00", 0, 0, "SZT"},
        {"F_LILOSC", "I_PLN", "7.000", "14.00", "15.55", "10.00", 0, 0, "SZT"},
        {"F_LMARZA", "I_PLN", "2.000", "14.00", "15.55", "3.00", 0, 0, "SZT"},
    };
    ASSERT_TRUE(naSkrzydle(s));
    auto& sc = dm->SkrzydloCecha_IBQ;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cecha);
        ASSERT_TRUE(sc.locate("CECHA_SYMBOL", QString(c.cecha)));
        EXPECT_EQ(sc.field("CENNIK_SYMBOL").asString(), c.cennik);
        EXPECT_EQ(sc.field("ILOSC").asCurrency().toString(3), c.ilosc);
        EXPECT_EQ(kwota(sc, "CENA"), c.cena);
        EXPECT_EQ(kwota(sc, "CENA_CEN"), c.cenaCen);
        EXPECT_EQ(kwota(sc, "MARZA"), c.marza);
        EXPECT_EQ(sc.field("SZER").asInteger(), c.szer);
        EXPECT_EQ(sc.field("WYS").asInteger(), c.wys);
        if (c.jm) EXPECT_EQ(sc.field("JM").asString(), c.jm);
        // Stored.
        EXPECT_EQ(db->queryValue("select cast(cena as varchar(30)) from skrzydlocecha where skrzydlo_id = :S and "
                                 "cecha_symbol = :C", {{"S", s}, {"C", c.cecha}}).toString(),
                  c.cena);
    }
    ASSERT_TRUE(sc.locate("CECHA_SYMBOL", QString("F_FORCE")));
    EXPECT_EQ(sc.field("CENNIK_NAZWA").asString(), "Pozycja w euro");
}

TEST_F(Wycena, FeatureItemWithAnEmptyTableStopsTheSashWithItsSymbol)
{
    const int s = skrzydlo("TS", "T1", 1000, 1000);
    cecha(s, "F_TAB", "I_PUSTA", 1);
    otworz();
    ASSERT_TRUE(naSkrzydle(s));
    dm->WycenSkrzydlo();
    ASSERT_EQ(messages.messages.size(), 1u) << wiadomosci().toStdString();
    EXPECT_EQ(messages.messages[0].text, "I_PUSTA\rTabela cen jest pusta.");
    // The sash was priced and posted before its features.
    EXPECT_EQ(db->queryValue("select cast(okno_cena_tab as varchar(30)) from skrzydlo where skrzydlo_id = :S",
                             {{"S", s}}).toString(), "495.00");
}

TEST_F(Wycena, WindowAddOnsAndDocumentAddOns)
{
    const int s1 = skrzydlo("TS", "T1", 1000, 1000);
    skrzydlo("TS", "TF", 1000, 1000);
    // Window add-ons: the percentage base is the window's catalogue price, two sashes of 495.00.
    db->executeSql("insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, ilosc, "
                   "vat, drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza) values (9101, 9001, 9000, 'I_PROC', 1, 0, "
                   "0, 0, 23, 0, 0, 0, 0)");
    db->executeSql("insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, ilosc, "
                   "vat, drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza) values (9102, 9001, 9000, 'I_TAB', 2, "
                   "1000, 800, 0, 23, 0, 0, 0, 0)");
    db->executeSql("insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, ilosc, "
                   "vat, drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza) values (9103, 9001, 9000, 'I_SYS', 3, "
                   "0, 0, 0, 23, 0, 0, 0, 0)");
    // Price and margin typed by hand on a window add-on.
    db->executeSql("insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, ilosc, "
                   "vat, drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza, cena, marza) values (9104, 9001, 9000, "
                   "'I_EUR', 4, 0, 0, 0, 23, 0, 1, 0, 1, 12.34, 7)");
    // Document add-ons and a service.
    const char* dodatek = "insert into dodatek (dodatek_id, dokument_id, typ, cennik_symbol, lp, ilosc, vat, drukuj_rys, "
                          "szer, wys, blokada_cena, blokada_ilosc, blokada_marza, cena) values (:ID, 9000, :TYP, :C, :LP, "
                          "4, 23, 0, :SZ, :W, 0, :BI, 0, 3)";
    db->executeSql(dodatek, {{"ID", 9201}, {"TYP", 0}, {"C", "I_PROC"}, {"LP", 1}, {"SZ", 0}, {"W", 0}, {"BI", 0}});
    db->executeSql(dodatek, {{"ID", 9202}, {"TYP", 0}, {"C", "I_SYS"}, {"LP", 2}, {"SZ", 0}, {"W", 0}, {"BI", 0}});
    db->executeSql(dodatek, {{"ID", 9203}, {"TYP", 0}, {"C", "I_TAB"}, {"LP", 3}, {"SZ", 800}, {"W", 1000}, {"BI", 0}});
    db->executeSql(dodatek, {{"ID", 9204}, {"TYP", 1}, {"C", "US_TRANSP"}, {"LP", 1}, {"SZ", 0}, {"W", 0}, {"BI", 0}});
    db->executeSql(dodatek, {{"ID", 9205}, {"TYP", 1}, {"C", "US_MONTAZ"}, {"LP", 2}, {"SZ", 0}, {"W", 0}, {"BI", 1}});
    otworz();
    ASSERT_TRUE(naSkrzydle(s1));
    dm->Skrzydlo_IBQ.first();
    while (!dm->Skrzydlo_IBQ.eof()) {
        dm->WycenSkrzydlo();
        dm->Skrzydlo_IBQ.next();
    }
    for (dm->oknododatek_ibq.first(); !dm->oknododatek_ibq.eof(); dm->oknododatek_ibq.next()) dm->WycenOknoDodatek();
    for (dm->Dodatek_IBQ.first(); !dm->Dodatek_IBQ.eof(); dm->Dodatek_IBQ.next()) dm->WycenDodatek(dm->Dodatek_IBQ);
    for (dm->Usluga_IBQ.first(); !dm->Usluga_IBQ.eof(); dm->Usluga_IBQ.next()) dm->WycenDodatek(dm->Usluga_IBQ);
    EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();

    struct Case { const char* name; int id; const char* ilosc; const char* cena; const char* cenaCen; const char* marza; const char* jm; };
    const Case cases[] = {
        // 5 % of 2 × 495.00 = 990.00; CENA 990 × 0.9 = 891.00; no second conversion from EUR.
        {"window add-on in percent", 9101, "5.000", "891.00", "990.00", "20.00", "%"},
        // Item table at 1000 x 800 = 60; × 0.8 = 48.
        {"window add-on from the item's table", 9102, "1.000", "48.00", "60.00", "15.00", nullptr},
        // The window's first sash's system: 100 × 0.855 = 85.50, margin 30.
        {"window add-on with the system's discounts", 9103, "1.000", "85.50", "100.00", "30.00", nullptr},
        // Locked price and margin stay; the list price 10 EUR × 4.50 and the quantity are priced.
        {"window add-on with price and margin typed by hand", 9104, "1.500", "12.34", "45.00", "7.00", nullptr},
        // A percentage item has no base at document level.
        {"document add-on in percent", 9201, "0.000", "0.00", "0.00", "20.00", nullptr},
        {"document add-on with the system's discounts", 9202, "1.000", "85.50", "100.00", "30.00", nullptr},
        // 800 x 1000 = 55; × 0.8 = 44.
        {"document add-on from the item's table", 9203, "1.000", "44.00", "55.00", "15.00", nullptr},
        // No quantity formula: ILOSC 0.
        {"service without a quantity formula", 9204, "0.000", "200.00", "200.00", "20.00", nullptr},
        {"service with its quantity typed by hand", 9205, "4.000", "150.00", "150.00", "20.00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zdb::Dataset& ds = c.id < 9200 ? dm->oknododatek_ibq : c.id < 9204 ? dm->Dodatek_IBQ : dm->Usluga_IBQ;
        ASSERT_TRUE(ds.locate(c.id < 9200 ? "OKNODODATEK_ID" : "DODATEK_ID", c.id));
        EXPECT_EQ(ds.field("ILOSC").asCurrency().toString(3), c.ilosc);
        EXPECT_EQ(kwota(ds, "CENA"), c.cena);
        EXPECT_EQ(kwota(ds, "CENA_CEN"), c.cenaCen);
        EXPECT_EQ(kwota(ds, "MARZA"), c.marza);
        if (c.jm) EXPECT_EQ(ds.field("JM").asString(), c.jm);
        EXPECT_FALSE(ds.isEditing());
    }
}

}  // namespace

namespace {

TEST_F(Wycena, PricingTheWholeDocumentGoesOnAfterAFailedRow)
{
    // An item without a currency cannot be converted: its feature fails with
    // the item's symbol; a sash without a catalogue type fails; the rest of
    // the window is priced and totalled.
    db->executeSql("insert into cennik (cennik_symbol, grupa_symbol, cena, waluta, jm, tab, filosc) "
                   "values ('I_BEZWAL', 'G_OKUCIA', 10, null, 'SZT', 0, '1')");
    db->defaultTransaction().commitRetaining();
    const int bezWaluty = skrzydlo("TS", "T1", 1000, 1000);
    cecha(bezWaluty, "F_PLN", "I_BEZWAL", 1);
    cecha(bezWaluty, "F_EUR", "I_EUR", 2);
    const int bezTypu = skrzydlo("TS", "T1", 1000, 1000, {{"TYP_SYMBOL", QVariant()}});
    const int dobre = skrzydlo("TS", "TF", 1000, 1000);
    otworz();
    dm->WycenWszystko();

    ASSERT_EQ(messages.messages.size(), 2u) << wiadomosci().toStdString();
    EXPECT_EQ(messages.messages[0].text, "I_BEZWAL\rKurs waluty nie został zdefiniowany!");
    EXPECT_EQ(messages.messages[1].text, "Podanego okna nie ma w cenniku!");
    auto zBazy = [&](const char* sql, int id) {
        return db->queryValue(QString::fromUtf8(sql), {{"ID", id}}).toString();
    };
    // The failed feature stopped its sash's features; the sash itself was priced.
    EXPECT_EQ(zBazy("select cast(okno_cena_tab as varchar(20)) from skrzydlo where skrzydlo_id = :ID", bezWaluty), "495.00");
    EXPECT_EQ(zBazy("select cast(cena as varchar(20)) from skrzydlocecha where skrzydlo_id = :ID and cecha_symbol = 'F_EUR'",
                    bezWaluty), "");
    EXPECT_EQ(zBazy("select cast(okno_cena_tab as varchar(20)) from skrzydlo where skrzydlo_id = :ID", bezTypu), "1.00");
    EXPECT_EQ(zBazy("select cast(okno_cena_tab as varchar(20)) from skrzydlo where skrzydlo_id = :ID", dobre), "495.00");
    // Window total: 423.23 + 1.00 + 423.23 = 847.46 (the sash without a type keeps its 1.00).
    EXPECT_EQ(zBazy("select cast(cena as varchar(20)) from okno where okno_id = :ID", kOkno), "847.46");
    for (zdb::Dataset* ds : {&dm->Okno_IBQ, &dm->Skrzydlo_IBQ, &dm->SkrzydloCecha_IBQ}) EXPECT_FALSE(ds->isEditing());
}

}  // namespace
