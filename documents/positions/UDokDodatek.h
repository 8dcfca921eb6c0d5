#pragma once
// TFDokDodatek: edits one add-on or service line of the open document
// (DODATEK rows of Dodatek_IBQ or Usluga_IBQ): the item, quantity (typed or
// computed from the windows of the document), unit, size for table-priced
// items, price, margin, VAT and the three locks. EdytujDodatek is the
// calling protocol inside the savepoint "sp1".

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "documents/positions/DokDodatekLogika.h"
#include "platform/ui/DataControls.h"

class TFDokumentDM;
class TKXNumEdit;
class QAction;

class TFDokDodatek : public QDialog {
    Q_OBJECT
public:
    TFDokDodatek(QWidget* owner, TFDokumentDM& dm, zdb::Dataset& linia);
    ~TFDokDodatek() override;

    TDokDodatekLogika& edycja() { return m_ed; }
    // Sets the action and the price the price editor shows.
    void setAkcja(TDBAkcja a);
    TDBAkcja Akcja() const { return m_ed.Akcja(); }

    platform::DBLineEdit* nazwa_DBEdit;
    QToolButton* SpeedButton2;
    platform::DBLineEdit* ilosc_DBEdit;
    QToolButton* SpeedButton1;
    QMenu* metry_pm;
    platform::DBLookupCombo* DBLookupComboBox1;
    TKXNumEdit* Cena_edit;
    platform::DBLineEdit* DBEdit4;
    platform::DBLineEdit* DBEdit3;
    platform::DBLineEdit* DBEdit5;
    platform::DBLookupCombo* DBLookupComboBox2;
    platform::DBCheckBox* DBCheckBox1;
    platform::DBCheckBox* DBCheckBox2;
    platform::DBCheckBox* DBCheckBox3;
    QWidget* wymiar_Panel;
    platform::DBLineEdit* szer_DBEdit;
    platform::DBLineEdit* wys_DBEdit;
    QLabel* szer_label;
    QLabel* wys_label;
    QPushButton* wycen_btn;
    QPushButton* ok_btn;
    QPushButton* Anuluj_btn;
    QAction* wycen_Action;
    QAction* wybierz_action;

    zdb::Dataset jm_ibq;
    zdb::Dataset vat_ibq;

    void wybierz_actionExecute();
    void wycen_ActionExecute();
    void Cena_editExit();

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool WybierzZCennika();
    void Dodatek_dsDataChange();

    TFDokumentDM& m_dm;
    zdb::Dataset& m_linia;
    TDokDodatekLogika m_ed;
    platform::DataLink m_link;
    double m_cenaPokazana = 0;
    bool m_nazwaZapis = false;
};

// The quantity menu ("..." beside a quantity) of `owner`: each entry runs
// `policz` with its calculation. The position editor's add-ons page shows it too.
QMenu* MenuMiarIlosci(QWidget* owner, const std::function<void(TMiaraIlosci)>& policz);

// The calling protocol: savepoint "sp1", the form on `Dodatek_IBQ` (or
// `Usluga_IBQ` when `usluga`), a new line or the current one, shown modally;
// not confirmed: rollback to "sp1"; then the list is read again.
// `przedPokazaniem` (tests) runs just before the form is shown.
bool EdytujDodatek(QWidget* owner, TFDokumentDM& dm, bool usluga, bool nowy, const QString& tytul = QString(),
                   const std::function<void(TFDokDodatek&)>& przedPokazaniem = {});
