/*
 * Adds up the position lists of a document by VAT rate and combines the group sums into the totals
 * of the document, its service order and its production order. TDokumentSuma::sumuj clears
 * everything, then policz sums the three lists row by row and passes each group's rates on to the
 * documents it belongs to. The group sums must be complete first, because the documents are built
 * from them and not from the rows. Summing leaves a non-empty list on its last row, so a caller
 * that needs the old position creates a TMiejscaPozycji beforehand.
 */
#include "documents/model/UDokumentSuma.h"

#include "common/AppError.h"
#include "common/Money.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/LiczbaTekst.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

// ---------------------------------------------------------------------------
// TVatList

int TVatList::FindIndexByVat(double stawka)
{
    // Reset first, so a failed search leaves Index at -1 and not at an earlier hit.
    FIndex = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->vat == stawka) {
            FIndex = static_cast<int>(i);
            break;
        }
    }
    return FIndex;
}

int TVatList::AddVat(double stawka)
{
    if (FindIndexByVat(stawka) < 0) {
        // Entries are held by pointer, so a TVat reference stays valid when a later rate makes the
        // vector grow; Clear ends it.
        m_items.push_back(std::make_unique<TVat>(stawka));
        FIndex = static_cast<int>(m_items.size()) - 1;
    }
    return FIndex;
}

void TVatList::Clear()
{
    m_items.clear();
    FIndex = -1;
}

// ---------------------------------------------------------------------------
// TElementSuma

#define ZORVA_SUMA_POLA(pole)                                           \
    Currency TElementSuma::pole() const                                 \
    {                                                                   \
        Currency s;                                                     \
        for (int i = 0; i < vat.Count(); ++i) s += vat.Items(i).pole;   \
        return s;                                                       \
    }
// Each use defines one getter that adds the field of the same name over the rates; a total without
// rates gives zero.
ZORVA_SUMA_POLA(netto)
ZORVA_SUMA_POLA(brutto)
ZORVA_SUMA_POLA(netto_z_rabatem)
ZORVA_SUMA_POLA(brutto_z_rabatem)
ZORVA_SUMA_POLA(netto_z_marza)
ZORVA_SUMA_POLA(brutto_z_marza)
ZORVA_SUMA_POLA(netto_z_marza_z_rabatem)
ZORVA_SUMA_POLA(brutto_z_marza_z_rabatem)
ZORVA_SUMA_POLA(netto_cen)
ZORVA_SUMA_POLA(brutto_cen)
#undef ZORVA_SUMA_POLA

void TElementSuma::zeruj()
{
    vat.Clear();
    Rabat.clear();
    Rabat_wspolczynnik = 1.0;
}

void TOknoSuma::zeruj()
{
    TElementSuma::zeruj();
    Ilosc = 0;
    m2Okien = mboOkien = mbSzerOkien = 0.0;
}

namespace {

// The discount as shown: (1 - factor) x -100 followed by " %".
QString rabatTekst(double f, const MoneyFormat& format)
{
    // A factor of 0.95 gives -5, a discount; 1.05 gives 5, a surcharge.
    return LiczbaTekst((1.0 - f) * -100.0, format) + QStringLiteral(" %");
}

// A cell without a value counts as zero.
Currency kwotaW(zdb::Dataset& ds, int row, int field)
{
    const QVariant v = ds.valueAt(row, field);
    return v.isValid() ? Currency::fromDouble(v.toDouble()) : Currency();
}

}  // namespace

// The template body can stay in this file because its callers are here too. Rabat_wspolczynnik
// must be set before the call, and the sums are added to whatever `vat` already holds.
template <typename F>
void TElementSuma::sumujWiersze(zdb::Dataset& ds, F&& wiersz)
{
    if (!ds.isOpen()) return;
    // A pending edit is settled before the rows are read.
    ds.checkBrowseMode();
    // Field positions are looked up once, before the loop, and a row is then read by index.
    auto idx = [&ds](const char* n) { return ds.field(QString::fromLatin1(n)).index(); };
    const int fVat = idx("VAT");
    const int fNetto = idx("_wartosc_netto"), fBrutto = idx("_wartosc_brutto");
    const int fNettoM = idx("_wartosc_netto_marza"), fBruttoM = idx("_wartosc_brutto_marza");
    const int fNettoC = idx("_wartosc_netto_cen"), fBruttoC = idx("_wartosc_brutto_cen");
    const double f = Rabat_wspolczynnik;
    // The rows are read where they stand; the list then ends on its last
    // row, as a walk through it would leave it.
    ds.disableControls();
    try {
        for (int row = 0; row < ds.recordCount(); ++row) {
            TVat& t = vat.Items(vat.AddVat(ds.valueAt(row, fVat).toDouble()));
            const Currency netto = RoundMoney(kwotaW(ds, row, fNetto));
            const Currency brutto = RoundMoney(kwotaW(ds, row, fBrutto));
            const Currency nettoM = kwotaW(ds, row, fNettoM);
            const Currency bruttoM = kwotaW(ds, row, fBruttoM);
            // The group discount does not touch the cost: the plain and the discounted cost sums
            // get the same amount. It acts on the margin values below.
            t.netto += netto;
            t.netto_z_rabatem += netto;
            t.brutto += brutto;
            t.brutto_z_rabatem += brutto;
            t.netto_z_marza += RoundMoney(nettoM);
            t.brutto_z_marza += RoundMoney(bruttoM);
            // The factor is applied to the unrounded value and the product is rounded once. With
            // 10.026 and 0.9 that is 9.0234, so 9.02; rounding first would give 10.03 * 0.9 =
            // 9.027, so 9.03.
            t.netto_z_marza_z_rabatem += RoundMoney(nettoM * f);
            t.brutto_z_marza_z_rabatem += RoundMoney(bruttoM * f);
            t.netto_cen += RoundMoney(kwotaW(ds, row, fNettoC));
            t.brutto_cen += RoundMoney(kwotaW(ds, row, fBruttoC));
            wiersz(row);
        }
        if (!ds.isEmpty()) ds.last();
    } catch (...) {
        ds.enableControls();
        throw;
    }
    ds.enableControls();
}

