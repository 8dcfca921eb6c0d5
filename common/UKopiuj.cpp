/*
 * Copies catalogue entries and documents inside the database and moves documents and windows
 * through transfer files. An operation calls beginFile, which writes the table and field lists,
 * then the export methods, which append tagged rows to `dane`; import reads that stream back,
 * gives the rows new keys and inserts them. A copy is thus an export followed at once by an
 * import. The remap methods hold the newest parent keys in members such as OKNO_ID, so a parent
 * row has to precede its children. Everything uses the default transaction, and import undoes only
 * its own work on failure.
 */
#include "common/UKopiuj.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "common/Clock.h"
#include "common/Common.h"
#include "common/KopiujLogika.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace {

const QString kSavepoint = QStringLiteral("ZV_TRANSFER");

// A column value of a fetched row as a plain value (NUMERIC scaled back).
QVariant plainValue(const zdb::FieldDef& f, const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QVariant();
    // NUMERIC arrives as an unscaled integer: 1250 with scale 2 becomes 12.5.
    if (f.type == zdb::FieldType::Numeric) return v.toDouble() / std::pow(10.0, f.scale);
    return v;
}

// A whole result in memory, with raw values in column order. Having it complete lets the exports
// run further queries per row without an open cursor.
struct Fetched {
    std::vector<zdb::FieldDef> cols;
    std::vector<std::vector<QVariant>> rows;
};

Fetched fetchAll(zdb::Database& db, const QString& sql, const QVariantMap& params, bool firstOnly)
{
    Fetched f;
    zdb::Statement st(db, &db.defaultTransaction());
    st.prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) st.setParam(it.key(), it.value());
    st.execute();
    f.cols = st.columns();
    std::vector<QVariant> row;
    while (st.fetch(row)) {
        f.rows.push_back(row);
        if (firstOnly) break;
    }
    // With firstOnly there may be unread rows, so the cursor is closed here explicitly.
    st.closeCursor();
    return f;
}

// Keys are upper case, so callers look columns up by upper-case names. `i` has to be a valid row
// index.
QVariantMap rowMap(const Fetched& f, size_t i)
{
    QVariantMap m;
    for (size_t c = 0; c < f.cols.size(); ++c) m.insert(f.cols[c].name.toUpper(), plainValue(f.cols[c], f.rows[i][c]));
    return m;
}

// The question used by every TKopiuj without its own `pytanie`. It is a local static, so it exists
// from the first use on, and it is empty until setDefaultPytanie is called.
DokIstniejePytanie& defaultPytanie()
{
    static DokIstniejePytanie p;
    return p;
}

}  // namespace

// ---- Export / import ------------------------------------------------------------------------

TImportExport::TImportExport(zdb::Database& db) : m_db(db) {}

// Starts a new stream and has to precede any exportRows call, which finds its table and field
// numbers in the lists built here. The cached insert statements are dropped too, since they depend
// on the schema.
void TImportExport::beginFile(const QStringList& tables)
{
    dane.Clear();
    TablesList = tables;
    fieldsList.clear();
    updateSql.clear();
    m_schema = TransferSchema::fromDatabase(m_db, tables);
    dane.WriteString(QStringLiteral("@"), QStringLiteral("TABLES"));
    // Rows name their table by its position in this list: for KopiujDodatek, DODATEK is 0 and
    // RABAT is 1.
    for (int i = 0; i < tables.size(); ++i) dane.WriteByte(tables[i], static_cast<std::uint8_t>(i & 0xFF));
    for (const QString& t : tables) {
        const TransferTable* tt = m_schema.table(t);
        if (!tt) continue;
        for (const TransferColumn& c : tt->columns)
            if (!fieldsList.contains(c.name)) fieldsList << c.name;
    }
    dane.WriteString(QStringLiteral("@"), QStringLiteral("FIELDS"));
    for (int i = 0; i < fieldsList.size(); ++i) dane.WriteByte(fieldsList[i], static_cast<std::uint8_t>(i & 0xFF));
}

