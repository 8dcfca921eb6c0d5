#pragma once
// A number as plain float formatting writes it: up to 15 significant digits,
// no trailing zeros, the format's decimal separator ("-10", "-2,5", "23").

#include <QString>

#include "common/Money.h"

inline QString LiczbaTekst(double v, const MoneyFormat& format)
{
    QString s = QString::number(v, 'g', 15);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s.replace(QLatin1Char('.'), format.decimalSeparator);
}
