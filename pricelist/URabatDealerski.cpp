/*
 * Takes two dealer discounts and a margin, can work out the margin that cancels the discounts, and
 * writes the result to the database for the chosen systems or price-list groups. The caller sets
 * the group number and the keys before showing the dialog, since both are read only when OK is
 * pressed. Values go from the edits through a shared limit check into one record, which is then
 * stored in a single transaction step. The combined discount on the form is display only and is
 * recomputed from the two edits when needed.
 */
#include "pricelist/URabatDealerski.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"
#include "pricelist/RabatDealerskiLogika.h"
#include "pricelist/ZakresPrzeceny.h"

TFRabatDealerski::TFRabatDealerski(zdb::Database& db, zdb::Transaction& tr, QWidget* owner)
    : QDialog(owner), m_db(db), m_tr(tr)
{
    setObjectName(QStringLiteral("FRabatDealerski"));
    setWindowTitle(QStringLiteral("Rabat dealerski"));
    setTextId(this, 465);
    // Gives the three number fields the same format, start value and width; the object name is the
    // only difference.
    auto numer = [this](const char* nazwa) {
        auto* e = new TKXNumEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setPrecision(8);
        e->setDigits(4);
        e->setValue(0);
        e->setMinimumWidth(80);
        return e;
    };
    auto* rabatLbl = new QLabel(QStringLiteral("Rabat dealerski"), this);
    rabatLbl->setObjectName(QStringLiteral("Rabat1_Label"));
    setTextId(rabatLbl, 465);
    Rabat1_Edit = numer("Rabat1_Edit");
    Rabat2_Edit = numer("Rabat2_Edit");
    Rabat_label = new QLabel(QStringLiteral("0"), this);
    Rabat_label->setObjectName(QStringLiteral("Rabat_label"));
    Rabat_label->setMinimumWidth(90);
    auto* marzaLbl = new QLabel(QStringLiteral("Marża"), this);
    marzaLbl->setObjectName(QStringLiteral("Marza_Label"));
    setTextId(marzaLbl, 431);
    marza_Edit = numer("marza_Edit");
    policz_sb = new QToolButton(this);
    policz_sb->setObjectName(QStringLiteral("policz_sb"));
    policz_sb->setText(QStringLiteral("="));
    rabatSystemu_cb = new QCheckBox(QStringLiteral("Użyj rabatu i marży systemu."), this);
    rabatSystemu_cb->setObjectName(QStringLiteral("rabatSystemu_cb"));
    setTextId(rabatSystemu_cb, 9914);
    const cennik::ZakresPrzeceny z = cennik::BudujZakresPrzeceny(this);
    zakres_RG = z.grupa;
    zaznaczone_RB = z.zaznaczone;
    wszystkie_RB = z.wszystkie;
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);

    // The combined discount follows when a field is left, not with each key typed.
    platform::connectGuarded(Rabat1_Edit, &TKXNumEdit::exited, this, [this] { pokazLaczny(); });
    platform::connectGuarded(Rabat2_Edit, &TKXNumEdit::exited, this, [this] { pokazLaczny(); });
    platform::connectGuarded(policz_sb, &QToolButton::clicked, this, [this] { policz(); });
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, [this] { zapisz(); });
    connect(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    auto* siatka = new QGridLayout;
    siatka->addWidget(rabatLbl, 0, 0);
    siatka->addWidget(Rabat1_Edit, 0, 1);
    siatka->addWidget(new QLabel(QStringLiteral("% ,"), this), 0, 2);
    siatka->addWidget(Rabat2_Edit, 0, 3);
    siatka->addWidget(new QLabel(QStringLiteral("%   ="), this), 0, 4);
    siatka->addWidget(Rabat_label, 0, 5);
    siatka->addWidget(marzaLbl, 1, 0);
    siatka->addWidget(marza_Edit, 1, 1);
    siatka->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    siatka->addWidget(policz_sb, 1, 3, Qt::AlignLeft);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addWidget(rabatSystemu_cb);
    uklad->addWidget(zakres_RG);
    uklad->addLayout(dol);
    // Starts in systems mode with the check box hidden; PokazRabatDealerski sets the real mode
    // before the dialog is shown.
    setGRRabat(0);
    TranslateForm(this);
}

