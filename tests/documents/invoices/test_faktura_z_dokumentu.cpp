// The lines of an invoice or delivery note made from a document.

#include <gtest/gtest.h>

#include <QStringList>

#include "documents/invoices/FakturaZDokumentu.h"

namespace {

// The tests call LinieFakturyZDokumentu, which turns a document's windows, add-ons and services
// into invoice lines, with no database or editor involved. Dane supplies one position of each
// sort, so a result shows directly which sorts were taken. One test checks the choice and order of
// lines for each kind of invoice, the other the prices after discounts and exchange rate. The
// three numbers after the service's price are its stored price, a surcharge and a discount in
// percent.
struct Dane {
    std::vector<TPozycjaDoFaktury> okna{{"Okno", 1200, 1500, 2, "szt", 23, 1000}};
    std::vector<TPozycjaDoFaktury> dodatki{{"Parapet", 0, 0, 3, "mb", 8, 100}};
    std::vector<TPozycjaDoFaktury> uslugi{{"Montaż", 0, 0, 1, "kpl", 8, 400, 200, 50, -10}};
};

// Reduces the lines to their names, so one comparison covers which positions were taken, their
// order and the size added to a window's name.
QStringList nazwy(const std::vector<TLiniaFaktury>& l)
{
    QStringList s;
    for (const auto& x : l) s << x.nazwa;
    return s;
}

}  // namespace

TEST(FakturaZDokumentu, KindsTakeTheirPositions)
{
    const Dane d;
    const TCzynnikiFaktury c;
    struct Przypadek {
        TFakturaZDok rodzaj;
        bool uslugiDoZam;
        QStringList linie;
    } przypadki[] = {
        {TFakturaZDok::Okna, false, {"Okno 1200x1500", "Parapet"}},
        {TFakturaZDok::Okna, true, {"Okno 1200x1500", "Parapet", "Montaż"}},
        {TFakturaZDok::Wz, false, {"Okno 1200x1500", "Parapet"}},
        {TFakturaZDok::Wz, true, {"Okno 1200x1500", "Parapet"}},   // a delivery note never takes services
        {TFakturaZDok::Uslugi, false, {"Montaż"}},
        {TFakturaZDok::Uslugi, true, {"Montaż"}},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(nazwy(LinieFakturyZDokumentu(p.rodzaj, d.okna, d.dodatki, d.uslugi, c, 1, p.uslugiDoZam)), p.linie)
            << int(p.rodzaj) << p.uslugiDoZam;
}

TEST(FakturaZDokumentu, PricesInTheBaseCurrencyWithTheDiscountsAndRateZeroAsOne)
{
    // The service has two prices: 400, used on a window invoice, and 200, used on a service
    // invoice with +50 % and -10 %, so 270 before the discounts.
    const Dane d;
    // Windows -10 %, add-ons +5 %, services -20 %, the document -5 %; cascaded.
    const TCzynnikiFaktury c{0.9, 1.05, 0.8, 0.95};
    struct Przypadek {
        double kurs;
        double okno, dodatek, uslugaZam, usluga;
    } przypadki[] = {
        // 1000 * 0.9 * 0.95; 100 * 1.05 * 0.95; 400 * 0.8 * 0.95; 200 * 1.5 * 0.9 * 0.8 * 0.95
        {1, 855, 99.75, 304, 205.2},
        {4, 213.75, 24.9375, 76, 205.2},   // the document's prices in EUR at 4; stored service prices are PLN already
        {0, 855, 99.75, 304, 205.2},       // no rate: no division by zero
    };
    // At rate 4 the results are divided but not rounded, as 99.75 / 4 = 24.9375 shows.
    for (const auto& p : przypadki) {
        const auto okna = LinieFakturyZDokumentu(TFakturaZDok::Okna, d.okna, d.dodatki, d.uslugi, c, p.kurs, true);
        ASSERT_EQ(okna.size(), 3u);
        EXPECT_NEAR(okna[0].cena, p.okno, 1e-9) << p.kurs;
        EXPECT_NEAR(okna[1].cena, p.dodatek, 1e-9) << p.kurs;
        EXPECT_NEAR(okna[2].cena, p.uslugaZam, 1e-9) << p.kurs;
        const auto uslugi = LinieFakturyZDokumentu(TFakturaZDok::Uslugi, d.okna, d.dodatki, d.uslugi, c, p.kurs, true);
        ASSERT_EQ(uslugi.size(), 1u);
        EXPECT_NEAR(uslugi[0].cena, p.usluga, 1e-9) << p.kurs;
    }
    // Quantity, unit and VAT rate come over unchanged, also on a delivery note.
    const auto l = LinieFakturyZDokumentu(TFakturaZDok::Wz, d.okna, d.dodatki, d.uslugi, c, 1, false);
    EXPECT_EQ(l[0].ilosc, 2);
    EXPECT_EQ(l[0].jm, "szt");
    EXPECT_EQ(l[0].vat, 23);
    EXPECT_EQ(l[1].jm, "mb");
    EXPECT_EQ(l[1].vat, 8);
}
