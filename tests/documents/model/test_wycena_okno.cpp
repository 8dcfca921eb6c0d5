// The window total (its arithmetic, and on a document) and the feature
// choices of a sash on a copy of the demo database (offer 200: window 300
// with sash 400 of PCV70/PCV_O1, window 301 with sash 401 of PCV70/PCV_O2).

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

Currency C(const char* s)
{
    Currency c;
    EXPECT_TRUE(Currency::tryParse(QString::fromLatin1(s), c)) << s;
    return c;
}

TPozycjaOkna poz(const char* ilosc, const char* cena, const char* cenaCen, const char* marza, bool procent = false,
                 bool rabat = false)
{
    return {C(ilosc), C(cena), C(cenaCen), C(marza), procent, rabat};
}

struct OknoCase {
    const char* name;
    const char* rabat;
    std::vector<TSkrzydloOkna> skrzydla;
    std::vector<TPozycjaOkna> dodatki;
    const char* cena;
    const char* cenaCen;
    const char* marza;
};

void PrintTo(const OknoCase& c, std::ostream* os) { *os << c.name; }

class PoliczOknoCases : public ::testing::TestWithParam<OknoCase> {};

TEST_P(PoliczOknoCases, Totals)
{
    const OknoCase& c = GetParam();
    const TCenyOkna w = PoliczOkno(C(c.rabat), c.skrzydla, c.dodatki);
    EXPECT_EQ(w.cena.toString(4), C(c.cena).toString(4));
    EXPECT_EQ(w.cenaCen.toString(4), C(c.cenaCen).toString(4));
    EXPECT_EQ(w.marza.toString(4), C(c.marza).toString(4));
}

