/*
 * Carries out the actions on a document's windows, add-ons and services. InstalujPozycje registers
 * one handler per action name; a handler finds the list to work on from the active tab of
 * PageControl1, changes it through TFDokumentDM or a dialog, then sets the window's unsaved mark
 * and refreshes the preview and the action states as needed. Copying and importing run inside
 * WSavepoincie, which turns errors into a message and a false result. Invoices made from a
 * document use the invoice window's own transaction instead.
 */
#include "documents/window/UDokumentPozycje.h"
#include "documents/window/UDokumentRabaty.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTabWidget>

#include "common/AppError.h"
#include "common/Common.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "common/UCzekaj.h"
#include "common/UKopiuj.h"
#include "documents/model/DokumentDM.h"
#include "documents/positions/UDokDodatek.h"
#include "documents/window/UDokument.h"
#include "documents/invoices/FakturaLogika.h"
#include "documents/invoices/FakturaZDokumentu.h"
#include "documents/invoices/UFaktura.h"
#include "documents/positions/UOknoEdit1.h"
#include "documents/discounts/UVat.h"
#include "documents/discounts/UWaluta.h"
#include "documents/window/UZmiana1.h"
#include "documents/discounts/VatDokumentu.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace {

const char* kFiltr = "Okna *.okn (*.okn)";

// The tab index is used directly as TDokPozycje, so the order of the tabs must match that enum.
// With no current tab Qt returns -1, which becomes 0, the first page.
TDokPozycje zakladka(const TFDokument& o)
{
    return TDokPozycje(std::max(0, o.PageControl1->currentIndex()));
}

bool pusta(zdb::Dataset& ds)
{
    return !ds.isOpen() || ds.isEmpty();
}

// New, Edycja, Rysunek and Opis: one handler; `strona` is the editor's page
// (-1 for a new position).
void edycja(TFDokument& o, int strona)
{
    TFDokumentDM& dm = o.dm();
    const bool nowy = strona < 0;
    // A cancelled editor leaves the document as it was, the unsaved mark too.
    const bool bylo = o.BylaZmiana();
    switch (zakladka(o)) {
    case dpOkna:
        o.Okno_DBG->clearMarks();
        if (!nowy && pusta(dm.Okno_IBQ)) break;
        // Cleared before the editor opens, so that the flag read afterwards tells about this
        // editing session only.
        dm.ResetBylaZmianaOkna();
        // A new position has strona -1 and opens on page 0; the nowy argument is what tells the
        // editor to create a row.
        if (!EdytujOkno(&o, dm, nowy, std::max(0, strona))) o.setBylaZmiana(bylo);
        else if (dm.BylaZmianaOkna) {
            o.setBylaZmiana(true);
            dm.odswiezOkno();
        }
        o.OdswiezPodglad();
        break;
    case dpDodatki:
        if (strona > 0) break;   // Rysunek and Opis are for windows
        if (!nowy && pusta(dm.Dodatek_IBQ)) break;
        // The editor call must stay on the left of "||": with bylo first, an already changed
        // document would skip the dialog altogether. The right side keeps an earlier unsaved mark
        // when the editor reports no change.
        o.setBylaZmiana(EdytujDodatek(&o, dm, false, nowy, o.PageControl1->tabText(dpDodatki)) || bylo);
        break;
    case dpUslugi:
        if (strona > 0) break;
        o.Usluga_DBG->clearMarks();
        if (!nowy && pusta(dm.Usluga_IBQ)) break;
        o.setBylaZmiana(EdytujDodatek(&o, dm, true, nowy, o.PageControl1->tabText(dpUslugi)) || bylo);
        break;
    }
    o.UstawAkcje();
}

