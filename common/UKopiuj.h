#pragma once
// Record transfer: groups of related rows (a catalogue system with its types,
// a type, a price-list group with its items, an item, a feature, a document
// with its customer and positions, a window, a sash, an add-on) are exported
// into a record transfer file (a TDataFile held in memory) and imported from
// it with new keys. A copy inside the database is both steps at once; saving
// a ".dok" or ".okn" file is the export alone, opening a ".dok", ".zlc" or
// ".okn" file the import alone.
//
// A file is untrusted input. TransferReader turns it into rows checked against
// a schema description (TransferSchema) and a list of allowed tables before
// anything touches the database: a table outside the list, a column its table
// lacks, an index outside its dictionary or a value its column cannot hold
// stops the import with a translated message naming the table and column.
// The import then runs inside its own savepoint: on any error (or when the
// user cancels the number question) the database is left as it was.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "common/AppError.h"
#include "common/DataFile.h"

class QObject;
namespace zdb { class Database; }

// Text ids of the messages of the record transfer.
enum : int {
    kTxtTransferCorrupt = 9701,      // "Plik jest uszkodzony lub niekompletny."
    kTxtTransferTable = 9702,        // "Plik zawiera niedozwoloną tabelę: %1"
    kTxtTransferColumn = 9703,       // "Plik zawiera nieznaną kolumnę %2 w tabeli %1."
    kTxtTransferValue = 9704,        // "Nieprawidłowa wartość w tabeli %1, kolumna %2."
    kTxtTransferIndex = 9705,        // "Plik odwołuje się do nieistniejącej pozycji słownika."
    kTxtTransferAborted = 9706,      // "Operacja przerwana"
    kTxtTransferNoFile = 9707,       // "Plik nie zawiera danych."
    kTxtTransferNotOneDocument = 9708,
    kTxtWczytywaniePliku = 9709,         // "Wczytywanie pliku %1"   // "Plik nie zawiera dokumentu albo zawiera więcej niż jeden dokument."
};

// Dates in a file: days since 1899-12-30, the time of day as the fraction.
double TransferDate(const QDateTime& dt);
double TransferDate(const QDate& d);

// ---- Schema description ------------------------------------------------------

// What a column can hold, from the server catalogue.
struct TransferColumn {
    enum Kind { Short, Int, BigInt, Numeric, Double, Text, TextBlob, BinaryBlob, Date, Timestamp, Time, Boolean, Other };
    QString name;
    Kind kind = Other;
    int length = 0;     // characters of a text column
    int scale = 0;      // decimals of a Numeric (positive)
    int storage = 0;    // bytes of a Numeric's stored integer (2, 4 or 8)
};

struct TransferTable {
    QString name;
    std::vector<TransferColumn> columns;   // catalogue order
    const TransferColumn* column(const QString& name) const;
};

class TransferSchema {
public:
    // The named tables (and only those) as the connected database describes them.
    static TransferSchema fromDatabase(zdb::Database& db, const QStringList& tables);
    // The document tables of this program's schema, built in (for the fuzz target
    // and checks without a connection).
    static TransferSchema documentSchema();

    void add(TransferTable t);
    const TransferTable* table(const QString& name) const;
    QStringList tableNames() const;

private:
    std::vector<TransferTable> m_tables;
    QHash<QString, int> m_index;
};

// The tables a ".dok" or ".zlc" file may carry, and those of a ".okn" file.
QStringList DocumentTransferTables();
QStringList WindowTransferTables();

// ---- Reader ----------------------------------------------------------------------

// One row of a file: the table and the columns it carries, values converted to
// what the column holds (qlonglong, double, QString, QByteArray, QDate, QDateTime;
// an invalid QVariant is NULL).
struct TransferRow {
    QString table;
    std::vector<std::pair<QString, QVariant>> values;

    bool has(const QString& col) const;
    QVariant get(const QString& col) const;
    void set(const QString& col, const QVariant& v);   // only when the column is carried
    void put(const QString& col, const QVariant& v);   // adds the column when missing
};

struct TransferContent {
    QStringList tables;   // table dictionary
    QStringList fields;   // field dictionary
    std::vector<TransferRow> rows;
};

// Thrown for a file that cannot be used; the message is translated.
class TransferError : public AppError {
public:
    using AppError::AppError;
};

// Reads a record transfer file row by row, with the checks of ReadTransferFile.
class TransferReader {
public:
    // `data` and `schema` must outlive the reader.
    TransferReader(const QByteArray& data, const TransferSchema& schema, const QStringList& allowed);
    // The next row; false at the end of the file. Raises TransferError.
    bool next(TransferRow& row);
    qint64 position() const;
    qint64 size() const;
    const QStringList& tables() const { return m_tables; }
    const QStringList& fields() const { return m_fields; }

private:
    enum class Mode { None, Tables, Fields, Row };
    TDataFile m_file;
    const TransferSchema& m_schema;
    QStringList m_allowed;
    QStringList m_tables, m_fields;
    Mode m_mode = Mode::None;
    const TransferTable* m_table = nullptr;
    TransferRow m_row;
    bool m_pending = false;
};

