/*
 * Draws the price table from TDBTabModel and turns keys, clicks and the in-cell editor into calls
 * on that model. The table widget is given just its row and column counts; the delegate asks the
 * model for texts, colours and marks while painting. Open fills the model, sizes the widget
 * through refill and then selects a cell, and operations that change the table's shape call refill
 * again. Selecting a cell also makes its dataset row current, which deleting a row or column
 * relies on. m_filling silences selection handling while the widget is being resized.
 */
#include "controls/DBTabGrid.h"

#include "controls/ColorShade.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyledItemDelegate>

class TDBTabGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBTabGridDelegate(TDBTabGrid* g) : QStyledItemDelegate(g), m_grid(g) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        const int col = index.column(), row = index.row();
        const QString text = m_grid->m_model.text(col, row);
        if (text.isEmpty() && (col == 0 || row == 0)) return;
        const bool header = col == 0 || row == 0;
        QString shown = text;
        if (!header) {
            // A width and height pair without a dataset row has an empty text, which does not
            // parse, so the cell shows 0.
            const auto v = TDBTabModel::parseNumber(text);
            shown = v ? TDBTabModel::priceText(*v) : QStringLiteral("0");
        }
        QColor bg = header ? QColor(0xB9, 0xD1, 0xEA) : m_grid->palette().color(QPalette::Base);
        // Later assignments win: the cell's own colour replaces the base, a mark replaces that
        // colour, and the current cell's colour replaces them all.
        if (const TCell* c = m_grid->m_model.cell(col, row)) {
            bg = ColorFromTColor(c->kolor);
            if (c->Selected) bg = m_grid->SelectedColor;
        }
        if (index == m_grid->currentIndex()) bg = m_grid->ActiveColor;
        const QRect r = opt.rect;
        p->save();
        p->fillRect(r, bg);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, ShiftLuminance(bg, 25));
        g.setColorAt(1, ShiftLuminance(bg, 10));
        // The gradient is inset by one pixel, so the flat fill beneath remains visible as the
        // cell's frame.
        p->fillRect(r.adjusted(1, 1, -1, -1), g);
        QFont f = m_grid->font();
        f.setBold(header);
        p->setFont(f);
        p->setPen(m_grid->palette().color(QPalette::Text));
        p->drawText(r.adjusted(0, 2, -5, 0), Qt::AlignRight | Qt::AlignTop, shown);
        p->restore();
    }

private:
    TDBTabGrid* m_grid;
};

TDBTabGrid::TDBTabGrid(QWidget* parent) : QTableWidget(parent)
{
    SelectedColor = QColor(0xD7, 0xE4, 0xF2);   // inactive caption gradient
    ActiveColor = QColor(0x99, 0xB4, 0xD1);     // active caption
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TDBTabGridDelegate(this));
    // A child of the viewport, so the rectangle from visualRect can be used as its geometry
    // without conversion.
    EditValue = new TKXNumEdit(viewport());
    EditValue->setObjectName(QStringLiteral("EditValue"));
    EditValue->hide();
    EditValue->setEnabled(false);
    EditValue->installEventFilter(this);
    verticalHeader()->setDefaultSectionSize(EditValue->sizeHint().height() + 2);
    setRowCount(1);
    setColumnCount(1);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) { cellSelected(row, col); });
    // OnLoad is looked up at the time of the call, so a handler assigned after construction is
    // still found.
    m_model.onLoad = [this](int c, int r) { if (OnLoad) OnLoad(this, c, r); };
}

TDBTabGrid::~TDBTabGrid()
{
    // From here on a focus change of the editor no longer leads to commitEditor while the table is
    // being emptied.
    EditValue->removeEventFilter(this);
    close();
}

void TDBTabGrid::setDataSource(zdb::Dataset* ds)
{
    m_model.setDataset(ds);
}

void TDBTabGrid::setActive(bool on)
{
    if (on) {
        Open();
    } else {
        m_active = false;
        close();
    }
}

void TDBTabGrid::close()
{
    m_model.clear();
    // Shrinking the table can move the current cell; without the flag cellSelected would overwrite
    // FSelCol and FSelRow, which Open uses to return to the old place.
    m_filling = true;
    setRowCount(1);
    setColumnCount(1);
    m_filling = false;
}

