/*
 * Lays out document totals as a grid of ready-formatted texts. BudujPodsumowanie writes a heading
 * row, one row per covered group without gaps, then the totals row, whose index goes to i_razem
 * and so decides which rows are bold. A production order takes a separate, narrower path with four
 * columns; the other kinds use seven. Cells that are not written stay empty.
 */
#include "printing/Podsumowanie.h"

#include "common/Money.h"
#include "common/Translate.h"
#include "documents/model/UDokumentSuma.h"

namespace {

enum : int {
    kTxtOkna = 544,
    kTxtDodatki = 93,
    kTxtUslugi = 94,
    kTxtRazem = 333,
    kTxtNetto = 227,
    kTxtBrutto = 228,
    kTxtMarza = 431,
};

// The language file pads a text to an even byte count with a blank; a label
// keeps none, so the right-aligned headings line up with the amounts.
QString tekst(int id)
{
    QString s = Translate(QStringLiteral("?"), id);
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// Keeps references to the table and the format, so both have to outlive it.
class Wypelniacz {
public:
    Wypelniacz(TPodsumowanieTabela& t, const MoneyFormat& f) : m_t(t), m_f(f) {}

    // Fills a row from column 0 on. The at() calls throw std::out_of_range if a row or a cell
    // beyond the table is written.
    void wiersz(int w, std::initializer_list<QString> komorki)
    {
        int k = 0;
        for (const QString& s : komorki) m_t.tekst.at(static_cast<size_t>(w)).at(static_cast<size_t>(k++)) = s;
    }
    QString kwota(Currency c) const { return m_f.formatCurrency(c, 2); }

    // Label, discount text, cost net and gross, margin, selling net and gross.
    void pelny(int w, const QString& etykieta, const QString& rabat, Currency netto, Currency brutto,
               Currency nettoMarza, Currency bruttoMarza)
    {
        // The margin is derived here as selling net minus cost net: 100 and 120 show 20.
        wiersz(w, {etykieta, rabat, kwota(netto), kwota(brutto), kwota(nettoMarza - netto), kwota(nettoMarza),
                   kwota(bruttoMarza)});
    }
    // Group rows show amounts after the group's own discount, with its text in the second column.
    void grupa(int w, const QString& etykieta, const TElementSuma& s)
    {
        pelny(w, etykieta, s.Rabat, s.netto_z_rabatem(), s.brutto_z_rabatem(), s.netto_z_marza_z_rabatem(),
              s.brutto_z_marza_z_rabatem());
    }

private:
    TPodsumowanieTabela& m_t;
    const MoneyFormat& m_f;
};

}  // namespace

int PodsumowanieIdRodzaju(TTypDok typ)
{
    switch (typ) {
    case tdOferta: return 22;
    case tdZamowienie: return 189;
    case tdZamUslug: return 29;
    case tdZlecenie: return 250;
    default: return 0;
    }
}

TPodsumowanieTabela BudujPodsumowanie(const TDokumentSuma& s, const TPodsumowanieGrupy& g, TTypDok typ,
                                      const MoneyFormat& format)
{
    TPodsumowanieTabela t;
    Wypelniacz w(t, format);
    if (typ == tdZlecenie) {
        // In this layout g.uslugi is not consulted, so services get no row of their own, and the
        // group amounts are the ones before discount.
        t.waski = true;
        w.wiersz(0, {QString(), QString(), tekst(kTxtNetto), tekst(kTxtBrutto)});
        int n = 0;
        if (g.okna) {
            n = 1;
            w.wiersz(n, {tekst(kTxtOkna), QString(), w.kwota(s.Okna.netto()), w.kwota(s.Okna.brutto())});
        }
        if (g.dodatki) {
            ++n;
            w.wiersz(n, {tekst(kTxtDodatki), QString(), w.kwota(s.Dodatki.netto()), w.kwota(s.Dodatki.brutto())});
        }
        t.i_razem = n + 1;
        w.wiersz(n + 1, {tekst(kTxtRazem), QString(), w.kwota(s.Zlecenie.netto()), w.kwota(s.Zlecenie.brutto())});
        return t;
    }

    w.wiersz(0, {QString(), QStringLiteral("+/-"), tekst(kTxtNetto), tekst(kTxtBrutto), tekst(kTxtMarza),
                 tekst(kTxtNetto), tekst(kTxtBrutto)});
    // n is the last row written. Windows and services without add-ons take rows 1 and 2, and the
    // total takes row 3. With all three groups the total is row 4 and the discount row 5, the last
    // of the six, so one more group would not fit.
    int n = 0;
    if (g.okna) w.grupa(++n, tekst(kTxtOkna), s.Okna);
    if (g.dodatki) w.grupa(++n, tekst(kTxtDodatki), s.Dodatki);
    if (g.uslugi) w.grupa(++n, tekst(kTxtUslugi), s.Uslugi);

    // A service order has its own total; the other kinds reaching this point use the total of the
    // whole document.
    const TElementSuma& r = typ == tdZamUslug ? s.ZamUslug : s.Dokument;
    t.i_razem = n + 1;
    w.pelny(n + 1, tekst(kTxtRazem), QString(), r.netto(), r.brutto(), r.netto_z_marza(), r.brutto_z_marza());
    // The factor 1.0 means no document discount or surcharge. Otherwise a second, unlabelled row
    // repeats the total with it applied; being after i_razem, it is bold too.
    if (r.Rabat_wspolczynnik != 1.0)
        w.pelny(n + 2, QString(), r.Rabat, r.netto_z_rabatem(), r.brutto_z_rabatem(), r.netto_z_marza_z_rabatem(),
                r.brutto_z_marza_z_rabatem());
    return t;
}
