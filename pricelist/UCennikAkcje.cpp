/*
 * Carries out the window's commands on whichever list is active: m_aktywna names the list,
 * aktywnyZbior gives its dataset, and the grids supply the marked keys. Most commands check that
 * the list has a row, hand the work to a dialog, an editor or a set of SQL statements, then
 * refresh the window. Work that this code writes itself runs in the default transaction and ends
 * in commitRetaining or, on a database error, rollbackRetaining. Dialogs, editors and numbering
 * services are hooks that may be unset, and a command without its hook does nothing. Renumbering
 * goes by m_aktywna, so the right list has to be active before RenumberActive is called.
 */
#include "pricelist/UCennik.h"

// The price-list window's actions: new and edit through the catalogue
// editors, delete, moves and renumbering, copies, mark-downs, the dealer
// discount, the price tables, the type drawing, the imports and the export,
// and regrouping by drag and drop.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/UCzekaj.h"
#include "common/UKopiuj.h"
#include "drawing/DrawingServices.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/RabatDealerskiLogika.h"
#include "pricelist/UCennikWspolne.h"

using cennik::Lista;
using cennik::Zakladka;
using namespace cennik::okno;

namespace {

// The direction codes Przesun hands to ZamienPozycje. They are not Qt::Key values, so Qt::Key_Up
// or Qt::Key_Down cannot be passed in their place.
constexpr int kVkUp = 38;
constexpr int kVkDown = 40;

}  // namespace

// ---- Helpers ----------------------------------------------------------------------------

QString TFCennik::nazwaBiezaca(zdb::Dataset& ds, const QString& pole) { return tekst(ds, pole); }

// With zaznaczone false this returns the keys of every row, not of the unmarked ones. With true it
// returns only marked rows, so the list is empty when nothing is marked, and callers add the
// current row themselves. A missing or closed dataset also gives an empty list.
QStringList TFCennik::klucze(platform::DataGrid* g, const QString& pole, bool zaznaczone)
{
    QStringList out;
    zdb::Dataset* ds = g->dataset();
    if (!ds || !ds->isOpen()) return out;
    if (zaznaczone) {
        for (int r : g->markedRows()) out << wartosc(*ds, r, pole).toString();
    } else {
        for (int r = 0; r < ds->recordCount(); ++r) out << wartosc(*ds, r, pole).toString();
    }
    return out;
}

// Reads LP from the last row instead of searching for the highest, so the two agree only while the
// list is ordered by LP. An empty or closed list gives 0, which makes the first number 1 for
// callers that add one.
int TFCennik::lpOstatniego(zdb::Dataset& ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return 0;
    return wartosc(ds, ds.recordCount() - 1, QStringLiteral("LP")).toInt();
}

void TFCennik::ostatni(zdb::Dataset& ds)
{
    if (ds.isOpen()) ds.last();
}

// Runs the statements in order in the caller's transaction and does not commit. If one throws, the
// earlier ones are still pending, so the caller has to roll back. False means only that there was
// nothing to run.
bool TFCennik::wykonaj(const std::vector<cennik::Polecenie>& polecenia)
{
    if (polecenia.empty()) return false;
    for (const cennik::Polecenie& p : polecenia) baza().executeSql(p.sql, p.parametry);
    return true;
}

// Asks the database for the highest number in the active list. The symbols of the current system,
// parent group and item group are all passed, and cennik::MaxLp builds the query from the list it
// is given. An empty query means 0, so the copy that follows gets number 1.
int TFCennik::MaxLp()
{
    const cennik::Polecenie p =
        cennik::MaxLp(m_aktywna, tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")),
                      tekst(CennikGr_IBQ, QStringLiteral("PARENT_SYMBOL")), tekst(Cennik_IBQ, QStringLiteral("GRUPA_SYMBOL")));
    if (p.sql.isEmpty()) return 0;
    return baza().queryValue(p.sql, p.parametry).toInt();
}