bool TDBTabGrid::Open()
{
    if (m_active) return false;
    const int col = FSelCol, row = FSelRow;
    close();
    if (!m_model.fill()) return false;
    refill();
    m_active = true;
    // Brings the old position into the new table: with 4 columns a remembered column 7 becomes 3,
    // and a header column 0 becomes 1.
    int c = col >= m_model.colCount() ? m_model.colCount() - 1 : (col == 0 ? 1 : col);
    int r = row >= m_model.rowCount() ? m_model.rowCount() - 1 : (row == 0 ? 1 : row);
    setCurrentCell(std::max(0, r), std::max(0, c));
    // setCurrentCell raises no signal when that cell is already current, so the dataset row is
    // brought into step here.
    cellSelected(currentRow(), currentColumn());
    return true;
}

void TDBTabGrid::refill()
{
    m_filling = true;
    setRowCount(m_model.rowCount());
    setColumnCount(m_model.colCount());
    m_filling = false;
    viewport()->update();
}

void TDBTabGrid::RefreshTab()
{
    // Open returns at once while the grid is active, so the flag has to be dropped to get the
    // dataset read again.
    m_active = false;
    Open();
}

void TDBTabGrid::cellSelected(int row, int col)
{
    if (m_filling || row < 0 || col < 0 || (row == 0 && col == 0)) return;
    FSelCol = col;
    FSelRow = row;
    // Comes before the callback, so a handler finds the cell's own dataset row current.
    m_model.locateCell(col, row);
    if (m_selecting) {
        // In marking mode a cell flips its mark on becoming current, so going back over a marked
        // cell unmarks it.
        if (TCell* c = m_model.cell(col, row)) c->Selected = !c->Selected;
    }
    viewport()->update();
    if (OnSelectCell) OnSelectCell(this, col, row);
}

void TDBTabGrid::showError(const QString& text)
{
    if (!text.isEmpty()) platform::showDataError(text);
}

void TDBTabGrid::InsCol()
{
    if (!m_active) return;
    const int sel = FSelCol;
    QString err;
    if (!m_model.insCol(sel, &err)) {
        showError(err);
        return;
    }
    refill();
    // The new width sorts directly after the selected column: with widths 100, 200, 300 and column
    // 1 selected, 150 is inserted and becomes column 2, whose header is then selected.
    setCurrentCell(0, std::min(sel + 1, m_model.colCount() - 1));
}

void TDBTabGrid::InsRow()
{
    if (!m_active) return;
    const int sel = FSelRow;
    QString err;
    if (!m_model.insRow(sel, &err)) {
        showError(err);
        return;
    }
    refill();
    setCurrentCell(std::min(sel + 1, m_model.rowCount() - 1), 0);
}

void TDBTabGrid::DelCol()
{
    m_model.delCol();
    refill();
}

void TDBTabGrid::DelRow()
{
    m_model.delRow();
    refill();
}

void TDBTabGrid::CopyToClipboard()
{
    QApplication::clipboard()->setText(m_model.copyText());
}

void TDBTabGrid::PasteFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    QString err;
    if (!m_model.paste(text, &err)) showError(err);
    // Runs after a refusal too, because a paste that fails while writing has already re-read the
    // model, perhaps with other dimensions.
    refill();
}

void TDBTabGrid::selectAll()
{
    m_model.selectAll();
    // Makes the next plain arrow key or left click pass through UnselectAll.
    m_selecting = true;
    viewport()->update();
}

void TDBTabGrid::UnselectAll()
{
    bool can = true;
    if (OnBeforeUnselectAll) OnBeforeUnselectAll(this, can);
    // A handler can keep the marks by clearing the flag, but marking mode ends either way.
    if (can) m_model.clearMarks();
    m_selecting = false;
    viewport()->update();
}

void TDBTabGrid::wpiszCene(int aCol, int aRow, double cena)
{
    QString err;
    if (!m_model.setPrice(aCol, aRow, cena, &err)) showError(err);
    viewport()->update();
}