void usun(TFDokument& o)
{
    TFDokumentDM& dm = o.dm();
    const TDokPozycje z = zakladka(o);
    // Add-ons and services are separate datasets but share the key column DODATEK_ID, which is why
    // only windows need a different key name here and in kopiuj.
    zdb::Dataset& ds = z == dpOkna ? dm.Okno_IBQ : z == dpDodatki ? dm.Dodatek_IBQ : dm.Usluga_IBQ;
    if (!pusta(ds)) {
        const auto odp = platform::messageService().ask(
            platform::MessageIcon::Question, o.windowTitle(), Translate(QStringLiteral("Usunąć wybrany element?"), 103),
            platform::MessageButtons::YesNo, platform::MessageAnswer::Yes);
        if (odp == platform::MessageAnswer::Yes) {
            // Marked before the delete, so a delete that fails halfway still leaves the document
            // flagged as unsaved.
            o.setBylaZmiana(true);
            ds.deleteRecord();
            // Numbering runs after the row is gone, so that it works on the remaining positions.
            dm.PonumerujLP(ds, z == dpOkna ? QStringLiteral("OKNO_ID") : QStringLiteral("DODATEK_ID"));
            if (z == dpOkna) o.OdswiezPodglad();
        }
    }
    o.UstawAkcje();
}

void kopiuj(TFDokument& o)
{
    TFDokumentDM& dm = o.dm();
    const TDokPozycje z = zakladka(o);
    zdb::Dataset& ds = z == dpOkna ? dm.Okno_IBQ : z == dpDodatki ? dm.Dodatek_IBQ : dm.Usluga_IBQ;
    if (pusta(ds)) return;
    // The key is read before the copy starts, while the cursor still stands on the chosen row.
    const int id = ds.field(z == dpOkna ? QStringLiteral("OKNO_ID") : QStringLiteral("DODATEK_ID")).asInteger();
    o.setBylaZmiana(true);
    WSavepoincie(o, [&] {
        TFCzekaj czekaj(&o);
        czekaj.show();
        // Lets the wait window paint itself before the copy blocks the event loop.
        QApplication::processEvents();
        TKopiuj k(dm.mainDM().IBDatabase1(), &o);
        k.DOKUMENT_ID = o.DOKUMENT_ID;
        // The copy goes to the end of its own list: if the last LP is 4, it gets 5.
        k.NEW_LP = dm.OstatnieLP(z == dpOkna ? teOkno : z == dpDodatki ? teDodatek : teUsluga) + 1;
        if (z == dpOkna) k.KopiujOkno(id);
        else k.KopiujDodatek(id);
    });
    // TKopiuj works on the database and not through this dataset, so the list is read again. This
    // also runs after a failed copy, because WSavepoincie shows the error and returns instead of
    // throwing.
    if (z == dpOkna) dm.odswiezOkno();
    else if (z == dpDodatki) dm.OdswiezDodatek();
    else dm.OdswiezUsluge();
    if (ds.isOpen()) ds.last();
    o.UstawAkcje();
}

void przesun(TFDokument& o, int klawisz)
{
    TFDokumentDM& dm = o.dm();
    const TDokPozycje z = zakladka(o);
    zdb::Dataset& ds = z == dpOkna ? dm.Okno_IBQ : z == dpDodatki ? dm.Dodatek_IBQ : dm.Usluga_IBQ;
    if (pusta(ds)) return;
    o.setBylaZmiana(true);
    if (z == dpOkna) {
        // The side panel follows once, after the move.
        auto poScroll = ds.afterScroll;
        ds.afterScroll = nullptr;
        try {
            dm.mainDM().ZamienPozycje(ds, klawisz);
            if (klawisz == VK_UP) ds.prior();
            else ds.next();
        } catch (...) {
            ds.afterScroll = poScroll;
            throw;
        }
        ds.afterScroll = poScroll;
        // Called by hand once, to make up for the scroll events held back above.
        if (poScroll) poScroll(ds);
    } else {
        dm.mainDM().ZamienPozycje(ds, klawisz);
        if (klawisz == VK_UP) ds.prior();
        else ds.next();
    }
    o.UstawAkcje();
}

