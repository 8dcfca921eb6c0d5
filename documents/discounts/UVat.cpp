/*
 * Builds the dialog in which one VAT rate is picked or typed. The constructor does all the work:
 * it creates and lays out the widgets, fills the combo box from the rate table through the
 * caller's transaction and translates the captions last, when all widgets exist. Typed text is
 * neither checked nor stored here; the two buttons only close the dialog, and the text left in the
 * combo box is the result.
 */
#include "documents/discounts/UVat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "common/Slowniki.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/UiText.h"

TFVat::TFVat(zdb::Database& db, zdb::Transaction& tr, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FVat"));
    setWindowTitle(QStringLiteral("VAT"));
    setTextId(this, 113);
    auto* etykieta = new QLabel(QStringLiteral("VAT"), this);
    etykieta->setObjectName(QStringLiteral("Label1"));
    setTextId(etykieta, 113);
    VAT_CB = new QComboBox(this);
    VAT_CB->setObjectName(QStringLiteral("VAT_CB"));
    VAT_CB->setEditable(true);
    VAT_CB->setMinimumWidth(90);
    etykieta->setBuddy(VAT_CB);
    auto* procent = new QLabel(QStringLiteral("%"), this);
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn, PrzyciskOk::Domyslny);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(etykieta);
    wiersz->addWidget(VAT_CB, 1);
    wiersz->addWidget(procent);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(wiersz);
    uklad->addStretch(1);
    uklad->addLayout(dol);

    // The rates of the VAT table, ascending; none chosen.
    VAT_CB->clear();
    for (double stawka : TSlowniki(db, &tr).StawkiVat())
        VAT_CB->addItem(platform::formatNumber(stawka, platform::NumberKind::Percent));
    // Adding the first item to an empty combo box makes it current, so selection and text are
    // cleared after the loop. OK without a choice thus leaves an empty text.
    VAT_CB->setCurrentIndex(-1);
    VAT_CB->setEditText(QString());
    TranslateForm(this);
}
