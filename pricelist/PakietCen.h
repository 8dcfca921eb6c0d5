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
    // What is wrong in a damaged package (after its offset).
    kTxtPakietRekordUciety = 10410,     // "rekord sięga poza koniec danych"
    kTxtPakietUtf16 = 10411,            // "tekst UTF-16 o nieparzystej długości"
    kTxtPakietNieTekst = 10412,         // "wartość typu %1 zamiast tekstu"
    kTxtPakietPozaSekcja = 10413,       // "rekord „%1” poza sekcją"
    kTxtPakietNaglowekUciety = 10414,   // "nagłówek jest ucięty"
    kTxtPakietNaglowekData = 10415,     // "błędna data w nagłówku"
    kTxtPakietNaglowekZnacznik = 10416, // "błędny znacznik rabatu w nagłówku"
    kTxtPakietSqlUciety = 10417,        // "sekcja SQL jest ucięta"
    kTxtPakietWartosc = 10418,          // "wartość typu %1 o błędnym rozmiarze %2"
    // A package file that is no whole zlib stream.
    kTxtPakietNieZlib = 10420,          // "Plik nie jest pakietem cennika: %1"
    kTxtPakietUciety = 10421,           // "Pakiet cennika jest ucięty: %1"
    kTxtPakietDanePoKoncu = 10422,      // "Pakiet cennika ma dane po końcu (pozycja %2): %1"
    kTxtPakietSpakowaneUszkodzone = 10423, // "Pakiet cennika jest uszkodzony (pozycja %2 pliku): %1"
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

// One token of SQL text as the engine reads it.
struct TokenSql {
    enum Rodzaj { Slowo, Nazwa, Tekst, Liczba, Znak };
    Rodzaj rodzaj = Znak;
    QString tekst;        // a word upper-cased, a quoted name or a text as meant, the rest as written
    qsizetype od = 0;     // where it stands in the UTF-8 bytes, and how many it takes
    qsizetype dlugosc = 0;
};

// Reads UTF-8 SQL text with the engine's lexical rules: blanks are space,
// tab, line feed and carriage return only; "--" to the end of the line and
// "/* */" are comments, dropped; '...' (a quote doubled inside) is a text, as
// are q'<c>...<c>' (c any character, the pairs (), {}, [] and <> closing with
// their partner) and X'<hex digits>'; "..." (doubled inside) is a name; a word
// starts with a letter and goes on with letters, digits, "_" and "$" (a
// character set introducer "_NAME" is a word too); numbers, and marks of one
// or two characters. False when the engine stops reading: an unclosed text,
// name or comment.
bool TokenySql(const QByteArray& utf8, QList<TokenSql>& out);

// The statements of a script: split at the ";" tokens; blank statements and
// those of comments only are dropped.
QStringList PodzielSqlPakietu(const QString& skrypt);

// A statement a package may run: INSERT, UPDATE, DELETE, UPDATE OR INSERT or
// MERGE whose every table, written or read (FROM and JOIN lists, subqueries,
// derived tables, MERGE sources), is allowed, with no generator or sequence,
// procedure, block, system table, parameter or unknown function. False with
// the reason otherwise. The import confirms the statement type and the
// tables the engine plans to read again when it prepares the statement.
bool SqlPakietuDozwolony(const QString& instrukcja, QString* powod = nullptr);

// The largest package read, packed or inflated: a package of 50,000 items
// inflates to under 6 MB, pictures add some.
inline constexpr qint64 kPakietCenMaxRozmiar = qint64(48) << 20;

// Reads a package file (".CEN") and inflates it. Raises AppError naming the
// file when it cannot be read, is no zlib stream (no package), is cut short,
// has data after the end of its stream, is damaged inside, or inflates past
// the cap (refused as soon as it passes, before any of it is kept).
QByteArray WczytajPakietCen(const QString& plik);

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
