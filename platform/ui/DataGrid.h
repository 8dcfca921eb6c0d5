#pragma once
// DataGrid: the data grid of every form, a table view over one dataset.
//
// - Columns (GridColumn) name a field and carry its title (a text id that
//   TranslateForm turns into the title, or a plain title), hint, width,
//   visibility, read-only flag, alignment, bold font, colours, check-box values
//   ("1;0"), a pick list, an ellipsis button, a display-text hook and a footer.
//   Without columns the grid shows every field.
// - The grid's current row and the dataset's current row follow each other.
// - Marks: with multiple selection, Ctrl+click toggles a row, Shift+click and
//   Shift+arrows mark a range, a plain click clears the marks; marked rows are
//   reported in the order they were marked.
// - Layout: the columns' order, widths, visibility and the sort order are kept
//   in the grid layout store (GridLayout.h), section "<form>.<grid>"; read when
//   the grid is first shown (or by restoreLayout), written when it is hidden.
// - A title click sorts: "FIELD" or "FIELD DESC" goes to the order hook, which
//   may translate it (or veto with an empty text); the dataset is reopened in
//   that order on the same key, or by the form's reopen hook when the form
//   builds the select itself.
// - Hooks: cell drawing (may call the default drawing), per-cell text and
//   background colours, bold cells, key down with the
//   column (swallow), a key remap; signals for Enter, double click, typed
//   text, held arrow keys (once when they start, once on release), column
//   enter/leave, scrolling, ellipsis buttons, and marked rows dropped on a row
//   of another grid.
// - Errors of edits the dataset refuses are shown through the message service
//   (in the error-to-text table's words); a refused post keeps the row, what
//   was typed and the cursor on it. Nothing is thrown out of an event handler.

#include <QColor>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <map>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"
#include "platform/ui/UiText.h"

namespace platform {

class DataGrid;

// Cell state bits given to the drawing hook.
enum GridCellState : int {
    gcsNormal = 0,
    gcsSelected = 1,   // in the current row (whole-row selection) or the current cell
    gcsFocused = 2,    // the current cell of a focused grid
    gcsMarked = 4,     // a marked row
};

struct GridColumn {
    QString field;
    int titleId = 0;              // text id of the title (TranslateForm)
    QString title;                // used as it stands when there is no id (or before translation)
    QString titleHint;
    int width = 80;
    bool visible = true;
    bool readOnly = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool bold = false;
    QColor color;                 // background; invalid = the grid's
    QColor fontColor;             // invalid = the grid's
    QString checkValues;          // "checked;unchecked" (e.g. "1;0"): a check-box column
    QStringList pickList;         // the cell editor is a list of these
    bool ellipsis = false;        // the current cell shows a "..." button (signal ellipsisClicked)
    bool expanded = false;        // kept in the layout
    int decimals = -1;            // numbers with this many decimals; -1 as they come
    // Numbers of this column in the program's format for their kind (money,
    // rate, percent, quantity, size; UiText.h), right-aligned; Number shows
    // them as they come, with the program's decimal separator.
    NumberKind numberKind = NumberKind::Number;
    // Values in the program's formats: floating numbers and money with two
    // decimals in the money format, right-aligned; timestamps as their date
    // (dd-MM-yyyy); texts of several lines (memos, BLOBs) as their first 200
    // characters on one line.
    bool programFormat = false;
    // Text shown for a value (the row's values are at grid.dataset()->valueAt(row, ...)).
    std::function<QString(int row, const QVariant& value)> displayText;
    QString footer;
    bool footerBold = false;
    QColor footerColor;           // invalid = the grid's text colour

    // A display-text hook showing "?" for a blank (after trimming) text.
    static std::function<QString(int, const QVariant&)> questionWhenBlank();
};

// The item model of a DataGrid: its columns over a DatasetModel.
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataGridModel(DataGrid* grid, zdb::Dataset* ds);

    zdb::Dataset* dataset() const { return m_ds; }
    zdb::DatasetModel* sourceModel() const { return m_source; }

    // The effective columns (the grid's, or one per field when it has none).
    int columnCountEffective() const { return static_cast<int>(m_cols.size()); }
    const GridColumn& gridColumn(int c) const { return m_cols[static_cast<size_t>(c)]; }
    GridColumn& gridColumn(int c) { return m_cols[static_cast<size_t>(c)]; }
    int fieldIndexOf(int c) const { return m_fieldIndex[static_cast<size_t>(c)]; }
    int columnOf(const QString& field) const;
    void setColumns(std::vector<GridColumn> cols, bool automatic);
    bool automaticColumns() const { return m_automatic; }
    std::vector<GridColumn>& columns() { return m_cols; }
    void columnsChangedExternally();