// Does nothing for a list without a dataset or key column. The refresh hook runs before the
// numbering hook, and either may be unset. There is no commit here: Usun, AktualizujLp and Upusc
// commit after the call, which lets Usun undo a deletion together with its renumbering.
void TFCennik::RenumberActive()
{
    zdb::Dataset* ds = aktywnyZbior();
    const QString klucz = cennik::kolumnaKlucza(m_aktywna);
    if (!ds || klucz.isEmpty()) return;
    auto& u = cennik::uslugiCennika();
    if (u.DBRefresh) u.DBRefresh(*ds, klucz);
    if (u.ponumerujLP) u.ponumerujLP(*ds, klucz);
}

// ---- Actions --------------------------------------------------------------------------------

void TFCennik::NowyEdycja(bool nowy)
{
    const cennik::CatalogueEditors& ed = cennik::catalogueEditors();
    const TDBAkcja akcja = nowy ? aInsert : aEdit;
    // The dataset is taken before the editor opens, so the cursor moves at the end apply to the
    // list that was active when the command began.
    zdb::Dataset* ds = aktywnyZbior();
    if (!ds) return;
    switch (m_aktywna) {
    case Lista::Systemy:
        if (!ed.editSystem) return;
        ed.editSystem(this, akcja, nowy ? QString() : tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")), jezyk(),
                      lpOstatniego(System_IBQ));
        break;
    case Lista::Typy: {
        if (!ed.editTypes) return;
        QList<cennik::TTypPK> wybrane;
        if (!nowy) {
            const QString sys = tekst(System_IBQ, QStringLiteral("SYS_SYMBOL"));
            // Editing takes all marked types, or the current one when none is marked. For a new
            // type the selection stays empty and the editor gets only the current system and type
            // as context.
            QStringList typy = klucze(Typ_DBG, QStringLiteral("TYP_SYMBOL"), true);
            if (typy.isEmpty()) typy << tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL"));
            for (const QString& t : typy) wybrane.append({sys, t});
        }
        ed.editTypes(this, akcja, wybrane, tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")),
                     tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")), jezyk(), lpOstatniego(Typ_IBQ));
        break;
    }
    case Lista::Grupy:
        if (!ed.editGroup) return;
        // Top groups and sub-groups share one editor. The parent symbol tells them apart: empty
        // here, the current top group's symbol in the sub-group case below.
        ed.editGroup(this, akcja, nowy ? QString() : tekst(Gr_IBQ, QStringLiteral("GRUPA_SYMBOL")), QString(),
                     lpOstatniego(Gr_IBQ));
        break;
    case Lista::Podgrupy:
        if (!ed.editGroup) return;
        ed.editGroup(this, akcja, nowy ? QString() : tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")),
                     tekst(Gr_IBQ, QStringLiteral("GRUPA_SYMBOL")), lpOstatniego(CennikGr_IBQ));
        break;
    case Lista::Pozycje: {
        // Items are edited within a sub-group, so without a current sub-group there is nothing to
        // attach them to and the command stops, for new and edit alike.
        if (!ed.editItems || !CennikGr_IBQ.isOpen() || CennikGr_IBQ.isEmpty()) return;
        QStringList wybrane;
        if (!nowy) {
            wybrane = klucze(Cennik_DBG, QStringLiteral("CENNIK_SYMBOL"), true);
            if (wybrane.isEmpty()) wybrane << tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL"));
        }
        ed.editItems(this, akcja, wybrane, nowy ? QString() : tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL")),
                     tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")), tekst(CennikGr_IBQ, QStringLiteral("NAZWA")),
                     jezyk(), lpOstatniego(Cennik_IBQ));
        RefreshGroupsTab();
        break;
    }
    case Lista::Cechy:
        if (!ed.editFeature) return;
        // This editor receives the next free number, while the other editors above receive the
        // last number in use. With a last LP of 4 it gets 5, where the system editor would get 4.
        ed.editFeature(this, akcja, nowy ? QString() : tekst(Cecha_IBQ, QStringLiteral("CECHA_SYMBOL")),
                       lpOstatniego(Cecha_IBQ) + 1);
        RefreshFeaturesTab();
        break;
    case Lista::Wartosci: EditFeatureValues(nowy); break;
    case Lista::Brak: return;
    }
    // Reached after each editor that ran; a missing editor returns earlier and skips the refresh.
    // The move after Odswiez is the one that decides where the cursor stays, as it acts on the
    // reloaded list.
    if (nowy) ostatni(*ds);
    Odswiez();
    if (nowy) ostatni(*ds);
}

// Adds the chosen items as values of the current feature, or replaces the current value when nowy
// is false. An empty optional from the chooser ends the method before anything is written.
void TFCennik::EditFeatureValues(bool nowy)
{
    const cennik::CatalogueEditors& ed = cennik::catalogueEditors();
    if (!ed.chooseFeatureValues || !Cecha_IBQ.isOpen() || Cecha_IBQ.isEmpty()) return;
    if (!nowy && CechaWartosc_IBQ.isEmpty()) return;
    const std::optional<QStringList> wybor =
        ed.chooseFeatureValues(this, tekst(Cecha_IBQ, QStringLiteral("NAZWA")),
                               tekst(CechaWartosc_IBQ, QStringLiteral("CENNIK_SYMBOL")), jezyk(), nowy);
    if (!wybor) return;
    // New values continue after the last one, and an edited value keeps its number. With a last LP
    // of 7, three picks get 8, 9 and 10. The counter advances before post, so if the second is
    // refused the stored numbers are 8 and 10.
    int lp = nowy ? lpOstatniego(CechaWartosc_IBQ) + 1 : CechaWartosc_IBQ.field(QStringLiteral("LP")).asInteger();
    const QString cecha = tekst(Cecha_IBQ, QStringLiteral("CECHA_SYMBOL"));
    for (const QString& pozycja : *wybor) {
        // The try block sits inside the loop so that one refused row does not stop the rest. The
        // rows that were posted are committed together after the loop.
        try {
            if (nowy) CechaWartosc_IBQ.append();
            else CechaWartosc_IBQ.edit();
            CechaWartosc_IBQ.field(QStringLiteral("LP")).setInteger(lp++);
            CechaWartosc_IBQ.field(QStringLiteral("CECHA_SYMBOL")).setString(cecha);
            CechaWartosc_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).setString(pozycja);
            CechaWartosc_IBQ.post();
        } catch (const zdb::DbError&) {
            // A row the database refuses (a value already listed) is skipped.
            CechaWartosc_IBQ.cancel();
        }
    }
    try {
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), e.message());
        baza().defaultTransaction().rollbackRetaining();
    }
    RefreshFeaturesTab();
}

