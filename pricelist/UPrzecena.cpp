/*
 * Asks for a mark-down percentage and the range it applies to, and hands both back without
 * changing any price itself. OK and Enter in the value field lead to the same click handler, which
 * takes over the typed text, checks it and closes the dialog only when it is allowed. The result
 * is read from the controls after the modal loop, while the dialog object still exists.
 */
#include "pricelist/UPrzecena.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "pricelist/RabatDealerskiLogika.h"
#include "pricelist/ZakresPrzeceny.h"

namespace {

// Enter in the value presses OK.
class EnterNaOK : public QObject {
public:
    // The button is only borrowed; the parent owns the filter and deletes it with the dialog.
    EnterNaOK(QPushButton* ok, QObject* parent) : QObject(parent), m_ok(ok) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Qt reports the main key as Key_Return and the one on the numeric keypad as
            // Key_Enter, so both are tested.
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Moves the focus out of the value field before the click, as a mouse click on the
                // button usually would.
                m_ok->setFocus();
                m_ok->click();
                // The key counts as handled. If it went on, the dialog could react to Enter itself
                // and press a button a second time.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    QPushButton* m_ok;
};

}  // namespace

TFPrzecena::TFPrzecena(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FPrzecena"));
    setWindowTitle(QStringLiteral("Przecena"));
    setTextId(this, 83);
    auto* etykieta = new QLabel(QStringLiteral("Wartość przeceny:"), this);
    etykieta->setObjectName(QStringLiteral("Wartosc_Label"));
    setTextId(etykieta, 83);
    Wartosc_edit = new TKXNumEdit(this);
    Wartosc_edit->setObjectName(QStringLiteral("Wartosc_edit"));
    Wartosc_edit->setPrecision(4);
    Wartosc_edit->setDigits(4);
    Wartosc_edit->setValue(0);
    Wartosc_edit->setMinimumWidth(90);
    etykieta->setBuddy(Wartosc_edit);
    const cennik::ZakresPrzeceny z = cennik::BudujZakresPrzeceny(this);
    zakres_RG = z.grupa;
    zaznaczone_RB = z.zaznaczone;
    wszystkie_RB = z.wszystkie;
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, [this] {
        // Must come before wartosc() is read, so that the check and the caller see the text just
        // typed and not the previous value.
        Wartosc_edit->commitText();
        // A mark-down of -100 % or below would leave prices zero or negative: refused, the dialog stays.
        if (!cennik::ProcentDozwolony(wartosc())) {
            platform::messageService().show(platform::MessageIcon::Error, windowTitle(), cennik::TekstPrzecenaZeruje());
            Wartosc_edit->setFocus();
            return;
        }
        accept();
    });
    connect(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    Wartosc_edit->installEventFilter(new EnterNaOK(OK_Btn, this));

    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(etykieta);
    wiersz->addWidget(Wartosc_edit, 1);
    wiersz->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(wiersz);
    uklad->addWidget(zakres_RG);
    uklad->addLayout(dol);
    TranslateForm(this);
}

// One button is enough to tell the range, as the group offers two choices.
TZakres TFPrzecena::zakres() const { return cennik::WybranyZakres(zaznaczone_RB); }

std::optional<PrzecenaWynik> PokazPrzecene(QWidget* owner, const QString& caption)
{
    TFPrzecena f(owner);
    // Overrides the translated title set by the constructor; error messages also use it, since
    // they take windowTitle().
    if (!caption.isEmpty()) f.setWindowTitle(caption);
    // Cancel or closing the window gives no value at all, which the caller can tell apart from an
    // accepted mark-down of 0.
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return PrzecenaWynik{f.wartosc(), f.zakres()};
}
