#pragma once
// TZmiana1: the bulk change of window positions, without its form. It lists
// in cecha_cds the system and every feature met in the chosen windows (the
// value of the first sash that has it, and in `count` how many different
// values were met), takes the user's new system and feature items line by
// line, and applies the changed lines to every sash of the chosen windows:
// the sash moves to the new system, its features take the new items where
// the item is allowed and the feature is not locked, the changed sashes are
// re-priced and their windows totalled. All of it posts into the document
// module's datasets inside the savepoint "sp1".
//
// The chosen windows are every window of the document (zWszystko) or the
// rows of the window list given in `Zaznaczone`, in that order
// (zZaznaczone); with none given, the current window.

#include <QString>
#include <vector>

#include "common/Common.h"
#include "documents/positions/OknoEdit1Logika.h"
#include "platform/db/Dataset.h"

class TFDokumentDM;

// Kinds of the lines of cecha_cds (`typcechy`).
enum : int { tzSystem = 0, tzCecha = 4 };

class TZmiana1 {
public:
    explicit TZmiana1(TFDokumentDM& dm);
    TZmiana1(const TZmiana1&) = delete;
    TZmiana1& operator=(const TZmiana1&) = delete;

    TFDokumentDM& dm() const { return m_dm; }

    // One line per system or feature (see the class comment); ordered by `lp`.
    zdb::Dataset cecha_cds;

    TZakres Zakres = zWszystko;
    // Bookmarks of the window list, in the order the user marked them.
    std::vector<zdb::Dataset::Bookmark> Zaznaczone;
    // The window being applied needs re-pricing.
    bool CzyWycenicSkrzydlo = false;
    // A new system was chosen.
    bool zmienionoSystem = false;
    // The last run changed a sash or a feature (a value chosen that every
    // sash already has, or that none may take, changes nothing).
    bool Zmieniono = false;
    // The last run failed and was rolled back to "sp1"; the document's
    // datasets may still hold what it posted before the failure.
    bool Wycofano = false;

    // Loads cecha_cds for the range; the loaded lines count as unchanged.
    // The window that was current stays current.
    void WczytajZakres();
    // Adds the current sash's system, or counts it when it differs.
    void DodajSystem();
    // Adds the current feature row of the sash, or counts its item when it differs.
    void DodajCeche();

    // The chooser's result becomes the current line's value (a changed line).
    void WybranoSystem(const TWybranySystem& s);
    void WybranoWartoscCechy(const QString& cennikSymbol, const QString& cennikNazwa);

    // Lines changed since loading.
    int LiczbaZmian() const { return cecha_cds.changeCount(); }
    bool Zmieniona(int row) const { return cecha_cds.updateStatusAt(row) != zdb::Dataset::UpdateStatus::Unmodified; }

    // OK: posts a pending line; with changes sets "sp1" and runs Wykonaj.
    // An error aborts the run, rolls back to "sp1" and is shown; false then
    // (and when there was nothing to change, or the run changed nothing).
    bool Zastosuj();
    // Applies the changed lines to the chosen windows.
    void Wykonaj();
    // The current sash moves to the chosen system. A failure (a database
    // error, or a type the new system does not have) is reported per window
    // and leaves the sash as it was.
    void ZmienSystem();
    // The current feature row takes the chosen item when it may.
    void ZmienCechy();

private:
    template <typename F> void dlaOkien(F&& naOknie);
    bool liniaSystemu();
    void przywrocSkrzydlo();

    TFDokumentDM& m_dm;
};

// The message shown when a sash could not be moved to the new system.
QString KomunikatSystemNieZmieniony(int lp, const QString& nazwaOkna);
