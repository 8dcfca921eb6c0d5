#pragma once
// The "Zakres" box of the mark-down and the dealer-discount dialogs: only the
// marked rows (chosen at first) or every row of the price-list window's list.
// Which keys a range takes is KluczeZakresu (RabatDealerskiLogika.h).

#include "common/Common.h"

class QGroupBox;
class QRadioButton;
class QWidget;

namespace cennik {

struct ZakresPrzeceny {
    QGroupBox* grupa = nullptr;          // zakres_RG
    QRadioButton* zaznaczone = nullptr;  // zaznaczone_RB
    QRadioButton* wszystkie = nullptr;   // wszystkie_RB
};

// Builds the box in `parent` (the caller lays it out).
ZakresPrzeceny BudujZakresPrzeceny(QWidget* parent);
// The range the box shows.
TZakres WybranyZakres(const QRadioButton* zaznaczone);

}  // namespace cennik