    // The text a cell shows.
    QString displayText(int row, int col) const;
    // Whether a check-box cell is checked.
    bool isChecked(int row, int col) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    void refreshRows(int first, int last);

private:
    void resolveFields();
    DataGrid* m_grid;
    QPointer<zdb::Dataset> m_ds;
    zdb::DatasetModel* m_source;
    std::vector<GridColumn> m_cols;
    std::vector<int> m_fieldIndex;
    bool m_automatic = true;
};

// The title row; draws header bands over several columns when there are any.
class DataGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DataGridHeader(DataGrid* grid);
    QSize sizeHint() const override;
protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* e) override;
private:
    DataGrid* m_grid;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    using Bookmark = zdb::Dataset::Bookmark;
    // Draws a cell; `drawDefault` paints it as the grid would.
    using DrawCellHook = std::function<void(QPainter& p, const QRect& rect, int row, const QString& field,
                                            int state, const std::function<void()>& drawDefault)>;
    // A key pressed in the grid (the column is the current one); true swallows it.
    using KeyHook = std::function<bool(QKeyEvent* e, const QString& field)>;
    // Translates a title sort ("FIELD" or "FIELD DESC") into an order; empty vetoes.
    using OrderHook = std::function<QString(const QString& orderFields)>;
    // The colour of one cell (text or background); an invalid colour leaves the column's.
    using CellColorHook = std::function<QColor(int row, const QString& field)>;
    // Reopens the dataset in a title sort itself (for selects a form builds).
    using ReopenHook = std::function<void(const QString& orderFields)>;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;
    using QTableView::edit;

    // The dataset shown (not owned); the columns stay as they are.
    void setDataset(zdb::Dataset* ds);
    zdb::Dataset* dataset() const;
    DataGridModel* gridModel() const { return m_model; }

    // Columns.
    int addColumn(const GridColumn& c);
    void setColumns(const std::vector<GridColumn>& given);
    void clearColumns();
    int columnCount() const;
    GridColumn& column(int i);
    const GridColumn& column(int i) const;
    int columnIndex(const QString& field) const;    // -1 when not shown
    // Re-applies widths, visibility, titles, footers after columns were changed in place.
    void columnsChanged();
    void setColumnTitle(const QString& field, const QString& title);
    void setColumnVisible(const QString& field, bool visible);
    void setColumnWidth(const QString& field, int width);
    void setFooter(const QString& field, const QString& text);
    void setFootersVisible(bool on);
    bool footersVisible() const { return m_footersVisible; }
    QString footerText(const QString& field) const;

    // Header bands: a title over the columns firstField .. lastField (display order);
    // with a text id the title is translated.
    void addBand(const QString& title, const QString& firstField, const QString& lastField, int titleId = 0);
    struct Band { QString title; int titleId = 0; QString first, last; };
    const std::vector<Band>& bands() const { return m_bands; }
    void setBandTitle(int band, const QString& title);

    // The first `n` columns (in display order) stay in place while the others scroll sideways.
    void setFixedColumns(int n);
    int fixedColumns() const { return m_fixedColumns; }
    QTableView* fixedView() const { return m_frozen; }

    // Behaviour.
    void setReadOnly(bool ro);
    bool isReadOnly() const { return m_readOnly; }
    void setRowSelect(bool on);
    bool rowSelect() const { return m_rowSelect; }
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    // Keys of the dataset used to come back to the row after a reopen ("A;B";
    // the first field when empty).
    void setKeyFields(const QString& fields) { m_keyFields = fields; }

    // Marks (multiple selection). With single selection the current row is the one mark.
    QList<int> markedRows() const;                  // in mark order
    std::vector<Bookmark> markedBookmarks() const;  // in mark order
    int markCount() const;
    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    void toggleMark(int row);
    void clearMarks();

    // Current position.
    int currentRow() const;
    QString currentField() const;
    void setCurrentField(const QString& field);
    void nextRow();
    void priorRow();
    void nextColumn();
    void priorColumn();
    // Opens the cell editor on the current row's `field` with `typed` in it.
    bool openEditor(const QString& field, const QString& typed = QString());
    // The open cell editor (a QLineEdit or, for a pick list, a QComboBox); null when none.
    QWidget* cellEditor() const;
    // Writes what the open cell editor holds into the row and closes it (also
    // done when the dataset posts). A value the field refuses is reported.
    bool commitEditor();
    // commitEditor of every grid over `ds` (navigator buttons call it first);
    // an overlay editor (attachOverlay) that holds the focus gives it back to
    // its grid, so that the form writes what it holds as leaving it does.
    static void commitEditorsOf(zdb::Dataset* ds);
    // Puts the focus into the first editable cell of the current row in the
    // visible grids over `ds` (after a navigator's insert).
    static void focusNewRowOf(zdb::Dataset* ds);

    // Cell rectangles in the grid's own coordinates (empty when not visible).
    QRect cellRect(int row, const QString& field) const;
    // Keeps `w` (a child of the grid) over the current row's cell of `field`;
    // hidden while that cell is scrolled out of sight.
    void attachOverlay(QWidget* w, const QString& field);
    void detachOverlay(QWidget* w);
    // Places the overlays again (after a form switched one on or off through
    // its "overlayOff" property).
    void updateOverlays() { placeOverlays(); }

    // Layout.
    void setLayoutSection(const QString& section) { m_layoutSection = section; }
    QString layoutSection() const;
    void restoreLayout();
    void saveLayout();
    // Sort order as the titles give it ("FIELD [DESC]"); applied through the order hook.
    void setOrderFields(const QString& orderFields);
    QString orderFields() const { return m_orderFields; }
    void setTitleSort(bool on) { m_titleSort = on; }

    // Hooks.
    DrawCellHook drawCell;
    KeyHook keyDown;
    // Keys typed into the in-cell editor (with the edited field); true drops the key.
    KeyHook editorKeyPress;
    OrderHook orderHook;
    // When set, a title sort (after the order hook) is handed to this hook and
    // the grid leaves the dataset's select alone; orderFields() is the new sort.
    ReopenHook reopenHook;
    CellColorHook cellFontColor;
    CellColorHook cellColor;
    // Cells drawn in bold besides the bold columns (true: bold).
    std::function<bool(int row, const QString& field)> cellBold;
    // Cells drawn in italics (true: italic).
    std::function<bool(int row, const QString& field)> cellItalic;
    // Key remapping: a key pressed in the grid (not in an open editor) acts as another.
    void remapKey(int from, int to) { m_remap[from] = to; }
    void clearKeyRemap() { m_remap.clear(); }

    // Paints a cell as the grid does (for hooks that paint over it).
    void drawDefaultCell(QPainter& p, const QStyleOptionViewItem& opt, const QModelIndex& index) const;

    // Drag marked rows (the current row when none is marked) onto other grids.
    void setDragRows(bool on) { m_dragRows = on; }
    void setAcceptRowDrops(bool on);

    QHeaderView* titleRow() const { return horizontalHeader(); }

