// The record transfer file: its schema description, its rows and the reader
// that checks a file's rows against them. The copies, exports and imports
// that use it are in UKopiuj.cpp.
#include "common/UKopiuj.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <cmath>
#include <utility>

#include "common/KopiujLogika.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

namespace {

// Day 0 of the file's date numbers: the whole part counts days from here and the fraction is the
// part of a day gone by, so 2.25 is 1900-01-01 06:00.
const QDate kDelphiEpoch(1899, 12, 30);
// Dates Firebird stores: 0001-01-01 .. 9999-12-31 as Delphi day numbers.
constexpr double kMinDay = -693593.0;
// Exclusive: 9999-12-31 is day 2958465, so times during that day still pass and the following
// midnight does not.
constexpr double kMaxDay = 2958466.0;

QString corruptText() { return Translate(QStringLiteral("Plik jest uszkodzony lub niekompletny."), kTxtTransferCorrupt); }

// These helpers must stay noreturn: the Mode::None case in next() ends with failCorrupt() and has
// no break of its own.
[[noreturn]] void failCorrupt() { throw TransferError(corruptText()); }
[[noreturn]] void failIndex() { throw TransferError(Translate(QStringLiteral("Plik odwołuje się do nieistniejącej pozycji słownika."), kTxtTransferIndex)); }
[[noreturn]] void failValue(const QString& table, const QString& col)
{
    throw TransferError(Translate(QStringLiteral("Nieprawidłowa wartość w tabeli %1, kolumna %2."), kTxtTransferValue).arg(table, col));
}

// Ignores case, as the schema's own lookups do, so "okno" in a file matches OKNO in the allowed
// list.
bool containsName(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// A value read from the file before it is fitted to its column.
enum class Raw { Null, Text, Bytes, Int, Float, Date };

// False for empty text, for a fraction ("12.0") and for a number beyond 64 bits; empty text is not
// taken as null.
bool parseInteger(const QString& s, qint64& out)
{
    bool ok = false;
    out = s.trimmed().toLongLong(&ok);
    return ok;
}

bool parseNumber(const QString& s, double& out)
{
    bool ok = false;
    out = QString(s).trimmed().replace(',', '.').toDouble(&ok);
    return ok && std::isfinite(out);
}

// The bound follows from the integer that stores the number, not from the declared precision: 4
// bytes with scale 2 give 2147483647 / 100 = 21474836.47. For 8 bytes 9.2e18 stays just under the
// 64-bit maximum.
double numericLimit(const TransferColumn& c)
{
    const double stored = c.storage == 2 ? 32767.0 : c.storage == 4 ? 2147483647.0 : 9.2e18;
    return stored / std::pow(10.0, c.scale);
}

// Floor, not truncation, keeps the time part non-negative before day 0: -1.25 splits into day -2
// and 0.75 of a day, the form TransferDate writes. The time is added to midnight because rounding
// can give a full 86400000 ms, which then carries into the next day.
QDateTime fromDelphi(double v)
{
    const double day = std::floor(v);
    const qint64 ms = static_cast<qint64>(std::llround((v - day) * 86400000.0));
    return QDateTime(kDelphiEpoch.addDays(static_cast<qint64>(day)), QTime(0, 0)).addMSecs(ms);
}

// Counts code points, not QChars: a character outside the basic plane takes two QChars but counts
// as one against the column's length.
int textLength(const QString& s) { return static_cast<int>(s.toUcs4().size()); }

// Fits a value to its column; false when the column cannot hold it.
bool fitValue(const TransferColumn& c, Raw kind, const QVariant& in, QVariant& out)
{
    using K = TransferColumn::Kind;
    // A null fits whatever the column kind; whether the column may be null is not checked here.
    out = QVariant();
    if (kind == Raw::Null) return true;
    // Fractions are rounded, halves away from zero (2.5 gives 3). The result is a qlonglong for
    // all three integer kinds.
    auto fitInteger = [&](double v) {
        const double lim = c.kind == K::Short ? 32767.0 : c.kind == K::Int ? 2147483647.0 : 9.2e18;
        if (!std::isfinite(v) || std::fabs(v) > lim + 0.5) return false;
        out = static_cast<qlonglong>(std::llround(v));
        return true;
    };
    // Shared by integer fields, float fields and numeric text. Date, timestamp and blob columns
    // end in the default branch: a plain number is not taken for a date, which must come as a date
    // field or as ISO text.
    auto fitNumber = [&](double v) {
        if (!std::isfinite(v)) return false;
        switch (c.kind) {
        case K::Short: case K::Int: case K::BigInt: return fitInteger(v);
        case K::Numeric:
            // Only the size is checked; the value goes on with all its decimals, not rounded to
            // the column's scale.
            if (std::fabs(v) >= numericLimit(c)) return false;
            out = v;
            return true;
        case K::Double: out = v; return true;
        case K::Boolean: out = v != 0.0; return true;
        case K::Text: {
            // Seventeen significant digits identify a double exactly. Whole numbers stay short (12
            // gives "12"), while 0.1 gives "0.10000000000000001" and needs a column of 19
            // characters.
            const QString s = QString::number(v, 'g', 17);
            if (textLength(s) > c.length) return false;
            out = s;
            return true;
        }
        // A time is a fraction of a day: 0.75 is 18:00. The modulo catches rounding at the top
        // end: 0.9999999999 rounds to 86400000 ms, which wraps to 00:00 instead of passing the end
        // of the day.
        case K::Time: {
            if (v < 0.0 || v >= 1.0) return false;
            out = QTime(0, 0).addMSecs(static_cast<int>(std::llround(v * 86400000.0)) % 86400000);
            return true;
        }
        default: return false;
        }
    };
    // Time columns and columns of kind Other refuse text altogether, so a time can come only from
    // a numeric field.
    auto fitText = [&](const QString& s) {
        switch (c.kind) {
        case K::Text:
            // Text that is too long is refused, not cut, so an import does not lose its end
            // unnoticed.
            if (textLength(s) > c.length) return false;
            out = s;
            return true;
        case K::TextBlob: out = s; return true;
        case K::BinaryBlob: out = s.toUtf8(); return true;
        // Stricter than a float field: the text "2.5" is refused for an integer column, while the
        // float 2.5 is rounded to 3.
        case K::Short: case K::Int: case K::BigInt: {
            qint64 i = 0;
            if (!parseInteger(s, i)) return false;
            return fitInteger(static_cast<double>(i));
        }
        // A boolean given as text must be a number: "1" is true and "0" false, but the word "true"
        // is refused.
        case K::Numeric: case K::Double: case K::Boolean: {
            double d = 0;
            if (!parseNumber(s, d)) return false;
            return fitNumber(d);
        }
        // Only ISO text is read. A date column drops the time, so "2024-05-17T08:30:00" gives
        // 2024-05-17; a timestamp column gets midnight when the text has no time.
        case K::Date: case K::Timestamp: {
            const QDateTime dt = QDateTime::fromString(s.trimmed(), Qt::ISODate);
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(s.trimmed(), Qt::ISODate);
                if (!d.isValid()) return false;
                out = c.kind == K::Date ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
                return true;
            }
            out = c.kind == K::Date ? QVariant(dt.date()) : QVariant(dt);
            return true;
        }
        default: return false;
        }
    };
    switch (kind) {
    case Raw::Null: return true;
    case Raw::Text: return fitText(in.toString());
    case Raw::Bytes: {
        const QByteArray b = in.toByteArray();
        // Binary columns take the bytes as they are; for text columns they must be valid UTF-8,
        // and other kinds refuse a stream.
        if (c.kind == K::BinaryBlob) { out = b; return true; }
        if (c.kind != K::TextBlob && c.kind != K::Text) return false;
        // Stateless makes a character cut off at the end an error at once; otherwise the decoder
        // would wait for more bytes and hasError() would not report it.
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString s = dec.decode(b);
        if (dec.hasError()) return false;
        return fitText(s);
    }
    case Raw::Int: return fitNumber(static_cast<double>(in.toLongLong()));
    case Raw::Float: return fitNumber(in.toDouble());
    case Raw::Date: {
        const double v = in.toDouble();
        // Tested before fromDelphi, which casts the day to an integer and relies on a finite value
        // of sensible size.
        if (!std::isfinite(v) || v < kMinDay || v >= kMaxDay) return false;
        if (c.kind == K::Date) { out = fromDelphi(v).date(); return true; }
        if (c.kind == K::Timestamp) { out = fromDelphi(v); return true; }
        return false;
    }
    }
    return false;
}

}  // namespace

