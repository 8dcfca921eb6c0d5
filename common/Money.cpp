/*
 * Rounds amounts and turns numbers into text and back with the separators held in a MoneyFormat.
 * Currency values are rounded on their integer raw value or by toString, while doubles go through
 * decimalDigits, which rounds on decimal text. Both ways end with an integer part and a fraction
 * part that are joined with the separators and the sign. The hooks set by InstallNumberFormats ask
 * for the shared format at each call, so a change to it shows in the next number drawn without
 * installing them again.
 */
#include "common/Money.h"
#include "platform/ui/UiText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

Currency RoundMoney(Currency x)
{
    const std::int64_t r = x.raw();
    if (r == 0) return x;
    // Works on the magnitude because integer division cuts towards zero; this way both signs round
    // alike.
    const std::int64_t a = r < 0 ? -r : r;
    // The raw value counts ten-thousandths: 2.345 is 23450, (23450 + 50) / 100 is 235 cents, and
    // times 100 gives raw 23500, that is 2.35.
    const std::int64_t cents = (a + 50) / 100;
    return Currency::fromRaw((r < 0 ? -cents : cents) * 100);
}

namespace {

// Passes values whose truncation fits a 32-bit int, so -2147483648.5 is accepted and becomes
// -2147483648. NaN fails every comparison and is caught only by the isfinite test.
double checkedTrunc(double x, const char* what)
{
    if (!std::isfinite(x) || x >= 2147483648.0 || x <= -2147483649.0)
        throw std::domain_error(std::string(what) + ": value out of range");
    return std::trunc(x);
}

// Needed after checkedTrunc because the callers may add 1: RoundUp(2147483647.5) truncates to the
// largest int, and the step up no longer fits.
int toInt(double v, const char* what)
{
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw std::domain_error(std::string(what) + ": value out of range");
    return static_cast<int>(v);
}

} // namespace

int RoundUp(double x)
{
    const double i = checkedTrunc(x, "RoundUp");
    // For a negative x the difference is zero or below, so truncation alone already gives the
    // ceiling: -1.5 becomes -1.
    return toInt(x - i > 0 ? i + 1 : i, "RoundUp");
}

// Only a positive fraction can raise the result: 1.5 gives 2, but -1.7 has the fraction -0.7 and
// gives -1.
int RoundHalfUp(double x)
{
    const double i = checkedTrunc(x, "RoundHalfUp");
    return toInt(x - i >= 0.5 ? i + 1 : i, "RoundHalfUp");
}

int RoundHalfDown(double x)
{
    const double i = checkedTrunc(x, "RoundHalfDown");
    // The strict comparison leaves an exact half down: 1.5 gives 1, where RoundHalfUp gives 2.
    return toInt(x - i > 0.5 ? i + 1 : i, "RoundHalfDown");
}

// Returns a factor to multiply by, not a percentage. For -10 and -20, mode 1 gives 0.9 * 0.8 =
// 0.72 and the other modes give 1 - 0.30 = 0.70.
double CombinePercents(const QList<double>& values, int mode)
{
    if (mode == 1) {
        double r = 1.0;
        for (double v : values) r *= 1.0 + v / 100.0;
        return r;
    }
    double sum = 0.0;
    for (double v : values) sum += v;
    return 1.0 + sum / 100.0;
}

// ---------------------------------------------------------------------------

namespace {

// Decimal digits of |v| cut to `precision` significant digits and rounded to
// `digits` decimals, halves away from zero. Returns the integer and fraction
// digits; `negative` is set when the rounded value is not zero and v < 0.
void decimalDigits(double v, int precision, int digits, QString& intPart, QString& fracPart,
                   bool& negative)
{
    // The clamps keep the string positions below within bounds whatever the caller passes.
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    if (digits < 0) digits = 0;
    if (digits > 18) digits = 18;
    // The results are set before the early return, so zero, NaN and infinities all come out as an
    // unsigned 0 with `digits` zeros.
    negative = false;
    intPart = QStringLiteral("0");
    fracPart = QString(digits, QLatin1Char('0'));
    if (!std::isfinite(v) || v == 0.0) return;

    // Mantissa with `precision` digits and the exponent of its first digit.
    const QString e = QString::number(std::fabs(v), 'e', precision - 1);
    // With precision 15, 2.675 is written as 2.67500000000000e+00, which hides that the stored
    // double lies slightly below 2.675. This is why it rounds up to 2.68.
    const int ePos = e.indexOf('e');
    QString mant = e.left(ePos);
    mant.remove('.');
    const int exp10 = e.mid(ePos + 1).toInt();
    // Digit string with the decimal point after position `point`.
    QString all = mant;
    int point = exp10 + 1;
    // Values below 1 get leading zeros so that one integer digit exists: 0.0049 has exponent -3
    // and point -2, three zeros are put in front, and "00049" with the point after the first digit
    // reads 0.0049.
    if (point <= 0) {
        all.prepend(QString(-point + 1, QLatin1Char('0')));
        point = 1;
    }
    // Pads with zeros so that the digit used for rounding exists.
    if (all.size() < point + digits + 1)
        all.append(QString(point + digits + 1 - all.size(), QLatin1Char('0')));
    // Keep point + digits digits, round on the next one.
    QString kept = all.left(point + digits);
    // The first dropped digit alone decides: at 5 or more the rest is at least half a unit.
    const bool up = all.at(point + digits).digitValue() >= 5;
    if (up) {
        // Carries the rounding leftwards through nines.
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        // All kept digits were nines: 9.995 at two decimals keeps "999", turns into "000", then
        // "1000", and moving the point gives 10 and 00.
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    intPart = kept.left(point);
    fracPart = kept.mid(point);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
    // The sign is decided after rounding, so -0.001 at two decimals gives 0.00 without a minus.
    bool zero = true;
    for (QChar c : kept) zero = zero && c == QLatin1Char('0');
    negative = v < 0 && !zero;
}

} // namespace

// Puts a separator where the count of digits still to come is a multiple of three: "1234567" is
// split before the 2 and the 5. A null separator turns grouping off. The input must hold digits
// only.
QString MoneyFormat::group(const QString& intDigits) const
{
    QString out;
    const int n = intDigits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0 && !thousandSeparator.isNull()) out += thousandSeparator;
        out += intDigits[i];
    }
    return out;
}

