#pragma once
// TDBTabGrid: a price table held in a dataset (SZER, WYS, CENA, optional
// KOLOR) shown and edited as a two-dimensional grid: row 0 the widths,
// column 0 the heights, the other cells the prices. Whole price rows and
// columns are inserted and deleted, widths and heights changed, cells marked
// for bulk operations, and the table copied to and from the clipboard as
// tab-separated text. The logic is TDBTabModel (DBTabGridModel.h); this is
// the screen around it. Errors are shown through the message service.

#include <QColor>
#include <QTableWidget>
#include <functional>

#include "controls/DBTabGridModel.h"
#include "controls/KXNumEdit.h"

namespace zdb { class Dataset; }

class TDBTabGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TDBTabGrid(QWidget* parent = nullptr);
    ~TDBTabGrid() override;

    void setDataSource(zdb::Dataset* ds);
    zdb::Dataset* DataSource() const { return m_model.dataset(); }
    bool Active() const { return m_active; }
    void setActive(bool on);

    QColor SelectedColor;
    QColor ActiveColor;
    std::function<void(TDBTabGrid* sender, int aCol, int aRow)> OnLoad;
    std::function<void(TDBTabGrid* sender, bool& canUnselect)> OnBeforeUnselectAll;
    // Raised when a cell becomes the current one, after its dataset row was made current.
    std::function<void(TDBTabGrid* sender, int aCol, int aRow)> OnSelectCell;

    TKXNumEdit* EditValue;
    TDBTabModel& tabModel() { return m_model; }

    void close();
    bool Open();
    void RefreshTab();
    void InsCol();
    void InsRow();
    void DelCol();
    void DelRow();
    void CopyToClipboard();
    void PasteFromClipboard();
    void selectAll() override;
    void UnselectAll();
    int SelCount() const { return m_model.selCount(); }
    double DajCene(int aCol, int aRow) const { return m_model.price(aCol, aRow); }
    int DajSzer(int aCol) const { return m_model.text(aCol, 0).toInt(); }
    int DajWys(int aRow) const { return m_model.text(0, aRow).toInt(); }
    void wpiszCene(int aCol, int aRow, double cena);
    TCell* cellAt(int aCol, int aRow) { return m_model.cell(aCol, aRow); }
    bool selecting() const { return m_selecting; }
    // Marks set from outside (a condition, select-all) keep the grid in marking mode.
    void setSelecting(bool on) { m_selecting = on; }
    // Opens the in-cell editor on the current cell with `typed` in it.
    void openEditor(const QString& typed = QString());

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refill();
    void cellSelected(int row, int col);
    void commitEditor();
    void showError(const QString& text);
    friend class TDBTabGridDelegate;

    TDBTabModel m_model;
    bool m_active = false;
    bool m_selecting = false;
    bool m_filling = false;
    bool m_editing = false;
    int FSelCol = 1;
    int FSelRow = 1;
    int m_editCol = -1, m_editRow = -1;
};