// Appends the rows of a query to the stream, each as an "@" marker with the table number followed
// by one tagged value per column. The same rows are returned as maps, so a caller can take a key
// for its next query from them.
std::vector<QVariantMap> TImportExport::exportRows(const QString& table, const QString& sql, const QVariantMap& params,
                                                   bool firstOnly)
{
    const Fetched f = fetchAll(m_db, sql, params, firstOnly);
    std::vector<QVariantMap> out;
    // `table` has to be one of those given to beginFile; otherwise the marker would carry -1.
    const int tableIndex = static_cast<int>(TablesList.indexOf(table));
    std::vector<int> fieldIndex;
    // Column names are upper-cased for the search, so the schema's names have to be upper case to
    // be found.
    for (const zdb::FieldDef& d : f.cols) fieldIndex.push_back(static_cast<int>(fieldsList.indexOf(d.name.toUpper())));
    for (size_t r = 0; r < f.rows.size(); ++r) {
        dane.WriteString(QStringLiteral("@"), QString::number(tableIndex));
        for (size_t i = 0; i < f.cols.size(); ++i) {
            // A column outside the field list is left out of the stream but is still in the
            // returned map.
            if (fieldIndex[i] < 0) continue;
            const zdb::FieldDef& d = f.cols[i];
            const QVariant& v = f.rows[r][i];
            const QString tag = QString::number(fieldIndex[i]);
            // NULL has a marker of its own, so it stays distinct from an empty text or a zero.
            if (v.isNull() || !v.isValid()) { dane.WriteString(tag, QStringLiteral("@N")); continue; }
            switch (d.type) {
            case zdb::FieldType::String: case zdb::FieldType::Memo: dane.WriteWideString(tag, v.toString()); break;
            case zdb::FieldType::Blob: dane.WriteStream(tag, v.toByteArray()); break;
            case zdb::FieldType::Integer: {
                const qlonglong x = v.toLongLong();
                // The integer form holds 32 bits. A value such as 3000000000 lies above 2147483647
                // and is written as a floating-point number instead.
                if (x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max())
                    dane.WriteInteger(tag, static_cast<std::int32_t>(x));
                else
                    dane.WriteFloat(tag, static_cast<double>(x));
                break;
            }
            case zdb::FieldType::Date: dane.WriteDate(tag, TransferDate(v.toDate())); break;
            case zdb::FieldType::DateTime: dane.WriteDate(tag, TransferDate(v.toDateTime())); break;
            // A time is stored as a fraction of the day: 06:00 is 21600000 / 86400000 = 0.25.
            case zdb::FieldType::Time: dane.WriteFloat(tag, v.toTime().msecsSinceStartOfDay() / 86400000.0); break;
            // NUMERIC columns end up here and are written with their scale applied.
            default: dane.WriteFloat(tag, plainValue(d, v).toDouble()); break;
            }
        }
        out.push_back(rowMap(f, r));
    }
    return out;
}

// Builds the insert for a table at its first use and finds it by name afterwards. The reference
// points into updateSql, so use it at once: a call for another table may add an entry.
const QString& TImportExport::insertSql(const TransferTable& t)
{
    for (const TUpdateSql& u : updateSql)
        if (u.table == t.name) return u.sql;
    QStringList cols;
    for (const TransferColumn& c : t.columns) cols << c.name;
    updateSql.push_back({t.name, SqlWstawWiersz(t.name, cols)});
    return updateSql.back().sql;
}

TKopiuj::TKopiuj(zdb::Database& db, QObject* aOwner) : TImportExport(db), OwnerForm(aOwner) {}

// Returns the previous question, so a caller can put it back later.
DokIstniejePytanie TKopiuj::setDefaultPytanie(DokIstniejePytanie p) { return std::exchange(defaultPytanie(), std::move(p)); }

// One generator supplies the numeric ids and also the number part of new catalogue symbols.
int TKopiuj::gen()
{
    return static_cast<int>(m_db.genId(QStringLiteral("ID_GEN"), 1, &m_db.defaultTransaction()));
}

// The settings row is read at the first request and kept as long as the object lives, so later
// changes are not seen. An empty table is remembered as well, and an unknown column gives an
// invalid value.
QVariant TKopiuj::ustawienie(const QString& col)
{
    if (!m_ustawieniaRead) {
        const Fetched f = fetchAll(m_db, SqlUstawienia(), {}, true);
        if (!f.rows.empty()) m_ustawienia = rowMap(f, 0);
        m_ustawieniaRead = true;
    }
    return m_ustawienia.value(col.toUpper());
}

// Exports ---------------------------------------------------------------------------------------

static QVariantMap P(const QString& k, const QVariant& v) { return {{k, v}}; }

// The TYP row goes first, because remapKatalog makes the new symbol when it meets that row and
// writes it into the rows that follow.
void TKopiuj::exportTyp(const QString& s, const QString& t)
{
    const QVariantMap p{{QStringLiteral("S"), s}, {QStringLiteral("T"), t}};
    exportRows(QStringLiteral("TYP"), SqlWierszeTypu(QStringLiteral("TYP")), p, true);
    for (const char* tab : {"TYP_NAZWA", "TYP_CECHA", "TABELATYP", "TABELATYP_CECHA"})
        exportRows(QString::fromLatin1(tab), SqlWierszeTypu(QString::fromLatin1(tab)), p);
}

// CENNIK has to lead its dependent rows: in a group copy it is the only sign that a new symbol
// begins.
void TKopiuj::exportCennik(const QString& c)
{
    const QVariantMap p = P(QStringLiteral("C"), c);
    exportRows(QStringLiteral("CENNIK"), SqlWierszeCennika(QStringLiteral("CENNIK")), p, true);
    for (const char* tab : {"CENNIK_NAZWA", "CENNIK_PARAM", "SYSTEMCENNIK", "TABELACENNIK"})
        exportRows(QString::fromLatin1(tab), SqlWierszeCennika(QString::fromLatin1(tab)), p);
}

