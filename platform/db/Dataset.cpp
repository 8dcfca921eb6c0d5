/*
 * Keeps the rows of a select in memory, moves a cursor over them and writes edits back with the
 * insert, modify and delete statements it was given. Rows live in m_rows; m_visible lists the
 * positions that pass the filter, m_keyIndex maps key values to positions, and m_cur points into
 * m_visible, so whatever adds, removes or moves a row has to keep these in step. Field reads and
 * writes the active row through the dataset, which m_overrideRow can redirect to another row for a
 * while. An edit goes from edit() or addRow() through setFieldRaw() to post() or cancel(), and
 * cursor moves post a pending edit first. postModify() uses the record version or the values read
 * to notice what other users wrote. Details follow their master through masterChanged(), which
 * disableControls() postpones.
 */
#include "platform/db/Dataset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_map>

#include "platform/db/Database.h"

namespace zdb {

// Plain decimal text as a value scaled by `scale` decimals (Statement.cpp).
bool parseScaledDecimal(const QString& text, int scale, __int128& out);

namespace {

// Exact powers of ten for scaled numbers. A qint64 holds them up to n = 18, so callers keep scales
// and digit counts within that; zero or a negative n gives 1.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// Writes a scaled integer as plain decimal text without going through a double: 1234 at scale 2 is
// "12.34", and 5 at scale 2 is "0.05" because the fraction is padded with zeros on the left to the
// full scale.
QString scaledToText(qint64 v, int scale)
{
    if (scale <= 0) return QString::number(v);
    const qint64 unit = pow10(scale);
    const bool neg = v < 0;
    // The lowest qint64 has no positive counterpart, so one is added before the sign is turned and
    // added back in unsigned arithmetic: -5 becomes -(-4) + 1 = 5.
    const quint64 a = neg ? static_cast<quint64>(-(v + 1)) + 1 : static_cast<quint64>(v);
    QString s = QString::number(a / static_cast<quint64>(unit)) + '.' +
                QString::number(a % static_cast<quint64>(unit)).rightJustified(scale, '0');
    return neg ? '-' + s : s;
}

// The range of a number field as values scaled by its decimals: the integer
// types by their storage; NUMERIC by its digits (4, 9 or 18, as its storage
// gives them) less its decimals, and with up to four decimals no more than
// the 14 whole digits money (Currency) holds.
struct NumberRange {
    qint64 min, max;
};

// A 4-byte NUMERIC with two decimals has 9 digits, so 7 whole ones and a limit of 999999999,
// meaning 9999999.99. An 8-byte one with two decimals would have 16 whole digits; the cut to 14
// gives 10^16 - 1, meaning 99999999999999.99.
NumberRange numberRange(const FieldDef& def)
{
    if (def.type == FieldType::Integer) {
        switch (def.bytes) {
        case 2: return {-32768, 32767};
        case 4: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
        default: return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
        }
    }
    const int digits = def.bytes == 2 ? 4 : def.bytes == 4 ? 9 : 18;
    int whole = std::max(0, digits - def.scale);
    if (def.scale <= 4) whole = std::min(whole, 14);
    const qint64 max = pow10(std::min(18, whole + def.scale)) - 1;
    return {-max, max};
}

[[noreturn]] void notANumber(const FieldDef& def, const QString& text)
{
    const QString message = def.type == FieldType::Integer
                                ? QStringLiteral("'%1' is not a valid integer value for field %2")
                                : QStringLiteral("'%1' is not a valid number for field %2");
    throw FieldValueError(FieldValueError::Reason::NotANumber, message.arg(text, def.name), def.name, text);
}

// The limits go into the message and the error in the field's own decimals, as a user would type
// them: a 4-byte NUMERIC with two decimals reports -9999999.99 to 9999999.99, not the scaled
// integers.
[[noreturn]] void outOfRange(const FieldDef& def, const QString& text)
{
    const NumberRange r = numberRange(def);
    const int scale = def.type == FieldType::Numeric ? def.scale : 0;
    const QString lo = scaledToText(r.min, scale), hi = scaledToText(r.max, scale);
    throw FieldValueError(FieldValueError::Reason::OutOfRange,
                          QStringLiteral("'%1' is out of range for field %2 (%3 to %4)").arg(text, def.name, lo, hi),
                          def.name, text, lo, hi);
}

// A scaled value of the field, refused when outside its range.
QVariant inRange(const FieldDef& def, __int128 scaled, const QString& text)
{
    const NumberRange r = numberRange(def);
    // Compared while still 128 bits wide. Callers multiply by a power of ten before calling, and
    // such a product can exceed 64 bits; narrowing it first could turn a huge value into one that
    // looks acceptable.
    if (scaled < r.min || scaled > r.max) outOfRange(def, text);
    return QVariant(static_cast<qlonglong>(scaled));
}

// The same for an amount, written out only for the error.
QVariant inRange(const FieldDef& def, __int128 scaled, const Currency& amount)
{
    const NumberRange r = numberRange(def);
    if (scaled < r.min || scaled > r.max) outOfRange(def, amount.toString(4));
    return QVariant(static_cast<qlonglong>(scaled));
}

// A double as the field's scaled value: not finite is no number, and one
// beyond the range is refused before it is converted.
QVariant doubleInRange(const FieldDef& def, double d, const QString& text)
{
    // Infinity and NaN are turned away first, since neither can be rounded to an integer.
    if (!std::isfinite(d)) notANumber(def, text);
    const int scale = def.type == FieldType::Numeric ? def.scale : 0;
    const double scaled = std::nearbyint(d * static_cast<double>(pow10(scale)));
    const NumberRange r = numberRange(def);
    if (!(scaled >= static_cast<double>(r.min) && scaled <= static_cast<double>(r.max))) outOfRange(def, text);
    // Up to four decimals the value takes the same way through Currency as amounts do in
    // convertForField, so a double and an amount end in the same kind of scaled value. inRange
    // then checks the result that is really stored.
    if (def.type == FieldType::Numeric && scale <= 4)
        return inRange(def, Currency::fromDouble(d).toScaled(scale), text);
    // llround takes halves away from zero, while nearbyint above takes them to the even neighbour
    // in the default rounding mode. For a 2-byte field -32768.5 passes the first check as -32768
    // but is converted to -32769, which inRange still refuses.
    if (def.type == FieldType::Integer) return inRange(def, std::llround(d), text);
    return inRange(def, static_cast<qint64>(scaled), text);
}

bool isNumericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Float;
}

// Two rows of stored values hold the same values: each value of the same
// type and equal, or both NULL.
bool sameValues(const std::vector<QVariant>& a, const std::vector<QVariant>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].isValid() != b[i].isValid()) return false;
        if (!a[i].isValid()) continue;
        // The types are compared first because QVariant's own equality converts between number
        // types, so an integer 1 and a double 1.0 would otherwise count as the same stored value.
        if (a[i].typeId() != b[i].typeId() || a[i] != b[i]) return false;
    }
    return true;
}

// The test of sameValues for one value: two nulls are equal, a null differs from everything else,
// and values of different types differ. postModify uses it both to find the set items an edit
// changed and to compare the server's row with the row as read.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid()) return false;
    return !a.isValid() || (a.typeId() == b.typeId() && a == b);
}

// One handler for the whole process, shared by every dataset. As a local static it is created on
// first use, so it does not depend on the order in which global objects are set up.
ConflictHandler& conflictHandler()
{
    static ConflictHandler h;
    return h;
}

// Statement text split at its top level (outside quotes, comments and
// parentheses): the positions of whole words, and items between commas.
struct SqlScanner {
    // Walks the text once and notes the parenthesis depth of each character. The string is kept by
    // reference, so it must outlive the scanner and stay unchanged.
    explicit SqlScanner(const QString& t) : text(t)
    {
        // Everything starts at -1 and the quote and comment branches skip ahead without writing,
        // so those characters stay -1 and can match neither a word nor a comma, both of which are
        // sought at depth 0.
        depth.resize(static_cast<size_t>(text.size()) + 1, -1);
        int d = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // A doubled quote needs no case of its own: in 'it''s' the second quote ends one
            // literal and the third starts the next, so the whole text is skipped. Without a
            // closing quote the rest of the statement counts as quoted.
            if (c == '\'' || c == '"') {
                const qsizetype end = text.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? text.size() - 1 : end;
                i = stop;
                continue;
            }
            if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
                const qsizetype end = text.indexOf('\n', i);
                i = end < 0 ? text.size() - 1 : end;
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
                const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
                i = end < 0 ? text.size() - 1 : end + 1;
                continue;
            }
            // The depth rises before an opening parenthesis is noted and falls after a closing
            // one, so both belong to the inside: "a(b)c" gets 0 1 1 1 0.
            if (c == '(') ++d;
            depth[static_cast<size_t>(i)] = d;
            if (c == ')') --d;
        }
    }
    static bool wordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }
    // The first top-level occurrence of `word` at or after `from`; -1 when none.
    qsizetype word(const QString& w, qsizetype from = 0) const
    {
        // Each hit must lie at depth 0 and have no word character on either side, so looking for
        // "set" passes over "offset", "set_id" and a "set" inside a subquery or a literal.
        for (qsizetype i = text.indexOf(w, from, Qt::CaseInsensitive); i >= 0;
             i = text.indexOf(w, i + 1, Qt::CaseInsensitive)) {
            if (depth[static_cast<size_t>(i)] != 0) continue;
            if (i > 0 && wordChar(text[i - 1])) continue;
            const qsizetype e = i + w.size();
            if (e < text.size() && wordChar(text[e])) continue;
            return i;
        }
        return -1;
    }
    // Items of [from, to) split at top-level commas.
    QStringList items(qsizetype from, qsizetype to) const
    {
        // A comma inside parentheses does not split: "A = 1, B = f(X, Y)" gives the two items "A =
        // 1" and "B = f(X, Y)".
        QStringList out;
        qsizetype start = from;
        for (qsizetype i = from; i < to; ++i)
            if (text[i] == ',' && depth[static_cast<size_t>(i)] == 0) {
                out << text.mid(start, i - start).trimmed();
                start = i + 1;
            }
        // The last item has no comma after it and is added here. An empty range therefore still
        // gives one item, an empty text.
        out << text.mid(start, to - start).trimmed();
        return out;
    }
    const QString& text;
    std::vector<int> depth;   // per character: parenthesis depth, -1 inside quotes and comments
};

// Leading blanks are ignored and the word must end there: "update" fits "update or insert" but not
// "updated". A statement that begins with a comment does not match.
bool startsWithWord(const QString& sql, const char* word)
{
    const QString t = sql.trimmed();
    const QString w = QString::fromLatin1(word);
    return t.startsWith(w, Qt::CaseInsensitive) && (t.size() == w.size() || !SqlScanner::wordChar(t[w.size()]));
}

// The parameter that carries the version a row must still have. It has no OLD_ prefix and normally
// matches no field, so binding leaves it null, and postModify sets it separately just before the
// statement runs.
const QString kVersionParam = QStringLiteral("ZDB_RECORD_VERSION");

