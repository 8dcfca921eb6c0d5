// Amounts in Polish words: the exact texts of a table of amounts, and sweeps
// over the range that compare with the three-group wording of amounts below
// one million and check that no word is ever lost in the line layout.

#include <gtest/gtest.h>

#include <QStringList>

#include "printing/Uslownie.h"

namespace {

Currency grosze(std::int64_t g) { return Currency::fromRaw(g * 100); }

// The three-group wording as it was defined for amounts below one million:
// "%9.2f" cut to nine characters, thousands, units and grosze groups, then
// lines of 60/80/80 characters. Written independently of the code under test.
QString referenceInWords(double amount)
{
    const QString s = QString::asprintf("%9.2f", amount).left(9);
    const QString t = s.mid(0, 3), u = s.mid(3, 3), g = s.mid(6, 3);
    auto form = [](int v, const QString& one, const QString& few, const QString& many) {
        if (v == 0) return QString();
        if (v == 1) return one;
        const int m = v % 100;
        if (m >= 6 && m <= 19) return many;
        const int d = v % 10;
        return (d >= 2 && d <= 4) ? few : many;
    };
    QString text = GroupInWords(t);
    text += form(t.trimmed().toInt(), QStringLiteral("tysiąc "), QStringLiteral("tysiące "),
                 QStringLiteral("tysięcy "));
    const QString uw = GroupInWords(u);
    text += uw.isEmpty() ? QStringLiteral("złotych ") : uw;
    text += form(u.trimmed().toInt(), QStringLiteral("złoty "), QStringLiteral("złote "),
                 QStringLiteral("złotych "));
    const QString gw = GroupInWords(g);
    text += gw.isEmpty() ? QStringLiteral("zero ") : gw;
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    text += QStringLiteral(" gr. ");

    QString lines[3];
    const int budgets[3] = {60, 80, 80};
    int line = 0, left = 60;
    const QStringList words = text.split(QLatin1Char(' '));
    // Every word with its blank; the final split part after the last blank is empty.
    for (int i = 0; i + 1 < words.size() && line < 3;) {
        const QString w = words[i] + QLatin1Char(' ');
        if (w.size() < left) { lines[line] += w; left -= int(w.size()); ++i; }
        else if (++line < 3) left = budgets[line];
    }
    return lines[0] + QLatin1Char(' ') + lines[1] + QLatin1Char(' ') + lines[2];
}

QStringList wordsOf(const QString& s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

TEST(AmountInWords, TableOfAmounts)
{
    struct Case { std::int64_t raw; const char* text; };
    const Case cases[] = {
        {0, "złotych zero gr.   "},
        {12345000, "jeden tysiąc dwieście trzydzieści cztery złote  pięćdziesiąt gr.  "},
        {123456700, "dwanaście tysięcy trzysta czterdzieści pięć złotych  sześćdziesiąt siedem gr.  "},
        {9999999900, "dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset  dziewięćdziesiąt dziewięć złotych dziewięćdziesiąt dziewięć gr.  "},
        {10000000000, "jeden milion złotych zero gr.   "},
        {220000000000, "dwadzieścia dwa miliony złotych zero gr.   "},
        {10010010100, "jeden milion jeden tysiąc jeden złoty jeden gr.   "},
        {9999999999900, "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset  dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt dziewięć  złotych dziewięćdziesiąt dziewięć gr. "},
        {-50000, "minus pięć złotych zero gr.   "},
        {220000000, "dwadzieścia dwa tysiące złotych zero gr.   "},
        {5000, "złotych pięćdziesiąt gr.   "},
        {120000000000, "dwanaście milionów złotych zero gr.   "},
        {10000000000000, "1 000 000 000,00"},
        {9999999999950, "1 000 000 000,00"},   // 999 999 999,995 rounds up to a milliard
        {-10000000000000, "-1 000 000 000,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(Currency::fromRaw(c.raw)), QString::fromUtf8(c.text)) << c.raw;
    // The amount is rounded to grosze like the printed figures.
    EXPECT_EQ(AmountInWords(Currency::fromRaw(12345)), AmountInWords(grosze(123)));
    EXPECT_EQ(AmountInWords(Currency::fromRaw(12350)), AmountInWords(grosze(124)));
    EXPECT_EQ(AmountInWords(1234.5), AmountInWords(Currency::fromRaw(12345000)));
}

TEST(AmountInWords, GroupsAndTheirNonDigits)
{
    const struct {
        const char* group;
        const char* words;
    } cases[] = {
        {"   ", ""},
        {"010", "dziesięć "},
        {" 10", "dziesięć "},
        {"115", "sto piętnaście "},
        {"111", "sto jedenaście "},
        {",07", "siedem "},
        {" -5", "pięć "},
        // A middle "1" before a blank, a separator or a sign is no "dziesięć".
        {" 1 ", ""},
        {"11,", "sto "},
        {"21 ", "dwieście "},
        {"31-", "trzysta "},
        {" 1,", ""},
        {"-1 ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupInWords(QString::fromUtf8(c.group)), QString::fromUtf8(c.words)) << c.group;
    EXPECT_EQ(AmountWords(grosze(-1)), QString());
    EXPECT_EQ(AmountWords(grosze(100000000000LL)), QString());
}

TEST(AmountInWords, BelowOneMillionTheThreeGroupWording)
{
    // Every złoty amount below one million, each with a different grosze part.
    for (std::int64_t zl = 0; zl < 1000000; ++zl) {
        const std::int64_t g = zl * 100 + (zl * 37) % 100;
        const QString got = AmountInWords(grosze(g));
        const QString want = referenceInWords(double(g) / 100.0);
        if (got != want) {
            ADD_FAILURE() << g << ": " << got.toStdString() << " / " << want.toStdString();
            break;
        }
    }
}

TEST(AmountInWords, NoWordIsDroppedUpToTheLimit)
{
    // The longest wordings (sevens, nines, teens in every group) and a spread of
    // millions: the laid-out text keeps every word of the amount.
    const std::int64_t groups[] = {0, 1, 2, 5, 12, 17, 22, 115, 377, 777, 878, 999, 917, 912};
    for (std::int64_t m : groups)
        for (std::int64_t t : groups)
            for (std::int64_t u : groups)
                for (std::int64_t c : {0, 1, 17, 77, 99}) {
                    const std::int64_t g = ((m * 1000 + t) * 1000 + u) * 100 + c;
                    const QStringList want = wordsOf(AmountWords(grosze(g))) << QStringLiteral("gr.");
                    ASSERT_EQ(wordsOf(AmountInWords(grosze(g))), want) << g;
                }
    for (std::int64_t g = 0; g < 100000000000LL; g += 99999989)  // a sweep with a prime step
        ASSERT_EQ(wordsOf(AmountInWords(grosze(g))),
                  wordsOf(AmountWords(grosze(g))) << QStringLiteral("gr."))
            << g;
}