QString MoneyFormat::formatNumber(Currency v, int decimals) const
{
    QString s = v.toString(decimals);
    const bool neg = s.startsWith('-');
    // The minus has to go before grouping, or it would count as a digit and "-123" would become "-
    // 123".
    if (neg) s.remove(0, 1);
    const int dot = s.indexOf('.');
    QString out = group(dot < 0 ? s : s.left(dot));
    if (dot >= 0) out += decimalSeparator + s.mid(dot + 1);
    return neg ? '-' + out : out;
}

QString MoneyFormat::formatCurrency(Currency v, int decimals) const
{
    const QString n = formatNumber(v, decimals);
    // An empty currency string drops the blank as well.
    return currencyString.isEmpty() ? n : n + ' ' + currencyString;
}

QString MoneyFormat::formatFixed(double v, int precision, int digits) const
{
    QString ip, fp;
    bool neg;
    decimalDigits(v, precision, digits, ip, fp, neg);
    QString out = ip;
    if (!fp.isEmpty()) out += decimalSeparator + fp;
    return neg ? '-' + out : out;
}

QString MoneyFormat::formatNumber(double v, int precision, int digits) const
{
    QString ip, fp;
    bool neg;
    decimalDigits(v, precision, digits, ip, fp, neg);
    QString out = group(ip);
    if (!fp.isEmpty()) out += decimalSeparator + fp;
    return neg ? '-' + out : out;
}

QString MoneyFormat::formatCurrency(double v, int precision, int digits) const
{
    const QString n = formatNumber(v, precision, digits);
    return currencyString.isEmpty() ? n : n + ' ' + currencyString;
}

namespace {

struct KindFormat {
    int minDecimals, maxDecimals;
    bool grouped;
};

// Gives the range of decimals of a kind and whether it is grouped. A negative `decimals` keeps
// that range; otherwise both bounds take the given number, which leaves trimDecimals nothing to
// cut, and grouping still follows the kind.
KindFormat kindFormat(platform::NumberKind kind, int decimals)
{
    using platform::NumberKind;
    KindFormat k{0, 15, false};
    switch (kind) {
    case NumberKind::Number: break;
    case NumberKind::Money: k = {2, 2, true}; break;
    case NumberKind::Rate: k = {4, 10, true}; break;
    case NumberKind::Percent:
    case NumberKind::Quantity: k = {0, 4, false}; break;
    case NumberKind::Size: k = {0, 3, false}; break;
    }
    if (decimals >= 0) k.minDecimals = k.maxDecimals = std::min(decimals, 18);
    return k;
}

void trimDecimals(QString& fracPart, int minDecimals)
{
    while (fracPart.size() > minDecimals && fracPart.endsWith(QLatin1Char('0'))) fracPart.chop(1);
}

}  // namespace

QString MoneyFormat::formatKind(double v, platform::NumberKind kind, int decimals) const
{
    const KindFormat k = kindFormat(kind, decimals);
    QString ip, fp;
    bool neg;
    // Rounds to the largest number of decimals first, then drops zeros down to the smallest:
    // 1234.5 as a Rate gets ten decimals, is cut back to four and shows as "1 234,5000" with the
    // default separators.
    decimalDigits(v, 15, k.maxDecimals, ip, fp, neg);
    trimDecimals(fp, k.minDecimals);
    QString out = k.grouped ? group(ip) : ip;
    if (!fp.isEmpty()) out += decimalSeparator + fp;
    return neg ? '-' + out : out;
}