INSTANTIATE_TEST_SUITE_P(
    Okno, PoliczOknoCases,
    ::testing::Values(
        // S1 = 1000 × 1.30 = 1300.00; S2 = 1300 × 0.90 = 1170.00; margin 1170 - 1000 = 170.
        OknoCase{"one sash", "-10", {{C("1000"), C("1200"), C("30"), {}}}, {}, "1000", "1200", "170"},
        // FC = 2 × 15.55 = 31.10, FL = 40.00, FS = 31.10 × 1.1 = 34.21, margin 3.11.
        OknoCase{"feature without the window discount", "-10",
                 {{C("0"), C("0"), C("0"), {poz("2", "15.55", "20", "10")}}}, {}, "31.10", "40.00", "3.11"},
        // The same with the RABAT flag: FS = RoundMoney(34.21 × 0.9 = 30.789) = 30.79, margin -0.31.
        OknoCase{"feature with the window discount", "-10",
                 {{C("0"), C("0"), C("0"), {poz("2", "15.55", "20", "10", false, true)}}}, {}, "31.10", "40.00", "-0.31"},
        // "%": FC = 5 × 800 / 100 = 40.00, FL = 5 × 900 / 100 = 45.00, FS 40 × 1.2 = 48.00.
        OknoCase{"percentage feature", "0", {{C("0"), C("0"), C("0"), {poz("5", "800", "900", "20", true)}}}, {}, "40",
                 "45", "8"},
        // Each step rounded half away from zero: FC = 0.333 × 10.01 = 3.33333 -> 3.33;
        // FS = 3.33 × 1.125 = 3.74625 -> 3.75; with -3 %: 3.6375 -> 3.64.
        OknoCase{"rounding at every step", "-3", {}, {poz("0.333", "10.01", "10.01", "12.5", false, true)}, "3.33",
                 "3.33", "0.31"},
        // A half cent goes away from zero: S1 = 0.05 × 1.5 = 0.075 -> 0.08, S2 = 0.08; margin 0.03.
        OknoCase{"half cent", "0", {{C("0.05"), C("0.05"), C("50"), {}}}, {}, "0.05", "0.05", "0.03"},
        OknoCase{"window without sashes or add-ons", "-10", {}, {}, "0", "0", "0"},
        // Two sashes and an add-on: 500 × 1.2 = 600 × 0.95 = 570 (margin 70);
        // 300 × 1.1 = 330 × 0.95 = 313.50 (13.50); add-on 2 × 50 = 100 × 1.2 = 120 × 0.95 = 114 (14).
        OknoCase{"two sashes and an add-on", "-5",
                 {{C("500"), C("600"), C("20"), {}}, {C("300"), C("350"), C("10"), {}}},
                 {poz("2", "50", "60", "20", false, true)}, "900", "1070", "97.50"}),
    [](const auto& param) {
        std::string n = param.param.name;
        for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class OknoCechy : public DokumentModuleTest {
protected:
    void SetUp() override
    {
        DokumentModuleTest::SetUp();
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
        ASSERT_EQ(dm->Okno_IBQ.field("OKNO_ID").asInteger(), 300);
    }
    QStringList cechy()
    {
        QStringList out;
        auto& sc = dm->SkrzydloCecha_IBQ;
        for (int row = 0; row < sc.recordCount(); ++row)
            out << sc.valueAt(row, sc.fieldIndex("CECHA_SYMBOL")).toString() + "=" +
                       sc.valueAt(row, sc.fieldIndex("CENNIK_SYMBOL")).toString() + "@" +
                       sc.valueAt(row, sc.fieldIndex("LP")).toString();
        return out;
    }
};

TEST_F(OknoCechy, PodsumujOknoWritesTheWindowFromItsRows)
{
    // Window 300 as stored: sash 400 OKNO_CENA 696.96, OKNO_CENA_TAB 774.40,
    // margin 25 %; window discount set to -10 %. Its features priced 0 except
    // SZYBA 1.515 × 120 at margin 20 (RABAT flag 1) and the add-on PAR_WEW
    // 1 × 154 at margin 20 (RABAT flag 1).
    db->executeSql("update skrzydlo set okno_cena = 696.96, okno_cena_tab = 774.40, okno_marza = 25 where skrzydlo_id = 400");
    db->executeSql("update okno set rabat = -10 where okno_id = 300");
    dm->OpenTables(200, "PL");
    dm->PodsumujOkno();
    EXPECT_TRUE(messages.messages.empty());
    // Sash: S1 = 696.96 × 1.25 = 871.20; S2 = 871.20 × 0.9 = 784.08; margin 87.12.
    // SZYBA: FC = FL = 1.515 × 120 = 181.80; FS = 181.80 × 1.2 = 218.16 × 0.9 = 196.344 -> 196.34; margin 14.54.
    // Add-on: FC = FL = 154.00; FS = 184.80 × 0.9 = 166.32; margin 12.32.
    // CENA = 696.96 + 181.80 + 154.00 = 1032.76; CENA_CEN = 774.40 + 181.80 + 154.00 = 1110.20;
    // MARZA = 87.12 + 14.54 + 12.32 = 113.98.
    EXPECT_EQ(db->queryValue("select cast(cena as varchar(20)) || ' ' || cast(cena_cen as varchar(20)) || ' ' || "
                             "cast(marza as varchar(20)) from okno where okno_id = 300").toString(),
              "1032.76 1110.20 113.98");
    EXPECT_FALSE(dm->Okno_IBQ.isEditing());
}

TEST_F(OknoCechy, PodsumujOknoShowsAPostingErrorAndKeepsTheEdit)
{
    dm->Okno_IBQ.edit();
    dm->Okno_IBQ.field("VAT").clear();   // VAT is required
    dm->PodsumujOkno();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.startsWith("Okno_IBQ\r"));
    EXPECT_TRUE(dm->Okno_IBQ.isEditing());
    dm->Okno_IBQ.cancel();
}

TEST_F(OknoCechy, WstawCechyTypuKeepsChosenItemsAndRestoresFixedOnes)
{
    // Sash 400 (PCV_O1): SZYBA chosen as SZ_3SZ, PROFIL (fixed by the type)
    // changed by hand to OP_7KOM, an extra feature NAPED that the type lacks,
    // and no KLAMKA row.
    db->executeSql("update skrzydlocecha set cennik_symbol = 'SZ_3SZ', lp = 9 where skrzydlo_id = 400 and cecha_symbol = 'SZYBA'");
    db->executeSql("update skrzydlocecha set cennik_symbol = 'OP_7KOM' where skrzydlo_id = 400 and cecha_symbol = 'PROFIL'");
    db->executeSql("delete from skrzydlocecha where skrzydlo_id = 400 and cecha_symbol = 'KLAMKA'");
    db->executeSql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp) "
                   "values (gen_id(id_gen, 1), 400, 200, 'NAPED', 'NAP_TASMA', 7)");
    dm->OpenTables(200, "PL");
    dm->WstawCechyTypu("PCV70", "PCV_O1");
    EXPECT_EQ(cechy(), QStringList({"PROFIL=OP_5KOM@1", "SZYBA=SZ_3SZ@2", "KOLOR=KOL_BIALY@3", "OKUCIE=OK_STD@4",
                                    "KLAMKA=KL_BIALA@5", "PARAPET=NULL@6"}));
    auto& sc = dm->SkrzydloCecha_IBQ;
    ASSERT_TRUE(sc.locate("CECHA_SYMBOL", "KLAMKA"));
    EXPECT_EQ(sc.field("CENNIK_NAZWA").asString(), "Klamka biała");
    EXPECT_EQ(sc.field("BLOKADA_CENA").asInteger(), 0);
    EXPECT_EQ(sc.field("DRUKUJ").asInteger(), 1);
    EXPECT_EQ(db->queryValue("select count(*) from skrzydlocecha where skrzydlo_id = 400").toInt(), 6);
}

