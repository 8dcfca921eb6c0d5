/*
 * Prepares one SQL statement on the Firebird interface, sends its parameters and turns result rows
 * into QVariant values. Preparing rewrites ":name" markers to "?", reads the layout of parameters
 * and columns from the server and sizes one buffer for each direction. Executing writes the stored
 * values into the input buffer, then opens a cursor or keeps the single row a non-select returned.
 * Fetching decodes the output buffer, which every row reuses. The order is prepare, set
 * parameters, execute, fetch; values stay set between executions, while a new prepare discards
 * them together with the cursor.
 */
#include "platform/db/Statement.h"

#include <ibase.h>
#include <QDateTime>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/FbApi.h"

using namespace Firebird;

namespace zdb {

// Plain decimal text ("-123.456", with "." or ",") as a value scaled by
// `scale`, halves away from zero; false for other text. Digits beyond what
// any column holds saturate, so such a value is merely out of range.
bool parseScaledDecimal(const QString& text, int scale, __int128& out)
{
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    // The cap is 10^36. A value below it can still take one more digit, giving less than 10^37,
    // which fits in 128 bits, so the arithmetic cannot overflow however long the text is.
    const __int128 cap = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;
    __int128 v = 0;
    // decimals stays -1 until a separator is seen, then counts the digits behind it. A second
    // separator therefore fails the digit test below and the text is refused.
    int decimals = -1, digits = 0;
    bool roundUp = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        ++digits;
        // Only the first digit beyond the scale decides the rounding; later ones are checked to be
        // digits and dropped. With scale 2, "1.235" collects 123, the 5 sets roundUp and the
        // result is 124.
        if (decimals >= scale) {
            if (decimals == scale) roundUp = c >= QLatin1Char('5');
            ++decimals;
            continue;
        }
        if (v < cap) v = v * 10 + (c.unicode() - '0');
        if (decimals >= 0) ++decimals;
    }
    // Refuses empty text, a lone sign and a lone separator.
    if (digits == 0) return false;
    // Fills up missing decimals: "1.5" with scale 3 has collected 15 and becomes 1500.
    for (int d = std::max(decimals, 0); d < scale; ++d)
        if (v < cap) v *= 10;
    // Rounding happens before the sign is applied, which is what moves halves away from zero:
    // "-1.235" with scale 2 gives -124.
    if (roundUp) ++v;
    out = negative ? -v : v;
    return true;
}

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == '_'; }
// "$" may continue a name but not start one, as in SQL identifiers such as RDB$RELATIONS.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

// The server reports text lengths in bytes; dividing by this gives characters, so 40 bytes in UTF8
// are a column of 10.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case 4: return 4;   // UTF8
    case 3: return 3;   // UNICODE_FSS
    default: return 1;
    }
}

// Fits in 64 bits for n up to 18; zero or a negative n gives 1.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

QString typeName(const QVariant& v) { return QString::fromLatin1(v.typeName() ? v.typeName() : "null"); }

// Converts a value to an integer with `decimals` decimals; a Currency or a
// number given as text drops decimals halves away from zero.
qint64 toScaledInteger(const QVariant& v, int decimals)
{
    const int tid = v.typeId();
    // The type id of Currency is assigned at run time, so it cannot be a case label of the switch.
    if (tid == qMetaTypeId<Currency>())
        return v.value<Currency>().toScaled(decimals);
    switch (tid) {
    case QMetaType::Bool:
        return (v.toBool() ? 1 : 0) * pow10(decimals);
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::Long: case QMetaType::ULong:
        return v.toLongLong() * pow10(decimals);
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble() * static_cast<double>(pow10(decimals));
        // The limit lies just under 2^63 (about 9.223e18), so the cast to qint64 is always in
        // range; infinities and NaN are refused as well.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            throw DbError(QStringLiteral("Numeric value out of range: %1").arg(v.toDouble()));
        // nearbyint follows the current rounding mode, by default halves to even: the double 2.5
        // with no decimals is stored as 2, whereas parseScaledDecimal makes 3 of the text "2.5".
        return static_cast<qint64>(std::nearbyint(d));
    }
    case QMetaType::QString: {
        Currency c;
        const QString s = v.toString().trimmed();
        if (decimals <= 4 && Currency::tryParse(s, c))
            return c.toScaled(decimals);
        // Works on the digits without going through a double, so long numbers keep every digit.
        // The 128-bit result allows the range to be tested before it is narrowed.
        if (__int128 scaled = 0; parseScaledDecimal(s, decimals, scaled)) {
            if (scaled > std::numeric_limits<qint64>::max() || scaled < std::numeric_limits<qint64>::min())
                throw DbError(QStringLiteral("Numeric value out of range: %1").arg(s));
            return static_cast<qint64>(scaled);
        }
        // Text that neither parser took, such as a number with an exponent, goes through a double:
        // "1e5" with 2 decimals becomes 10000000. Precision is then that of a double.
        bool ok = false;
        const double d = QString(s).replace(',', '.').toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("Value \"%1\" is not a number").arg(s));
        const double scaled = d * static_cast<double>(pow10(decimals));
        if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
            throw DbError(QStringLiteral("Numeric value out of range: %1").arg(s));
        return static_cast<qint64>(std::nearbyint(scaled));
    }
    default:
        throw DbError(QStringLiteral("A value of type %1 cannot be stored as a number").arg(typeName(v)));
    }
}