// The table a modify statement ("update T set ...") writes, upper-case;
// empty for anything else.
QString modifiedTable(const QString& sql)
{
    // "set" has to follow the table name directly. A quoted name, an alias ("update T A set") or
    // "update or insert" gives no match, and the caller then works without a record version.
    static const QRegularExpression upd(QStringLiteral("^\\s*update\\s+([A-Za-z][A-Za-z0-9_$]*)\\s+set\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = upd.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The select with the record version of `table` as its last column, where
// `table` is the first source after FROM and every row of the select is
// one row of it; empty otherwise.
QString selectWithVersion(const QString& sql, const QString& table)
{
    if (table.isEmpty() || !startsWithWord(sql, "select")) return QString();
    const SqlScanner scan(sql);
    // In these forms a result row does not stand for one row of the table, so a version beside it
    // would mean nothing or be refused by the server. Looking at the top level alone leaves
    // subqueries free to use them.
    for (const char* w : {"union", "distinct", "group", "having"})
        if (scan.word(QString::fromLatin1(w)) >= 0) return QString();
    const qsizetype from = scan.word(QStringLiteral("from"));
    if (from < 0) return QString();
    const qsizetype list = sql.indexOf(QStringLiteral("select"), 0, Qt::CaseInsensitive) + 6;
    // Firebird does not accept further columns after a bare asterisk, so such a select is left
    // without a version.
    if (sql.mid(list, from - list).trimmed() == QLatin1String("*")) return QString();
    static const QRegularExpression source(
        QStringLiteral("^\\s+([A-Za-z][A-Za-z0-9_$]*)(?:\\s+(?:as\\s+)?([A-Za-z][A-Za-z0-9_$]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = source.match(sql.mid(from + 4));
    if (!m.hasMatch() || m.captured(1).compare(table, Qt::CaseInsensitive) != 0) return QString();
    // The pattern takes any word after the table as its alias, so in "from ITEMS where" it
    // captures "where". The words that can follow a table without being its alias are listed to
    // catch this.
    static const QStringList notAlias = {
        QStringLiteral("where"), QStringLiteral("left"),  QStringLiteral("right"), QStringLiteral("inner"),
        QStringLiteral("outer"), QStringLiteral("full"),  QStringLiteral("join"),  QStringLiteral("cross"),
        QStringLiteral("natural"), QStringLiteral("order"), QStringLiteral("plan"), QStringLiteral("rows"),
        QStringLiteral("for"),   QStringLiteral("with")};
    QString alias = m.captured(2);
    if (alias.isEmpty() || notAlias.contains(alias, Qt::CaseInsensitive)) alias = m.captured(1);
    return sql.left(from) + QStringLiteral(", ") + alias + QStringLiteral(".RDB$RECORD_VERSION ") + sql.mid(from);
}

}  // namespace

// Applies to all datasets at once. The previous handler is handed back so that a caller can put it
// in place again; an empty handler lets the conflict errors reach the caller of post() or
// deleteRecord().
ConflictHandler setConflictHandler(ConflictHandler handler)
{
    ConflictHandler previous = std::move(conflictHandler());
    conflictHandler() = std::move(handler);
    return previous;
}

// A modify statement "update TABLE set COLUMN = value, ... where condition"
// taken apart: the items of its set list, and the condition, which also
// finds the row for the check. `usable` is false for any other form; such
// statements run unchecked.
struct Dataset::ModifyPlan {
    struct Item {
        QString text;      // "COLUMN = value" as written
        QString column;    // upper case
        int field = -1;    // the data field the value names (":FIELD"), -1 for other values
        QString param;     // that parameter's name, upper case
        bool compared = false;   // the field was read from this column of the table
    };
    bool usable = false;
    bool guarded = false;      // the condition ends the statement, so more conditions can join it
    bool compared = false;     // the statement compares the written columns itself
    QString table;             // upper case
    QString where;             // the condition, as written
    std::vector<Item> items;
    QString checkSql;          // version, own transaction and the compared columns
    // The version and the current transaction come first in checkSql, so entry k of this list
    // belongs to column k + 2 of the fetched row.
    std::vector<int> checkItems;   // item index per compared column of checkSql, in order
    // Where each parameter of the check and modify statements takes its value
    // from, found once per statement: a post binds without looking names up.
    struct Binding { QString name; int field; bool old; };
    // Keyed by the statement's address, which a later statement could get again, so the map has to
    // be emptied when statements are destroyed: releaseStatements clears it, while setSql and
    // setUpdateSql drop the whole plan.
    std::unordered_map<const Statement*, std::vector<Binding>> bindings;

    // The statement of the items `only`, its condition joined by `extra`.
    QString statement(const std::vector<int>& only, const QStringList& extra) const
    {
        QStringList sets;
        for (int i : only) sets << items[static_cast<size_t>(i)].text;
        const QString sql = QStringLiteral("update %1 set %2 where ").arg(table, sets.join(QStringLiteral(", ")));
        if (extra.isEmpty()) return sql + where;
        // The parentheses keep an "or" in the original condition together. Without them "A = 1 or
        // B = 2 and ..." would tie the added conditions to B = 2 alone, and rows with A = 1 would
        // be written unchecked.
        return sql + QStringLiteral("(%1) and ").arg(where) + extra.join(QStringLiteral(" and "));
    }
};

// A Field is a pointer to its dataset and an index, with no value of its own. Each read goes to
// whatever row is active at that moment, so one Field can be kept while the cursor moves, as long
// as the dataset's field list stays the same.
const FieldDef& Field::def() const { return m_ds->m_fields.at(static_cast<size_t>(m_index)); }
const QString& Field::name() const { return def().name; }
FieldType Field::type() const { return def().type; }
bool Field::isNull() const { return !m_ds->fieldRaw(m_index).isValid(); }
QVariant Field::raw() const { return m_ds->fieldRaw(m_index); }
// value() gives a NUMERIC as a double in natural units, whereas raw() gives the scaled integer as
// stored: 12.34 against 1234.
QVariant Field::value() const { return Dataset::naturalValue(def(), m_ds->fieldRaw(m_index)); }
QVariant Field::oldValue() const { return Dataset::naturalValue(def(), m_ds->fieldOld(m_index)); }

// Null reads as 0, so isNull() is needed to tell the two apart. A NUMERIC goes through Currency to
// lose its decimals, and a Float is rounded to the nearest whole number. Text has to be a whole
// number once trimmed; anything else throws.
qint64 Field::asInt64() const
{
    const QVariant r = raw();
    if (!r.isValid()) return 0;
    switch (type()) {
    case FieldType::Integer: return r.toLongLong();
    case FieldType::Numeric: return asCurrency().toScaled(0);
    case FieldType::Float: return static_cast<qint64>(std::llround(r.toDouble()));
    case FieldType::Boolean: return r.toBool() ? 1 : 0;
    default: {
        bool ok = false;
        const qint64 v = r.toString().trimmed().toLongLong(&ok);
        if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value for field %2").arg(r.toString(), name()));
        return v;
    }
    }
}

int Field::asInteger() const { return static_cast<int>(asInt64()); }

// Null reads as 0.0. A NUMERIC is divided by its power of ten, so 1234 with two decimals gives
// 12.34. In text a comma is taken as the decimal point, so "12,5" reads as 12.5.
double Field::asDouble() const
{
    const QVariant r = raw();
    if (!r.isValid()) return 0.0;
    switch (type()) {
    case FieldType::Integer: return static_cast<double>(r.toLongLong());
    case FieldType::Numeric: return static_cast<double>(r.toLongLong()) / static_cast<double>(pow10(def().scale));
    case FieldType::Float: return r.toDouble();
    case FieldType::Boolean: return r.toBool() ? 1.0 : 0.0;
    default: {
        bool ok = false;
        const double v = r.toString().trimmed().replace(',', '.').toDouble(&ok);
        if (!ok) throw DbError(QStringLiteral("'%1' is not a valid floating point value for field %2").arg(r.toString(), name()));
        return v;
    }
    }
}

// The exact way to read money: a NUMERIC goes from scaled integer to Currency without a double in
// between. Null reads as a default Currency, and text that is no amount throws.
Currency Field::asCurrency() const
{
    const QVariant r = raw();
    if (!r.isValid()) return Currency();
    switch (type()) {
    case FieldType::Integer: return Currency::fromInt(r.toLongLong());
    case FieldType::Numeric: return Currency::fromScaled(r.toLongLong(), def().scale);
    case FieldType::Float: return Currency::fromDouble(r.toDouble());
    default: {
        // convertForField passes values through unchanged for field types it has no case for, so
        // such a field can hold a Currency as it is; it needs no parsing.
        if (r.typeId() == qMetaTypeId<Currency>()) return r.value<Currency>();
        Currency c;
        if (!Currency::tryParse(r.toString(), c))
            throw DbError(QStringLiteral("'%1' is not a valid amount for field %2").arg(r.toString(), name()));
        return c;
    }
    }
}

QString Field::asString() const
{
    const QVariant r = raw();
    if (!r.isValid()) return QString();
    switch (type()) {
    case FieldType::Numeric: return scaledToText(r.toLongLong(), def().scale);
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is shown as 0.3.
    case FieldType::Float: return QString::number(r.toDouble(), 'g', 15);
    case FieldType::Date: return r.toDate().toString(Qt::ISODate);
    case FieldType::DateTime: return r.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FieldType::Blob: return QString::fromUtf8(r.toByteArray());
    case FieldType::Boolean: return r.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (r.typeId() == qMetaTypeId<Currency>()) return r.value<Currency>().toString(4);
        return r.toString();
    }
}

// Any number other than zero is true. Text is true for the five words listed, in any case and with
// blanks around them; all other text is false, without an error. Null is false too.
bool Field::asBoolean() const
{
    const QVariant r = raw();
    if (!r.isValid()) return false;
    if (isNumericType(type())) return asDouble() != 0.0;
    if (type() == FieldType::Boolean) return r.toBool();
    const QString s = r.toString().trimmed().toUpper();
    return s == "1" || s == "TRUE" || s == "T" || s == "Y" || s == "YES";
}

// A date with a time loses the time. Text has to be in ISO form; other text gives an invalid
// QDate, not an exception, so a caller that reads text fields checks isValid().
QDate Field::asDate() const
{
    const QVariant r = raw();
    if (!r.isValid()) return QDate();
    if (r.typeId() == QMetaType::QDateTime) return r.toDateTime().date();
    if (r.typeId() == QMetaType::QDate) return r.toDate();
    return QDate::fromString(r.toString().trimmed(), Qt::ISODate);
}

QDateTime Field::asDateTime() const
{
    const QVariant r = raw();
    if (!r.isValid()) return QDateTime();
    if (r.typeId() == QMetaType::QDate) return QDateTime(r.toDate(), QTime(0, 0));
    if (r.typeId() == QMetaType::QDateTime) return r.toDateTime();
    return QDateTime::fromString(r.toString().trimmed(), Qt::ISODate);
}

// Blob content is returned as stored. Other types give the UTF-8 bytes of what asString() shows,
// so a NUMERIC gives its decimal text and not its scaled integer.
QByteArray Field::asBytes() const
{
    const QVariant r = raw();
    if (!r.isValid()) return QByteArray();
    if (r.typeId() == QMetaType::QByteArray) return r.toByteArray();
    return asString().toUtf8();
}

// Converts to the field's stored form before anything in the row changes, so a refused value
// leaves the old one in place.
void Field::setValue(const QVariant& v)
{
    try {
        m_ds->setFieldRaw(m_index, m_ds->convertForField(def(), v));
    } catch (FieldValueError& e) {
        // The conversion knows the field but does not name the dataset in its error. It is added
        // here, and since the error is caught by reference the rethrown one carries it.
        e.setDataset(m_ds);
        throw;
    }
}

// ---------------------------------------------------------------------------
// Dataset

Dataset::Dataset(Database& db, Transaction* tr, QObject* parent)
    : QObject(parent), m_db(db), m_tr(tr ? tr : &db.defaultTransaction())
{
    // Being registered lets the database call transactionEnding() here while unread pages and
    // blobs can still be fetched. The destructor takes the entry out again.
    m_db.registerDataset(this);
}

// Cuts the links in both directions: the master forgets this detail, and the details lose their
// master. Otherwise the next scroll or close on one side would follow a pointer to a destroyed
// dataset.
Dataset::~Dataset()
{
    if (m_master) {
        auto& d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (Dataset* d : m_details) d->m_master = nullptr;
    m_db.unregisterDataset(this);
}

void Dataset::setTransaction(Transaction* tr)
{
    // The cursor and the blobs belong to the transaction being left.
    fetchAll();
    readPendingBlobs();
    m_tr = tr ? tr : &m_db.defaultTransaction();
    // m_demand is missing from this list because demandStatement() sets the transaction each time
    // the statement is used.
    for (auto* s : {&m_select, &m_insert, &m_modify, &m_delete, &m_refresh, &m_check, &m_modifyGuarded})
        if (*s) (*s)->setTransaction(m_tr);
    for (auto& [key, st] : m_modifyChanged) st->setTransaction(m_tr);
}

// Gives up all prepared statements; each one is prepared again at its next use. Whatever was found
// from them goes too: the required-field lists, the parameter bindings and the record of keys
// already read.
void Dataset::releaseStatements()
{
    m_required.clear();
    if (m_plan) m_plan->bindings.clear();
    m_demand.reset();
    m_demandRead.clear();
    m_moreRows = false;
    // Without its select an open dataset could read neither further pages nor unread blobs, so the
    // rows go as well. The state is set directly: no close events run and the details are not
    // closed from here.
    if (isOpen()) {
        m_rows.clear();
        m_visible.clear();
        m_keyIndex.clear();
        m_cur = -1;
        m_state = State::Inactive;
        notifyReset();
    }
    m_select.reset();
    m_insert.reset();
    m_modify.reset();
    m_delete.reset();
    m_refresh.reset();
    m_check.reset();
    m_modifyGuarded.reset();
    m_modifyChanged.clear();
}

// Closes the dataset and drops what depended on the old select. The modify plan goes along because
// it stores field indexes into the old field list; the insert, delete and refresh statements
// depend on their own texts and stay.
void Dataset::setSql(const QString& sql)
{
    if (isOpen()) close();
    m_sql = sql;
    m_required.clear();
    m_select.reset();
    m_selectVersionRefused = false;
    m_fields.clear();
    m_fieldPos.clear();
    m_plan.reset();
    m_check.reset();
    m_modifyGuarded.reset();
    m_modifyChanged.clear();
}

void Dataset::setUpdateSql(const UpdateSql& u)
{
    m_update = u;
    // The selects read the versions of the table this one writes.
    m_selectVersionRefused = m_demandVersionRefused = false;
    // While open, the select is kept: its cursor may still have rows to give and unread blobs are
    // read through it. Rows read with the version of another table are recognised later, when
    // postModify compares m_versionTable with the table being written.
    if (!isOpen()) {
        m_select.reset();
        m_demand.reset();
    }
    m_required.clear();
    m_insert.reset();
    m_modify.reset();
    m_delete.reset();
    m_refresh.reset();
    m_plan.reset();
    m_check.reset();
    m_modifyGuarded.reset();
    m_modifyChanged.clear();
}

// One of the three statements is enough, so a true result does not mean that each operation is
// possible; post() and deleteRecord() check for the statement they need.
bool Dataset::canModify() const
{
    return m_memoryOnly || !m_update.modifySql.isEmpty() || !m_update.insertSql.isEmpty() || !m_update.deleteSql.isEmpty();
}

void Dataset::setGeneratorField(const QString& field, const QString& generator, int step)
{
    m_genField = field;
    m_genName = generator;
    m_genStep = step;
}

// Parameter names are kept in upper case, so lookups ignore the case used by the caller. A new
// value takes effect the next time the rows are read; rows already loaded stay as they are.
void Dataset::setParam(const QString& name, const QVariant& value)
{
    m_params[name.toUpper()] = value;
}

QVariant Dataset::param(const QString& name) const
{
    return m_params.value(name.toUpper());
}

QStringList Dataset::paramNames()
{
    QStringList names;
    convertNamedParams(m_sql, &names);
    names.removeDuplicates();
    return names;
}

// Leaves the old master's list before joining the new one, so no two masters drive the same
// detail; null just detaches. Nothing is read here: the detail follows from the master's next
// open, scroll or post.
void Dataset::setMaster(Dataset* master, MasterLink link)
{
    m_masterLink = link;
    if (m_master) {
        auto& d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    m_master = master;
    if (m_master) m_master->m_details.push_back(this);
}

void Dataset::addCalcField(const QString& name, FieldType type, int scale)
{
    FieldDef d;
    d.name = name.toUpper();
    d.type = type;
    d.scale = scale;
    d.calculated = true;
    m_calcDefs.push_back(d);
    // Calculated fields stand after the data fields, so on an open dataset the new one can be
    // appended without moving an existing index. Each row gets a slot for it and is marked for
    // recalculation.
    if (isOpen()) {
        m_fields.push_back(d);
        indexFieldNames();
        for (Row& r : m_rows) { r.calc.resize(m_calcDefs.size()); r.calcValid = false; }
    }
}

// Links master and detail by name alone: a parameter of this select named like a field of the
// master takes that field's current value. Parameters without such a field keep what setParam()
// gave them. With the master closed or empty the linked ones become null.
void Dataset::applyMasterParams()
{
    if (!m_master) return;
    const QStringList names = paramNames();
    for (const QString& n : names) {
        const int fi = m_master->fieldIndex(n);
        if (fi < 0) continue;
        if (!m_master->isOpen() || m_master->isEmpty())
            m_params[n] = QVariant();
        else
            m_params[n] = m_master->field(fi).value();
    }
}

// Prepares and runs the select, builds the field list, reads the rows, orders, indexes and filters
// them, and only then fires afterOpen and lets the details follow. beforeOpen runs first, so its
// handler can still change parameters. Calling it on an open dataset does nothing.
void Dataset::open()
{
    if (isOpen()) return;
    fire(beforeOpen);
    if (m_memoryOnly) {
        m_fields = m_memoryDefs;
    } else {
        applyMasterParams();
        if (m_demandSql.isEmpty()) {
            if (!m_select) m_select = prepareRowSelect(m_sql, m_selectVersioned, m_selectVersionRefused);
            m_select->setBlobsOnDemand(m_blobsOnDemand);
            m_select->clearParams();
            for (const QString& n : m_select->paramNames())
                m_select->setParam(n, m_params.value(n));
            m_select->execute();
            m_fields = m_select->columns();
            // The version column is no field of the dataset. It is taken off the field list here
            // and off each row by takeVersion(), so both keep the same length.
            if (m_selectVersioned) m_fields.pop_back();
        } else {
            // Rows read on demand come in the demand select's columns, the
            // same as the select's: that statement is the only one prepared.
            m_fields = demandStatement().columns();
            if (m_demandVersioned) m_fields.pop_back();
        }
    }
    m_demandRead.clear();
    m_required.clear();
    for (FieldDef& f : m_fields) f.name = f.name.toUpper();
    // The dividing line between the two kinds of field: an index below it is a position in
    // Row::values, and one at or above it, less this count, a position in Row::calc.
    m_dataFieldCount = static_cast<int>(m_fields.size());
    for (const FieldDef& c : m_calcDefs) m_fields.push_back(c);
    indexFieldNames();

    m_rows.clear();
    m_blobsPending = false;
    m_deletedChanges = 0;
    m_moreRows = false;
    // With a page size of 50 and 120 rows, 50 are read now and m_moreRows marks the remaining 70.
    // A list of exactly 50 rows is marked as well; the next fetchRows() finds nothing and clears
    // the mark.
    const bool paged = pagedOpen();
    std::vector<QVariant> values;
    while (!m_memoryOnly && m_demandSql.isEmpty() && (!paged || static_cast<int>(m_rows.size()) < m_pageSize) &&
           m_select->fetch(values)) {
        // Taken off before onFetchRow runs, so the handler sees the columns of the select and
        // nothing more.
        const qint64 version = takeVersion(values, m_selectVersioned);
        if (onFetchRow) onFetchRow(*this, values);
        m_rows.push_back(makeRow(std::move(values), *m_select, version));
    }
    // A full first page leaves the cursor open for the rest.
    m_moreRows = paged && static_cast<int>(m_rows.size()) == m_pageSize;
    m_deletedRows.clear();
    // Has to come before indexBuild() and rebuildVisible(), since both store positions in m_rows
    // that sorting would make wrong.
    orderRows(m_rows);
    m_state = State::Browse;
    indexBuild();
    rebuildVisible();
    // No row visible means no row left to read (the filter may pass none of the first page).
    while (m_visible.empty() && fetchRows(m_pageSize, false)) {}
    m_cur = m_visible.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.empty();
    fire(afterOpen);
    fire(afterScroll);
    notifyReset();
    emit stateChanged();
    // The loop runs over a copy because masterChanged() can reopen a detail and run its handlers,
    // which may attach or detach datasets and so change the list itself.
    for (Dataset* d : std::vector<Dataset*>(m_details)) d->masterChanged();
}

// Drops an edit in progress without posting it. The fields and the prepared select stay, so a
// later open() just runs the select again; the details are closed last.
void Dataset::close()
{
    if (!isOpen()) return;
    fire(beforeClose);
    m_editBackup.clear();
    m_insertedRow = -1;
    m_rows.clear();
    m_visible.clear();
    m_keyIndex.clear();
    m_demandRead.clear();
    m_deletedChanges = 0;
    m_deletedRows.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    m_moreRows = false;
    if (m_select) m_select->closeCursor();
    fire(afterClose);
    notifyReset();
    emit stateChanged();
    for (Dataset* d : std::vector<Dataset*>(m_details)) d->close();
}

void Dataset::reopen()
{
    close();
    open();
}

// Decides whether a detail has to be read again after its master moved, opened, closed or was
// posted. A detail linked with FollowsWhileOpen that is closed stays closed.
void Dataset::masterChanged()
{
    if (!m_master) return;
    if (!m_master->isOpen()) { close(); return; }
    if (!isOpen() && m_masterLink == MasterLink::FollowsWhileOpen) return;
    // With the master's controls disabled the work is only noted. enableControls() then calls here
    // once, however many rows the master passed over.
    if (m_master->controlsDisabled()) { m_master->m_detailDirty = true; return; }
    if (isOpen()) {
        // Compares the parameters before and after taking the master's values. When none changed,
        // such as after a post on the same master row, the detail keeps its rows and its cursor
        // instead of running its select again.
        const QVariantMap before = m_params;
        applyMasterParams();
        bool same = true;
        for (auto it = m_params.begin(); it != m_params.end(); ++it) {
            const QVariant old = before.value(it.key());
            if (old.isValid() != it.value().isValid() || (old.isValid() && old != it.value())) { same = false; break; }
        }
        if (same) return;
        close();
    }
    open();
}

// Nearly all field access passes through here. m_overrideRow is a position in m_rows and wins over
// the cursor, so filters, calculations and valueAt() can read another row without moving. The
// pointer becomes invalid as soon as rows are added to or erased from m_rows.
Dataset::Row* Dataset::activeRow()
{
    if (m_overrideRow >= 0) return &m_rows[static_cast<size_t>(m_overrideRow)];
    if (m_cur < 0 || m_cur >= static_cast<int>(m_visible.size())) return nullptr;
    return &m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(m_cur)])];
}

const Dataset::Row* Dataset::activeRow() const
{
    return const_cast<Dataset*>(this)->activeRow();
}

Dataset::Row* Dataset::rowAt(int visibleIndex)
{
    if (visibleIndex < 0 || visibleIndex >= static_cast<int>(m_visible.size())) return nullptr;
    return &m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(visibleIndex)])];
}

