// The bulk change of windows on a document module, without its form, on a
// copy of the demo database (offer 200: window 300 with sash 400 of
// PCV70/PCV_O1, window 301 with sash 401 of PCV70/PCV_O2; KOL_RAL is allowed
// only in ALU60, the glasses everywhere).

#include <gtest/gtest.h>

#include "documents/model/DokumentDM.h"
#include "documents/model/Zmiana1.h"
#include "platform/db/Database.h"

#include "../DokumentModuleFixture.h"

namespace {

class Zmiana1Test : public DokumentModuleTest {
protected:
    std::unique_ptr<TZmiana1> z;

    void otworz()
    {
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
        z = std::make_unique<TZmiana1>(*dm);
    }
    zdb::Dataset& c() { return z->cecha_cds; }
    // The line of a feature (or of the system for an empty symbol) as "value:count".
    QString linia(const QString& cecha)
    {
        const bool ok = cecha.isEmpty() ? c().locate("typcechy", tzSystem) : c().locate("cecha_symbol", cecha);
        if (!ok) return QStringLiteral("-");
        return c().field(cecha.isEmpty() ? "sys_symbol" : "cennik_symbol").asString() + ':' +
               c().field("count").asString();
    }
    void wybierz(const QString& cecha, const QString& cennik)
    {
        ASSERT_TRUE(c().locate("cecha_symbol", cecha));
        z->WybranoWartoscCechy(cennik, cennik + " (nazwa)");
    }
    void wybierzSystem(const QString& sys)
    {
        ASSERT_TRUE(c().locate("typcechy", tzSystem));
        z->WybranoSystem({sys, sys + " (nazwa)", 1, -5, -2, 0});
    }
    zdb::Dataset::Bookmark okno(int id)
    {
        EXPECT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", id));
        return dm->Okno_IBQ.bookmark();
    }
    QString cecha(int skrzydlo, const char* symbol)
    {
        return db->queryValue("select cennik_symbol from skrzydlocecha where skrzydlo_id = :S and cecha_symbol = :C",
                              {{"S", skrzydlo}, {"C", QString::fromLatin1(symbol)}}).toString();
    }
    // The type PCV_O2 in ALU60 too, with three features (the profile fixed by the type).
    void typPcvO2WAlu60()
    {
        db->executeSql("insert into typ (sys_symbol, typ_symbol, lp, fcena, ukryj, web) values ('ALU60', 'PCV_O2', 9, "
                       "'1000', 0, 0)");
        const char* cechy[][3] = {{"PROFIL", "OP_ALU", "1"}, {"SZYBA", "SZ_4164", "0"}, {"KOLOR", "KOL_RAL", "0"}};
        int lp = 1;
        for (const auto& t : cechy)
            db->executeSql("insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp, drukuj, "
                           "blokada, rabat, drukrys, drukuj_ilosc, drukuj_cena, fontcolor, fontstyle, typdok) values "
                           "('ALU60', 'PCV_O2', :C, :V, :L, 1, :B, 1, 0, 0, 0, 0, 0, 0)",
                           {{"C", t[0]}, {"V", t[1]}, {"L", lp++}, {"B", QString::fromLatin1(t[2]).toInt()}});
        db->defaultTransaction().commitRetaining();   // pricing reads the catalogue as committed
    }
    QString cena(int oknoId)
    {
        return db->queryValue("select cast(cena as varchar(30)) from okno where okno_id = :O", {{"O", oknoId}}).toString();
    }
};

TEST_F(Zmiana1Test, LinesShowTheFirstValueAndCountDisagreeingSashesInTheRangesOrder)
{
    db->executeSql("update skrzydlo set sys_symbol = 'ALU60', typ_symbol = 'ALU_O1' where skrzydlo_id = 401");
    otworz();
    okno(301);

    // All windows: window 300 first. The system and the colour disagree.
    z->Zakres = zWszystko;
    z->WczytajZakres();
    EXPECT_EQ(linia(""), "PCV70:2");
    EXPECT_EQ(linia("KOLOR"), "KOL_BIALY:2");
    EXPECT_EQ(linia("SZYBA"), "SZ_4164:1");
    EXPECT_EQ(linia("PARAPET"), "NULL:2");
    EXPECT_EQ(c().valueAt(0, c().fieldIndex("typcechy")).toInt(), tzSystem);   // the system line comes first
    EXPECT_EQ(c().recordCount(), 7);
    EXPECT_EQ(z->LiczbaZmian(), 0);   // the loaded lines are no changes
    EXPECT_EQ(dm->Okno_IBQ.field("OKNO_ID").asInteger(), 301);   // the current window stays
    ASSERT_TRUE(c().locate("typcechy", tzSystem));
    EXPECT_EQ(c().field("_nazwa").asString(), c().field("sys_nazwa").asString());
    ASSERT_TRUE(c().locate("cecha_symbol", "KOLOR"));
    EXPECT_EQ(c().field("_cecha").asString(), c().field("cecha_nazwa").asString());
    EXPECT_EQ(c().field("_nazwa").asString(), c().field("cennik_nazwa").asString());

    // The marked windows in the order they were marked: window 301 first.
    z->Zakres = zZaznaczone;
    z->Zaznaczone = {okno(301), okno(300)};
    z->WczytajZakres();
    EXPECT_EQ(linia(""), "ALU60:2");
    EXPECT_EQ(linia("KOLOR"), "KOL_DAB:2");

    // No marks: the current window alone; a choice then counts, and loading
    // again drops it.
    z->Zaznaczone.clear();
    okno(300);
    z->WczytajZakres();
    EXPECT_EQ(linia(""), "PCV70:1");
    EXPECT_EQ(linia("KOLOR"), "KOL_BIALY:1");
    wybierz("KOLOR", "KOL_DAB");
    EXPECT_EQ(z->LiczbaZmian(), 1);
    z->WczytajZakres();
    EXPECT_EQ(z->LiczbaZmian(), 0);
    EXPECT_EQ(linia("KOLOR"), "KOL_BIALY:1");
}

TEST_F(Zmiana1Test, NewItemsSkipLockedRowsAndItemsTheSashSystemDoesNotAllow)
{
    db->executeSql("update skrzydlocecha set blokada = 1 where skrzydlo_id = 400 and cecha_symbol = 'SZYBA'");
    otworz();
    const QString cena300 = cena(300), cena301 = cena(301);
    z->Zakres = zWszystko;
    z->WczytajZakres();
    wybierz("SZYBA", "SZ_3SZ");
    wybierz("KOLOR", "KOL_RAL");   // ALU60 only: both sashes are PCV70
    EXPECT_EQ(z->LiczbaZmian(), 2);
    ASSERT_TRUE(z->Zastosuj());

    EXPECT_EQ(cecha(400, "SZYBA"), "SZ_4164");   // locked
    EXPECT_EQ(cecha(401, "SZYBA"), "SZ_3SZ");
    EXPECT_EQ(cecha(400, "KOLOR"), "KOL_BIALY");
    EXPECT_EQ(cecha(401, "KOLOR"), "KOL_DAB");
    // Only the changed window is re-priced and totalled.
    EXPECT_EQ(cena(300), cena300);
    EXPECT_NE(cena(301), cena301);
    EXPECT_TRUE(messages.messages.empty());
    // The module's lists show what the database holds.
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 301));
    EXPECT_EQ(dm->Okno_IBQ.field("CENA").asString(), cena(301));
    ASSERT_TRUE(dm->SkrzydloCecha_IBQ.locate("CECHA_SYMBOL", "SZYBA"));
    EXPECT_EQ(dm->SkrzydloCecha_IBQ.field("CENNIK_SYMBOL").asString(), "SZ_3SZ");
}

