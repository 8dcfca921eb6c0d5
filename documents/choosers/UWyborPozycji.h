#pragma once
// The two item choosers: TFWybierz1 (an item of a price-list top group, by
// sub-group) and TFWybierzWartoscCechy (an allowed item of a feature, by
// group). Both show groups on the left and the items of the current group on
// the right with their price in the program's currency, a picture, and a
// filter on the item name (Ctrl+F) whose matches are marked yellow.
//
// Items are requeried once for the group where the user stops: while an
// arrow key is held in the group grid the items are detached from it.
// While the focus is in the filter edit, closing is refused: Enter applies
// the filter instead of choosing, Escape does not leave.

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHash>
#include <functional>

#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"

class TDokumentMainServices;

class TFWyborPozycji : public QDialog {
    Q_OBJECT
public:
    zdb::Dataset CennikGR_IBQ;
    QLabel* Rys_Image;
    QLabel* Label1;
    QLineEdit* filtr_edit;
    QAction* filtredit_Action;
    QPushButton* Wybierz_Btn;
    QPushButton* Anuluj_Btn;

    // The item grid and dataset of the concrete chooser.
    virtual platform::DataGrid* gridPozycji() const = 0;
    virtual platform::DataGrid* gridGrup() const = 0;
    virtual zdb::Dataset& pozycje() = 0;
    // Applies the filter as leaving the filter edit does.
    void zastosujFiltr();
    QString filtr() const { return m_filtr; }
    // How often the items were opened (one per group reached).
    int liczbaOtwarc() const { return m_liczbaOtwarc; }
    // The item's group, through a bound query ("" when unknown).
    QString DajGrupe(const QString& cennikSymbol);
    void PokazObrazek();

protected:
    TFWyborPozycji(QWidget* owner, TDokumentMainServices& main, const QString& poleNazwy);
    // Builds the common widgets around the two grids (after they exist).
    void zbuduj(QWidget* panelGrup, QWidget* panelRysunku);
    // Opens the items of the current group (once per group unless forced).
    void otworzPozycje(bool wymus = false);
    // The closing rule of the filter edit: true (and the filter applied) when closing is refused.
    bool odmowZamkniecia();
    virtual bool pokazujObrazki() const { return true; }
    virtual void przedOtwarciemPozycji() {}

    TDokumentMainServices& m_main;
    QString m_poleNazwy;
    QString m_filtr;
    bool m_odlaczone = false;
    int m_liczbaOtwarc = 0;
    QVariant m_otwartaGrupa;
    QHash<QString, double> m_kursy;   // rates read while the items are open
    bool m_pozycjeOtwarte = false;
    QWidget* m_panelRysunku = nullptr;

private:
    void rysujKomorke(QPainter& p, const QRect& r, int row, const QString& field, const std::function<void()>& def);
};

