#pragma once
// The dealer discount without a screen: the combined discount and the margin
// that cancels it, the keys a range takes from the price-list window's list,
// and the statement that writes the discounts into systems or into the items
// of price-list groups.

#include <QString>
#include <QStringList>
#include <optional>

#include "common/Common.h"
#include "pricelist/CennikHooks.h"

namespace zdb { class Database; class Transaction; }

namespace cennik {

// Text ids of this unit's messages.
enum : int {
    kTxtRabatMinus100 = 9904,   // "Rabat łączny -100 % nie jest dozwolony."
};

// ((1 + r1/100) x (1 + r2/100) - 1) x 100: -10 and -5 give -14.5.
double RabatLaczny(double r1, double r2);
// The margin that cancels a combined discount: (1 / (1 + laczny/100) - 1) x 100;
// nullopt for -100 %, which nothing cancels.
std::optional<double> MarzaZnoszaca(double laczny);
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
// a combined discount of -100 % raises AppError and writes nothing.
void ZapiszRabatDealerski(zdb::Database& db, zdb::Transaction& tr, bool grupy, const QStringList& klucze,
                          const RabatDealerski& r);

}  // namespace cennik
