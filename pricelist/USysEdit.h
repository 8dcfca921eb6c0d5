#pragma once
// TFSysEdit: a profile system with its names per data language and its named
// parameters. The caller sets SYS_SYMBOL (empty for a new system), JEZYK and
// LP (of its last system), calls OpenTables, inserts a row for a new system,
// shows the dialog modally and frees it; Uruchom does all of it.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include "pricelist/SysEditLogika.h"
#include "pricelist/KatalogEdytor.h"
#include "pricelist/UFrParam.h"

namespace cennik {

class TFSysEdit : public TKatalogEdytor {
    Q_OBJECT
public:
    TFSysEdit(QWidget* owner, TDokumentMainServices& main);
    ~TFSysEdit() override;

    QString SYS_SYMBOL;
    QString JEZYK;
    int LP = 0;

    zdb::Dataset System_IBQ, SystemNazwa_IBQ, SystemParam_IBQ, Waluta_IBQ, Vat_IBQ, Jezyk_IBQ;

    QTabWidget* PageControl1;
    platform::DBLineEdit *Lp_DBEdit, *SysSymbol_DBEdit, *Symbol_DBEdit;
    QComboBox* Typ_CB;
    platform::DataGrid* Nazwa_DBG;
    platform::DbNavigator* Nazwa_DBN;
    platform::DBMemo* Opis_DBMemo;
    platform::DBLookupCombo *Waluta_DBLCB, *Vat_DBLCB;
    platform::DBLineEdit *Wspolczynnik_DBEdit, *Rabat1_DBEdit, *Rabat2_DBEdit, *Marza_DBEdit;
    platform::DBLabel* Rabat_DBText;
    QPushButton* Marza_Btn;
    TFrParam* FrParam1;
    platform::DBCheckBox* Ukryj_DBCB;

    void OpenTables();
    void NowySystem();
    // The margin that cancels the dealer discount; refused at -100 %.
    void WyliczMarze();

    static bool Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QString& sysSymbol,
                        const QString& jezyk, int lp);

protected:
    bool Zapisz() override;

private:
    bool PrzedNazwa();
    // Posts a new or changed system and reads it back under its final key.
    bool PostujIOdczytaj();
};

}  // namespace cennik
