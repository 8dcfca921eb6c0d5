#pragma once
// The VAT rate of a whole document: the rate typed or chosen in TFVat is read
// as a number and written to every window position, add-on and service of the
// document as a bound value.

#include <QString>
#include <optional>

class TDokumentMainServices;

// Text id of the message for a rate that is not a number from 0 to 100.
enum : int { kTxtZlaStawkaVat = 9500 };   // "Nieprawidłowa stawka VAT: %1"

// The rate of `tekst`: digits with a comma or a point before the decimals,
// from 0 to 100; blanks around it are ignored. Anything else (also an empty
// text) gives no value.
std::optional<double> ParsujVat(const QString& tekst);

// Sets VAT of every OKNO and DODATEK row of the document (both kinds of
// DODATEK) in the default transaction.
void ZmienVatDokumentu(TDokumentMainServices& main, int dokumentId, double vat);
