/*
 * Asks for a document number in a small dialog and leaves it split in cyfry and reszta for the
 * caller. PodzielNumer does the split each time editing finishes, and done() repeats it on
 * acceptance, so both parts match the text when the dialog closes with OK.
 */
#include "documents/window/UDokSzuk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/window/BazDokLogika.h"
#include "platform/ui/Guarded.h"

TFDokSzuk::TFDokSzuk(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FDokSzuk"));
    setWindowTitle(QStringLiteral("Szukaj"));
    setTextId(this, 173);
    auto* v = new QVBoxLayout(this);
    auto* l = new QLabel(QStringLiteral("Nr dokumentu"), this);
    setTextId(l, 179);
    v->addWidget(l);
    nr_edit = new QLineEdit(this);
    nr_edit->setObjectName(QStringLiteral("nr_edit"));
    nr_edit->setMaxLength(60);
    v->addWidget(nr_edit);
    auto* h = new QHBoxLayout;
    h->addStretch();
    PrzyciskiOkAnuluj(this, OK_btn, Anuluj_btn, PrzyciskOk::Domyslny, "OK_btn", "Anuluj_btn");
    h->addWidget(OK_btn);
    h->addWidget(Anuluj_btn);
    v->addLayout(h);
    platform::connectGuarded(OK_btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_btn, &QPushButton::clicked, this, &QDialog::reject);
    platform::connectGuarded(nr_edit, &QLineEdit::editingFinished, this, &TFDokSzuk::nr_editExit);
    TranslateForm(this);
    resize(260, 110);
}

void TFDokSzuk::nr_editExit()
{
    const TNumerSzukany n = PodzielNumer(nr_edit->text());
    cyfry = n.cyfry;
    reszta = n.reszta;
}

void TFDokSzuk::done(int r)
{
    // Taking the focus from nr_edit ends a pending edit before the dialog closes. This happens on
    // Anuluj as well, so changed parts alone do not mean the user accepted.
    OK_btn->setFocus();
    if (r == QDialog::Accepted) nr_editExit();
    QDialog::done(r);
}
