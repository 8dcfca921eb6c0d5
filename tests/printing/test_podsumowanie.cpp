// The document summary's table built from hand-set totals: which sum goes
// into which cell, which rows the groups and the document discount produce,
// where the bold rows start, and the production order's narrow table.

#include <gtest/gtest.h>

#include <QStringList>

#include "common/Common.h"
#include "common/Money.h"
#include "documents/model/UDokumentSuma.h"
#include "platform/ini/IniFile.h"
#include "printing/Podsumowanie.h"
#include "printing/UPodsumowanie.h"
#include "documents/model/DokumentDM.h"
#include "support/TestDatabase.h"

#include <QTableWidget>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Lets the sums below be written as plain decimals, while the code under test receives Currency
// values.
Currency c(double v)
{
    return Currency::fromDouble(v);
}

// One VAT rate holding the given sums: cost, after discount, with margin,
// with margin after discount (net and gross each).
void ustaw(TElementSuma& e, double n, double b, double nr, double br, double nm, double bm, double nmr, double bmr,
           const QString& rabat = {}, double wsp = 1.0)
{
    // With a single rate in the element, its totals are exactly the eight sums passed in. The
    // gross is not worked out from the 23: services carry 50 net and 54 gross under it.
    TVat& v = e.vat[e.vat.AddVat(23)];
    v.netto = c(n);
    v.brutto = c(b);
    v.netto_z_rabatem = c(nr);
    v.brutto_z_rabatem = c(br);
    v.netto_z_marza = c(nm);
    v.brutto_z_marza = c(bm);
    v.netto_z_marza_z_rabatem = c(nmr);
    v.brutto_z_marza_z_rabatem = c(bmr);
    // The text and the factor are set independently. The document keeps the text "-10 %" even when
    // its factor is 1.0, which shows that the factor, not the text, decides whether the discount
    // row appears.
    e.Rabat = rabat;
    e.Rabat_wspolczynnik = wsp;
}

// Every sum differs from every other, so a sum in the wrong cell shows.
void wypelnij(TDokumentSuma& s, double wspDokumentu)
{
    ustaw(s.Okna, 1000, 1230, 1000, 1230, 1150, 1414.5, 1200, 1476, QStringLiteral("-5 %"));
    ustaw(s.Dodatki, 100, 123, 100, 123, 140, 172.2, 150, 184.5);
    ustaw(s.Uslugi, 50, 54, 50, 54, 70, 75.6, 80, 86.4, QStringLiteral("2 %"));
    // The sums before and after the discount lie one grosz apart, 1150 and 1150.01, so a total row
    // that took the wrong one would still be caught.
    ustaw(s.Dokument, 1150, 1407, 1150.01, 1407.01, 1430, 1746.9, 1287, 1572.21, QStringLiteral("-10 %"),
          wspDokumentu);
    ustaw(s.ZamUslug, 60, 64.8, 60.01, 64.81, 90, 97.2, 81, 87.48, QStringLiteral("-10 %"), wspDokumentu);
    // The production order has just a net and a gross sum here. The rest are zero, so reading one
    // of them by mistake would print 0,00.
    ustaw(s.Zlecenie, 1100, 1353, 0, 0, 0, 0, 0, 0);
}

// Joins the cells of one row with "|" and drops the empty ones at the end, so an unused row gives
// an empty string. Empty cells in the middle stay and show as "||", as after "Dodatki", which has
// no discount text.
QString wiersz(const TPodsumowanieTabela& t, int w)
{
    QStringList s;
    for (int k = 0; k < TPodsumowanieTabela::kKolumny; ++k) s << t(w, k);
    while (!s.isEmpty() && s.back().isEmpty()) s.removeLast();
    return s.join(QLatin1Char('|'));
}

class PodsumowanieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals are saved before they are replaced, for TearDown to put back.
        m_lng = LngIni;
        m_jezyk = UiLanguageCode;
        // The labels come from the program's own language file in the source tree, so changing a
        // text there changes what these tests must expect.
        LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
        UiLanguageCode = QStringLiteral("PL");
    }
    void TearDown() override
    {
        LngIni = m_lng;
        UiLanguageCode = m_jezyk;
    }
    // A fixture is built anew for each test, so a test may change the format without affecting the
    // others.
    MoneyFormat format;   // "1 234,56 PLN"

private:
    std::shared_ptr<platform::IniFile> m_lng;
    QString m_jezyk;
};