TEST_F(OknoCechy, ItemsAllowedPerSystemAndTheirRepair)
{
    struct Case { const char* sys; const char* item; bool allowed; };
    const Case cases[] = {
        {"PCV70", "KOL_DAB", true},   // listed for PCV70
        {"ALU60", "KOL_DAB", false},  // listed for other systems only
        {"ALU60", "SZ_4164", true},   // listed for no system
        {"ALU60", "x' or '1'='1", true},   // a text that is no item is not listed anywhere
    };
    for (const Case& c : cases) EXPECT_EQ(dm->sprawdzSystemCennik(c.sys, c.item), c.allowed) << c.sys << " " << c.item;

    EXPECT_TRUE(dm->SprawdzTypSystem("PCV_O1", "PCV70"));
    EXPECT_FALSE(dm->SprawdzTypSystem("PCV_O1", "ALU60"));
    QString symbol, nazwa;
    dm->dajWartoscDomyslnaCechyTypu("PCV70", "PCV_O1", "KLAMKA", symbol, nazwa);
    EXPECT_EQ(symbol + "/" + nazwa, "KL_BIALA/Klamka biała");
    dm->dajWartoscDomyslnaCechyTypu("PCV70", "PCV_O1", "NAPED", symbol, nazwa);
    EXPECT_EQ(symbol + "/" + nazwa, "/");

    // Sash 400 moved to ALU60/ALU_O1: its PCV items go back to ALU_O1's defaults.
    db->executeSql("update skrzydlocecha set cennik_symbol = 'KOL_DAB' where skrzydlo_id = 400 and cecha_symbol = 'KOLOR'");
    db->executeSql("update skrzydlo set sys_symbol = 'ALU60', typ_symbol = 'ALU_O1' where skrzydlo_id = 400");
    dm->OpenTables(200, "PL");
    dm->sprawdzWartosciCechZSystemem();
    EXPECT_EQ(cechy(), QStringList({"PROFIL=OP_ALU@1", "SZYBA=SZ_4164@2", "KOLOR=KOL_RAL@3", "OKUCIE=OK_ALU@4",
                                    "KLAMKA=KL_BIALA@5", "PARAPET=NULL@6"}));
}

