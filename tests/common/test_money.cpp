/*
 * Fixes the arithmetic and the text forms of money by tables of inputs and expected results. The
 * first tests cover rounding: amounts to two decimals, doubles to four-decimal amounts, doubles to
 * integers, and lists of percentages to one factor. The later ones cover MoneyFormat in both
 * directions, writing numbers and reading them back, partly through the platform functions that
 * widgets use. The rounding rules differ on purpose-built halves: RoundMoney sends them away from
 * zero, while Currency::fromDouble sends them to the even digit.
 */
#include <gtest/gtest.h>

#include "common/Money.h"

namespace {
// Builds an amount from text so that no double is involved. The check is an EXPECT because ASSERT
// can only be used in a function returning void; a bad text therefore reports a failure and the
// test goes on.
Currency C(const char* text)
{
    Currency c;
    EXPECT_TRUE(Currency::tryParse(QString::fromLatin1(text), c)) << text;
    return c;
}
} // namespace

TEST(RoundMoney, HalvesGoAwayFromZeroOnTheFourDecimalValue)
{
    struct Case { const char* in; const char* out; };
    // The pairs sit just beside and on the half: 0.0049 falls to 0.00 and 0.0050 rises to 0.01. A
    // negative amount that rounds to zero must lose its minus sign.
    const Case cases[] = {
        {"0", "0.00"}, {"2.345", "2.35"}, {"-2.345", "-2.35"}, {"0.0049", "0.00"},
        {"-0.0049", "0.00"}, {"0.005", "0.01"}, {"-0.005", "-0.01"}, {"0.0050", "0.01"},
        {"1.0049", "1.00"}, {"1.0051", "1.01"}, {"2.675", "2.68"}, {"1.005", "1.01"},
        {"1.015", "1.02"}, {"1.025", "1.03"}, {"0.285", "0.29"}, {"1.4999", "1.50"},
        {"99999999999.995", "100000000000.00"}, {"-99999999999.9949", "-99999999999.99"},
        {"123456.7850", "123456.79"}, {"0.0001", "0.00"},
    };
    for (const Case& c : cases) {
        const Currency r = RoundMoney(C(c.in));
        EXPECT_EQ(r.toString(2), QString::fromLatin1(c.out)) << c.in;
        // The raw value counts ten-thousandths, so 2.35 is 23500. A remainder here would mean that
        // toString(2) hides decimals that RoundMoney left in.
        EXPECT_EQ(r.raw() % 100, 0) << c.in;
    }
    // Amounts made by arithmetic, not typed: a half after multiplication.
    EXPECT_EQ(RoundMoney(C("1.15") * C("1.5")).toString(2), "1.73");   // 1.725
    // The double 1.005 lies just below the half. It passes only because fromDouble first makes it
    // 1.0050, which RoundMoney then takes up.
    EXPECT_EQ(RoundMoney(Currency::fromDouble(1.005)).toString(2), "1.01");
}