void TFCennik::Usun()
{
    zdb::Dataset* ds = aktywnyZbior();
    if (!ds || !ds->isOpen() || ds->isEmpty()) return;
    // Built-in groups cannot be deleted; the command ends without a message before the question is
    // asked. The same test greys these rows in the group list.
    if (m_aktywna == Lista::Grupy && cennik::grupaWbudowana(tekst(Gr_IBQ, QStringLiteral("GRUPA_SYMBOL")))) return;
    if (platform::messageService().ask(platform::MessageIcon::Question, windowTitle(),
                                       Translate(QStringLiteral("Usunąć wybraną pozycję?"), 103),
                                       platform::MessageButtons::YesNo, platform::MessageAnswer::No) !=
        platform::MessageAnswer::Yes)
        return;
    try {
        // Deleting and renumbering share one transaction, so if renumbering fails the rollback
        // brings the deleted row back as well.
        ds->deleteRecord();
        RenumberActive();
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        // A dataset still in edit state drops its pending row before the transaction is rolled
        // back. The SQL code lets komunikatUsuwania choose a message suited to the error.
        if (ds->isEditing()) ds->cancel();
        baza().defaultTransaction().rollbackRetaining();
        ShowError(cennik::komunikatUsuwania(e.sqlCode(), e.message()));
    } catch (...) {
        // Errors other than database errors are passed on to the caller. The final Odswiez is not
        // reached on this path, so the refresh has to happen before the rethrow.
        baza().defaultTransaction().rollbackRetaining();
        Odswiez();
        throw;
    }
    Odswiez();
}