// For a name that occurs twice the first field wins. Data fields come first, so a calculated field
// with the same name as a column can be reached by index but not by name.
void Dataset::indexFieldNames()
{
    m_fieldPos.clear();
    m_fieldPos.reserve(static_cast<qsizetype>(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (!m_fieldPos.contains(m_fields[i].name)) m_fieldPos.insert(m_fields[i].name, static_cast<int>(i));
}

int Dataset::fieldIndex(const QString& name) const
{
    // Callers mostly name fields as they are stored (upper case); other
    // spellings are normalised first.
    auto it = m_fieldPos.constFind(name);
    if (it != m_fieldPos.cend()) return *it;
    it = m_fieldPos.constFind(name.trimmed().toUpper());
    return it != m_fieldPos.cend() ? *it : -1;
}

Field Dataset::field(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name.isEmpty() ? QStringLiteral("Dataset") : m_name, name));
    return Field(this, i);
}

// Calculates a row's calculated fields when one of them is first read after a change. The handler
// sees the row as the active one, and the CalcFields state lets setFieldRaw() accept values for
// calculated fields.
void Dataset::ensureCalc(Row& r, int rowsIndex)
{
    // m_inCalc keeps the handler from starting itself again: when it reads a calculated field, it
    // gets whatever has been set so far.
    if (r.calcValid || m_inCalc || m_calcDefs.empty()) return;
    for (auto& v : r.calc) v = QVariant();
    if (!onCalcFields) { r.calcValid = true; return; }
    const int savedOverride = m_overrideRow;
    const State savedState = m_state;
    m_overrideRow = rowsIndex;
    m_inCalc = true;
    m_state = State::CalcFields;
    try {
        onCalcFields(*this);
    } catch (...) {
        // After an exception calcValid stays false, so the next read tries the calculation again.
        m_overrideRow = savedOverride;
        m_inCalc = false;
        m_state = savedState;
        throw;
    }
    m_overrideRow = savedOverride;
    m_inCalc = false;
    m_state = savedState;
    r.calcValid = true;
}

// Const for its callers, but it may fill in a blob or the calculated fields at the moment they are
// first read. Without an active row it gives a null value.
QVariant Dataset::fieldRaw(int index) const
{
    auto* self = const_cast<Dataset*>(this);
    Row* r = self->activeRow();
    if (!r) return QVariant();
    if (index < m_dataFieldCount) {
        if (!r->blobs.empty()) self->loadBlob(*r, index);
        return r->values[static_cast<size_t>(index)];
    }
    const int rowsIndex = m_overrideRow >= 0 ? m_overrideRow : m_visible[static_cast<size_t>(m_cur)];
    self->ensureCalc(*r, rowsIndex);
    return r->calc[static_cast<size_t>(index - m_dataFieldCount)];
}

QVariant Dataset::fieldOld(int index) const
{
    if (index >= m_dataFieldCount) return fieldRaw(index);
    // The backup belongs to the row under the cursor, so it is used only while no other row is
    // being looked at through m_overrideRow. A row being inserted has no old values, and outside
    // an edit the old value is the current one.
    if (m_state == State::Edit && m_overrideRow < 0 && !m_editBackup.empty())
        return m_editBackup[static_cast<size_t>(index)];
    if (m_state == State::Insert && m_overrideRow < 0) return QVariant();
    return fieldRaw(index);
}

// Reads any visible row without moving the cursor or firing scroll events. A row beyond those
// loaded brings in further pages; an index out of range gives a null value.
QVariant Dataset::valueAt(int row, int fieldIndex)
{
    if (row >= static_cast<int>(m_visible.size())) ensureRow(row);
    if (row < 0 || row >= static_cast<int>(m_visible.size()) || fieldIndex < 0 || fieldIndex >= fieldCount()) return QVariant();
    const int saved = m_overrideRow;
    m_overrideRow = m_visible[static_cast<size_t>(row)];
    QVariant v;
    try {
        v = naturalValue(m_fields[static_cast<size_t>(fieldIndex)], fieldRaw(fieldIndex));
    } catch (...) {
        m_overrideRow = saved;
        throw;
    }
    m_overrideRow = saved;
    return v;
}

// Turns a scaled NUMERIC into a double, 1234 at scale 2 into 12.34. All other values are handed
// out as stored.
QVariant Dataset::naturalValue(const FieldDef& def, const QVariant& raw)
{
    if (!raw.isValid()) return QVariant();
    if (def.type == FieldType::Numeric && raw.typeId() == QMetaType::LongLong)
        return static_cast<double>(raw.toLongLong()) / static_cast<double>(pow10(def.scale));
    return raw;
}

// Brings a value from outside into the form the rows store: whole numbers and NUMERIC as a
// qlonglong, the latter scaled by the field's decimals, text as QString, blobs as bytes. Null
// becomes an invalid QVariant, and so does empty text for numbers, text and dates; bad input
// throws and names the field.
QVariant Dataset::convertForField(const FieldDef& def, const QVariant& v) const
{
    if (!v.isValid() || v.isNull()) return QVariant();
    const bool isCurrency = v.typeId() == qMetaTypeId<Currency>();
    const bool isDouble = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
    switch (def.type) {
    case FieldType::Integer: {
        if (isCurrency) {
            const Currency c = v.value<Currency>();
            return inRange(def, c.toScaled(0), c);
        }
        if (isDouble) return doubleInRange(def, v.toDouble(), QString::number(v.toDouble(), 'g', 15));
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            const qlonglong n = s.toLongLong(&ok);
            if (ok) return inRange(def, n, s);
            // A whole number too long for 64 bits is out of range, not junk.
            const double d = QString(s).replace(',', '.').toDouble(&ok);
            // "99999999999999999999" fails as a 64-bit number but reads as 1e20, a whole value
            // past the limit, and is reported as out of range. "12.5" has a fraction and falls
            // through to the error for text that is no integer.
            if (ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) >= 9.2e18) outOfRange(def, s);
            notANumber(def, s);
        }
        if (v.typeId() == QMetaType::Bool) return QVariant(static_cast<qlonglong>(v.toBool() ? 1 : 0));
        return inRange(def, v.toLongLong(), v.toString());
    }
    case FieldType::Numeric: {
        if (isCurrency) {
            const Currency c = v.value<Currency>();
            // Beyond four decimals the amount's raw value, which has four, is extended: 1.5 is
            // 15000 and at scale 6 becomes 15000 * 100 = 1500000. The product is formed in 128
            // bits so that inRange sees it whole.
            const __int128 scaled = def.scale <= 4 ? static_cast<__int128>(c.toScaled(def.scale))
                                                   : static_cast<__int128>(c.raw()) * pow10(def.scale - 4);
            return inRange(def, scaled, c);
        }
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            Currency c;
            if (def.scale <= 4 && Currency::tryParse(s, c)) return inRange(def, c.toScaled(def.scale), s);
            // More decimals than money holds, or more digits: read exactly.
            if (__int128 scaled = 0; parseScaledDecimal(s, def.scale, scaled)) return inRange(def, scaled, s);
            bool ok = false;
            // Reached when neither exact reader accepted the text. A comma is taken as the decimal
            // point, and the double still has to pass the range check.
            const double d = QString(s).replace(',', '.').toDouble(&ok);
            if (!ok) notANumber(def, s);
            return doubleInRange(def, d, s);
        }
        if (isDouble) return doubleInRange(def, v.toDouble(), QString::number(v.toDouble(), 'g', 15));
        // True is one whole unit, not one of the last decimal: at scale 2 it is stored as 100,
        // which reads back as 1.00.
        if (v.typeId() == QMetaType::Bool) return QVariant(static_cast<qlonglong>((v.toBool() ? 1 : 0) * pow10(def.scale)));
        return inRange(def, static_cast<__int128>(v.toLongLong()) * pow10(def.scale), v.toString());
    }
    case FieldType::Float: {
        if (isCurrency) return QVariant(v.value<Currency>().toDouble());
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            const double d = QString(s).replace(',', '.').toDouble(&ok);
            if (!ok) notANumber(def, s);
            return QVariant(d);
        }
        return QVariant(v.toDouble());
    }
    case FieldType::String:
    case FieldType::Memo: {
        // Amounts become text with four decimals and bytes are read as UTF-8, because neither is
        // left to QVariant's own conversion.
        QString s = isCurrency ? v.value<Currency>().toString(4)
                    : v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                          : v.toString();
        // Empty text is no value: a required column refuses it as missing when posted.
        if (s.isEmpty()) return QVariant();
        return QVariant(s);
    }
    case FieldType::Date:
        if (v.typeId() == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty()) return QVariant();
            const QDate d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
            // Text that is no ISO date is an error here and not a null, so a mistyped date cannot
            // quietly empty the field.
            if (!d.isValid()) throw DbError(QStringLiteral("'%1' is not a valid date for field %2").arg(v.toString(), def.name));
            return QVariant(d);
        }
        return QVariant(v.toDate());
    case FieldType::DateTime:
        if (v.typeId() == QMetaType::QDate) return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty()) return QVariant();
            const QDateTime d = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!d.isValid()) throw DbError(QStringLiteral("'%1' is not a valid date and time for field %2").arg(v.toString(), def.name));
            return QVariant(d);
        }
        return QVariant(v.toDateTime());
    case FieldType::Time:
        return QVariant(v.toTime());
    case FieldType::Blob:
        if (v.typeId() == QMetaType::QString) return QVariant(v.toString().toUtf8());
        return QVariant(v.toByteArray());
    case FieldType::Boolean:
        return QVariant(v.toBool());
    default:
        return v;
    }
}