void TOknoSuma::sumuj(TFDokumentDM& dm)
{
    // The factor is set first because sumujWiersze reads it. The piece and metre counters restart
    // here but the rates do not, so calling this again without zeruj would count the rows twice.
    Rabat_wspolczynnik = dm.DajRabatOkna();
    Rabat = rabatTekst(Rabat_wspolczynnik, dm.FormatKwot());
    Ilosc = 0;
    m2Okien = mboOkien = mbSzerOkien = 0.0;
    zdb::Dataset& ds = dm.Okno_IBQ;
    if (!ds.isOpen()) return;
    const int fIlosc = ds.field(QStringLiteral("ILOSC")).index();
    const int fSzer = ds.field(QStringLiteral("SZER")).index();
    const int fWys = ds.field(QStringLiteral("WYS")).index();
    sumujWiersze(ds, [&](int row) {
        const int ilosc = ds.valueAt(row, fIlosc).toInt();
        // Sizes are divided by 1000 to get metres. Two pieces of 1200 x 1500 add 2 * (2.4 + 3.0) =
        // 10.8 to the perimeter, 2 * 1.8 = 3.6 to the area and 2.4 to the width.
        const double szer = ds.valueAt(row, fSzer).toInt() / 1000.0;
        const double wys = ds.valueAt(row, fWys).toInt() / 1000.0;
        Ilosc += ilosc;
        mboOkien += ilosc * (2 * szer + 2 * wys);
        m2Okien += ilosc * (szer * wys);
        mbSzerOkien += ilosc * szer;
    });
}

void TDodatekSuma::sumuj(TFDokumentDM& dm)
{
    Rabat_wspolczynnik = dm.DajRabatDodatki();
    Rabat = rabatTekst(Rabat_wspolczynnik, dm.FormatKwot());
    sumujWiersze(dm.Dodatek_IBQ, [](int) {});
}

void TUslugaSuma::sumuj(TFDokumentDM& dm)
{
    Rabat_wspolczynnik = dm.DajRabatUslugi();
    Rabat = rabatTekst(Rabat_wspolczynnik, dm.FormatKwot());
    sumujWiersze(dm.Usluga_IBQ, [](int) {});
}

// ---------------------------------------------------------------------------
// TDokumentSuma

TDokumentSuma::TDokumentSuma(TFDokumentDM* dm) : m_dm(dm) {}

void TDokumentSuma::zeruj()
{
    // The casts give the list one element type. The call is virtual, so Okna also clears its
    // pieces and metres.
    for (TElementSuma* e : {static_cast<TElementSuma*>(&Okna), static_cast<TElementSuma*>(&Dodatki),
                            static_cast<TElementSuma*>(&Uslugi), &Dokument, &ZamUslug, &Zlecenie})
        e->zeruj();
}

namespace {

// The cost and selling values of a group, after its discount, at the same rate of `cel`.
void dodajDoDokumentu(TElementSuma& cel, const TVat& z)
{
    // The group's discounted values enter as the document's undiscounted ones, so the two
    // discounts multiply. A selling value of 100 with group factor 0.95 enters as 95, and a
    // document factor of 0.9 then makes it 85.50.
    TVat& t = cel.vat.Items(cel.vat.AddVat(z.vat));
    t.netto += z.netto_z_rabatem;
    t.brutto += z.brutto_z_rabatem;
    t.netto_z_marza += z.netto_z_marza_z_rabatem;
    t.brutto_z_marza += z.brutto_z_marza_z_rabatem;
}

// The cost and list values of a group at the production order's rate.
void dodajDoZlecenia(TElementSuma& zlecenie, double stawka, const TVat& z)
{
    // The group's own rate is dropped: sums at 8 and 23 percent end up in the same entry for
    // `stawka`.
    TVat& t = zlecenie.vat.Items(zlecenie.vat.AddVat(stawka));
    t.netto += z.netto;
    t.brutto += z.brutto;
    t.netto_cen += z.netto_cen;
    t.brutto_cen += z.brutto_cen;
}

// The document discount once on the sums of a rate.
void rabatDokumentu(TVat& t, double d)
{
    // These are assignments from the undiscounted sums, so repeating the call after more has been
    // added recomputes the result and does not discount twice. The cost is rounded but not reduced
    // by `d`.
    t.netto_z_rabatem = RoundMoney(t.netto);
    t.brutto_z_rabatem = RoundMoney(t.brutto);
    t.netto_z_marza_z_rabatem = RoundMoney(t.netto_z_marza * d);
    t.brutto_z_marza_z_rabatem = RoundMoney(t.brutto_z_marza * d);
}

}  // namespace