void zapiszOkno(TFDokument& o)
{
    TFDokumentDM& dm = o.dm();
    if (pusta(dm.Okno_IBQ)) return;
    QString plik = QFileDialog::getSaveFileName(&o, QString(), QString(), QString::fromLatin1(kFiltr));
    // An empty path means that the file dialog was cancelled.
    if (plik.isEmpty()) return;
    if (!plik.contains(QLatin1Char('.'))) plik += QStringLiteral(".okn");
    TFCzekaj czekaj(&o);
    czekaj.show();
    QApplication::processEvents();
    TKopiuj k(dm.mainDM().IBDatabase1(), &o);
    k.ZapiszOkno(dm.Okno_IBQ.field(QStringLiteral("OKNO_ID")).asInteger(), plik);
}

void wycenWszystko(TFDokument& o)
{
    o.setSkrolowanie(true);
    try {
        o.dm().WycenWszystko();
    } catch (...) {
        // The mark is set on failure as well, since the run may have re-priced some positions
        // before it stopped.
        o.setBylaZmiana(true);
        o.setSkrolowanie(false);
        throw;
    }
    o.setBylaZmiana(true);
    // Scrolling mode ends before the preview is refreshed, the same order as in zmianaOkien.
    o.setSkrolowanie(false);
    o.OdswiezPodglad();
}

// The bulk change (F7): the lists and the side panel stay still while the
// dialog loads and applies, and catch up once at the end.
void zmianaOkien(TFDokument& o)
{
    o.setSkrolowanie(true);
    // Remembers that OpenTables has already run, so the end of the function does not refresh the
    // preview a second time. A plain cancel sets neither ok nor wycofano, and then only the
    // preview is refreshed.
    bool przeczytane = false;
    try {
        bool wycofano = false;
        const bool ok = ZmienOkna(&o, o.dm(), o.Okno_DBG, &wycofano);
        // A failed run was rolled back: the lists are read again (they may
        // hold what it posted), and the document is not marked changed.
        if (ok) o.setBylaZmiana(true);
        if (ok || wycofano) {
            o.setSkrolowanie(false);
            o.OpenTables();
            przeczytane = true;
        }
    } catch (...) {
        o.setSkrolowanie(false);
        o.UstawAkcje();
        throw;
    }
    o.setSkrolowanie(false);
    if (!przeczytane) o.OdswiezPodglad();
    o.UstawAkcje();
}

// VAT of the whole document: the rate is read as a number and bound; a text
// that is not a rate from 0 to 100 is refused with a message, an empty one
// changes nothing.
void vat(TFDokument& o)
{
    TFDokumentDM& dm = o.dm();
    TDokumentMainServices& m = dm.mainDM();
    QString tekst;
    {
        // The inner block destroys the dialog before the update begins; the chosen text is copied
        // out first because the combo box goes away with it.
        TFVat f(m.IBDatabase1(), m.IBTransaction1(), &o);
        if (f.exec() != QDialog::Accepted) {
            o.UstawAkcje();
            return;
        }
        tekst = f.VAT_CB->currentText().trimmed();
    }
    if (!tekst.isEmpty()) {
        // An empty optional stands for text that is not a valid rate. Comparing with a number
        // would not do, since 0 is a valid rate.
        const std::optional<double> stawka = ParsujVat(tekst);
        if (!stawka) {
            platform::messageService().show(
                platform::MessageIcon::Warning, o.windowTitle(),
                Translate(QStringLiteral("Nieprawidłowa stawka VAT: %1"), kTxtZlaStawkaVat).arg(tekst));
        } else {
            TFCzekaj czekaj(&o);
            czekaj.show();
            o.setBylaZmiana(true);
            ZmienVatDokumentu(m, o.DOKUMENT_ID, *stawka);
            // ZmienVatDokumentu is given the document id and not the datasets, so the three lists
            // are refreshed afterwards, each by its key column.
            m.DBRefresh(dm.Okno_IBQ, QStringLiteral("okno_id"));
            m.DBRefresh(dm.Dodatek_IBQ, QStringLiteral("dodatek_id"));
            m.DBRefresh(dm.Usluga_IBQ, QStringLiteral("dodatek_id"));
            o.OdswiezPodglad();
        }
    }
    o.UstawAkcje();
}