TEST_F(Zmiana1Test, NewSystemMovesEverySashOfTheWindowAndTotalsItOnce)
{
    // Window 301 gets two more sashes.
    typPcvO2WAlu60();
    for (int id : {4901, 4902}) {
        db->executeSql("insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, systyp, szer, wys, "
                       "rabat1, rabat2, rabat3) values (:S, 301, 200, 'PCV70', 'PCV_O2', 0, 900, 1400, -10, 0, 0)",
                       {{"S", id}});
        db->executeSql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, "
                       "cennik_symbol, lp, ilosc, blokada) values (:I, :S, 200, 'KOLOR', 'KOL_DAB', 3, 1, 0)",
                       {{"I", id + 100}, {"S", id}});
    }
    otworz();
    const QString cena300 = cena(300), cena301 = cena(301);
    z->Zakres = zZaznaczone;
    z->Zaznaczone = {okno(301)};
    z->WczytajZakres();
    EXPECT_EQ(linia(""), "PCV70:1");
    wybierzSystem("ALU60");
    EXPECT_TRUE(z->zmienionoSystem);

    int sumowania = 0;
    auto poPost = dm->Okno_IBQ.afterPost;
    dm->Okno_IBQ.afterPost = [&](zdb::Dataset& ds) {
        ++sumowania;
        if (poPost) poPost(ds);
    };
    ASSERT_TRUE(z->Zastosuj());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(sumowania, 1);

    EXPECT_EQ(db->queryValue("select list(skrzydlo_id || ':' || sys_symbol || ':' || systyp || ':' || "
                             "cast(rabat1 as integer) || '/' || cast(rabat2 as integer) || '/' || cast(rabat3 as integer) "
                             "|| ':' || coalesce(system, '-'), ' ') from (select * from skrzydlo where okno_id = 301 "
                             "order by skrzydlo_id)").toString(),
              "401:ALU60:1:-5/-2/0:- 4901:ALU60:1:-5/-2/0:- 4902:ALU60:1:-5/-2/0:-");
    // Each sash has the type's features of the new system; KOL_DAB is not
    // allowed there and became the type's default; the locked profile is the type's.
    for (int s : {401, 4901, 4902}) {
        EXPECT_EQ(db->queryValue("select list(cecha_symbol || '=' || cennik_symbol, ' ') from (select * from "
                                 "skrzydlocecha where skrzydlo_id = :S order by lp)", {{"S", s}}).toString(),
                  "PROFIL=OP_ALU SZYBA=SZ_4164 KOLOR=KOL_RAL") << s;
        EXPECT_GT(db->queryValue("select okno_cena from skrzydlo where skrzydlo_id = :S", {{"S", s}}).toDouble(), 0) << s;
    }
    EXPECT_NE(cena(301), cena301);
    EXPECT_EQ(cena(300), cena300);   // not marked
    EXPECT_EQ(db->queryValue("select sys_symbol from skrzydlo where skrzydlo_id = 400").toString(), "PCV70");
}