// The SKRZYDLO row makes a new SKRZYDLO_ID on import, and the SKRZYDLOCECHA rows after it take
// that id, so the two exports must not be swapped or mixed with another id's.
void TKopiuj::exportSkrzydlo(int id)
{
    const QVariantMap p = P(QStringLiteral("ID"), id);
    exportRows(QStringLiteral("SKRZYDLO"), SqlWiersze(QStringLiteral("SKRZYDLO"), QStringLiteral("SKRZYDLO_ID"), QStringLiteral("ID")), p, true);
    exportRows(QStringLiteral("SKRZYDLOCECHA"), SqlWiersze(QStringLiteral("SKRZYDLOCECHA"), QStringLiteral("SKRZYDLO_ID"), QStringLiteral("ID")), p);
}

// Writes the OKNO row, then each SKRZYDLO with its own rows, then what hangs on the window
// directly. Rows of two windows must not mix, since on import they take the OKNO_ID made last.
void TKopiuj::exportOkno(int id)
{
    const QVariantMap p = P(QStringLiteral("ID"), id);
    exportRows(QStringLiteral("OKNO"), SqlWiersze(QStringLiteral("OKNO"), QStringLiteral("OKNO_ID"), QStringLiteral("ID")), p, true);
    const Fetched s = fetchAll(m_db, SqlSkrzydlaOkna(), p, false);
    for (const auto& r : s.rows) exportSkrzydlo(r[0].toInt());
    // With `zlecenie` set no discounts are written; remapDokument also zeroes the discount and
    // margin columns in that mode.
    if (!zlecenie)
        exportRows(QStringLiteral("RABAT"), SqlRabatyOkna(), p);
    exportRows(QStringLiteral("OKNODODATEK"), SqlWiersze(QStringLiteral("OKNODODATEK"), QStringLiteral("OKNO_ID"), QStringLiteral("ID")), p);
}

void TKopiuj::exportDodatek(int id)
{
    const QVariantMap p = P(QStringLiteral("ID"), id);
    exportRows(QStringLiteral("DODATEK"), SqlWiersze(QStringLiteral("DODATEK"), QStringLiteral("DODATEK_ID"), QStringLiteral("ID")), p, true);
    if (!zlecenie)
        exportRows(QStringLiteral("RABAT"), SqlRabatyDodatku(), p);
}

// Writes the customer first, then the document, then its windows and DODATEK rows. On import the
// customer's key must be known when the document row arrives, and the document's key when its
// parts do.
void TKopiuj::exportDokument(int id)
{
    const QVariantMap p = P(QStringLiteral("ID"), id);
    if (zlecenie) {
        // In this mode the KLIENT row comes from a query without parameters instead of from the
        // document, and no addresses follow.
        exportRows(QStringLiteral("KLIENT"), SqlFirmaJakoKlient(), {});
    } else {
        const auto k = exportRows(QStringLiteral("KLIENT"), SqlKlientDokumentu(), p);
        // A document without a customer gives no row, so there is no KLIENT_ID to look addresses
        // up with.
        if (!k.empty())
            exportRows(QStringLiteral("KLIENT_ADRES"), SqlWiersze(QStringLiteral("KLIENT_ADRES"), QStringLiteral("KLIENT_ID"), QStringLiteral("K")),
                       P(QStringLiteral("K"), k.front().value(QStringLiteral("KLIENT_ID"))));
    }
    exportRows(QStringLiteral("DOKUMENT"), SqlWiersze(QStringLiteral("DOKUMENT"), QStringLiteral("DOKUMENT_ID"), QStringLiteral("ID")), p, true);
    if (zlecenie)   // the production order of this order (a service order also points here)
        exportRows(QStringLiteral("DOKUMENT"), SqlZlecenieZamowienia(), p, true);
    else
        exportRows(QStringLiteral("RABAT"), SqlRabatyDokumentu(), p);
    const Fetched okna = fetchAll(m_db, SqlOknaDokumentu(), p, false);
    for (const auto& r : okna.rows) exportOkno(r[0].toInt());
    const Fetched dod = fetchAll(m_db, SqlDodatkiDokumentu(zlecenie), p, false);
    for (const auto& r : dod.rows) exportDodatek(r[0].toInt());
}

// Operations -------------------------------------------------------------------------------------

static QStringList L(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names) l << QString::fromLatin1(n);
    return l;
}

// Copies a type within its system: only TYP_SYMBOL is remapped, SYS_SYMBOL stays. TypKopiowania
// has to be set before import, which chooses the remapping by it, and the same table list serves
// as dictionary and as the set of tables import accepts.
void TKopiuj::KopiujTyp(const QString& s_symbol, const QString& t_symbol)
{
    TypKopiowania = kTyp;
    const QStringList tabs = L({"TYP", "TYP_NAZWA", "TYP_CECHA", "TABELATYP", "TABELATYP_CECHA"});
    beginFile(tabs);
    exportTyp(s_symbol, t_symbol);
    import(tabs, false);
}