// Text may use a comma or a point as its decimal separator. Anything QVariant cannot convert
// raises an error instead of being stored as 0.
double toDoubleValue(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().replace(',', '.').toDouble(&ok);
        if (!ok) throw DbError(QStringLiteral("Value \"%1\" is not a number").arg(v.toString()));
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw DbError(QStringLiteral("A value of type %1 cannot be stored as a number").arg(typeName(v)));
    return d;
}

// Gives the bytes sent for text parameters and for blobs whose value is not a byte array. Byte
// arrays pass unchanged; the other types get a fixed form that does not depend on the locale.
QByteArray toTextBytes(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    if (v.typeId() == qMetaTypeId<Currency>()) return v.value<Currency>().toString(4).toUtf8();
    // 17 significant digits are enough to read the same double back, at the price of forms such as
    // 0.10000000000000001 for 0.1.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 17).toUtf8();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate).toUtf8();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "1" : "0";
    return v.toString().toUtf8();
}

// A date with a time, given as a value or as ISO text, loses its time part. Text that gives no
// valid date raises an error.
QDate toDateValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    QDate d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
    if (!d.isValid()) {
        QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        d = dt.date();
    }
    if (!d.isValid()) throw DbError(QStringLiteral("Value \"%1\" is not a date").arg(v.toString()));
    return d;
}

QTime toTimeValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    // The form with milliseconds is tried first, then the plain ISO form.
    QTime t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    if (!t.isValid()) t = QTime::fromString(v.toString().trimmed(), Qt::ISODate);
    if (!t.isValid()) throw DbError(QStringLiteral("Value \"%1\" is not a time").arg(v.toString()));
    return t;
}

QDateTime toDateTimeValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid()) {
        // Text holding just a date means midnight of that day, the same as a QDate value above.
        QDate d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) throw DbError(QStringLiteral("Value \"%1\" is not a date and time").arg(v.toString()));
    return dt;
}

}  // namespace