// Reads the rows of one position list into plain values for LinieFakturyZDokumentu. Windows supply
// their dimensions, while add-ons and services supply price, margin and discount; the fields of
// the other kind keep their defaults. A closed or empty list gives an empty vector.
std::vector<TPozycjaDoFaktury> pozycjeDoFaktury(zdb::Dataset& ds, bool okna)
{
    std::vector<TPozycjaDoFaktury> out;
    if (pusta(ds)) return out;
    const int rec = ds.recNo();
    // The loop moves the real cursor of a list on screen, so the controls and the scroll handler
    // are switched off, or the window would redraw for each row.
    ds.disableControls();
    auto poScroll = ds.afterScroll;
    ds.afterScroll = nullptr;
    try {
        for (ds.first(); !ds.eof(); ds.next()) {
            TPozycjaDoFaktury p;
            p.nazwa = ds.field(QStringLiteral("_nazwa")).asString();
            if (okna) {
                p.szer = ds.field(QStringLiteral("SZER")).asInteger();
                p.wys = ds.field(QStringLiteral("WYS")).asInteger();
            } else {
                p.cena = ds.field(QStringLiteral("CENA")).asDouble();
                p.marza = ds.field(QStringLiteral("MARZA")).asDouble();
                p.rabat = ds.field(QStringLiteral("RABAT")).asDouble();
            }
            p.ilosc = ds.field(QStringLiteral("ILOSC")).asDouble();
            p.jm = ds.field(QStringLiteral("JM")).asString();
            p.vat = ds.field(QStringLiteral("VAT")).asDouble();
            p.cenaNettoMarza = ds.field(QStringLiteral("_cena_netto_marza")).asDouble();
            out.push_back(p);
        }
    } catch (...) {
        ds.afterScroll = poScroll;
        ds.enableControls();
        throw;
    }
    ds.first();
    // The cursor is moved back by stepping from the first row by the saved number, while the
    // handler and the controls are still off.
    ds.moveBy(rec);
    ds.afterScroll = poScroll;
    ds.enableControls();
    return out;
}

