/*
 * Builds a modal dialog that collects a condition for marking price cells: what to compare, the
 * comparison sign and a value. The three inputs are read back through the header's getters, which
 * ask the widgets directly, so the caller has to read them while the dialog still exists. One
 * helper keeps the sign and the value usable only when the choice needs them, and the window's
 * placement is restored at construction and saved at destruction.
 */
#include "pricelist/UZaznaczTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/Guarded.h"

TFZaznacz::TFZaznacz(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FZaznacz"));
    setWindowTitle(QStringLiteral("Zaznacz"));
    setTextId(this, 617);
    zaznaczanie_cb = new QComboBox(this);
    zaznaczanie_cb->setObjectName(QStringLiteral("zaznaczanie_cb"));
    // The order is fixed: Zaznaczanie() casts the index straight to cennik::TZaznaczanie, so a new
    // entry must match that enum, and ids[] must stay parallel to this list.
    const QStringList pozycje{QStringLiteral("Wszystko"), QStringLiteral("Powierzchnia"), QStringLiteral("Szerokość"),
                              QStringLiteral("Wysokość"), QStringLiteral("Cena")};
    const int ids[] = {122, 618, 267, 268, 110};
    for (int i = 0; i < pozycje.size(); ++i)
        zaznaczanie_cb->addItem(UiLanguageCode == QLatin1String("PL") ? pozycje[i] : Translate(pozycje[i], ids[i]));
    zaznaczanie_cb->setCurrentIndex(1);
    znak_cb = new QComboBox(this);
    znak_cb->setObjectName(QStringLiteral("znak_cb"));
    // The leading blank is for display only; Znak() trims it, so " >=" is handed out as ">=".
    znak_cb->addItems({QStringLiteral(" >"), QStringLiteral(" >="), QStringLiteral(" ="), QStringLiteral(" <="), QStringLiteral(" <")});
    znak_cb->setCurrentIndex(0);
    wartosc_edit = new TKXNumEdit(this);
    wartosc_edit->setObjectName(QStringLiteral("wartosc_edit"));
    wartosc_edit->setPrecision(15);
    wartosc_edit->setMinimumWidth(100);
    Zaznacz_Btn = new QPushButton(QStringLiteral("Zaznacz"), this);
    Zaznacz_Btn->setObjectName(QStringLiteral("Zaznacz_Btn"));
    setTextId(Zaznacz_Btn, 617);
    Zaznacz_Btn->setDefault(true);
    Anuluj_Btn = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj_Btn->setObjectName(QStringLiteral("Anuluj_Btn"));
    setTextId(Anuluj_Btn, 13);
    platform::connectGuarded(Zaznacz_Btn, &QPushButton::clicked, this, [this] {
        // A value still being typed is taken.
        wartosc_edit->commitText();
        accept();
    });
    connect(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the initial setCurrentIndex(1), so that choice does not run the handler; the
    // constructor calls ustawDostepnosc itself for the starting state.
    platform::connectGuarded(zaznaczanie_cb, &QComboBox::currentIndexChanged, this, [this] {
        ustawDostepnosc();
        Zaznacz_Btn->setFocus();
    });

    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(zaznaczanie_cb, 1);
    wiersz->addWidget(znak_cb);
    wiersz->addWidget(wartosc_edit, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(Zaznacz_Btn);
    dol->addWidget(Anuluj_Btn);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(wiersz);
    uklad->addStretch(1);
    uklad->addLayout(dol);
    ustawDostepnosc();
    TranslateForm(this);
    adjustSize();
    RestoreFormPlacement(this);
}

TFZaznacz::~TFZaznacz()
{
    // An exception leaving a destructor would end the program, so a failed save is only shown.
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TFZaznacz::ustawDostepnosc()
{
    // Index 0 marks every cell and needs no condition; the starting index 1 enables both fields.
    const bool warunek = zaznaczanie_cb->currentIndex() > 0;
    znak_cb->setEnabled(warunek);
    wartosc_edit->setEnabled(warunek);
}
