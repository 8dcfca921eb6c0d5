#pragma once
// Money rounding, percentage cascading and the program's number format.
//
// MoneyFormat is an explicit formatter object (separators and currency
// string), never the process locale, so amounts look the same on every
// machine and tests can pin them. The program keeps one process-wide format,
// ProgramMoneyFormat(); its currency string follows the open document (the
// document window and the invoice window set it and restore it).

#include "platform/db/Currency.h"
#include "platform/ui/UiText.h"

#include <QDate>
#include <QList>
#include <QString>

// Two decimals, halves away from zero, exactly on the four-decimal value
// (2.345 -> 2.35, -2.345 -> -2.35, 0.0049 -> 0).
Currency RoundMoney(Currency x);

// Integer roundings of a double; Int() truncates towards zero.
// RoundUp: Int(x) + 1 when Frac(x) > 0 (the ceiling).
// RoundHalfUp: Int(x) + 1 when Frac(x) >= 0.5. RoundHalfDown: when Frac(x) > 0.5.
// A value that is not finite or does not fit an int raises std::domain_error.
int RoundUp(double x);
int RoundHalfUp(double x);
int RoundHalfDown(double x);

// mode 1: the product of (1 + v/100) (stepwise discounts); any other mode:
// 1 + (sum of v)/100. An empty list gives 1.
double CombinePercents(const QList<double>& values, int mode);

class MoneyFormat {
public:
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char(' ');
    // Written after the amount with one blank between: "1 234,56 PLN".
    QString currencyString = QStringLiteral("PLN");

    // "1 234,56": thousands grouped, `decimals` (0..4) decimals, halves away from zero.
    QString formatNumber(Currency v, int decimals = 2) const;
    // "1 234,56 PLN", "-1 234,56 PLN".
    QString formatCurrency(Currency v, int decimals = 2) const;

    // Doubles: the value is first cut to `precision` significant digits, then
    // rounded to `digits` decimals with halves away from zero (2.675 -> 2.68).
    QString formatFixed(double v, int precision, int digits) const;     // "1234,56"
    QString formatNumber(double v, int precision, int digits) const;    // "1 234,56"
    QString formatCurrency(double v, int precision, int digits) const;  // "1 234,56 PLN"

    // A number of a kind (platform/ui/UiText.h) in this format; `decimals` >= 0
    // fixes the decimals. Doubles are first cut to 15 significant digits.
    QString formatKind(double v, platform::NumberKind kind, int decimals = -1) const;
    QString formatKind(Currency v, platform::NumberKind kind, int decimals = -1) const;

    // Typed input of a number -> its plain form ("-1234.5"), false when it is
    // no number. Blanks, this format's thousand separator and a trailing
    // currency string are skipped; the decimal separator is this format's,
    // and a point is taken too where it cannot be a thousand separator.
    bool readTyped(const QString& text, QString& plain) const;

    // Reads a number written with this format: blanks, thousand separators and
    // a trailing currency string are ignored; the decimal separator must be this
    // format's. False on anything else.
    bool parse(const QString& text, double& out) const;
    bool parse(const QString& text, Currency& out) const;

private:
    QString group(const QString& intDigits) const;
    QString stripForParse(const QString& text, bool& ok) const;
};

// The process-wide format (main thread).
MoneyFormat& ProgramMoneyFormat();
// Makes the platform widgets show and read numbers and money in that format
// (InstallProgramServices calls it; without it they use a point and no grouping).
void InstallNumberFormats();

// The program's short date format (QDate::toString pattern, main thread), used
// wherever a printout writes a date: "dd.MM.yyyy" unless changed.
QString& ProgramShortDateFormat();
// A date in that format; an invalid date gives an empty text.
QString FormatShortDate(const QDate& date);
