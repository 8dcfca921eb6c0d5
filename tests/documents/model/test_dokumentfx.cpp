/*
 * Runs formulas through TDokumentFx against a document opened from the test database and checks
 * the value, the message boxes and the rows left behind. The fixture opens offer 200, stores a
 * known drawing in its first window and adds scripts, so expected numbers can be worked out by
 * hand. A table of cases covers evaluation in each context, and separate tests cover what a single
 * value cannot show: pricing requests, script expansion, writes to the drawing and features, and
 * kept parameters. Formulas read the current records of the data module, so the record a test
 * positions on decides the result.
 */
#include "documents/model/DokumentDM.h"
#include "documents/model/DokumentFx.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"
#include "../DokumentModuleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>

namespace fxtest {
QByteArray rysunekDwuPolowy();
// State of one drawing field as the setter test expects it: zaluzja() sets the first flag,
// moskitiera() the second, and skrzydlo() with two arguments replaces the symbol.
struct StanPola {
    bool zaluzja = false;
    bool sito = false;
    QString symbol;
};
// Takes the stored bytes, not the data module, so a test can check what really reached OKNO.RYS.
StanPola stanPola(const QByteArray& rys, const QString& id);
} // namespace fxtest

namespace {

// The demo offer 200 opened in a document data module: its first window (300,
// 2 pieces of 1200 x 1500) with its sash 400 (PCV70 / PCV_O1, 1200 x 1500)
// and the sash's features current; the second window (301) is 1 piece of
// 1800 x 1400. The first window gets a drawing of two fields (A fixed
// 400 x 1200, B opening right 600 x 1200). Scripts: a = "1+" and a call of
// b, b = "2", c calls itself, d and e call each other.
class DokumentFx : public DokumentModuleTest {
protected:
    // Built from a reference to the inherited dm. As a member of the derived class it is destroyed
    // before dm.
    std::unique_ptr<TDokumentFx> fx;

    void SetUp() override
    {
        // The base set-up has to come first, because the inserts and the data module below use its
        // db and ctx.
        DokumentModuleTest::SetUp();
        for (const auto& [nazwa, tekst] : {std::pair{"a", "1+skrypt('b');"}, std::pair{"b", "2"},
                                           std::pair{"c", "skrypt('c');"}, std::pair{"d", "skrypt('e');"},
                                           std::pair{"e", "skrypt('d');"}})
            db->executeSql("insert into script (nazwa, script) values (:N, :S)", {{"N", nazwa}, {"S", tekst}});
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, "PL");
        // The expected values rest on these records being current. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so a changed demo document shows up here and not as
        // dozens of wrong numbers.
        ASSERT_EQ(dm->Okno_IBQ.field("OKNO_ID").asInteger(), 300);
        ASSERT_EQ(dm->Skrzydlo_IBQ.field("SKRZYDLO_ID").asInteger(), 400);
        // The drawing goes through the dataset and is posted, so the current record and the
        // database row hold the same bytes. Its 1000 x 1200 differs on purpose from the window's
        // 1200 x 1500, which lets the cases tell the two sizes apart.
        dm->Okno_IBQ.edit();
        dm->Okno_IBQ.field("RYS").setBytes(fxtest::rysunekDwuPolowy());
        dm->Okno_IBQ.post();
        fx = std::make_unique<TDokumentFx>(*dm);
    }

    // Reads one value straight from the database, past the open datasets, to prove that a change
    // was written and not just shown.
    QVariant jeden(const char* sql, QVariantMap params = {}) { return db->queryValue(sql, params); }
    // Joins the captured boxes into one text for assertion output, so a failing formula shows its
    // own error message.
    QString bledy() const
    {
        QString out;
        for (const auto& m : messages.messages) out += m.caption + ": " + m.text + "\n";
        return out;
    }
};

