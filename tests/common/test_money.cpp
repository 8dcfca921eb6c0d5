#include <gtest/gtest.h>

#include "common/Money.h"

namespace {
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
        EXPECT_EQ(r.raw() % 100, 0) << c.in;
    }
    // Amounts made by arithmetic, not typed: a half after multiplication.
    EXPECT_EQ(RoundMoney(C("1.15") * C("1.5")).toString(2), "1.73");   // 1.725
    EXPECT_EQ(RoundMoney(Currency::fromDouble(1.005)).toString(2), "1.01");
}

TEST(IntegerRounding, TruncatesThenStepsByTheFraction)
{
    struct Case { double x; int up, halfUp, halfDown; };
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
    EXPECT_THROW(RoundUp(std::nan("")), std::domain_error);
    EXPECT_THROW(RoundHalfUp(1e12), std::domain_error);
    EXPECT_THROW(RoundHalfDown(-std::numeric_limits<double>::infinity()), std::domain_error);
}

TEST(CombinePercents, StepwiseOrAdditive)
{
    struct Case { QList<double> values; int mode; double expected; };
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
    EXPECT_EQ(ProgramMoneyFormat().decimalSeparator, QChar(','));
}

TEST(MoneyFormat, ParsesWhatItWrites)
{
    MoneyFormat f;
    f.currencyString = "PLN";
    struct Case { const char* text; bool ok; double value; };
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
    EXPECT_EQ(m.raw(), -12345678912LL);
    EXPECT_FALSE(f.parse(QStringLiteral("1.5"), m));
}
