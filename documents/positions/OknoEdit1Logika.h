#pragma once
// The decisions of the window position editor, kept apart from its widgets:
// the defaults of a new sash, what a choice of system, type or feature item
// writes, the size check against the type's price table, when the drawing is
// stale and how it is made, the pricing questions and the OK and Cancel
// sequences. It works on the datasets of the document module; the form calls
// it and only moves the focus and shows the choosers. It owns the lines of
// the feature grid (TCechySkrzydla), which report their write-backs to it.

#include <QImage>
#include <QString>
#include <functional>

#include "documents/positions/CechySkrzydla.h"
#include "platform/db/Dataset.h"

class TFDokumentDM;
namespace platform { class MessageService; }

// Size limits (mm) of a type's price table; `jest` false when it has no rows.
struct TRozmiarTabeli {
    bool jest = false;
    int minSzer = 0, maxSzer = 0, minWys = 0, maxWys = 0;
};

// A chosen system (what TFWybierzSystem returns).
struct TWybranySystem {
    QString sysSymbol, nazwa;
    int typ = 0;   // material group
    double rabat1 = 0, rabat2 = 0, rabat3 = 0;
};

// A chosen price-list item of a feature.
struct TWybranaWartosc {
    QString cennikSymbol, nazwa, jm, jmn;
};

class TOknoEdit1Logika {
public:
    explicit TOknoEdit1Logika(TFDokumentDM& dm);
    ~TOknoEdit1Logika();

    TFDokumentDM& dm() const { return m_dm; }
    platform::MessageService& komunikaty() const;

    // Caption of the questions (the form caption).
    QString Tytul = QStringLiteral("Okno");
    bool NoweOkno = false;
    bool RysZmiana = false;
    bool recznaZmianaRys = false;
    // The lines of the feature grid of the current sash.
    TCechySkrzydla& cechy() { return m_cechy; }

    // The first sash (smallest SKRZYDLO_ID) of the current window; 0 when none.
    int DajPierwszeSkrzydlo();
    bool JestPierwszymSkrzydlem();
    // Moves the sash list to the first sash.
    void IdzDoPierwszegoSkrzydla();

    // The price-table limits of the current sash's type (RozmiarOknaTab_IBQ).
    const TRozmiarTabeli& Rozmiar() const { return m_rozmiar; }
    void OdswiezRozmiar();

    // SKRZYDLO.ZMIANA := znacznik on the current sash (posted unless the row
    // was already being edited).
    void UstawZmiane(int znacznik);

    // Defaults of a new sash from the default choice; false when there is none.
    bool NoweSkrzydlo();
    // The system chooser closed with OK / otherwise.
    void WybranoSystem(const TWybranySystem& s);
    void AnulowanoSystem();
    // The type chooser closed with OK.
    void WybranoTyp(const QString& typSymbol, const QString& typNazwa);
    // The items of the previous choice carried into the new type's features.
    void WstawDomyslneCechy();
    // The item chooser of the current feature closed with OK.
    void WybranoWartoscCechy(const TWybranaWartosc& w);
    // "Wstaw wartości domyślne".
    void WstawWartosciDomyslne();
    // The size of a sash within the table: each axis below the minimum
    // becomes the minimum, above the maximum the maximum; without table rows
    // the size stays.
    static void DopasujRozmiar(const TRozmiarTabeli& r, int& szer, int& wys);

    // The system of the current sash as the item chooser takes it: a quoted list.
    QString ListaSystemowSkrzydla() const;

    // Which cells of the feature grid show their value (both the cell text
    // and its painting follow it). The caption and value columns ("cecha",
    // "wartosc_cechy") show on every line; the type, width and height lines
    // show nothing more; the system line shows only its price, margin and
    // discount columns. Field names compare without case.
    static bool KomorkaCechyWidoczna(int typCechy, const QString& pole);
    // The controls over the current feature line: the "..." chooser (shown
    // on a line of a known kind that is neither a size nor locked) and the
    // "Wymiar spoza tabeli" check box (on the width and height lines only).
    struct TStanLinii {
        bool wyborPokazany, wyborDostepny, pozaTabela;
    };
    static TStanLinii StanLinii(int typCechy, bool zablokowana);

    // One field of the sash changed (the data link's report).
    void ZmianaPolaSkrzydla(const QString& pole);

    // Drawing.
    void SprawdzRysunek();
    // Makes the drawing from the first sash type's library drawing; false
    // (with the error shown, the position's drawing kept) when there is none.
    bool ZrobRysunek();
    // Before the drawing editor opens: a position without a drawing gets one
    // made as ZrobRysunek makes it, so the editor opens at the position's
    // size; a type without a library drawing gives the editor's own first
    // drawing at that size. The position's size stays as typed.
    void PrzedEdycjaRysunku();
    // After the drawing editor: `zmieniony` is its result.
    void PoEdycjiRysunku(bool zmieniony);
    // The preview of the position's drawing.
    QImage Podglad(int rozmiar = 300);
    // A drawing editor is registered.
    static bool JestEdytorRysunku();

    // Pricing.
    void Wycen();                       // the current sash
    void SprawdzWycene();
    void SprawdzWyceneWszystkich();
    void WycenDodatkiOkna();

    // Closing.
    void DajVatSystemu();
    void WstawRabatKlienta();
    // The OK sequence; false when an error stopped it (shown; the form stays open).
    bool Zatwierdz(const std::function<void()>& zapiszSiatke = {});
    // The Cancel sequence: pending edits cancelled.
    void Anuluj(const std::function<void()>& anulujSiatke = {});

    // The calling protocol around the form (EdytujOkno). Before it opens:
    // the default choice taken from the current sash and the savepoint "sp1"
    // set. A new position: its window row written and its first sash left
    // being inserted. After the form closed: the window totalled when it was
    // confirmed; otherwise every pending edit cancelled, the savepoint rolled
    // back and the rows it took back read again.
    static void PrzedEdycja(TFDokumentDM& dm);
    static void NowaPozycja(TFDokumentDM& dm);
    static void PoEdycji(TFDokumentDM& dm, bool zatwierdzona);

    // "Ogólne": the quantity spin.
    void IloscWGore();
    void IloscWDol();

private:
    bool opcja(const char* klucz, bool domyslna) const;
    bool zapytaj(const QString& tekst, int id);
    void zapiszRysunek(const QByteArray& rys);

    TFDokumentDM& m_dm;
    zdb::Dataset RozmiarOknaTab_IBQ;
    TRozmiarTabeli m_rozmiar;
    TCechySkrzydla m_cechy;
};