// The types are copied along with the system. They keep their TYP_SYMBOL and differ from the
// originals by the new SYS_SYMBOL.
void TKopiuj::KopiujSystem(const QString& s_symbol)
{
    TypKopiowania = kSystem;
    const QStringList tabs = L({"SYSTEM", "SYSTEM_NAZWA", "SYSTEM_PARAM", "TYP", "TYP_NAZWA", "TYP_CECHA", "TABELATYP", "TABELATYP_CECHA"});
    beginFile(tabs);
    const QVariantMap p = P(QStringLiteral("S"), s_symbol);
    exportRows(QStringLiteral("SYSTEM"), SqlWiersze(QStringLiteral("SYSTEM"), QStringLiteral("SYS_SYMBOL"), QStringLiteral("S")), p, true);
    exportRows(QStringLiteral("SYSTEM_NAZWA"), SqlWiersze(QStringLiteral("SYSTEM_NAZWA"), QStringLiteral("SYS_SYMBOL"), QStringLiteral("S")), p);
    exportRows(QStringLiteral("SYSTEM_PARAM"), SqlWiersze(QStringLiteral("SYSTEM_PARAM"), QStringLiteral("SYS_SYMBOL"), QStringLiteral("S")), p);
    const Fetched typy = fetchAll(m_db, SqlTypySystemu(), p, false);
    for (const auto& r : typy.rows) exportTyp(s_symbol, r[0].toString());
    import(tabs, false);
}

// Copies the group with every CENNIK that SqlCennikiGrupy lists. Each is exported complete before
// the next starts, so its rows take the right new symbol.
void TKopiuj::KopiujCennikGr(const QString& g_symbol)
{
    TypKopiowania = kCennikGR;
    const QStringList tabs = L({"CENNIKGR", "CENNIKGR_NAZWA", "CENNIK", "CENNIK_NAZWA", "CENNIK_PARAM", "SYSTEMCENNIK", "TABELACENNIK"});
    beginFile(tabs);
    const QVariantMap p = P(QStringLiteral("G"), g_symbol);
    exportRows(QStringLiteral("CENNIKGR"), SqlWiersze(QStringLiteral("CENNIKGR"), QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("G")), p, true);
    exportRows(QStringLiteral("CENNIKGR_NAZWA"), SqlWiersze(QStringLiteral("CENNIKGR_NAZWA"), QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("G")), p);
    const Fetched items = fetchAll(m_db, SqlCennikiGrupy(), p, false);
    for (const auto& r : items.rows) exportCennik(r[0].toString());
    import(tabs, false);
}

// Only CENNIK_SYMBOL is remapped here; a GRUPA_SYMBOL in the rows is left as it is, so the copy
// stays in the same group.
void TKopiuj::KopiujCennik(const QString& c_symbol)
{
    TypKopiowania = kCennik;
    const QStringList tabs = L({"CENNIK", "CENNIK_NAZWA", "CENNIK_PARAM", "SYSTEMCENNIK", "TABELACENNIK"});
    beginFile(tabs);
    exportCennik(c_symbol);
    import(tabs, false);
}

void TKopiuj::KopiujCeche(const QString& c_symbol)
{
    TypKopiowania = kCecha;
    const QStringList tabs = L({"CECHA", "CECHA_NAZWA", "CECHA_WARTOSC"});
    beginFile(tabs);
    const QVariantMap p = P(QStringLiteral("C"), c_symbol);
    exportRows(QStringLiteral("CECHA"), SqlWiersze(QStringLiteral("CECHA"), QStringLiteral("CECHA_SYMBOL"), QStringLiteral("C")), p, true);
    exportRows(QStringLiteral("CECHA_NAZWA"), SqlWiersze(QStringLiteral("CECHA_NAZWA"), QStringLiteral("CECHA_SYMBOL"), QStringLiteral("C")), p);
    exportRows(QStringLiteral("CECHA_WARTOSC"), SqlWiersze(QStringLiteral("CECHA_WARTOSC"), QStringLiteral("CECHA_SYMBOL"), QStringLiteral("C")), p);
    import(tabs, false);
}

// The stream holds no OKNO row, so an OKNO_ID in the rows is replaced by whatever the member
// holds. It has to name the receiving window before the call.
void TKopiuj::KopiujSkrzydlo(int id)
{
    TypKopiowania = kSkrzydlo;
    const QStringList tabs = L({"SKRZYDLO", "SKRZYDLOCECHA"});
    beginFile(tabs);
    exportSkrzydlo(id);
    import(tabs, false);
}

// As no DOKUMENT row is exported, DOKUMENT_ID must already hold the document that receives the
// window.
void TKopiuj::KopiujOkno(int id)
{
    TypKopiowania = kOkno;
    beginFile(WindowTransferTables());
    exportOkno(id);
    import(WindowTransferTables(), false);
}

// Like a window, the copy goes to the document in DOKUMENT_ID, which has to be set beforehand.
void TKopiuj::KopiujDodatek(int id)
{
    TypKopiowania = kDodatek;
    const QStringList tabs = L({"DODATEK", "RABAT"});
    beginFile(tabs);
    exportDodatek(id);
    import(tabs, false);
}

