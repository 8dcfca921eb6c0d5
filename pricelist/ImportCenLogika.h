#pragma once
// The import of a price-list package into the database, without a screen:
// the package is read and checked whole (PakietCen.h), every statement it
// needs is prepared (row statements from the server's column lists, the SQL
// section's statements confirmed as data changes by the server), and only then
// is anything written, in one transaction: a savepoint for the import and one
// per row. A stopped or failed import is rolled back whole; the flag is read
// again just before the commit.

#include <QByteArray>
#include <QString>
#include <functional>

#include "pricelist/PakietCen.h"

namespace zdb { class Database; class Transaction; }

namespace cennik {

enum : int {
    kTxtCenZakonczony = 9794,   // "Import cennika zakończony."
    kTxtCenPrzerwany = 9795,    // "Import cennika przerwany."
    kTxtCenImport = 9796,       // "Import cennika..."
    kTxtCenNazwy = 9797,        // "Import nazw cennika"
    kTxtCenRozszerzenie = 9798, // "Nieznany rodzaj pliku: %1"
    kTxtCenOpis = 9799,         // "Opis"
    kTxtCenWierszBlad = 10400,  // "Wiersz %1 pakietu nie został zapisany: tabela %2, klucz %3."
    kTxtCenKolumnaDluga = 10401,   // "Kolumna %1: %2 znaków, najwyżej %3."
    kTxtCenKolumnaZakres = 10402,  // "Kolumna %1: wartość %2 poza zakresem %3."
    kTxtCenWierszPytanie = 10403,  // "OK pomija ten wiersz i import trwa dalej, Anuluj przerywa import."
    kTxtCenSzczegoly = 10404,      // "Szczegóły: %1"
};

// How the import talks to whoever runs it (called on the importing thread).
struct ImportCenZdarzenia {
    std::function<bool()> przerwij;                               // the stop flag
    std::function<void(qint64 pozycja, qint64 rozmiar)> postep;   // bytes of the inflated package
    std::function<void(const QString&)> log;
    // A row failed (its changes are already undone): true skips it, false
    // stops the import. The question names the row (its number among the
    // package's rows), its table and key, the column and its limit when a
    // value does not fit, and ends with the server's text as a detail.
    std::function<bool(const QString& pytanie)> bladWiersza;
};

struct WynikImportuCen {
    enum Stan { Zakonczony, Przerwany, Blad };
    Stan stan = Blad;
    QString komunikat;                // the text to show
    PakietNaglowek naglowek;          // the last header read
};

// The statement that writes a row of `tabela`: "update or insert" over the
// table's stored columns as the server lists them (quoted), without MARZA and
// RABAT1-3 of SYSTEM and CENNIK unless the package carries dealer margins.
// JEZYK takes the language code only.
QString UpdateSqlFor(zdb::Database& db, zdb::Transaction& tr, const QString& tabela, bool rabatDealerski);

// The tables the server's detailed plan reads (Table "NAME"), in order; a
// procedure read in a plan is named as "PROCEDURE NAME". A package statement
// is run only when each of them is an allowed table.
QStringList TabelePlanu(const QString& plan);

// Imports an inflated package. Never leaves its work uncommitted on success
// nor committed on a stop or failure.
WynikImportuCen ImportujPakiet(zdb::Database& db, zdb::Transaction& tr, const QByteArray& dane,
                               const ImportCenZdarzenia& z);

// Whether `plik` is a file the import reads: a package (".cen") or a names
// file (".xml"), by its extension in any case.
bool PlikImportuZnany(const QString& plik);

// Imports the file `plik` as its extension says: a names file (".xml"; not
// stopped by `przerwij`, its progress counts rows) or a package (read,
// inflated and checked whole first; WczytajPakietCen). A file that cannot be
// read ends as Blad with the message naming it.
WynikImportuCen ImportujPlik(zdb::Database& db, zdb::Transaction& tr, const QString& plik,
                             const ImportCenZdarzenia& z);

}  // namespace cennik

namespace cennik {
// The catalogue as a package (Export): the header from the settings row
// (dealer margins included), then every row of the allowed tables, parents
// before their children.
Pakiet EksportujCennik(zdb::Database& db, zdb::Transaction& tr);
}