TEST_F(Zmiana1Test, ASystemWithoutTheSashTypeIsReportedPerWindowAndTheRunGoesOn)
{
    otworz();
    QStringList nazwy;
    for (int id : {300, 301}) {
        okno(id);
        nazwy << dm->Okno_IBQ.field("_nazwa").asString();
    }
    z->Zakres = zWszystko;
    z->WczytajZakres();
    wybierzSystem("ALU60");   // has neither PCV_O1 nor PCV_O2
    wybierz("SZYBA", "SZ_3SZ");
    ASSERT_TRUE(z->Zastosuj());

    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, "1) " + nazwy[0] + "\n\rSystem nie został zmieniony.");
    EXPECT_EQ(messages.messages[1].text, "2) " + nazwy[1] + "\n\rSystem nie został zmieniony.");
    EXPECT_EQ(db->queryValue("select list(distinct sys_symbol || rabat1) from skrzydlo where dokument_id = 200").toString(),
              "PCV70-10.00");
    // The sashes kept their features; the new glass went in all the same.
    EXPECT_EQ(cecha(400, "SZYBA"), "SZ_3SZ");
    EXPECT_EQ(cecha(401, "SZYBA"), "SZ_3SZ");
    EXPECT_EQ(db->queryValue("select count(*) from skrzydlocecha where skrzydlo_id = 400").toInt(), 6);
    EXPECT_EQ(cecha(400, "KOLOR"), "KOL_BIALY");
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 300));
    EXPECT_EQ(dm->Skrzydlo_IBQ.field("SYS_SYMBOL").asString(), "PCV70");
    EXPECT_EQ(dm->SkrzydloCecha_IBQ.recordCount(), 6);
}