// A KLIENT_ID above 0 set beforehand assigns the copy to that customer; otherwise the exported
// KLIENT row is looked up or stored as a new one.
void TKopiuj::KopiujDokument(int id)
{
    TypKopiowania = kDokument;
    beginFile(DocumentTransferTables());
    exportDokument(id);
    import(DocumentTransferTables(), false);
}

// Exports without importing. With an empty name nothing is saved, and the stream stays in `dane`,
// where otworz with an empty name can import it.
void TKopiuj::ZapiszDokument(int id, const QString& fn)
{
    beginFile(DocumentTransferTables());
    exportDokument(id);
    if (!fn.isEmpty()) {
        dane.FileName = fn;
        dane.Save();
    }
}

void TKopiuj::ZapiszOkno(int id, const QString& fn)
{
    beginFile(WindowTransferTables());
    exportOkno(id);
    if (!fn.isEmpty()) {
        dane.FileName = fn;
        dane.Save();
    }
}

// kinne is none of the catalogue kinds, so import treats the rows as document data. With an empty
// name the stream already in `dane` is imported and does not count as coming from a file.
void TKopiuj::otworz(const QString& fn, const QStringList& allowed)
{
    TypKopiowania = kinne;
    if (!fn.isEmpty()) {
        dane.FileName = fn;
        dane.Load();
    }
    import(allowed, !fn.isEmpty());
}

// Import -----------------------------------------------------------------------------------------

void TKopiuj::krok(qint64 done, qint64 total)
{
    if (!postep) return;
    if (!postep(done, total)) throw TransferError(Translate(QStringLiteral("Operacja przerwana"), kTxtTransferAborted));
}

// Checks the stream in `dane`, then stores its rows under new keys; only tables in `allowed` are
// passed to the readers. Errors leave as exceptions after the stored rows are undone. On success
// nothing is committed here, so that remains with the caller.
void TKopiuj::import(const QStringList& allowed, bool fromFile)
{
    if (dane.Size() == 0) throw TransferError(Translate(QStringLiteral("Plik nie zawiera danych."), kTxtTransferNoFile));
    const TransferSchema schema = TransferSchema::fromDatabase(m_db, allowed);
    const QByteArray data = dane.stream();
    // The file is read row by row, twice: first the whole of it is checked
    // (nothing is stored before it proves sound), then its rows are stored.
    // Only one row is held at a time, so memory stays near the file's size.
    // Progress: the check counts for a fifth, the storing for the rest.
    const qint64 total = std::max<qint64>(1, data.size());
    constexpr int kRowsPerStep = 256;
    krok(0, total);
    {
        TransferReader check(data, schema, allowed);
        OneDocumentCheck document;
        // Lists without DOKUMENT, such as those of the catalogue copies, are not subject to the
        // one-document check.
        const bool isDocument = allowed.contains(QStringLiteral("DOKUMENT"), Qt::CaseInsensitive);
        TransferRow row;
        int n = 0;
        while (check.next(row)) {
            if (isDocument) document.add(row);
            // For a stream of 1000 bytes, position 500 reports 100 during the check and 200 + 400
            // = 600 during the storing.
            if (++n % kRowsPerStep == 0) krok(check.position() / 5, total);
        }
        if (isDocument) document.finish();
        // From here on the members describe the stream just checked, which for a loaded file may
        // differ from what beginFile last wrote.
        fieldsList = check.fields();
        TablesList = check.tables();
    }

    zdb::Transaction& tr = m_db.defaultTransaction();
    tr.ensureStarted();
    // Limits the undoing to this import: work done earlier in the same transaction survives a
    // failure.
    tr.setSavepoint(kSavepoint);
    try {
        // One prepared insert per table, reused for its rows. The map lives inside the try block,
        // so the statements are gone before the handler rolls back.
        std::unordered_map<std::string, std::unique_ptr<zdb::Statement>> inserts;
        const bool katalog = TypKopiowania == kTyp || TypKopiowania == kSystem || TypKopiowania == kCennikGR ||
                             TypKopiowania == kCennik || TypKopiowania == kCecha || TypKopiowania == kGr;
        TransferReader reader(data, schema, allowed);
        TransferRow row;
        int n = 0;
        while (reader.next(row)) {
            if (++n % kRowsPerStep == 0) krok(total / 5 + reader.position() * 4 / 5, total);
            bool skip = false;
            if (katalog) remapKatalog(row);
            else remapDokument(row, skip, fromFile);
            if (skip) continue;
            // Has to follow the remapping, because a name that is taken gets the new key of the
            // row as its suffix.
            resolveClashes(row);
            const TransferTable* t = schema.table(row.table);
            auto& st = inserts[row.table.toStdString()];
            if (!st) {
                st = std::make_unique<zdb::Statement>(m_db, &tr);
                st->prepare(insertSql(*t));
            }
            // Without this, a column missing from the row could keep the value of the previous row
            // of the table.
            st->clearParams();
            for (const auto& v : row.values) st->setParam(v.first, v.second);
            st->execute();
        }
        // Still before the release, so a refusal at the very last step also undoes everything.
        krok(total, total);
        tr.releaseSavepoint(kSavepoint);
    } catch (...) {
        // A failure while rolling back is swallowed, so the caller receives the error that stopped
        // the import and not a follow-up one.
        try {
            tr.rollbackToSavepoint(kSavepoint);
            tr.releaseSavepoint(kSavepoint);
        } catch (...) {
        }
        throw;
    }
}