const QString kNaglowek = QStringLiteral("|+/-|Wartość netto|Wartość brutto|Marża|Wartość netto|Wartość brutto");
// The margin is the net with margin after discount less the net after discount: 1200 - 1000 = 200.
// The 1150 and 1414.5 set for the windows before discount must not show up.
const QString kOkna = QStringLiteral("Okna/Drzwi/Rolety|-5 %|1 000,00 PLN|1 230,00 PLN|200,00 PLN|1 200,00 PLN|1 476,00 PLN");
const QString kDodatki = QStringLiteral("Dodatki||100,00 PLN|123,00 PLN|50,00 PLN|150,00 PLN|184,50 PLN");
const QString kUslugi = QStringLiteral("Usługi|2 %|50,00 PLN|54,00 PLN|30,00 PLN|80,00 PLN|86,40 PLN");
// The total row uses the document's sums before its discount: 1430 - 1150 = 280. They are taken as
// they stand, not added up from the rows shown, so the text is the same for an offer of windows
// alone.
const QString kRazem = QStringLiteral("Razem||1 150,00 PLN|1 407,00 PLN|280,00 PLN|1 430,00 PLN|1 746,90 PLN");
// The row after the document discount: 1287 - 1150.01 = 136.99.
const QString kRabat = QStringLiteral("|-10 %|1 150,01 PLN|1 407,01 PLN|136,99 PLN|1 287,00 PLN|1 572,21 PLN");
// A service order takes its totals from ZamUslug instead of Dokument: 90 - 60 = 30 here, and 81 -
// 60.01 = 20.99 in the discount row.
const QString kRazemUslug = QStringLiteral("Razem||60,00 PLN|64,80 PLN|30,00 PLN|90,00 PLN|97,20 PLN");
const QString kRabatUslug = QStringLiteral("|-10 %|60,01 PLN|64,81 PLN|20,99 PLN|81,00 PLN|87,48 PLN");

}  // namespace

