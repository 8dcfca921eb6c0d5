/*
 * Evaluates a few text and number functions for a context that offers them. callStandardFunction
 * matches the name, checks the argument count and converts number arguments through numberArg and
 * integerArg, so wrong input throws before out is written. For a name it does not know it returns
 * false and leaves out alone.
 */
#include "platform/script/StandardFunctions.h"

#include "platform/script/ScriptError.h"

#include <cmath>

namespace script {

namespace {

constexpr double TwoPow63 = 9223372036854775808.0;

void checkCount(const QString& name, const std::vector<Value>& args, std::size_t count)
{
    if (args.size() != count)
        throw ScriptError(ScriptError::Kind::Runtime,
                          QStringLiteral("%1 expects %2 argument(s), got %3").arg(name).arg(count).arg(args.size()));
}

Value numberArg(const QString& name, const Value& v)
{
    Value n;
    // An empty value counts as 0, but a Boolean is refused below because toNumber yields no number
    // for it.
    if (v.isEmpty()) return Value::fromInt(0);
    if (!v.toNumber(n))
        throw ScriptError(ScriptError::Kind::Runtime,
                          QStringLiteral("%1: '%2' is not a number").arg(name, v.toString()));
    return n;
}

std::int64_t toInt64(const QString& name, double d)
{
    // The range includes -2^63 but not 2^63, as for a 64-bit integer. Casting a double outside it
    // would be undefined behaviour.
    if (!std::isfinite(d) || d < -TwoPow63 || d >= TwoPow63)
        throw ScriptError(ScriptError::Kind::Runtime,
                          QStringLiteral("%1: %2 is out of the integer range").arg(name).arg(d));
    return static_cast<std::int64_t>(d);
}

std::int64_t integerArg(const QString& name, const Value& v)
{
    const Value n = numberArg(name, v);
    // Integers skip the detour through double, which would lose digits above 2^53.
    return n.isInt() ? n.asInt() : toInt64(name, std::trunc(n.asDouble()));
}

} // namespace

bool callStandardFunction(const QString& name, const std::vector<Value>& args, Value& out)
{
    if (name.compare(QLatin1String("round"), Qt::CaseInsensitive) == 0) {
        checkCount(name, args, 1);
        const Value n = numberArg(name, args[0]);
        // nearbyint rounds in the default mode: to nearest, halves to even.
        out = n.isInt() ? n : Value::fromInt(toInt64(name, std::nearbyint(n.asDouble())));
        return true;
    }
    if (name.compare(QLatin1String("trunc"), Qt::CaseInsensitive) == 0) {
        checkCount(name, args, 1);
        const Value n = numberArg(name, args[0]);
        out = n.isInt() ? n : Value::fromInt(toInt64(name, std::trunc(n.asDouble())));
        return true;
    }
    if (name.compare(QLatin1String("strcopy"), Qt::CaseInsensitive) == 0) {
        checkCount(name, args, 3);
        const QString text = args[0].toString();
        std::int64_t start = integerArg(name, args[1]);
        const std::int64_t count = integerArg(name, args[2]);
        // A start below 1 moves to 1 without shortening count: strcopy('abcd', 0, 2) gives ab.
        if (start < 1) start = 1;
        if (count <= 0 || start > text.size()) {
            out = Value::fromString(QString());
        } else {
            // strcopy('abcd', 3, 10) has 4 - 2 = 2 characters available and gives cd.
            const std::int64_t available = text.size() - (start - 1);
            out = Value::fromString(text.mid(qsizetype(start - 1), qsizetype(std::min(count, available))));
        }
        return true;
    }
    if (name.compare(QLatin1String("strpos"), Qt::CaseInsensitive) == 0) {
        checkCount(name, args, 2);
        const QString part = args[0].toString();
        const QString text = args[1].toString();
        // indexOf would find an empty part at index 0 and give 1, hence the separate case. An
        // absent part gives -1 + 1 = 0.
        out = Value::fromInt(part.isEmpty() ? 0 : text.indexOf(part) + 1);
        return true;
    }
    return false;
}

} // namespace script
