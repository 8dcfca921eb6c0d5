#pragma once
// TFCenEdit: a price-list item with its names, parameters, price data,
// picture and the systems in which it may be used; with several items
// selected, only their common list of systems. What it shows follows the
// top group the item's group hangs under.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "pricelist/CenEditLogika.h"
#include "pricelist/KatalogEdytor.h"
#include "pricelist/UFrParam.h"

namespace cennik {

class TFCenEdit : public TKatalogEdytor {
    Q_OBJECT
public:
    TFCenEdit(QWidget* owner, TDokumentMainServices& main);
    ~TFCenEdit() override;

    QString CENNIK_SYMBOL;
    QString GRUPA_SYMBOL;
    QString GR;
    QString JEZYK;
    int LP = 0;
    TDBAkcja akcja = aEdit;
    TCennikList SelList;

    zdb::Dataset Cennik_IBQ, CennikNazwa_IBQ, CennikParam_IBQ, Waluta_IBQ, Vat_IBQ, jm_IBQ, Jezyk_IBQ,
        systemcennik_cds;

    QTabWidget* PageControl1;
    QWidget *Ogolne_Tab, *Cena_Tab, *Rysunek_Tab, *Parametry_Tab, *Ograniczenia_Tab;
    platform::DBLineEdit *Lp_DBEdit, *CennikSymbol_DBEdit, *Symbol_DBEdit, *Pkwiu_DBEdit;
    platform::DataGrid* Nazwa_DBG;
    platform::DbNavigator* Nazwa_DBN;
    platform::DBLineEdit* Cena_DBEdit;
    QLabel* Cena_Label;
    QWidget* cena_panel;
    platform::DBLookupCombo *Waluta_DBLCB, *Vat_DBLCB, *Jm_DBLCB;
    platform::DBCheckBox* Tab_DBCB;
    QWidget* ilosc_panel;
    platform::DBMemo* Ilosc_DBMemo;
    QPushButton* Ilosc_Btn;
    QWidget* rabat_panel;
    platform::DBLineEdit *Rabat1_DBEdit, *Rabat2_DBEdit, *Marza_DBEdit;
    platform::DBLabel* Rabat_DBText;
    QPushButton* Marza_Btn;
    platform::DBCheckBox* RabatSystemu_DBCB;
    platform::DBPicture* Picture_DBImage;
    QPushButton *Wczytaj_Btn, *Wyczysc_Btn;
    QLabel* Rozmiar_Label;
    TFrParam* FrParam1;
    platform::DataGrid* System_DBG;
    platform::DbNavigator* System_DBN;
    QLabel* selCount_label;
    platform::DBCheckBox *DoOkna_DBCB, *DoOferty_DBCB, *Ukryj_DBCB;
    QAction *insert_Action, *edit_Action, *del_Action;

    void openTables();
    void NowaPozycja();
    void WyliczMarze();
    // Reads a picture file into PICTURE; a file that cannot be shown is refused with its message.
    bool WczytajObraz(const QString& fileName);
    // Enabling that follows the item row.
    void Odswiez();
    // Adds (insert) or replaces (edit) systems of the list through the system chooser.
    void WybierzSystemy(bool nowe);
    void UsunSystem();
    // The items whose system list is written.
    QStringList Pozycje();

    static bool Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QStringList& selected,
                        const QString& cennikSymbol, const QString& grupaSymbol, const QString& caption,
                        const QString& jezyk, int lp);

protected:
    bool Zapisz() override;

private:
    bool postujPozycje();
    platform::DataLink* m_obserwator;
};

}  // namespace cennik