// Gives a catalogue copy its new key. The head row of the copied kind draws a symbol and takes the
// position NEW_LP; the rows after it receive the same symbol, so the head row has to come first.
void TKopiuj::remapKatalog(TransferRow& r)
{
    auto all = [&](const QString& col, const QString& v) { r.set(col, v); };
    const QString S = QStringLiteral("SYS_SYMBOL"), T = QStringLiteral("TYP_SYMBOL"), G = QStringLiteral("GRUPA_SYMBOL"),
                  C = QStringLiteral("CENNIK_SYMBOL"), CH = QStringLiteral("CECHA_SYMBOL"), LP = QStringLiteral("LP");
    switch (TypKopiowania) {
    case kTyp:
        if (r.table == QLatin1String("TYP")) {
            // A generated number 1234 gives the symbol "T1234"; the other kinds differ only in the
            // letters in front.
            TYP_SYMBOL = QStringLiteral("T") + QString::number(gen());
            r.set(LP, NEW_LP);
        }
        all(T, TYP_SYMBOL);
        break;
    case kSystem:
        if (r.table == QLatin1String("SYSTEM")) {
            SYS_SYMBOL = QStringLiteral("S") + QString::number(gen());
            r.set(LP, NEW_LP);
        }
        all(S, SYS_SYMBOL);
        break;
    case kCennikGR: case kGr:
        if (r.table == QLatin1String("CENNIKGR")) {
            GRUPA_SYMBOL = QStringLiteral("G") + QString::number(gen());
            r.set(LP, NEW_LP);
        }
        // A group holds several of these, so each CENNIK row starts a new symbol that applies
        // until the next one. Their LP is kept; only the group itself takes NEW_LP.
        if (r.table == QLatin1String("CENNIK")) CENNIK_SYMBOL = QStringLiteral("C") + QString::number(gen());
        // Group rows need not have this column, and the first of them come before any CENNIK
        // symbol is made.
        if (r.has(C)) all(C, CENNIK_SYMBOL);
        if (r.has(G)) all(G, GRUPA_SYMBOL);
        break;
    case kCennik:
        if (r.table == QLatin1String("CENNIK")) {
            CENNIK_SYMBOL = QStringLiteral("C") + QString::number(gen());
            r.set(LP, NEW_LP);
        }
        all(C, CENNIK_SYMBOL);
        break;
    case kCecha:
        if (r.table == QLatin1String("CECHA")) {
            CECHA_SYMBOL = QStringLiteral("CH") + QString::number(gen());
            r.set(LP, NEW_LP);
        }
        all(CH, CECHA_SYMBOL);
        break;
    default: break;
    }
}

// Gives a document row a fresh number: NR1 from the generator of its type, NR2 from the settings.
// With zData it is also dated today; without it the dates of the row stay.
void TKopiuj::nadajNumer(TransferRow& r, bool zData)
{
    // Indexed by TYP, so the order of the pairs matters: type 1 takes its NR1 from "zam_nr1" and
    // its NR2 from the setting ZAM_NR2.
    static const char* const gens[][2] = {{"oferta_nr1", "OFERTA_NR2"}, {"zam_nr1", "ZAM_NR2"},
                                          {"zamUslug_nr1", "ZAMUSLUG_NR2"}, {"zlecenie_nr1", "ZLECENIE_NR2"}};
    const int typ = r.get(QStringLiteral("TYP")).toInt();
    // Keeps the index inside the four pairs; a row of another type keeps its number.
    if (typ < 0 || typ > 3) return;
    r.put(QStringLiteral("NR1"), static_cast<qlonglong>(m_db.genId(QString::fromLatin1(gens[typ][0]), 1, &m_db.defaultTransaction())));
    r.put(QStringLiteral("NR2"), ustawienie(QString::fromLatin1(gens[typ][1])));
    if (!zData) return;
    const QDate today = Clock::today();
    r.put(QStringLiteral("DATA"), today);
    // Only types 0 and 1 get a new validity date. With a term of 30 days, 1 March gives 31 March;
    // a missing setting counts as 0 days and gives today.
    if (typ == 0) r.put(QStringLiteral("DATA_WAZNOSCI"), today.addDays(ustawienie(QStringLiteral("OFERTA_TERMIN")).toInt()));
    if (typ == 1) r.put(QStringLiteral("DATA_WAZNOSCI"), today.addDays(ustawienie(QStringLiteral("ZAM_TERMIN")).toInt()));
}

