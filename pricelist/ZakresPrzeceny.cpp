/*
 * Builds a group box with two radio buttons, and turns their state into the range a price change
 * applies to.
 */
#include "pricelist/ZakresPrzeceny.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Translate.h"

namespace cennik {

ZakresPrzeceny BudujZakresPrzeceny(QWidget* parent)
{
    ZakresPrzeceny z;
    z.grupa = new QGroupBox(QStringLiteral("Zakres"), parent);
    z.grupa->setObjectName(QStringLiteral("zakres_RG"));
    setTextId(z.grupa, 458);
    const bool pl = UiLanguageCode == QLatin1String("PL");
    z.zaznaczone = new QRadioButton(pl ? QStringLiteral("Tylko zaznaczone pozycje") : Translate(QString(), 199), z.grupa);
    z.zaznaczone->setObjectName(QStringLiteral("zaznaczone_RB"));
    z.wszystkie = new QRadioButton(pl ? QStringLiteral("Wszystkie pozycje") : Translate(QString(), 122), z.grupa);
    z.wszystkie->setObjectName(QStringLiteral("wszystkie_RB"));
    // Radio buttons with the same parent exclude each other, so one is checked from the start and
    // the other clears it. WybranyZakres therefore needs to look at this button alone.
    z.zaznaczone->setChecked(true);
    auto* rg = new QVBoxLayout(z.grupa);
    rg->addWidget(z.zaznaczone);
    rg->addWidget(z.wszystkie);
    return z;
}

TZakres WybranyZakres(const QRadioButton* zaznaczone)
{
    return zaznaczone->isChecked() ? zZaznaczone : zWszystko;
}

}  // namespace cennik