void TFCennik::Przesun(bool wGore)
{
    zdb::Dataset* ds = aktywnyZbior();
    auto& u = cennik::uslugiCennika();
    if (!ds || !ds->isOpen() || ds->isEmpty() || !u.ZamienPozycje) return;
    try {
        // The hook swaps the current row with its neighbour, and the direction travels as a key
        // code.
        u.ZamienPozycje(*ds, wGore ? kVkUp : kVkDown);
        baza().defaultTransaction().commitRetaining();
    } catch (...) {
        baza().defaultTransaction().rollbackRetaining();
        throw;
    }
    // The cursor steps one row in the direction of the move, and only after the commit, since a
    // failure has already left the method by throwing.
    if (wGore) ds->prior();
    else ds->next();
}

void TFCennik::AktualizujLp()
{
    try {
        RenumberActive();
        baza().defaultTransaction().commitRetaining();
    } catch (...) {
        baza().defaultTransaction().rollbackRetaining();
        Odswiez();
        throw;
    }
    Odswiez();
}

// Makes the copy without committing; Kopiuj owns the transaction, the cursor and the busy flag.
// The wait window is a local object, so it goes away on a throw too.
void TFCennik::kopiujBiezacy()
{
    auto& db = baza();
    TFCzekaj czekaj(this);
    czekaj.show();
    // Lets the wait window paint before the long copy blocks the event loop. Pending user input is
    // handled here as well, which is why Kopiuj guards itself with FKopiowanie.
    QApplication::processEvents();
    TKopiuj k(db, this);
    // Must be set before any Kopiuj call on k. With a highest number of 12 the copy is given 13.
    k.NEW_LP = MaxLp() + 1;
    switch (zakladka()) {
    case Zakladka::Okna:
        if (m_aktywna == Lista::Systemy) k.KopiujSystem(tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")));
        else k.KopiujTyp(tekst(Typ_IBQ, QStringLiteral("SYS_SYMBOL")), tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")));
        break;
    case Zakladka::Dodatki:
        if (m_aktywna == Lista::Podgrupy) k.KopiujCennikGr(tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")));
        else if (m_aktywna == Lista::Pozycje) k.KopiujCennik(tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL")));
        break;
    case Zakladka::Cechy: k.KopiujCeche(tekst(Cecha_IBQ, QStringLiteral("CECHA_SYMBOL"))); break;
    }
}

void TFCennik::Kopiuj()
{
    if (FKopiowanie) return;
    zdb::Dataset* ds = aktywnyZbior();
    if (!ds || !ds->isOpen() || ds->isEmpty()) return;
    // Top groups have no branch in kopiujBiezacy, so leaving here avoids showing the wait window
    // for a copy that would not happen.
    if (zakladka() == Zakladka::Dodatki && m_aktywna == Lista::Grupy) return;
    FKopiowanie = true;
    // The wait window took the activation; the list gets it back on every path.
    struct Powrot {
        TFCennik* f;
        ~Powrot()
        {
            f->activateWindow();
            if (platform::DataGrid* g = f->aktywnaSiatka()) g->setFocus();
        }
    } powrot{this};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Whatever happens, the copy is committed or rolled back, the flag is
    // cleared and the cursor restored, so Kopiuj stays usable.
    try {
        kopiujBiezacy();
        baza().defaultTransaction().commitRetaining();
    } catch (const std::exception& e) {
        // A failing rollback is swallowed so that the steps below still run and the user sees the
        // error that stopped the copy, not the one from the rollback.
        try {
            baza().defaultTransaction().rollbackRetaining();
        } catch (const std::exception&) {
        }
        QApplication::restoreOverrideCursor();
        FKopiowanie = false;
        ShowError(platform::errorText(e));
        Odswiez();
        return;
    } catch (...) {
        try {
            baza().defaultTransaction().rollbackRetaining();
        } catch (...) {
        }
        QApplication::restoreOverrideCursor();
        FKopiowanie = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    FKopiowanie = false;
    Odswiez();
    // Moves to the end of the reloaded list, where the copy stands when rows are ordered by LP,
    // because it got the highest number plus one.
    ostatni(*ds);
}

// Mark-downs work on whole systems or sub-groups. Started from the type list it uses the systems'
// marks and current row, and from the item list those of the sub-groups, not the rows of the
// active list.
void TFCennik::Przecen()
{
    switch (m_aktywna) {
    case Lista::Systemy: case Lista::Typy: przecenSystemy(); break;
    case Lista::Podgrupy: case Lista::Pozycje: przecenGrupy(); break;
    default: break;
    }
}

void TFCennik::przecenSystemy()
{
    przecen(Translate(QStringLiteral("Przecena systemu"), 108), System_DBG, System_IBQ, QStringLiteral("SYS_SYMBOL"),
            &cennik::przecenaSystemow, &cennik::przecenaZerujeSystemy);
}

void TFCennik::przecenGrupy()
{
    przecen(Translate(QStringLiteral("Przeceń"), 83), CennikGr_DBG, CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL"),
            &cennik::przecenaGrup, &cennik::przecenaZerujeGrupy);
}

// Asks for the percentage and range, marks down the chosen rows' prices and
// commits; a server error rolls back and is shown. A mark-down that would
// leave a price zero or turn its sign is refused and changes nothing.
void TFCennik::przecen(const QString& tytul, platform::DataGrid* siatka, zdb::Dataset& lista, const QString& klucz,
                       std::vector<cennik::Polecenie> (*polecenia)(Currency, const QStringList&),
                       std::vector<cennik::Polecenie> (*zeruje)(Currency, const QStringList&))
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.przecena) return;
    const auto wynik = dlg.przecena(this, tytul);
    if (!wynik) return;
    // The range picked in the dialog decides which of three sources counts: all keys, the marked
    // keys or the current key.
    const QStringList symbole = cennik::symbolePrzeceny(wynik->zakres, klucze(siatka, klucz, false),
                                                        klucze(siatka, klucz, true), tekst(lista, klucz));
    const Currency procent = cennik::procentPrzeceny(wynik->wartosc);
    const auto statements = polecenia(procent, symbole);
    if (statements.empty()) return;
    // The counting queries run before any price is changed. Their results are added up, so counts
    // of 0 and 3 give 3 and the whole mark-down is refused, including the symbols that had no such
    // price.
    qint64 zerowane = 0;
    for (const cennik::Polecenie& p : zeruje(procent, symbole))
        zerowane += baza().queryValue(p.sql, p.parametry).toLongLong();
    if (zerowane > 0) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), cennik::TekstPrzecenaZeruje());
        return;
    }
    try {
        wykonaj(statements);
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        baza().defaultTransaction().rollbackRetaining();
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), e.message());
    }
    Odswiez();
}

