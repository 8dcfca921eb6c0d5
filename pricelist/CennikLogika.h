#pragma once
// The decisions of the price-list window that need no widget: which actions
// are enabled and shown for the tab, the active list and the installation's
// rights; what a key in a grid does; the statements the window runs itself
// (largest LP, mark-down, regrouping), each value bound; the message of a
// failed delete; the material filter.

#include <QString>
#include <QtCore/qnamespace.h>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

namespace cennik {

// The tabs of the window, in their order.
enum class Zakladka { Okna = 0, Dodatki = 1, Cechy = 2 };

// The lists of the window; the active list is the one whose grid last had the focus.
enum class Lista { Brak, Systemy, Typy, Grupy, Podgrupy, Pozycje, Cechy, Wartosci };

// What decides the actions' state.
struct SytuacjaAkcji {
    Zakladka zakladka = Zakladka::Okna;
    Lista lista = Lista::Systemy;
    bool edycjaDozwolona = true;     // TFMainDM.EdycjaCennikaDozwolona
    bool handlowiec = false;         // UserRole "HANDLOWIEC"
    bool listaOtwarta = true;        // the active list is open
    bool listaPusta = false;         // ... and has no row
    bool nadrzednaBiezaca = true;    // the active list's master has a current row (or it has none)
    bool typBiezacy = true;          // the type list has a current row
    bool systemBiezacy = true;       // the system list has a current row
    bool pozycjaTab = false;         // the current item is priced from a table (TAB = 1)
    bool pozycjaBiezaca = false;     // the item list has a current row
    bool podgrupyOtwarte = true;     // the sub-group list is open
    QString grupaGlowna;             // the current top group's symbol
    // Which hooks are installed; an action without its hook stays disabled.
    bool edytorListy = true;         // the editor (or value chooser) of the active list
    bool hookTabela = true;          // price table of a type (windows tab) or of an item
    bool hookPrzecena = true;
    bool hookRabat = true;
    bool hookKopiujCechy = true;
    bool hookImportCsv = true;
    bool hookImport = true;
    bool hookEksport = true;
};

struct StanAkcji {
    bool enabled = false;
    bool visible = true;
    bool operator==(const StanAkcji&) const = default;
};

struct Akcje {
    StanAkcji nowy, edycja, usun, odswiez, kopiuj, kopiujCechy, kopiujOgraniczenia, przecen, tabela, rysunek,
        rabatDealerski, moveUp, moveDown, lp, wczytaj;
    // The header's Import and Export buttons.
    StanAkcji import_, eksport;
    // The Kopiuj button of the tool bar: usable while Kopiuj or one of its sub-items is.
    bool kopiujPrzycisk = false;
    // The VAT and WALUTA columns of the item grid (hidden under "RABATY").
    bool kolumnyVatWaluta = true;
};

// The state of every action; the edit rights are applied last.
Akcje stanAkcji(const SytuacjaAkcji& s);
// Nowy, Edycja, Usuń, Tabela, Kopiuj, Przeceń and Rysunek off when editing the
// price list is not allowed (Rabat dealerski, the moves and the copy sub-items stay).
void ApplyEditRights(Akcje& a, bool edycjaDozwolona);

// What a key pressed in a list's grid does.
enum class Klawisz { Nic, Edycja, WGore, WDol };
Klawisz akcjaKlawisza(Lista lista, int key, Qt::KeyboardModifiers modifiers);

// The key column of a list, as the renumbering takes it ("" for none).
QString kolumnaKlucza(Lista lista);
// The top groups that are built in and cannot be deleted here.
bool grupaWbudowana(const QString& grupaSymbol);

// The item list is read in pages of this many rows as its grid shows them
// (a sub-group may hold tens of thousands of items); the rest is read when
// something needs every row.
constexpr int kStronaPozycji = 200;

// A statement with its bound values.
struct Polecenie {
    QString sql;
    QVariantMap parametry;
};

// The largest LP of the list the copy goes to: systems; the current system's
// types; sub-groups of the current row's parent; items of the current item's
// group; features. Empty sql for any other list.
Polecenie MaxLp(Lista lista, const QString& sysSymbol, const QString& parentSymbol, const QString& grupaSymbol);

// The rows a mark-down or a dealer discount works on: every row for range 1,
// else the marked rows, else the current one.
QStringList symbolePrzeceny(int zakres, const QStringList& wszystkie, const QStringList& zaznaczone,
                            const QString& biezacy);
// The percentage as it is bound (four decimals).
Currency procentPrzeceny(double wartosc);
// The mark-down of systems (their types' price tables) or of sub-groups (their
// items and the items' price tables). Nothing for 0 % or no symbol. A cell
// holding -1 ("cannot be made") is left as it is. Long lists are split into
// several statements.
std::vector<Polecenie> przecenaSystemow(Currency procent, const QStringList& systemy);
std::vector<Polecenie> przecenaGrup(Currency procent, const QStringList& grupy);
// Counts of the prices those mark-downs would leave zero or turn in sign (a
// sum above 0 refuses the mark-down); nothing for 0 % or no symbol, nor for
// a percentage of -50 or more, which can leave no price zero.
std::vector<Polecenie> przecenaZerujeSystemy(Currency procent, const QStringList& systemy);
std::vector<Polecenie> przecenaZerujeGrupy(Currency procent, const QStringList& grupy);

// The rows a drag carries: the marked rows when two or more are marked, else the current row.
QStringList kluczePrzeciagania(const QStringList& zaznaczone, const QString& biezacy);
// Items moved onto a sub-group, sub-groups onto a top group; they go last (LP 99999).
std::vector<Polecenie> przeniesPozycje(const QString& grupaSymbol, const QStringList& pozycje);
std::vector<Polecenie> przeniesPodgrupy(const QString& parentSymbol, const QStringList& podgrupy);

// The text shown when a delete fails: a row still referred to (SQLCODE -530)
// gives text 558 and the name of the reference (NazwaOdwolania); other errors
// the server's text, a line break and the code.
QString komunikatUsuwania(int sqlCode, const QString& serverText);
// The name of the reference a server's text of a refused delete names, as a
// paragraph in the interface language ("Powiązanie: X"); "" when it names none.
QString NazwaOdwolania(const QString& serverText);

// The material filter: the items of the box and the :TYP value of an item
// ("%" for every material, else the material number 0..3).
QStringList pozycjeFiltru();
QVariant parametrTyp(int indeks);

// The select and the update statements of each of the window's datasets, by
// the dataset's name ("System_IBQ", ...). Every select takes :JEZYK, the data
// language; the detail lists take their master's key.
struct DefinicjaZbioru {
    QString select;
    zdb::UpdateSql update;
};
DefinicjaZbioru definicjaZbioru(const QString& nazwa);

// An "in" list of bound parameters: ":K0, :K1, ..." with their values in `p`.
QString listaParametrow(const QStringList& klucze, QVariantMap& p, const QString& prefiks = QStringLiteral("K"));

}  // namespace cennik
