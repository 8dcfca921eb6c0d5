/*
 * Builds a dialog with four discount pages for one document and decides on closing what happens to
 * the edits. The lists and the document row belong to the TFDokumentDM passed in, while the dialog
 * owns just the four counting queries. The constructor has the frames created, attaches list, flag
 * and query to each, and then computes the totals. Both buttons end in done, which posts on accept
 * and cancels otherwise.
 */
#include "documents/discounts/UDokRabat.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/DokumentDM.h"
#include "documents/discounts/RabatLogika.h"
#include "documents/discounts/UFrameRabat.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Guarded.h"

TFDokRabat::TFDokRabat(QWidget* owner, TFDokumentDM& dm)
    : QDialog(owner), PoliczRabatOkna_IBQ(dm.mainDM().IBDatabase1()),
      PoliczRabatDodatki_IBQ(dm.mainDM().IBDatabase1()), PoliczRabatUslugi_IBQ(dm.mainDM().IBDatabase1()),
      PoliczRabatDok_IBQ(dm.mainDM().IBDatabase1()), m_dm(dm)
{
    setObjectName(QStringLiteral("FDokRabat"));
    setWindowTitle(QStringLiteral("Rabat/Dopłata do całości"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // The last number is the group used for the counting query, and it differs from the page
    // order: the first page has 1 and the last has 0. The loops below take the pointers from the
    // entry itself, so reordering entries moves pages without mixing up their data.
    const TZakladkaRabatu zakladki[] = {
        {&FrameRabatOkna, "FrameRabatOkna", "Okna_Tab", "Okna", 544, &dm.DokOknaRabat_IBQ, "OKNO_RABAT_STOPNIOWY",
         &PoliczRabatOkna_IBQ, "PoliczRabatOkna_IBQ", 1},
        {&FrameRabatDodatki, "FrameRabatDodatki", "Dodatki_Tab", "Dodatki", 93, &dm.DokDodatkiRabat_IBQ,
         "DODATEK_RABAT_STOPNIOWY", &PoliczRabatDodatki_IBQ, "PoliczRabatDodatki_IBQ", 2},
        {&FrameRabatUslugi, "FrameRabatUslugi", "Uslugi_Tab", "Uslugi", 94, &dm.DokUslugiRabat_IBQ,
         "USLUGA_RABAT_STOPNIOWY", &PoliczRabatUslugi_IBQ, "PoliczRabatUslugi_IBQ", 3},
        {&FrameRabatDok, "FrameRabatDok", "Wszystko_Tab", "Wszystko", 122, &dm.DokRabat_IBQ, "DOK_RABAT_STOPNIOWY",
         &PoliczRabatDok_IBQ, "PoliczRabatDok_IBQ", 0},
    };
    // Without an open, non-empty document the id stays a null value. In SQL a comparison with null
    // matches no row, so the counting queries find nothing and the total is 0.
    const QVariant dokumentId = dm.Dokument_DS.isOpen() && !dm.Dokument_DS.isEmpty()
                                    ? dm.Dokument_DS.field(QStringLiteral("DOKUMENT_ID")).value()
                                    : QVariant();
    TFrameRabat::NaZakladkach(PageControl1, zakladki, rabat::SqlPoliczRabat(rabat::Wlasciciel::Dokument),
                              &dm.mainDM());
    for (const TZakladkaRabatu& z : zakladki) {
        // Set by hand because these queries have no master dataset here, and needed before
        // WyliczRabat reads them.
        z.policz->setParam(QStringLiteral("DOKUMENT_ID"), dokumentId);
        (*z.frame)->setRabatDS(z.rabaty);
        (*z.frame)->rabatStopniowy_cb->bind(&dm.Dokument_DS, QString::fromLatin1(z.flaga));
    }

    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);
    // Connecting straight to accept is enough, since QDialog::accept calls done, where the posting
    // takes place.
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->addWidget(PageControl1, 1);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    uklad->addLayout(dol);

    // FormCreate: the frames compute from their own counting queries.
    TranslateForm(this);
    // The try stands inside the loop, so a failing page shows its error and the remaining pages
    // still get their totals.
    for (const TZakladkaRabatu& z : zakladki) {
        (*z.frame)->policzRabat_DS = z.policz;
        try {
            (*z.frame)->WyliczRabat();
        } catch (const std::exception& e) {
            ShowError(platform::errorText(e));
        }
    }
    PageControl1->setCurrentIndex(0);
    resize(620, sizeHint().height());
}

// Accept, reject and Escape all arrive here, which makes it the one place to save or drop edits.
// Returning without QDialog::done leaves the dialog open with the refused row still to be
// corrected.
void TFDokRabat::done(int r)
{
    zdb::Dataset* listy[] = {&m_dm.DokOknaRabat_IBQ, &m_dm.DokDodatkiRabat_IBQ, &m_dm.DokUslugiRabat_IBQ,
                             &m_dm.DokRabat_IBQ};
    if (r == QDialog::Accepted) {
        // The stepped flags, then the lists; a refused post keeps the dialog open.
        try {
            // Whatever was accepted before a refusal is no longer in edit, so the next OK skips it
            // and continues with the refused dataset.
            if (m_dm.Dokument_DS.isEditing()) m_dm.Dokument_DS.post();
            for (zdb::Dataset* ds : listy)
                if (ds->isEditing()) ds->post();
        } catch (const zdb::AbortOperation&) {
            return;
        } catch (const std::exception& e) {
            ShowError(platform::errorText(e));
            return;
        }
    } else {
        for (zdb::Dataset* ds : listy) {
            try {
                // Cancels pending edits alone; rows posted earlier are not touched. Each dataset
                // has its own try, so an error in one neither stops the others from being
                // cancelled nor keeps the dialog from closing.
                if (ds->isEditing()) ds->cancel();
            } catch (...) {
            }
        }
        try {
            if (m_dm.Dokument_DS.isEditing()) m_dm.Dokument_DS.cancel();
        } catch (...) {
        }
    }
    // Reached after a complete save or after the cancels, so an Accepted result means that no post
    // was refused.
    QDialog::done(r);
}
