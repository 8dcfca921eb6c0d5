// The decisions of the window position editor without its form, on a copy of
// the demo database (offer 200 of customer 101, who has PCV and aluminium
// discounts: window 300 with sash 400 of PCV70/PCV_O1, window 301 with sash
// 401 of PCV70/PCV_O2; PCV_O1's price table spans 600-1800 x 600-1800,
// PCV_O2 has none; library drawings are rows without a drawing).

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/Common.h"
#include "documents/positions/CechySkrzydla.h"
#include "documents/model/DokumentDM.h"
#include "documents/positions/OknoEdit1Logika.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"

#include "../DokumentModuleFixture.h"

using platform::MessageAnswer;

namespace {

// Drives the editor's decisions by direct calls, with no window or key presses. Tests move the
// datasets of dm to a record, call ed, and then read the result from the datasets, from the
// database or from the recorded messages. ed works on dm, so dm is created and its tables are
// opened before it.
class OknoEdit1LogikaTest : public DokumentModuleTest {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TOknoEdit1Logika> ed;

    void SetUp() override
    {
        DokumentModuleTest::SetUp();
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
        ed = std::make_unique<TOknoEdit1Logika>(*dm);
    }
    void TearDown() override { UserIni.reset(); }

    void opcja(const char* klucz, bool v) { UserIni->writeBool("opcje", klucz, v); }
    // Moves to a window and its first sash, then refreshes the size limits held by ed. The refresh
    // comes last so that the limits belong to the sash now current and not to the one before.
    void doOkna(int oknoId)
    {
        ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", oknoId));
        dm->Skrzydlo_IBQ.first();
        ed->OdswiezRozmiar();
    }
    // A new position as the calling protocol makes it (its sash left in insert state).
    void nowaPozycja(int domyslneSkrzydlo)
    {
        // The default sash is set before the position is made, because the new sash takes its
        // system from it; 0 means there is no default.
        dm->DomyslnyWybor(domyslneSkrzydlo);
        TOknoEdit1Logika::NowaPozycja(*dm);
        // NowaPozycja is static and knows nothing of ed, so the flag for a new window has to be
        // set by hand.
        ed->NoweOkno = true;
    }
    QString s(const char* pole) { return dm->Skrzydlo_IBQ.field(pole).asString(); }
    int i(zdb::Dataset& ds, const char* pole) { return ds.field(pole).asInteger(); }
    int cechy() { return dm->SkrzydloCecha_IBQ.recordCount(); }
    // Reads the database and not the dataset, which tells a stored value from one that is still
    // only being edited.
    QVariant baza(const QString& sql) { return db->queryValue(sql); }
};

TEST_F(OknoEdit1LogikaTest, NewPositionTakesTheDefaultSashOrStartsEmpty)
{
    struct Case { int domyslne; bool jest; const char* sys; int systyp; double rabat1; };
    // With sash 400 as the default, the new sash gets system PCV70 and a first discount of -10.
    // With 0 it gets no system and no discount, and NoweSkrzydlo reports false.
    for (const Case& c : {Case{400, true, "PCV70", 0, -10}, Case{0, false, "", 0, 0}}) {
        SCOPED_TRACE(c.domyslne);
        nowaPozycja(c.domyslne);
        EXPECT_EQ(ed->NoweSkrzydlo(), c.jest);
        EXPECT_EQ(s("SYS_SYMBOL"), c.sys);
        EXPECT_EQ(s("TYP_SYMBOL"), "");   // the type is chosen next
        EXPECT_EQ(i(dm->Skrzydlo_IBQ, "SYSTYP"), c.systyp);
        EXPECT_DOUBLE_EQ(dm->Skrzydlo_IBQ.field("RABAT1").asDouble(), c.rabat1);
        // A sash that took over a system starts out marked as changed; an empty one does not.
        EXPECT_EQ(i(dm->Skrzydlo_IBQ, "ZMIANA"), c.jest ? 1 : 0);
        // The feature grid is built for a sash that has a system.
        EXPECT_EQ(ed->cechy().cecha_cds.isOpen(), c.jest);
        EXPECT_TRUE(ed->JestPierwszymSkrzydlem());   // the only sash, still being inserted
        ed->Anuluj();
        // Closed by hand between the cases: the first one opens the feature grid, and the second
        // expects to find it closed.
        ed->cechy().cecha_cds.close();
    }
}

TEST_F(OknoEdit1LogikaTest, SystemChoiceKeepsOrDropsTheTypeAndItsFeatures)
{
    struct Case { const char* sys; int systyp; bool typZostaje; };
    // The order matters. Choosing PCV70 again leaves the type and features in place, while ALU60
    // removes them, after which the check for existing features would fail for a further case.
    for (const Case& c : {Case{"PCV70", 0, true}, Case{"ALU60", 1, false}}) {
        SCOPED_TRACE(c.sys);
        doOkna(300);
        const int przed = cechy();
        ASSERT_GT(przed, 0);
        // Symbol, name and system type are followed by three discounts; the last, -1, is the one
        // looked for in RABAT3 below.
        ed->WybranoSystem({c.sys, "Nazwa", c.systyp, -5, -2, -1});
        EXPECT_EQ(s("SYS_SYMBOL"), c.sys);
        EXPECT_EQ(s("SYS_NAZWA"), "Nazwa");
        EXPECT_TRUE(dm->Skrzydlo_IBQ.field("SYSTEM").isNull());
        EXPECT_EQ(i(dm->Skrzydlo_IBQ, "SYSTYP"), c.systyp);
        EXPECT_DOUBLE_EQ(dm->Skrzydlo_IBQ.field("RABAT3").asDouble(), -1);
        EXPECT_EQ(i(dm->Skrzydlo_IBQ, "ZMIANA"), 1);
        EXPECT_EQ(s("TYP_SYMBOL"), c.typZostaje ? "PCV_O1" : "");
        EXPECT_EQ(cechy() > 0, c.typZostaje);
        // The features must be gone from the database too, not only from the open dataset.
        EXPECT_EQ(baza("select count(*) from skrzydlocecha where skrzydlo_id = 400").toInt() > 0, c.typZostaje);
        // A changed type of the first sash makes the drawing stale.
        EXPECT_EQ(ed->RysZmiana, !c.typZostaje);
        ed->RysZmiana = false;
    }

    // A cancelled system choice drops the pending edit of the sash.
    dm->Skrzydlo_IBQ.edit();
    dm->Skrzydlo_IBQ.field("SZER").setInteger(1);
    ed->AnulowanoSystem();
    EXPECT_EQ(i(dm->Skrzydlo_IBQ, "SZER"), 1200);
}

TEST_F(OknoEdit1LogikaTest, SizeIsClampedToTheTypesPriceTable)
{
    // After the flag come the smallest and largest width, then the smallest and largest height:
    // 600 to 2100 by 500 to 1800.
    const TRozmiarTabeli t{true, 600, 2100, 500, 1800};
    struct Case { int szer, wys, szerPo, wysPo; };
    // Width and height are limited separately. A size of 2400 by 400 becomes 2100 by 500, one side
    // lowered and the other raised, while sizes exactly on a limit, such as 2100 by 1800, stay as
    // they are.
    for (const Case& c : {Case{400, 300, 600, 500}, Case{1200, 900, 1200, 900}, Case{2400, 400, 2100, 500},
                          Case{2100, 1800, 2100, 1800}, Case{5000, 9000, 2100, 1800}}) {
        int szer = c.szer, wys = c.wys;
        TOknoEdit1Logika::DopasujRozmiar(t, szer, wys);
        EXPECT_EQ(szer, c.szerPo) << c.szer;
        EXPECT_EQ(wys, c.wysPo) << c.wys;
    }
    int szer = 2400, wys = 400;
    TOknoEdit1Logika::DopasujRozmiar(TRozmiarTabeli{}, szer, wys);   // no table rows: kept
    EXPECT_EQ(szer, 2400);
    EXPECT_EQ(wys, 400);

    // Against the demo tables: PCV_O1 clamps, PCV_O2 (no rows) keeps the size.
    struct Typ { const char* typ; int szerPo, wysPo; bool tabela; };
    // The table of PCV_O1 spans 600 to 1800 both ways, so 2400 by 400 ends as 1800 by 600.
    for (const Typ& c : {Typ{"PCV_O1", 1800, 600, true}, Typ{"PCV_O2", 2400, 400, false}}) {
        SCOPED_TRACE(c.typ);
        doOkna(301);
        // The size is set again for each type, because the first case stores a clamped size in the
        // same sash.
        dm->Skrzydlo_IBQ.edit();
        dm->Skrzydlo_IBQ.field("SZER").setInteger(2400);
        dm->Skrzydlo_IBQ.field("WYS").setInteger(400);
        dm->Skrzydlo_IBQ.post();
        ed->WybranoTyp(c.typ, "Typ");
        EXPECT_EQ(ed->Rozmiar().jest, c.tabela);
        EXPECT_EQ(i(dm->Skrzydlo_IBQ, "SZER"), c.szerPo);
        EXPECT_EQ(i(dm->Skrzydlo_IBQ, "WYS"), c.wysPo);
        // The adjusted width must be stored by the choice itself, without a further post by the
        // caller.
        EXPECT_EQ(baza("select szer from skrzydlo where skrzydlo_id = 401").toInt(), c.szerPo);
        EXPECT_EQ(s("TYP_SYMBOL"), c.typ);
        EXPECT_GT(cechy(), 0);
    }
}

// The drawing follows the first sash of a window, so a change of type, width or height there makes
// it stale. The same fields of a second sash do not, and neither does a price of the first.
TEST_F(OknoEdit1LogikaTest, OnlyTheFirstSashMakesTheDrawingStale)
{
    // A second sash in window 300.
    doOkna(300);
    dm->Skrzydlo_IBQ.append();
    dm->Skrzydlo_IBQ.field("SYS_SYMBOL").setString("PCV70");
    dm->Skrzydlo_IBQ.post();
    // The identifier is read after the post, when the new sash has been saved.
    const int drugie = dm->Skrzydlo_IBQ.field("SKRZYDLO_ID").asInteger();
    EXPECT_EQ(ed->DajPierwszeSkrzydlo(), 400);

    struct Case { int skrzydlo; const char* pole; bool stale; };
    for (const Case& c : {Case{400, "TYP_SYMBOL", true}, Case{400, "SZER", true}, Case{400, "WYS", true},
                          Case{400, "OKNO_CENA", false}, Case{drugie, "TYP_SYMBOL", false},
                          Case{drugie, "SZER", false}, Case{drugie, "WYS", false}}) {
        ASSERT_TRUE(dm->Skrzydlo_IBQ.locate("SKRZYDLO_ID", c.skrzydlo));
        // Cleared before each call, otherwise the flag left by an earlier case would pass for the
        // result of this one.
        ed->RysZmiana = false;
        // Only the name of the field is passed on and no value is changed, so the check covers the
        // decision alone.
        ed->ZmianaPolaSkrzydla(c.pole);
        EXPECT_EQ(ed->RysZmiana, c.stale) << c.skrzydlo << " " << c.pole;
    }
}

// Runs the OK sequence under different options and answers and checks three outcomes: the VAT
// stored, whether the customer's discount was asked for and applied, and whether the sash was
// priced. The cases share window 300, so each one first puts back the fields it depends on.
TEST_F(OknoEdit1LogikaTest, OkSequenceSetsVatAndCustomerDiscountAndAsksAboutPricing)
{
    struct Case {
        const char* name;
        // An int and not a bool because of the third state; true and false in the table below
        // become 1 and 0.
        int domyslnyVat;   // -1: the key is missing
        bool nowe, bezPytania;
        int systyp;
        std::vector<MessageAnswer> odpowiedzi;   // 278 (pricing), then 550 (discount)
        double vatPo;
        bool pytanieORabat, rabat, wycenione;
    };
    // With the option on, the position keeps its VAT of 8; with it off or missing, OK writes 23.
    // The customer's discount is considered for new positions only, and not for system type 2.
    const std::vector<Case> cases = {
        {"VAT from the system, discount asked and taken", false, true, false, 0,
         {MessageAnswer::No, MessageAnswer::Yes}, 23, true, true, false},
        {"VAT kept, discount refused, priced", true, true, false, 1,
         {MessageAnswer::Yes, MessageAnswer::No}, 8, true, false, true},
        {"discount without asking", true, true, true, 0, {MessageAnswer::No}, 8, false, true, false},
        {"an existing position is never asked", false, false, false, 0, {MessageAnswer::No}, 23, false, false, false},
        {"no customer discounts for wood", false, true, false, 2, {MessageAnswer::No}, 23, false, false, false},
        {"without the key the VAT of the system", -1, false, false, 0, {MessageAnswer::No}, 23, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.domyslnyVat < 0) UserIni->deleteKey("opcje", "wycena_domyslny_vat");
        else opcja("wycena_domyslny_vat", c.domyslnyVat == 1);
        opcja("rabat_klienta_bez_pytania", c.bezPytania);
        // The prepared answers cover pricing and discount only, so the drawing must not ask a
        // question of its own and use one up.
        opcja("rysunek_bez_pytania", true);
        doOkna(300);
        dm->Okno_IBQ.edit();
        // Starting from 8 makes both outcomes visible: the VAT either stays 8 or turns into 23.
        dm->Okno_IBQ.field("VAT").setDouble(8);
        dm->Okno_IBQ.field("RABAT").setDouble(0);
        dm->Okno_IBQ.post();
        dm->Skrzydlo_IBQ.edit();
        dm->Skrzydlo_IBQ.field("SYSTYP").setInteger(c.systyp);
        // Marked as changed so that there is something to price; the question about pricing is
        // expected in each case.
        dm->Skrzydlo_IBQ.field("ZMIANA").setInteger(1);
        dm->Skrzydlo_IBQ.post();
        ed->NoweOkno = c.nowe;
        messages.questions.clear();
        messages.answers.assign(c.odpowiedzi.begin(), c.odpowiedzi.end());

        ASSERT_TRUE(ed->Zatwierdz());
        EXPECT_DOUBLE_EQ(baza("select cast(vat as double precision) from okno where okno_id = 300").toDouble(), c.vatPo);
        bool pytanoORabat = false, pytanoOWycene = false;
        for (const auto& q : messages.questions) {
            // Each question in the sequence must carry the same caption, whatever it asks about.
            EXPECT_EQ(q.caption, "Okno");
            pytanoORabat |= q.text.contains("rabat klienta");
            pytanoOWycene |= q.text.contains("wyceni");
        }
        EXPECT_TRUE(pytanoOWycene);
        EXPECT_EQ(pytanoORabat, c.pytanieORabat);
        EXPECT_EQ(baza("select cast(rabat as double precision) from okno where okno_id = 300").toDouble() != 0, c.rabat);
        // Pricing clears the flag. When it is declined, OK still succeeds and the sash stays
        // marked as changed.
        EXPECT_EQ(baza("select zmiana from skrzydlo where skrzydlo_id = 400").toInt(), c.wycenione ? 0 : 1);
    }
}

// An error while saving must come out as a message and a false result, not as an exception, and
// the edit must still be there for Cancel to drop.
TEST_F(OknoEdit1LogikaTest, OkErrorIsShownAndNothingIsReportedDone)
{
    doOkna(300);
    dm->Okno_IBQ.edit();
    // Left unposted on purpose, so the failure arises inside Zatwierdz when it tries to save the
    // record.
    dm->Okno_IBQ.field("DOKUMENT_ID").clear();   // a required column
    EXPECT_FALSE(ed->Zatwierdz());
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_TRUE(messages.messages.back().text.contains("DOKUMENT_ID"));
    // Cancel then leaves the window as it was.
    ed->Anuluj();
    EXPECT_EQ(i(dm->Okno_IBQ, "DOKUMENT_ID"), 200);
}

TEST_F(OknoEdit1LogikaTest, MissingLibraryDrawingKeepsThePositionsDrawing)
{
    db->executeSql("delete from rys where rys_symbol = 'PCV_O1'");
    doOkna(300);
    dm->Okno_IBQ.edit();
    // The bytes are only a marker, not a drawing: finding them again shows that the field was not
    // overwritten.
    dm->Okno_IBQ.field("RYS").setBytes(QByteArray("stary"));
    dm->Okno_IBQ.post();
    ed->RysZmiana = true;
    EXPECT_FALSE(ed->ZrobRysunek());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Brak rysunku > PCV_O1");
    EXPECT_EQ(dm->Okno_IBQ.field("RYS").asBytes(), QByteArray("stary"));
    // The drawing has not been remade, so the flag must stay set and the position still counts as
    // having a stale one.
    EXPECT_TRUE(ed->RysZmiana);
    // The window still takes the first sash's size.
    EXPECT_EQ(i(dm->Okno_IBQ, "SZER"), 1200);
}

TEST_F(OknoEdit1LogikaTest, QuantityNeverBelowOne)
{
    doOkna(300);
    // Window 300 starts with a quantity of 2, so it takes two steps down to reach the lower limit
    // and push against it.
    ed->IloscWDol();   // 2 -> 1
    ed->IloscWDol();   // stays 1
    EXPECT_EQ(i(dm->Okno_IBQ, "ILOSC"), 1);
    ed->IloscWGore();
    EXPECT_EQ(i(dm->Okno_IBQ, "ILOSC"), 2);
}

// The rule is a static function of line kind and column name, so no fixture or database is needed.
TEST(OknoEdit1Widocznosc, FeatureGridCellsShowByLineKind)
{
    // Caption and value on every line; nothing more on the type and size
    // lines; only prices, margins and discounts on the system line.
    struct Case { int typ; const char* pole; bool widoczna; };
    for (const Case& c : {Case{tcSystem, "cecha", true}, Case{tcSystem, "wartosc_cechy", true},
                          Case{tcSystem, "cena", true}, Case{tcSystem, "blokada_cena", true},
                          Case{tcSystem, "_wartosc", true}, Case{tcSystem, "marza", true},
                          Case{tcSystem, "blokada_marza", true}, Case{tcSystem, "rabat", true},
                          Case{tcSystem, "_marza", true}, Case{tcSystem, "_wartosc_z_marza_z_rabatem", true},
                          Case{tcSystem, "szer", false}, Case{tcSystem, "ilosc", false},
                          Case{tcSystem, "blokada_ilosc", false}, Case{tcSystem, "jmn", false},
                          Case{tcSystem, "drukuj", false}, Case{tcSystem, "drukrys", false},
                          Case{tcTyp, "wartosc_cechy", true}, Case{tcTyp, "cena", false},
                          Case{tcSzerokosc, "cecha", true}, Case{tcSzerokosc, "szer", false},
                          Case{tcWysokosc, "WARTOSC_CECHY", true}, Case{tcWysokosc, "_marza", false},
                          Case{tcCecha, "szer", true}, Case{tcCecha, "drukuj", true}, Case{tcCecha, "jmn", true},
                          Case{tcSystem, "CENA", true}, Case{tcSystem, "Szer", false}}) {
        SCOPED_TRACE(testing::Message() << c.typ << " " << c.pole);
        EXPECT_EQ(TOknoEdit1Logika::KomorkaCechyWidoczna(c.typ, QString::fromLatin1(c.pole)), c.widoczna);
    }
}

// Checks the state of the chooser and of the off-table box for a line. A lock hides and disables
// the chooser on a feature line, while the box on size lines ignores it: an unlocked width and a
// locked height both show it.
TEST(OknoEdit1Widocznosc, ChooserAndOffTableBoxByLineKindAndLock)
{
    struct Case { int typ; bool blokada; bool pokazany, dostepny, pozaTabela; };
    for (const Case& c : {Case{tcSystem, false, true, true, false}, Case{tcTyp, false, true, true, false},
                          Case{tcCecha, false, true, true, false}, Case{tcCecha, true, false, false, false},
                          Case{tcSzerokosc, false, false, false, true}, Case{tcWysokosc, true, false, false, true},
                          Case{-1, false, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.typ << " " << c.blokada);
        const TOknoEdit1Logika::TStanLinii s = TOknoEdit1Logika::StanLinii(c.typ, c.blokada);
        EXPECT_EQ(s.wyborPokazany, c.pokazany);
        EXPECT_EQ(s.wyborDostepny, c.dostepny);
        EXPECT_EQ(s.pozaTabela, c.pozaTabela);
    }
}

}  // namespace
