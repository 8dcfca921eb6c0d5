#pragma once
// Import of price-list items from a ';'-separated text file into one
// sub-group: one item per line, fields symbol; name; price; currency; unit;
// VAT rate (a trailing ';' allowed). Every line is checked (lookups, column
// lengths) before the file is written inside a savepoint; when a line is bad,
// each one is tried again in a savepoint of its own to name every line the
// database refuses. One bad line leaves the database as it was, and every bad
// line is reported with its number and the reason.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Currency.h"

namespace zdb { class Database; class Transaction; }

namespace cennik {

// Text ids of the messages of the item import.
enum : int {
    kTxtCsvNieWczytane = 9780,    // "Nie wczytane pozycje:"
    kTxtCsvLinia = 9781,          // "Linia %1: %2"
    kTxtCsvZaMaloPol = 9782,      // "za mało pól (%1 z 6)"
    kTxtCsvCena = 9783,           // "nieprawidłowa cena: %1"
    kTxtCsvWaluta = 9784,         // "nieznana waluta: %1"
    kTxtCsvIstnieje = 9785,       // "pozycja %1 już istnieje"
    kTxtCsvJm = 9786,             // "nieznana jednostka: %1"
    kTxtCsvVat = 9787,            // "nieprawidłowa stawka VAT: %1"
    kTxtCsvNicNieZapisano = 9788, // "Nic nie zostało zapisane."
    kTxtCsvZaDuzo = 9789,         // "za dużo pól (%1)"
    kTxtCsvSymbolZaDlugi = 10500, // "symbol: %1 znaków, najwyżej %2"
    kTxtCsvNazwaZaDluga = 10501,  // "nazwa: %1 znaków, najwyżej %2"
};

// The text of a file: UTF-8 (with or without a byte-order mark), UTF-16 with
// a byte-order mark, otherwise Windows-1250 when the bytes are not valid UTF-8.
QString DecodeCsvText(const QByteArray& bytes);

// The fields of one line: split at ';' outside double quotes. A quote opens a
// quoted field only as the field's first character (blanks before it aside),
// and "" inside it stands for one quote; any other quote is part of the text.
// A ';' at the end of the line opens no further field.
QStringList SplitCsvLine(const QString& line);

// One line made ready for the database.
struct CsvPozycja {
    int linia = 0;          // 1-based line number in the file
    QString symbol;         // empty: a number from the generator
    QString nazwa;
    Currency cena;
    QString waluta;
    QString jm;
    Currency vat;
};

// Prepares a non-blank line; false with the translated reason when the line
// cannot be an item (too few or too many fields, a price or VAT rate that is
// not a number).
bool ParseCsvLine(const QString& line, int linia, CsvPozycja& out, QString& powod);

struct BladCsv {
    int linia = 0;
    QString powod;
};

struct WynikImportuCsv {
    int dodane = 0;             // items stored (0 when any line failed)
    QList<BladCsv> bledy;       // every bad line, in file order
    bool ok() const { return bledy.isEmpty(); }
};

// Imports the file's text into the sub-group `grupaSymbol`, names in `jezyk`,
// in `tr`. Nothing stays when any line fails; on success the work is
// committed (retaining). Database errors outside the lines (the commit
// included) propagate after the file's work is rolled back.
WynikImportuCsv ImportujCsv(zdb::Database& db, zdb::Transaction& tr, const QString& grupaSymbol,
                            const QString& jezyk, const QString& tekst);

// The closing message: "Nie wczytane pozycje:" and one line per bad line.
QString OpisBledowCsv(const QList<BladCsv>& bledy);

}  // namespace cennik