// The one way a field's value changes through Field. Data fields need an edit or insert in
// progress, calculated fields the CalcFields state that ensureCalc() sets.
void Dataset::setFieldRaw(int index, const QVariant& v)
{
    const FieldDef& def = m_fields[static_cast<size_t>(index)];
    if (def.calculated) {
        if (m_state != State::CalcFields)
            throw DbError(QStringLiteral("%1: calculated field %2 can only be set while calculating").arg(m_name, def.name));
        activeRow()->calc[static_cast<size_t>(index - m_dataFieldCount)] = v;
        return;
    }
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name.isEmpty() ? QStringLiteral("Dataset") : m_name));
    Row* r = activeRow();
    if (!r) throw DbError(QStringLiteral("%1: no current record").arg(m_name));
    // The index finds a row by the key value it holds, so the entry is removed while the old value
    // is still there and added again under the new one. Assigning first would leave the old entry
    // behind.
    if (index == m_keyField) {
        const int rowsIndex = activeRowsIndex();
        indexRemove(rowsIndex);
        r->values[static_cast<size_t>(index)] = v;
        indexAdd(rowsIndex);
    } else {
        r->values[static_cast<size_t>(index)] = v;
    }
    r->calcValid = false;
    // A change to the row under the cursor is announced at once, or remembered for
    // enableControls() while controls are disabled. Rows reached through m_overrideRow are not
    // announced.
    if (m_overrideRow < 0) {
        if (m_disableCount == 0) emit rowChanged(m_cur);
        else m_pendingReset = true;
    }
}

// Runs the caller's filter with the given row as the active one and the state set to Filter, then
// restores both, also when the filter throws. Without a filter function each row passes.
bool Dataset::recordFilterAccepts(int rowsIndex)
{
    if (!m_filter) return true;
    const int saved = m_overrideRow;
    const State savedState = m_state;
    m_overrideRow = rowsIndex;
    m_state = State::Filter;
    bool ok = false;
    try {
        ok = m_filter(*this);
    } catch (...) {
        m_overrideRow = saved;
        m_state = savedState;
        throw;
    }
    m_overrideRow = saved;
    m_state = savedState;
    return ok;
}

// Works out which rows can be seen. With an active key filter it looks at the rows of the one key
// through m_keyIndex; otherwise it goes through the whole cache. The cursor is not adjusted here,
// so callers place it again afterwards.
void Dataset::rebuildVisible()
{
    m_visible.clear();
    if (m_filtered && !m_keyFieldName.isEmpty()) {
        // The rows of the key, in cache order, and a row being inserted
        // wherever it stands.
        const QVariant want = m_key ? m_key() : QVariant();
        // Comes before the lookup below, because reading the key's rows adds them to m_keyIndex.
        if (want.isValid() && m_keyField >= 0 && !m_demandSql.isEmpty() && !m_demandRead.contains(want.toLongLong()))
            readKeyRows(want.toLongLong());
        const std::vector<int>* rows = nullptr;
        if (want.isValid() && m_keyField >= 0) {
            const auto it = m_keyIndex.find(want.toLongLong());
            if (it != m_keyIndex.end()) rows = &it->second;
        }
        const size_t n = rows ? rows->size() : 0;
        m_visible.reserve(n + 1);
        // Puts the row being inserted at its place in cache order, though it may have no key yet
        // or another one. With key rows 2, 5, 9 and the inserted row at 7 the result is 2, 5, 7,
        // 9. If it is already among the key's rows, it is listed once and not filtered.
        bool insertedDone = m_insertedRow < 0;
        for (size_t k = 0; k < n; ++k) {
            const int i = (*rows)[k];
            if (!insertedDone && m_insertedRow <= i) {
                m_visible.push_back(m_insertedRow);
                insertedDone = true;
                if (m_insertedRow == i) continue;
            }
            if (recordFilterAccepts(i)) m_visible.push_back(i);
        }
        if (!insertedDone) m_visible.push_back(m_insertedRow);
        return;
    }
    m_visible.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // A row being inserted is shown whatever the filter says, since the user is still filling
        // in the values the filter looks at.
        if (static_cast<int>(i) == m_insertedRow || !m_filtered || recordFilterAccepts(static_cast<int>(i)))
            m_visible.push_back(static_cast<int>(i));
    }
}

// With such a select, open() reads no rows; each key's rows are read when first asked for.
// rangeEnd gives the last key worth reading together with the one asked for, and without it a
// single key is read.
void Dataset::setRowsOnDemand(const QString& sql, const QString& idField, std::function<qint64(qint64 key)> rangeEnd)
{
    if (isOpen()) close();
    m_demandSql = sql;
    m_demandId = idField.trimmed().toUpper();
    m_demandEnd = std::move(rangeEnd);
    m_demand.reset();
    m_demandVersionRefused = false;
}

// Sorts by the whole number in the order field, with nulls first. The sort is stable, so rows with
// equal numbers keep the order the select gave them.
void Dataset::orderRows(std::vector<Row>& rows) const
{
    if (m_fetchOrder.isEmpty()) return;
    const int fi = fieldIndex(m_fetchOrder);
    if (fi < 0 || fi >= m_dataFieldCount) return;
    const auto k = static_cast<size_t>(fi);
    std::stable_sort(rows.begin(), rows.end(), [k](const Row& a, const Row& b) {
        const QVariant& x = a.values[k];
        const QVariant& y = b.values[k];
        if (!y.isValid()) return false;
        if (!x.isValid()) return true;
        return x.toLongLong() < y.toLongLong();
    });
}

void Dataset::KeyRanges::add(qint64 from, qint64 to)
{
    if (to < from) return;
    // Ranges that overlap or touch the new one are merged into it.
    auto it = m_ranges.upper_bound(from);
    if (it != m_ranges.begin() && std::prev(it)->second >= from - 1) --it;
    while (it != m_ranges.end() && it->first <= to + 1) {
        from = std::min(from, it->first);
        to = std::max(to, it->second);
        it = m_ranges.erase(it);
    }
    m_ranges.emplace(from, to);
}

// Gives the statement prepared and set to the dataset's present transaction, which may have
// changed since the last use.
Statement& Dataset::demandStatement()
{
    if (!m_demand) m_demand = prepareRowSelect(m_demandSql, m_demandVersioned, m_demandVersionRefused);
    m_demand->setTransaction(m_tr);
    return *m_demand;
}

// Appends the rows of the keys from `key` to the range's end that are not
// in the cache yet; the rows already there keep their places.
void Dataset::readKeyRows(qint64 key)
{
    // Never less than the key itself, so a range function that answers with a smaller number still
    // lets the wanted key be read.
    const qint64 last = m_demandEnd ? std::max(key, m_demandEnd(key)) : key;
    demandStatement();
    m_demand->setBlobsOnDemand(m_blobsOnDemand);
    m_demand->clearParams();
    for (const QString& n : m_demand->paramNames()) {
        if (n == QLatin1String("KEY_FROM")) m_demand->setParam(n, key);
        else if (n == QLatin1String("KEY_TO")) m_demand->setParam(n, last);
        else m_demand->setParam(n, m_params.value(n));
    }
    // m_demandRead holds the keys read before this call until the rows are in.
    // Rows of the range in the cache whose key was not read: moved there
    // (or inserted) here, and in the database under that key too.
    const int idf = fieldIndex(m_demandId);
    if (idf < 0 || idf >= m_dataFieldCount)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, m_demandId));
    // Say a row was moved from key 5 to key 8 before key 8 was read. The select for key 8 returns
    // it too; its id is noted here, and the copy from the server is skipped so that the row
    // appears once.
    std::unordered_set<qint64> cachedIds;
    for (const auto& [k, rows] : m_keyIndex) {
        if (k < key || k > last || m_demandRead.contains(k)) continue;
        for (const int i : rows) {
            const QVariant& v = m_rows[static_cast<size_t>(i)].values[static_cast<size_t>(idf)];
            if (v.isValid()) cachedIds.insert(v.toLongLong());
        }
    }
    std::vector<Row> batch;
    std::vector<qint64> keysRead;
    std::vector<QVariant> values;
    m_demand->execute();
    try {
        const auto kf = static_cast<size_t>(m_keyField);
        while (m_demand->fetch(values)) {
            const qint64 version = takeVersion(values, m_demandVersioned);
            if (onFetchRow) onFetchRow(*this, values);
            const QVariant& k = values[kf];
            // Rows without a key belong to no range and could not be found through the index, so
            // they are left out.
            if (!k.isValid()) continue;
            const qint64 kv = k.toLongLong();
            if (keysRead.empty() || keysRead.back() != kv) keysRead.push_back(kv);
            const QVariant& id = values[static_cast<size_t>(idf)];
            // Rows of a key read earlier are skipped, since the cached ones may carry edits and
            // hold positions that other lists refer to.
            if (m_demandRead.contains(kv) || (id.isValid() && cachedIds.count(id.toLongLong()))) continue;
            batch.push_back(makeRow(std::move(values), *m_demand, version));
        }
    } catch (...) {
        // The rows are still in the local batch and the range is not marked as read, so after a
        // failure a later call reads the whole range again.
        m_demand->closeCursor();
        throw;
    }
    m_demand->closeCursor();
    // The select read every key of the range, those without rows too.
    for (const qint64 k : keysRead) m_demandRead.add(k, k);
    m_demandRead.add(key, last);
    // Only the new rows are sorted. They are appended behind the cache, so the positions already
    // held in m_visible and m_keyIndex stay right; the price is that the cache is in order within
    // a key, not as a whole.
    orderRows(batch);
    for (Row& r : batch) {
        m_rows.push_back(std::move(r));
        indexAdd(static_cast<int>(m_rows.size()) - 1);
    }
}

// Collects chosen fields of all rows with one key, without moving the cursor. Rows the filter
// function refuses are left out even while filtering is switched off, and so is a row being
// inserted. A field index out of range gives a null, so the columns still line up with the
// request.
std::vector<std::vector<QVariant>> Dataset::valuesOfKey(const QVariant& key, const std::vector<int>& fields)
{
    std::vector<std::vector<QVariant>> out;
    if (!isOpen() || !key.isValid() || m_keyField < 0) return out;
    const qint64 k = key.toLongLong();
    if (!m_demandSql.isEmpty() && !m_demandRead.contains(k)) readKeyRows(k);
    const auto it = m_keyIndex.find(k);
    if (it == m_keyIndex.end()) return out;
    // A copy, because the filter and the calculation handlers run inside the loop and may change
    // the index it comes from.
    const std::vector<int> rows = it->second;
    const int saved = m_overrideRow;
    try {
        for (const int i : rows) {
            if (i == m_insertedRow || !recordFilterAccepts(i)) continue;
            m_overrideRow = i;
            std::vector<QVariant> v;
            v.reserve(fields.size());
            for (const int f : fields)
                v.push_back(f >= 0 && f < fieldCount() ? naturalValue(m_fields[static_cast<size_t>(f)], fieldRaw(f))
                                                       : QVariant());
            m_overrideRow = saved;
            out.push_back(std::move(v));
        }
    } catch (...) {
        m_overrideRow = saved;
        throw;
    }
    return out;
}

// Reads the remaining pages first, because a dataset with a key field is not read in pages and its
// index must cover all rows. The key function is kept and asked again at each rebuild of the
// visible list.
void Dataset::setKeyFilter(const QString& field, std::function<QVariant()> key)
{
    fetchAll();
    m_keyFieldName = field.trimmed().toUpper();
    m_key = std::move(key);
    indexBuild();
    if (isOpen() && m_filtered) refilter();
}

int Dataset::activeRowsIndex() const
{
    if (m_overrideRow >= 0) return m_overrideRow;
    if (m_cur < 0 || m_cur >= static_cast<int>(m_visible.size())) return -1;
    return m_visible[static_cast<size_t>(m_cur)];
}

// Maps each key to the ascending positions of its rows in m_rows. Rows with a null key are not in
// it, and a field that is missing or calculated leaves m_keyField at -1, which turns the other
// index methods into no-ops.
void Dataset::indexBuild()
{
    m_keyIndex.clear();
    m_keyField = -1;
    if (m_keyFieldName.isEmpty() || m_fields.empty()) return;
    const int fi = fieldIndex(m_keyFieldName);
    if (fi < 0 || fi >= m_dataFieldCount) return;
    m_keyField = fi;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const QVariant& v = m_rows[i].values[static_cast<size_t>(fi)];
        if (v.isValid()) m_keyIndex[v.toLongLong()].push_back(static_cast<int>(i));
    }
}

void Dataset::indexAdd(int rowsIndex)
{
    if (m_keyField < 0 || rowsIndex < 0) return;
    const QVariant& v = m_rows[static_cast<size_t>(rowsIndex)].values[static_cast<size_t>(m_keyField)];
    if (!v.isValid()) return;
    std::vector<int>& rows = m_keyIndex[v.toLongLong()];
    // Inserted at its sorted place, not at the end: indexRemove() and indexShift() search these
    // lists by halves, and rebuildVisible() relies on cache order.
    rows.insert(std::lower_bound(rows.begin(), rows.end(), rowsIndex), rowsIndex);
}

