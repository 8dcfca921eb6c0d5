/*
 * Builds a search dialog of five edits whose contents turn to upper case while the user types.
 * Each change of text runs zmiana, which passes the five texts to klient::moznaSzukac and enables
 * the search button by its answer. The class runs no query: it closes with accept or reject and
 * leaves the texts in its public edits.
 */
#include "documents/customers/UKlientSzukaj.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/customers/KlientLogika.h"
#include "platform/ui/Guarded.h"

TFKlientSzukaj::TFKlientSzukaj(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FKlientSzukaj"));
    setWindowTitle(QStringLiteral("Szukaj"));
    setTextId(this, 173);
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto edit = [&](const char* name, const QString& caption, int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(240);
        // Upper case as typed: the list compares the upper-cased columns.
        platform::connectGuarded(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // QLineEdit::setText does not emit textEdited, so the handler does not call itself. It
            // does move the cursor to the end, hence the saved position: typing "b" between A and
            // C gives "ABC" with the cursor still after the B.
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
        // Uses textChanged and not textEdited, so the button also follows text set from code.
        platform::connectGuarded(e, &QLineEdit::textChanged, this, &TFKlientSzukaj::zmiana);
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        setTextId(l, id);
        form->addRow(l, e);
        return e;
    };
    Nazwa_Edit = edit("Nazwa_Edit", QStringLiteral("&Nazwa"), 56);
    Adres_Edit = edit("Adres_Edit", QStringLiteral("&Adres"), 57);
    Miasto_Edit = edit("Miasto_Edit", QStringLiteral("&Miasto"), 58);
    Nip_Edit = edit("Nip_Edit", QStringLiteral("N&IP"), 61);
    Kraj_Edit = edit("Kraj_Edit", QStringLiteral("&Kraj"), 398);
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Ok_btn = new QPushButton(QStringLiteral("Szukaj"), this);
    Ok_btn->setObjectName(QStringLiteral("Ok_btn"));
    setTextId(Ok_btn, 173);
    Ok_btn->setDefault(true);
    // The edits start empty and send no change signal, so the initial state has to be set by hand.
    Ok_btn->setEnabled(false);
    Anuluj_btn = new QPushButton(QStringLiteral("Anuluj"), this);
    Anuluj_btn->setObjectName(QStringLiteral("Anuluj_btn"));
    setTextId(Anuluj_btn, 13);
    buttons->addWidget(Ok_btn);
    buttons->addWidget(Anuluj_btn);
    lay->addLayout(buttons);
    platform::connectGuarded(Ok_btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_btn, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this);
}

// Reads all five edits, so it may run only once the constructor has created them; nothing sets a
// text before that.
void TFKlientSzukaj::zmiana()
{
    Ok_btn->setEnabled(klient::moznaSzukac(
        {Nazwa_Edit->text(), Adres_Edit->text(), Miasto_Edit->text(), Nip_Edit->text(), Kraj_Edit->text()}));
}
