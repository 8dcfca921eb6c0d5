#pragma once
// The decisions of the discount dialogs that need no widget: the equivalent
// percentage of a list of discount rows and its text, which keys switch the
// name edit to the stored name, the material groups a window discount applies
// to, the rows a discount is applied to, and the statements over RABAT.

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

#include "common/Common.h"   // TZakres
#include "platform/db/Dataset.h"   // zdb::UpdateSql

// What TFRabat changes.
enum TTypRabat { trOkna, trDodatki, trUslugi };

// Bits of the material groups (bit n for SKRZYDLO.SYSTYP n).
enum : int { kSysPcw = 1, kSysAlu = 2, kSysDrewno = 4, kSysRolety = 8 };

namespace rabat {

// The equivalent percentage of the rows' percentages: stepped (the product of
// 1 + p/100) or added (1 + sum/100), minus one, times 100; 0 without rows.
double Rownowazny(const QList<double>& procenty, bool stopniowy);

// The text of the equivalent percentage: four decimals, at least ten wide,
// then " %" ("  -14,5000 %").
QString Tekst(double procent, QChar separator);

// A key that, while the name edit shows the displayed name, puts the row into
// edit and switches the edit to the stored name: Backspace, Space, Delete, a
// digit or a letter A to Z (Qt key codes).
bool KlawiszEdytujeNazwe(int key);

// The material bits of the ticked boxes.
int SysTyp(bool pcw, bool alu, bool drewno, bool rolety);

// A window whose current sash has this SYSTYP (NULL reads as 0) gets the
// discount under the material bits `maska`: values above 7 never do.
bool SysTypPasuje(const QVariant& systyp, int maska);

// The rows (visible row numbers) a discount goes to: with the range
// "Tylko zaznaczone pozycje" and fewer than two marks the current row only,
// else the marks in mark order; any other range every row, first to last.
std::vector<int> Wiersze(TZakres zakres, int liczbaWierszy, int biezacy, const QList<int>& zaznaczone);

// The parameter of the statements below that holds RABAT.TYP (named apart
// from the customer's own TYP, which a master customer row would fill in).
inline const QString kParametrTypu = QStringLiteral("RABAT_TYP");

// Whose RABAT rows a statement reads: the general ones (no window, add-on,
// document or customer), one customer's (:KLIENT_ID) of one :RABAT_TYP, or
// one document's (:DOKUMENT_ID) of one :RABAT_TYP.
enum class Wlasciciel { Ogolne, Klient, Dokument };

// The rows to edit, with the price-list item's name in :JEZYK as
// CENNIK_NAZWA, in RABAT_ID order (the general and the customer's rows).
QString SqlRabatow(Wlasciciel w);
// Only the percentages (column RABAT) of the same rows, in the same order:
// what the equivalent percentage is computed from.
QString SqlPoliczRabat(Wlasciciel w);
// Insert, change and delete of one RABAT row by RABAT_ID, every column.
zdb::UpdateSql ZapisRabatu();

}  // namespace rabat