// To be called while the row still has its old key and its old position, since both are used to
// find the entry. A key left without rows is removed from the map.
void Dataset::indexRemove(int rowsIndex)
{
    if (m_keyField < 0 || rowsIndex < 0) return;
    const QVariant& v = m_rows[static_cast<size_t>(rowsIndex)].values[static_cast<size_t>(m_keyField)];
    if (!v.isValid()) return;
    const auto it = m_keyIndex.find(v.toLongLong());
    if (it == m_keyIndex.end()) return;
    std::vector<int>& rows = it->second;
    const auto pos = std::lower_bound(rows.begin(), rows.end(), rowsIndex);
    if (pos != rows.end() && *pos == rowsIndex) rows.erase(pos);
    if (rows.empty()) m_keyIndex.erase(it);
}

// Rows at or after `fromRowsIndex` moved by `delta` in the cache.
void Dataset::indexShift(int fromRowsIndex, int delta)
{
    // Inserting a row at position 3 shifts by 1 and turns a list 1, 3, 6 into 1, 4, 7. After
    // erasing the row at 3, whose own entry indexRemove() has taken out, a shift by -1 from 4 on
    // turns 1, 6 into 1, 5. The order within each list is kept.
    if (m_keyField < 0) return;
    for (auto& [key, rows] : m_keyIndex) {
        (void)key;
        for (auto it = std::lower_bound(rows.begin(), rows.end(), fromRowsIndex); it != rows.end(); ++it) *it += delta;
    }
}

void Dataset::setFiltered(bool on)
{
    m_filtered = on;
    if (isOpen()) refilter();
}

// Rebuilds the visible list after posting a pending edit, and returns to the same row. The row is
// remembered by its id because its place in the list changes; if it no longer passes, the cursor
// goes to the first row.
void Dataset::refilter()
{
    if (!isOpen()) return;
    checkBrowseMode();
    const Row* cur = activeRow();
    const quint64 id = cur ? cur->id : 0;
    rebuildVisible();
    // A page can be hidden by the filter as a whole, so pages are read until a row shows or none
    // are left. This keeps the rule that an empty visible list means there are no more rows.
    while (m_visible.empty() && fetchRows(m_pageSize, false)) {}
    m_cur = m_visible.empty() ? -1 : 0;
    for (size_t i = 0; i < m_visible.size(); ++i)
        if (m_rows[static_cast<size_t>(m_visible[i])].id == id) { m_cur = static_cast<int>(i); break; }
    m_bof = m_cur <= 0;
    m_eof = m_visible.empty();
    notifyReset();
}

// All cursor moves end here. A pending edit is posted first, and if that throws the cursor has not
// moved. The target is brought into the range of visible rows, and callers set m_bof and m_eof
// afterwards where they need other values.
void Dataset::moveTo(int row, bool fireEvents)
{
    checkBrowseMode();
    if (row >= static_cast<int>(m_visible.size())) ensureRow(row);
    if (m_visible.empty()) { m_bof = m_eof = true; return; }
    row = std::clamp(row, 0, static_cast<int>(m_visible.size()) - 1);
    if (fireEvents) fire(beforeScroll);
    m_cur = row;
    if (fireEvents) fire(afterScroll);
    notifyCurrent();
    // With controls disabled the details are not read again for each step; enableControls() does
    // it once for the row reached at the end.
    if (m_disableCount > 0) {
        m_detailDirty = true;
    } else {
        for (Dataset* d : std::vector<Dataset*>(m_details)) d->masterChanged();
    }
}

void Dataset::first()
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    moveTo(0);
    m_bof = true;
    m_eof = m_visible.empty();
}

// Needs the whole list, so all remaining pages are read before the move.
void Dataset::last()
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    checkBrowseMode();
    fetchAll();
    moveTo(static_cast<int>(m_visible.size()) - 1);
    m_eof = true;
    m_bof = m_visible.empty();
}

void Dataset::next()
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    checkBrowseMode();
    // At the end of the rows loaded so far a further page is read before the end is declared.
    if (m_cur + 1 >= static_cast<int>(m_visible.size())) ensureRow(m_cur + 1);
    if (m_cur + 1 < static_cast<int>(m_visible.size())) {
        moveTo(m_cur + 1);
        m_bof = false;
        m_eof = false;
    } else {
        // Set when there is no row to go to, while the cursor stays on the last row. A loop that
        // runs until the end flag is set therefore still handles the last row.
        m_eof = true;
    }
}

void Dataset::prior()
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    checkBrowseMode();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// Steps one row at a time, so scroll events fire and details follow for each row passed. It stops
// at either end.
void Dataset::moveBy(int n)
{
    if (n > 0) while (n-- > 0 && !m_eof) next();
    else while (n++ < 0 && !m_bof) prior();
}

void Dataset::setRecNo(int row)
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    if (row == m_cur && !isEditing()) return;
    // Choosing the row the cursor is already on does not scroll, but it still ends an edit by
    // posting it.
    if (row == m_cur) { checkBrowseMode(); return; }
    moveTo(row);
    m_bof = m_cur == 0;
    m_eof = false;
}

void Dataset::setState(State s)
{
    if (m_state == s) return;
    m_state = s;
    emit stateChanged();
}

// Posts what is being edited or inserted, so that moving, filtering or searching cannot lose
// input. If the post fails, its exception stops the caller's operation as well.
void Dataset::checkBrowseMode()
{
    if (isEditing()) post();
}

void Dataset::edit()
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    if (isEditing()) return;
    // An empty dataset has no row to edit, so a new one is started and the state becomes Insert,
    // not Edit.
    if (m_visible.empty()) { append(); return; }
    fire(beforeEdit);
    // Blobs not yet read are loaded before the backup is taken. Otherwise the backup would hold an
    // empty place, and comparing it with the loaded content would look like a change by the user.
    loadBlobs(*activeRow());
    // The row as it was before the edit: cancel() restores it, OLD_ parameters take their values
    // from it, and postModify() compares it with what the server has.
    m_editBackup = activeRow()->values;
    setState(State::Edit);
    fire(afterEdit);
    if (m_disableCount == 0) emit rowChanged(m_cur); else m_pendingReset = true;
}

void Dataset::insert() { addRow(false); }

void Dataset::append() { addRow(true); }

// Adds an empty row after the last one or before the current one, makes it current and enters the
// Insert state. Nothing is sent to the server before post(), apart from drawing the generator
// value.
void Dataset::addRow(bool atEnd)
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    checkBrowseMode();
    // A row appended goes after the last row of the whole list.
    if (atEnd) fetchAll();
    fire(beforeInsert);
    fire(beforeScroll);
    Row r;
    r.values.resize(static_cast<size_t>(m_dataFieldCount));
    r.calc.resize(m_calcDefs.size());
    r.id = m_nextId++;
    int rowsPos = 0;
    if (atEnd) {
        m_rows.push_back(std::move(r));
        rowsPos = static_cast<int>(m_rows.size()) - 1;
        m_visible.push_back(rowsPos);
        m_cur = static_cast<int>(m_visible.size()) - 1;
    } else {
        // With visible rows 0, 2, 4 and the cursor on the second, the new row takes position 2 in
        // the cache. The later rows move up, giving 0, 3, 5, and the new one is put in: 0, 2, 3,
        // 5. When all rows are hidden, it goes to the end of the cache.
        const int visPos = m_cur < 0 ? 0 : m_cur;
        rowsPos = m_visible.empty() ? static_cast<int>(m_rows.size())
                                    : m_visible[static_cast<size_t>(visPos)];
        m_rows.insert(m_rows.begin() + rowsPos, std::move(r));
        indexShift(rowsPos, 1);
        for (int& v : m_visible) if (v >= rowsPos) ++v;
        m_visible.insert(m_visible.begin() + visPos, rowsPos);
        m_cur = visPos;
    }
    m_insertedRow = rowsPos;
    m_bof = m_eof = false;
    m_editBackup.clear();
    setState(State::Insert);
    if (m_disableCount == 0) emit rowInserted(m_cur); else m_pendingReset = true;
    // Done before onNewRecord so that its handler can already use the new number. Generators work
    // outside transactions, so a number drawn for a row that is then cancelled is not given out
    // again.
    if (!m_genField.isEmpty() && hasField(m_genField))
        field(m_genField).setInteger(m_db.genId(m_genName, m_genStep, m_tr));
    fire(onNewRecord);
    fire(afterInsert);
    fire(afterScroll);
    notifyCurrent();
    if (m_disableCount > 0) m_detailDirty = true;
    else for (Dataset* d : std::vector<Dataset*>(m_details)) d->masterChanged();
}

// Prepares a statement at first use and keeps it for later posts. A statement already there is
// used as it is, whatever text is passed, so a change of the text has to reset it, as
// setUpdateSql() does.
void Dataset::prepareUpdate(const QString& sql, std::unique_ptr<Statement>& stmt)
{
    if (!stmt) {
        stmt = std::make_unique<Statement>(m_db, m_tr);
        stmt->prepare(sql);
    }
}

void Dataset::checkRequired(const QString& sql, const Row& row)
{
    // A NOT NULL column that the statement writes must have a value; the check
    // runs before the server sees the row, so the error names the field the way
    // post-error handlers look for it. Columns the statement leaves alone
    // (joined names, expressions) are not checked.
    // The NOT NULL fields the statement writes, found once per statement from
    // its parameters (the statement itself is prepared when it runs).
    auto known = std::find_if(m_required.begin(), m_required.end(), [&](const auto& e) { return e.first == sql; });
    if (known == m_required.end()) {
        std::vector<int> fields;
        QStringList names;
        convertNamedParams(sql, &names);
        names.removeDuplicates();
        for (const QString& p : names) {
            // OLD_ parameters belong to the condition that finds the row; they write nothing.
            if (p.startsWith(QLatin1String("OLD_"))) continue;
            const int fi = fieldIndex(p);
            if (fi >= 0 && fi < m_dataFieldCount && !m_fields[static_cast<size_t>(fi)].nullable) fields.push_back(fi);
        }
        // The list stores field indexes, so m_required is cleared wherever the fields or the
        // statements may change: in open(), setSql(), setUpdateSql() and releaseStatements().
        known = m_required.insert(m_required.end(), {sql, std::move(fields)});
    }
    for (const int fi : known->second) {
        if (row.values[static_cast<size_t>(fi)].isValid()) continue;
        const QString& name = m_fields[static_cast<size_t>(fi)].name;
        FieldValueError e(FieldValueError::Reason::Required, QStringLiteral("Field '%1' must have a value").arg(name), name);
        e.setDataset(this);
        throw e;
    }
}

// A stored value of a field as a parameter takes it.
static QVariant boundValue(const FieldDef& def, const QVariant& raw)
{
    if (!raw.isValid()) return QVariant();
    if (def.type == FieldType::Numeric && raw.typeId() == QMetaType::LongLong) {
        // Up to four decimals fit a Currency exactly. With more, the value goes as decimal text,
        // 1234567 at scale 6 as "1.234567", so that no digit is lost in a double.
        if (def.scale <= 4) return QVariant::fromValue(Currency::fromScaled(raw.toLongLong(), def.scale));
        return QVariant(scaledToText(raw.toLongLong(), def.scale));
    }
    return raw;
}

// Runs the insert, the delete and the unchecked modify. `old` holds the values before the edit;
// with null, OLD_ parameters take the row's present values, which is what a delete needs.
void Dataset::executeUpdate(const QString& sql, std::unique_ptr<Statement>& stmt, const Row& row,
                            const std::vector<QVariant>* old)
{
    prepareUpdate(sql, stmt);
    bindUpdate(*stmt, row, old);
    stmt->execute();
    stmt->closeCursor();
}

void Dataset::bindUpdate(Statement& stmt, const Row& row, const std::vector<QVariant>* old)
{
    auto valueFor = [&](int fi, const std::vector<QVariant>& values) {
        return boundValue(m_fields[static_cast<size_t>(fi)], values[static_cast<size_t>(fi)]);
    };
    for (const QString& p : stmt.paramNames()) {
        QVariant v;
        if (p.startsWith(QLatin1String("OLD_"))) {
            // OLD_ID means the old value of the field ID. When there is no field ID but one that
            // is really called OLD_ID, its present value is used. A parameter that matches no data
            // field is bound as null.
            const int fi = fieldIndex(p.mid(4));
            if (fi >= 0 && fi < m_dataFieldCount) v = valueFor(fi, old ? *old : row.values);
            else if (const int fi2 = fieldIndex(p); fi2 >= 0 && fi2 < m_dataFieldCount) v = valueFor(fi2, row.values);
        } else {
            const int fi = fieldIndex(p);
            if (fi >= 0 && fi < m_dataFieldCount) v = valueFor(fi, row.values);
        }
        stmt.setParam(p, v);
    }
}