// A double becomes the amount its decimal text (eight decimals) rounds to,
// halves to even at the fourth decimal: 0.125 exactly, 1.00005 as a person
// reads it although its binary value lies just above, a price times a
// quantity as the text of the product shows it.
TEST(CurrencyFromDouble, RoundsTheDecimalTextHalfToEven)
{
    struct Case { double in; const char* out; };
    // Halves show the even rule: 1.00005 goes down to 1.0000 and 1.00015 up to 1.0002. Near halves
    // are decided by later decimals, as 0.00005001 gives 0.0001.
    const Case cases[] = {
        {0.0, "0.0000"},          {-0.0, "0.0000"},          {0.125, "0.1250"},          {1.00005, "1.0000"},
        {1.00015, "1.0002"},      {-1.00005, "-1.0000"},     {-1.00015, "-1.0002"},      {0.00005, "0.0000"},
        {0.00015, "0.0002"},      {0.000049999, "0.0000"},   {0.00005001, "0.0001"},   {1.0 / 512, "0.0020"},
        {2.675, "2.6750"},        {1.15 * 1.5, "1.7250"},    {864.0 * 0.9, "777.6000"},  {1e-300, "0.0000"},
        {123456789.12345, "123456789.1234"},                  {-123456789.12355, "-123456789.1236"},
        {0.1 + 0.2, "0.3000"},    {1.8 * 450 * 1.35 + 150, "1243.5000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Currency::fromDouble(c.in).toString(4), QString::fromLatin1(c.out)) << c.in;

    // Quotients, sums and products as pricing makes them: the amount of the
    // text with eight decimals, read as whole hundred-millionths.
    const auto zTekstu = [](double v) {
        // Works the expected value out in integers: 1.00005 becomes "1.00005000", then 100005000,
        // and divided by 10000 gives 10000.5, which goes to the even 10000, the raw form of
        // 1.0000.
        QString t = QString::number(v, 'f', 8);
        const bool minus = t.startsWith(QLatin1Char('-'));
        t.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        const __int128 u = t.toLongLong();
        return divideHalfEven(minus ? -u : u, 10000);
    };
    // Odd k in k * 0.00005 lands on a half at the fourth decimal, k / 3.0 never ends in decimals
    // unless k divides by three, and k * 1e-9 stays so small that the amount must be zero for both
    // signs.
    for (int k = -3000; k <= 3000; ++k)
        for (const double v : {k / 10000.0, k * 0.00005, k * 1.005, k / 3.0, k * 0.335 * 3, k * 1e-9, k * 4.3 / 7})
            EXPECT_EQ(Currency::fromDouble(v).raw(), zTekstu(v)) << QString::number(v, 'g', 17).toStdString();
}

TEST(IntegerRounding, TruncatesThenStepsByTheFraction)
{
    struct Case { double x; int up, halfUp, halfDown; };
    // Only a positive fraction steps upwards: RoundUp takes 1e-12 to 1, yet -2.5 is cut to -2 by
    // all three functions. On the exact half 2.5, RoundHalfUp gives 3 and RoundHalfDown 2.
    const Case cases[] = {
        {3.0, 3, 3, 3},     {3.01, 4, 3, 3},    {2.5, 3, 3, 2},     {2.49, 3, 2, 2},
        {2.51, 3, 3, 3},    {0.0, 0, 0, 0},     {0.0001, 1, 0, 0},  {1e-12, 1, 0, 0},
        {-2.5, -2, -2, -2}, {-0.4, 0, 0, 0},    {1999.5, 2000, 2000, 1999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundUp(c.x), c.up) << c.x;
        EXPECT_EQ(RoundHalfUp(c.x), c.halfUp) << c.x;
        EXPECT_EQ(RoundHalfDown(c.x), c.halfDown) << c.x;
    }
    // NaN, infinity and 1e12 have no value in a 32-bit int, and converting such a double is
    // undefined in C++, so an exception is required instead.
    EXPECT_THROW(RoundUp(std::nan("")), std::domain_error);
    EXPECT_THROW(RoundHalfUp(1e12), std::domain_error);
    EXPECT_THROW(RoundHalfDown(-std::numeric_limits<double>::infinity()), std::domain_error);
}

TEST(CombinePercents, StepwiseOrAdditive)
{
    struct Case { QList<double> values; int mode; double expected; };
    // Values are signed percentages and the result is a factor. Mode 1 multiplies, 0.90 * 0.95 =
    // 0.855, while modes 0 and 2 add, 1 - 0.15 = 0.85. An empty list gives 1, and in mode 1 a -100
    // makes the result 0 whatever follows it.
    const Case cases[] = {
        {{-10, -5}, 1, 0.855},
        {{-10, -5}, 0, 0.85},
        {{-10, -5}, 2, 0.85},
        {{}, 1, 1.0},
        {{}, 0, 1.0},
        {{10, 10, 10}, 1, 1.331},
        {{10, 10, 10}, 0, 1.3},
        {{-100, 50}, 1, 0.0},
        {{20, -20}, 1, 0.96},
        {{20, -20}, 0, 1.0},
        {{-12.5}, 1, 0.875},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CombinePercents(c.values, c.mode), c.expected, 1e-12) << c.mode;
}

TEST(MoneyFormat, FormatsWithItsOwnSeparatorsAndCurrencyString)
{
    MoneyFormat f;
    f.currencyString = "PLN";
    struct Case { const char* v; int decimals; const char* number; const char* currency; };
    // Rounding comes before grouping, so 999.995 gains a digit and a separator: 1 000,00. With 0
    // decimals the decimal separator goes as well.
    const Case cases[] = {
        {"0", 2, "0,00", "0,00 PLN"},
        {"1234.5", 2, "1 234,50", "1 234,50 PLN"},
        {"-1234567.891", 2, "-1 234 567,89", "-1 234 567,89 PLN"},
        {"999.995", 2, "1 000,00", "1 000,00 PLN"},
        {"-0.004", 2, "0,00", "0,00 PLN"},
        {"100", 0, "100", "100 PLN"},
        {"123456.1234", 4, "123 456,1234", "123 456,1234 PLN"},
    };
    for (const Case& c : cases) {
        Currency v;
        ASSERT_TRUE(Currency::tryParse(c.v, v));
        EXPECT_EQ(f.formatNumber(v, c.decimals), QString::fromUtf8(c.number)) << c.v;
        EXPECT_EQ(f.formatCurrency(v, c.decimals), QString::fromUtf8(c.currency)) << c.v;
    }

    // The precision counts significant digits and digits counts decimals. formatFixed writes
    // without thousand separators, formatNumber with them.
    struct DCase { double v; int precision, digits; const char* fixed; const char* number; };
    const DCase dcases[] = {
        {0.0, 15, 2, "0,00", "0,00"},
        {2.675, 15, 2, "2,68", "2,68"},         // decimally a half: up
        {1.005, 15, 2, "1,01", "1,01"},
        {-1234.5, 15, 2, "-1234,50", "-1 234,50"},
        {1e6, 15, 0, "1000000", "1 000 000"},
        {0.1 + 0.2, 15, 2, "0,30", "0,30"},
        {-0.001, 15, 2, "0,00", "0,00"},
        {9.995, 15, 2, "10,00", "10,00"},
        {123.456, 4, 2, "123,50", "123,50"},    // cut to 4 significant digits first
        {0.000123, 15, 5, "0,00012", "0,00012"},
    };
    for (const DCase& c : dcases) {
        EXPECT_EQ(f.formatFixed(c.v, c.precision, c.digits), QString::fromUtf8(c.fixed)) << c.v;
        EXPECT_EQ(f.formatNumber(c.v, c.precision, c.digits), QString::fromUtf8(c.number)) << c.v;
    }
    EXPECT_EQ(f.formatCurrency(1500.0, 15, 2), "1 500,00 PLN");

    // Another format object is independent of the program's one.
    MoneyFormat en;
    en.decimalSeparator = '.';
    en.thousandSeparator = ',';
    en.currencyString = "EUR";
    EXPECT_EQ(en.formatCurrency(C("1234567.5")), "1,234,567.50 EUR");
    // This also relies on no earlier test having changed the program's format.
    EXPECT_EQ(ProgramMoneyFormat().decimalSeparator, QChar(','));
}

TEST(MoneyFormat, ParsesWhatItWrites)
{
    MoneyFormat f;
    f.currencyString = "PLN";
    struct Case { const char* text; bool ok; double value; };
    // Unlike readTyped, parse takes no point as a decimal mark, so "12.5" fails. The literal with
    // the no-break space is split because a hex escape would otherwise take in the digits after
    // it.
    const Case cases[] = {
        {"1 234,50 PLN", true, 1234.5}, {"  -12,5 ", true, -12.5}, {"0", true, 0},
        {"1\xC2\xA0" "000,25", true, 1000.25}, {"12.5", false, 0}, {"1,2,3", false, 0},
        {"", false, 0}, {"abc", false, 0}, {"--", false, 0}, {"PLN", false, 0},
    };
    for (const Case& c : cases) {
        double d = -99;
        EXPECT_EQ(f.parse(QString::fromUtf8(c.text), d), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(d, c.value) << c.text;
    }
    Currency m;
    ASSERT_TRUE(f.parse(QStringLiteral("-1 234 567,8912 PLN"), m));
    // Four decimals are kept exactly: -1234567.8912 times 10000.
    EXPECT_EQ(m.raw(), -12345678912LL);
    EXPECT_FALSE(f.parse(QStringLiteral("1.5"), m));
}

TEST(MoneyFormat, EachKindOfNumberHasItsFormat)
{
    using platform::NumberKind;
    struct Case { NumberKind kind; double v; const char* text; };
    // Money has two decimals and Rate at least four, both with grouping; 4.28345 keeps its fifth
    // decimal. Number and Size stay ungrouped, and trailing zeros are dropped, so Size cuts
    // 2.00049 to three decimals and writes 2.
    const Case cases[] = {
        {NumberKind::Number, 777.6, "777,6"},
        {NumberKind::Number, 1400, "1400"},
        {NumberKind::Number, -0.125, "-0,125"},
        {NumberKind::Money, 1162.32, "1 162,32"},
        {NumberKind::Money, 223.2, "223,20"},
        {NumberKind::Money, -0.004, "0,00"},
        {NumberKind::Rate, 4.28, "4,2800"},
        {NumberKind::Rate, 4.3, "4,3000"},
        {NumberKind::Rate, 4.28345, "4,28345"},
        {NumberKind::Rate, 0.0123456789, "0,0123456789"},
        {NumberKind::Rate, 1234.5, "1 234,5000"},
        {NumberKind::Percent, -12.5, "-12,5"},
        {NumberKind::Percent, 23, "23"},
        {NumberKind::Percent, 0.33333, "0,3333"},
        {NumberKind::Quantity, 2, "2"},
        {NumberKind::Quantity, 1.5, "1,5"},
        {NumberKind::Size, 1.406, "1,406"},
        {NumberKind::Size, 1400, "1400"},
        {NumberKind::Size, 2.00049, "2"},
    };
    const MoneyFormat f;
    for (const Case& c : cases) {
        EXPECT_EQ(f.formatKind(c.v, c.kind), QString::fromUtf8(c.text)) << c.v;
        // The platform widgets reach the same format through their hook.
        EXPECT_EQ(platform::formatNumber(c.v, c.kind), QString::fromUtf8(c.text)) << c.v;
    }
    // Exact amounts and integers; fixed decimals keep the kind's grouping.
    EXPECT_EQ(f.formatKind(C("1162.3200"), NumberKind::Money), "1 162,32");
    EXPECT_EQ(f.formatKind(C("-12.5000"), NumberKind::Percent), "-12,5");
    EXPECT_EQ(f.formatKind(C("4.28"), NumberKind::Rate), "4,2800");
    EXPECT_EQ(platform::formatNumber(QVariant::fromValue(C("0.5")), NumberKind::Quantity), "0,5");
    EXPECT_EQ(platform::formatNumber(QVariant(qlonglong(1400)), NumberKind::Size), "1400");
    // Without a kind the integer is written ungrouped, as Number would be.
    EXPECT_EQ(platform::formatNumber(QVariant(qlonglong(1400))), "1400");
    // An explicit count of decimals overrides the kind's own, so 12.5 keeps its trailing zero
    // here.
    EXPECT_EQ(platform::formatNumber(QVariant(12.5), NumberKind::Percent, 2), "12,50");
    EXPECT_EQ(platform::formatNumber(QVariant(12345.5), NumberKind::Money, 0), "12 346");
    // An empty variant gives empty text, and text that is no number comes back unchanged.
    EXPECT_TRUE(platform::formatNumber(QVariant()).isEmpty());
    EXPECT_EQ(platform::formatNumber(QVariant(QStringLiteral("x"))), "x");

    // Another program format carries its separators into every kind.
    MoneyFormat en;
    en.decimalSeparator = '.';
    en.thousandSeparator = ',';
    EXPECT_EQ(en.formatKind(1162.32, NumberKind::Money), "1,162.32");
    EXPECT_EQ(en.formatKind(4.28, NumberKind::Rate), "4.2800");
    EXPECT_EQ(en.formatKind(777.6, NumberKind::Size), "777.6");
}

TEST(MoneyFormat, ReadsTypedNumbersInThePlainForm)
{
    MoneyFormat f;
    f.currencyString = "PLN";
    struct Case { const char* typed; const char* plain; };   // nullptr: no number
    // The plain form has a point, no grouping, no currency and no plus sign, but ",5" stays ".5"
    // without a leading zero. Mixed marks, as in "1,2.3", are refused.
    const Case cases[] = {
        {"777,6", "777.6"}, {"1 162,32", "1162.32"}, {"1\xC2\xA0" "162,32 PLN", "1162.32"}, {" -12,5 ", "-12.5"},
        {"+3", "3"}, {"4.28", "4.28"}, {",5", ".5"}, {"1400", "1400"},
        {"1,2,3", nullptr}, {"1,2.3", nullptr}, {"12a", nullptr}, {"", nullptr}, {"-", nullptr}, {"--1", nullptr},
        {"1-2", nullptr}, {"PLN", nullptr},
    };
    for (const Case& c : cases) {
        // The preset text proves that a refused input leaves the output as it was.
        QString plain = QStringLiteral("untouched");
        EXPECT_EQ(f.readTyped(QString::fromUtf8(c.typed), plain), c.plain != nullptr) << c.typed;
        EXPECT_EQ(plain, c.plain ? QString::fromLatin1(c.plain) : QStringLiteral("untouched")) << c.typed;
    }
    // What every kind writes reads back as its value.
    for (double v : {0.0, 1162.32, -12.5, 4.28345, 1400.0, 1.406})
        for (auto kind : {platform::NumberKind::Number, platform::NumberKind::Money, platform::NumberKind::Rate,
                          platform::NumberKind::Percent, platform::NumberKind::Size}) {
            QString plain;
            ASSERT_TRUE(f.readTyped(f.formatKind(v, kind), plain)) << v;
            // The tolerance follows the decimals each kind drops: Money writes 4.28345 as 4,28,
            // off by 0.00345, and Size as 4,283, off by 0.00045.
            EXPECT_NEAR(plain.toDouble(), v, kind == platform::NumberKind::Money ? 0.005 : 0.0005) << v;
        }
    // With a point as the thousand separator a point is no decimal mark.
    MoneyFormat de;
    de.thousandSeparator = '.';
    QString plain;
    ASSERT_TRUE(de.readTyped(QStringLiteral("1.234,5"), plain));
    EXPECT_EQ(plain, "1234.5");
    // Through the platform hook, as the grids and editors read what is typed.
    ASSERT_TRUE(platform::readNumber(QStringLiteral("1 234,5"), plain));
    EXPECT_EQ(plain, "1234.5");
    EXPECT_FALSE(platform::readNumber(QStringLiteral("abc"), plain));
}
