#pragma once
// TFDokRabat: the four discount lists of the whole document (windows,
// add-ons, services, everything), each in a TFrameRabat on the document
// module's lists with the header's stepped flag. OK posts the header and the
// lists; any other closing cancels their pending edits. The caller sets the
// savepoint "sp1" before and rolls back to it on cancel.

#include <QDialog>

#include "platform/db/Dataset.h"

class QPushButton;
class QTabWidget;
class TFDokumentDM;
class TFrameRabat;

class TFDokRabat : public QDialog {
    Q_OBJECT
public:
    TFDokRabat(QWidget* owner, TFDokumentDM& dm);

    QTabWidget* PageControl1;
    TFrameRabat* FrameRabatOkna;
    TFrameRabat* FrameRabatDodatki;
    TFrameRabat* FrameRabatUslugi;
    TFrameRabat* FrameRabatDok;
    zdb::Dataset PoliczRabatOkna_IBQ;
    zdb::Dataset PoliczRabatDodatki_IBQ;
    zdb::Dataset PoliczRabatUslugi_IBQ;
    zdb::Dataset PoliczRabatDok_IBQ;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;

    void done(int r) override;

private:
    TFDokumentDM& m_dm;
};