void TFCennik::RabatDealerski()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.rabatDealerski) return;
    // The first tab gives 0 and works on systems; any other tab gives 1 and works on sub-groups.
    // This depends on the order in which the tabs are added in setupUi.
    const int gr = PageControl->currentIndex() == 0 ? 0 : 1;
    platform::DataGrid* g = gr == 0 ? System_DBG : CennikGr_DBG;
    zdb::Dataset& ds = gr == 0 ? System_IBQ : CennikGr_IBQ;
    const QString pole = gr == 0 ? QStringLiteral("SYS_SYMBOL") : QStringLiteral("GRUPA_SYMBOL");
    // The order is all keys, marked keys, current key. The dialog chooses among them, and the
    // window is refreshed only when it returns true.
    cennik::CennikDialogs::Klucze k{klucze(g, pole, false), klucze(g, pole, true), tekst(ds, pole)};
    if (dlg.rabatDealerski(this, gr, k)) Odswiez();
}

void TFCennik::Tabela()
{
    auto& dlg = cennik::cennikDialogs();
    if (zakladka() == Zakladka::Okna) {
        if (!dlg.tabelaTyp || Typ_IBQ.isEmpty()) return;
        dlg.tabelaTyp(this, tekst(System_IBQ, QStringLiteral("NAZWA")) + QStringLiteral(" - ") + tekst(Typ_IBQ, QStringLiteral("NAZWA")),
                      tekst(Typ_IBQ, QStringLiteral("SYS_SYMBOL")), tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")));
    } else {
        if (!dlg.tabelaCennik || !Cennik_IBQ.isOpen() || Cennik_IBQ.isEmpty()) return;
        dlg.tabelaCennik(this, tekst(Cennik_IBQ, QStringLiteral("CENNIK_NAZWA")),
                         tekst(Cennik_IBQ, QStringLiteral("CENNIK_SYMBOL")));
    }
}

void TFCennik::Rysunek()
{
    if (!Typ_IBQ.isOpen() || Typ_IBQ.isEmpty()) return;
    auto& db = baza();
    // The drawing row is opened for editing before the editor starts, because EditDrawing works on
    // that open row. A type without a drawing gets a new row whose symbol equals the type's
    // symbol, and a beep marks that case.
    if (!Rys_IBQ.isEmpty()) {
        Rys_IBQ.edit();
    } else {
        Rys_IBQ.append();
        Rys_IBQ.field(QStringLiteral("RYS_SYMBOL")).setString(tekst(Typ_IBQ, QStringLiteral("TYP_SYMBOL")));
        QApplication::beep();
    }
    bool zapisany = false;
    try {
        zapisany = EditDrawing(Rys_IBQ);
    } catch (...) {
        if (Rys_IBQ.isEditing()) Rys_IBQ.cancel();
        db.defaultTransaction().rollbackRetaining();
        throw;
    }
    if (zapisany) {
        try {
            // The post is conditional because the row may no longer be in edit state when
            // EditDrawing returns.
            if (Rys_IBQ.isEditing()) Rys_IBQ.post();
            const QString rys = tekst(Rys_IBQ, QStringLiteral("RYS_SYMBOL"));
            // The drawing takes over the type's names, one per language. If the type has names in
            // two languages and the drawing has only the first, that row is updated and the second
            // is appended with the drawing's symbol.
            for (int r = 0; r < TypNazwa_IBQ.recordCount(); ++r) {
                const QString j = wartosc(TypNazwa_IBQ, r, QStringLiteral("JEZYK")).toString();
                const QString n = wartosc(TypNazwa_IBQ, r, QStringLiteral("NAZWA")).toString();
                try {
                    if (RysNazwa_IBQ.locate(QStringLiteral("JEZYK"), j)) {
                        RysNazwa_IBQ.edit();
                    } else {
                        RysNazwa_IBQ.append();
                        RysNazwa_IBQ.field(QStringLiteral("RYS_SYMBOL")).setString(rys);
                    }
                    RysNazwa_IBQ.field(QStringLiteral("JEZYK")).setString(j);
                    RysNazwa_IBQ.field(QStringLiteral("NAZWA")).setString(n);
                    RysNazwa_IBQ.post();
                } catch (const zdb::DbError&) {
                    // A name row that cannot be posted is left out.
                    if (RysNazwa_IBQ.isEditing()) RysNazwa_IBQ.cancel();
                }
            }
            db.defaultTransaction().commitRetaining();
        } catch (const zdb::DbError& e) {
            if (Rys_IBQ.isEditing()) Rys_IBQ.cancel();
            if (RysNazwa_IBQ.isEditing()) RysNazwa_IBQ.cancel();
            db.defaultTransaction().rollbackRetaining();
            ShowError(e.message());
        }
    } else {
        // Leaving the editor without saving also discards a row appended above, so a type that had
        // no drawing still has none.
        if (Rys_IBQ.isEditing()) Rys_IBQ.cancel();
        db.defaultTransaction().rollbackRetaining();
    }
    Odswiez();
}

// The flag is passed on to the dialog, which serves both copy commands of the Kopiuj menu. Nothing
// is refreshed afterwards.
void TFCennik::KopiujCechy(bool ograniczenia)
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.kopiujCechy || System_IBQ.isEmpty()) return;
    dlg.kopiujCechy(this, ograniczenia, tekst(System_IBQ, QStringLiteral("SYS_SYMBOL")));
}