// Reads a whole record transfer file. Rows of tables outside `allowed` or of
// tables `schema` does not describe, unknown columns, indexes outside their
// dictionary and unfit values raise TransferError; nothing is returned then.
TransferContent ReadTransferFile(const QByteArray& data, const TransferSchema& schema, const QStringList& allowed);
// A document file (".dok", ".zlc") holds exactly one document with its
// customer and positions; anything else raises TransferError.
void checkOneDocument(const std::vector<TransferRow>& rows);
// The same, fed one row at a time.
class OneDocumentCheck {
public:
    void add(const TransferRow& row);
    void finish() const;   // raises TransferError

private:
    int m_customers = 0, m_documents = 0, m_orders = 0;
    bool m_rowsBeforeDocument = false;
};

// ---- Transfer ------------------------------------------------------------------------

enum TTypKopiowania { kTyp = 0, kSystem, kGr, kCennikGR, kCennik, kSkrzydlo, kOkno, kDodatek, kDokument, kinne, kCecha };
enum TDokIstniejeAkcja { daNowy = 0, daZastap = 1, daAnuluj = 2 };

// Asks what to do with an imported document whose number exists; `text` is the
// document kind and number. The default asks with TFDokIstnieje.
using DokIstniejePytanie = std::function<TDokIstniejeAkcja(QObject* owner, const QString& text)>;

class TImportExport {
public:
    explicit TImportExport(zdb::Database& db);
    virtual ~TImportExport() = default;

    TDataFile dane;
    QStringList fieldsList;
    QStringList TablesList;
    struct TUpdateSql { QString table; QString sql; };
    std::vector<TUpdateSql> updateSql;

protected:
    // Starts a new file with the table dictionary and the field dictionary of `tables`.
    void beginFile(const QStringList& tables);
    // Runs `sql` and writes its rows (the first only when `firstOnly`) as rows of `table`;
    // answers the rows written (column name -> value) for nested exports.
    std::vector<QVariantMap> exportRows(const QString& table, const QString& sql, const QVariantMap& params,
                                        bool firstOnly = false);
    // The insert statement of a table (built once per table and object).
    const QString& insertSql(const TransferTable& t);
    zdb::Database& m_db;
    TransferSchema m_schema;
};

class TKopiuj : public TImportExport {
public:
    explicit TKopiuj(zdb::Database& db, QObject* aOwner = nullptr);

    TTypKopiowania TypKopiowania = kinne;
    bool pominKlienta = false;
    QObject* OwnerForm = nullptr;
    QString SYS_SYMBOL, TYP_SYMBOL, GRUPA_SYMBOL, CENNIK_SYMBOL, CECHA_SYMBOL;
    int SKRZYDLO_ID = 0, OKNO_ID = 0, DODATEK_ID = 0, DOKUMENT_ID = 0, ZLECENIE_ID = 0, KLIENT_ID = 0;
    int NEW_LP = 0;
    bool zlecenie = false;
    bool nowyNumer = true;
    // The number question; when empty, the installed default (see setDefaultPytanie).
    DokIstniejePytanie pytanie;
    // Progress of an import (bytes of the file done of all): called now and
    // then; answering false stops the import, which then raises TransferError
    // "Operacja przerwana" with everything it stored rolled back.
    std::function<bool(qint64 done, qint64 total)> postep;

    void KopiujTyp(const QString& s_symbol, const QString& t_symbol);
    void KopiujSystem(const QString& s_symbol);
    void KopiujCennikGr(const QString& g_symbol);
    void KopiujCennik(const QString& c_symbol);
    void KopiujCeche(const QString& c_symbol);
    void KopiujSkrzydlo(int id);
    void KopiujOkno(int id);
    void KopiujDodatek(int id);
    void KopiujDokument(int id);
    // Export only; the file is written when `fn` is not empty.
    void ZapiszDokument(int id, const QString& fn);
    void ZapiszOkno(int id, const QString& fn);
    // Imports `fn` (or, when empty, the file in memory). `allowed` lists the tables
    // the file may carry: DocumentTransferTables() or WindowTransferTables().
    void otworz(const QString& fn, const QStringList& allowed);

    // The dialog the program installs as the default number question.
    static DokIstniejePytanie setDefaultPytanie(DokIstniejePytanie p);   // Returns the previous one.

private:
    void exportTyp(const QString& s, const QString& t);
    void exportCennik(const QString& c);
    void exportSkrzydlo(int id);
    void exportOkno(int id);
    void exportDodatek(int id);
    void exportDokument(int id);
    void import(const QStringList& allowed, bool fromFile);
    void krok(qint64 done, qint64 total);
    void remapKatalog(TransferRow& r);
    void remapDokument(TransferRow& r, bool& skip, bool fromFile);
    void resolveClashes(TransferRow& r);
    void nadajNumer(TransferRow& r, bool zData);
    int gen();
    QVariant ustawienie(const QString& col);

    QVariantMap m_ustawienia;
    bool m_ustawieniaRead = false;
};