void TDBTabGrid::openEditor(const QString& typed)
{
    const int col = currentColumn(), row = currentRow();
    // The corner and cells without a dataset row have an empty text and cannot be edited.
    if (col < 0 || row < 0 || (col == 0 && row == 0) || m_model.text(col, row).isEmpty()) return;
    // Remembered separately, because the current cell may already be another one when loss of
    // focus triggers the commit.
    m_editCol = col;
    m_editRow = row;
    const bool header = col == 0 || row == 0;
    EditValue->setInteger(header);
    EditValue->setValue(TDBTabModel::parseNumber(m_model.text(col, row)).value_or(0));
    EditValue->setGeometry(visualRect(model()->index(row, col)));
    EditValue->setEnabled(true);
    EditValue->show();
    EditValue->setFocus();
    EditValue->selectAll();
    if (!typed.isEmpty()) {
        // The whole text is selected at this point, so Backspace empties the editor and a typed
        // digit replaces the old number.
        if (typed == QLatin1String("\b")) EditValue->del();
        else if (typed[0].isDigit()) EditValue->insert(typed);
    }
    m_editing = true;
}

void TDBTabGrid::commitEditor()
{
    if (!m_editing) return;
    // Cleared before the editor is hidden: hiding a focused widget raises FocusOut, which calls
    // this method again through eventFilter.
    m_editing = false;
    const int col = m_editCol, row = m_editRow;
    EditValue->commitText();
    const double v = EditValue->value();
    EditValue->hide();
    EditValue->setEnabled(false);
    QString err;
    if (col > 0 && row > 0) {
        if (!m_model.setPrice(col, row, v, &err)) showError(err);
    } else if (row == 0 && col > 0) {
        // The old width is read from the header text, so this must happen before the model is
        // filled again. A changed size can reorder the columns, hence the refill; a changed price
        // alters one text and needs just a repaint.
        if (!m_model.changeWidth(DajSzer(col), static_cast<int>(std::lround(v)), &err)) showError(err);
        refill();
    } else if (col == 0 && row > 0) {
        if (!m_model.changeHeight(DajWys(row), static_cast<int>(std::lround(v)), &err)) showError(err);
        refill();
    }
    setFocus();
    viewport()->update();
}

bool TDBTabGrid::eventFilter(QObject* o, QEvent* e)
{
    if (o == EditValue) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                commitEditor();
                // The key is consumed, so Up and Down close the editor without also moving the
                // current cell.
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                // Escape puts the stored number back and leaves the editor open.
                EditValue->setValue(TDBTabModel::parseNumber(m_model.text(m_editCol, m_editRow)).value_or(0));
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            commitEditor();
        }
    }
    return QTableWidget::eventFilter(o, e);
}

void TDBTabGrid::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const QString t = e->text();
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
        (t.size() == 1 && t[0].isDigit())) {
        openEditor(key == Qt::Key_Backspace ? QStringLiteral("\b") : (t.size() == 1 && t[0].isDigit() ? t : QString()));
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) {
        if (e->modifiers() & Qt::ShiftModifier) {
            // Set before the move, so that cellSelected flips the mark of the cell arrived at.
            m_selecting = true;
            // The key is passed on without Shift, so the base class performs a plain move of the
            // current cell.
            QKeyEvent plain(e->type(), key, Qt::NoModifier);
            QTableWidget::keyPressEvent(&plain);
            return;
        }
        // Must precede the move; otherwise the cell arrived at would be marked as well.
        if (m_selecting) UnselectAll();
        QTableWidget::keyPressEvent(e);
        return;
    }
    if (!t.isEmpty() && t[0].isPrint()) return;   // other characters are swallowed
    QTableWidget::keyPressEvent(e);
}

void TDBTabGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->pos());
    if (!idx.isValid() || (idx.row() == 0 && idx.column() == 0)) return;   // the corner is ignored
    if (e->button() == Qt::LeftButton) {
        if (e->modifiers() & Qt::ShiftModifier) {
            m_selecting = true;
            if (idx == currentIndex()) {
                // Clicking the cell that is already current raises no change signal, so its mark
                // is flipped here instead of in cellSelected.
                if (TCell* c = m_model.cell(idx.column(), idx.row())) c->Selected = !c->Selected;
                viewport()->update();
                return;
            }
            setCurrentIndex(idx);
            return;
        }
        if (m_selecting) UnselectAll();
    }
    QTableWidget::mousePressEvent(e);
}

void TDBTabGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->pos());
    if (!idx.isValid() || (idx.row() == 0 && idx.column() == 0)) return;
    setCurrentIndex(idx);
    openEditor();
}
