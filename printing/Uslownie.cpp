#include "printing/Uslownie.h"

#include "common/Money.h"

#include <array>
#include <cstdlib>

namespace {

const std::array<const char*, 10> kHundreds = {
    "", "sto ", "dwieście ", "trzysta ", "czterysta ", "pięćset ",
    "sześćset ", "siedemset ", "osiemset ", "dziewięćset "};
const std::array<const char*, 10> kTens = {
    "", "dziesięć ", "dwadzieścia ", "trzydzieści ", "czterdzieści ", "pięćdziesiąt ",
    "sześćdziesiąt ", "siedemdziesiąt ", "osiemdziesiąt ", "dziewięćdziesiąt "};
const std::array<const char*, 10> kUnits = {
    "", "jeden ", "dwa ", "trzy ", "cztery ", "pięć ", "sześć ", "siedem ", "osiem ", "dziewięć "};
const std::array<const char*, 10> kTeens = {
    "", "jedenaście ", "dwanaście ", "trzynaście ", "czternaście ", "piętnaście ",
    "szesnaście ", "siedemnaście ", "osiemnaście ", "dziewiętnaście "};

constexpr std::int64_t kGroszeLimit = 100000000000LL;  // 1 000 000 000,00 in grosze

// 1-9 for a digit 1-9, else 0 (no word).
int digitOf(QChar c)
{
    return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
}

QString word(const char* w) { return QString::fromUtf8(w); }

// The form of a counted noun: one (1), few (last digit 2-4 except 12-14), many.
QString countedForm(int value, const char* one, const char* few, const char* many)
{
    if (value == 0)
        return {};
    if (value == 1)
        return word(one);
    const int lastTwo = value % 100;
    if (lastTwo >= 6 && lastTwo <= 19)
        return word(many);
    const int last = value % 10;
    return word(last >= 2 && last <= 4 ? few : many);
}

QString groupOf(int value)
{
    return GroupInWords(QStringLiteral("%1").arg(value, 3, 10, QLatin1Char(' ')));
}

// Grosze of a value rounded to two decimals, as in the printed figures.
std::int64_t toGrosze(Currency amount)
{
    return RoundMoney(amount).raw() / 100;
}

QString wordsOfGrosze(std::int64_t grosze)
{
    const int millions = static_cast<int>(grosze / 100000000);
    const int thousands = static_cast<int>(grosze / 100000 % 1000);
    const int units = static_cast<int>(grosze / 100 % 1000);
    const int cents = static_cast<int>(grosze % 100);

    QString text = groupOf(millions);
    text += countedForm(millions, "milion ", "miliony ", "milionów ");
    text += groupOf(thousands);
    text += countedForm(thousands, "tysiąc ", "tysiące ", "tysięcy ");
    const QString unitWords = groupOf(units);
    text += unitWords.isEmpty() ? word("złotych ") : unitWords;
    text += countedForm(units, "złoty ", "złote ", "złotych ");
    const QString centWords = GroupInWords(QStringLiteral(",%1").arg(cents, 2, 10, QLatin1Char('0')));
    text += centWords.isEmpty() ? word("zero ") : centWords;
    return text;
}

// Lays the text out word by word in lines of 60, 80 and 80 characters: a word
// goes into the current line while it is shorter than what is left of it.
QString breakIntoLines(const QString& text)
{
    constexpr std::array<int, 3> budgets = {60, 80, 80};
    std::array<QString, 3> lines;
    int line = 0;
    int left = budgets[0];
    qsizetype pos = 0;
    while (pos < text.size() && line < 3) {
        qsizetype end = text.indexOf(QLatin1Char(' '), pos);
        end = end < 0 ? text.size() : end + 1;
        const QString w = text.mid(pos, end - pos);
        if (w.size() < left) {
            lines[line] += w;
            left -= static_cast<int>(w.size());
            pos = end;
        } else if (++line < 3) {
            left = budgets[line];
        }
    }
    return lines[0] + QLatin1Char(' ') + lines[1] + QLatin1Char(' ') + lines[2];
}

} // namespace

QString GroupInWords(const QString& threeChars)
{
    const QString g = threeChars.leftJustified(3, QLatin1Char(' '), true);
    const int h = digitOf(g[0]);
    const int t = digitOf(g[1]);
    const int u = digitOf(g[2]);
    QString text = word(kHundreds[h]);
    // A middle "1" reads with its last character as a teen unless that is "0";
    // a blank, separator or sign there gives no word at all.
    if (g[1] == QLatin1Char('1') && g[2] != QLatin1Char('0'))
        text += word(kTeens[u]);
    else
        text += word(kTens[t]) + word(kUnits[u]);
    return text;
}

QString AmountWords(Currency amount)
{
    const std::int64_t grosze = toGrosze(amount);
    if (grosze < 0 || grosze >= kGroszeLimit)
        return {};
    return wordsOfGrosze(grosze);
}

QString AmountInWords(Currency amount)
{
    const std::int64_t grosze = toGrosze(amount);
    if (std::llabs(grosze) >= kGroszeLimit) {
        MoneyFormat figures;  // "1 000 000 000,00" on every machine
        return figures.formatNumber(Currency::fromRaw(grosze * 100), 2);
    }
    QString text = wordsOfGrosze(std::llabs(grosze));
    if (grosze < 0)
        text.prepend(QStringLiteral("minus "));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return breakIntoLines(text + QStringLiteral(" gr. "));
}

QString AmountInWords(double amount)
{
    return AmountInWords(Currency::fromDouble(amount));
}
