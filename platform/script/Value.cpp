#include "platform/script/Value.h"

#include <QLocale>
#include <cmath>

namespace script {

QString Value::toString() const
{
    switch (m_type) {
    case Type::Empty: return QString();
    case Type::Bool: return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int: return QString::number(m_int);
    case Type::Double:
        if (std::isnan(m_double)) return QStringLiteral("NAN");
        if (std::isinf(m_double)) return m_double > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        // Writes the fewest digits that read back as the same double. A whole one such as 2.0
        // becomes 2, which parseNumber then reads as an integer.
        return QString::number(m_double, 'g', QLocale::FloatingPointShortest);
    case Type::String: return m_string;
    }
    return QString();
}

bool Value::toNumber(Value& out) const
{
    switch (m_type) {
    case Type::Int:
    case Type::Double: out = *this; return true;
    case Type::String: return parseNumber(m_string, out);
    default: return false;
    }
}

bool Value::toDouble(double& out) const
{
    Value n;
    if (!toNumber(n)) return false;
    out = n.asDouble();
    return true;
}

QString Value::debugString() const
{
    switch (m_type) {
    case Type::Empty: return QStringLiteral("Empty");
    case Type::Bool: return QStringLiteral("Bool(%1)").arg(toString());
    case Type::Int: return QStringLiteral("Int(%1)").arg(toString());
    case Type::Double: return QStringLiteral("Double(%1)").arg(toString());
    case Type::String: return QStringLiteral("String('%1')").arg(m_string);
    }
    return QString();
}

bool operator==(const Value& a, const Value& b)
{
    // Int 1 and Double 1.0 are therefore unequal. Bool and Int share m_int, so without this test
    // True would equal 1.
    if (a.m_type != b.m_type) return false;
    switch (a.m_type) {
    case Value::Type::Empty: return true;
    case Value::Type::Bool:
    case Value::Type::Int: return a.m_int == b.m_int;
    case Value::Type::Double: return a.m_double == b.m_double;
    case Value::Type::String: return a.m_string == b.m_string;
    }
    return false;
}

static bool isBlank(QChar c) { return c.isSpace() || c == QChar(0x00A0); }

bool parseNumber(QStringView text, Value& out)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    if (b == e) return false;

    // Copy into plain ASCII with '.' as the separator, checking the shape.
    QByteArray ascii;
    ascii.reserve(e - b);
    qsizetype i = b;
    if (text[i] == u'+' || text[i] == u'-') ascii.append(char(text[i++].unicode()));
    int digits = 0;
    bool integral = true;
    // isDigit also accepts digits of other writing systems, which the cast to char would garble;
    // the limit of 128 leaves only 0 to 9.
    while (i < e && text[i].isDigit() && text[i].unicode() < 128) { ascii.append(char(text[i++].unicode())); ++digits; }
    if (i < e && (text[i] == u'.' || text[i] == u',')) {
        integral = false;
        ascii.append('.');
        ++i;
        while (i < e && text[i].isDigit() && text[i].unicode() < 128) { ascii.append(char(text[i++].unicode())); ++digits; }
    }
    if (digits == 0) return false;
    if (i < e && (text[i] == u'e' || text[i] == u'E')) {
        integral = false;
        ascii.append('e');
        ++i;
        if (i < e && (text[i] == u'+' || text[i] == u'-')) ascii.append(char(text[i++].unicode()));
        int expDigits = 0;
        while (i < e && text[i].isDigit() && text[i].unicode() < 128) { ascii.append(char(text[i++].unicode())); ++expDigits; }
        if (expDigits == 0) return false;
    }
    // Anything left over rejects the whole text, so neither "1 000" nor "12 kg" is a number.
    if (i != e) return false;

    bool ok = false;
    if (integral) {
        // 9223372036854775808 is one too large for 64 bits, so it fails here and becomes a double
        // below.
        const qlonglong v = ascii.toLongLong(&ok);
        if (ok) { out = Value::fromInt(v); return true; }
    }
    const double d = ascii.toDouble(&ok);
    // An overflow such as 1e999 gives infinity with ok false, and it is kept as a value.
    if (!ok && !std::isinf(d)) return false;
    out = Value::fromDouble(d);
    return true;
}

} // namespace script
