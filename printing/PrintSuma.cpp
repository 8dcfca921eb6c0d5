/*
 * Adds up the rows of a printout per VAT rate, at cost and with margin, net and gross. sumuj works
 * out one conversion factor, lets sumRows walk the windows, add-ons and services into their
 * groups, and then merges the groups into Dokument. Amounts are rounded row by row before they are
 * added, so a total is the sum of rounded rows.
 */
#include "printing/PrintSuma.h"

#include "common/Money.h"
#include "platform/db/Dataset.h"

TDokPrintSuma* PrintTotals = nullptr;

int TElementSumaDruk::AddVat(double rate)
{
    for (int i = 0; i < vat.size(); ++i)
        if (vat[i].vat == rate)
            return i;
    TVatSuma s;
    s.vat = rate;
    vat.append(s);
    return vat.size() - 1;
}

Currency TElementSumaDruk::netto() const
{
    Currency c;
    for (const TVatSuma& s : vat) c += s.netto;
    return c;
}

Currency TElementSumaDruk::brutto() const
{
    Currency c;
    for (const TVatSuma& s : vat) c += s.brutto;
    return c;
}

Currency TElementSumaDruk::netto_z_marza() const
{
    Currency c;
    for (const TVatSuma& s : vat) c += s.netto_z_marza;
    return c;
}

Currency TElementSumaDruk::brutto_z_marza() const
{
    Currency c;
    for (const TVatSuma& s : vat) c += s.brutto_z_marza;
    return c;
}

// AddVat may append and so move the elements, which is why the reference is taken from the index
// it returns.
void TElementSumaDruk::add(const TVatSuma& s)
{
    TVatSuma& t = vat[AddVat(s.vat)];
    t.netto += s.netto;
    t.brutto += s.brutto;
    t.netto_z_marza += s.netto_z_marza;
    t.brutto_z_marza += s.brutto_z_marza;
}

namespace {

Currency money(double v) { return RoundMoney(Currency::fromDouble(v)); }

// Sums one dataset into `group`. Windows carry their margin as an amount per
// piece; add-ons and services as a percentage together with their own discount.
void sumRows(zdb::Dataset* ds, TElementSumaDruk& group, double k, bool windows)
{
    if (!ds || !ds->isOpen())
        return;
    // Controls are switched off for the walk and back on along both exits, the exception included.
    ds->disableControls();
    try {
        for (ds->first(); !ds->eof(); ds->next()) {
            const double ilosc = ds->field(QStringLiteral("ILOSC")).asDouble();
            const double v = 1.0 + ds->field(QStringLiteral("VAT")).asDouble() / 100.0;
            const double cena = ds->field(QStringLiteral("CENA")).asDouble();
            const double marza = ds->field(QStringLiteral("MARZA")).asDouble();
            TVatSuma s;
            s.vat = ds->field(QStringLiteral("VAT")).asDouble();
            Currency cenaNetto, cenaMarza;
            if (windows) {
                cenaNetto = Currency::fromDouble(cena * k);
                // The margin is an amount: with k 0.25, price 100 and margin 20 give 25 + 5 = 30.
                cenaMarza = money(cena * k) + money(marza * k);
                group.Ilosc += static_cast<int>(ilosc);
            } else {
                const double rabat = ds->field(QStringLiteral("RABAT")).asDouble();
                cenaNetto = money(cena * k);
                // Margin and discount multiply, and a discount is a negative percentage: 20 and
                // -10 give 1.2 * 0.9 - 1 = 0.08, so 100 becomes 108.
                cenaMarza = cenaNetto + money(((1 + marza / 100) * (1 + rabat / 100) - 1) * cenaNetto.toDouble());
            }
            s.netto = money(ilosc * cenaNetto.toDouble());
            s.brutto = money(s.netto.toDouble() * v);
            s.netto_z_marza = money(ilosc * cenaMarza.toDouble());
            s.brutto_z_marza = money(s.netto_z_marza.toDouble() * v);
            group.add(s);
        }
    } catch (...) {
        ds->enableControls();
        throw;
    }
    ds->enableControls();
}

}  // namespace

void TDokPrintSuma::sumuj(const TPrintSumaSources& src)
{
    // KURS is the divisor: a rate of 4 gives k = 0.25. Without an open, non-empty document, or
    // with a rate of 0, amounts stay unconverted.
    double k = 1;
    if (src.dokument && src.dokument->isOpen() && !src.dokument->isEmpty()) {
        const double kurs = src.dokument->field(QStringLiteral("KURS")).asDouble();
        if (kurs != 0)
            k = 1.0 / kurs;
    }
    sumRows(src.okno, Okna, k, true);
    sumRows(src.dodatek, Dodatki, k, false);
    sumRows(src.usluga, Uslugi, k, false);
    // Merges by rate, so 23% from windows and from services end in one entry. add() does not touch
    // Ilosc, so Dokument.Ilosc is not filled here.
    for (const TElementSumaDruk* g : {&Okna, &Dodatki, &Uslugi})
        for (const TVatSuma& s : g->vat)
            Dokument.add(s);
}
