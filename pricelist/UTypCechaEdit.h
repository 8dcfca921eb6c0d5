#pragma once
// TFTypCechaEdit: one row of the type editor's feature list: the feature and
// its default item, the quantity and size formulas, the print options and
// the font of the printed line. It edits the list's current row directly.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"

class TDokumentMainServices;

namespace cennik {

class TFTypCechaEdit : public QDialog {
    Q_OBJECT
public:
    TFTypCechaEdit(QWidget* owner, TDokumentMainServices& main, zdb::Dataset& lista);
    ~TFTypCechaEdit() override;

    QString SYS_SYMBOL;

    QTabWidget* PageControl1;
    platform::DBLineEdit *Cecha_DBEdit, *Cennik_DBEdit;
    QPushButton* Cecha_Btn;
    platform::DBMemo *Ilosc_DBMemo, *Szer_DBMemo, *Wys_DBMemo;
    QPushButton *Ilosc_Btn, *Szer_Btn, *Wys_Btn;
    platform::DBCheckBox *Blokada_DBCB, *Rabat_DBCB, *Drukuj_DBCB, *DrukRys_DBCB, *DrukujIlosc_DBCB, *DrukujCena_DBCB;
    QLabel* Styl_Label;
    QCheckBox *B_CB, *I_CB, *U_CB;
    QPushButton *OK_Btn, *Anuluj_Btn;

    // The feature chooser; on OK the row takes the chosen feature and item.
    void WybierzCeche();
    // The B/I/U boxes write the style into `fontstyle`.
    void ZmienStyl();

    static bool Uruchom(QWidget* owner, TDokumentMainServices& main, zdb::Dataset& lista, const QString& sysSymbol);

protected:
    void done(int r) override;

private:
    void formula(platform::DBMemo* memo);
    TDokumentMainServices& m_main;
    zdb::Dataset& m_lista;
};

}  // namespace cennik