// Replaces each ":name" by "?" and appends the name in upper case to `names`, once per occurrence
// and in order, because the server knows parameters by position only. "A = :id OR B = :Id" becomes
// "A = ? OR B = ?" with the names ID, ID. Quoted text and comments are copied untouched, so a
// colon inside them is no parameter. `names` may be null and is not cleared here.
QString convertNamedParams(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const QChar q = c;
            out += c;
            ++i;
            while (i < n) {
                out += sql[i];
                if (sql[i] == q) {
                    if (i + 1 < n && sql[i + 1] == q) { out += sql[i + 1]; i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') out += sql[i++];
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A comment left open is copied to the end of the text; unlike splitSqlScript, this
            // raises no error.
            const int stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < n && isIdentStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isIdentChar(sql[j])) ++j;
            if (names) names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The transaction is used through the given pointer by each later prepare and execute, so it must
// outlive them. One status object is made here and serves all fetches.
Statement::Statement(Database& db, Transaction* tr)
    : m_db(db), m_tr(tr), m_fetchStatus(std::make_unique<fb::Status>()) {}

Statement::~Statement()
{
    unprepare();
}

// Returns empty text when nothing is prepared or the server gives no plan.
QString Statement::plan(bool detailed) const
{
    if (!m_stmt) return QString();
    QString out;
    fb::call([&](ThrowStatusWrapper* st) {
        const char* p = m_stmt->getPlan(st, detailed);
        out = p ? QString::fromUtf8(p) : QString();
        return 0;
    });
    return out;
}

// Lets go of the cursor, then the statement, then the metadata, and may be called when any of them
// is absent. Errors of the server are swallowed, which the destructor relies on. Parameter names
// and values are left alone; prepare resets those.
void Statement::unprepare()
{
    fb::Status st;
    try {
        // A successful close also releases the interface, so the pointer is just cleared. If close
        // throws, the pointer is still set and the handler releases it; doing both would release
        // it twice. The statement below follows the same rule with free.
        if (m_cursor) { m_cursor->close(st.get()); m_cursor = nullptr; }
    } catch (const FbException&) {
        if (m_cursor) { m_cursor->release(); m_cursor = nullptr; }
    }
    try {
        if (m_stmt) { m_stmt->free(st.get()); m_stmt = nullptr; }
    } catch (const FbException&) {
        if (m_stmt) { m_stmt->release(); m_stmt = nullptr; }
    }
    if (m_inMeta) { m_inMeta->release(); m_inMeta = nullptr; }
    if (m_outMeta) { m_outMeta->release(); m_outMeta = nullptr; }
    m_columns.clear();
    m_out.clear();
}

bool Statement::hasParam(const QString& name) const
{
    return m_distinctNames.contains(name) || m_distinctNames.contains(name.toUpper());
}

void Statement::setParam(const QString& name, const QVariant& value)
{
    // Names come mostly as the statement holds them (upper case).
    int idx = static_cast<int>(m_distinctNames.indexOf(name));
    if (idx < 0) idx = static_cast<int>(m_distinctNames.indexOf(name.toUpper()));
    if (idx < 0)
        throw DbError(QStringLiteral("Parameter %1 not found").arg(name));
    // One slot serves every place where the name occurs in the statement.
    m_values[idx] = value;
}

// The index counts value slots, not markers. With named parameters these are the distinct names in
// order of first appearance, so ":A, :B, :A" has slots 0 and 1 only; in a statement prepared as
// written each "?" has its own.
void Statement::setParamAt(int index, const QVariant& value)
{
    if (index < 0 || index >= static_cast<int>(m_values.size()))
        throw DbError(QStringLiteral("Parameter %1 not found").arg(index));
    m_values[static_cast<size_t>(index)] = value;
}

// An unknown name gives an empty QVariant, the same as a parameter that was not set.
QVariant Statement::param(const QString& name) const
{
    const int idx = static_cast<int>(m_distinctNames.indexOf(name.toUpper()));
    return idx < 0 ? QVariant() : m_values[idx];
}

// Sets every parameter back to NULL; the statement stays prepared and its names stay known.
void Statement::clearParams()
{
    for (auto& v : m_values) v = QVariant();
}

// Replaces whatever was prepared before and sets all parameters to NULL. Pass namedParams as false
// for text whose colons must reach the server, such as a block with its own variables; its
// parameters are then set by index.
void Statement::prepare(const QString& sql, bool namedParams)
{
    unprepare();
    m_sql = sql;
    m_names.clear();
    const QString text = namedParams ? convertNamedParams(sql, &m_names) : sql;
    m_distinctNames.clear();
    m_posToValue.clear();
    // Maps each marker to the slot of its name. For the names A, B, A the distinct names are A, B
    // and m_posToValue is 0, 1, 0, so a value set once is sent twice.
    for (const QString& nm : m_names) {
        int idx = static_cast<int>(m_distinctNames.indexOf(nm));
        if (idx < 0) { m_distinctNames.append(nm); idx = static_cast<int>(m_distinctNames.size()) - 1; }
        m_posToValue.push_back(idx);
    }
    m_values.assign(m_distinctNames.size(), QVariant());

    if (!m_db.connected())
        throw DbError(QStringLiteral("Database is not connected"));
    // The server prepares inside a transaction, so one must be running before its handle is passed
    // on.
    m_tr->ensureStarted();
    const QByteArray utf8 = text.toUtf8();
    fb::call([&](ThrowStatusWrapper* st) {
        m_stmt = m_db.attachment()->prepare(st, m_tr->handle(), 0, utf8.constData(), SQL_DIALECT_V6,
                                            IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = m_stmt->getType(st);
        m_type = type;
        m_isSelect = (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd);

        IMessageMetadata* in = m_stmt->getInputMetadata(st);
        const unsigned inCount = in->getCount(st);
        // The server must find as many parameters as names were collected, otherwise values would
        // go to the wrong markers or past the end of m_posToValue.
        if (inCount != static_cast<unsigned>(m_names.size()) && namedParams) {
            in->release();
            throw DbError(QStringLiteral("Parameter count mismatch in: %1").arg(sql));
        }
        // A statement prepared as written may hold "?" markers: one value slot each, NULL until set.
        if (!namedParams) m_values.assign(inCount, QVariant());
        // A length of 0 marks a parameter that is not text. Text parameters get at least 1 below,
        // so that one of length zero is not mistaken for a number or a date.
        m_textLen.assign(inCount, 0);
        for (unsigned i = 0; i < inCount; ++i) {
            const unsigned t = in->getType(st, i);
            if (t == SQL_TEXT || t == SQL_VARYING)
                m_textLen[i] = std::max(in->getLength(st, i), 1u);
        }
        in->release();

        IMessageMetadata* out = m_stmt->getOutputMetadata(st);
        const unsigned outCount = out->getCount(st);
        m_columns.clear();
        m_out.clear();
        // Each column is described twice: OutCol keeps the raw type and offsets readRow needs to
        // decode the buffer, FieldDef holds the description by name, type and size.
        for (unsigned i = 0; i < outCount; ++i) {
            OutCol oc;
            oc.type = out->getType(st, i);
            oc.subType = static_cast<unsigned>(out->getSubType(st, i));
            oc.length = out->getLength(st, i);
            oc.scale = out->getScale(st, i);
            oc.charset = out->getCharSet(st, i);
            oc.offset = out->getOffset(st, i);
            oc.nullOffset = out->getNullOffset(st, i);
            m_out.push_back(oc);

            FieldDef fd;
            fd.name = QString::fromUtf8(out->getAlias(st, i));
            // A column without an alias goes by its field name.
            if (fd.name.isEmpty()) fd.name = QString::fromUtf8(out->getField(st, i));
            fd.relation = QString::fromUtf8(out->getRelation(st, i));
            fd.column = QString::fromUtf8(out->getField(st, i));
            fd.nullable = out->isNullable(st, i);
            switch (oc.type) {
            case SQL_SHORT: case SQL_LONG: case SQL_INT64:
                // The server gives decimals as a negative scale: -2 makes the column Numeric with
                // fd.scale 2.
                fd.type = oc.scale < 0 ? FieldType::Numeric : FieldType::Integer;
                fd.scale = -oc.scale;
                fd.bytes = oc.type == SQL_SHORT ? 2 : oc.type == SQL_LONG ? 4 : 8;
                break;
            case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: fd.type = FieldType::Float; break;
            case SQL_TEXT: case SQL_VARYING:
                // Columns of charset 1 are handled as bytes, not text; readRow makes the same
                // choice and returns them as QByteArray.
                fd.type = oc.charset == 1 ? FieldType::Blob : FieldType::String;
                fd.size = static_cast<int>(oc.length) / bytesPerChar(oc.charset);
                break;
            case SQL_TYPE_DATE: fd.type = FieldType::Date; break;
            case SQL_TYPE_TIME: fd.type = FieldType::Time; break;
            case SQL_TIMESTAMP: fd.type = FieldType::DateTime; break;
            case SQL_BLOB: fd.type = oc.subType == 1 ? FieldType::Memo : FieldType::Blob; break;
            case SQL_BOOLEAN: fd.type = FieldType::Boolean; break;
            default: fd.type = FieldType::Unknown; break;
            }
            m_columns.push_back(fd);
        }
        // The reference to the output metadata is kept, since opening a cursor needs it again;
        // unprepare releases it.
        m_outMeta = out;
        m_outBuf.assign(out->getMessageLength(st), 0);
        return 0;
    });
    // Must follow the filling of m_textLen, which sets the size of the text slots.
    buildInputMessage();
}

// Lays out the input message with every text parameter as VARYING of its m_textLen. That type
// carries its own length, so values need no blank padding, and execute writes text in this form
// only. A changed length moves the offsets of other parameters, so metadata and buffer are
// replaced as a whole and nothing written earlier survives.
void Statement::buildInputMessage()
{
    if (m_inMeta) { m_inMeta->release(); m_inMeta = nullptr; }
    fb::call([&](ThrowStatusWrapper* st) {
        IMessageMetadata* in = m_stmt->getInputMetadata(st);
        IMetadataBuilder* b = in->getBuilder(st);
        const unsigned count = in->getCount(st);
        for (unsigned i = 0; i < count; ++i) {
            if (m_textLen[i] > 0) {
                b->setType(st, i, SQL_VARYING);
                b->setLength(st, i, m_textLen[i]);
            }
        }
        m_inMeta = b->getMetadata(st);
        b->release();
        in->release();
        m_inBuf.assign(m_inMeta->getMessageLength(st), 0);
        return 0;
    });
}

void Statement::execute()
{
    if (!m_stmt) throw DbError(QStringLiteral("Statement is not prepared"));
    // A cursor still open from the previous run, or a returned row not yet fetched, is given up
    // here.
    closeCursor();
    m_tr->ensureStarted();
    if (!m_isSelect) m_db.noteChange();

    // Grow text slots whose values no longer fit.
    bool rebuild = false;
    // Texts are converted in a pass of their own, because their lengths decide the layout and the
    // layout must be final before any value is written.
    std::vector<QByteArray> texts(m_textLen.size());
    for (size_t i = 0; i < m_textLen.size(); ++i) {
        if (m_textLen[i] == 0) continue;
        const QVariant& v = m_values[m_posToValue.empty() ? i : m_posToValue[i]];
        if (v.isNull()) continue;
        texts[i] = toTextBytes(v);
        // 32765 bytes is the longest VARCHAR of Firebird; the limit is in bytes, so letters
        // outside ASCII use it up faster.
        if (texts[i].size() > 32765)
            throw DbError(QStringLiteral("Text parameter is too long (%1 bytes)").arg(texts[i].size()));
        // A value of 25 bytes for a slot of 10 enlarges the slot to 25, so the value reaches the
        // server uncut. Slots do not shrink again until the next prepare.
        if (static_cast<unsigned>(texts[i].size()) > m_textLen[i]) {
            m_textLen[i] = static_cast<unsigned>(texts[i].size());
            rebuild = true;
        }
    }
    if (rebuild) buildInputMessage();

    fb::call([&](ThrowStatusWrapper* st) {
        IUtil* util = fb::util();
        const unsigned count = m_inMeta->getCount(st);
        // Clears what the previous execution left, so that no old bytes follow a shorter text.
        std::fill(m_inBuf.begin(), m_inBuf.end(), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = m_values[m_posToValue.empty() ? i : m_posToValue[i]];
            unsigned char* base = m_inBuf.data();
            short* nullInd = reinterpret_cast<short*>(base + m_inMeta->getNullOffset(st, i));
            unsigned char* p = base + m_inMeta->getOffset(st, i);
            const unsigned type = m_inMeta->getType(st, i);
            // A null flag of -1 means NULL; the data bytes stay zero and are not read.
            if (v.isNull() || !v.isValid() || type == SQL_NULL) { *nullInd = -1; continue; }
            *nullInd = 0;
            switch (type) {
            case SQL_SHORT: {
                // Scale -2 asks for 2 decimals, so 12.5 is sent as 1250.
                const qint64 x = toScaledInteger(v, -m_inMeta->getScale(st, i));
                // The limit applies to the scaled number: with 2 decimals 327.67 still fits, while
                // 400 becomes 40000 and is refused instead of wrapping around.
                if (x < -32768 || x > 32767) throw DbError(QStringLiteral("Numeric value out of range: %1").arg(v.toString()));
                *reinterpret_cast<ISC_SHORT*>(p) = static_cast<ISC_SHORT>(x);
                break;
            }
            case SQL_LONG: {
                const qint64 x = toScaledInteger(v, -m_inMeta->getScale(st, i));
                if (x < INT32_MIN || x > INT32_MAX) throw DbError(QStringLiteral("Numeric value out of range: %1").arg(v.toString()));
                *reinterpret_cast<ISC_LONG*>(p) = static_cast<ISC_LONG>(x);
                break;
            }
            case SQL_INT64:
                *reinterpret_cast<ISC_INT64*>(p) = toScaledInteger(v, -m_inMeta->getScale(st, i));
                break;
            case SQL_FLOAT: *reinterpret_cast<float*>(p) = static_cast<float>(toDoubleValue(v)); break;
            case SQL_DOUBLE: case SQL_D_FLOAT: *reinterpret_cast<double*>(p) = toDoubleValue(v); break;
            case SQL_VARYING: {
                // A two-byte length comes first, then the bytes without a terminator. The passes
                // above made sure the slot is large enough.
                const QByteArray& b = texts[i];
                *reinterpret_cast<ISC_USHORT*>(p) = static_cast<ISC_USHORT>(b.size());
                std::memcpy(p + sizeof(ISC_USHORT), b.constData(), static_cast<size_t>(b.size()));
                break;
            }
            case SQL_TYPE_DATE: {
                const QDate d = toDateValue(v);
                *reinterpret_cast<ISC_DATE*>(p) = util->encodeDate(d.year(), d.month(), d.day());
                break;
            }
            case SQL_TYPE_TIME: {
                // Firebird counts time in units of 1/10000 second, hence milliseconds times 10:
                // 250 ms are passed as 2500.
                const QTime t = toTimeValue(v);
                *reinterpret_cast<ISC_TIME*>(p) = util->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = toDateTimeValue(v);
                auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(p);
                ts->timestamp_date = util->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
                ts->timestamp_time = util->encodeTime(dt.time().hour(), dt.time().minute(), dt.time().second(), dt.time().msec() * 10);
                break;
            }
            case SQL_BOOLEAN: {
                // Of texts, only "1" and "true" in any letter case are true; every other text is
                // stored as false.
                bool b = v.typeId() == QMetaType::QString ? (v.toString() == "1" || v.toString().compare("true", Qt::CaseInsensitive) == 0) : v.toBool();
                *reinterpret_cast<FB_BOOLEAN*>(p) = b ? FB_TRUE : FB_FALSE;
                break;
            }
            case SQL_BLOB: {
                const QByteArray data = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : toTextBytes(v);
                ISC_QUAD id;
                // The blob is created in the transaction of the statement, and the parameter
                // itself carries just its id.
                IBlob* blob = m_db.attachment()->createBlob(st, m_tr->handle(), &id, 0, nullptr);
                try {
                    qsizetype pos = 0;
                    // Data goes out in segments of at most 32768 bytes: 70000 bytes make 32768,
                    // 32768 and 4464. Empty data writes no segment and leaves an empty blob, not
                    // NULL.
                    while (pos < data.size()) {
                        const unsigned chunk = static_cast<unsigned>(std::min<qsizetype>(32768, data.size() - pos));
                        blob->putSegment(st, chunk, data.constData() + pos);
                        pos += chunk;
                    }
                    // As with cursors, a successful close releases the blob, so only the failure
                    // path calls release.
                    blob->close(st);
                } catch (...) {
                    blob->release();
                    throw;
                }
                *reinterpret_cast<ISC_QUAD*>(p) = id;
                break;
            }
            default:
                throw DbError(QStringLiteral("Unsupported parameter type %1").arg(type));
            }
        }
        if (m_isSelect) {
            m_cursor = m_stmt->openCursor(st, m_tr->handle(), m_inMeta, m_inBuf.data(), m_outMeta, 0);
            m_rowsAffected = 0;
        } else {
            // A statement such as INSERT with RETURNING has output columns but no cursor; its
            // single row is written straight into m_outBuf. Without output columns the server must
            // get null for both.
            m_stmt->execute(st, m_tr->handle(), m_inMeta, m_inBuf.data(),
                            m_out.empty() ? nullptr : m_outMeta,
                            m_out.empty() ? nullptr : m_outBuf.data());
            m_rowsAffected = static_cast<qint64>(m_stmt->getAffectedRecords(st));
        }
        return 0;
    });
    // Set only after success, so fetch never hands out a row of a failed execution.
    m_singletonPending = !m_isSelect && !m_out.empty();
}

// Puts the next row into `row` and returns true, or returns false when there is none. The row of a
// non-select is handed out once and the call after it returns false, so callers can loop over both
// kinds alike.
bool Statement::fetch(std::vector<QVariant>& row)
{
    if (m_singletonPending) {
        m_singletonPending = false;
        readRow(m_outBuf.data(), row);
        return true;
    }
    if (!m_cursor) return false;
    int rc;
    try {
        rc = m_cursor->fetchNext(m_fetchStatus->get(), m_outBuf.data());
    } catch (const FbException& e) {
        fb::raise(e);
    }
    // The end of the data closes the cursor at once; further calls then return false without
    // asking the server.
    if (rc != IStatus::RESULT_OK) {
        closeCursor();
        return false;
    }
    readRow(m_outBuf.data(), row);
    return true;
}

void Statement::setParams(const QVariantMap& values)
{
    // A name the statement does not hold raises an error; the values before it in the map are
    // already set by then.
    for (auto it = values.begin(); it != values.end(); ++it)
        setParam(it.key(), it.value());
}

// Runs the statement and collects its rows, all of them when `limit` is negative. The cursor is
// closed even when the limit stops the reading early or a fetch fails. A limit of 0 still executes
// the statement but reads nothing.
std::vector<std::vector<QVariant>> Statement::rows(const QVariantMap& values, int limit)
{
    setParams(values);
    std::vector<std::vector<QVariant>> out;
    execute();
    try {
        std::vector<QVariant> row;
        // The limit is tested before fetch, so no surplus row is read. The row is copied into the
        // result because fetch reuses it.
        while ((limit < 0 || int(out.size()) < limit) && fetch(row))
            out.push_back(row);
    } catch (...) {
        closeCursor();
        throw;
    }
    closeCursor();
    return out;
}

// Ends the current result but keeps the statement prepared, so it can be executed again. Harmless
// when no cursor is open.
void Statement::closeCursor()
{
    // A returned row that was not fetched is dropped too, otherwise it would turn up in a later
    // fetch.
    m_singletonPending = false;
    if (!m_cursor) return;
    fb::Status st;
    try {
        m_cursor->close(st.get());
    } catch (const FbException&) {
        m_cursor->release();
    }
    m_cursor = nullptr;
}

// Reads a blob that readRow put off. Its column number is looked up in the current columns to
// learn the subtype, so the statement must still be prepared as it was when the row was fetched.
QVariant Statement::readBlob(const PendingBlob& blob) const
{
    if (blob.column < 0 || blob.column >= static_cast<int>(m_out.size()))
        throw DbError(QStringLiteral("Blob column %1 is not in the result").arg(blob.column));
    ISC_QUAD id;
    id.gds_quad_high = static_cast<ISC_LONG>(blob.high);
    id.gds_quad_low = blob.low;
    return readBlob(&id, m_out[static_cast<size_t>(blob.column)].subType);
}

QVariant Statement::readBlob(const void* idPtr, unsigned subType) const
{
    ISC_QUAD id = *static_cast<const ISC_QUAD*>(idPtr);
    // The blob is opened through the handle of the transaction, so it has to be read before that
    // transaction ends.
    if (!m_db.connected() || !m_tr->handle())
        throw DbError(QStringLiteral("The blob cannot be read: its transaction has ended"));
    QByteArray data;
    fb::call([&](ThrowStatusWrapper* st) {
        IBlob* blob = m_db.attachment()->openBlob(st, m_tr->handle(), &id, 0, nullptr);
        try {
            char chunk[32768];
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(st, sizeof chunk, chunk, &got);
                // RESULT_SEGMENT means the segment is longer than the chunk and continues in the
                // next call; the bytes received count all the same. Every other result ends the
                // loop.
                if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                    data.append(chunk, static_cast<qsizetype>(got));
                else
                    break;
            }
            blob->close(st);
        } catch (...) {
            blob->release();
            throw;
        }
        return 0;
    });
    // Subtype 1 is text and is decoded as UTF-8; all others are returned as bytes. An empty blob
    // gives an empty value, not a NULL.
    if (subType == 1) return QString::fromUtf8(data);
    return data;
}

void Statement::readRow(const unsigned char* buf, std::vector<QVariant>& row)
{
    row.resize(m_out.size());
    // The list covers the current row only, so the blobs put off in one row must be taken up
    // before the next is fetched.
    m_pending.clear();
    IUtil* util = fb::util();
    for (size_t i = 0; i < m_out.size(); ++i) {
        const OutCol& c = m_out[i];
        if (*reinterpret_cast<const short*>(buf + c.nullOffset)) { row[i] = QVariant(); continue; }
        const unsigned char* p = buf + c.offset;
        switch (c.type) {
        // Integers of all sizes become qlonglong without their scale applied: 12.50 in a column
        // with 2 decimals arrives as 1250, and the scale of its FieldDef tells where the point
        // goes.
        case SQL_SHORT: row[i] = QVariant(static_cast<qlonglong>(*reinterpret_cast<const ISC_SHORT*>(p))); break;
        case SQL_LONG: row[i] = QVariant(static_cast<qlonglong>(*reinterpret_cast<const ISC_LONG*>(p))); break;
        case SQL_INT64: row[i] = QVariant(static_cast<qlonglong>(*reinterpret_cast<const ISC_INT64*>(p))); break;
        case SQL_FLOAT: row[i] = QVariant(static_cast<double>(*reinterpret_cast<const float*>(p))); break;
        case SQL_DOUBLE: case SQL_D_FLOAT: row[i] = QVariant(*reinterpret_cast<const double*>(p)); break;
        case SQL_TEXT: {
            // CHAR values come padded with blanks to the full column length, and the padding is
            // removed below. Blanks stored at the end on purpose are lost with it. Byte columns
            // are left at full length, as a trailing 0x20 may be data.
            int len = static_cast<int>(c.length);
            const char* s = reinterpret_cast<const char*>(p);
            if (c.charset == 1) { row[i] = QByteArray(s, len); break; }
            while (len > 0 && s[len - 1] == ' ') --len;
            row[i] = QString::fromUtf8(s, len);
            break;
        }
        case SQL_VARYING: {
            // VARYING carries its real length, so trailing blanks are kept here.
            const ISC_USHORT len = *reinterpret_cast<const ISC_USHORT*>(p);
            const char* s = reinterpret_cast<const char*>(p + sizeof(ISC_USHORT));
            if (c.charset == 1) row[i] = QByteArray(s, len);
            else row[i] = QString::fromUtf8(s, len);
            break;
        }
        case SQL_TYPE_DATE: {
            unsigned y, m, d;
            util->decodeDate(*reinterpret_cast<const ISC_DATE*>(p), &y, &m, &d);
            row[i] = QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
            break;
        }
        case SQL_TYPE_TIME: {
            unsigned h, mi, s, f;
            util->decodeTime(*reinterpret_cast<const ISC_TIME*>(p), &h, &mi, &s, &f);
            // Back from 1/10000 second to milliseconds, so 2500 gives 250; a finer rest is cut
            // off.
            row[i] = QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10));
            break;
        }
        case SQL_TIMESTAMP: {
            const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
            unsigned y, m, d, h, mi, s, f;
            util->decodeDate(ts->timestamp_date, &y, &m, &d);
            util->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
            row[i] = QDateTime(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                               QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10)));
            break;
        }
        case SQL_BOOLEAN: row[i] = QVariant(*reinterpret_cast<const FB_BOOLEAN*>(p) != 0); break;
        case SQL_BLOB: {
            // With m_blobsOnDemand the value stays empty and the id goes to m_pending for a later
            // readBlob. A NULL blob has already been passed over above, so being listed there is
            // what tells a blob put off from a NULL.
            if (m_blobsOnDemand) {
                const auto* id = reinterpret_cast<const ISC_QUAD*>(p);
                // The high half is stored unsigned and cast back in readBlob, which keeps its
                // bits.
                m_pending.push_back({static_cast<int>(i), static_cast<quint32>(id->gds_quad_high), id->gds_quad_low});
                row[i] = QVariant();
            } else {
                row[i] = readBlob(p, c.subType);
            }
            break;
        }
        default:
            // A column type not handled here reads as an empty value, which looks the same as
            // NULL; prepare marks such a column as Unknown.
            row[i] = QVariant();
        }
    }
}

}  // namespace zdb