// An invoice or delivery note from the document. Any error while it is made
// rolls back the invoice's own transaction and the window is not shown.
void fakturaZDokumentu(TFDokument& o, TFakturaZDok rodzaj)
{
    TFDokumentDM& dm = o.dm();
    zdb::Dataset& dok = dm.Dokument_IBQ;
    if (pusta(dok)) return;
    TFFaktura f(&o, dm.mainDM());
    TFakturaLogika& c = f.core();
    try {
        f.KLIENT_ID = dok.field(QStringLiteral("KLIENT_ID")).asInteger();
        f.SetFakturaTyp(rodzaj == TFakturaZDok::Wz ? ftWZ : ftFaktura);
        f.OpenTables();
        // The invoice tables must be open before the new row is made, and the type is set before
        // both.
        f.NowaFaktura();
        zdb::Dataset& h = c.Faktura_IBQ;
        if (!h.isEditing()) h.edit();
        for (const char* pole : {"KLIENT_ADRES", "WALUTA", "KURS"})
            h.field(QString::fromLatin1(pole)).setValue(dok.field(QString::fromLatin1(pole)).value());
        double kurs = dm.DajKurs();
        // Written as a negated comparison so that zero, negative and NaN rates all become 1; the
        // rate is a divisor below.
        if (!(kurs > 0)) kurs = 1;
        // The advance is divided by the document's rate and then rounded as money: an advance of
        // 1000 at a rate of 4 gives 250.
        h.field(QStringLiteral("ZALICZKA")).setCurrency(
            RoundMoney(Currency::fromDouble(dok.field(QStringLiteral("ZALICZKA")).asDouble() / kurs)));
        h.field(QStringLiteral("DOKUMENT_ID")).setInteger(o.DOKUMENT_ID);
        // The header is posted before the lines are appended, so the invoice row exists when its
        // lines are written.
        h.post();
        // The four discounts travel as one aggregate in this fixed order: windows, add-ons,
        // services, whole document. Swapping two would still compile.
        const TCzynnikiFaktury cz{dm.DajRabatOkna(), dm.DajRabatDodatki(), dm.DajRabatUslugi(), dm.DajRabatDokument()};
        const auto linie = LinieFakturyZDokumentu(rodzaj, pozycjeDoFaktury(dm.Okno_IBQ, true),
                                                  pozycjeDoFaktury(dm.Dodatek_IBQ, false),
                                                  pozycjeDoFaktury(dm.Usluga_IBQ, false), cz, kurs,
                                                  dm.UslugiDoZam() == 1);
        zdb::Dataset& el = c.FakturaEl_IBQ;
        for (const TLiniaFaktury& l : linie) {
            el.append();
            el.field(QStringLiteral("NAZWA")).setString(l.nazwa);
            el.field(QStringLiteral("ILOSC")).setValue(l.ilosc);
            el.field(QStringLiteral("JM")).setString(l.jm);
            el.field(QStringLiteral("CENA")).setValue(l.cena);
            el.field(QStringLiteral("VAT")).setValue(l.vat);
            el.post();
        }
        el.reopen();
        f.pokazNaglowek();
    } catch (const zdb::AbortOperation&) {
        c.faktura_IBT.rollbackRetaining();
        return;
    } catch (const std::exception& e) {
        try {
            c.faktura_IBT.rollbackRetaining();
        } catch (...) {
        }
        ShowError(platform::errorText(e));
        return;
    }
    // The window opens only once the invoice is complete. It stands outside the try block, so
    // errors raised while the user works in it are not handled by the rollback above.
    f.exec();
    o.UstawAkcje();
}

void waluta(TFDokument& o)
{
    TFDokumentDM& dm = o.dm();
    TDokumentMainServices& m = dm.mainDM();
    bool ok = false;
    {
        TFWaluta f(m, dm.Dokument_IBQ, &o);
        ok = f.exec() == QDialog::Accepted;
        // A rejected dialog may leave the header row in edit state; cancelling drops those field
        // values.
        if (!ok && dm.Dokument_IBQ.isEditing()) dm.Dokument_IBQ.cancel();
    }
    if (ok) {
        TFCzekaj czekaj(&o);
        czekaj.show();
        o.setBylaZmiana(true);
        // This format is shared by the whole program. It is changed before the lists are
        // refreshed, so that their amounts are drawn with the new currency text.
        ProgramMoneyFormat().currencyString = dm.Dokument_IBQ.field(QStringLiteral("WALUTA")).asString();
        m.DBRefresh(dm.Okno_IBQ, QStringLiteral("okno_id"));
        m.DBRefresh(dm.Dodatek_IBQ, QStringLiteral("dodatek_id"));
        m.DBRefresh(dm.Usluga_IBQ, QStringLiteral("dodatek_id"));
        o.OdswiezPodglad();
    }
    o.UstawAkcje();
}

}  // namespace

