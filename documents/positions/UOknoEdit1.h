#pragma once
// TFOknoEdit1: the window position editor. The user builds one window
// position of the open document: its sashes and, per sash, system, type, size
// and feature items with their prices, margins and locks ("Wycena"), the
// drawing ("Rysunek"), the window add-ons ("Dodatki") and the name, quantity,
// VAT rate and description ("Ogólne"). It posts into the document module's
// datasets; the caller wraps it in the savepoint "sp1" (EdytujOkno).

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include "documents/positions/CechySkrzydla.h"
#include "documents/positions/DokDodatekLogika.h"
#include "documents/positions/OknoEdit1Logika.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"

class TFDokumentDM;
class TKXNumEdit;
class QAction;
class QMenu;
class QKeyEvent;

class TFOknoEdit1 : public QDialog {
    Q_OBJECT
    TOknoEdit1Logika m_ed;   // before the members that refer to its parts

public:
    TFOknoEdit1(QWidget* owner, TFDokumentDM& dm);
    ~TFOknoEdit1() override;

    // The position was created for this dialog (set before OpenTables).
    bool NoweOkno = false;

    TOknoEdit1Logika& edycja() { return m_ed; }
    TCechySkrzydla& cechy() { return m_ed.cechy(); }
    zdb::Dataset& cecha_cds;

    QTabWidget* PageControl1;
    QWidget* okno_tab;
    QWidget* Rys_Tab;
    QWidget* dodatki_Tab;
    QWidget* Opis_Tab;
    platform::DbNavigator* DBNavigator3;
    QToolButton* SpeedButton7;      // "Kopiuj"
    QToolButton* SpeedButton2;      // "Wstaw wartości domyślne"
    QPushButton* Wycen_btn;
    platform::DataGrid* Skrzydlo_DBG;
    platform::DataGrid* Cecha_DBG;
    QToolButton* wybierz_btn;
    platform::DBCheckBox* tablock_cb;
    QPushButton* rys_btn;
    platform::DBCheckBox* DBCheckBox1;
    QLabel* Rys_Image;
    platform::DBLineEdit* oknoNazwa_DBEdit;
    platform::DBLineEdit* ilosc_DBEdit;
    QToolButton* ilosc_btnUp;
    QToolButton* ilosc_btnDown;
    platform::DBLabel* jmn_DBText;
    platform::DBLookupCombo* DBLookupComboBox5;
    QToolButton* Opis_SB;
    platform::DBMemo* Opis_DBMemo;
    // "Dodatki": the window's add-ons.
    platform::DbNavigator* oknododatek_dbn;
    QToolButton* SpeedButton1;      // "Kopiuj"
    QPushButton* wycendod_btn;
    platform::DataGrid* oknododatek_dbg;
    QToolButton* wybierzdodatek_btn;
    platform::DBLineEdit* nazwadodatek_DBEdit;
    TKXNumEdit* cena_edit;
    QMenu* metry_pm;
    TDokDodatekLogika& dodatki() { return m_dodatki; }
    void WybierzDodatekOkna();
    void cena_editExit();

    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;
    QAction* Wycen_Action;
    QAction* ok_Action;
    QAction* defVal_action;

    zdb::Dataset vat_ibq;

    void OpenTables();

    // Handlers.
    void wybierz_btnClick();
    void Wycen_ActionExecute();
    void defVal_actionExecute();
    void rys_btnClick();
    void Opis_SBClick();
    void PageControl1Change();
    void oknoNazwa_DBEditExit();


protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zbudujWycene();
    void zbudujRysunek();
    void zbudujOgolne();
    void zbudujDodatki();
    void pokazEdytor(QWidget* w, bool pokaz);
    void WybierzSystem();
    void WybierzTyp();
    void WybierzWartoscCechy();
    void nastepnaLinia();
    void poPrzewinieciuCech();
    bool zapiszLinie();
    void pokazRysunek();
    void przedWstawieniemSkrzydla();
    void poWstawieniuSkrzydla();
    void SpeedButton7Click();
    // The feature kind (TTypCechy) of a row of the feature grid.
    int typCechy(int row) const;
    // A key typed into the feature grid or its cell editor: true when dropped.
    bool klawiszCechy(QKeyEvent* e, const QString& pole);
    bool bezpiecznie(const std::function<void()>& f);

    TFDokumentDM& m_dm;
    TDokDodatekLogika m_dodatki;
    double m_cenaDodatku = 0;
    bool m_nazwaZapis = false;
};

// The calling protocol: loads the default choice from the current sash,
// sets the savepoint "sp1", creates the editor, makes a new position when
// `nowe` (else opens on page `zakladka`), shows it modally; on OK totals the
// window, otherwise rolls back to "sp1". `przedPokazaniem` (tests) runs
// after OpenTables. True when confirmed.
bool EdytujOkno(QWidget* owner, TFDokumentDM& dm, bool nowe, int zakladka = 0,
                const std::function<void(TFOknoEdit1&)>& przedPokazaniem = {});
