// Discounts and currencies of a document: combining discount rows stepwise and
// additively, the document-level factors of each kind, the customer's
// discounts copied onto a window, the dealer-discount texts of sashes and the
// conversions into the document currency and the second currency.

#include <QStringList>
#include <cmath>
#include <optional>
#include <vector>

#include "../DokumentSumaFixture.h"

namespace {

class RabatyTest : public DokumentSumaTest {};

// A dataset of RABAT rows without touching a table.
std::unique_ptr<zdb::Dataset> rows(zdb::Database& db, const std::vector<double>& rabaty)
{
    QStringList parts;
    for (double r : rabaty)
        parts << QStringLiteral("select cast(%1 as numeric(9,2)) rabat from rdb$database").arg(r);
    if (parts.isEmpty()) parts << QStringLiteral("select cast(0 as numeric(9,2)) rabat from rdb$database where 1 = 0");
    auto ds = std::make_unique<zdb::Dataset>(db);
    ds->setSql(parts.join(QStringLiteral(" union all ")));
    ds->open();
    return ds;
}

TEST_F(RabatyTest, RowsCombineStepwiseOrAdditively)
{
    struct Case { std::vector<double> rabaty; double stepwise; double additive; };
    const Case cases[] = {
        {{-10, -5}, 0.9 * 0.95, 0.85},     // 0.855 and 1 - 15/100
        {{-10, 2}, 0.9 * 1.02, 0.92},      // 0.918 and 1 - 8/100
        {{5}, 1.05, 1.05},                 // one surcharge
        {{}, 1.0, 1.0},                    // no rows: no discount
    };
    for (const Case& c : cases) {
        auto ds = rows(*db, c.rabaty);
        EXPECT_NEAR(dm->PoliczRabatDS(*ds, 1), c.stepwise, 1e-12) << c.rabaty.size();
        EXPECT_TRUE(ds->eof());
        EXPECT_NEAR(dm->PoliczRabatDS(*ds, 0), c.additive, 1e-12) << c.rabaty.size();
    }
}

TEST_F(RabatyTest, DocumentFactorsTakeOnlyTheDocumentsOwnRowsOfEachKind)
{
    dokument(90000, tdOferta);
    sql("update dokument set dok_rabat_stopniowy = 1, okno_rabat_stopniowy = 0 where dokument_id = 90000");
    okno(90010, 90000, 1, 1, 23, "100", "100", "0");
    rabatDok(90100, 90000, 0, -10);
    rabatDok(90101, 90000, 0, -5);    // kind 0 stepwise: 0.9 x 0.95
    rabatDok(90102, 90000, 1, -10);
    rabatDok(90103, 90000, 1, -5);    // kind 1 additive: 1 - 0.15
    rabatDok(90104, 90000, 3, 2);     // kind 3: 1.02; kind 2 has none
    // A window's row of kind 0 and another document's row count for none of them.
    sql("insert into rabat (rabat_id, rabat, typ, dokument_id, okno_id) values (90105, -50, 0, 90000, 90010)");
    sql("insert into rabat (rabat_id, rabat, typ, dokument_id) values (90106, -50, 0, 200)");
    open(90000);

    EXPECT_NEAR(dm->DajRabatDokument(), 0.855, 1e-12);
    EXPECT_NEAR(dm->DajRabatOkna(), 0.85, 1e-12);
    EXPECT_NEAR(dm->DajRabatDodatki(), 1.0, 1e-12);
    EXPECT_NEAR(dm->DajRabatUslugi(), 1.02, 1e-12);
}

TEST_F(RabatyTest, CustomerDiscountsReplaceTheWindowsRows)
{
    // Customer 101: aluminium -10 and +2; no wood discounts.
    sql("delete from rabat where klient_id = 101 and typ = 1");
    sql("insert into rabat (rabat_id, rabat, nazwa, cennik_symbol, typ, klient_id) values (90200, -10, 'Stały', 'RB_STALY', 1, 101)");
    sql("insert into rabat (rabat_id, rabat, typ, klient_id) values (90201, 2, 1, 101)");
    struct Case { void (TFDokumentDM::*wstaw)(); const char* flagCol; int flag; QStringList rows; double rabat; };
    const Case cases[] = {
        {&TFDokumentDM::WstawRabatAlu, "rabatalu_stopniowy", 1, {"-10.00", "2.00"}, -8.2},   // (0.9 x 1.02 - 1) x 100
        {&TFDokumentDM::WstawRabatAlu, "rabatalu_stopniowy", 0, {"-10.00", "2.00"}, -8.0},   // (-10 + 2)
        // No wood discounts: the window keeps its -3 row, takes the flag and recomputes.
        {&TFDokumentDM::WstawRabatDrewno, "rabatdrewno_stopniowy", 1, {"-3.00"}, -3.0},
    };
    int id = 91000;
    for (const Case& c : cases) {
        id += 100;
        sql(QStringLiteral("update klient set %1 = %2 where klient_id = 101").arg(c.flagCol).arg(c.flag));
        dokument(id, tdOferta);
        okno(id + 1, id, 1, 1, 23, "100", "100", "0");
        sql("update okno set rabat = 7 where okno_id = :ID", {{"ID", id + 1}});
        sql("insert into rabat (rabat_id, rabat, dokument_id, okno_id) values (:ID, -3, :D, :O)",
            {{"ID", id + 2}, {"D", id}, {"O", id + 1}});
        open(id);

        (dm.get()->*c.wstaw)();
        auto& o = dm->Okno_IBQ;
        EXPECT_EQ(o.state(), zdb::Dataset::State::Edit) << c.flagCol;
        EXPECT_EQ(o.field("RABAT_STOPNIOWY").asInteger(), c.flag);
        EXPECT_NEAR(o.field("RABAT").asDouble(), c.rabat, 1e-9) << c.flagCol << c.flag;
        QStringList shown;
        for (dm->OknoRabat_IBQ.first(); !dm->OknoRabat_IBQ.eof(); dm->OknoRabat_IBQ.next())
            shown << dm->OknoRabat_IBQ.field("RABAT").asString();
        EXPECT_EQ(shown, c.rows);
        // The rows are in the database, owned by the window, with their names.
        EXPECT_EQ(db->queryValue("select count(*) from rabat where okno_id = :O", {{"O", id + 1}}).toInt(),
                  c.rows.size());
        if (c.rows.size() == 2) {
            dm->OknoRabat_IBQ.first();
            EXPECT_EQ(dm->OknoRabat_IBQ.field("_nazwa").asString(), "Stały");
            EXPECT_EQ(dm->OknoRabat_IBQ.field("CENNIK_SYMBOL").asString(), "RB_STALY");
        }
        o.post();
    }
}

TEST_F(RabatyTest, DealerTextsListTheNonZeroSystemDiscounts)
{
    dokument(90000, tdZlecenie);
    okno(90010, 90000, 1, 1, 23, "0", "0", "0");
    okno(90011, 90000, 2, 1, 23, "0", "0", "0");
    auto sash = [&](int id, int okno, const char* r1, const char* r2, const char* r3) {
        sql(QStringLiteral("insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, rabat1, rabat2, rabat3) "
                           "values (:ID, :O, 90000, %1, %2, %3)").arg(r1, r2, r3),
            {{"ID", id}, {"O", okno}});
    };
    sash(90020, 90010, "-10", "0", "-5");
    sash(90021, 90010, "-10", "0", "-5");   // the same combination is listed once
    sash(90022, 90010, "0", "0", "0");      // an all-zero combination gives an empty text
    sash(90023, 90010, "-2.5", "0", "0");
    open(90000);

    auto& s = dm->Skrzydlo_IBQ;
    const QStringList expected = {"-10%, -5%", "-10%, -5%", "", "-2,5%"};
    int i = 0;
    for (s.first(); !s.eof(); s.next()) EXPECT_EQ(dm->DajRabatDealerskiSkrzydlaStr(s), expected.value(i++));
    EXPECT_EQ(i, 4);
    // Each combination, then " ; " and " "; the last two characters dropped.
    EXPECT_EQ(dm->DajRabatDealerskiWszystkichSkrzydelStr(), "-10%, -5% ;   ;  -2,5% ;");
    dm->Okno_IBQ.next();   // a window without sashes
    EXPECT_EQ(dm->DajRabatDealerskiWszystkichSkrzydelStr(), "");

    // A combination repeated on sashes that are not adjacent is listed where
    // it first appears: (-5), (-10), (-5).
    okno(90012, 90000, 3, 1, 23, "0", "0", "0");
    sash(90030, 90012, "-5", "0", "0");
    sash(90031, 90012, "-10", "0", "0");
    sash(90032, 90012, "-5", "0", "0");
    open(90000);
    ASSERT_TRUE(dm->Okno_IBQ.locate("OKNO_ID", 90012));
    EXPECT_EQ(dm->DajRabatDealerskiWszystkichSkrzydelStr(), "-5% ;  -10% ;");
}

TEST_F(RabatyTest, CurrencyRateAndSecondCurrency)
{
    sql("insert into waluta (waluta, kurs) values ('CHF', 0)");
    struct Case {
        const char* waluta; double kurs; const char* waluta2; const char* kwota;
        double dajKurs; std::optional<double> wynik; const char* tekst;
    };
    const Case cases[] = {
        // 428 PLN at 4.28 PLN per EUR.
        {"PLN", 1, "EUR", "428", 1.0, 100.0, "100,00 EUR"},
        // A rate of 0 counts as 1, for display and for the second currency.
        {"PLN", 0, "EUR", "428", 1.0, 100.0, "100,00 EUR"},
        // The second currency is the document's: the amount as it is.
        {"EUR", 4.28, "EUR", "1234.5", 1 / 4.28, 1234.5, "1 234,50 EUR"},
        // 100 EUR = 428 PLN = 108.354... USD at 3.95.
        {"EUR", 4.28, "USD", "100", 1 / 4.28, 100 * 4.28 / 3.95, "108,35 USD"},
        // No second currency.
        {"PLN", 1, "", "100", 1.0, 0.0, "0,00 "},
        // A second currency without a rate, or with rate 0, has no amount.
        {"PLN", 1, "GBP", "100", 1.0, std::nullopt, ""},
        {"PLN", 1, "CHF", "100", 1.0, std::nullopt, ""},
    };
    int id = 92000;
    for (const Case& c : cases) {
        ++id;
        dokument(id, tdOferta, c.waluta, c.kurs);
        sql("update ustawienia set waluta2 = :W", {{"W", *c.waluta2 ? QVariant(c.waluta2) : QVariant()}});
        main->Ustawienia_IBQ().reopen();
        open(id);
        Currency kwota;
        ASSERT_TRUE(Currency::tryParse(c.kwota, kwota));
        EXPECT_NEAR(dm->DajKurs(), c.dajKurs, 1e-15) << c.waluta << c.kurs;
        const std::optional<double> w = dm->Wal1NaWal2(kwota);
        ASSERT_EQ(w.has_value(), c.wynik.has_value()) << c.waluta2;
        if (w) EXPECT_NEAR(*w, *c.wynik, 1e-9) << c.waluta2;
        EXPECT_EQ(dm->Wal1NaWal2Str(kwota), c.tekst) << c.waluta2;
        // Amounts elsewhere in the program show the document's currency.
        const QString saved = ProgramMoneyFormat().currencyString;
        dm->UstawWaluteFormatu();
        EXPECT_EQ(ProgramMoneyFormat().currencyString, c.waluta);
        ProgramMoneyFormat().currencyString = saved;
    }
}

}  // namespace
