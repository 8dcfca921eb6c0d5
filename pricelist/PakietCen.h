#pragma once
// Price-list packages (".CEN"): one zlib stream holding tagged data file
// records. At the top level every record is a section record tagged "@"
// whose text names what follows: "HEADER" (seven values), "SQL" (one text: a
// script), "FIELDS" and "TABLES" (dictionaries: one record per name, the name
// being the tag), or the decimal index of a table in TABLES (one row: one
// record per value, tagged with the decimal index of its column in FIELDS).
//
// A package comes from outside. CzytajPakiet turns the inflated bytes into
// header, SQL and row steps and checks all of it without a connection before
// the import writes anything: records and sizes against the data, indexes
// against their dictionaries, tables against the allow-list, and every SQL
// statement against the data changes a package may make. Any fault raises
// AppError with a translated message that names the offset.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace cennik {

// Text ids of the package messages.
enum : int {
    kTxtPakietUszkodzony = 9791,    // "Pakiet cennika jest uszkodzony (pozycja %1): %2"
    kTxtPakietTabela = 9792,        // "Pakiet cennika zawiera niedozwoloną tabelę: %1"
    kTxtPakietSql = 9793,           // "Pakiet cennika zawiera niedozwoloną instrukcję SQL: %1"
};

struct PakietNaglowek {
    QString program_v, baza_v, cennik_v, cennik_opis, info;
    QDateTime data;
    bool rabatDealerski = false;
    bool operator==(const PakietNaglowek&) const = default;
};

// One value of a row: the column and its value. A null QVariant is NULL; a
// QString text, a QByteArray a blob, a QDateTime a date, an int an integer, a
// double a float.
using PakietWartosc = QPair<QString, QVariant>;

struct PakietKrok {
    enum Rodzaj { Naglowek, Sql, Wiersz };
    Rodzaj rodzaj = Wiersz;
    qint64 offset = 0;                   // where its section record starts
    PakietNaglowek naglowek;             // Naglowek
    QStringList instrukcje;              // Sql: the statements, each checked
    QString tabela;                      // Wiersz: an allowed table
    QList<PakietWartosc> wartosci;       // Wiersz
};

struct Pakiet {
    std::vector<PakietKrok> kroki;
};

// The tables a package may write (upper case).
const QStringList& DozwoloneTabelePakietu();
bool TabelaPakietuDozwolona(const QString& tabela);

// The statements of a script: split at ';' outside strings, quoted
// identifiers and comments; blank statements dropped.
QStringList PodzielSqlPakietu(const QString& skrypt);

// A statement a package may run: INSERT, UPDATE, DELETE, UPDATE OR INSERT or
// MERGE whose every table is allowed, with no generator, procedure, block,
// system table or unknown function. False with the reason otherwise. The
// import confirms the statement type again when it prepares the statement.
bool SqlPakietuDozwolony(const QString& instrukcja, QString* powod = nullptr);

// Reads the inflated package. Raises AppError.
Pakiet CzytajPakiet(const QByteArray& dane);
// The same, step by step: `krok` gets each step as soon as it is read and
// checked (a row once its last value is read) and returns false to stop the
// reading. Nothing of the package is kept, so a caller that needs the whole
// package checked before it acts reads it twice. False when `krok` stopped it.
bool CzytajPakiet(const QByteArray& dane, const std::function<bool(PakietKrok&&)>& krok);

// Writes a package in the order the reader expects: the header step (when it
// is the first step), then FIELDS and TABLES with every name the rows use,
// then the other steps as they stand. Texts are written as UTF-16 (type 24),
// NULL as the text "@N".
QByteArray ZapiszPakiet(const Pakiet& pakiet);
// The same, compressed into the zlib stream of a ".CEN" file.
QByteArray ZapiszPakietCen(const Pakiet& pakiet);

}  // namespace cennik