TEST_F(Zmiana1Test, ASashWhoseMoveFailsAfterItWasPostedIsLeftAsItWas)
{
    // The sash row is written, then its new features are refused.
    typPcvO2WAlu60();
    db->executeSql("alter table skrzydlocecha add constraint zmiana_test check (cennik_symbol is distinct from 'OP_ALU')");
    db->defaultTransaction().commit();
    otworz();
    const QString cena301 = cena(301);
    const QString cechy401 = db->queryValue("select list(cecha_symbol || '=' || cennik_symbol, ' ') from (select * "
                                            "from skrzydlocecha where skrzydlo_id = 401 order by lp)").toString();
    z->Zakres = zZaznaczone;
    z->Zaznaczone = {okno(301)};
    const QString nazwa = dm->Okno_IBQ.field("_nazwa").asString();
    z->WczytajZakres();
    wybierzSystem("ALU60");
    ASSERT_FALSE(z->Zastosuj());   // the run changed nothing

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "2) " + nazwa + "\n\rSystem nie został zmieniony.");
    EXPECT_EQ(db->queryValue("select sys_symbol || ':' || cast(rabat1 as integer) from skrzydlo where skrzydlo_id = 401")
                  .toString(), "PCV70:-10");
    EXPECT_EQ(db->queryValue("select list(cecha_symbol || '=' || cennik_symbol, ' ') from (select * from skrzydlocecha "
                             "where skrzydlo_id = 401 order by lp)").toString(), cechy401);
    EXPECT_EQ(cena(301), cena301);   // not re-priced
    // The module's lists hold the sash as it was.
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 301));
    EXPECT_EQ(dm->Skrzydlo_IBQ.field("SYS_SYMBOL").asString(), "PCV70");
    EXPECT_EQ(dm->Skrzydlo_IBQ.field("RABAT1").asInteger(), -10);
    EXPECT_EQ(dm->SkrzydloCecha_IBQ.recordCount(), 6);
    ASSERT_TRUE(dm->SkrzydloCecha_IBQ.locate("CECHA_SYMBOL", "PROFIL"));
    EXPECT_EQ(dm->SkrzydloCecha_IBQ.field("CENNIK_SYMBOL").asString(), "OP_5KOM");
}

TEST_F(Zmiana1Test, ADatabaseErrorUndoesTheWholeRunAndNothingChangedDoesNothing)
{
    db->executeSql("alter table skrzydlocecha add constraint zmiana_test check (not (skrzydlo_id = 401 and "
                   "cennik_symbol = 'SZ_P2'))");
    db->defaultTransaction().commit();
    otworz();
    const QString cena300 = cena(300);
    z->Zakres = zWszystko;
    z->WczytajZakres();
    EXPECT_FALSE(z->Zastosuj());   // no change: nothing to do
    EXPECT_TRUE(messages.messages.empty());

    wybierz("SZYBA", "SZ_P2");
    EXPECT_FALSE(z->Zastosuj());
    // Window 300 was changed and totalled before window 301 failed: all of it is undone.
    EXPECT_EQ(cecha(400, "SZYBA"), "SZ_4164");
    EXPECT_EQ(cecha(401, "SZYBA"), "SZ_4164");
    EXPECT_EQ(cena(300), cena300);
    EXPECT_FALSE(messages.messages.empty());
    EXPECT_FALSE(dm->SkrzydloCecha_IBQ.isEditing());
}

}  // namespace