TEST_F(OknoCechy, SingleFeaturesDefaultSashQuantitiesAndSystemLists)
{
    auto& sc = dm->SkrzydloCecha_IBQ;
    ASSERT_TRUE(sc.locate("CECHA_SYMBOL", "KOLOR"));
    const int kolor = sc.field("SKRZYDLOCECHA_ID").asInteger();
    EXPECT_EQ(dm->sprCecha("SZYBA"), "SZ_4164");
    EXPECT_EQ(dm->sprCecha("BRAK"), "");
    EXPECT_EQ(dm->sprCecha("SZYBA' or '1'='1"), "");
    dm->setCecha("SZYBA", "SZ_P2");
    dm->setCechaDrukuj("SZYBA", 0);
    EXPECT_EQ(dm->sprCecha("SZYBA"), "SZ_P2");
    EXPECT_EQ(db->queryValue("select drukuj from skrzydlocecha where skrzydlo_id = 400 and cecha_symbol = 'SZYBA'").toInt(), 0);
    EXPECT_EQ(sc.field("SKRZYDLOCECHA_ID").asInteger(), kolor);   // the current feature stays current
    ASSERT_TRUE(sc.locate("CECHA_SYMBOL", "SZYBA"));
    EXPECT_EQ(sc.field("CENNIK_SYMBOL").asString(), "SZ_P2");     // and the list shows the change

    dm->DomyslnyWybor(401);
    EXPECT_EQ(dm->def_skrzydlo_ibq.field("TYP_SYMBOL").asString(), "PCV_O2");
    EXPECT_EQ(dm->def_skrzydlo_ibq.field("TYP_NAZWA").asString(), "Okno dwuskrzydłowe ze słupkiem");
    EXPECT_EQ(dm->def_SkrzydloCecha_IBQ.recordCount(), 6);
    EXPECT_EQ(dm->def_SkrzydloCecha_IBQ.field("CECHA_NAZWA").asString(), "Profil");

    // WAGA: 12.5 on window 300 of 2 pieces and 3 on window 301 of 1 piece: 28.
    EXPECT_EQ(dm->podsumujIloscCechy("WAGA"), -1.0);
    db->executeSql("insert into cecha (cecha_symbol, lp) values ('WAGA', 20)");
    db->executeSql("update okno set ilosc = 2 where okno_id = 300");
    db->executeSql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, ilosc) "
                   "values (gen_id(id_gen, 1), 400, 200, 'WAGA', 12.5)");
    db->executeSql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, ilosc) "
                   "values (gen_id(id_gen, 1), 401, 200, 'WAGA', 3)");
    EXPECT_EQ(dm->podsumujIloscCechy("WAGA"), 28.0);

    EXPECT_EQ(dm->DajListeSystemowWOknie(), "'PCV70'");
    db->executeSql("update skrzydlo set sys_symbol = 'ALU60', typ_symbol = 'ALU_O1' where skrzydlo_id = 401");
    const QString lista = dm->DajListeSystemowWDok();
    EXPECT_TRUE(lista == "'ALU60','PCV70'" || lista == "'PCV70','ALU60'") << lista.toStdString();
    // A symbol with a quote comes back as an escaped literal that an "in" list can take.
    db->executeSql("insert into system (sys_symbol, waluta, wspolczynnik, typ) values ('A''B', 'PLN', 1, 0)");
    db->executeSql("insert into typ (sys_symbol, typ_symbol) values ('A''B', 'T')");
    db->executeSql("update skrzydlo set sys_symbol = 'A''B', typ_symbol = 'T' where skrzydlo_id = 400");
    const QString zCudzyslowem = dm->DajListeSystemowWOknie();
    EXPECT_EQ(zCudzyslowem, "'A''B'");
    EXPECT_EQ(db->queryValue("select count(*) from system where sys_symbol in (" + dm->DajListeSystemowWDok() + ")").toInt(), 2);
    db->executeSql("delete from skrzydlo where dokument_id = 200");
    EXPECT_EQ(dm->DajListeSystemowWDok(), "");
}

}  // namespace
