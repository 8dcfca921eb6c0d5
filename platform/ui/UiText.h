#pragma once
// Texts of the platform widgets in the interface language. The program's
// translator (common/Translate.h) installs itself here; without it the Polish
// source text is used.

#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

// Each set... below installs its function and returns the one it replaces.
std::function<QString(const QString& text, int id)> setTranslator(std::function<QString(const QString& text, int id)> translator);
// The text of `id`, `text` (the Polish source) when no translator is installed.
QString Translate(const QString& text, int id);

// The interface language ("PL" until the program installs its own answer).
std::function<QString()> setLanguageSource(std::function<QString()> source);
QString interfaceLanguage();

// Money and floating numbers with two decimals in the program's money format
// (common/Money.h installs it); without it "1234.56".
std::function<QString(const QVariant& value)> setMoneyFormatter(std::function<QString(const QVariant& value)> formatter);
QString formatMoney(const QVariant& value);

// What a number shown to the user is; each kind has its own format in the
// program (common/Money.h installs the formatter):
// - Number: as the value comes, shortest form, no grouping ("777,6", "1400");
//   also what an editor shows for a number being typed;
// - Money: grouped, two decimals ("1 162,32");
// - Rate: an exchange rate, grouped, four decimals or more as the value holds
//   them ("4,2800", "4,28345");
// - Percent, Quantity: up to four decimals ("-12,5", "2");
// - Size: millimetres, areas and lengths, up to three decimals ("1400", "1,406").
enum class NumberKind { Number, Money, Rate, Percent, Quantity, Size };

// `decimals` >= 0 fixes the number of decimals (the kind keeps its grouping).
using NumberFormatter = std::function<QString(const QVariant& value, NumberKind kind, int decimals)>;
NumberFormatter setNumberFormatter(NumberFormatter formatter);
// A number (double, Currency, integer) as the program shows it; empty for
// null; other values as their text. Without a formatter: a point, no grouping.
QString formatNumber(const QVariant& value, NumberKind kind = NumberKind::Number, int decimals = -1);

// Typed input of a number -> its plain form ("-1234.5": a point, no
// grouping), which the datasets read exactly; false when it is no number.
using NumberReader = std::function<bool(const QString& typed, QString& plain)>;
NumberReader setNumberReader(NumberReader reader);
bool readNumber(const QString& typed, QString& plain);

}  // namespace platform
