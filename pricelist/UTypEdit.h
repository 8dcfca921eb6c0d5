#pragma once
// TFTypEdit: a window type of a system (price formula, names, drawing) with
// its feature list; with several types selected, only their common feature
// list, which is then written into every selected type.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "pricelist/TypEditLogika.h"
#include "pricelist/KatalogEdytor.h"

namespace cennik {

class TFTypEdit : public TKatalogEdytor {
    Q_OBJECT
public:
    TFTypEdit(QWidget* owner, TDokumentMainServices& main);
    ~TFTypEdit() override;

    QString SYS_symbol;
    QString TYP_symbol;
    QString JEZYK;
    int LP = 0;
    TTypList SelList;
    TDBAkcja akcja = aEdit;

    zdb::Dataset Typ_IBQ, TypNazwa_IBQ, Jezyk_IBQ, TypCecha_cds;

    QTabWidget* PageControl1;
    QWidget *Ogolne_Tab, *Cechy_Tab, *Wycena_Tab;
    platform::DBLineEdit *Lp_DBEdit, *TypSymbol_DBEdit, *Symbol_DBEdit;
    QToolButton* rys_SB;
    platform::DataGrid* Nazwa_DBG;
    platform::DbNavigator* Nazwa_DBN;
    platform::DBMemo* Opis_DBMemo;
    platform::DataGrid* TypCecha_DBG;
    platform::DbNavigator* TypCecha_DBN;
    QToolButton* more_btn;
    QLabel* selCount_label;
    platform::DBMemo* FCena_DBMemo;
    QPushButton* FCena_Btn;
    platform::DBCheckBox* Ukryj_DBCB;
    QAction *Insert_Action, *Edit_Action, *Del_Action, *Prop_Action, *Up_Action, *down_Action, *ponumeruj_Action;
    QMenu* PopupMenu1;

    void openTables();
    // The features of the selected types, read afresh.
    void WczytajListe();
    // Posts the type row when being edited (errors reported); the page change's step.
    void PostujTyp();

    void InsertCecha();
    void EditCecha();
    void DelCecha();
    void PropCecha();
    void UpCecha();
    void DownCecha();
    void Ponumeruj();
    void WybierzRysunek();

    // The selected types to write (every selected one, or this one).
    std::vector<TTypPK> Typy() const;

    static bool Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QList<TTypPK>& selected,
                        const QString& sysSymbol, const QString& typSymbol, const QString& jezyk, int lp);

protected:
    bool Zapisz() override;

private:
    void poPoscieTypu();
    bool naCechach() const;
    bool m_ladowanie = false;
};

}  // namespace cennik