// Works in two steps. The branches per table draw new keys into the members and adjust the columns
// of that table; the part from `keep` on writes the keys into the row. Since the members carry
// over from row to row, a child belongs to the parent read last. `skip` tells import not to store
// the row.
void TKopiuj::remapDokument(TransferRow& r, bool& skip, bool fromFile)
{
    const QString& t = r.table;
    if (t == QLatin1String("KLIENT")) {
        // The customer was chosen beforehand, so neither this row nor the address rows after it
        // are stored.
        if (KLIENT_ID > 0) {
            pominKlienta = true;
            skip = true;
            return;
        }
        // Without a chosen customer, one with the same name, address and town is used again
        // instead of adding a second.
        const QVariant found = m_db.queryValue(
            SqlKlientPoAdresie(),
            {{QStringLiteral("N"), r.get(QStringLiteral("NAZWA"))}, {QStringLiteral("A"), r.get(QStringLiteral("ADRES"))},
             {QStringLiteral("M"), r.get(QStringLiteral("MIASTO"))}});
        if (found.isValid() && !found.isNull()) {
            KLIENT_ID = found.toInt();
            m_db.executeSql(SqlUsunAdresyKlienta(), {{QStringLiteral("K"), KLIENT_ID}});
            // pominKlienta is not set here, unlike above: the address rows that follow are still
            // stored, under the customer found.
            skip = true;
            return;
        }
        // A NIP some customer already has is cleared, and the new customer is stored without it.
        const QVariant nip = r.get(QStringLiteral("NIP"));
        if (!nip.isNull() && nip.isValid() &&
            m_db.queryValue(SqlKlienciZNip(), {{QStringLiteral("N"), nip}}).toInt() > 0)
            r.set(QStringLiteral("NIP"), QVariant());
        KLIENT_ID = gen();
    } else if (t == QLatin1String("KLIENT_ADRES")) {
        if (pominKlienta) { skip = true; return; }
    } else if (t == QLatin1String("DOKUMENT")) {
        const int typ = r.get(QStringLiteral("TYP")).toInt();
        if (typ == 3) {
            // The production order has a key of its own, because DOKUMENT_ID must go on naming the
            // order before it: FKDOKUMENT_ID points there, and so do the window rows that follow.
            ZLECENIE_ID = gen();
            r.put(QStringLiteral("FKDOKUMENT_ID"), DOKUMENT_ID);
            r.put(QStringLiteral("WYSLANE"), 0);
            r.put(QStringLiteral("WYSLANE_DATA"), QVariant());
            // Set by the row itself, so the rows after it lose discounts and margins even when the
            // stream comes from a file.
            zlecenie = true;
        } else {
            DOKUMENT_ID = gen();
            zlecenie = false;
        }
        // A file's producer is a customer of the sender's database.
        if (fromFile) r.put(QStringLiteral("PRODUCENT_ID"), QVariant());
        if (nowyNumer) {
            nadajNumer(r, true);
        } else {
            // A document without NR1 cannot clash, so nothing is asked.
            const QVariant nr1 = r.get(QStringLiteral("NR1"));
            // Compared as the unique index compares: an empty and a NULL suffix are the same number.
            if (!nr1.isNull() && nr1.isValid() &&
                m_db.queryValue(SqlDokumentyZNumerem(),
                                {{QStringLiteral("TYP"), typ}, {QStringLiteral("NR1"), nr1}, {QStringLiteral("NR2"), r.get(QStringLiteral("NR2"))}})
                        .toInt() > 0) {
                const QString text = DocumentKindText(static_cast<TTypDok>(typ)) + QLatin1Char(' ') + nr1.toString() +
                                     r.get(QStringLiteral("NR2")).toString();
                const DokIstniejePytanie& ask = pytanie ? pytanie : defaultPytanie();
                // With no question installed at all the answer is daAnuluj, so a clash stops the
                // import rather than storing a duplicate number.
                const TDokIstniejeAkcja a = ask ? ask(OwnerForm, text) : daAnuluj;
                if (a != daNowy) throw TransferError(Translate(QStringLiteral("Operacja przerwana"), kTxtTransferAborted));
                // Only the number changes here; the document keeps its dates, unlike with
                // nowyNumer.
                nadajNumer(r, false);
            }
        }
        // The document passes to the user who is logged in, whoever made the original.
        r.put(QStringLiteral("USERNAME"), LoginUser);
        r.put(QStringLiteral("HANDLOWIEC"), UserFirstName + QLatin1Char(' ') + UserLastName);
    } else if (t == QLatin1String("DODATEK") || t == QLatin1String("OKNO")) {
        if (t == QLatin1String("DODATEK")) DODATEK_ID = gen();
        else OKNO_ID = gen();
        // With NEW_LP at 0 or below the rows keep their own positions, as a whole document needs.
        if (NEW_LP > 0) r.put(QStringLiteral("LP"), NEW_LP);
        if (zlecenie) {
            r.put(QStringLiteral("RABAT"), 0);
            r.put(QStringLiteral("MARZA"), 0);
        }
    } else if (t == QLatin1String("SKRZYDLO")) {
        SKRZYDLO_ID = gen();
        if (zlecenie) {
            r.put(QStringLiteral("OKNO_MARZA"), 0);
            r.put(QStringLiteral("CECHY_MARZA"), 0);
        }
    } else if (t == QLatin1String("SKRZYDLOCECHA") || t == QLatin1String("OKNODODATEK")) {
        if (zlecenie) r.put(QStringLiteral("MARZA"), 0);
    }

    // Replaces a key only where the row has one. A discount row that refers to a document but has
    // NULL in OKNO_ID keeps that NULL, instead of becoming tied to the window read last.
    auto keep = [&](const char* col, int value) {
        const QString c = QString::fromLatin1(col);
        const QVariant v = r.get(c);
        if (r.has(c) && v.isValid() && !v.isNull()) r.set(c, value);
    };
    keep("KLIENT_ID", KLIENT_ID);
    keep("DOKUMENT_ID", DOKUMENT_ID);
    keep("DODATEK_ID", DODATEK_ID);
    keep("OKNO_ID", OKNO_ID);
    // Has to come after `keep`, which has just written the order's DOKUMENT_ID into this row as
    // well.
    if (t == QLatin1String("DOKUMENT") && r.get(QStringLiteral("TYP")).toInt() == 3) r.put(QStringLiteral("DOKUMENT_ID"), ZLECENIE_ID);
    if (zlecenie && (t == QLatin1String("OKNO") || t == QLatin1String("OKNODODATEK") || t == QLatin1String("DODATEK")))
        r.put(QStringLiteral("VAT"), ustawienie(QStringLiteral("VAT_ZLEC")));
    if (t == QLatin1String("SKRZYDLO") || t == QLatin1String("SKRZYDLOCECHA")) r.put(QStringLiteral("SKRZYDLO_ID"), SKRZYDLO_ID);
    // These ids are drawn per row and not held in members, since no later row is linked by them.
    if (t == QLatin1String("SKRZYDLOCECHA")) r.put(QStringLiteral("SKRZYDLOCECHA_ID"), gen());
    if (t == QLatin1String("RABAT")) r.put(QStringLiteral("RABAT_ID"), gen());
    if (t == QLatin1String("KLIENT_ADRES")) r.put(QStringLiteral("KLIENTADRES_ID"), gen());
    if (t == QLatin1String("OKNODODATEK")) r.put(QStringLiteral("OKNODODATEK_ID"), gen());
}