QString MoneyFormat::formatKind(Currency v, platform::NumberKind kind, int decimals) const
{
    const KindFormat k = kindFormat(kind, decimals);
    // Asks toString for at most four decimals; a request for more is met by the zeros added below.
    QString s = v.toString(std::min(k.maxDecimals, 4));
    const bool neg = s.startsWith('-');
    if (neg) s.remove(0, 1);
    const int dot = s.indexOf('.');
    const QString ip = dot < 0 ? s : s.left(dot);
    QString fp = dot < 0 ? QString() : s.mid(dot + 1);
    if (fp.size() < k.minDecimals) fp += QString(k.minDecimals - fp.size(), QLatin1Char('0'));
    trimDecimals(fp, k.minDecimals);
    QString out = k.grouped ? group(ip) : ip;
    if (!fp.isEmpty()) out += decimalSeparator + fp;
    // Drops the minus when no digit other than zero is left after rounding.
    bool zero = true;
    for (QChar c : ip + fp) zero = zero && c == QLatin1Char('0');
    return neg && !zero ? '-' + out : out;
}

// More lenient than parse, and leaves `plain` untouched when it returns false.
bool MoneyFormat::readTyped(const QString& text, QString& plain) const
{
    QString s = text.trimmed();
    if (!currencyString.isEmpty() && s.endsWith(currencyString)) s.chop(currencyString.size());
    // With the default separators "12.5" reads as 12.5. If the point separates thousands and the
    // comma decimals, "1.234,5" reads as 1234.5.
    const bool pointIsDecimal = decimalSeparator == QLatin1Char('.') || thousandSeparator != QLatin1Char('.');
    QString digits;
    bool negative = false, sign = false, point = false, digit = false;
    for (const QChar c : s) {
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F)) continue;
        if (c == decimalSeparator || (c == QLatin1Char('.') && pointIsDecimal)) {
            if (point) return false;
            point = true;
            digits += QLatin1Char('.');
        } else if (c == thousandSeparator && !point && digit) {
            // A separator before the first digit or after the decimal point does not get here and
            // fails further down, unless it was skipped as a blank.
            continue;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !sign && digits.isEmpty()) {
            // A sign is taken once and only ahead of digits and decimal point. A plus is accepted
            // but not passed on.
            sign = true;
            negative = c == QLatin1Char('-');
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digit = true;
            digits += c;
        } else {
            return false;
        }
    }
    // Refuses text without a digit, such as "-" or ",".
    if (!digit) return false;
    plain = negative ? QLatin1Char('-') + digits : digits;
    return true;
}

// Reduces "1 234,56 PLN" to "1234.56" but does not check that the rest is a number; both parse
// methods do that themselves.
QString MoneyFormat::stripForParse(const QString& text, bool& ok) const
{
    QString s = text.trimmed();
    if (!currencyString.isEmpty() && s.endsWith(currencyString))
        s.chop(currencyString.size());
    QString out;
    for (QChar c : s) {
        if (c.isSpace() || c == QChar(0x00A0) || c == thousandSeparator) continue;
        if (c == decimalSeparator) { out += '.'; continue; }
        if (c == '.' || c == ',') { ok = false; return {}; }  // the wrong separator
        out += c;
    }
    ok = !out.isEmpty();
    return out;
}

bool MoneyFormat::parse(const QString& text, double& out) const
{
    bool ok = false;
    const QString s = stripForParse(text, ok);
    if (!ok) return false;
    for (QChar c : s)
        if (!(c.isDigit() || c == '.' || c == '-' || c == '+')) return false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    // `out` is written only on success, so a caller keeps its old value after a failed read.
    out = v;
    return true;
}

bool MoneyFormat::parse(const QString& text, Currency& out) const
{
    bool ok = false;
    const QString s = stripForParse(text, ok);
    return ok && Currency::tryParse(s, out);
}

MoneyFormat& ProgramMoneyFormat()
{
    static MoneyFormat format;
    return format;
}

void InstallNumberFormats()
{
    // The platform grids show money in the program's format.
    platform::setMoneyFormatter([](const QVariant& v) {
        // A Currency is formatted directly, without a detour through double. Other values are
        // converted, so an empty variant shows as zero.
        if (v.userType() == qMetaTypeId<Currency>()) return ProgramMoneyFormat().formatNumber(v.value<Currency>(), 2);
        return ProgramMoneyFormat().formatNumber(v.toDouble(), 15, 2);
    });
    // Every number the platform widgets show or read, in the program's format.
    platform::setNumberFormatter([](const QVariant& v, platform::NumberKind kind, int decimals) -> QString {
        if (v.userType() == qMetaTypeId<Currency>())
            return ProgramMoneyFormat().formatKind(v.value<Currency>(), kind, decimals);
        // Integers and texts of the plain kind with no fixed decimals skip this branch, so a long
        // integer is not cut to 15 significant digits.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || kind != platform::NumberKind::Number ||
            decimals >= 0)
            return ProgramMoneyFormat().formatKind(v.toDouble(), kind, decimals);
        return v.toString();   // integers as they are
    });
    platform::setNumberReader([](const QString& typed, QString& plain) { return ProgramMoneyFormat().readTyped(typed, plain); });
}

QString& ProgramShortDateFormat()
{
    static QString format = QStringLiteral("dd.MM.yyyy");
    return format;
}

QString FormatShortDate(const QDate& date)
{
    return date.isValid() ? date.toString(ProgramShortDateFormat()) : QString();
}
