/*
 * Shows a dataset as an editable table: a model maps grid columns to dataset fields, a delegate
 * paints cells and makes the in-place editors, and the grid keeps its cursor and the dataset's
 * current row in step. Edits run from the cell editor through the delegate's setModelData to the
 * model's setData, which hands the value to the dataset's own model and reports a refusal. Cursor
 * moves run both ways between currentChanged and datasetMoved, with m_following set to break the
 * loop. Columns may be given before there is a dataset; they wait in m_pending until setDataset
 * builds the model. Band titles, footer, fixed columns and overlays are extra layers that must be
 * placed again after scrolling, resizing or column changes.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

// The payload under this format is the source grid's address as decimal text, written in
// mouseMoveEvent and read back by dropSource. The two places have to agree on that form.
const char* const kRowsMime = "application/x-zorva-grid-rows";
// Live grids: a drop names its source grid by address, taken only when it is one of these.
QSet<DataGrid*>& liveGrids()
{
    // Built on first use, so a grid created during static initialisation already finds the set.
    // The constructor inserts, the destructor removes.
    static QSet<DataGrid*> s;
    return s;
}

DataGrid* dropSource(const QMimeData* mime)
{
    if (!mime || !mime->hasFormat(QLatin1String(kRowsMime))) return nullptr;
    // The number is looked up in the set before the pointer is used for anything. A grid destroyed
    // during the drag, or text that is no number, gives null and the drop is ignored.
    bool ok = false;
    const quintptr p = mime->data(QLatin1String(kRowsMime)).toULongLong(&ok);
    auto* g = reinterpret_cast<DataGrid*>(p);
    return ok && liveGrids().contains(g) ? g : nullptr;
}

// Splits "checked;unchecked" and pads to two parts, so callers may index [0] and [1] without a
// test. "1;0" gives "1" and "0"; "Y" alone gives "Y" and an empty text, which is then what
// unchecking writes.
QStringList splitCheckValues(const QString& values)
{
    QStringList parts = values.split(QLatin1Char(';'));
    while (parts.size() < 2) parts << QString();
    return parts;
}

// Currency is left out on purpose of this test; callers that want money as well ask for it
// separately.
bool isFloating(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Decides which values go through formatNumber. A number of another type, such as an unsigned one,
// falls back to QVariant's own text in plainText.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        // Currency is a registered type whose id is handed out at run time, so it cannot be a case
        // label.
        return v.userType() == qMetaTypeId<Currency>();
    }
}

// A value as text; numbers in the program's format for their kind.
QString plainText(const QVariant& v, int decimals, NumberKind kind = NumberKind::Number)
{
    // Has to come before the number test: a null variant can still carry the type Double and would
    // otherwise be formatted as a number instead of staying blank.
    if (!v.isValid() || v.isNull()) return QString();
    if (isNumber(v)) return formatNumber(v, kind, decimals);
    switch (v.typeId()) {
    case QMetaType::QDate:
        // Day first with two digits: 5 March 2024 becomes "05-03-2024". Date-times add the time in
        // 24-hour form.
        return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

// The text a cell editor starts with: numbers without grouping, so what is
// typed over them reads back.
QString editText(const QVariant& v, const GridColumn& c)
{
    // The column's numberKind is not passed on, so the editor shows the plain number even where
    // the cell shows another kind. setModelData compares against this same function to see whether
    // anything was typed; if the two differed, opening and leaving a cell would count as an edit.
    return plainText(v, v.typeId() == QMetaType::Double ? c.decimals : -1);
}

// Goes by the declared field type, not by the value, so a blank cell of a number field counts as
// numeric too. A field index of -1 (a column without a field) gives false.
bool numericField(zdb::Dataset* ds, int fi)
{
    if (!ds || fi < 0 || fi >= static_cast<int>(ds->fieldDefs().size())) return false;
    const zdb::FieldType t = ds->fieldDefs()[static_cast<size_t>(fi)].type;
    return t == zdb::FieldType::Integer || t == zdb::FieldType::Numeric || t == zdb::FieldType::Float;
}

}  // namespace

std::function<QString(int, const QVariant&)> GridColumn::questionWhenBlank()
{
    // Made to be set as a column's displayText. Null, empty and all-space values show "?"; other
    // text is returned as stored, with its outer blanks.
    return [](int, const QVariant& v) {
        const QString s = v.toString();
        return s.trimmed().isEmpty() ? QStringLiteral("?") : s;
    };
}

// ---------------------------------------------------------------- model

DataGridModel::DataGridModel(DataGrid* grid, zdb::Dataset* ds)
    : QAbstractTableModel(grid), m_grid(grid), m_ds(ds), m_source(new zdb::DatasetModel(ds, this))
{
    // The source's resets are passed on in two halves so that resolveFields runs between them.
    // Reopening can change the field list, and a view that asked for data with the old indexes
    // would read the wrong fields.
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        resolveFields();
        endResetModel();
    });
    // Rows of a list read in pages, added as they are read.
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    // The source's columns are field indexes, not grid columns, so just the row numbers are taken
    // over and the whole rows are refreshed.
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b) { refreshRows(a.row(), b.row()); });
    resolveFields();
}

void DataGridModel::refreshRows(int first, int last)
{
    // Without columns the last index would have column -1 and be invalid, so there is nothing to
    // announce.
    if (m_cols.empty() || first < 0) return;
    emit dataChanged(index(first, 0), index(last, static_cast<int>(m_cols.size()) - 1));
}

void DataGridModel::setColumns(std::vector<GridColumn> cols, bool automatic)
{
    beginResetModel();
    m_cols = std::move(cols);
    // Set before resolveFields, which builds the column list from the dataset when the flag is on.
    m_automatic = automatic;
    resolveFields();
    endResetModel();
}

// For columns altered in place through a reference: the field name may have changed, so the
// indexes are looked up again inside a reset.
void DataGridModel::columnsChangedExternally()
{
    beginResetModel();
    resolveFields();
    endResetModel();
}

// Rebuilds m_fieldIndex, which runs parallel to m_cols and must be renewed whenever the columns or
// the dataset's fields change. In automatic mode the columns themselves are rebuilt first, one for
// each field in the dataset's order.
void DataGridModel::resolveFields()
{
    const bool open = m_ds && m_ds->isOpen();
    if (m_automatic) {
        std::vector<GridColumn> cols;
        if (open) {
            for (const zdb::FieldDef& d : m_ds->fieldDefs()) {
                // Keep what was set on a column of the same field.
                auto it = std::find_if(m_cols.begin(), m_cols.end(),
                                       [&](const GridColumn& c) { return c.field.compare(d.name, Qt::CaseInsensitive) == 0; });
                // A column already there for this field is taken over whole, so a width or title
                // set on an automatic column survives a reopen. Columns whose field has gone are
                // dropped with the old list.
                if (it != m_cols.end()) { cols.push_back(*it); continue; }
                GridColumn c;
                c.field = d.name;
                c.title = d.name;
                if (d.type == zdb::FieldType::Integer || d.type == zdb::FieldType::Numeric || d.type == zdb::FieldType::Float)
                    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
                cols.push_back(c);
            }
            m_cols = std::move(cols);
        }
    }
    // Filled with -1 first, so that with a closed dataset the columns remain but have no field:
    // they show no value and cannot be edited.
    m_fieldIndex.assign(m_cols.size(), -1);
    if (!open) return;
    for (size_t i = 0; i < m_cols.size(); ++i) m_fieldIndex[i] = m_ds->fieldIndex(m_cols[i].field);
}

int DataGridModel::columnOf(const QString& field) const
{
    // Field names compare without regard to case, and the first match wins when two columns show
    // the same field.
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (m_cols[i].field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->isOpen()) return 0;
    // Counts the rows read so far, not the length of the whole list. More are added through
    // fetchMore and the rowsInserted signals forwarded in the constructor.
    return m_ds->fetchedCount();
}

// Paging is left to the source model; what it reads comes back as inserted rows through the
// constructor's connections.
bool DataGridModel::canFetchMore(const QModelIndex& parent) const { return m_source->canFetchMore(parent); }

void DataGridModel::fetchMore(const QModelIndex& parent) { m_source->fetchMore(parent); }

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cols.size());
}

// Picks the text in a fixed order: the column's displayText hook, then its number kind, then the
// program format, then plain text. The hook is called with an invalid value when the column has no
// field or the value cannot be read.
QString DataGridModel::displayText(int row, int col) const
{
    const GridColumn& c = m_cols[static_cast<size_t>(col)];
    const int fi = m_fieldIndex[static_cast<size_t>(col)];
    QVariant v;
    if (fi >= 0) {
        // This runs while the view paints, so a value that cannot be read leaves the cell blank
        // instead of throwing into the paint event.
        try {
            v = m_ds->valueAt(row, fi);
        } catch (const std::exception&) {
            v = QVariant();
        }
    }
    if (c.displayText) return c.displayText(row, v);
    if (c.numberKind != NumberKind::Number && isNumber(v)) return formatNumber(v, c.numberKind, c.decimals);
    // Integers and other types not named here fall through to plainText. A date-time loses its
    // time part: 5 March 2024 14:30 shows as "05-03-2024", while a column without programFormat
    // would show "05-03-2024 14:30:00".
    if (c.programFormat && !v.isNull()) {
        if (isFloating(v) || v.userType() == qMetaTypeId<Currency>()) return formatMoney(v);
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("dd-MM-yyyy"));
        // Cut to 200 characters first and then run together on one line, so a long memo costs
        // little to paint; the result can be shorter than 200.
        if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray()).left(200).simplified();
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString();
            // Text without a line break is not cut here; it goes on whole to plainText.
            if (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'))) return t.left(200).simplified();
        }
    }
    return plainText(v, c.decimals);
}

// Compares the stored value as text with the first part of checkValues. Whatever differs from it
// counts as unchecked, not just the second part, and so does a value that cannot be read.
bool DataGridModel::isChecked(int row, int col) const
{
    const GridColumn& c = m_cols[static_cast<size_t>(col)];
    const int fi = m_fieldIndex[static_cast<size_t>(col)];
    if (fi < 0) return false;
    QVariant v;
    try {
        v = m_ds->valueAt(row, fi);
    } catch (const std::exception&) {
        return false;
    }
    const QString checked = splitCheckValues(c.checkValues)[0];
    // A Double is written with up to 15 significant digits and no padding, so 1.0 becomes "1" and
    // matches the check value "1". The program's number format could add decimals and break the
    // match.
    const QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : plainText(v, -1);
    return s == checked;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_ds || !m_ds->isOpen()) return QVariant();
    const int r = index.row(), col = index.column();
    // The view may ask about a row or column that has just gone, so both are checked before m_cols
    // is indexed.
    if (r >= m_ds->fetchedCount() || col >= static_cast<int>(m_cols.size())) return QVariant();
    const GridColumn& c = m_cols[static_cast<size_t>(col)];
    switch (role) {
    case Qt::DisplayRole:
        // A check column gives no text; its box is drawn by DataGrid::drawDefaultCell from
        // isChecked.
        if (!c.checkValues.isEmpty()) return QVariant();
        return displayText(r, col);
    case Qt::EditRole: {
        const int fi = m_fieldIndex[static_cast<size_t>(col)];
        if (fi < 0) return QVariant();
        try {
            return m_ds->valueAt(r, fi);
        } catch (const std::exception&) {
            return QVariant();
        }
    }
    case Qt::TextAlignmentRole:
        // With these formats the alignment follows the value in the cell: amounts and floating
        // numbers stand right. A blank cell, or one whose value cannot be read, takes the column's
        // own alignment.
        if (c.programFormat || c.numberKind != NumberKind::Number) {
            const int fi = m_fieldIndex[static_cast<size_t>(col)];
            QVariant v;
            try {
                if (fi >= 0) v = m_ds->valueAt(r, fi);
            } catch (const std::exception&) {
            }
            if (v.userType() == qMetaTypeId<Currency>() || isFloating(v) || (c.numberKind != NumberKind::Number && isNumber(v)))
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        }
        return QVariant::fromValue(c.alignment);
    case Qt::FontRole:
    {
        // The hook can add bold to a column that is not bold, but cannot take it away from one
        // that is.
        const bool bold = c.bold || (m_grid->cellBold && m_grid->cellBold(r, c.field));
        const bool italic = m_grid->cellItalic && m_grid->cellItalic(r, c.field);
        if (bold || italic) {
            QFont f = m_grid->font();
            f.setBold(bold);
            f.setItalic(italic);
            return f;
        }
        return QVariant();
    }
    case Qt::BackgroundRole:
        // The grid's hook goes before the column's colour; an invalid colour from the hook means
        // "no opinion" and falls back to the column. The font colour below works the same way.
        if (m_grid->cellColor) {
            const QColor cc = m_grid->cellColor(r, c.field);
            if (cc.isValid()) return cc;
        }
        return c.color.isValid() ? QVariant(c.color) : QVariant();
    case Qt::ForegroundRole:
        if (m_grid->cellFontColor) {
            const QColor cc = m_grid->cellFontColor(r, c.field);
            if (cc.isValid()) return cc;
        }
        return c.fontColor.isValid() ? QVariant(c.fontColor) : QVariant();
    case Qt::CheckStateRole:
        if (c.checkValues.isEmpty()) return QVariant();
        return isChecked(r, col) ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

// Writes one cell through the source model, whose column is the field index and not the grid
// column. Returns false without a message when the cell is not editable, and after a message when
// the value was refused with a reason.
bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_ds || !m_ds->isOpen()) return false;
    const int fi = m_fieldIndex[static_cast<size_t>(index.column())];
    if (fi < 0) return false;
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    if (m_source->setData(m_source->index(index.row(), fi), value, Qt::EditRole)) {
        // The whole row is refreshed because other cells may be computed from this field, through
        // displayText or the colour and font hooks.
        refreshRows(index.row(), index.row());
        return true;
    }
    // A refused value: say why; the field and the rest of the row keep what they hold.
    QString message = m_source->lastError();
    // The exception is thrown again to get at its type. It is caught by a non-const reference
    // because nameField works on it before errorText turns it into the message; if it is no
    // std::exception, the text from lastError is kept.
    if (const std::exception_ptr refused = m_source->lastException()) {
        try {
            std::rethrow_exception(refused);
        } catch (std::exception& e) {
            nameField(e, m_grid);
            message = errorText(e);
        } catch (...) {
        }
    }
    // An empty message stands for a refusal without a reason and shows nothing.
    if (!message.isEmpty()) m_grid->reportError(message);
    return false;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row numbers start at 1: section 0 shows "1".
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= static_cast<int>(m_cols.size())) return QVariant();
    const GridColumn& c = m_cols[static_cast<size_t>(section)];
    // A null title shows the field name, while a title set to an empty but non-null text leaves
    // the header blank.
    if (role == Qt::DisplayRole) return c.title.isNull() ? c.field : c.title;
    if (role == Qt::ToolTipRole) return c.titleHint.isEmpty() ? QVariant() : QVariant(c.titleHint);
    return QVariant();
}

bool DataGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_cols.size())) return false;
    // Both roles set the title, so code that retitles headers through the standard model interface
    // reaches the column itself and not just the view.
    if (role == Qt::DisplayRole || role == Qt::EditRole) m_cols[static_cast<size_t>(section)].title = value.toString();
    else if (role == Qt::ToolTipRole) m_cols[static_cast<size_t>(section)].titleHint = value.toString();
    else return false;
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

// A cell is editable when it has a field, neither grid nor column is read-only, and the source
// model agrees. Qt::ItemIsUserCheckable is not given, so the stock delegate does not toggle boxes
// by itself; that is left to DataGrid::toggleCheck.
Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int fi = m_fieldIndex[static_cast<size_t>(index.column())];
    if (fi < 0 || m_grid->isReadOnly() || m_cols[static_cast<size_t>(index.column())].readOnly) return f;
    if (m_source->flags(m_source->index(index.row(), fi)) & Qt::ItemIsEditable) f |= Qt::ItemIsEditable;
    return f;
}

// ---------------------------------------------------------------- delegate

class DataGridDelegate : public QStyledItemDelegate {
public:
    explicit DataGridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Marked rows get the selected look in this copy, while gcsSelected below is taken from
        // the untouched option. A drawCell hook can thus tell a marked cell from one that is
        // really selected.
        QStyleOptionViewItem opt = option;
        int state = gcsNormal;
        const bool marked = m_grid->isMarked(index.row()) && m_grid->multiSelect();
        if (marked) {
            state |= gcsMarked;
            opt.state |= QStyle::State_Selected;
        }
        if (option.state & QStyle::State_Selected) state |= gcsSelected;
        if (index == m_grid->currentIndex() && m_grid->hasFocus()) state |= gcsFocused;
        if (m_grid->drawCell) {
            const QString field = m_grid->m_model->gridColumn(index.column()).field;
            // The outer save and restore keep the hook's pen, font and clip from leaking into the
            // next cell; the inner pair in def lets the hook draw the default cell and go on with
            // its own painter settings.
            p->save();
            auto def = [&] {
                p->save();
                m_grid->drawDefaultCell(*p, opt, index);
                p->restore();
            };
            m_grid->drawCell(*p, opt.rect, index.row(), field, state, def);
            p->restore();
        } else {
            m_grid->drawDefaultCell(*p, opt, index);
        }
    }

    // Opens the protected initStyleOption to the grid, which draws check cells itself.
    void initOption(QStyleOptionViewItem* o, const QModelIndex& i) const { initStyleOption(o, i); }
    // Calls the base class's paint by name. drawDefaultCell needs this: calling paint() would come
    // straight back to drawDefaultCell.
    void paintBase(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyledItemDelegate::paint(p, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const GridColumn& c = m_grid->m_model->gridColumn(index.column());
        QWidget* w;
        if (!c.pickList.isEmpty()) {
            auto* box = new QComboBox(parent);
            // Editable, so a value outside the pick list can be typed as well.
            box->setEditable(true);
            box->addItems(c.pickList);
            w = box;
        } else {
            auto* e = new QLineEdit(parent);
            e->setAlignment(c.alignment);
            const int fi = m_grid->m_model->fieldIndexOf(index.column());
            if (fi >= 0 && m_grid->dataset()) {
                const zdb::FieldDef& d = m_grid->dataset()->fieldDefs()[static_cast<size_t>(fi)];
                // Stops typing at the field's length. A size of 0 sets no limit.
                if (d.type == zdb::FieldType::String && d.size > 0) e->setMaxLength(d.size);
            }
            w = e;
        }
        // setReadOnly recognises an open cell editor by this name.
        w->setObjectName(QStringLiteral("InplaceEditor"));
        // Lets DataGrid::eventFilter see the editor's keys, for the letter check on number cells
        // and the editorKeyPress hook.
        w->installEventFilter(m_grid);
        m_lastEditor = w;
        return w;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        const GridColumn& c = m_grid->m_model->gridColumn(index.column());
        const QString text = editText(v, c);
        if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentText(text);
        else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // Another field of the row changing (a lock set by the first digit)
            // leaves what is being typed alone.
            if (e->isModified()) return;
            e->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor)) text = box->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(editor)) text = e->text();
        const GridColumn& c = m_grid->m_model->gridColumn(index.column());
        // Writing an unchanged text would put the row into edit state although the user merely
        // opened and left the cell. The comparison uses the same text setEditorData put in.
        if (text == editText(index.data(Qt::EditRole), c)) return;   // unchanged: no edit
        // A number typed in the program's format goes to the field in its plain form.
        QString plain;
        // If readNumber cannot read the text it goes on as typed, and the field decides; a refusal
        // is then reported by DataGridModel::setData.
        if (numericField(m_grid->dataset(), m_grid->m_model->fieldIndexOf(index.column())) && readNumber(text, plain))
            text = plain;
        model->setData(index, text, Qt::EditRole);
    }

    // The editor made last, for openEditor and cellEditor. Mutable because createEditor is const,
    // and a QPointer because the view deletes editors on its own.
    mutable QPointer<QWidget> m_lastEditor;

private:
    DataGrid* m_grid;
};

// ---------------------------------------------------------------- header

DataGridHeader::DataGridHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    // Clicks drive DataGrid::sortByTitle. Movable sections let the user reorder columns, so visual
    // and logical positions may differ throughout this code.
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
}

QSize DataGridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // With bands the header is two lines high: 24 pixels become 48, the upper half for band titles
    // and the lower for the column titles.
    if (!m_grid->bands().empty()) s.setHeight(s.height() * 2);
    return s;
}

namespace {
// Visual range [a, b] of a band, -1 when its fields are not shown.
std::pair<int, int> bandRange(const DataGrid* g, const QHeaderView* h, const DataGrid::Band& b)
{
    // Works on visual positions, so a band follows its columns when they are moved. If the first
    // field stands at 5 and the last at 2 the ends are swapped to {2, 5}; a column dragged in
    // between comes under the band too.
    const int c1 = g->columnIndex(b.first), c2 = g->columnIndex(b.last);
    if (c1 < 0 || c2 < 0) return {-1, -1};
    int a = h->visualIndex(c1), z = h->visualIndex(c2);
    if (a > z) std::swap(a, z);
    return {a, z};
}
}  // namespace

void DataGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QRect r = rect;
    const int vis = visualIndex(logicalIndex);
    // A section inside a band draws its title in the lower half, leaving the upper half to
    // paintEvent. Sections outside a band keep the full height.
    for (const DataGrid::Band& b : m_grid->bands()) {
        auto [a, z] = bandRange(m_grid, this, b);
        if (a >= 0 && vis >= a && vis <= z) {
            r.setTop(rect.top() + rect.height() / 2);
            break;
        }
    }
    QHeaderView::paintSection(painter, r, logicalIndex);
}

void DataGridHeader::paintEvent(QPaintEvent* e)
{
    // The sections are painted first and the band titles on top, in the upper halves that
    // paintSection has left free.
    QHeaderView::paintEvent(e);
    if (m_grid->bands().empty()) return;
    QPainter p(viewport());
    const int h = height() / 2;
    for (const DataGrid::Band& b : m_grid->bands()) {
        auto [a, z] = bandRange(m_grid, this, b);
        if (a < 0) continue;
        // Start values for a minimum and maximum over the visible sections. If the band's columns
        // are all hidden they stay as they are, left is greater than right, and the band is
        // skipped below.
        int left = INT_MAX, right = INT_MIN;
        for (int v = a; v <= z; ++v) {
            const int li = logicalIndex(v);
            if (isSectionHidden(li)) continue;
            // A viewport position already includes horizontal scrolling, so the band moves with
            // its columns.
            const int x = sectionViewportPosition(li);
            left = std::min(left, x);
            right = std::max(right, x + sectionSize(li));
        }
        if (left >= right) continue;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(left, 0, right - left, h);
        opt.text = b.title;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    }
}

// ---------------------------------------------------------------- footer

class DataGrid::Footer : public QWidget {
public:
    explicit Footer(DataGrid* grid) : QWidget(grid), m_grid(grid) { setObjectName(QStringLiteral("GridFooter")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QHeaderView* h = m_grid->horizontalHeader();
        // Section positions count from the header's viewport, but the footer spans the whole grid
        // from its left edge. The shift brings the footer cells under their columns.
        const int dx = m_grid->viewport()->x();
        for (int li = 0; li < m_grid->columnCount(); ++li) {
            if (h->isSectionHidden(li)) continue;
            const GridColumn& c = m_grid->column(li);
            const QRect r(h->sectionViewportPosition(li) + dx, 0, h->sectionSize(li), height());
            p.setPen(palette().mid().color());
            p.drawRect(r.adjusted(0, 0, -1, -1));
            // The frame above is drawn for columns without a text too, so the row looks complete.
            if (c.footer.isEmpty()) continue;
            QFont f = m_grid->font();
            f.setBold(c.footerBold);
            p.setFont(f);
            p.setPen(c.footerColor.isValid() ? c.footerColor : palette().text().color());
            // Sums under a number column stand right as its numbers do.
            const Qt::Alignment a = c.numberKind != NumberKind::Number ? Qt::AlignRight : c.alignment & Qt::AlignHorizontal_Mask;
            p.drawText(r.adjusted(3, 0, -3, 0), static_cast<int>(a) | Qt::AlignVCenter, c.footer);
        }
    }

private:
    DataGrid* m_grid;
};

namespace {

// A value wider than this is left cut rather than widening its column further.
constexpr int kFitWidth = 400;

// Widens the visible columns of `g` to their titles and to the values of the
// rows in sight (a value up to kFitWidth wide), and the row numbers' column to
// the highest number; a column is never narrowed.
void fitToContent(DataGrid* g)
{
    QAbstractItemModel* m = g->model();
    // A hidden grid is skipped, as the rows in sight are not known yet; showEvent calls this
    // again.
    if (!m || !g->isVisible()) return;
    QHeaderView* rows = g->verticalHeader();
    const int margin = g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
    // Sized for the highest row number with a margin on both sides: for 1234 rows, the width of
    // "1234" plus two margins. An empty list is sized for "1".
    const int numbers = rows->fontMetrics().horizontalAdvance(QString::number(std::max(1, m->rowCount()))) + 2 * margin;
    if (rows->width() < numbers) {
        rows->setFixedWidth(numbers);
        // The fixed-columns view lies over the grid and has its own row numbers, so its header has
        // to stay equally wide or the columns would not line up.
        if (QTableView* fixed = g->fixedView()) fixed->verticalHeader()->setFixedWidth(numbers);
    }
    QHeaderView* titles = g->horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (g->isColumnHidden(c) || g->columnWidth(c) <= 0) continue;
        const QString title = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int needed = titles->fontMetrics().horizontalAdvance(title) + 2 * margin;
        // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, hence the
        // cast. The cap applies to values alone: a title needing 90 and a value needing 520 give
        // max(90, min(520, 400)) = 400, while a title wider than 400 still gets its full width.
        needed = std::max(needed, std::min(static_cast<const QAbstractItemView*>(g)->sizeHintForColumn(c), kFitWidth));
        // The base class is named because DataGrid::setColumnWidth, which takes a field name,
        // hides it. The resize also fires sectionResized, so the new width is stored in the column
        // and ends up in the saved layout.
        if (needed > g->columnWidth(c)) g->QTableView::setColumnWidth(c, needed);
    }
}

}  // namespace

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new DataGridHeader(this));
    setItemDelegate(new DataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A narrow start width; fitToContent widens it once there are row numbers to show.
    verticalHeader()->setFixedWidth(14);
    m_footer = new Footer(this);
    m_footer->hide();
    // Makes the grid known to dropSource, commitEditorsOf and focusNewRowOf. It has to be paired
    // with the removal in the destructor.
    liveGrids().insert(this);
    installWindowEditCanceller();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::sortByTitle);
    // Keeps the stored width, the fixed columns, overlays and footer in step with a resize. Hiding
    // a section reports a width of 0, which must not overwrite the width the column should have
    // when it is shown again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int li, int, int w) {
        if (m_model && li < m_model->columnCountEffective() && w > 0) m_model->gridColumn(li).width = w;
        if (m_frozen && w > 0) m_frozen->setColumnWidth(li, w);
        placeFrozen();
        placeOverlays();
        m_footer->update();
    });
    // A move can bring another column into the fixed ones, since these are counted by visual
    // position.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        attachFrozen();
        placeOverlays();
        m_footer->update();
    });
}

DataGrid::~DataGrid()
{
    liveGrids().remove(this);
}

zdb::Dataset* DataGrid::dataset() const { return m_ds; }

// Replaces the model and takes the columns over from the old one, or from m_pending when there was
// none. Without a dataset the columns go back to m_pending, to be used by the next one.
void DataGrid::setDataset(zdb::Dataset* ds)
{
    std::vector<GridColumn> cols = m_model ? m_model->columns() : m_pending;
    const bool automatic = m_model ? m_model->automaticColumns() : m_pending.empty();
    // Otherwise the old dataset would go on moving this grid's cursor and closing its editor.
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    DataGridModel* old = m_model;
    m_ds = ds;
    // Marks are bookmarks of the old dataset and mean nothing in another one.
    m_marks.clear();
    if (!ds) {
        setModel(nullptr);
        m_model = nullptr;
        m_pending = cols;
        delete old;
        return;
    }
    m_model = new DataGridModel(this, ds);
    m_model->setColumns(cols, automatic);
    // The view changes to the new model before the old one is deleted, so it does not hold a
    // pointer to a deleted model in between.
    setModel(m_model);
    delete old;
    // setModel has given the grid a new selection model, which the fixed-columns view must share
    // again.
    attachFrozen();
    connect(ds, &zdb::Dataset::currentChanged, this, &DataGrid::datasetMoved);
    // A post takes what is still typed in the cell editor.
    connect(ds, &zdb::Dataset::aboutToPost, this, [this] { commitEditor(); });
    // Connected after setModel, so the view has handled the reset itself before datasetReset puts
    // the cursor back.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::datasetReset);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { fitToContent(this); });
    applyColumns();
    // The model was filled before the connections above existed, so the first placing of the
    // cursor is done by hand.
    datasetReset();
}

int DataGrid::addColumn(const GridColumn& c)
{
    // The first column added by hand replaces automatic columns instead of joining them: a grid
    // showing five fields by itself has one column after this call. Returns the new column's
    // index.
    std::vector<GridColumn> cols = m_model ? (m_model->automaticColumns() ? std::vector<GridColumn>{} : m_model->columns()) : m_pending;
    cols.push_back(c);
    setColumns(cols);
    return static_cast<int>(cols.size()) - 1;
}

void DataGrid::setColumns(const std::vector<GridColumn>& given)
{
    // Titles with a text id are in the interface language from the start
    // (TranslateForm titles them again from the same ids).
    std::vector<GridColumn> cols = given;
    for (GridColumn& c : cols)
        if (c.titleId > 0 && !c.title.isEmpty()) {
            c.title = Translate(c.title, c.titleId);
            // Without the blank the language file pads an odd-length text with.
            while (c.title.endsWith(QLatin1Char(' '))) c.title.chop(1);
        }
    if (!m_model) {
        m_pending = cols;
        return;
    }
    // An empty list switches automatic columns on, which show the fields of the dataset.
    m_model->setColumns(cols, cols.empty());
    applyColumns();
    datasetReset();
}

// Goes back to automatic columns, either at once or, without a dataset, when setDataset finds
// nothing pending.
void DataGrid::clearColumns() { setColumns({}); }

int DataGrid::columnCount() const
{
    return m_model ? m_model->columnCountEffective() : static_cast<int>(m_pending.size());
}

// The reference points into the column list and is valid until that list is replaced, as
// setColumns, addColumn and restoreLayout do. After changing field, width or visibility through
// it, call columnsChanged so that the model and view take it over.
GridColumn& DataGrid::column(int i)
{
    return m_model ? m_model->gridColumn(i) : m_pending[static_cast<size_t>(i)];
}

const GridColumn& DataGrid::column(int i) const
{
    return m_model ? m_model->gridColumn(i) : m_pending[static_cast<size_t>(i)];
}

int DataGrid::columnIndex(const QString& field) const
{
    if (m_model) return m_model->columnOf(field);
    for (size_t i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void DataGrid::columnsChanged()
{
    if (m_model) m_model->columnsChangedExternally();
    applyColumns();
    datasetReset();
}

// Brings the view in line with the column settings: visibility, widths, text ids, fixed columns
// and footer. It changes no column, so it can be called again after a model reset.
void DataGrid::applyColumns()
{
    QStringList ids;
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn& c = column(i);
        // One entry for each column in logical order, empty where there is no id, so that
        // positions in the list match column numbers.
        ids << (c.titleId > 0 ? QString::number(c.titleId) : QString());
        if (!m_model) continue;
        setColumnHidden(i, !c.visible);
        if (c.visible && c.width > 0) QTableView::setColumnWidth(i, c.width);
    }
    // TranslateForm titles the columns from these ids.
    setProperty("columnTextIds", ids);
    attachFrozen();
    m_footer->update();
    horizontalHeader()->updateGeometry();
}

void DataGrid::setColumnTitle(const QString& field, const QString& title)
{
    const int c = columnIndex(field);
    if (c < 0) return;
    column(c).title = title;
    // Announces just the header change. A model reset would lose the cursor and an open editor for
    // the sake of a title.
    if (m_model) emit m_model->headerDataChanged(Qt::Horizontal, c, c);
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    const int c = columnIndex(field);
    if (c < 0) return;
    column(c).visible = visible;
    if (m_model) setColumnHidden(c, !visible);
    // The width is set again after showing, because it may have been changed while the column was
    // hidden.
    if (visible && m_model && column(c).width > 0) QTableView::setColumnWidth(c, column(c).width);
    attachFrozen();
    placeOverlays();
}

void DataGrid::setColumnWidth(const QString& field, int width)
{
    const int c = columnIndex(field);
    if (c < 0 || width <= 0) return;
    column(c).width = width;
    if (m_model) QTableView::setColumnWidth(c, width);
}

void DataGrid::setFooter(const QString& field, const QString& text)
{
    const int c = columnIndex(field);
    if (c < 0) return;
    column(c).footer = text;
    m_footer->update();
}

QString DataGrid::footerText(const QString& field) const
{
    const int c = columnIndex(field);
    return c < 0 ? QString() : column(c).footer;
}

void DataGrid::setFootersVisible(bool on)
{
    m_footersVisible = on;
    m_footer->setVisible(on);
    // The footer's strip below the viewport is reserved in updateGeometries, so this has to run on
    // each change.
    updateGeometries();
}

void DataGrid::addBand(const QString& title, const QString& firstField, const QString& lastField, int titleId)
{
    m_bands.push_back({titleId > 0 ? Translate(title, titleId) : title, titleId, firstField, lastField});
    // The first band doubles the header's height hint, so the header and then the viewport have to
    // be laid out again, not just repainted.
    horizontalHeader()->updateGeometry();
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

void DataGrid::setBandTitle(int band, const QString& title)
{
    if (band < 0 || band >= static_cast<int>(m_bands.size())) return;
    m_bands[static_cast<size_t>(band)].title = title;
    horizontalHeader()->viewport()->update();
}

void DataGrid::setReadOnly(bool ro)
{
    m_readOnly = ro;
    if (ro && state() == EditingState) {
        // Taking the focus away makes the delegate hand in the text and close the editor.
        // m_readOnly is set by then, so flags() makes setData turn the text down and the field
        // keeps its value.
        if (QWidget* ed = QApplication::focusWidget(); ed && ed->objectName() == QLatin1String("InplaceEditor"))
            ed->clearFocus();
    }
    setEditTriggers(ro ? NoEditTriggers : (DoubleClicked | EditKeyPressed | AnyKeyPressed));
    viewport()->update();
}

void DataGrid::setRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? SelectRows : SelectItems);
    // Changing the behaviour leaves the present selection as it is, so the current cell is
    // selected anew as a row or a single cell. NoUpdate is zero and adds nothing to the flags.
    if (currentIndex().isValid()) selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect |
                                                           (on ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

void DataGrid::setMultiSelect(bool on)
{
    if (m_multiSelect == on) return;
    m_multiSelect = on;
    // The marks go with the mode; markedRows then answers with the current row.
    if (!on) clearMarks();
    viewport()->update();
}

// ---------------------------------------------------------------- fixed columns

void DataGrid::setFixedColumns(int n)
{
    // Fixed columns are a second table view laid over the grid's left side. It shares the model,
    // selection model and delegate, so cursor, marks and painting hooks appear there as in the
    // grid itself. Zero or less removes it.
    m_fixedColumns = std::max(0, n);
    if (m_fixedColumns == 0) {
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    if (!m_frozen) {
        m_frozen = new QTableView(this);
        m_frozen->setObjectName(QStringLiteral("FixedColumns"));
        // Keyboard input stays with the grid, whose key handling the second view lacks.
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setEditTriggers(NoEditTriggers);
        m_frozen->setFrameShape(QFrame::NoFrame);
        m_frozen->verticalHeader()->setFixedWidth(verticalHeader()->width());
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozen->setItemDelegate(itemDelegate());
        // The second view has no scroll bar in sight and simply follows the grid's.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_frozen, &QTableView::clicked, this, [this](const QModelIndex& i) { setCurrentIndex(i); });
        // A double click on the second view does not reach the grid's mouseDoubleClickEvent, so
        // the signal is sent from here.
        connect(m_frozen, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            if (m_model) emit cellDoubleClicked(i.row(), m_model->gridColumn(i.column()).field);
        });
    }
    attachFrozen();
}

void DataGrid::attachFrozen()
{
    if (!m_frozen) return;
    // Needed after each setModel on the grid: a new model comes with a new selection model, and
    // sharing it is what keeps one cursor in both views.
    if (m_frozen->model() != model()) {
        m_frozen->setModel(model());
        if (model()) m_frozen->setSelectionModel(selectionModel());
    }
    if (!model()) return;
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    QHeaderView* h = horizontalHeader();
    for (int li = 0; li < model()->columnCount(); ++li) {
        // The count is in visual positions and includes hidden columns: with two fixed columns and
        // the first one hidden, just one is shown.
        const bool fixed = h->visualIndex(li) < m_fixedColumns && !isColumnHidden(li);
        m_frozen->setColumnHidden(li, !fixed);
        if (fixed) m_frozen->setColumnWidth(li, columnWidth(li));
        m_frozen->horizontalHeader()->moveSection(m_frozen->horizontalHeader()->visualIndex(li), h->visualIndex(li));
    }
    placeFrozen();
}

void DataGrid::placeFrozen()
{
    if (!m_frozen || !model()) return;
    int w = verticalHeader()->width();
    QHeaderView* h = horizontalHeader();
    // Adds the visible fixed columns to the width of the row numbers: 30 for the numbers and
    // columns of 80 and 120 make 230.
    for (int v = 0; v < m_fixedColumns && v < h->count(); ++v) {
        const int li = h->logicalIndex(v);
        if (!isColumnHidden(li)) w += columnWidth(li);
    }
    // Covers header and rows but not the horizontal scroll bar or the footer below the viewport.
    m_frozen->setGeometry(frameWidth(), frameWidth(), w, viewport()->height() + h->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->show();
    m_frozen->raise();
}

// ---------------------------------------------------------------- marks

QList<int> DataGrid::markedRows() const
{
    QList<int> rows;
    if (!m_ds || !m_ds->isOpen()) return rows;
    // Without multi-select the current row stands in for the marks, so callers need not tell the
    // two modes apart.
    if (!m_multiSelect) {
        if (currentRow() >= 0) rows << currentRow();
        return rows;
    }
    // Rows come in the order they were marked, not from top to bottom. A bookmark whose row is not
    // found is left out but stays in m_marks.
    for (Bookmark b : m_marks) {
        const int r = m_ds->rowOfBookmark(b);
        if (r >= 0) rows << r;
    }
    return rows;
}

std::vector<DataGrid::Bookmark> DataGrid::markedBookmarks() const
{
    std::vector<Bookmark> out;
    // A missing or closed dataset gives no rows, so m_ds is not touched then.
    for (int r : markedRows()) out.push_back(m_ds->bookmarkAt(r));
    return out;
}

int DataGrid::markCount() const { return static_cast<int>(markedRows().size()); }

bool DataGrid::isMarked(int row) const
{
    if (!m_ds || m_marks.empty()) return false;
    // Marks are compared by bookmark because row numbers shift when rows are added or sorted. A
    // bookmark of 0 stands for no row.
    const Bookmark b = m_ds->bookmarkAt(row);
    return b != 0 && std::find(m_marks.begin(), m_marks.end(), b) != m_marks.end();
}

void DataGrid::setMarked(int row, bool marked)
{
    if (!m_ds || !m_multiSelect) return;
    const Bookmark b = m_ds->bookmarkAt(row);
    if (b == 0) return;
    auto it = std::find(m_marks.begin(), m_marks.end(), b);
    // Already in the wanted state: no repaint and no marksChanged.
    if (marked == (it != m_marks.end())) return;
    if (marked) m_marks.push_back(b);
    else m_marks.erase(it);
    viewport()->update();
    emit marksChanged();
}

void DataGrid::toggleMark(int row) { setMarked(row, !isMarked(row)); }

void DataGrid::clearMarks()
{
    if (m_marks.empty()) return;
    m_marks.clear();
    viewport()->update();
    emit marksChanged();
}

// Marks both ends and the rows between, in either direction: 5 to 2 marks 5, 4, 3, 2. The end is
// tested after marking, so equal ends mark one row. Without a start row just `to` is marked.
// marksChanged is sent for each newly marked row.
void DataGrid::markRange(int from, int to)
{
    if (from < 0) from = to;
    const int step = from <= to ? 1 : -1;
    for (int r = from;; r += step) {
        setMarked(r, true);
        if (r == to) break;
    }
}

// ---------------------------------------------------------------- position

int DataGrid::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : (m_ds && m_ds->isOpen() ? m_ds->recNo() : -1); }

QString DataGrid::currentField() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !m_model || i.column() >= m_model->columnCountEffective()) return QString();
    return m_model->gridColumn(i.column()).field;
}

void DataGrid::setCurrentField(const QString& field)
{
    const int c = columnIndex(field);
    if (c < 0 || !m_model || m_model->rowCount() == 0) return;
    // With no current row the first one is used. Setting the index also moves the dataset, through
    // currentChanged.
    setCurrentIndex(m_model->index(std::max(0, currentRow()), c));
}

void DataGrid::nextRow()
{
    if (!m_model || m_model->rowCount() == 0) return;
    const QModelIndex i = currentIndex();
    // Stops at the last row read so far; without a cursor it starts at row 0.
    const int r = std::min(m_model->rowCount() - 1, i.isValid() ? i.row() + 1 : 0);
    setCurrentIndex(m_model->index(r, i.isValid() ? i.column() : 0));
}

void DataGrid::priorRow()
{
    if (!m_model || m_model->rowCount() == 0) return;
    const QModelIndex i = currentIndex();
    const int r = std::max(0, i.isValid() ? i.row() - 1 : 0);
    setCurrentIndex(m_model->index(r, i.isValid() ? i.column() : 0));
}

void DataGrid::nextColumn()
{
    if (!m_model || m_model->rowCount() == 0) return;
    const QModelIndex i = currentIndex();
    QHeaderView* h = horizontalHeader();
    // Steps in the order the columns appear on screen, skipping hidden ones, and stays put at the
    // end instead of going to the next row.
    int v = i.isValid() ? h->visualIndex(i.column()) + 1 : 0;
    while (v < h->count() && isColumnHidden(h->logicalIndex(v))) ++v;
    if (v >= h->count()) return;
    setCurrentIndex(m_model->index(i.isValid() ? i.row() : 0, h->logicalIndex(v)));
}

void DataGrid::priorColumn()
{
    if (!m_model || m_model->rowCount() == 0) return;
    const QModelIndex i = currentIndex();
    QHeaderView* h = horizontalHeader();
    int v = i.isValid() ? h->visualIndex(i.column()) - 1 : 0;
    while (v >= 0 && isColumnHidden(h->logicalIndex(v))) --v;
    if (v < 0) return;
    setCurrentIndex(m_model->index(i.isValid() ? i.row() : 0, h->logicalIndex(v)));
}

// Opens the editor on a field of the current row, optionally with a text as if typed. Returns
// false when the field has no column, there are no rows, or no editor came up, for instance in a
// read-only cell.
bool DataGrid::openEditor(const QString& field, const QString& typed)
{
    const int c = columnIndex(field);
    if (c < 0 || !m_model || m_model->rowCount() == 0) return false;
    const QModelIndex i = m_model->index(std::max(0, currentRow()), c);
    setCurrentIndex(i);
    auto* d = static_cast<DataGridDelegate*>(itemDelegate());
    // Cleared first, so that a pointer found after the call proves that this call made an editor.
    d->m_lastEditor = nullptr;
    QTableView::edit(i);
    QWidget* ed = d->m_lastEditor;
    if (!ed) return false;
    if (!typed.isEmpty()) {
        if (auto* e = qobject_cast<QLineEdit*>(ed)) {
            e->setText(typed);
            // setText clears the modified flag. Without setting it again, setEditorData would take
            // the text for untouched and replace it with the field's value when the row changes.
            e->setModified(true);
        } else if (auto* b = qobject_cast<QComboBox*>(ed)) {
            b->setCurrentText(typed);
        }
    }
    return true;
}

QWidget* DataGrid::cellEditor() const
{
    auto* d = static_cast<DataGridDelegate*>(itemDelegate());
    // A closed editor lives on until the event loop deletes it, so the pointer alone does not
    // prove that editing is still going on.
    if (state() != EditingState || !d->m_lastEditor) return nullptr;
    return d->m_lastEditor;
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || !m_model) return QTableView::edit(index, trigger, event);
    // Concerns editing started by the user's keys and clicks. The one-argument edit() used by
    // openEditor arrives with AllEditTriggers and passes, leaving the decision to the model's
    // flags.
    if (trigger != NoEditTriggers && trigger != CurrentChanged && trigger != AllEditTriggers) {
        const GridColumn& c = m_model->gridColumn(index.column());
        // Check columns change through toggleCheck, not through a text editor.
        if (m_readOnly || c.readOnly || !c.checkValues.isEmpty()) return false;
    }
    return QTableView::edit(index, trigger, event);
}

// True for a single letter without Ctrl or Alt on a number cell. Digits, signs and separators
// pass, and shortcuts such as Ctrl+C are left alone.
bool DataGrid::typesIntoNumber(QKeyEvent* e) const
{
    const QString t = e->text();
    if (t.size() != 1 || !t[0].isLetter() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QModelIndex i = currentIndex();
    return i.isValid() && m_model && numericField(m_ds, m_model->fieldIndexOf(i.column()));
}

bool DataGrid::eventFilter(QObject* o, QEvent* e)
{
    // A number's cell takes no letters.
    if (e->type() == QEvent::KeyPress && o == cellEditor() && typesIntoNumber(static_cast<QKeyEvent*>(e))) {
        QApplication::beep();
        return true;
    }
    // The hook comes after the letter check, so it does not see letters meant for a number cell.
    // Returning true swallows the key.
    if (e->type() == QEvent::KeyPress && editorKeyPress && o == cellEditor() &&
        editorKeyPress(static_cast<QKeyEvent*>(e), currentField()))
        return true;
    return QTableView::eventFilter(o, e);
}

QRect DataGrid::cellRect(int row, const QString& field) const
{
    const int c = columnIndex(field);
    if (c < 0 || !m_model || row < 0 || row >= m_model->rowCount() || isColumnHidden(c)) return QRect();
    // Clipped to what is in sight and then moved from viewport to grid coordinates, so the result
    // fits children of the grid. A cell scrolled out of sight gives an empty rectangle.
    const QRect r = visualRect(m_model->index(row, c)).intersected(viewport()->rect());
    if (r.isEmpty()) return QRect();
    return r.translated(viewport()->pos());
}

void DataGrid::attachOverlay(QWidget* w, const QString& field)
{
    if (!w) return;
    // Removes an earlier entry first, so attaching again to another field moves the overlay
    // instead of listing it twice.
    detachOverlay(w);
    if (w->parentWidget() != this) w->setParent(this);
    m_overlays.emplace_back(w, field);
    placeOverlays();
}

// Drops the entry and, on the way, those of widgets already destroyed. The widget itself is
// neither hidden nor deleted.
void DataGrid::detachOverlay(QWidget* w)
{
    m_overlays.erase(std::remove_if(m_overlays.begin(), m_overlays.end(),
                                    [w](const auto& o) { return o.first == w || o.first.isNull(); }),
                     m_overlays.end());
}

// Lays each overlay over its field's cell in the current row, or hides it. It has to run after
// whatever moves that cell: cursor, scrolling, column widths, resets.
void DataGrid::placeOverlays()
{
    for (auto& [w, field] : m_overlays) {
        if (!w) continue;
        // A form switches an overlay off for rows where it has no use.
        if (w->property("overlayOff").toBool()) {
            w->hide();
            continue;
        }
        const int c = columnIndex(field);
        const int row = currentRow();
        const QRect full = (c >= 0 && m_model && row >= 0 && row < m_model->rowCount() && !isColumnHidden(c))
                               ? visualRect(m_model->index(row, c)) : QRect();
        // Only while the whole cell is in sight.
        if (full.isEmpty() || !viewport()->rect().contains(full)) {
            w->hide();
            continue;
        }
        QRect r = full.translated(viewport()->pos());
        const int width = w->property("overlayWidth").toInt();
        // Keeps a narrow overlay at the cell's right edge. A cell from 100 to 219 with
        // overlayWidth 20 gives left = 219 - 20 + 1 = 200, so the overlay covers 200 to 219.
        if (width > 0 && width < r.width()) r.setLeft(r.right() - width + 1);
        w->setGeometry(r);
        w->show();
        w->raise();
    }
}

// ---------------------------------------------------------------- layout

QString DataGrid::layoutSection() const
{
    if (!m_layoutSection.isEmpty()) return m_layoutSection;
    // Without a section of its own the layout is filed under the object names of window and grid;
    // renaming either loses the stored layout.
    return window()->objectName() + QLatin1Char('.') + objectName();
}

QStringList DataGrid::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i) names << column(i).field;
    return names;
}

void DataGrid::restoreLayout()
{
    // Set before the checks below, so the layout is tried once, and hideEvent knows that saving
    // cannot overwrite a layout that has not been read.
    m_layoutRead = true;
    auto ini = gridLayoutStore();
    if (!ini || !m_model || m_model->automaticColumns()) return;
    const GridLayoutState st = readGridLayout(*ini, layoutSection(), fieldNames());
    if (!st.columns.empty()) {
        // Columns are taken in the stored order, each removed from the list once used. Stored
        // fields that no longer exist are skipped, and columns the layout does not know follow at
        // the end: A, B, C with a stored C, A gives C, A, B.
        std::vector<GridColumn> cols = m_model->columns();
        std::vector<GridColumn> ordered;
        for (const GridColumnLayout& l : st.columns) {
            auto it = std::find_if(cols.begin(), cols.end(), [&](const GridColumn& c) { return c.field.compare(l.field, Qt::CaseInsensitive) == 0; });
            if (it == cols.end()) continue;
            GridColumn c = *it;
            if (l.width > 0) c.width = l.width;
            c.visible = l.visible;
            c.expanded = l.expanded;
            ordered.push_back(c);
            cols.erase(it);
        }
        for (GridColumn& c : cols) ordered.push_back(c);
        // Logical order follows the stored order, so the header starts unmoved.
        QHeaderView* h = horizontalHeader();
        // Undoes earlier moves by putting logical column v at position v. Without this an old move
        // would be applied on top of the new order.
        for (int v = 0; v < h->count(); ++v) h->moveSection(h->visualIndex(v), v);
        setColumns(ordered);
    }
    // Done last, as it checks the order against the column fields and may reopen the dataset.
    if (!st.orderFields.isEmpty()) setOrderFields(st.orderFields);
}

void DataGrid::saveLayout()
{
    auto ini = gridLayoutStore();
    if (!ini || !m_model || m_model->automaticColumns()) return;
    GridLayoutState st;
    QHeaderView* h = horizontalHeader();
    // Walks the visual order, since that is what the user arranged. The width comes from the
    // column and not from the view, which reports 0 for a hidden one.
    for (int v = 0; v < h->count(); ++v) {
        const int li = h->logicalIndex(v);
        const GridColumn& c = column(li);
        st.columns.push_back({c.field, c.width, !isColumnHidden(li), c.expanded});
    }
    st.orderFields = m_orderFields;
    try {
        writeGridLayout(*ini, layoutSection(), st);
    } catch (const std::exception& e) {
        reportError(errorText(e));
    }
}

void DataGrid::sortByTitle(int logical)
{
    if (!m_model || logical < 0 || logical >= m_model->columnCountEffective()) return;
    // A copy, because a titleClicked handler may replace the columns.
    const QString field = m_model->gridColumn(logical).field;
    emit titleClicked(field);
    if (!m_titleSort) return;
    // A first click on NAME sorts by NAME, a second by "NAME DESC". The third finds that the order
    // is not plain NAME and goes back to ascending.
    setOrderFields(m_orderFields.compare(field, Qt::CaseInsensitive) == 0 ? field + QStringLiteral(" DESC") : field);
}

void DataGrid::setOrderFields(const QString& orderFields)
{
    const QString normalized = normalizeOrderFields(orderFields, fieldNames());
    // An order of which nothing is left after checking it against the columns is ignored; a blank
    // one is let through and clears the sorting.
    if (normalized.isEmpty() && !orderFields.trimmed().isEmpty()) return;
    QString order = normalized;
    if (orderHook) {
        order = orderHook(normalized);
        if (order.trimmed().isEmpty() && !normalized.isEmpty()) return;   // vetoed
    }
    // The order is remembered in terms of the grid's own fields, not as translated by the hook,
    // because sortByTitle compares it with column fields and the layout stores it.
    m_orderFields = normalized;
    // With this hook the owner reopens the data itself and applyOrder is not used.
    if (reopenHook) {
        reopenHook(order);
        return;
    }
    applyOrder(order);
}

// Puts the order into the dataset's SQL, reopens it and goes back to the row that was current. A
// closed dataset is left alone, as is one whose SQL would not change.
void DataGrid::applyOrder(const QString& order)
{
    if (!m_ds) return;
    // The translated order may name any field of the dataset, nothing else.
    QStringList known;
    // Calculated fields are left out, because the database does not know them and cannot sort by
    // them.
    for (const zdb::FieldDef& d : m_ds->fieldDefs())
        if (!d.calculated) known << d.name;
    const bool wasOpen = m_ds->isOpen();
    const QString checked = wasOpen ? normalizeOrderFields(order, known) : QString();
    if (wasOpen && checked.isEmpty() && !order.trimmed().isEmpty()) return;
    const QString oldSql = m_ds->sql();
    const QString newSql = selectWithOrder(oldSql, checked);
    if (!wasOpen || newSql == oldSql) return;
    // The row is found again by the key fields, separated by semicolons, or by the first field
    // that is not calculated when none are set.
    const QStringList keys = (m_keyFields.isEmpty() ? (known.isEmpty() ? QString() : known.first()) : m_keyFields)
                                 .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList values;
    try {
        m_ds->checkBrowseMode();
        // An empty dataset has no current row to read keys from; values then stays empty and
        // locate is skipped.
        if (!m_ds->isEmpty())
            for (const QString& k : keys) values << m_ds->field(k).value();
        m_ds->setSql(newSql);
        m_ds->open();
        if (!values.isEmpty()) m_ds->locate(keys.join(QLatin1Char(';')), values);
    } catch (const std::exception& e) {
        reportError(errorText(e));
        try {
            // Brings back the SQL that worked before, so a failed sort does not leave the grid
            // without rows. A second failure is not shown, as the first has been reported.
            m_ds->setSql(oldSql);
            m_ds->open();
        } catch (const std::exception&) {
        }
    }
}

// ---------------------------------------------------------------- painting

void DataGrid::drawDefaultCell(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* d = static_cast<DataGridDelegate*>(itemDelegate());
    const GridColumn& c = m_model->gridColumn(index.column());
    if (!c.checkValues.isEmpty()) {
        QStyleOptionViewItem opt = option;
        // The cell is drawn once with its text and check indicator taken out, for background and
        // selection, since the style would put its own box at the left. The centred box follows.
        d->initOption(&opt, index);
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style()->drawControl(QStyle::CE_ItemViewItem, &opt, &p, this);
        QStyleOptionViewItem box = option;
        const int s = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        box.rect = QRect(option.rect.center().x() - s / 2, option.rect.center().y() - s / 2, s, s);
        box.state = (option.state & ~QStyle::State_HasFocus) |
                    (m_model->isChecked(index.row(), index.column()) ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &p, this);
    } else {
        d->paintBase(&p, option, index);
    }
    // The button is part of the painting, not a widget. mousePressEvent finds clicks on it through
    // the same ellipsisRect.
    if (c.ellipsis && index == currentIndex()) {
        QStyleOptionButton b;
        b.rect = ellipsisRect(index);
        b.text = QStringLiteral("...");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButton, &b, &p, this);
    }
}

QRect DataGrid::ellipsisRect(const QModelIndex& index) const
{
    const QRect r = visualRect(index);
    // Slightly wider than high but no wider than the cell, at its right edge: a cell of 100 by 20
    // gets a button 22 wide.
    const int w = std::min(r.height() + 2, r.width());
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

void DataGrid::toggleCheck(const QModelIndex& index)
{
    const GridColumn& c = m_model->gridColumn(index.column());
    if (m_readOnly || c.readOnly || c.checkValues.isEmpty()) return;
    const QStringList v = splitCheckValues(c.checkValues);
    const bool checked = m_model->isChecked(index.row(), index.column());
    const int fi = m_model->fieldIndexOf(index.column());
    if (fi < 0 || !(m_model->sourceModel()->flags(m_model->sourceModel()->index(index.row(), fi)) & Qt::ItemIsEditable)) return;
    // Writes the second value when checked and the first otherwise, so "1;0" swaps between 1 and
    // 0. Going through the model means a refusal is reported like that of a typed value.
    m_model->setData(index, checked ? v[1] : v[0], Qt::EditRole);
}

bool DataGrid::commitEditor()
{
    QWidget* ed = cellEditor();
    if (!ed) return true;
    // Runs the delegate's setModelData and with it the model's setData, which reports a refusal
    // itself. The editor is closed either way and the result is true.
    commitData(ed);
    closeEditor(ed, QAbstractItemDelegate::NoHint);
    return true;
}

// Writes what is still being typed in the grids of this dataset, in overlay editors first and then
// in cell editors, so that the caller finds it in the fields.
void DataGrid::commitEditorsOf(zdb::Dataset* ds)
{
    if (!ds) return;
    // Works on a copy of the set and looks each grid up again, because handlers run by a commit
    // may destroy or create grids.
    for (DataGrid* g : liveGrids().values()) {
        if (!liveGrids().contains(g) || g->dataset() != ds) continue;
        // The window's own focus widget, which is known even while another window is active.
        QWidget* focus = g->window()->focusWidget();
        // A copy as well: losing the focus can run handlers that attach or detach overlays.
        for (const auto& o : std::vector(g->m_overlays)) {
            QWidget* w = o.first;
            if (w && w->isVisible() && focus && (w == focus || w->isAncestorOf(focus))) {
                // Outside the active window the move sends no focus-out: it is sent here.
                const bool active = QApplication::focusWidget() == focus;
                g->setFocus(Qt::OtherFocusReason);
                if (!active) {
                    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                    QCoreApplication::sendEvent(focus, &out);
                }
                break;
            }
        }
        if (liveGrids().contains(g)) g->commitEditor();
    }
}

// Puts the cursor on the first visible, editable column of the dataset's current row, in screen
// order and passing over check columns. It stops at the first grid that has one; a grid without
// such a column is passed over.
void DataGrid::focusNewRowOf(zdb::Dataset* ds)
{
    if (!ds || !ds->isOpen() || ds->recNo() < 0) return;
    for (DataGrid* g : liveGrids().values()) {
        if (g->dataset() != ds || !g->isVisible() || !g->m_model) continue;
        QHeaderView* h = g->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int li = h->logicalIndex(v);
            if (g->isColumnHidden(li)) continue;
            const QModelIndex i = g->m_model->index(ds->recNo(), li);
            if (!(g->m_model->flags(i) & Qt::ItemIsEditable) || !g->m_model->gridColumn(li).checkValues.isEmpty())
                continue;
            g->setFocus(Qt::OtherFocusReason);
            g->setCurrentIndex(i);
            g->scrollTo(i);
            return;
        }
    }
}

void DataGrid::reportError(const QString& text)
{
    messageService().show(MessageIcon::Error, QString(), text);
    emit editFailed(text);
}

// ---------------------------------------------------------------- following the dataset

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // m_following is set while the dataset moves the grid, so this does not send the move back.
    // The row comparison leaves a change of column alone.
    if (current.isValid() && m_ds && m_ds->isOpen() && !m_following && current.row() != m_ds->recNo()) {
        m_following = true;
        try {
            // Leaving a row can post it, and a refused post throws. AbortOperation is a silent
            // stop and gets no message.
            m_ds->setRecNo(current.row());
        } catch (const zdb::AbortOperation&) {
        } catch (const std::exception& e) {
            // A refused post: the row and what was typed stay; so does the cursor.
            reportError(errorText(e));
        }
        // The dataset did not end up on the wanted row. With the dataset on row 3 and a click on
        // row 7 whose post is refused, the grid goes back to row 3 in the clicked column.
        if (m_ds->isOpen() && m_ds->recNo() >= 0 && m_ds->recNo() != current.row()) {
            const QModelIndex back = m_model->index(m_ds->recNo(), current.column());
            // Put off until the event loop runs, because the selection model is still in the
            // middle of this change. The persistent index follows its row if rows shift before
            // then, and turns invalid if the row goes.
            QTimer::singleShot(0, this, [this, back = QPersistentModelIndex(back)] {
                if (back.isValid()) setCurrentIndex(back);
            });
        }
        m_following = false;
    }
    if (current.row() != previous.row()) emit currentRowChanged(current.row());
    const QString field = currentField();
    // Compares field names, so moving up or down in one column sends nothing. m_lastField is also
    // where datasetReset looks for the column to return to.
    if (field != m_lastField) {
        if (!m_lastField.isEmpty()) emit columnLeft(m_lastField);
        m_lastField = field;
        if (!field.isEmpty()) emit columnEntered(field);
    }
    placeOverlays();
    // Only the rows that lost and got the cursor look different.
    for (const int r : {previous.row(), current.row()}) {
        if (r < 0) continue;
        const int y = rowViewportPosition(r);
        if (y + rowHeight(r) >= 0 && y <= viewport()->height())
            viewport()->update(QRect(0, y, viewport()->width(), rowHeight(r)));
    }
}

void DataGrid::datasetMoved(int row)
{
    // Ignores moves this grid started itself, and rows it has not been told about yet.
    if (m_following || !m_model || row < 0 || row >= m_model->rowCount()) return;
    if (currentIndex().isValid() && currentIndex().row() == row) return;
    m_following = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    // The column is kept, limited to those that exist.
    setCurrentIndex(m_model->index(row, std::min(col, std::max(0, m_model->columnCount() - 1))));
    m_following = false;
}

// A reset loses the view's cursor and can change the columns, so settings, cursor, widths and
// overlays are set up again here. m_following is set so that placing the cursor does not move the
// dataset.
void DataGrid::datasetReset()
{
    if (!m_model) return;
    applyColumns();
    if (m_ds && m_ds->isOpen() && m_ds->recNo() >= 0 && m_model->columnCount() > 0) {
        m_following = true;
        int col = 0;
        // Returns to the column the cursor was in, if it still exists, and otherwise starts at the
        // first; hidden columns are passed over to the right.
        const int lc = columnIndex(m_lastField);
        if (lc >= 0) col = lc;
        while (col < m_model->columnCount() - 1 && isColumnHidden(col)) ++col;
        setCurrentIndex(m_model->index(std::min(m_ds->recNo(), m_model->rowCount() - 1), col));
        m_following = false;
    }
    fitToContent(this);
    placeOverlays();
}

// ---------------------------------------------------------------- events

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    auto remapped = m_remap.find(e->key());
    if (remapped != m_remap.end() && remapped->second != e->key()) {
        // A remapped key is run through this function again as a new event without text and
        // without Shift, so the hook and the switch below see just the new key. The accepted state
        // is copied back for the caller.
        QKeyEvent other(e->type(), remapped->second, e->modifiers() & ~Qt::ShiftModifier, QString(), e->isAutoRepeat());
        keyPressEvent(&other);
        e->setAccepted(other.isAccepted());
        return;
    }
    const QString field = currentField();
    // The hook sees the key before the grid acts on it; returning true ends the handling.
    if (keyDown && keyDown(e, field)) {
        e->accept();
        return;
    }
    const int key = e->key();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Sent once for a key held down: repeats find m_heldKey set, and keyReleaseEvent clears
        // it. Listeners can put off costly work until arrowKeyUp.
        if (m_heldKey == 0) {
            m_heldKey = key;
            emit arrowKeyDown(key);
        }
        if (m_multiSelect && (e->modifiers() & Qt::ShiftModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            const int from = currentRow();
            // The base gets the key without Shift, so it moves the cursor and does not extend a
            // selection. The row left and the row reached are then marked: Shift+Down on row 4
            // marks 4 and 5.
            QKeyEvent plain(e->type(), key, Qt::NoModifier, QString(), e->isAutoRepeat());
            QTableView::keyPressEvent(&plain);
            setMarked(from, true);
            setMarked(currentRow(), true);
            return;
        }
        // Plain movement drops the marks; with Ctrl held they stay.
        if (m_multiSelect && !(e->modifiers() & Qt::ShiftModifier) && !(e->modifiers() & Qt::ControlModifier)) clearMarks();
        QTableView::keyPressEvent(e);
        return;
    case Qt::Key_End:
        // Ctrl+End goes to the list's last row, not to the last of the rows read so far.
        if ((e->modifiers() & Qt::ControlModifier) && m_ds && m_ds->isOpen() && m_ds->canFetchMore()) m_ds->fetchAll();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is left to the listeners; the grid itself neither moves nor opens an editor.
        emit enterPressed(field);
        e->accept();
        return;
    case Qt::Key_Insert:
        // Adds a row as the Insert button of the dataset's navigator does.
        if (!(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
            DbNavigator::clickInsertFor(m_ds, this)) {
            e->accept();
            return;
        }
        break;
    case Qt::Key_Space:
        if (m_model && currentIndex().isValid() && !m_model->gridColumn(currentIndex().column()).checkValues.isEmpty()) {
            toggleCheck(currentIndex());
            e->accept();
            return;
        }
        break;
    default:
        break;
    }
    // keyTyped goes out before the letter check, so a listener, such as a search by typing, gets
    // letters on number cells as well.
    const QString text = e->text();
    if (!text.isEmpty() && text[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        emit keyTyped(text, field);
    if (typesIntoNumber(e)) {
        QApplication::beep();
        e->accept();
        return;
    }
    // A printable key that gets here opens the cell editor through the AnyKeyPressed trigger.
    QTableView::keyPressEvent(e);
}

void DataGrid::keyReleaseEvent(QKeyEvent* e)
{
    int key = e->key();
    auto remapped = m_remap.find(key);
    // m_heldKey holds the key after remapping, so the released key has to be mapped the same way
    // to match.
    if (remapped != m_remap.end()) key = remapped->second;
    // A held key can also send releases marked as repeats; just the real one ends the hold.
    if (m_heldKey != 0 && key == m_heldKey && !e->isAutoRepeat()) {
        m_heldKey = 0;
        emit arrowKeyUp(key);
    }
    QTableView::keyReleaseEvent(e);
}

void DataGrid::mousePressEvent(QMouseEvent* e)
{
    // The start point for the drag distance in mouseMoveEvent.
    m_pressPos = e->pos();
    const QModelIndex idx = indexAt(e->pos());
    if (idx.isValid() && e->button() == Qt::LeftButton && m_model) {
        const GridColumn& c = m_model->gridColumn(idx.column());
        // The button is drawn on the current cell alone, so the first click on another cell moves
        // the cursor and a second one can press the button.
        if (c.ellipsis && idx == currentIndex() && ellipsisRect(idx).contains(e->pos())) {
            emit ellipsisClicked(c.field);
            e->accept();
            return;
        }
        if (m_multiSelect) {
            const Qt::KeyboardModifiers mods = e->modifiers();
            if (mods & Qt::ControlModifier) {
                toggleMark(idx.row());
                m_anchorRow = idx.row();
            } else if (mods & Qt::ShiftModifier) {
                // Marks from the last row clicked without Shift: after a click on 3, Shift-click
                // on 7 marks 3 to 7. The anchor stays, so a further Shift-click starts from 3
                // again.
                markRange(m_anchorRow >= 0 ? m_anchorRow : currentRow(), idx.row());
            } else {
                // A drag of marked rows starts on a marked row without clearing them.
                if (!(m_dragRows && isMarked(idx.row()))) clearMarks();
                m_anchorRow = idx.row();
            }
            // The modifiers were used up for the marks. Without them the base class just moves the
            // cursor.
            QMouseEvent plain(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(),
                              e->buttons(), Qt::NoModifier);
            QTableView::mousePressEvent(&plain);
        } else {
            QTableView::mousePressEvent(e);
        }
        // Tested after the base has moved the cursor, so a single click on a check cell both goes
        // there and toggles it.
        if (!c.checkValues.isEmpty() && currentIndex() == idx) toggleCheck(idx);
        return;
    }
    QTableView::mousePressEvent(e);
}

void DataGrid::mouseMoveEvent(QMouseEvent* e)
{
    // A drag starts once the mouse has moved far enough with the left button down, and when there
    // is a marked or current row to carry.
    if (m_dragRows && (e->buttons() & Qt::LeftButton) && (markCount() > 0 || currentRow() >= 0) &&
        (e->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        auto* mime = new QMimeData;
        mime->setData(QLatin1String(kRowsMime), QByteArray::number(reinterpret_cast<quintptr>(this)));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // Runs until the drop is done. The rows are not in the data; the target asks the source
        // grid for them in dropEvent.
        drag->exec(Qt::MoveAction | Qt::CopyAction);
        return;
    }
    QTableView::mouseMoveEvent(e);
}

void DataGrid::setAcceptRowDrops(bool on)
{
    setAcceptDrops(on);
    // Drag events of a scroll area arrive at its viewport, so both have to accept them.
    viewport()->setAcceptDrops(on);
    setDragDropMode(on ? DropOnly : NoDragDrop);
}

void DataGrid::dragEnterEvent(QDragEnterEvent* e)
{
    if (dropSource(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void DataGrid::dragMoveEvent(QDragMoveEvent* e)
{
    // Accepted over a row only, as the target row is part of what rowsDropped reports.
    if (dropSource(e->mimeData()) && rowAt(e->position().toPoint().y()) >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

void DataGrid::dropEvent(QDropEvent* e)
{
    const int row = rowAt(e->position().toPoint().y());
    DataGrid* source = dropSource(e->mimeData());
    if (!source || row < 0) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // Without marks the drag carried the source's current row.
    QList<int> rows = source->markedRows();
    if (rows.isEmpty() && source->currentRow() >= 0) rows << source->currentRow();
    // The grid moves no data itself; the receiver of the signal decides what dropping these rows
    // on that row means.
    emit rowsDropped(source, rows, row);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->pos());
    if (idx.isValid() && m_model) emit cellDoubleClicked(idx.row(), m_model->gridColumn(idx.column()).field);
    QTableView::mouseDoubleClickEvent(e);
}

void DataGrid::showEvent(QShowEvent* e)
{
    // Read at the first showing, when the form has set its columns and object names, and before
    // the base shows the grid, so the columns do not jump.
    if (!m_layoutRead) restoreLayout();
    QTableView::showEvent(e);
    fitToContent(this);
    placeOverlays();
}

void DataGrid::hideEvent(QHideEvent* e)
{
    // A spontaneous hide comes from the window system, such as minimising, and is no reason to
    // save. Without a layout read first, the defaults would overwrite the stored one.
    if (m_layoutRead && !e->spontaneous()) saveLayout();
    QTableView::hideEvent(e);
}

void DataGrid::updateGeometries()
{
    // The table view sets the viewport margins for its headers only; the
    // footer row takes its own below the viewport. Resizes caused here come
    // back into this function and are let through to the base only once.
    if (m_inGeometries) return;
    m_inGeometries = true;
    // The base sets the margins anew with nothing at the bottom, so the footer's height has to be
    // added after it on each pass.
    QTableView::updateGeometries();
    if (m_footersVisible) {
        const QMargins m = viewportMargins();
        const int fh = verticalHeader()->defaultSectionSize();
        if (m.bottom() != fh) setViewportMargins(m.left(), m.top(), m.right(), fh);
    }
    m_inGeometries = false;
    // The children are placed after the margins are final, since their positions are taken from
    // the viewport.
    placeFrozen();
    placeFooter();
    placeOverlays();
}

void DataGrid::placeFooter()
{
    if (!m_footer) return;
    const QRect vg = viewport()->geometry();
    // Starts right below the viewport and spans the full grid width; Footer::paintEvent shifts its
    // cells to match. The height is 0 while footers are off.
    m_footer->setGeometry(0, vg.bottom() + 1, width(), m_footersVisible ? verticalHeader()->defaultSectionSize() : 0);
    m_footer->raise();
    m_footer->update();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The overlays are children of the grid and not of the viewport, so scrolling does not carry
    // them along.
    placeOverlays();
    if (m_footer) m_footer->update();
    emit scrolled();
}

void DataGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    // More rows in sight may hold wider values.
    if (e->size().height() > e->oldSize().height()) fitToContent(this);
    placeFooter();
    placeOverlays();
}

}  // namespace platform