// Changes values that would break a unique rule of the table just before the row is inserted.
// Tables without such a rule pass through untouched.
void TKopiuj::resolveClashes(TransferRow& r)
{
    const QString& t = r.table;
    // Second symbols are unique per table: a taken one becomes the next ID_GEN value.
    if (t == QLatin1String("SYSTEM") || t == QLatin1String("TYP") || t == QLatin1String("CENNIK")) {
        const QVariant sym = r.get(QStringLiteral("SYMBOL"));
        if (sym.isValid() && !sym.isNull() &&
            m_db.queryValue(SqlSymbolZajety(t), {{QStringLiteral("S"), sym}}).toInt() > 0)
            r.set(QStringLiteral("SYMBOL"), QString::number(gen()));
    }
    // Names are unique per language (types: per system and language); a copy's
    // taken name gets its new key in brackets.
    const QString sql = SqlNazwaZajeta(t);
    // An empty statement means that names in this table are not checked.
    if (sql.isEmpty()) return;
    QString key;
    QVariantMap p;
    if (t == QLatin1String("SYSTEM_NAZWA")) {
        key = r.get(QStringLiteral("SYS_SYMBOL")).toString();
    } else if (t == QLatin1String("TYP_NAZWA")) {
        key = r.get(QStringLiteral("TYP_SYMBOL")).toString();
        // Type names are compared within their system, so the query needs this extra parameter.
        p.insert(QStringLiteral("S"), r.get(QStringLiteral("SYS_SYMBOL")));
    } else if (t == QLatin1String("CENNIKGR_NAZWA")) {
        key = r.get(QStringLiteral("GRUPA_SYMBOL")).toString();
    } else {
        key = r.get(QStringLiteral("CENNIK_SYMBOL")).toString();
    }
    const QVariant name = r.get(QStringLiteral("NAZWA"));
    if (!name.isValid() || name.isNull()) return;
    p.insert(QStringLiteral("J"), r.get(QStringLiteral("JEZYK")));
    p.insert(QStringLiteral("N"), name);
    if (m_db.queryValue(sql, p).toInt() == 0) return;
    const QString suffix = QStringLiteral(" (") + key + QLatin1Char(')');
    // Split into whole code points, so the cut below cannot halve a character that takes two
    // UTF-16 units.
    const QList<uint> chars = name.toString().toUcs4();
    // Shortens the name so that the suffix still fits into 100 characters: " (T1234)" has 8, so a
    // name of 95 is cut to 92, while one of 60 stays whole.
    const int keepChars = std::max(0, 100 - static_cast<int>(suffix.size()));
    const QList<uint> head = chars.mid(0, keepChars);
    r.set(QStringLiteral("NAZWA"), QString::fromUcs4(reinterpret_cast<const char32_t*>(head.constData()), head.size()) + suffix);
}
