#include "platform/db/Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
constexpr std::int64_t pow10i(int n)
{
    std::int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

std::int64_t divHalfEven(__int128 num, __int128 den) { return divideHalfEven(num, den); }

// a (finite, not negative, below 2^63) times 10^8 rounded to the nearest
// integer, computed from a's exact binary value, as its text with eight
// decimals gives it; false when the exact value lies halfway between two
// integers, where the text's own rounding rule decides.
bool unitsOfTenNanos(double a, __int128& units)
{
    int e = 0;
    const double m = std::frexp(a, &e);   // a = m * 2^e, 0.5 <= m < 1 (or 0)
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(m, 53));   // exact: a = mantissa * 2^(e - 53)
    const __int128 num = static_cast<__int128>(mantissa) * 100000000;     // below 2^80
    const int shift = 53 - e;
    if (shift <= 0) {
        units = num << -shift;
        return true;
    }
    if (shift > 100) {   // below 2^-20: rounds to 0, never a tie
        units = 0;
        return true;
    }
    const __int128 one = 1;
    const __int128 rest = num & ((one << shift) - 1), half = one << (shift - 1);
    if (rest == half) return false;
    units = (num >> shift) + (rest > half ? 1 : 0);
    return true;
}
}

__int128 divideHalfEven128(__int128 num, __int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    const __int128 r = num % den;
    if (r != 0) {
        const __int128 twice = (r < 0 ? -r : r) * 2;
        if (twice > den || (twice == den && (q % 2 != 0)))
            q += num < 0 ? -1 : 1;
    }
    return q;
}

std::int64_t divideHalfEven(__int128 num, __int128 den)
{
    const __int128 q = divideHalfEven128(num, den);
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("Currency: value out of range");
    return static_cast<std::int64_t>(q);
}

std::int64_t roundScaledHalfEven(std::int64_t value, int fromScale, int toScale)
{
    if (toScale >= fromScale)
        return value * pow10i(toScale - fromScale);
    return divHalfEven(value, pow10i(fromScale - toScale));
}

std::int64_t roundScaledHalfAway(std::int64_t value, int fromScale, int toScale)
{
    if (toScale >= fromScale)
        return value * pow10i(toScale - fromScale);
    const std::int64_t den = pow10i(fromScale - toScale);
    const std::int64_t q = value / den, r = value % den;
    if ((r < 0 ? -r : r) * 2 >= den) return q + (value < 0 ? -1 : 1);
    return q;
}

Currency Currency::fromDouble(double v)
{
    if (!std::isfinite(v))
        throw std::domain_error("Currency: value is not a finite number");
    // Round via the shortest decimal text of v so that 0.125 (exact in binary)
    // and 1.00005 (decimally a half) both round as a person reads them.
    const double scaled = v * Scale;
    if (std::fabs(scaled) > 9.2e18)
        throw std::overflow_error("Currency: value out of range");
    // The text below rounds v's exact value to eight decimals; away from a
    // tie that is found with integers alone, as often as pricing asks.
    if (__int128 units = 0; unitsOfTenNanos(std::fabs(v), units))
        return fromRaw(divHalfEven(std::signbit(v) ? -units : units, 10000));
    QString s = QString::number(v, 'f', 8);
    // s has exactly 8 decimals: parse as an integer of 1e-8 units.
    bool neg = s.startsWith('-');
    if (neg) s.remove(0, 1);
    const int dot = s.indexOf('.');
    const QString intPart = s.left(dot);
    const QString frac = s.mid(dot + 1);
    __int128 units = static_cast<__int128>(intPart.toLongLong()) * 100000000 + frac.toLongLong();
    if (neg) units = -units;
    return fromRaw(divHalfEven(units, 10000));
}

Currency Currency::fromScaled(std::int64_t value, int scale)
{
    if (scale <= 4)
        return fromRaw(value * pow10i(4 - scale));
    return fromRaw(roundScaledHalfEven(value, scale, 4));
}

std::int64_t Currency::toScaled(int scale) const
{
    return roundScaledHalfAway(m_raw, 4, scale);
}

bool Currency::tryParse(const QString& text, Currency& out)
{
    QString s;
    for (QChar ch : text) {
        if (ch.isSpace() || ch == QChar(0x00A0)) continue;
        s.append(ch);
    }
    if (s.isEmpty()) return false;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') { neg = s[0] == '-'; s.remove(0, 1); }
    if (s.isEmpty()) return false;
    int sep = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '.' || s[i] == ',') {
            if (sep >= 0) return false;
            sep = i;
        } else if (!s[i].isDigit()) {
            return false;
        }
    }
    QString ip = sep >= 0 ? s.left(sep) : s;
    QString fp = sep >= 0 ? s.mid(sep + 1) : QString();
    if (ip.isEmpty() && fp.isEmpty()) return false;
    if (ip.size() > 14) return false;
    __int128 units = ip.isEmpty() ? 0 : ip.toLongLong();
    // Keep up to 9 decimals, then round half to even to 4.
    if (fp.size() > 9) fp = fp.left(9);
    const int fdec = static_cast<int>(fp.size());
    __int128 fracUnits = fp.isEmpty() ? 0 : fp.toLongLong();
    __int128 total = units * pow10i(fdec) + fracUnits;
    if (neg) total = -total;
    std::int64_t raw = fdec <= 4 ? static_cast<std::int64_t>(total * pow10i(4 - fdec))
                                 : divHalfEven(total, pow10i(fdec - 4));
    out = fromRaw(raw);
    return true;
}

QString Currency::toString(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const std::int64_t div = pow10i(4 - decimals);
    std::int64_t a = m_raw < 0 ? -m_raw : m_raw;
    std::int64_t q = a / div;
    if ((a % div) * 2 >= div) ++q;  // half away from zero
    const std::int64_t unit = pow10i(decimals);
    QString s = QString::number(q / unit);
    if (decimals > 0)
        s += '.' + QString::number(q % unit).rightJustified(decimals, '0');
    if (m_raw < 0 && q != 0) s.prepend('-');
    return s;
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divHalfEven(static_cast<__int128>(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0) throw std::domain_error("Currency: division by zero");
    return fromRaw(divHalfEven(static_cast<__int128>(m_raw) * Scale, o.m_raw));
}

Currency Currency::operator/(double f) const
{
    if (f == 0.0) throw std::domain_error("Currency: division by zero");
    return fromDouble(toDouble() / f);
}
