/*
 * Lets the user change the currency and rate of a document header. The constructor fills the boxes
 * from the currency table and the header row; after that a change of currency copies the table's
 * rate into the rate box. The header is written only in accept, which checks the input, puts both
 * fields into the dataset and posts them, and closes the dialog only when the post succeeded.
 */
#include "documents/discounts/UWaluta.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "common/Money.h"
#include "common/Slowniki.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/invoices/FakturaLogika.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace {

QString tekstKursu(double k)
{
    return ProgramMoneyFormat().formatKind(k, platform::NumberKind::Rate);
}

}  // namespace

TFWaluta::TFWaluta(TDokumentMainServices& main, zdb::Dataset& dokument, QWidget* owner)
    : QDialog(owner), m_dokument(dokument)
{
    setObjectName(QStringLiteral("FWaluta"));
    setWindowTitle(QStringLiteral("Waluta"));
    setTextId(this, 37);
    auto* lWal = new QLabel(QStringLiteral("Waluta"), this);
    setTextId(lWal, 37);
    auto* lKurs = new QLabel(QStringLiteral("Kurs"), this);
    setTextId(lKurs, 39);
    WALUTA_CB = new QComboBox(this);
    WALUTA_CB->setObjectName(QStringLiteral("WALUTA_CB"));
    Kurs_Edit = new QLineEdit(this);
    Kurs_Edit->setObjectName(QStringLiteral("Kurs_Edit"));
    Wal1_label = new QLabel(this);
    Wal1_label->setObjectName(QStringLiteral("Wal1_label"));
    lWal->setBuddy(WALUTA_CB);
    lKurs->setBuddy(Kurs_Edit);
    OK_Btn = new QPushButton(QStringLiteral("OK"), this);
    OK_Btn->setDefault(true);
    Anuluj_Btn = new QPushButton(QStringLiteral("Anuluj"), this);
    setTextId(Anuluj_Btn, 13);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, &TFWaluta::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    auto* siatka = new QGridLayout;
    siatka->addWidget(lWal, 0, 0);
    siatka->addWidget(WALUTA_CB, 0, 1);
    siatka->addWidget(lKurs, 1, 0);
    siatka->addWidget(Kurs_Edit, 1, 1);
    siatka->addWidget(Wal1_label, 1, 2);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addStretch(1);
    uklad->addLayout(dol);

    Wal1_label->setText(main.WalutaPodstawowa());
    // The rate travels as the item's data, so the handler below can fill the rate box without
    // another query.
    for (const TWalutaKurs& w : TSlowniki(main.IBDatabase1(), &main.IBTransaction1()).Waluty())
        WALUTA_CB->addItem(w.waluta, w.kurs);
    // findText gives -1 for a currency missing from the table. Nothing is selected then, and
    // accept refuses until the user picks one.
    WALUTA_CB->setCurrentIndex(WALUTA_CB->findText(m_dokument.field(QStringLiteral("WALUTA")).asString()));
    Kurs_Edit->setText(tekstKursu(m_dokument.field(QStringLiteral("KURS")).asDouble()));
    // Connected only after the boxes hold the header's values. Earlier, filling the list would
    // fire the signal and the document's own rate could be lost to the one from the table. Index
    // -1 means no selection and leaves the rate alone.
    platform::connectGuarded(WALUTA_CB, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) Kurs_Edit->setText(tekstKursu(WALUTA_CB->itemData(i).toDouble()));
    });
    TranslateForm(this);
}

void TFWaluta::accept()
{
    bool ok = false;
    QString wpisany;
    // ok starts as false and stays so when readTyped rejects the text, so one test below covers
    // both an unreadable text and a failed conversion.
    const double kurs = ProgramMoneyFormat().readTyped(Kurs_Edit->text(), wpisany) ? QLocale::c().toDouble(wpisany, &ok) : 0.0;
    // Written as !(kurs > 0) instead of kurs <= 0 so that a NaN is refused too.
    if (!ok || !(kurs > 0) || WALUTA_CB->currentIndex() < 0) {
        platform::messageService().show(
            platform::MessageIcon::Warning, windowTitle(),
            Translate(QStringLiteral("Kurs waluty musi być większy od zera."), TFakturaLogika::kTxtUjemnyKurs));
        Kurs_Edit->setFocus();
        return;
    }
    // A refused change is shown and undone; the dialog stays open (accept is
    // also reached through Enter, outside any connection).
    const bool zapisane = platform::runGuarded(this, [&] {
        // The header may already be under edit in the calling window; then the values join that
        // edit, and the post below saves it as a whole.
        if (!m_dokument.isEditing()) m_dokument.edit();
        m_dokument.field(QStringLiteral("WALUTA")).setString(WALUTA_CB->currentText());
        m_dokument.field(QStringLiteral("KURS")).setDouble(kurs);
        m_dokument.post();
    });
    if (!zapisane) {
        // A failed post leaves the row under edit. Cancelling puts the old values back, so the
        // dialog and the header do not drift apart.
        if (m_dokument.isEditing()) m_dokument.cancel();
        return;
    }
    QDialog::accept();
}