// Takes the modify statement apart once and remembers the result, including that it could not be
// used. From "update ITEMS set NAME = :NAME, QTY = QTY + 1 where ID = :OLD_ID" come two items, the
// second without a field, and the check "select RDB$RECORD_VERSION, CURRENT_TRANSACTION, NAME from
// ITEMS where ID = :OLD_ID".
const Dataset::ModifyPlan& Dataset::modifyPlan()
{
    if (m_plan) return *m_plan;
    m_plan = std::make_unique<ModifyPlan>();
    ModifyPlan& plan = *m_plan;
    const QString& sql = m_update.modifySql;
    const SqlScanner scan(sql);
    const qsizetype upd = scan.word(QStringLiteral("update"));
    const qsizetype set = scan.word(QStringLiteral("set"));
    const qsizetype where = scan.word(QStringLiteral("where"));
    // A missing "where" is -1 and so less than the position of "set", which sends it back here as
    // well: without a condition there is no single row to check.
    if (upd < 0 || !sql.left(upd).trimmed().isEmpty() || set < 0 || where < set) return plan;
    plan.table = modifiedTable(sql);
    if (plan.table.isEmpty()) return plan;   // quoted names and aliases stay unchecked
    plan.where = sql.mid(where + 5).trimmed();
    if (plan.where.isEmpty()) return plan;
    static const QRegularExpression item(QStringLiteral("^([A-Za-z][A-Za-z0-9_$]*)\\s*=\\s*(.+)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(QStringLiteral("^:([A-Za-z0-9_$]+)$"));
    QStringList checked;
    for (const QString& text : scan.items(set + 3, where)) {
        const auto m = item.match(text);
        // One item that cannot be read makes the whole plan unusable, since statements put
        // together from the remaining items would silently leave a column out.
        if (!m.hasMatch()) return plan;
        ModifyPlan::Item it;
        it.text = text;
        it.column = m.captured(1).toUpper();
        if (const auto pm = param.match(m.captured(2).trimmed()); pm.hasMatch()) {
            const int fi = fieldIndex(pm.captured(1));
            if (fi >= 0 && fi < m_dataFieldCount) {
                it.field = fi;
                it.param = pm.captured(1).toUpper();
                const FieldDef& def = m_fields[static_cast<size_t>(fi)];
                // The old value can be compared only if the field was read from the very column
                // being written. A field from a joined table or an expression, though it has the
                // parameter's name, says nothing about what this column held.
                it.compared = def.relation.compare(plan.table, Qt::CaseInsensitive) == 0 &&
                              def.column.compare(it.column, Qt::CaseInsensitive) == 0;
            }
        }
        if (it.compared) {
            plan.checkItems.push_back(static_cast<int>(plan.items.size()));
            checked << it.column;
        }
        plan.items.push_back(it);
    }
    // Anything after the condition (returning, plan, rows) keeps the statement as written.
    plan.guarded = true;
    for (const char* w : {"returning", "plan", "order", "rows"})
        if (scan.word(QString::fromLatin1(w), where) >= 0) plan.guarded = false;
    // Without a column to compare, the Compared form would be the plain statement and would prove
    // nothing, so it is not tried.
    plan.compared = plan.guarded && !plan.checkItems.empty();
    plan.checkSql = QStringLiteral("select RDB$RECORD_VERSION, CURRENT_TRANSACTION%1 from %2 where %3")
                        .arg(checked.isEmpty() ? QString() : QStringLiteral(", ") + checked.join(QStringLiteral(", ")),
                             plan.table, plan.where);
    plan.usable = true;
    return plan;
}

// Writes an edited row so that nothing another user saved meanwhile is
// overwritten. A row read with its version is written while it keeps that
// version; otherwise the statement writes the row only while each column it
// writes still holds the value this dataset read ("COLUMN is not distinct
// from :OLD_FIELD" joins its condition). Either way the usual post costs one
// statement. When it finds no row, the row is read again in the posting
// transaction to tell why: gone means another user deleted it; a version
// written by this connection (a change of its own the dataset did not see)
// is written as before; otherwise a written column that differs from the
// value read means another user changed it, and nothing is written.
void Dataset::postModify(Row& row)
{
    const ModifyPlan& plan = modifyPlan();
    // The number of rows found is judged only for a statement that starts with "update"; for other
    // forms, such as a procedure call, zero rows does not show that the record is gone.
    const bool update = startsWithWord(m_update.modifySql, "update");
    auto notFound = [&] {
        return RecordDeletedError(QStringLiteral("%1: the record was deleted by another user").arg(m_name));
    };
    auto changed = [&] {
        return RecordChangedError(QStringLiteral("%1: the record was changed by another user").arg(m_name));
    };
    // The select that reads the row again, prepared when first needed. A table
    // the server cannot check this way (a view) is written as before.
    auto checkable = [&] {
        // Preparing the check is tried once: if the server refuses it, the plan is marked unusable
        // and later posts go straight to the plain statement.
        if (plan.usable && !m_check) {
            try {
                prepareUpdate(plan.checkSql, m_check);
            } catch (const DbError&) {
                m_check.reset();
                m_plan->usable = false;
            }
        }
        return plan.usable;
    };
    auto unchecked = [&] {
        executeUpdate(m_update.modifySql, m_modify, row, &m_editBackup);
        if (update && m_modify->rowsAffected() == 0) throw notFound();
        // What was written went unchecked, so the version is set to unknown and the next post does
        // not rely on it.
        row.version = 0;
    };
    // A row read with its version comes from a table, which the check can read.
    const bool versioned = row.version > 0 && plan.usable && plan.guarded && plan.table == m_versionTable;
    if (!versioned && !checkable()) {
        unchecked();
        return;
    }
    // The set items the statement writes: all, or those of changed fields.
    // A blob (a drawing, a text) the edit left as it was is not written back:
    // what another user stored there stays, and nothing is sent for it.
    std::vector<int> written;
    bool partial = m_writeChanged;
    for (int i = 0; i < static_cast<int>(plan.items.size()); ++i) {
        const ModifyPlan::Item& it = plan.items[static_cast<size_t>(i)];
        // Items without a field, such as QTY = QTY + 1, are always written, since there is no old
        // value to tell whether they changed. Items with a field are left out when unchanged, for
        // all types if m_writeChanged is set and otherwise for blobs and memos.
        if (it.field >= 0 &&
            (m_writeChanged || m_fields[static_cast<size_t>(it.field)].type == FieldType::Blob ||
             m_fields[static_cast<size_t>(it.field)].type == FieldType::Memo) &&
            sameValue(row.values[static_cast<size_t>(it.field)], m_editBackup[static_cast<size_t>(it.field)])) {
            partial = true;
            continue;
        }
        written.push_back(i);
    }
    if (written.empty()) return;   // only fields the statement does not write changed
    std::vector<char> writes(plan.items.size(), 0);
    for (int i : written) writes[static_cast<size_t>(i)] = 1;
    // The columns compared with the row as read: those written, and with
    // compareUnwritten the others too but for blobs, as when every column is
    // written.
    auto compared = [&](int i) {
        if (writes[static_cast<size_t>(i)]) return true;
        if (!m_compareUnwritten) return false;
        // The field index is valid here because this is asked about the plan's checkItems, and an
        // item gets into that list only with a field.
        const FieldType t = m_fields[static_cast<size_t>(plan.items[static_cast<size_t>(i)].field)].type;
        return t != FieldType::Blob && t != FieldType::Memo;
    };

    // Binds the row's values, the parameters found once per statement.
    auto bind = [&](Statement& st) {
        std::vector<ModifyPlan::Binding>& list = m_plan->bindings[&st];
        if (list.empty()) {
            for (const QString& p : st.paramNames()) {
                // A parameter without a field keeps -1 and is bound as null. The version parameter
                // is one of these; run() sets it after the binding.
                ModifyPlan::Binding b{p, -1, false};
                if (p.startsWith(QLatin1String("OLD_"))) {
                    const int fi = fieldIndex(p.mid(4));
                    if (fi >= 0 && fi < m_dataFieldCount) b = {p, fi, true};
                    else if (const int fi2 = fieldIndex(p); fi2 >= 0 && fi2 < m_dataFieldCount) b = {p, fi2, false};
                } else if (const int fi = fieldIndex(p); fi >= 0 && fi < m_dataFieldCount) {
                    b = {p, fi, false};
                }
                list.push_back(b);
            }
        }
        // The list follows paramNames(): a binding's place is its parameter's.
        for (size_t i = 0; i < list.size(); ++i) {
            const ModifyPlan::Binding& b = list[i];
            st.setParamAt(static_cast<int>(i),
                          b.field < 0 ? QVariant()
                                      : boundValue(m_fields[static_cast<size_t>(b.field)],
                                                   (b.old ? m_editBackup : row.values)[static_cast<size_t>(b.field)]));
        }
    };
    // The statement of `written` in one of its forms, prepared.
    enum class Form { Plain, Compared, Versioned };
    auto prepared = [&](Form form) -> Statement& {
        // Picks the place where the statement is kept. Plain and Compared with all items have
        // their own members; every other combination has an entry keyed by form and items, such as
        // "2:0,3," for the Versioned form writing items 0 and 3. Edits that change the same fields
        // thus share one prepared statement.
        std::unique_ptr<Statement>* stmt = &m_modify;
        if (form == Form::Compared && !partial) {
            stmt = &m_modifyGuarded;   // every column written: no key to make
        } else if (form != Form::Plain || partial) {
            QString key = QString::number(static_cast<int>(form)) + ':';
            if (partial) for (int i : written) key += QString::number(i) + ',';
            stmt = &m_modifyChanged[key];
        }
        if (!*stmt) {
            QString sql = m_update.modifySql;
            if (stmt != &m_modify) {
                QStringList extra;
                // "is not distinct from" treats two nulls as equal. With "=" a column that was
                // null when read would never match, and the row would look changed.
                if (form == Form::Compared)
                    for (int i : plan.checkItems)
                        if (compared(i))
                            extra << QStringLiteral("%1 is not distinct from :OLD_%2")
                                         .arg(plan.items[static_cast<size_t>(i)].column, plan.items[static_cast<size_t>(i)].param);
                if (form == Form::Versioned) extra << QStringLiteral("RDB$RECORD_VERSION = :%1").arg(kVersionParam);
                sql = plan.statement(written, extra);
            }
            auto st = std::make_unique<Statement>(m_db, m_tr);
            st->prepare(sql);
            *stmt = std::move(st);
        }
        return **stmt;
    };
    // Runs it; false when it found no row.
    auto run = [&](Statement& st, qint64 version) {
        bind(st);
        if (st.hasParam(kVersionParam)) st.setParam(kVersionParam, QVariant(static_cast<qlonglong>(version)));
        st.execute();
        st.closeCursor();
        return st.rowsAffected() > 0;
    };

    // Every write below leaves the row in this transaction's version.
    auto wrote = [&] { row.version = ownVersion(); };
    // A row whose version is known is written while the server's row still
    // has it: nobody wrote the row since it was read, so it holds what was
    // read. A row written meanwhile is sorted out below.
    if (versioned && run(prepared(Form::Versioned), row.version)) {
        wrote();
        return;
    }
    // Reached with an unknown version or after the versioned statement found no row. That miss can
    // come from a change to a column this edit does not touch, so the values themselves are
    // compared now.
    if (plan.compared) {
        Statement* st = nullptr;
        try {
            st = &prepared(Form::Compared);
        } catch (const DbError&) {
            // A column the server cannot compare with a parameter: read and compared here instead.
            m_plan->compared = false;
        }
        if (st && run(*st, 0)) { wrote(); return; }
    }
    if (!checkable()) {
        unchecked();
        return;
    }
    // Another user can commit between the check and the write that depends on it; the write then
    // finds no row and the check runs again. After three such rounds the row is reported as
    // changed.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bind(*m_check);
        m_check->execute();
        std::vector<QVariant> found, more;
        const bool any = m_check->fetch(found);
        // A second row means the condition does not name a single record, so one set of old values
        // cannot be compared with it; the statement then runs as it was written.
        const bool several = any && m_check->fetch(more);
        m_check->closeCursor();
        if (!any) throw notFound();
        const qint64 version = found[0].toLongLong();
        // The row was last written by the running transaction, or by an earlier one of this
        // connection that committed. No other user is involved, so it is written without comparing
        // values.
        if (several || version == found[1].toLongLong() || m_db.isOwnTransaction(version)) {
            if (!run(prepared(Form::Plain), 0)) throw notFound();
            wrote();
            return;
        }
        for (size_t k = 0; k < plan.checkItems.size(); ++k) {
            const int i = plan.checkItems[k];
            if (!compared(i)) continue;
            const int fi = plan.items[static_cast<size_t>(i)].field;
            // Throwing before any write leaves the other user's values in place. The offset of 2
            // skips the version and the transaction number.
            if (!sameValue(found[k + 2], m_editBackup[static_cast<size_t>(fi)])) throw changed();
        }
        // The values are as read (the server compared them differently, or the
        // other user's change was committed just now): written while the row
        // keeps the version just checked.
        if (!plan.guarded) {
            // Here the version cannot be added to the condition because something follows it in
            // the statement, so the comparison just made has to do.
            if (!run(prepared(Form::Plain), 0)) throw notFound();
            wrote();
            return;
        }
        if (run(prepared(Form::Versioned), version)) { wrote(); return; }
    }
    throw changed();
}

// Returns only when no handler is installed, and the caller then throws the original error. With a
// handler it ends in ConflictAbort each time. If the handler declines to reload a changed record,
// the edit stays open with the user's input.
void Dataset::resolveConflict(Conflict kind)
{
    // A copy, so the function stays alive while it runs even if it installs another handler.
    const ConflictHandler handler = conflictHandler();
    if (!handler) return;
    const bool reload = handler(*this, kind);
    if (kind == Conflict::Deleted || reload) {
        const bool refresh = kind == Conflict::Changed && !m_update.refreshSql.isEmpty();
        const int pos = m_cur;
        // The edit has to end first: refreshRecord() posts a pending edit before it reads, which
        // would run into the same conflict again.
        cancel();
        if (refresh) {
            refreshRecord();
        } else {
            reopen();
            // After a reopen the old position may lie past the end, so the cursor goes to the
            // nearest row that exists.
            if (!isEmpty()) setRecNo(std::min(std::max(pos, 0), recordCount() - 1));
        }
    }
    throw ConflictAbort(kind == Conflict::Deleted);
}

// Order matters here: remaining rows are read, editors hand over their input, beforePost runs,
// then the checks, the write, the change of state and the notifications. Outside an edit it does
// nothing.
void Dataset::post()
{
    if (!isEditing()) return;
    // What the cursor has still to give must not see this transaction's write.
    fetchAll();
    // Bound editors write what is still pending in them.
    emit aboutToPost();
    // Asked again because a receiver of the signal may have posted or cancelled the edit itself.
    if (!isEditing()) return;
    fire(beforePost);
    Row* r = activeRow();
    checkUnique(*r);
    if (!m_memoryOnly) try {
        if (m_state == State::Insert) {
            if (m_update.insertSql.isEmpty())
                throw DbError(QStringLiteral("%1: Cannot insert into a read-only dataset").arg(m_name));
            checkRequired(m_update.insertSql, *r);
            executeUpdate(m_update.insertSql, m_insert, *r, nullptr);
            // The new row carries this transaction's number as its version, so editing it
            // afterwards needs no check select in the usual case.
            r->version = ownVersion();
        } else {
            if (m_update.modifySql.isEmpty())
                throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(m_name));
            checkRequired(m_update.modifySql, *r);
            // A row whose values equal those it was read with has nothing to write.
            if (!sameValues(r->values, m_editBackup)) postModify(*r);
        }
    } catch (RecordChangedError&) {
        resolveConflict(Conflict::Changed);
        throw;
    } catch (RecordDeletedError&) {
        resolveConflict(Conflict::Deleted);
        throw;
    } catch (DbError& e) {
        // The handler sees errors of the checks and of the server alike. By answering Abort it
        // says the user has been told, and the silent AbortOperation takes the place of the error.
        if (onPostError && onPostError(*this, e) == ErrorAction::Abort) throw AbortOperation();
        throw;
    }
    // Reached only when the write went through. A throw above leaves the state and the backup
    // alone, so the input can be corrected and posted again, or cancelled.
    const quint64 id = r->id;
    // A row inserted here stays Inserted when it is edited later, because from the view of the
    // loaded data it is still new. Modified is for rows that came from the select.
    if (m_state == State::Insert) r->status = UpdateStatus::Inserted;
    else if (r->status == UpdateStatus::Unmodified && !sameValues(r->values, m_editBackup))
        r->status = UpdateStatus::Modified;
    r->calcValid = false;
    m_insertedRow = -1;
    m_editBackup.clear();
    setState(State::Browse);
    // A row that no longer passes the filter stays visible until the next refilter.
    (void)id;
    // This can move the row within m_rows, after which the pointer r is no longer valid.
    if (m_memoryOnly) placeByFetchOrder();
    fire(afterPost);
    if (m_disableCount == 0) emit rowChanged(m_cur); else m_pendingReset = true;
    if (m_disableCount > 0) m_detailDirty = true;
    else for (Dataset* d : std::vector<Dataset*>(m_details)) d->masterChanged();
}