// One formula with its expected outcome. The name becomes part of the test's name, so it must be
// unique and hold just letters and digits.
struct FxCase {
    const char* name;
    TTypFx typ;
    const char* formula;
    double value;        // when error is null
    const char* error;   // part of the error box's text; null when the formula has a value
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// FxCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FxCase& c, std::ostream* os) { *os << c.name; }

class DokumentFxCases : public DokumentFx, public ::testing::WithParamInterface<FxCase> {};

// Each case runs on a fresh fixture, so messages and changes made by one formula cannot reach the
// next.
TEST_P(DokumentFxCases, Evaluate)
{
    const FxCase& c = GetParam();
    const double v = fx->policzFx(QString::fromUtf8(c.formula), c.typ);
    // A successful formula must also be silent: a right value with a stray box fails the case.
    if (!c.error) {
        EXPECT_NEAR(v, c.value, 1e-9) << c.formula;
        EXPECT_TRUE(messages.messages.empty()) << bledy().toStdString();
        return;
    }
    EXPECT_EQ(v, 0.0);
    // Exactly one box is required, so a script cycle must be reported once and not at each level.
    // The assertion is fatal because messages[0] is read next.
    ASSERT_EQ(messages.messages.size(), 1u) << bledy().toStdString();
    const platform::Message& m = messages.messages[0];
    EXPECT_EQ(m.icon, platform::MessageIcon::Error);
    EXPECT_EQ(m.caption, "Error...");
    EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.error))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("\r\n")) << "message, line break, formula";
}

// The same name can mean different sizes: Szer is the sash's 1200 in fxCechy but the drawing's
// 1000 in fxOknododatek. Unknown fields give 0, so FieldSizes is 0.48 * 1000 + 600 + 1200 + 0.
// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, trunc(-2.7) gives -2, hence 238.
// Add-on measures use window sizes times pieces: 2 * 1.2 * 1.5 + 1.8 * 1.4 = 6.12. UValue: frame
// 0.36 * 1.3, glass 0.64 * 1.1, edge 3.2 * 0.05, together 1.332. Nieznany alone fails, yet counts
// as 0 in a sum.
const FxCase Cases[] = {
    // Sash context: the sash, the drawing, the features, the parameters.
    {"Blank", fxCechy, "  \t ", 0, nullptr},
    {"SashArea", fxTyp, "m2", 1.8, nullptr},
    {"SashSizeAnyCase", fxCechy, "SZER + szer + Wys + HEIGHT + width", 6600, nullptr},
    {"FieldSizes", fxCechy, "m2('a') * 1000 + Szer('B') + height(' b ') + width('Z')", 480 + 600 + 1200, nullptr},
    {"DrawingSize", fxCechy, "SzerRys * 10000 + heightwin + widthwin - WysRys", 10001200 + 1000 - 1200, nullptr},
    {"FieldCounts", fxCechy, "IloscSkOtw * 100 + IloscSk('rp', 'F') * 10 + IloscSk('PG')", 120, nullptr},
    {"ShapeAndCorners", fxCechy, "Ksztalt + katy + 5", 5, nullptr},
    {"ChangedFlag", fxCechy, "begin if zmiana then Result := 1 else Result := 2; end", 2, nullptr},
    {"FieldSymbol", fxCechy, "strpos('RP', skrzydlo('B')) * 10 + strpos('F', skrzydlo('a'))", 11, nullptr},
    {"UValue", fxCechy, "Uw(1000, 1000, 100, 0, 1.3, 0, 1.1, 0.05, 0, 0)", 1.332, nullptr},
    {"SystemParamIgnoringCase", fxCechy, "CENAM2 + uf", 451.2, nullptr},
    {"FeatureParam", fxCechy, "SZYBA('ug') + szyba('Grubosc')", 25, nullptr},
    {"MissingParamCountsAsZero", fxCechy, "Nieznany + 7", 7, nullptr},
    {"FeatureItem", fxCechy, "strpos('4164', cecha('SZYBA')) + strpos('x', cecha('BRAK'))", 4, nullptr},
    {"FeatureColumns", fxCechy, "CechaIlosc('SZYBA') * 1000 + CechaSzer('SZYBA') + CechaWys('BRAK')", 1515 + 1090, nullptr},
    {"FeatureArgumentIsBound", fxCechy, "strpos('O', cecha('x'' or ''1''=''1')) + 1", 1, nullptr},
    {"Functions", fxCechy, "round(2.5) * 100 + round(3.5) * 10 + trunc(-2.7)", 238, nullptr},
    {"TextFunctions", fxCechy, "strpos('cd', strcopy('abcdef', 2, 3))", 2, nullptr},
    {"TextResultWithComma", fxCechy, "strcopy('x12,5', 2, 4)", 12.5, nullptr},
    {"TextResultWithPoint", fxCechy, "'12.5'", 12.5, nullptr},
    {"ScriptsNested", fxTyp, "skrypt('a');", 3, nullptr},
    {"ScriptInExpression", fxCechy, "10 * skrypt('b'); ", 20, nullptr},

    // Window context: the window's drawing, functions, the system's parameters.
    {"WindowArea", fxOknododatek, "m2", 1.2, nullptr},
    {"WindowSize", fxOknododatek, "Szer + width + SzerRys + widthwin + Wys + height + WysRys + heightwin", 8800, nullptr},
    {"WindowFields", fxOknododatek, "Szer('A') + width('a') + m2('B') * 1000 + wys('b') + height('X')", 800 + 720 + 1200, nullptr},
    {"WindowCounts", fxOknododatek, "IloscSkOtw * 10 + IloscSk('F', 'RL')", 11, nullptr},
    {"WindowParamAndFunction", fxOknododatek, "CenaM2 + round(2.5)", 452, nullptr},

    // Document add-on context: measures of all windows.
    {"AddOnArea", fxDodatek, "m2 + mbo", 6.12 + 17.2, nullptr},
    {"AddOnMeters", fxDodatek, "widthmeters * 10 + mbWys + circuitmeters - mbo + mbSzer - mbszer", 46.4, nullptr},

    // Failures: one error box with the message and the formula, value 0.
    {"NoValue", fxCechy, "Nieznany", 0, "Formuła nie dała"},
    {"TextResult", fxCechy, "cecha('SZYBA')", 0, "nie jest liczbą: SZ_4164"},
    {"BooleanResult", fxCechy, "zmiana", 0, "nie jest liczbą: False"},
    {"InfiniteResult", fxCechy, "1e308 * 10", 0, "nie jest liczbą"},
    {"SyntaxError", fxCechy, "1 +", 0, "\r\n1 +"},
    {"TabWithoutPricingRun", fxTyp, "tab", 0, "(tab)"},
    {"UValueArguments", fxCechy, "Uw(1, 2, 3)", 0, "Uw: potrzeba 10"},
    {"UValueZeroSize", fxCechy, "Uw(0, 1000, 100, 0, 1.3, 0, 1.1, 0.05, 0, 0)", 0, "Uw"},
    {"FlagNotANumber", fxCechy, "zaluzja('A', 'x')", 0, "argument 2"},
    {"ScriptWithoutSemicolon", fxCechy, "skrypt('a')", 0, "';'"},
    {"ScriptIncludesItself", fxCechy, "skrypt('c');", 0, "c -> c"},
    {"ScriptCycle", fxCechy, "skrypt('d');", 0, "d -> e -> d"},
    {"CapitalSIsNoScriptCall", fxCechy, "Skrypt('b');", 0, "Formuła nie dała"},
    {"ScriptContextIsNotEvaluated", fxScript, "1", 0, "skryptów"},
    {"NoFunctionsInAddOns", fxDodatek, "round(m2)", 0, "Formuła nie dała"},
    {"NoTabInWindowContext", fxOknododatek, "tab", 0, "Formuła nie dała"},
};

