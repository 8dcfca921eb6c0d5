#pragma once
// TFWaluta: the currency and rate of a document. Choosing a currency puts its
// rate from WALUTA into the rate box, which the user may overwrite. OK writes
// both into the header row and posts it; a rate that is not a number above 0
// is refused with a message and the dialog stays open. Cancel changes nothing.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zdb { class Dataset; }
class TDokumentMainServices;

class TFWaluta : public QDialog {
    Q_OBJECT
public:
    // `dokument` is the header dataset (Dokument_DS).
    TFWaluta(TDokumentMainServices& main, zdb::Dataset& dokument, QWidget* owner = nullptr);

    QComboBox* WALUTA_CB;
    QLineEdit* Kurs_Edit;
    QLabel* Wal1_label;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;

    void accept() override;

private:
    zdb::Dataset& m_dokument;
};