TEST_F(PodsumowanieTest, GroupRowsFollowTheFlagsAndTheDiscountRowTheFactor)
{
    // The flags in grupy stand for windows, extras and services in that order. iRazem is the
    // number of groups shown plus one for the header: three groups give 4, none gives 1. A factor
    // other than 1.0, below or above, adds the discount row under the total.
    struct Przypadek {
        const char* nazwa;
        TTypDok typ;
        TPodsumowanieGrupy grupy;
        double wsp;
        int iRazem;
        QStringList wiersze;   // rows 1 ..; the rest stay empty
    } przypadki[] = {
        {"offer of windows, no discount", tdOferta, {true, false, false}, 1.0, 2, {kOkna, kRazem}},
        {"offer of everything, 10 % off", tdOferta, {true, true, true}, 0.9, 4,
         {kOkna, kDodatki, kUslugi, kRazem, kRabat}},
        {"a surcharge gives the discount row too", tdZamowienie, {true, true, false}, 1.05, 3,
         {kOkna, kDodatki, kRazem, kRabat}},
        {"services right under the windows", tdZamowienie, {true, false, true}, 1.0, 3, {kOkna, kUslugi, kRazem}},
        {"service order", tdZamUslug, {false, false, true}, 0.9, 2, {kUslugi, kRazemUslug, kRabatUslug}},
        {"service order without services", tdZamUslug, {false, false, false}, 1.0, 1, {kRazemUslug}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TDokumentSuma s;
        wypelnij(s, p.wsp);
        const TPodsumowanieTabela t = BudujPodsumowanie(s, p.grupy, p.typ, format);
        EXPECT_FALSE(t.waski);
        EXPECT_EQ(t.i_razem, p.iRazem);
        EXPECT_EQ(wiersz(t, 0), kNaglowek);
        // Runs over the whole table, not just the expected rows, so text left in a row below the
        // total or the discount is caught too. Row 0 is the header, hence w - 1.
        for (int w = 1; w < TPodsumowanieTabela::kWiersze; ++w) {
            EXPECT_EQ(wiersz(t, w), w <= p.wiersze.size() ? p.wiersze[w - 1] : QString()) << "row " << w;
            // Bold starts at the total and goes on to the last row, the empty ones included.
            EXPECT_EQ(t.pogrubiony(w), w >= p.iRazem) << "row " << w;
        }
        // The header is bold although it lies above i_razem.
        EXPECT_TRUE(t.pogrubiony(0));
    }
}

TEST_F(PodsumowanieTest, ProductionOrderShowsNetAndGrossWithoutDiscountRow)
{
    const QString naglowek = QStringLiteral("||Wartość netto|Wartość brutto");
    // The windows carry the discount text "-5 %" in the sums, but on the production order that
    // cell stays empty.
    const QString okna = QStringLiteral("Okna/Drzwi/Rolety||1 000,00 PLN|1 230,00 PLN");
    const QString dodatki = QStringLiteral("Dodatki||100,00 PLN|123,00 PLN");
    // The total is read from Zlecenie, so it stays 1 100,00 in the pass without extras, where the
    // one row above it shows 1 000,00.
    const QString razem = QStringLiteral("Razem||1 100,00 PLN|1 353,00 PLN");
    for (bool zDodatkami : {true, false}) {
        SCOPED_TRACE(zDodatkami);
        TDokumentSuma s;
        wypelnij(s, 0.9);   // the document discount never shows here
        // The services flag is on in both passes, yet no services row is expected.
        const TPodsumowanieTabela t = BudujPodsumowanie(s, {true, zDodatkami, true}, tdZlecenie, format);
        EXPECT_TRUE(t.waski);
        const QStringList oczekiwane = zDodatkami ? QStringList{naglowek, okna, dodatki, razem}
                                                  : QStringList{naglowek, okna, razem};
        for (int w = 0; w < TPodsumowanieTabela::kWiersze; ++w)
            EXPECT_EQ(wiersz(t, w), w < oczekiwane.size() ? oczekiwane[w] : QString()) << "row " << w;
        // The total is the last filled row, 3 with extras and 2 without: the factor 0.9 adds
        // nothing below it.
        EXPECT_EQ(t.i_razem, oczekiwane.size() - 1);
    }
}

TEST_F(PodsumowanieTest, LabelsComeFromTheLanguageFileAndAmountsFromTheFormat)
{
    TDokumentSuma s;
    wypelnij(s, 1.0);
    format.currencyString = QStringLiteral("EUR");
    format.decimalSeparator = QLatin1Char('.');
    format.thousandSeparator = QLatin1Char(',');
    // The texts are looked up while the table is built, so the language has to be switched before
    // the call.
    UiLanguageCode = QStringLiteral("EN");
    TPodsumowanieTabela t = BudujPodsumowanie(s, {true, false, false}, tdOferta, format);
    EXPECT_EQ(wiersz(t, 1), "Windows/Doors/Shutters|-5 %|1,000.00 EUR|1,230.00 EUR|200.00 EUR|1,200.00 EUR|1,476.00 EUR");
    EXPECT_EQ(t(2, 0), "Total");
    // A language whose section lacks the texts shows "?".
    UiLanguageCode = QStringLiteral("XX");
    t = BudujPodsumowanie(s, {true, false, false}, tdOferta, format);
    // "+/-" survives a language without texts, so it is not one of the looked-up labels.
    EXPECT_EQ(wiersz(t, 0), "|+/-|?|?|?|?|?");
    EXPECT_EQ(t(1, 0), "?");
    EXPECT_EQ(t(2, 0), "?");
}

// The summary speaks the document's language, so its caption and labels come
// out in it; in Polish the caption keeps its own text. The interface keeps
// the user's language.
TEST_F(PodsumowanieTest, WindowSpeaksTheDocumentsLanguage)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    TDokumentMainServices main(*db);
    TDokumentContext ctx(main);
    TFDokumentDM dm(ctx);
    // The interface language differs from the document's in both rows; a caption or label taken
    // from the wrong one of the two fails.
    struct Przypadek {
        const char* ui;
        const char* dokument;
        const char* tytul;
        const char* okna;
        const char* netto;
    } przypadki[] = {
        {"PL", "EN", "Total - Offer", "Windows/Doors/Shutters", "Net value"},
        {"EN", "PL", "Podsumowanie - Oferta", "Okna/Drzwi/Rolety", "Wartość netto"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.dokument);
        UiLanguageCode = QString::fromLatin1(p.ui);
        dm.OpenTables(200, QString::fromLatin1(p.dokument));
        // Puts the language table on the document's language before the window is built, and stops
        // the test if the demo data has no such record.
        ASSERT_TRUE(main.Jezyk_IBQ().locate(QStringLiteral("JEZYK"), QString::fromLatin1(p.dokument)));
        {
            // These sums come from the opened document instead of wypelnij, so just the texts are
            // compared below, not the amounts.
            TDokumentSuma sumy(&dm);
            ASSERT_TRUE(sumy.sumuj());
            TFPodsumowanie f(nullptr, dm, sumy, tdOferta);
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8(p.tytul));
            EXPECT_EQ(f.StringGrid1->item(1, 0)->text(), QString::fromUtf8(p.okna));
            EXPECT_EQ(f.StringGrid1->item(0, 2)->text(), QString::fromUtf8(p.netto));
        }
        // Checked after the window has been destroyed: whatever it did to the global language must
        // be undone by then.
        EXPECT_EQ(UiLanguageCode, QString::fromLatin1(p.ui));
    }
}