bool WSavepoincie(TFDokument& o, const std::function<void()>& krok)
{
    TDokumentMainServices& m = o.dm().mainDM();
    // The savepoint name is fixed and RabatCalosci uses it too, so a step must not set "sp1"
    // itself: the rollback below would then no longer return to this point.
    m.SetSavePoint(QStringLiteral("sp1"));
    QString blad;
    try {
        krok();
        return true;
    } catch (const zdb::AbortOperation&) {
    } catch (const zdb::DbError& e) {
        blad = e.message() + QLatin1Char('\r') + QString::number(e.sqlCode());
    } catch (const std::exception& e) {
        blad = QString::fromUtf8(e.what());
    }
    try {
        m.RollbackSavePoint(QStringLiteral("sp1"));
    } catch (const std::exception& e) {
        // A failed rollback is added to the first error and does not replace it, so both are shown
        // together.
        blad += QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    if (!blad.isEmpty()) ShowError(blad);
    return false;
}

bool OtworzPlikOkna(TFDokument& o, const QString& plik)
{
    TFDokumentDM& dm = o.dm();
    const bool ok = WSavepoincie(o, [&] {
        TFCzekaj czekaj(&o);
        czekaj.show();
        QApplication::processEvents();
        TKopiuj k(dm.mainDM().IBDatabase1(), &o);
        k.DOKUMENT_ID = o.DOKUMENT_ID;
        // The imported window takes the next LP after the last one, as a copy does.
        k.NEW_LP = dm.OstatnieLP(teOkno) + 1;
        k.otworz(plik, WindowTransferTables());
    });
    o.setBylaZmiana(true);
    dm.odswiezOkno();
    if (dm.Okno_IBQ.isOpen()) dm.Okno_IBQ.last();
    o.UstawAkcje();
    return ok;
}

void InstalujPozycje(TFDokument& o)
{
    // The lambdas hold the window by plain pointer, so they must not be called after the window is
    // destroyed.
    TFDokument* w = &o;
    o.setObsluga(QStringLiteral("New_Action"), [w] { edycja(*w, -1); });
    o.setObsluga(QStringLiteral("Edit_Action"), [w] { edycja(*w, 0); });
    o.setObsluga(QStringLiteral("Rysunek_action"), [w] { edycja(*w, 1); });
    o.setObsluga(QStringLiteral("opis_Action"), [w] { edycja(*w, 3); });
    o.setObsluga(QStringLiteral("Del_Action"), [w] { usun(*w); });
    o.setObsluga(QStringLiteral("Kopiuj_Action"), [w] { kopiuj(*w); });
    o.setObsluga(QStringLiteral("MoveUp_Action"), [w] { przesun(*w, VK_UP); });
    o.setObsluga(QStringLiteral("moveDown_Action"), [w] { przesun(*w, VK_DOWN); });
    o.setObsluga(QStringLiteral("ZapiszOkno_Action"), [w] { zapiszOkno(*w); });
    o.setObsluga(QStringLiteral("otworzOkno_Action"), [w] {
        // The path is checked before the import, so cancelling the file dialog starts no
        // savepoint.
        const QString plik = QFileDialog::getOpenFileName(w, QString(), QString(), QString::fromLatin1(kFiltr));
        if (!plik.isEmpty()) OtworzPlikOkna(*w, plik);
    });
    o.setObsluga(QStringLiteral("WycenWszystko_Action"), [w] { wycenWszystko(*w); });
    o.setObsluga(QStringLiteral("Zmiana_Action"), [w] { zmianaOkien(*w); });
    o.setObsluga(QStringLiteral("Vat_Action"), [w] { vat(*w); });
    o.setObsluga(QStringLiteral("Waluta_Action"), [w] { waluta(*w); });
    o.setObsluga(QStringLiteral("FakturaOkna_action"), [w] { fakturaZDokumentu(*w, TFakturaZDok::Okna); });
    o.setObsluga(QStringLiteral("Wz_Action"), [w] { fakturaZDokumentu(*w, TFakturaZDok::Wz); });
    o.setObsluga(QStringLiteral("FakturaUsl_Action"), [w] { fakturaZDokumentu(*w, TFakturaZDok::Uslugi); });
    o.OtworzPlik = [w](const QString& plik) { OtworzPlikOkna(*w, plik); };
    InstalujRabaty(o);
}