// The fraction is milliseconds over the 86400000 of a day, so 1900-01-01 06:00 gives 2.25. An
// invalid date gives 0, the same number as the epoch day itself, so callers that need a null must
// test for it first.
double TransferDate(const QDateTime& dt)
{
    return static_cast<double>(kDelphiEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

double TransferDate(const QDate& d) { return static_cast<double>(kDelphiEpoch.daysTo(d)); }

// ---- Schema ------------------------------------------------------------------------

const TransferColumn* TransferTable::column(const QString& n) const
{
    // The pointer leads into this table's own column list and holds only while that list is
    // unchanged; null means there is no such column.
    for (const TransferColumn& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Names are stored in upper case because table() looks them up that way. The index is taken before
// the push, when the size is still the new table's position. Adding may move the stored tables, so
// do not keep a pointer from table() across a call.
void TransferSchema::add(TransferTable t)
{
    t.name = t.name.toUpper();
    m_index.insert(t.name, static_cast<int>(m_tables.size()));
    m_tables.push_back(std::move(t));
}

// Null for an unknown table; TransferReader::next() relies on that to refuse the row.
const TransferTable* TransferSchema::table(const QString& name) const
{
    const auto it = m_index.constFind(name.toUpper());
    return it == m_index.cend() ? nullptr : &m_tables[static_cast<size_t>(*it)];
}

QStringList TransferSchema::tableNames() const
{
    QStringList l;
    for (const TransferTable& t : m_tables) l << t.name;
    return l;
}

// Asks the database's catalogue about one table after another with a single prepared statement. A
// table with no columns found is left out, so table() later returns null for it.
TransferSchema TransferSchema::fromDatabase(zdb::Database& db, const QStringList& tables)
{
    TransferSchema s;
    zdb::Statement st(db, &db.defaultTransaction());
    st.prepare(SqlKolumnyTabeli());
    for (const QString& name : tables) {
        TransferTable t;
        t.name = name.toUpper();
        st.setParam(QStringLiteral("T"), t.name);
        st.execute();
        std::vector<QVariant> row;
        while (st.fetch(row)) {
            TransferColumn c;
            // Firebird pads catalogue names with blanks; untrimmed, they would not match the names
            // in a file.
            c.name = row[0].toString().trimmed();
            const int type = row[1].toInt();
            const int sub = row[2].toInt();
            // Firebird keeps the scale as a negative number: -2 means two decimals and becomes 2
            // here.
            const int scale = -row[3].toInt();
            using K = TransferColumn::Kind;
            switch (type) {
            // Exact decimals share the type codes of the integers and differ only by scale: code 8
            // with scale 2 becomes a Numeric stored in 4 bytes, without a scale a plain Int. The
            // storage size feeds numericLimit().
            case 7: case 8: case 16:
                if (scale > 0) {
                    c.kind = K::Numeric;
                    c.scale = scale;
                    c.storage = type == 7 ? 2 : type == 8 ? 4 : 8;
                } else {
                    c.kind = type == 7 ? K::Short : type == 8 ? K::Int : K::BigInt;
                }
                break;
            case 10: case 27: c.kind = K::Double; break;
            // The length in characters is preferred, since textLength() counts characters; the
            // next column serves when it is null.
            case 14: case 37: c.kind = K::Text; c.length = row[4].isNull() ? row[5].toInt() : row[4].toInt(); break;
            case 261: c.kind = sub == 1 ? K::TextBlob : K::BinaryBlob; break;
            case 12: c.kind = K::Date; break;
            case 13: c.kind = K::Time; break;
            case 35: c.kind = K::Timestamp; break;
            case 23: c.kind = K::Boolean; break;
            // The column stays in the schema, so a file may name it, but fitValue() accepts
            // nothing except null for it.
            default: c.kind = K::Other; break;
            }
            t.columns.push_back(c);
        }
        // The cursor must be closed before the statement is executed again for the next table.
        st.closeCursor();
        if (!t.columns.empty()) s.add(std::move(t));
    }
    return s;
}

// Builds the schema from the fixed list below, without a database. The parser checks nothing: an
// entry needs exactly one blank between name and kind and none after the comma, or p[1] is wrong
// or out of range.
TransferSchema TransferSchema::documentSchema()
{
    // The document tables of this program's schema: "NAME kind" with kind
    // S smallint, I integer, D date, Vn varchar(n), Np.s numeric, T text blob, B binary blob.
    static const char* const tables[][2] = {
        {"KLIENT", "KLIENT_ID I,NAZWA V100,ADRES V100,MIASTO V50,KOD V10,KRAJ V20,TEL V100,FAX V100,NIP V15,OPIS T,TYP S,RABATPCV_STOPNIOWY S,RABATALU_STOPNIOWY S,RABATDREWNO_STOPNIOWY S,RABATROLETA_STOPNIOWY S,SYMBOL V10,WALUTA V4,N1 V20,N2 V20,KOM V25,EMAIL V100,WWW V100"},
        {"KLIENT_ADRES", "KLIENTADRES_ID I,KLIENT_ID I,ADRES V100"},
        {"DOKUMENT", "DOKUMENT_ID I,FKDOKUMENT_ID I,TYP S,NR1 I,NR2 V30,KLIENT_ID I,PRODUCENT_ID I,DATA D,DATA_WAZNOSCI D,DATA_ZAPLATY D,DATA_ZAPLATY_ZAL D,WYSLANE_DATA D,ZALICZKA N18.2,WSTEP B,ZAKONCZENIE B,UMOWA B,OPIS T,WALUTA V4,KURS N18.10,DOK_RABAT_STOPNIOWY S,OKNO_RABAT_STOPNIOWY S,DODATEK_RABAT_STOPNIOWY S,USLUGA_RABAT_STOPNIOWY S,PLATNOSC_SYMBOL V10,ZAL_PLATNOSC_SYMBOL V10,ZREALIZOWANE S,WYSLANE S,USLUGIDOZAM S,DODATKIDOZLEC S,HANDLOWIEC V61,USERNAME V30,KLIENT_ADRES V100,VAT_ZLEC N9.2,FIRMAID V15"},
        {"DODATEK", "DODATEK_ID I,DOKUMENT_ID I,TYP S,CENNIK_SYMBOL V10,LP S,NAZWA V100,SZER S,WYS S,ILOSC N18.3,JM V5,VAT N9.2,CENA N18.2,CENA_CEN N18.2,MARZA N18.2,RABAT N9.4,RABAT_STOPNIOWY S,DRUKUJ_RYS S,TAB S,TABLOCK S,BLOKADA_CENA S,BLOKADA_ILOSC S,BLOKADA_MARZA S"},
        {"OKNO", "OKNO_ID I,DOKUMENT_ID I,LP S,SZER S,WYS S,ILOSC S,JM V5,VAT N9.2,NAZWA V100,RYS B,OPIS T,CENA N18.2,CENA_CEN N18.2,MARZA N18.2,RABAT N9.4,RABAT_STOPNIOWY S,BLOKADA_RYS I"},
        {"RABAT", "RABAT_ID I,RABAT N9.2,NAZWA V100,CENNIK_SYMBOL V10,TYP S,OKNO_ID I,DODATEK_ID I,DOKUMENT_ID I,KLIENT_ID I"},
        {"SKRZYDLO", "SKRZYDLO_ID I,OKNO_ID I,DOKUMENT_ID I,SYS_SYMBOL V10,TYP_SYMBOL V25,SYSTEM V100,TYP V100,SYSTYP S,SZER S,WYS S,OKNO_CENA_TAB N18.2,OKNO_CENA N18.2,OKNO_MARZA N9.4,RABAT1 N18.2,RABAT2 N18.2,RABAT3 N18.2,TABLOCK S,ZMIANA S,U N18.4,BLOKADA_CENA S,BLOKADA_MARZA S,CECHY_CENA N18.2,CECHY_MARZA N18.2,SZYBA_CENA N18.2,KOLOR_CENA N18.2,OKUCIE_CENA N18.2,SZYBA_MARZA N9.4,KOLOR_MARZA N9.4,OKUCIE_MARZA N9.4,RABAT N9.4"},
        {"SKRZYDLOCECHA", "SKRZYDLOCECHA_ID I,SKRZYDLO_ID I,DOKUMENT_ID I,CECHA_SYMBOL V10,CENNIK_SYMBOL V10,LP S,NAZWA V100,ILOSC N18.3,SZER I,WYS I,CENA N18.2,CENA_CEN N18.2,MARZA N18.4,RABAT S,DRUKUJ S,DRUKRYS S,DRUKUJ_ILOSC S,DRUKUJ_CENA S,FONTCOLOR I,FONTSTYLE I,TYPDOK I,BLOKADA S,BLOKADA_ILOSC S,BLOKADA_CENA S,BLOKADA_MARZA S"},
        {"OKNODODATEK", "OKNODODATEK_ID I,OKNO_ID I,DOKUMENT_ID I,CENNIK_SYMBOL V10,LP S,NAZWA V100,SZER S,WYS S,ILOSC N18.3,JM V5,VAT N9.2,CENA N18.2,CENA_CEN N18.2,MARZA N18.2,RABAT S,DRUKUJ_RYS S,TAB S,TABLOCK S,BLOKADA_CENA S,BLOKADA_ILOSC S,BLOKADA_MARZA S"},
    };
    TransferSchema s;
    for (const auto& def : tables) {
        TransferTable t;
        t.name = QString::fromLatin1(def[0]);
        for (const QString& item : QString::fromLatin1(def[1]).split(',')) {
            const QStringList p = item.split(' ');
            TransferColumn c;
            c.name = p[0];
            const QString k = p[1];
            using K = TransferColumn::Kind;
            switch (k[0].toLatin1()) {
            case 'S': c.kind = K::Short; break;
            case 'I': c.kind = K::Int; break;
            case 'D': c.kind = K::Date; break;
            case 'T': c.kind = K::TextBlob; break;
            case 'B': c.kind = K::BinaryBlob; break;
            case 'V': c.kind = K::Text; c.length = k.mid(1).toInt(); break;
            case 'N': {
                const QStringList ps = k.mid(1).split('.');
                const int precision = ps[0].toInt();
                c.kind = K::Numeric;
                c.scale = ps[1].toInt();
                // The precision picks the storage as Firebird does: N9.2 takes 4 bytes, N18.10
                // takes 8, which leaves values below 9.2e18 / 10^10 = 9.2e8.
                c.storage = precision <= 4 ? 2 : precision <= 9 ? 4 : 8;
                break;
            }
            default: break;
            }
            t.columns.push_back(c);
        }
        s.add(std::move(t));
    }
    return s;
}

// The order matters to code that stores rows table by table: each table stands after those in the
// list whose ids it carries, so RABAT follows KLIENT, DOKUMENT, DODATEK and OKNO. Keep the set
// equal to documentSchema().
QStringList DocumentTransferTables()
{
    return {QStringLiteral("KLIENT"), QStringLiteral("KLIENT_ADRES"), QStringLiteral("DOKUMENT"), QStringLiteral("DODATEK"),
            QStringLiteral("OKNO"), QStringLiteral("RABAT"), QStringLiteral("SKRZYDLO"), QStringLiteral("SKRZYDLOCECHA"),
            QStringLiteral("OKNODODATEK")};
}

// The part of the document list that hangs on a window, in the same order. RABAT also has id
// columns for tables outside this list.
QStringList WindowTransferTables()
{
    return {QStringLiteral("OKNO"), QStringLiteral("RABAT"), QStringLiteral("SKRZYDLO"), QStringLiteral("SKRZYDLOCECHA"),
            QStringLiteral("OKNODODATEK")};
}

// ---- Rows -------------------------------------------------------------------------------

bool TransferRow::has(const QString& col) const
{
    // Tells a column the file left out from one it gave as null; get() returns a null value for
    // both.
    for (const auto& v : values)
        if (v.first.compare(col, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QVariant TransferRow::get(const QString& col) const
{
    for (const auto& v : values)
        if (v.first.compare(col, Qt::CaseInsensitive) == 0) return v.second;
    return QVariant();
}

void TransferRow::set(const QString& col, const QVariant& val)
{
    // Changes a column the row already has and ignores others, so a caller can replace ids without
    // adding columns the file did not carry.
    for (auto& v : values)
        if (v.first.compare(col, Qt::CaseInsensitive) == 0) { v.second = val; return; }
}

void TransferRow::put(const QString& col, const QVariant& val)
{
    // Unlike set(), adds a missing column, with its name in upper case. Columns keep the order of
    // their first appearance, and a repeated one keeps the last value.
    for (auto& v : values)
        if (v.first.compare(col, Qt::CaseInsensitive) == 0) { v.second = val; return; }
    values.emplace_back(col.toUpper(), val);
}

// ---- Reader --------------------------------------------------------------------------------

TransferReader::TransferReader(const QByteArray& data, const TransferSchema& schema, const QStringList& allowed)
    : m_schema(schema), m_allowed(allowed)
{
    m_file.SetData(data);
}

qint64 TransferReader::position() const { return m_file.Position(); }
qint64 TransferReader::size() const { return m_file.Size(); }

// Gives one row per call, false at the end, and throws TransferError on a bad file. A row has no
// end mark: it is complete when the next "@" field or the end of the file is met, so a call
// usually returns one row having already opened the next in m_row. With TABLES holding OKNO and
// RABAT, "@" with value "1" opens a RABAT row, and the tag "0" in it means the first name under
// FIELDS.
bool TransferReader::next(TransferRow& out)
{
    TDataFile& f = m_file;
    while (!f.EndOfStream()) {
        int typ = 0;
        QString tag;
        std::int32_t size = 0;
        // A failed header read is corruption only when the file reports an error; otherwise the
        // data has simply ended.
        if (!f.ReadHeader(typ, tag, size)) {
            if (f.Blad()) failCorrupt();
            break;
        }
        if (tag == QLatin1String("@")) {
            QString value;
            bool ok = false;
            if (typ == dtString) ok = f.ReadString(value, size);
            else if (typ == dtWideString || typ == dtWideMemo) ok = f.ReadWideString(value, size);
            // A marker whose value is not text leaves ok false and ends here too.
            if (!ok) failCorrupt();
            // The row read so far is complete.
            const bool finished = m_pending;
            if (finished) out = std::move(m_row);
            // Set again only if this marker opens a row; after TABLES or FIELDS nothing is
            // pending, so the finished row is not returned twice.
            m_pending = false;
            if (value == QLatin1String("TABLES")) {
                m_mode = Mode::Tables;
            } else if (value == QLatin1String("FIELDS")) {
                m_mode = Mode::Fields;
            } else {
                bool num = false;
                const int idx = value.toInt(&num);
                if (!num) failCorrupt();
                // The index must point into the names read so far, so the TABLES section has to
                // come before the first row that uses it.
                if (idx < 0 || idx >= m_tables.size()) failIndex();
                const QString name = m_tables[idx];
                m_table = m_schema.table(name);
                // The table must be both allowed by the caller and known to the schema. The
                // exception also drops the row finished by this marker, though it is already in
                // `out`.
                if (!containsName(m_allowed, name) || !m_table)
                    throw TransferError(Translate(QStringLiteral("Plik zawiera niedozwoloną tabelę: %1"), kTxtTransferTable).arg(name));
                m_row = TransferRow{m_table->name, {}};
                m_pending = true;
                m_mode = Mode::Row;
            }
            // Returned only now, because the marker has already been consumed and its new row must
            // be remembered for the next call.
            if (finished) return true;
            continue;
        }
        switch (m_mode) {
        case Mode::None: failCorrupt();
        // In both list sections the name is the field's tag; its value carries nothing that is
        // used and is skipped.
        case Mode::Tables: m_tables << tag; f.Skip(size); break;
        case Mode::Fields: m_fields << tag; f.Skip(size); break;
        case Mode::Row: {
            bool num = false;
            // FIELDS is one list shared by the tables, so the number gives a name, which is then
            // looked up in the current row's table.
            const int idx = tag.toInt(&num);
            if (!num) failCorrupt();
            if (idx < 0 || idx >= m_fields.size()) failIndex();
            const TransferColumn* col = m_table->column(m_fields[idx]);
            if (!col)
                throw TransferError(Translate(QStringLiteral("Plik zawiera nieznaną kolumnę %2 w tabeli %1."), kTxtTransferColumn)
                                        .arg(m_table->name, m_fields[idx]));
            Raw kind = Raw::Null;
            QVariant in;
            bool ok = false;
            switch (typ) {
            case dtString: {
                QString s;
                ok = f.ReadString(s, size);
                // A narrow string "@N" is the null mark, so it reaches fitValue() as null, not as
                // a two-character text.
                if (s == QLatin1String("@N")) kind = Raw::Null;
                else { kind = Raw::Text; in = s; }
                break;
            }
            case dtWideString: case dtWideMemo: {
                // Only the one-byte "@N" marks NULL: this writer writes text as wide
                // strings, so a text that reads "@N" is kept.
                QString s;
                ok = f.ReadWideString(s, size);
                kind = Raw::Text;
                in = s;
                break;
            }
            case dtStream: { QByteArray b; ok = f.ReadStream(b, size); kind = Raw::Bytes; in = b; break; }
            case dtDate: { double d = 0; ok = f.ReadDate(d, size); kind = Raw::Date; in = d; break; }
            case dtInteger: { std::int32_t i = 0; ok = f.ReadInteger(i, size); kind = Raw::Int; in = static_cast<qlonglong>(i); break; }
            default: { double d = 0; ok = f.ReadFloat(d, size); kind = Raw::Float; in = d; break; }
            }
            if (!ok) failCorrupt();
            QVariant value;
            // Rows leave the reader with values already in their column's type and range, so a bad
            // value stops the reading before the row is handed out.
            if (!fitValue(*col, kind, in, value)) failValue(m_table->name, col->name);
            m_row.put(col->name, value);
            break;
        }
        }
    }
    // The last row has no marker after it and is handed out here. The error test comes first, so a
    // damaged file does not pass off a partial row as its last one; clearing m_pending makes the
    // next call return false.
    if (f.Blad()) failCorrupt();
    if (!m_pending) return false;
    out = std::move(m_row);
    m_pending = false;
    return true;
}

TransferContent ReadTransferFile(const QByteArray& data, const TransferSchema& schema, const QStringList& allowed)
{
    // All or nothing: an error in any row throws and the rows read before it are lost with `c`.
    // The name lists are fetched after the loop because the reader fills them as it goes.
    TransferContent c;
    TransferReader reader(data, schema, allowed);
    TransferRow row;
    while (reader.next(row)) c.rows.push_back(std::move(row));
    c.tables = reader.tables();
    c.fields = reader.fields();
    return c;
}

// Must see the rows in file order, since it notes whether anything came before the document.
// KLIENT, DOKUMENT, OKNO passes; KLIENT, OKNO, DOKUMENT sets m_rowsBeforeDocument. A DOKUMENT row
// with TYP 3 counts as the production order; a missing or null TYP reads as 0 and counts as the
// document.
void OneDocumentCheck::add(const TransferRow& r)
{
    if (r.table == QLatin1String("KLIENT")) {
        ++m_customers;
    } else if (r.table == QLatin1String("DOKUMENT")) {
        if (r.get(QStringLiteral("TYP")).toInt() == 3) {
            if (m_documents == 0) m_rowsBeforeDocument = true;
            ++m_orders;
        } else {
            ++m_documents;
        }
    } else if (r.table != QLatin1String("KLIENT_ADRES") && m_documents == 0) {
        m_rowsBeforeDocument = true;
    }
}

// Call once after the last add(); before that the counts say nothing about the file.
void OneDocumentCheck::finish() const
{
    // A document file holds one document: at most one customer before it, the
    // document row, at most one production order after it (".zlc"), then its
    // positions. Anything else (no document, two documents, a customer with
    // rows of no document) is refused before anything is stored.
    if (m_documents != 1 || m_customers > 1 || m_orders > 1 || m_rowsBeforeDocument)
        throw TransferError(Translate(QStringLiteral("Plik nie zawiera dokumentu albo zawiera więcej niż jeden dokument."),
                                      kTxtTransferNotOneDocument));
}

// The same check for rows already held in memory.
void checkOneDocument(const std::vector<TransferRow>& rows)
{
    OneDocumentCheck check;
    for (const TransferRow& r : rows) check.add(r);
    check.finish();
}
