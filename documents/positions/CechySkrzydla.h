#pragma once
// The priced lines of one sash as the window position editor's grid shows
// them: the system, type, width and height lines and one line per feature, in
// an in-memory dataset (cecha_cds) rebuilt from the document module's rows and
// written back line by line when a line is posted. No widgets here; the form
// binds its grid to `cecha_cds` and asks `PrzyjmijKlawisz` about typed keys.
// The position editor's logic owns it: a line written back marks the sash
// changed there and tells it which of the sash's sizes changed.

#include <QChar>
#include <QString>
#include <functional>

#include "platform/db/Dataset.h"

class TFDokumentDM;
class TOknoEdit1Logika;

// Kinds of line.
enum TTypCechy { tcSystem = 0, tcTyp = 1, tcSzerokosc = 2, tcWysokosc = 3, tcCecha = 4 };

class TCechySkrzydla {
public:
    TCechySkrzydla(TFDokumentDM& dm, TOknoEdit1Logika& edycja);

    zdb::Dataset cecha_cds;

    // Told after the current line changed (the grid's read-only switch).
    std::function<void()> PoPrzewinieciu;

    // (Re)builds the lines of the current sash, keeping the current lp.
    void WczytajCechy();
    // The current line is locked: the grid is read-only and there is no chooser.
    bool Zablokowana();
    int TypCechy();

    // Footer totals; invalid when there are no lines.
    QVariant SumaWartosc() { return cecha_cds.sum(QStringLiteral("_wartosc")); }
    QVariant SumaWartoscZMarzaZRabatem() { return cecha_cds.sum(QStringLiteral("_wartosc_z_marza_z_rabatem")); }
    QVariant SumaMarza() { return cecha_cds.sum(QStringLiteral("_marza")); }

    // The typing rules: whether a key typed in `kolumna` of a line of kind
    // `typ` is taken; `blokada` receives the lock field it sets (empty: none).
    static bool PrzyjmijKlawisz(int typ, const QString& kolumna, QChar klawisz, QString* blokada = nullptr);
    // Applies the rules to the current line: a taken digit sets its lock.
    bool Klawisz(const QString& kolumna, QChar klawisz);

private:
    void zapiszWiersz();     // cecha_cdsBeforePost
    void policz(zdb::Dataset& d);
    void poPrzewinieciu();
    void przerwij(const QString& tekst, zdb::Dataset& cel);

    TFDokumentDM& m_dm;
    TOknoEdit1Logika& m_edycja;
    bool m_wczytywanie = false;
};
