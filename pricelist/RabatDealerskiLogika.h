#pragma once
// The dealer discount without a screen: the combined discount and the margin
// that cancels it, the keys a range takes from the price-list window's list,
// and the statement that writes the discounts into systems or into the items
// of price-list groups; and the rule that a mark-down, a discount or a margin
// leaves no price zero or negative.

#include <QString>
#include <QStringList>
#include <optional>

#include "common/Common.h"
#include "pricelist/CennikHooks.h"

namespace zdb { class Database; class Transaction; }

namespace cennik {

// Text ids of this unit's messages.
enum : int {
    kTxtPrzecenaZeruje = 10100,    // "Ta przecena dałaby cenę zerową lub ujemną."
    kTxtRabatPonizej100 = 10101,   // "Rabat ani marża nie może wynosić -100 % lub mniej: ..."
};
// The two messages, translated.
QString TekstPrzecenaZeruje();
QString TekstRabatPonizej100();

// ((1 + r1/100) x (1 + r2/100) - 1) x 100: -10 and -5 give -14.5.
double RabatLaczny(double r1, double r2);
// The margin that cancels a combined discount: (1 / (1 + laczny/100) - 1) x 100;
// nullopt at -100 % or below, where no price is left to restore.
std::optional<double> MarzaZnoszaca(double laczny);
// Whether a percentage applied to a price (price x (1 + p/100): a mark-down,
// a discount or a margin) leaves every price of its sign and not zero: p above -100.
bool ProcentDozwolony(double procent);
// The dealer discount's rule: both discounts and the margin above -100 %.
bool RabatDealerskiDozwolony(double rabat1, double rabat2, double marza);
// The keys of a range: every row for zWszystko, else the marked rows, or the
// current one when none is marked (none when the list is empty).
QStringList KluczeZakresu(const CennikDialogs::Klucze& klucze, TZakres zakres);

struct RabatDealerski {
    double rabat1 = 0;
    double rabat2 = 0;
    double marza = 0;
    bool rabatSystemu = false;
};
// Writes the discounts and margin into the systems (grupy false; SYSTEM by
// SYS_SYMBOL) or into every item of the groups (CENNIK by GRUPA_SYMBOL, with
// RABAT_SYSTEMU), in `tr`, values bound. An empty key list writes nothing;
// a discount or margin of -100 % or less raises AppError and writes nothing.
void ZapiszRabatDealerski(zdb::Database& db, zdb::Transaction& tr, bool grupy, const QStringList& klucze,
                          const RabatDealerski& r);

}  // namespace cennik
