#pragma once
// Currency: exact fixed-point money, a signed 64-bit count of ten-thousandths.
// Sums and storage never go through double; converting a double rounds half to
// even at the fourth decimal. Narrowing to a column of fewer decimals rounds
// halves away from zero.

#include <cstdint>
#include <compare>
#include <QString>

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds half to even at the fourth decimal.
    static Currency fromDouble(double v);
    // Value with `scale` decimals (e.g. a NUMERIC(18,2) column: value 1234, scale 2 = 12.34),
    // rescaled to four decimals, half to even when decimals are dropped.
    static Currency fromScaled(std::int64_t value, int scale);
    // Parses "1234.5", "-1 234,50", "1,234.56"? -> only one decimal separator ('.' or ',')
    // is accepted, blanks and non-breaking blanks are ignored. Returns false on junk.
    static bool tryParse(const QString& text, Currency& out);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / Scale; }
    // Value with `scale` decimals, as stored in a NUMERIC/DECIMAL (or integer)
    // column of that scale: halves away from zero when decimals are dropped,
    // as the server's own cast and RoundMoney round (423.225 -> 423.23).
    std::int64_t toScaled(int scale) const;
    // Plain text with a '.' decimal point and exactly `decimals` decimals (0..4),
    // rounded half away from zero; no thousands separators.
    QString toString(int decimals = 2) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Products and quotients are rounded half to even to four decimals.
    Currency operator*(Currency o) const;
    Currency operator*(double f) const { return fromDouble(toDouble() * f); }
    Currency operator*(std::int64_t n) const { return fromRaw(m_raw * n); }
    Currency operator/(Currency o) const;   // throws std::domain_error on zero
    Currency operator/(double f) const;     // throws std::domain_error on zero
    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    std::int64_t m_raw = 0;
};

// The exact quotient num/den (den != 0) rounded half to even, and the same as a
// 64-bit value (std::overflow_error when it does not fit).
__int128 divideHalfEven128(__int128 num, __int128 den);
std::int64_t divideHalfEven(__int128 num, __int128 den);

// Rounds a raw value of `fromScale` decimals to `toScale` (< fromScale) decimals, half to even.
std::int64_t roundScaledHalfEven(std::int64_t value, int fromScale, int toScale);
// The same, halves away from zero.
std::int64_t roundScaledHalfAway(std::int64_t value, int fromScale, int toScale);

#include <QMetaType>
Q_DECLARE_METATYPE(Currency)