// An insert is undone by taking the row out again, an edit by putting the backup back. Nothing
// goes to the server in either case.
void Dataset::cancel()
{
    if (!isEditing()) return;
    fire(beforeCancel);
    if (m_state == State::Insert) {
        const int rowsPos = m_insertedRow;
        // The index entry goes first, while the row is still there to give its key. Then the row
        // is erased, and all later positions in the index and in m_visible move down by one.
        indexRemove(rowsPos);
        m_rows.erase(m_rows.begin() + rowsPos);
        indexShift(rowsPos + 1, -1);
        m_visible.erase(m_visible.begin() + m_cur);
        for (int& v : m_visible) if (v > rowsPos) --v;
        m_insertedRow = -1;
        if (m_disableCount == 0) emit rowRemoved(m_cur); else m_pendingReset = true;
        if (m_cur >= static_cast<int>(m_visible.size())) m_cur = static_cast<int>(m_visible.size()) - 1;
        m_eof = m_visible.empty();
    } else {
        Row* r = activeRow();
        const int rowsPos = activeRowsIndex();
        // The edit may have changed the key field, so the row leaves the index under its present
        // key and returns under the restored one.
        indexRemove(rowsPos);
        r->values = m_editBackup;
        indexAdd(rowsPos);
        r->calcValid = false;
        if (m_disableCount == 0) emit rowChanged(m_cur); else m_pendingReset = true;
    }
    m_editBackup.clear();
    setState(State::Browse);
    fire(afterCancel);
    notifyCurrent();
    if (m_disableCount > 0) m_detailDirty = true;
    else for (Dataset* d : std::vector<Dataset*>(m_details)) d->masterChanged();
}

void Dataset::deleteRecord()
{
    if (!isOpen()) throw DbError(QStringLiteral("%1: Dataset is closed").arg(m_name));
    // A row still being inserted has not reached the server, so cancelling it is the whole
    // deletion. An edit is cancelled too, and the delete then works with the values as they were
    // read.
    if (m_state == State::Insert) { cancel(); return; }
    if (m_state == State::Edit) cancel();
    if (m_visible.empty()) throw DbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(m_name));
    fetchAll();
    fire(beforeDelete);
    Row* r = activeRow();
    // The row is about to leave the cache, and its loaded values are kept in m_deletedRows. Blobs
    // have to be read now to be part of them.
    loadBlobs(*r);
    if (!m_memoryOnly) try {
        if (m_update.deleteSql.isEmpty())
            throw DbError(QStringLiteral("%1: Cannot delete from a read-only dataset").arg(m_name));
        executeUpdate(m_update.deleteSql, m_delete, *r, nullptr);
        // No row found by a real "delete" means the record was gone already. For other forms, such
        // as a procedure call, the count is not judged.
        if (startsWithWord(m_update.deleteSql, "delete") && m_delete->rowsAffected() == 0)
            throw RecordDeletedError(QStringLiteral("%1: the record was deleted by another user").arg(m_name));
    } catch (RecordDeletedError&) {
        resolveConflict(Conflict::Deleted);
        throw;
    } catch (DbError& e) {
        if (onDeleteError && onDeleteError(*this, e) == ErrorAction::Abort) throw AbortOperation();
        throw;
    }
    const int rowsPos = m_visible[static_cast<size_t>(m_cur)];
    // A row that was inserted here and is now deleted leaves the loaded data as it was, so it is
    // not counted and not remembered as a deletion.
    if (m_rows[static_cast<size_t>(rowsPos)].status != UpdateStatus::Inserted) {
        ++m_deletedChanges;
        m_deletedRows.push_back(m_rows[static_cast<size_t>(rowsPos)].loaded);
    }
    indexRemove(rowsPos);
    m_rows.erase(m_rows.begin() + rowsPos);
    indexShift(rowsPos + 1, -1);
    m_visible.erase(m_visible.begin() + m_cur);
    for (int& v : m_visible) if (v > rowsPos) --v;
    if (m_disableCount == 0) emit rowRemoved(m_cur); else m_pendingReset = true;
    if (m_cur >= static_cast<int>(m_visible.size())) m_cur = static_cast<int>(m_visible.size()) - 1;
    m_bof = m_cur <= 0;
    m_eof = m_visible.empty();
    fire(afterDelete);
    fire(afterScroll);
    notifyCurrent();
    if (m_disableCount > 0) m_detailDirty = true;
    else for (Dataset* d : std::vector<Dataset*>(m_details)) d->masterChanged();
}

// Reads the current row again with the refresh statement and copies over the columns it has in
// common with the row. If the server no longer finds the row, the cached values stay as they are.
void Dataset::refreshRecord()
{
    if (!isOpen() || m_visible.empty()) return;
    if (m_update.refreshSql.isEmpty() || m_memoryOnly) return;
    checkBrowseMode();
    Row* r = activeRow();
    if (!m_refresh) {
        m_refresh = std::make_unique<Statement>(m_db, m_tr);
        m_refresh->prepare(m_update.refreshSql);
    }
    for (const QString& p : m_refresh->paramNames()) {
        const QString fname = p.startsWith(QLatin1String("OLD_")) && fieldIndex(p) < 0 ? p.mid(4) : p;
        const int fi = fieldIndex(fname);
        QVariant v;
        if (m_params.contains(p)) {
            // A parameter of the select (a language, the document) reads the
            // row again as the select read it, even where a joined column of
            // the row has the same name.
            v = m_params.value(p);
        } else if (fi >= 0 && fi < m_dataFieldCount) {
            const FieldDef& def = m_fields[static_cast<size_t>(fi)];
            const QVariant& raw = r->values[static_cast<size_t>(fi)];
            v = (def.type == FieldType::Numeric && raw.isValid() && def.scale <= 4)
                    ? QVariant::fromValue(Currency::fromScaled(raw.toLongLong(), def.scale)) : raw;
        }
        m_refresh->setParam(p, v);
    }
    m_refresh->execute();
    std::vector<QVariant> values;
    if (m_refresh->fetch(values)) {
        const int rowsPos = activeRowsIndex();
        // The new values may bring another key, so the row leaves the index before they are copied
        // and is added again afterwards.
        indexRemove(rowsPos);
        const auto& cols = m_refresh->columns();
        for (size_t c = 0; c < cols.size(); ++c) {
            const int fi = fieldIndex(cols[c].name);
            if (fi >= 0 && fi < m_dataFieldCount) r->values[static_cast<size_t>(fi)] = values[c];
            r->version = 0;   // read without its version
            // A blob still marked as unread would be fetched later by its old id and would replace
            // the value just read, so the mark is removed for each column refreshed.
            if (fi >= 0 && !r->blobs.empty())
                r->blobs.erase(std::remove_if(r->blobs.begin(), r->blobs.end(),
                                              [fi](const PendingBlob& b) { return b.column == fi; }),
                               r->blobs.end());
        }
        indexAdd(rowsPos);
        r->calcValid = false;
    }
    m_refresh->closeCursor();
    if (m_disableCount == 0) emit rowChanged(m_cur); else m_pendingReset = true;
}

// Searches the visible rows from the first one on and moves to the first match. The fields are
// separated by semicolons, "A;B" with two values. Without a match it returns false and the cursor
// stays, though a pending edit has been posted by then.
bool Dataset::locate(const QString& fields, const QVariantList& values, int options)
{
    if (!isOpen()) return false;
    checkBrowseMode();
    const QStringList names = fields.split(';', Qt::SkipEmptyParts);
    if (names.size() != values.size()) throw DbError(QStringLiteral("%1: locate needs one value per field").arg(m_name));
    std::vector<int> idx;
    for (const QString& n : names) {
        const int i = fieldIndex(n);
        if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, n.trimmed()));
        idx.push_back(i);
    }
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A list read in pages is read only as far as the first match.
    for (int row = 0;; ++row) {
        if (row >= static_cast<int>(m_visible.size())) ensureRow(row);
        if (row >= static_cast<int>(m_visible.size())) break;
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const FieldDef& def = m_fields[static_cast<size_t>(idx[k])];
            const QVariant have = valueAt(row, idx[k]);
            const QVariant& want = values[static_cast<int>(k)];
            // A null finds a null and nothing else, so a search for an empty value does not stop
            // at a zero or an empty text.
            if (!have.isValid() || !want.isValid() || want.isNull()) {
                match = !have.isValid() && (!want.isValid() || want.isNull());
                continue;
            }
            if (isNumericType(def.type)) {
                bool ok = false;
                double w = want.typeId() == qMetaTypeId<Currency>() ? want.value<Currency>().toDouble()
                                                                     : want.toDouble(&ok);
                if (want.typeId() == QMetaType::QString) w = want.toString().trimmed().replace(',', '.').toDouble(&ok);
                const double h = have.toDouble();
                // The allowed difference grows with the number sought: 1e-9 up to 1, and 0.001 for
                // one million. It bridges the rounding of decimal values turned into doubles.
                match = std::fabs(h - w) <= 1e-9 * std::max(1.0, std::fabs(w));
            } else if (def.type == FieldType::Date || def.type == FieldType::DateTime) {
                // The second half of the test makes the same day enough, so a search with a plain
                // date also finds values that have a time.
                match = have.toDateTime() == (want.typeId() == QMetaType::QDate ? QDateTime(want.toDate(), QTime(0, 0)) : want.toDateTime())
                        || have.toDate() == want.toDate();
            } else {
                const QString h = have.toString();
                const QString w = want.toString();
                match = (options & PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            }
        }
        if (match) {
            moveTo(row);
            m_bof = row == 0;
            m_eof = false;
            return true;
        }
    }
    return false;
}

// A bookmark is the row's id, with 0 for no row. It survives sorting, filtering and inserted rows,
// but not a reopen, since the rows read then get new ids.
Dataset::Bookmark Dataset::bookmark() const
{
    const Row* r = activeRow();
    return r ? r->id : 0;
}

// Looks through the visible rows already loaded; a row hidden by the filter or not fetched yet
// counts as not valid.
bool Dataset::bookmarkValid(Bookmark b) const
{
    if (b == 0) return false;
    for (int v : m_visible)
        if (m_rows[static_cast<size_t>(v)].id == b) return true;
    return false;
}

Dataset::Bookmark Dataset::bookmarkAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_visible.size())) return 0;
    return m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(row)])].id;
}

int Dataset::rowOfBookmark(Bookmark b) const
{
    if (b == 0) return -1;
    for (size_t i = 0; i < m_visible.size(); ++i)
        if (m_rows[static_cast<size_t>(m_visible[i])].id == b) return static_cast<int>(i);
    return -1;
}

void Dataset::gotoBookmark(Bookmark b)
{
    for (size_t i = 0; i < m_visible.size(); ++i) {
        if (m_rows[static_cast<size_t>(m_visible[i])].id == b) {
            moveTo(static_cast<int>(i));
            m_bof = i == 0;
            m_eof = false;
            return;
        }
    }
    throw DbError(QStringLiteral("%1: Record not found").arg(m_name));
}

// Only marks the values as outdated. Each row is calculated again when one of its calculated
// fields is next read.
void Dataset::refreshCalcFields()
{
    for (Row& r : m_rows) r.calcValid = false;
    notifyReset();
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

// The calls nest, and only the last one sends what has piled up: one reset in place of many row
// signals, the current row, and one round for the details. A call too many is ignored.
void Dataset::enableControls()
{
    if (m_disableCount == 0) return;
    if (--m_disableCount > 0) return;
    if (m_pendingReset) {
        m_pendingReset = false;
        emit dataReset();
    }
    emit currentChanged(m_cur);
    if (m_detailDirty) {
        m_detailDirty = false;
        for (Dataset* d : std::vector<Dataset*>(m_details)) d->masterChanged();
    }
}

Dataset::UpdateStatus Dataset::updateStatus() const
{
    const Row* r = activeRow();
    return r ? r->status : UpdateStatus::Unmodified;
}

Dataset::UpdateStatus Dataset::updateStatusAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_visible.size())) return UpdateStatus::Unmodified;
    return m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(row)])].status;
}

// Rows inserted or modified, plus loaded rows that were deleted. Several posts of the same row
// count once, and a row inserted and then deleted counts not at all.
int Dataset::changeCount() const
{
    int n = m_deletedChanges;
    for (const Row& r : m_rows)
        if (r.status != UpdateStatus::Unmodified) ++n;   // a row being inserted counts once posted
    return n;
}

// Makes the present rows the new starting point: their values become the loaded values, and
// changes and deletions are forgotten. Nothing is written to the server.
void Dataset::mergeChangeLog()
{
    if (!isOpen()) return;
    checkBrowseMode();
    // Comes before the copy below, so that the loaded values contain the blobs and not the gaps
    // for those still unread.
    readPendingBlobs();
    for (Row& r : m_rows) {
        r.status = UpdateStatus::Unmodified;
        r.loaded = r.values;
    }
    m_deletedChanges = 0;
    m_deletedRows.clear();
    notifyReset();
}

// The row's values as first read or as last merged, with any unread blobs filled in. The reference
// points into the cache and holds only until rows are added, removed or moved; an index out of
// range gives a shared empty list.
const std::vector<QVariant>& Dataset::loadedValues(int row) const
{
    static const std::vector<QVariant> none;
    if (row < 0 || row >= static_cast<int>(m_visible.size())) return none;
    Row& r = const_cast<Dataset*>(this)->m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(row)])];
    const_cast<Dataset*>(this)->loadBlobs(r);
    return r.loaded;
}