signals:
    void enterPressed(const QString& field);
    void cellDoubleClicked(int row, const QString& field);
    void keyTyped(const QString& text, const QString& field);
    void arrowKeyDown(int key);      // once when an arrow key starts being held
    void arrowKeyUp(int key);        // once when it is released
    void columnEntered(const QString& field);
    void columnLeft(const QString& field);
    void scrolled();
    void ellipsisClicked(const QString& field);
    void marksChanged();
    void titleClicked(const QString& field);
    void currentRowChanged(int row);
    // Marked rows of `source` (in mark order; its current row when none is
    // marked) dropped on `row` of this grid.
    void rowsDropped(DataGrid* source, const QList<int>& rows, int row);
    void editFailed(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // A letter typed into the current cell of a number field (refused).
    bool typesIntoNumber(QKeyEvent* e) const;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class DataGridModel;
    friend class DataGridDelegate;
    friend class DataGridHeader;
    class Footer;
    void applyColumns();
    void datasetMoved(int row);
    void datasetReset();
    void placeOverlays();
    void placeFooter();
    void sortByTitle(int logical);
    void applyOrder(const QString& order);
    void reportError(const QString& text);
    QStringList fieldNames() const;
    QRect ellipsisRect(const QModelIndex& index) const;
    void toggleCheck(const QModelIndex& index);
    void markRange(int from, int to);
    void attachFrozen();
    void placeFrozen();

    DataGridModel* m_model = nullptr;
    QPointer<zdb::Dataset> m_ds;
    std::vector<GridColumn> m_pending;   // columns set before a dataset
    std::vector<Band> m_bands;
    Footer* m_footer = nullptr;
    QTableView* m_frozen = nullptr;
    int m_fixedColumns = 0;
    bool m_footersVisible = false;
    bool m_readOnly = false;
    bool m_rowSelect = false;
    bool m_multiSelect = false;
    bool m_titleSort = true;
    bool m_dragRows = false;
    bool m_following = false;
    bool m_layoutRead = false;
    bool m_inGeometries = false;
    int m_heldKey = 0;
    int m_anchorRow = -1;
    QPoint m_pressPos;
    QString m_keyFields;
    QString m_layoutSection;
    QString m_orderFields;
    std::vector<Bookmark> m_marks;
    std::map<int, int> m_remap;
    std::vector<std::pair<QPointer<QWidget>, QString>> m_overlays;
    QString m_lastField;
};

}  // namespace platform