void TDokumentSuma::policz(TFDokumentDM& dm)
{
    // The display fields follow the current rate, settings and document kind.
    for (zdb::Dataset* ds : {&dm.Okno_IBQ, &dm.Dodatek_IBQ, &dm.Usluga_IBQ}) ds->refreshCalcFields();

    Okna.sumuj(dm);
    Dodatki.sumuj(dm);
    Uslugi.sumuj(dm);

    const double d = dm.DajRabatDokument();
    // Zlecenie is left out and keeps factor 1 and an empty text from zeruj.
    for (TElementSuma* e : {&Dokument, &ZamUslug}) {
        e->Rabat_wspolczynnik = d;
        e->Rabat = rabatTekst(d, dm.FormatKwot());
    }
    const double vatZlec = dm.DajVATZlec();

    for (int i = 0; i < Okna.vat.Count(); ++i) {
        dodajDoDokumentu(Dokument, Okna.vat[i]);
        dodajDoZlecenia(Zlecenie, vatZlec, Okna.vat[i]);
    }
    const bool dodatkiDoZlecenia = dm.DodatkiDozlec() != 0;
    for (int i = 0; i < Dodatki.vat.Count(); ++i) {
        dodajDoDokumentu(Dokument, Dodatki.vat[i]);
        if (dodatkiDoZlecenia) dodajDoZlecenia(Zlecenie, vatZlec, Dodatki.vat[i]);
    }
    const TTypDok typ = dm.TypDok();
    // Services belong to an offer unconditionally, and to an order when UslugiDoZam is nonzero.
    // For every other kind they go to ZamUslug.
    const bool uslugiWDokumencie = typ == tdOferta || (typ == tdZamowienie && dm.UslugiDoZam() != 0);
    for (int i = 0; i < Uslugi.vat.Count(); ++i) {
        if (uslugiWDokumencie) {
            dodajDoDokumentu(Dokument, Uslugi.vat[i]);
        } else {
            dodajDoDokumentu(ZamUslug, Uslugi.vat[i]);
            // Index() is still the rate that dodajDoDokumentu has just added to, so this must
            // follow it directly.
            rabatDokumentu(ZamUslug.vat.Items(ZamUslug.vat.Index()), d);
        }
    }
    // Runs after all groups are in, because windows, add-ons and services with the same rate share
    // one entry.
    for (int i = 0; i < Dokument.vat.Count(); ++i) {
        TVat& t = Dokument.vat[i];
        rabatDokumentu(t, d);
        t.netto_cen = RoundMoney(t.netto_cen);
        t.brutto_cen = RoundMoney(t.brutto_cen);
    }
}

bool TDokumentSuma::sumuj()
{
    zeruj();
    m_blad.clear();
    TFDokumentDM* dm = m_dm;
    // Without a module nothing is summed, and the totals stay at the zeros just set.
    if (!dm) return true;
    try {
        policz(*dm);
        return true;
    } catch (const zdb::DbError& e) {
        m_blad = e.message();
    } catch (const AppError& e) {
        m_blad = e.message();
    } catch (const std::exception& e) {
        m_blad = QString::fromUtf8(e.what());
    }
    // No part of a document is shown as its total.
    zeruj();
    dm->context().messages().show(platform::MessageIcon::Error, QStringLiteral("Error..."), m_blad);
    return false;
}

TMiejscaPozycji::TMiejscaPozycji(TFDokumentDM& dm)
{
    // A closed or empty list has no row to remember, so wroc() leaves it alone. The datasets are
    // held by plain pointer and must outlive this object.
    for (zdb::Dataset* ds : {&dm.Okno_IBQ, &dm.Dodatek_IBQ, &dm.Usluga_IBQ})
        if (ds->isOpen() && !ds->isEmpty()) m_miejsca.push_back({ds, ds->bookmark()});
}

TMiejscaPozycji::~TMiejscaPozycji()
{
    // An exception leaving a destructor would end the program, so a failed return is swallowed
    // here; an explicit wroc() lets it through.
    try {
        wroc();
    } catch (...) {
        // The lists stay where the walk left them; the error was the walk's to report.
    }
}

void TMiejscaPozycji::wroc()
{
    // A list that was closed, lost the row or already stands on it is skipped. The bookmarks are
    // kept, so the destructor goes back once more even after an explicit call.
    for (const Miejsce& m : m_miejsca)
        if (m.ds->isOpen() && m.ds->bookmarkValid(m.zakladka) && m.ds->bookmark() != m.zakladka)
            m.ds->gotoBookmark(m.zakladka);
}