// Tries the select with the record version first and falls back to the plain text. `versioned`
// tells the caller whether rows have the extra column, and `refused` remembers the server's
// refusal so that later prepares skip the attempt.
std::unique_ptr<Statement> Dataset::prepareRowSelect(const QString& sql, bool& versioned, bool& refused)
{
    versioned = false;
    const QString table = modifiedTable(m_update.modifySql);
    const QString withVersion = refused ? QString() : selectWithVersion(sql, table);
    if (!withVersion.isEmpty()) {
        try {
            auto st = std::make_unique<Statement>(m_db, m_tr);
            st->prepare(withVersion);
            versioned = true;
            m_versionTable = table;
            return st;
        } catch (const DbError&) {
            refused = true;
        }
    }
    auto st = std::make_unique<Statement>(m_db, m_tr);
    st->prepare(sql);
    return st;
}

qint64 Dataset::takeVersion(std::vector<QVariant>& values, bool versioned)
{
    if (!versioned || values.empty()) return 0;
    const qint64 v = values.back().toLongLong();
    values.pop_back();
    return v;
}

// Called after a write that has already succeeded, so failing to learn the number must not fail
// the post. Zero means unknown, and the next post then compares values instead.
qint64 Dataset::ownVersion() const
{
    try {
        return m_tr->id();
    } catch (const DbError&) {
        return 0;
    }
}

Dataset::Row Dataset::makeRow(std::vector<QVariant>&& values, const Statement& from, qint64 version)
{
    Row r;
    r.version = version;
    r.values = std::move(values);
    // The vector has been moved from and its callers use it for the next fetch, so it is brought
    // back to a known, empty state.
    values.clear();
    r.calc.resize(m_calcDefs.size());
    r.id = m_nextId++;
    // A second copy of the values, untouched by edits, for loadedValues(). QVariant shares long
    // texts and byte arrays, so the copy costs little until one of them changes.
    r.loaded = r.values;
    if (!from.pendingBlobs().empty()) {
        // The list in the statement is that of the row just fetched, so it has to be copied before
        // the next fetch.
        r.blobs = from.pendingBlobs();
        m_blobsPending = true;
    }
    return r;
}

// Reads one blob that the fetch left unread; it does nothing if that field has none waiting. If
// the read throws, the entry stays, so a later access tries again.
void Dataset::loadBlob(Row& r, int field)
{
    for (auto it = r.blobs.begin(); it != r.blobs.end(); ++it) {
        if (it->column != field) continue;
        // The blob ids of rows read on demand come from the demand select.
        const Statement* from = m_demandSql.isEmpty() ? m_select.get() : m_demand.get();
        if (!from) throw DbError(QStringLiteral("%1: the blob of field %2 cannot be read").arg(m_name).arg(field));
        const QVariant v = from->readBlob(*it);
        const auto k = static_cast<size_t>(field);
        r.values[k] = v;
        // The loaded copy gets the content too. Otherwise merely looking at a blob would make the
        // row differ from what was read.
        if (r.loaded.size() > k) r.loaded[k] = v;
        // Erasing makes the iterator invalid, so the loop must be left at once.
        r.blobs.erase(it);
        return;
    }
}

void Dataset::loadBlobs(Row& r)
{
    while (!r.blobs.empty()) loadBlob(r, r.blobs.front().column);
}

void Dataset::transactionEnding(Transaction* tr, bool retaining)
{
    // A null transaction stands for all of them; a dataset that works in another transaction has
    // nothing to save.
    if (tr && tr != m_tr) return;
    // The rows read now may leave blobs unread too: they are read next.
    if (!retaining) fetchAll();
    readPendingBlobs(tr);
}

// The true number of rows is known only after reading them all, so on a list read in pages this
// loads the rest. To find out whether there are any rows at all, isEmpty() does without that.
int Dataset::recordCount() const
{
    if (m_moreRows) const_cast<Dataset*>(this)->fetchAll();
    return static_cast<int>(m_visible.size());
}

// Open keeps a row visible while rows are left to read, so an empty list has none.
bool Dataset::isEmpty() const { return m_visible.empty(); }

// Paging is off wherever all rows are needed at once: for sorting by the order field and for the
// key index. Memory rows and rows read on demand have no running select to continue.
bool Dataset::pagedOpen() const
{
    return m_pageSize > 0 && !m_memoryOnly && m_demandSql.isEmpty() && m_fetchOrder.isEmpty() && m_keyFieldName.isEmpty();
}

void Dataset::fetchMore()
{
    if (canFetchMore()) fetchRows(m_pageSize, true);
}

void Dataset::fetchAll()
{
    while (canFetchMore()) fetchRows(-1, true);
}

// Goes on page by page because the filter may let few rows of a page through, or none. If the rows
// run out, the index stays out of range and callers test for that.
void Dataset::ensureRow(int row)
{
    while (row >= static_cast<int>(m_visible.size()) && canFetchMore()) fetchRows(m_pageSize, true);
}

// Reads up to `limit` more rows, or all with a negative limit, and appends those that pass the
// filter to the visible ones. The result says whether rows were read, not whether any can be seen;
// open() and refilter() loop on that.
bool Dataset::fetchRows(int limit, bool tell)
{
    // A view told of a page may ask for more: the page is read first, whole.
    if (m_inFetch) return false;
    if (!m_moreRows || !m_select) { m_moreRows = false; return false; }
    // Clears the flag on every way out, including an exception from a filter or a signal's
    // receiver; left set, it would block all further reading.
    struct InFetch {
        bool& flag;
        explicit InFetch(bool& f) : flag(f) { flag = true; }
        ~InFetch() { flag = false; }
    } inFetch(m_inFetch);
    const size_t from = m_rows.size();
    std::vector<QVariant> values;
    std::exception_ptr failed;
    try {
        while (limit < 0 || static_cast<int>(m_rows.size() - from) < limit) {
            if (!m_select->fetch(values)) { m_moreRows = false; break; }
            const qint64 version = takeVersion(values, m_selectVersioned);
            if (onFetchRow) onFetchRow(*this, values);
            m_rows.push_back(makeRow(std::move(values), *m_select, version));
        }
    } catch (...) {
        // The rows read so far stay; the rest cannot be read any more.
        m_moreRows = false;
        m_select->closeCursor();
        failed = std::current_exception();
    }
    // Runs after a failed fetch too: the rows that did arrive are indexed and shown, and only then
    // is the error thrown on.
    std::vector<int> shown;
    for (size_t i = from; i < m_rows.size(); ++i) {
        indexAdd(static_cast<int>(i));
        if (!m_filtered || recordFilterAccepts(static_cast<int>(i))) shown.push_back(static_cast<int>(i));
    }
    if (!shown.empty()) {
        const int first = static_cast<int>(m_visible.size());
        const int last = first + static_cast<int>(shown.size()) - 1;
        tell = tell && m_state != State::Inactive;
        // The two signals enclose the change of m_visible, so a view can prepare for the new
        // range. With 50 rows visible and 20 added it is 50 to 69.
        if (tell && m_disableCount == 0) emit rowsAboutToBeFetched(first, last);
        m_visible.insert(m_visible.end(), shown.begin(), shown.end());
        if (tell) {
            if (m_disableCount == 0) emit rowsFetched(first, last);
            else m_pendingReset = true;
        }
    }
    if (failed) std::rethrow_exception(failed);
    return m_rows.size() > from;
}

void Dataset::readPendingBlobs(Transaction* tr)
{
    // The flag saves a walk through all rows when none has an unread blob. It is cleared after the
    // loop, so a failed read leaves it set.
    if (!m_blobsPending || (tr && tr != m_tr)) return;
    for (Row& r : m_rows) loadBlobs(r);
    m_blobsPending = false;
}

// Compares with all rows in the cache, those hidden by the filter included. Nulls never collide.
// The row itself is recognised by its address, so `r` has to be the element of m_rows and not a
// copy.
void Dataset::checkUnique(const Row& r) const
{
    if (m_uniqueField.isEmpty()) return;
    const int fi = fieldIndex(m_uniqueField);
    if (fi < 0 || fi >= m_dataFieldCount) return;
    const auto k = static_cast<size_t>(fi);
    const QVariant& v = r.values[k];
    if (!v.isValid() || v.isNull()) return;
    for (const Row& other : m_rows) {
        if (&other == &r) continue;
        const QVariant& o = other.values[k];
        if (o.isValid() && !o.isNull() && o == v)
            throw DbError(QStringLiteral("%1: Key violation (unique key %2 = %3)")
                              .arg(m_name, m_uniqueField, v.toString()));
    }
}

// Switching on sorts once and keeps the cursor on its row by id; from then on placeByFetchOrder()
// moves single rows as they are posted. Switching off leaves the rows where they are.
void Dataset::setFetchOrderActive(bool on)
{
    if (m_fetchOrderActive == on) return;
    m_fetchOrderActive = on;
    if (!on || !isOpen() || m_fetchOrder.isEmpty()) return;
    checkBrowseMode();
    const int fi = fieldIndex(m_fetchOrder);
    if (fi < 0 || fi >= m_dataFieldCount) return;
    const quint64 id = (m_cur >= 0) ? m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(m_cur)])].id : 0;
    orderRows(m_rows);
    indexBuild();
    rebuildVisible();
    m_cur = m_visible.empty() ? -1 : 0;
    for (size_t v = 0; v < m_visible.size(); ++v)
        if (m_rows[static_cast<size_t>(m_visible[v])].id == id) { m_cur = static_cast<int>(v); break; }
    m_bof = m_cur <= 0;
    m_eof = m_visible.empty();
    notifyReset();
    notifyCurrent();
}

// From here on the dataset works without the database: open() takes these fields and starts empty,
// and posts and deletes change the cache alone.
void Dataset::setMemoryFields(const std::vector<FieldDef>& defs)
{
    if (isOpen()) close();
    m_memoryOnly = true;
    m_memoryDefs = defs;
    m_select.reset();
}

// Moves the row just posted to where its order value belongs, without sorting the others. Nulls
// come first as in orderRows(), and a row with an equal value goes after those already there.
void Dataset::placeByFetchOrder()
{
    if (m_fetchOrder.isEmpty() || m_cur < 0 || !m_fetchOrderActive) return;
    const int fi = fieldIndex(m_fetchOrder);
    if (fi < 0 || fi >= m_dataFieldCount) return;
    const auto k = static_cast<size_t>(fi);
    const int from = activeRowsIndex();
    const QVariant key = m_rows[static_cast<size_t>(from)].values[k];
    auto before = [&](const QVariant& other) {   // `other` sorts after the posted row
        if (!key.isValid()) return other.isValid();
        return other.isValid() && key.toLongLong() < other.toLongLong();
    };
    // The place among the other rows: after every row not sorting after it.
    int to = 0;
    if (!m_demandSql.isEmpty() && m_keyField >= 0) {
        // Rows read on demand are in order within each key only: the place
        // is among the rows of the same key.
        const QVariant& kv = m_rows[static_cast<size_t>(from)].values[static_cast<size_t>(m_keyField)];
        const auto it = kv.isValid() ? m_keyIndex.find(kv.toLongLong()) : m_keyIndex.end();
        if (it == m_keyIndex.end()) return;
        int after = -1, firstLater = -1;
        for (const int i : it->second) {
            if (i == from) continue;
            if (before(m_rows[static_cast<size_t>(i)].values[k])) { firstLater = i; break; }
            after = i;
        }
        // Positions once the row is taken out of the cache.
        if (firstLater >= 0) to = firstLater > from ? firstLater - 1 : firstLater;
        else if (after >= 0) to = after > from ? after : after + 1;
        else return;
    } else {
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
            if (i == from) continue;
            if (before(m_rows[static_cast<size_t>(i)].values[k])) break;
            // Counts the other rows only, so the result is already the position after the posted
            // row has been taken out.
            ++to;
        }
    }
    if (to == from) return;
    const quint64 id = m_rows[static_cast<size_t>(from)].id;
    Row moved = std::move(m_rows[static_cast<size_t>(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moved));
    // Every position between the old and the new place has shifted, so the index and the visible
    // list are built anew and the cursor finds its row by id.
    indexBuild();
    rebuildVisible();
    m_cur = -1;
    for (size_t v = 0; v < m_visible.size(); ++v)
        if (m_rows[static_cast<size_t>(m_visible[v])].id == id) { m_cur = static_cast<int>(v); break; }
    if (m_cur < 0 && !m_visible.empty()) m_cur = 0;
    m_bof = m_cur <= 0;
    m_eof = m_visible.empty();
    notifyReset();
    notifyCurrent();
}

// Adds up a field over the visible rows, reading any remaining pages first. The result follows the
// field type: Currency for NUMERIC, a whole number for Integer, a double otherwise. Nulls are
// skipped, and with no value at all the result is null, not zero.
QVariant Dataset::sum(const QString& fieldName)
{
    const int fi = fieldIndex(fieldName);
    if (fi < 0) throw DbError(QStringLiteral("%1: field %2 not found").arg(m_name, fieldName));
    const FieldDef& def = m_fields[static_cast<size_t>(fi)];
    bool any = false;
    Currency money;
    qint64 whole = 0;
    double real = 0;
    // Each row is made the active one through the override, so the cursor stays where it is and no
    // scroll events fire.
    const int saved = m_overrideRow;
    try {
        for (int row = 0; row < recordCount(); ++row) {
            m_overrideRow = m_visible[static_cast<size_t>(row)];
            const Field f(this, fi);
            if (f.isNull()) continue;
            any = true;
            if (def.type == FieldType::Numeric) money += f.asCurrency();
            else if (def.type == FieldType::Integer) whole += f.asInt64();
            else real += f.asDouble();
        }
    } catch (...) {
        m_overrideRow = saved;
        throw;
    }
    m_overrideRow = saved;
    if (!any) return QVariant();
    if (def.type == FieldType::Numeric) return QVariant::fromValue(money);
    if (def.type == FieldType::Integer) return QVariant(static_cast<qlonglong>(whole));
    return QVariant(real);
}

void Dataset::notifyReset()
{
    if (m_disableCount > 0) { m_pendingReset = true; return; }
    emit dataReset();
}

void Dataset::notifyCurrent()
{
    // Dropped, not remembered: enableControls() sends the current row in any case when the last
    // block ends.
    if (m_disableCount > 0) return;
    emit currentChanged(m_cur);
}

}  // namespace zdb
