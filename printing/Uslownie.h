#pragma once
// Amounts written in Polish words ("słownie") for the printed offers, orders
// and invoices. The words always name złoty and grosze, whatever the language
// and currency of the document.
//
// The amount is rounded to grosze first, as the printed figures are. Amounts
// from 0,00 to 999 999 999,99 are written in words (a negative amount as
// "minus " and the words of its value); larger amounts are written in figures
// ("1 000 000 000,00"), never in wrong words.

#include "platform/db/Currency.h"

#include <QString>

// The words of one group of three characters (hundreds, tens, units). A
// character that is not a digit 1-9 in its place (a blank, "0", a decimal
// separator, a sign) gives no word. Every word ends with one blank.
QString GroupInWords(const QString& threeChars);

// The words of a non-negative amount below 1 000 000 000 before line
// breaking, each with its trailing blank, grosze included ("zero " for none),
// without the " gr. " ending. Outside that range: an empty text.
QString AmountWords(Currency amount);

// The whole text: the words and " gr. " laid out in three lines of 60, 80 and
// 80 characters and joined again with one blank between the lines.
QString AmountInWords(Currency amount);
QString AmountInWords(double amount);
