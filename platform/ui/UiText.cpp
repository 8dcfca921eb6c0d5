/*
 * Turns texts, money and numbers into what the user reads, and typed numbers into plain ones. A
 * conversion uses the installed function if there is one and a built-in rule otherwise, so it
 * works before anything is installed. The functions are kept in local statics, created on first
 * access, and the setters return the previous one so that a caller can put it back. Nothing locks
 * them: install them before other threads convert.
 */
#include "platform/ui/UiText.h"

#include "platform/db/Currency.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
std::function<QString(const QString&, int)>& translator()
{
    static std::function<QString(const QString&, int)> t;
    return t;
}
}  // namespace

std::function<QString()>& languageSource()
{
    static std::function<QString()> l;
    return l;
}

std::function<QString()> setLanguageSource(std::function<QString()> source) { return std::exchange(languageSource(), std::move(source)); }

QString interfaceLanguage()
{
    return languageSource() ? languageSource()() : QStringLiteral("PL");
}

std::function<QString(const QString& text, int id)> setTranslator(std::function<QString(const QString& text, int id)> t)
{
    return std::exchange(translator(), std::move(t));
}

// Without a translator the id is ignored and `text` comes back as given.
QString Translate(const QString& text, int id)
{
    return translator() ? translator()(text, id) : text;
}

namespace {
std::function<QString(const QVariant&)>& moneyFormatter()
{
    static std::function<QString(const QVariant&)> f;
    return f;
}
}  // namespace

std::function<QString(const QVariant& value)> setMoneyFormatter(std::function<QString(const QVariant& value)> formatter)
{
    return std::exchange(moneyFormatter(), std::move(formatter));
}

QString formatMoney(const QVariant& value)
{
    if (moneyFormatter()) return moneyFormatter()(value);
    if (value.userType() == qMetaTypeId<Currency>()) return value.value<Currency>().toString(2);
    return QString::number(value.toDouble(), 'f', 2);
}

namespace {
NumberFormatter& numberFormatter()
{
    static NumberFormatter f;
    return f;
}
NumberReader& numberReader()
{
    static NumberReader r;
    return r;
}
bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return v.userType() == qMetaTypeId<Currency>();
    }
}
}  // namespace

NumberFormatter setNumberFormatter(NumberFormatter formatter) { return std::exchange(numberFormatter(), std::move(formatter)); }
NumberReader setNumberReader(NumberReader reader) { return std::exchange(numberReader(), std::move(reader)); }

QString formatNumber(const QVariant& value, NumberKind kind, int decimals)
{
    if (!value.isValid() || value.isNull()) return QString();
    // Settled before the installed formatter is asked, which therefore gets numbers only.
    if (!isNumberValue(value)) return value.toString();
    if (numberFormatter()) return numberFormatter()(value, kind, decimals);
    // Negative `decimals` leaves the choice to `kind`: 2 places for Money, else 4. A given count
    // is capped at 4, so 6 gives 4.
    if (value.userType() == qMetaTypeId<Currency>())
        return value.value<Currency>().toString(decimals >= 0 ? std::min(decimals, 4) : (kind == NumberKind::Money ? 2 : 4));
    const bool integral = value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
    if (decimals >= 0) return QString::number(value.toDouble(), 'f', decimals);
    if (kind == NumberKind::Money) return QString::number(value.toDouble(), 'f', 2);
    // Integers keep all their digits, which a double could not hold beyond 2^53. Fifteen digits
    // hide binary rounding: 0.1 + 0.2 shows as 0.3.
    return integral ? value.toString() : QString::number(value.toDouble(), 'g', 15);
}

bool readNumber(const QString& typed, QString& plain)
{
    if (numberReader()) return numberReader()(typed, plain);
    // " 1 234,50 " becomes "1234.50". "1.234,5" becomes "1.234.5" and is refused, as is empty
    // input; `plain` is then left untouched.
    QString s = typed.trimmed();
    s.remove(QLatin1Char(' '));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    s.toDouble(&ok);
    if (ok) plain = s;
    return ok;
}

}  // namespace platform