// The generator replaces the default numeric suffixes with the case names, so one case can be
// picked with a filter such as Fx/DokumentFxCases.Evaluate/UValue.
INSTANTIATE_TEST_SUITE_P(Fx, DokumentFxCases, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<FxCase>& i) { return std::string(i.param.name); });

// A pricing run that answers tab with a fixed price and records the request.
struct FakeWycena : TFxWycena {
    // Empty until tab is evaluated, which separates "never asked" from "asked with wrong
    // arguments". A later request overwrites the earlier one.
    std::optional<std::tuple<QString, QString, int, int>> zapytanie;
    // Height comes before width here, the reverse of the order in which sizes are usually written;
    // both are int, so a swap would compile.
    double DajCenaTypZTabeli(const QString& sys, const QString& typ, int wys, int szer) override
    {
        zapytanie = std::make_tuple(sys, typ, wys, szer);
        return 777.5;
    }
};

TEST_F(DokumentFx, TabAsksThePricingRunUnderWay)
{
    // Declared outside the inner block so that it outlives the guard that holds its address.
    FakeWycena wycena;
    {
        // Registers the pricing run for the length of this block; its destructor takes it away
        // again, which the checks after the block rely on.
        TFxWycenaWToku wTrakcie(*fx, &wycena);
        // 777.5 * 2 = 1555: the answer enters the expression like any other number.
        EXPECT_EQ(fx->policzFx("tab * 2", fxTyp), 1555.0);
    }
    ASSERT_TRUE(wycena.zapytanie);
    EXPECT_EQ(*wycena.zapytanie, std::make_tuple(QString("PCV70"), QString("PCV_O1"), 1500, 1200));
    // With the guard gone there is no run to ask, so the same tab now gives 0 and the test's first
    // and only error box.
    EXPECT_EQ(fx->wycena(), nullptr);
    EXPECT_EQ(fx->policzFx("tab", fxTyp), 0.0);
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(DokumentFx, ScriptTexts)
{
    EXPECT_EQ(fx->DajSkrypt("b"), "2");
    EXPECT_EQ(fx->DajSkrypt(""), "");
    // A missing script yields a formula text that warns when evaluated. The quote in the name is
    // doubled to keep that string literal whole.
    EXPECT_EQ(fx->DajSkrypt("it's"), "warning('Nie znaleziono skryptu \"it''s\"');");
    QString t = "Skrypt('a'); + skrypt('b'); + SKRYPT('b');";
    fx->WstawSkrypty(t);
    // Two spellings are replaced, all lower case and all capitals; the mixed "Skrypt" stays. The
    // semicolon after the call is consumed too, otherwise it would cut the expression in two.
    EXPECT_EQ(t, "Skrypt('a'); + 2 + 2");
}

TEST_F(DokumentFx, MissingScriptWarnsWithItsName)
{
    // The name between the quotes is looked up as it stands: no other script
    // is found through it.
    for (const char* formula : {"skrypt('brak');", "skrypt('x' or nazwa<>'');"}) {
        // Cleared per formula, so the count and the indexes below refer to this formula alone.
        messages.messages.clear();
        EXPECT_EQ(fx->policzFx(formula, fxCechy), 0.0);
        // Two boxes: first the warning put in place of the script, then the error, because a lone
        // warning call leaves the formula without a value.
        ASSERT_EQ(messages.messages.size(), 2u) << bledy().toStdString();
        EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
        EXPECT_TRUE(messages.messages[0].text.startsWith("Nie znaleziono skryptu \"")) << messages.messages[0].text.toStdString();
        EXPECT_EQ(messages.messages[1].icon, platform::MessageIcon::Error);
    }
    // Still holds the boxes of the second formula. The name shows single quotes again, so the
    // doubling was undone on evaluation.
    EXPECT_EQ(messages.messages[0].text, "Nie znaleziono skryptu \"x' or nazwa<>'\"");
}

TEST_F(DokumentFx, InfoAndWarningShowTheItemName)
{
    const QString nazwa = jeden("select nazwa from cennik_nazwa where cennik_symbol = 'SZ_4164' and jezyk = 'PL'").toString();
    ASSERT_FALSE(nazwa.isEmpty());
    // The first text is an item symbol and is shown as that item's name in the document's
    // language; the second matches no item and appears unchanged.
    EXPECT_EQ(fx->policzFx("begin info('SZ_4164'); warning('Sprawdź wymiary'); Result := 1; end", fxCechy), 1.0);
    ASSERT_EQ(messages.messages.size(), 2u) << bledy().toStdString();
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages.messages[0].text, nazwa);
    EXPECT_EQ(messages.messages[1].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(messages.messages[1].text, QString::fromUtf8("Sprawdź wymiary"));
}

TEST_F(DokumentFx, DrawingSettersStoreTheDrawingAtOnce)
{
    // The changes are in OKNO.RYS even though the formula then fails.
    EXPECT_EQ(fx->policzFx("begin zaluzja('a', 1); moskitiera('B', True); skrzydlo('A', 'OD'); "
                           "zaluzja('Q', 1); skrzydlo('B', 'XX'); Result := 1 / 0; end", fxCechy), 0.0);
    // The one box comes from the division by zero. The unknown field Q and the unknown symbol XX
    // raise none.
    EXPECT_EQ(messages.messages.size(), 1u);
    // Browse means the setters posted their edit and left no record open for the caller to finish.
    EXPECT_EQ(dm->Okno_IBQ.state(), zdb::Dataset::State::Browse);
    const QByteArray rys = jeden("select rys from okno where okno_id = 300").toByteArray();
    const fxtest::StanPola a = fxtest::stanPola(rys, "A");
    const fxtest::StanPola b = fxtest::stanPola(rys, "B");
    EXPECT_TRUE(a.zaluzja);
    EXPECT_FALSE(a.sito);
    EXPECT_EQ(a.symbol, "OD");
    EXPECT_FALSE(b.zaluzja);
    EXPECT_TRUE(b.sito);
    EXPECT_EQ(b.symbol, "RP") << "an unknown symbol leaves the field as it is";
}

TEST_F(DokumentFx, UnreadableDrawingIsAFormulaError)
{
    dm->Okno_IBQ.edit();
    // The explicit length keeps the final zero byte, which a plain C string would lose.
    dm->Okno_IBQ.field("RYS").setBytes(QByteArray("\x04SZER\x03\x02\x00", 8));
    dm->Okno_IBQ.post();
    EXPECT_EQ(fx->policzFx("SzerRys + 1", fxCechy), 0.0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
}

TEST_F(DokumentFx, FeatureSettersKeepTheFeatureBeingPriced)
{
    zdb::Dataset& sc = dm->SkrzydloCecha_IBQ;
    // The formula changes other rows of this same list while this one is current and being edited,
    // as happens when a feature is priced.
    ASSERT_TRUE(sc.locate("SKRZYDLOCECHA_ID", 1001));   // SZYBA, being priced
    sc.edit();
    sc.field("ILOSC").setDouble(9);
    EXPECT_EQ(fx->policzFx("begin CechaWartosc('KOLOR', 'KOL_DAB'); wartoscCechy('x'' or ''1''=''1', 'Q'); "
                           "cechaDrukuj('KOLOR', 0); Result := 1; end", fxCechy), 1.0)
        << bledy().toStdString();
    // The setters had to reopen the list, yet the caller must find the same row, still in edit,
    // with its unposted quantity.
    EXPECT_EQ(sc.field("SKRZYDLOCECHA_ID").asInteger(), 1001);
    EXPECT_EQ(sc.state(), zdb::Dataset::State::Edit);
    EXPECT_EQ(sc.field("ILOSC").asDouble(), 9.0);
    // The pending 9 was written before the reopening, otherwise it would be lost. The raw column
    // holds thousandths, so 9 reads as 9000.
    EXPECT_EQ(jeden("select ilosc from skrzydlocecha where skrzydlocecha_id = 1001").toLongLong(), 9000);
    EXPECT_EQ(jeden("select cennik_symbol from skrzydlocecha where skrzydlocecha_id = 1002").toString(), "KOL_DAB");
    EXPECT_EQ(jeden("select drukuj from skrzydlocecha where skrzydlocecha_id = 1002").toInt(), 0);
    // The quotes in the feature name are data: treated as SQL, the condition would match every row
    // and Q would appear here.
    EXPECT_EQ(jeden("select count(*) from skrzydlocecha where cennik_symbol = 'Q'").toInt(), 0);
    // The list was reopened: the new item shows in it.
    ASSERT_TRUE(sc.locate("SKRZYDLOCECHA_ID", 1002));
    EXPECT_EQ(sc.field("CENNIK_SYMBOL").asString(), "KOL_DAB");
}

// Outside a pricing run the parameters are read once and kept while nothing
// changes: a write through the connection, a feature's new item posted in the
// list, or a rollback is seen by the next formula.
TEST_F(DokumentFx, KeptParametersFollowChangesOfTheConnection)
{
    const QString f = QStringLiteral("SZYBA('Ug') * 1000 + CenaM2");
    EXPECT_NEAR(fx->policzFx(f, fxCechy), 1000 + 450, 1e-9);
    // Sets the point the later rollback returns to, so that it undoes the changes below and not
    // the work done before. The repeated formula shows that a commit alone leaves the values as
    // they were.
    db->defaultTransaction().commitRetaining();
    EXPECT_NEAR(fx->policzFx(f, fxCechy), 1000 + 450, 1e-9);

    db->executeSql("update cennik_param set wartosc = 1.3 where cennik_symbol = 'SZ_4164' and nazwa = 'Ug'");
    db->executeSql("update system_param set wartosc = 460 where sys_symbol = 'PCV70' and nazwa = 'CenaM2'");
    // Both sources must be read anew: 1.3 * 1000 from the item and 460 from the system.
    EXPECT_NEAR(fx->policzFx(f, fxCechy), 1300 + 460, 1e-9);

    zdb::Dataset& sc = dm->SkrzydloCecha_IBQ;
    ASSERT_TRUE(sc.locate("SKRZYDLOCECHA_ID", 1001));   // SZYBA
    sc.edit();
    sc.field("CENNIK_SYMBOL").setString("SZ_P2");
    sc.post();
    // Here no parameter row changed, just the item the feature points to: SZ_P2 has Ug 1.1, giving
    // 1100 + 460.
    EXPECT_NEAR(fx->policzFx(f, fxCechy), 1100 + 460, 1e-9);

    db->defaultTransaction().rollbackRetaining();
    // The rollback undoes the updates and the new item together, so values kept from the previous
    // formula would give 1560 instead of 1450.
    EXPECT_NEAR(fx->policzFx(f, fxCechy), 1000 + 450, 1e-9);
    EXPECT_TRUE(messages.messages.empty()) << bledy().toStdString();
}

// Every formula of the demo catalogue, in the context pricing uses it for,
// on every sash, window add-on and document add-on of both demo documents.
TEST_F(DokumentFx, EveryDemoFormulaEvaluates)
{
    // Stands in for the price table, so formulas that use tab get a number and do not fail for
    // lack of a pricing run.
    FakeWycena wycena;
    TFxWycenaWToku wTrakcie(*fx, &wycena);
    // Returns the cells row by row in one flat list. The texts are copied out, so the query is
    // gone before the formulas run and may change data.
    const auto wiersze = [&](const char* sql, const QVariantMap& params) {
        zdb::Dataset q(*db);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
        q.open();
        std::vector<QString> out;
        for (int r = 0; r < q.recordCount(); ++r)
            for (int c = 0; c < q.fieldCount(); ++c) out.push_back(q.valueAt(r, c).toString());
        return out;
    };
    // Counts formulas really evaluated; without the minimum checked at the end, empty queries
    // would let the test pass with nothing tested.
    int policzone = 0;
    const auto policz = [&](const QString& formula, TTypFx typ) {
        if (formula.trimmed().isEmpty()) return;
        ++policzone;
        const double v = fx->policzFx(formula, typ);
        EXPECT_TRUE(std::isfinite(v));
    };
    for (int dok : {200, 201}) {
        dm->OpenTables(dok, "PL");
        zdb::Dataset& okna = dm->Okno_IBQ;
        zdb::Dataset& sk = dm->Skrzydlo_IBQ;
        for (int o = 0; o < okna.recordCount(); ++o) {
            // Must come before the sash loop, which takes its record count from the list belonging
            // to the current window.
            okna.setRecNo(o);
            for (int s = 0; s < sk.recordCount(); ++s) {
                sk.setRecNo(s);
                const QVariantMap typ{{"S", sk.field("SYS_SYMBOL").asString()}, {"T", sk.field("TYP_SYMBOL").asString()}};
                const QString fcena = wiersze("select fcena from typ where sys_symbol = :S and typ_symbol = :T", typ).at(0);
                // A type without a price formula is priced from the table, hence the fallback to
                // tab. at(0) throws if the sash's type has no row.
                policz(fcena.trimmed().isEmpty() ? QString("tab") : fcena, fxTyp);
                for (const QString& f : wiersze("select filosc, fszer, fwys from typ_cecha where sys_symbol = :S and typ_symbol = :T", typ))
                    policz(f, fxCechy);
            }
            for (const QString& f : wiersze("select c.filosc from oknododatek d join cennik c on c.cennik_symbol = d.cennik_symbol "
                                            "where d.okno_id = :O", {{"O", okna.field("OKNO_ID").asInteger()}}))
                policz(f, fxOknododatek);
        }
        for (const QString& f : wiersze("select c.filosc from dodatek d join cennik c on c.cennik_symbol = d.cennik_symbol "
                                        "where d.dokument_id = :D", {{"D", dok}}))
            policz(f, fxDodatek);
    }
    EXPECT_TRUE(messages.messages.empty()) << bledy().toStdString();
    EXPECT_GE(policzone, 20);
}

TEST_F(DokumentFx, AddOnMeasuresLeaveTheWindowListAlone)
{
    dm->Okno_IBQ.first();
    EXPECT_NEAR(fx->policzFx("m2", fxDodatek), 6.12, 1e-9);
    // m2 sums both windows, 3.6 + 2.52, so the sum must not be made by moving this dataset, on
    // whose position the other contexts depend.
    EXPECT_EQ(dm->Okno_IBQ.recNo(), 0);
}

} // namespace
