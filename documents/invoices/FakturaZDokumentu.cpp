/*
 * Turns document positions into invoice lines with net unit prices in the base currency. The
 * discount of a group and that of the whole document are merged into one factor, which multiplies
 * the price; prices held in the document currency are then divided by the rate.
 */
#include "documents/invoices/FakturaZDokumentu.h"

#include "common/Money.h"

namespace {

// CombinePercents takes percents, so a factor of 0.9 goes in as -10.
double czynnik(double grupa, double dokument)
{
    return CombinePercents({(grupa - 1) * 100, (dokument - 1) * 100}, 1);
}

TLiniaFaktury linia(const TPozycjaDoFaktury& p, const QString& nazwa, double cena)
{
    return TLiniaFaktury{nazwa, p.ilosc, p.jm, cena, p.vat};
}

}  // namespace

std::vector<TLiniaFaktury> LinieFakturyZDokumentu(TFakturaZDok rodzaj, const std::vector<TPozycjaDoFaktury>& okna,
                                                  const std::vector<TPozycjaDoFaktury>& dodatki,
                                                  const std::vector<TPozycjaDoFaktury>& uslugi,
                                                  const TCzynnikiFaktury& c, double kurs, bool uslugiDoZam)
{
    if (!(kurs > 0)) kurs = 1;
    std::vector<TLiniaFaktury> out;
    const double fu = czynnik(c.uslugi, c.dokument);
    if (rodzaj == TFakturaZDok::Uslugi) {
        // CENA is already in the base currency, so kurs plays no part: 100 with MARZA 20 and RABAT
        // -10 gives 108 before fu.
        for (const auto& p : uslugi)
            out.push_back(linia(p, p.nazwa, p.cena * (1 + p.marza / 100) * (1 + p.rabat / 100) * fu));
        return out;
    }
    const double fo = czynnik(c.okna, c.dokument), fd = czynnik(c.dodatki, c.dokument);
    for (const auto& p : okna)
        out.push_back(linia(p, p.nazwa + QLatin1Char(' ') + QString::number(p.szer) + QLatin1Char('x') + QString::number(p.wys),
                            p.cenaNettoMarza * fo / kurs));
    for (const auto& p : dodatki) out.push_back(linia(p, p.nazwa, p.cenaNettoMarza * fd / kurs));
    // A Wz gets no services, whatever uslugiDoZam says.
    if (rodzaj == TFakturaZDok::Okna && uslugiDoZam)
        for (const auto& p : uslugi) out.push_back(linia(p, p.nazwa, p.cenaNettoMarza * fu / kurs));
    return out;
}
