#pragma once
// The decisions of the add-on and service editor, and of the add-ons tab of
// the window position editor (a line of oknododatek_ibq), without widgets: the
// price it opens with, what a chosen item writes (unit, VAT, size from the
// item's own size table), the quantity calculations from the windows of the
// document, a price typed in the document currency, the locks set by typing,
// pricing and the OK and Cancel sequences.

#include <QString>
#include <QVariant>
#include <vector>

#include "common/Common.h"
#include "platform/db/Dataset.h"

class TFDokumentDM;

// The size range of an item's own price table; `jest` false when it has none.
struct TRozmiarCennika {
    bool jest = false;
    int minSzer = 0, maxSzer = 0, minWys = 0, maxWys = 0;
};

// A chosen price-list item (what TFWybierz1 returns).
struct TWybranaPozycja {
    QString cennikSymbol, nazwa, jm, jmn;
    QVariant vat;
    int tab = 0;
};

// The quantity calculations of the "..." menu.
enum TMiaraIlosci { miObwod, miSzerokosc, miWysokosc, miPowierzchnia, miSzerRazyWys };

// One entry of the quantity menu: its Polish text, text id (0: none) and calculation.
struct TPozycjaMiary {
    const char* tekst;
    int id;
    TMiaraIlosci miara;
};

class TDokDodatekLogika {
public:
    TDokDodatekLogika(TFDokumentDM& dm, zdb::Dataset& linia);
    ~TDokDodatekLogika();

    zdb::Dataset& linia() const { return m_linia; }
    // The line is an add-on of the current window (oknododatek_ibq): its
    // quantity calculations measure that window, a chosen item always brings
    // its VAT and the window discount follows USTAWIENIA.RABAT_DODATKI.
    bool DodatekOkna() const { return m_okna; }
    TFDokumentDM& dm() const { return m_dm; }

    // Sets the action; returns the price the price editor opens with (the
    // line's shown net price when editing, else 0).
    Currency UstawAkcje(TDBAkcja a);
    TDBAkcja Akcja() const { return m_akcja; }

    const TRozmiarCennika& Rozmiar() const { return m_rozmiar; }
    void OdswiezRozmiar();
    QString EtykietaSzer() const;
    QString EtykietaWys() const;
    // The size panel is shown (the item is priced from its own table).
    bool PokazRozmiar() const;

    void WybranoPozycje(const TWybranaPozycja& p);
    // The quantity menu in its order; the add-on editor and the add-ons page
    // of the position editor show the same one.
    static const std::vector<TPozycjaMiary>& MenuMiar();
    // ILOSC from a calculation; the quantity is then locked.
    void PoliczIlosc(TMiaraIlosci m);
    static double SzerRazyWys(int szer, int wys) { return szer / 1000.0 * wys / 1000.0; }

    // A copy of the current line with the next LP: the same values, a new id.
    void Kopiuj();
    // Before an insert: the next line numbers after the highest LP.
    void UstawOstatniLP();

    // What a character typed on a column of the window's add-ons grid does:
    // on the name it opens the name editor, on the price the price editor;
    // a digit on the quantity or margin locks it.
    enum class TKlawiszDodatku { Nic, EdytorNazwy, EdytorCeny, BlokadaIlosci, BlokadaMarzy };
    static TKlawiszDodatku KlawiszDodatku(const QString& pole, QChar znak);

    // A key that starts typing into a shown name (letters, digits, blank,
    // Backspace, Delete).
    static bool KlawiszPiszacy(int key);
    // Typing starts on a shown name (`_nazwa`): the row is edited and its
    // stored NAZWA, when blank, starts from the shown one.
    static void ZacznijPisacNazwe(zdb::Dataset& ds);

    void ZablokujIlosc();
    void ZablokujCene();
    void ZablokujMarze();
    // The price editor was left: a changed price, typed in the document
    // currency, is stored in the base currency.
    void CenaWpisana(Currency wpisana, bool zmieniona);

    // Prices the line; returns its shown net price.
    Currency Wycen();
    // OK: the line posted and priced; false (error shown) keeps the dialog open.
    bool Zatwierdz();
    void Anuluj();

private:
    void doEdycji();
    TFDokumentDM& m_dm;
    zdb::Dataset& m_linia;
    zdb::Dataset RozmiarCennikTab_IBQ;
    TRozmiarCennika m_rozmiar;
    TDBAkcja m_akcja = aInsert;
    bool m_okna = false;
};
