#pragma once
// TFCennik: the price-list window. Systems with their types and type drawings,
// the two-level tree of price-list groups with their items, and the features
// with their allowed items, each list named in the data language of the
// window's language box. Records are edited in the catalogue editors and the
// price-list dialogs (reached through CennikHooks.h; an action whose dialog is
// not installed stays disabled); moves, renumbering, copies, deletes,
// mark-downs, regrouping by drag and drop and the type drawing are done here.
// Every change is committed at once.
//
// Protocol: create it, openTables, show it modally, free it; PokazCennik does
// exactly that. The decisions live in CennikLogika.h. UCennik.cpp holds the
// window's state, opening and refreshing; its widgets and their wiring are
// built in UCennikUklad.cpp and its actions live in UCennikAkcje.cpp.

#include <QDialog>
#include <functional>
#include <memory>

#include "pricelist/CennikLogika.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TKXPanel;

class TFCennik : public QDialog {
    Q_OBJECT
public:
    explicit TFCennik(QWidget* owner);
    ~TFCennik() override;

    void openTables();
    void LoadLanguages();
    void RefreshWindowsTab();
    void RefreshGroupsTab();
    void RefreshFeaturesTab();
    void RenumberActive();
    int MaxLp();
    void ApplyEditRights();

    // The handlers of the actions (also called by tests).
    void NowyEdycja(bool nowy);
    void EditFeatureValues(bool nowy);
    void Usun();
    void Odswiez();
    void Kopiuj();
    void Przecen();
    void Tabela();
    void Rysunek();
    void RabatDealerski();
    void Przesun(bool wGore);
    void AktualizujLp();
    void KopiujCechy(bool ograniczenia);
    void WczytajCsv();
    void Importuj();
    void Eksportuj();
    // Rows of `source` dropped on `row` of `target` (regrouping).
    void Upusc(platform::DataGrid* target, platform::DataGrid* source, const QList<int>& rows, int row);

    // The active list and its dataset and grid.
    cennik::Lista aktywnaLista() const { return m_aktywna; }
    zdb::Dataset* aktywnyZbior() const;
    platform::DataGrid* aktywnaSiatka() const;
    cennik::Zakladka zakladka() const;
    QString jezyk() const;
    bool kopiowanieTrwa() const { return FKopiowanie; }

    // The file dialogs of Import and Export (empty: cancelled); replaceable by tests.
    std::function<QString(QWidget*)> plikImportu;
    std::function<QString(QWidget*)> plikEksportu;

    zdb::Dataset System_IBQ, Typ_IBQ, TypNazwa_IBQ, Rys_IBQ, RysNazwa_IBQ, Gr_IBQ, CennikGr_IBQ, Cennik_IBQ,
        Cecha_IBQ, CechaWartosc_IBQ, Jezyk_IBQ, IBQuery1;

    TKXPanel* Panel3 = nullptr;
    QLabel* title_Label = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* jezyk_cb = nullptr;
    QToolButton* import_sb = nullptr;
    QToolButton* export_SB = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* Okna_Tab = nullptr;
    QWidget* Dodatki_Tab = nullptr;
    QWidget* cechy_tab = nullptr;
    QWidget* System_Panel = nullptr;
    QWidget* grupa_panel = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Typ_s_CB = nullptr;
    platform::DataGrid* System_DBG = nullptr;
    platform::DataGrid* Typ_DBG = nullptr;
    QLabel* Image1 = nullptr;
    platform::DataGrid* Gr_DBG = nullptr;
    platform::DataGrid* CennikGr_DBG = nullptr;
    platform::DataGrid* Cennik_DBG = nullptr;
    platform::DataGrid* Cecha_DBG = nullptr;
    platform::DataGrid* CechaWartosc_DBG = nullptr;
    QToolBar* ActionToolBar1 = nullptr;
    QToolButton* Kopiuj_TB = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QAction* Nowy_Action = nullptr;
    QAction* edycja_Action = nullptr;
    QAction* Usun_Action = nullptr;
    QAction* Odswiez_Action = nullptr;
    QAction* Kopiuj_Action = nullptr;
    QAction* Przecen_Action = nullptr;
    QAction* Tab_Action = nullptr;
    QAction* Rys_Action = nullptr;
    QAction* rabatDealerski_Action = nullptr;
    QAction* MoveUp_Action = nullptr;
    QAction* MoveDown_Action = nullptr;
    QAction* LP_Action = nullptr;
    QAction* kopiujCechy_action = nullptr;
    QAction* kopiujOgraniczenia_Action = nullptr;
    QAction* wczytaj_Action = nullptr;
    QAction* zamknij_Action = nullptr;

protected:
    void done(int result) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The caption of the title without the price-list version, and the
    // title with the version as the settings row holds it now.
    QString m_tytul;
    void pokazWersje();
    void setupUi();
    void szerokoscPanelu(QWidget* panel, int szer);
    void zastosujSzerokosci();
    void setupDatasets();
    platform::DataGrid* siatka(const QString& name, zdb::Dataset& ds, const std::vector<platform::GridColumn>& cols,
                               bool wiele);
    void ustawAktywna(cennik::Lista l);
    void zmianaZakladki();
    void ustawJezyk();
    void jezykZmieniony();
    void filtrZmieniony();
    void podglad();
    void uaktualnijAkcje();
    void uruchomJesliWlaczona(QAction* a);
    void klawiszSiatki(cennik::Lista l, QKeyEvent* e);
    bool wykonaj(const std::vector<cennik::Polecenie>& polecenia);
    void przecenSystemy();
    void przecenGrupy();
    void przecen(const QString& tytul, platform::DataGrid* siatka, zdb::Dataset& lista, const QString& klucz,
                 std::vector<cennik::Polecenie> (*polecenia)(Currency, const QStringList&),
                 std::vector<cennik::Polecenie> (*zeruje)(Currency, const QStringList&));
    void kopiujBiezacy();
    void ostatni(zdb::Dataset& ds);
    QString nazwaBiezaca(zdb::Dataset& ds, const QString& pole);
    QStringList klucze(platform::DataGrid* g, const QString& pole, bool zaznaczone);
    int lpOstatniego(zdb::Dataset& ds);
    zdb::Dataset* zbior(cennik::Lista l) const;
    platform::DataGrid* siatkaListy(cennik::Lista l) const;
    cennik::Lista listaSiatki(const QObject* g) const;

    bool FKopiowanie = false;
    QString Drag_symbol;
    cennik::Lista m_aktywna = cennik::Lista::Systemy;
    std::vector<QVBoxLayout*> m_ukladyZakladek;
    bool m_otwarte = false;
    bool m_szerokosci = false;
    QAction* m_separator = nullptr;
    QMenu* m_menuKopiuj = nullptr;
    bool m_vatWidoczne = true;   // the item grid's VAT and WALUTA columns
    int m_szerSystemow = -1;   // widths still to apply (0: applied)
    int m_szerGrupy = -1;
};

// Creates the window, opens its tables, shows it modally and frees it.
void PokazCennik(QWidget* owner);
