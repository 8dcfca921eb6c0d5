#pragma once
// TFTabela1: the price table of a window type (with the colours and forced
// feature items of its cells) or of a price-list item, edited in memory on
// the price-table grid and written at once when the user agrees on closing.

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include "controls/DBTabGrid.h"
#include "controls/KXColorBox.h"
#include "controls/KXPanel.h"
#include "pricelist/TabelaLogika.h"

namespace platform { class DataGrid; class DbNavigator; }

class TFTabela1 : public QDialog {
    Q_OBJECT
public:
    TFTabela1(zdb::Database& db, zdb::Transaction& tr, QWidget* owner = nullptr);
    ~TFTabela1() override;

    void TabelaTyp(const QString& sysSymbol, const QString& typSymbol, const QString& jezyk);
    void TabelaCennik(const QString& cennikSymbol);
    cennik::TTypTab TypTab() const { return dane.TypTab(); }

    cennik::TTabelaDane dane;
    zdb::Dataset SelCechy_cds;
    cennik::ZbiorCech zbior;

    QToolBar* ActionToolBar1;
    QAction* WstawWiersz_Action;
    QAction* UsunWiersz_Action;
    QAction* WstawKolumne_Action;
    QAction* UsunKolumne_Action;
    QAction* Zaznacz_Action;
    QAction* Przecen_Action;
    QAction* Kopiuj_Action;
    QAction* Wklej_Action;
    QAction* selAll_action;
    QAction* Zastosuj_Action;
    QMenu* PopupMenu1;
    QSplitter* Splitter1;
    TDBTabGrid* tabGrid;
    TKXPanel* Cecha_panel;
    platform::DbNavigator* Cecha_DBN;
    QToolButton* zastosuj_SB;
    TKXColorBox* ColorBox1;
    platform::DataGrid* Cecha_DBG;
    QMenu* CechaPopup;
    QAction* Nowy1;
    QAction* Edycja1;
    QAction* Usun1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;

    // The handlers, as the actions run them.
    void Zaznacz();
    void Przecen();
    void Zastosuj();
    void ZaznaczWszystko();
    void WybierzCeche(bool nowa);
    void UsunCeche();
    // Asks about unsaved changes; false keeps the window open.
    bool MoznaZamknac();
    void done(int r) override;

private:
    void wybranaKomorka(int col, int row);
    void pokazZbior();
    bool komorkaCeny() const;
    void odswiezCechy();

    std::set<int> m_zCechami;   // table rows with features, for the grid's cells

    zdb::Database& m_db;
    zdb::Transaction& m_tr;
};

// The caller's protocol: caption, one of the two tables, modal, freed.
void PokazTabeleTypu(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, const QString& caption,
                     const QString& sysSymbol, const QString& typSymbol, const QString& jezyk);
void PokazTabeleCennika(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, const QString& caption,
                        const QString& cennikSymbol);