void TFCennik::WczytajCsv()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.importCsv || !CennikGr_IBQ.isOpen() || CennikGr_IBQ.isEmpty()) return;
    dlg.importCsv(this, tekst(CennikGr_IBQ, QStringLiteral("GRUPA_SYMBOL")));
    RefreshGroupsTab();
}

void TFCennik::Importuj()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.importuj || !plikImportu) return;
    const QString fn = plikImportu(this);
    if (fn.isEmpty()) return;
    dlg.importuj(this, fn);
    // The tables are opened anew instead of being refreshed through Odswiez as after other
    // commands, since a package can touch more than the active list.
    openTables();
    // A package brings its version.
    pokazWersje();
}

void TFCennik::Eksportuj()
{
    auto& dlg = cennik::cennikDialogs();
    if (!dlg.eksportuj || !plikEksportu) return;
    const QString fn = plikEksportu(this);
    if (!fn.isEmpty()) dlg.eksportuj(this, fn);
}

void TFCennik::Upusc(platform::DataGrid* target, platform::DataGrid* source, const QList<int>& rows, int row)
{
    // Items onto a sub-group, sub-groups onto a top group; nothing else.
    const bool pozycje = target == CennikGr_DBG && source == Cennik_DBG;
    const bool podgrupy = target == Gr_DBG && source == CennikGr_DBG;
    if (!pozycje && !podgrupy) return;
    zdb::Dataset& src = *source->dataset();
    zdb::Dataset& cel = *target->dataset();
    // A drop outside the target's rows is ignored. For a target with 5 rows, only 0 to 4 are
    // accepted.
    if (row < 0 || row >= cel.recordCount()) return;
    const QString pole = pozycje ? QStringLiteral("CENNIK_SYMBOL") : QStringLiteral("GRUPA_SYMBOL");
    QStringList zaznaczone;
    for (int r : rows) zaznaczone << wartosc(src, r, pole).toString();
    // The keys are read before the target's cursor moves below, so they come from the source list
    // as it stood at the drop.
    const QStringList przeciagane = cennik::kluczePrzeciagania(zaznaczone, tekst(src, pole));
    Drag_symbol = przeciagane.join(QLatin1Char(','));
    if (przeciagane.isEmpty()) return;
    cel.setRecNo(row);
    const QString grupa = tekst(cel, QStringLiteral("GRUPA_SYMBOL"));
    const auto polecenia = pozycje ? cennik::przeniesPozycje(grupa, przeciagane) : cennik::przeniesPodgrupy(grupa, przeciagane);
    try {
        wykonaj(polecenia);
        // The move is committed before renumbering, so an error in the numbering rolls back only
        // the numbers and the rows stay in their new group.
        baza().defaultTransaction().commitRetaining();
        source->clearMarks();
        source->setFocus();
        // RenumberActive goes by m_aktywna, so the source list has to be made active first;
        // otherwise another list could be numbered.
        ustawAktywna(listaSiatki(source));
        RenumberActive();
        baza().defaultTransaction().commitRetaining();
    } catch (const zdb::DbError& e) {
        baza().defaultTransaction().rollbackRetaining();
        ShowError(e.message());
    }
    Odswiez();
    ostatni(src);
}