// Any value other than 0 means groups. Only then is the check box offered, because using the
// system's own discount and margin makes sense for items below a system.
void TFRabatDealerski::setGRRabat(int g)
{
    m_grRabat = g;
    rabatSystemu_cb->setVisible(g != 0);
    rabatSystemu_cb->setEnabled(g != 0);
}

void TFRabatDealerski::pokazLaczny()
{
    const double laczny = cennik::RabatLaczny(Rabat1_Edit->value(), Rabat2_Edit->value());
    Rabat_label->setText(platform::formatNumber(laczny, platform::NumberKind::Percent) + QStringLiteral(" %"));
}

void TFRabatDealerski::policz()
{
    // Takes over text still being typed, so that the label and the margin are computed from the
    // same two values.
    Rabat1_Edit->commitText();
    Rabat2_Edit->commitText();
    pokazLaczny();
    marza_Edit->setFocus();
    // The result is optional: there is no margin to offer when the discounts cannot be cancelled,
    // so it must be tested before it is dereferenced.
    const auto marza = cennik::MarzaZnoszaca(cennik::RabatLaczny(Rabat1_Edit->value(), Rabat2_Edit->value()));
    // The margin is passed as 0 because the old one is about to be replaced and must not influence
    // the check. On refusal marza_Edit keeps its value.
    if (!marza || !cennik::RabatDealerskiDozwolony(Rabat1_Edit->value(), Rabat2_Edit->value(), 0)) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), cennik::TekstRabatPonizej100());
        return;
    }
    marza_Edit->setValue(*marza);
}

void TFRabatDealerski::zapisz()
{
    // Includes the margin, which policz does not commit; all three must be current before the
    // record below is built.
    for (TKXNumEdit* e : {Rabat1_Edit, Rabat2_Edit, marza_Edit}) e->commitText();
    // Kept in the public member, so the chosen range can still be read from the dialog after it
    // closes.
    zakres = cennik::WybranyZakres(zaznaczone_RB);
    const cennik::RabatDealerski r{Rabat1_Edit->value(), Rabat2_Edit->value(), marza_Edit->value(),
                                   rabatSystemu_cb->isChecked()};
    // Checked before the transaction is started, so a refused entry leaves the database alone and
    // the user can correct it.
    if (!cennik::RabatDealerskiDozwolony(r.rabat1, r.rabat2, r.marza)) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), cennik::TekstRabatPonizej100());
        return;   // stays open
    }
    try {
        m_tr.ensureStarted();
        // The flag selects groups or systems, and KluczeZakresu reduces the window's keys to the
        // chosen range. The keys must therefore be of the kind the flag names.
        cennik::ZapiszRabatDealerski(m_db, m_tr, m_grRabat != 0, cennik::KluczeZakresu(klucze, zakres), r);
        m_tr.commitRetaining();
    } catch (const std::exception& e) {
        // An error in the rollback is dropped in favour of the original one, which is shown next.
        try { m_tr.rollbackRetaining(); } catch (const std::exception&) {}
        ShowError(platform::errorText(e));
    }
    accept();
}

bool PokazRabatDealerski(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, int grRabat,
                         const cennik::CennikDialogs::Klucze& klucze)
{
    TFRabatDealerski f(db, tr, owner);
    // Mode and keys are handed over together before exec; klucze has to match grRabat, with system
    // keys for 0 and group keys otherwise.
    f.setGRRabat(grRabat);
    f.klucze = klucze;
    return f.exec() == QDialog::Accepted;
}
