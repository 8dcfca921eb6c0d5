/*
 * Shows a dataset as a read-only table through two models: a DatasetModel over the data, and on
 * top a KolumnyModel that picks, orders and formats the columns passed to setDataset. The current
 * row travels both ways: syncFromDataset moves the view to the dataset's record, and
 * currentChanged moves the dataset to the view's row, with m_syncing keeping one from setting off
 * the other. Sorting, opening a row and arrow keys are only signalled, for receivers to act on.
 */
#include "documents/DokGrid.h"

#include <QFont>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>

#include "common/Money.h"
#include "common/Translate.h"
#include "platform/db/DatasetModel.h"

namespace {

// The dataset's columns in the list's order, formatted for display.
class KolumnyModel : public QAbstractTableModel {
public:
    KolumnyModel(zdb::DatasetModel* src, TDokGrid* grid) : QAbstractTableModel(grid), m_src(src), m_grid(grid)
    {
        connect(src, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // Field positions may differ after a reset, so the map is rebuilt before endResetModel
        // lets the view read cells again.
        connect(src, &QAbstractItemModel::modelReset, this, [this] { mapuj(); endResetModel(); });
        connect(src, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
            // Source columns do not line up with the shown ones, so the change is widened to whole
            // rows. With no columns there would be no valid last index to report.
            if (columnCount() > 0) emit dataChanged(index(a.row(), 0), index(b.row(), columnCount() - 1));
        });
        mapuj();
    }
    void mapuj()
    {
        // Holds one source field position per shown column. A negative entry, as for every column
        // of a closed dataset, means no field: the cell stays empty, though its bold font and its
        // colours still apply because data() answers those first.
        m_map.clear();
        zdb::Dataset* ds = m_src->dataset();
        for (const TDokKolumna& k : m_grid->kolumny())
            m_map << (ds && ds->isOpen() ? ds->fieldIndex(k.pole) : -1);
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : m_src->rowCount(); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_map.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.column() >= m_map.size()) return {};
        const TDokKolumna& k = m_grid->kolumny()[i.column()];
        if (role == Qt::FontRole && k.pogrubiona) {
            QFont f = m_grid->font();
            f.setBold(true);
            return f;
        }
        if (role == Qt::ForegroundRole && m_grid->kolorTekstu) {
            const QColor c = m_grid->kolorTekstu(i.row(), k.pole);
            if (c.isValid()) return c;
            return {};
        }
        if (role == Qt::BackgroundRole && m_grid->kolorTla) {
            const QColor c = m_grid->kolorTla(i.row(), k.pole);
            if (c.isValid()) return c;
            return {};
        }
        const int col = m_map[i.column()];
        if (col < 0) return {};
        // A flag cell is drawn as a box alone: 1 is checked, while 0, null or another number is
        // unchecked. The display role returns nothing for it further down, or the number would
        // appear beside the box.
        if (role == Qt::CheckStateRole && k.flaga) {
            const QVariant v = m_src->data(m_src->index(i.row(), col), Qt::DisplayRole);
            return v.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::TextAlignmentRole) {
            // Alignment is judged by the raw source value, because the formatted text no longer
            // tells an amount from a word.
            const QVariant v = m_src->data(m_src->index(i.row(), col), Qt::DisplayRole);
            if (v.userType() == qMetaTypeId<Currency>() || v.typeId() == QMetaType::Double)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        if (role != Qt::DisplayRole) return {};
        if (k.flaga) return {};
        const QVariant v = m_src->data(m_src->index(i.row(), col), Qt::DisplayRole);
        if (v.userType() == qMetaTypeId<Currency>()) return ProgramMoneyFormat().formatNumber(v.value<Currency>(), 2);
        if (v.typeId() == QMetaType::Double) return ProgramMoneyFormat().formatNumber(v.toDouble(), 15, 2);
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("dd-MM-yyyy"));
        // Cut to 200 characters first, then line breaks and runs of blanks are folded into single
        // blanks, so a long text fits on one line.
        if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray()).left(200).simplified();
        return v;
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || s >= m_grid->kolumny().size()) return {};
        const TDokKolumna& k = m_grid->kolumny()[s];
        if (role == Qt::DisplayRole) return k.textId ? Translate(k.tytul, k.textId) : k.tytul;
        if (role == Qt::ToolTipRole && !k.podpowiedz.isEmpty()) return k.podpowiedz;
        if (role == Qt::FontRole && k.pogrubiona) {
            QFont f = m_grid->font();
            f.setBold(true);
            return f;
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    zdb::DatasetModel* m_src;
    TDokGrid* m_grid;
    QList<int> m_map;
};

}  // namespace

TDokGrid::TDokGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString pole = poleKolumny(section).toUpper();
        if (pole.isEmpty()) return;
        // A first click on LP asks for "LP" and a second for "LP DESC". As that no longer equals
        // the field name, a third click returns to "LP", and a click on another column starts
        // ascending.
        m_sort = m_sort.compare(pole, Qt::CaseInsensitive) == 0 ? pole + QStringLiteral(" DESC") : pole;
        emit sortRequested(m_sort);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        emit enterOrDoubleClick(poleKolumny(i.column()));
    });
}

void TDokGrid::setWieleZaznaczen(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TDokGrid::setDataset(zdb::Dataset* ds, const QList<TDokKolumna>& kolumny)
{
    // A repeated call for the same dataset keeps the models, and with them the selection and
    // column widths. Of the columns only their number is compared.
    if (ds == m_ds && m_model && kolumny.size() == m_kolumny.size()) return;
    // Cut before the models are exchanged, so a signal from the old dataset cannot start a sync
    // halfway through.
    disconnect(m_curConn);
    disconnect(m_resetConn);
    m_kolumny = kolumny;
    // The old models must outlive the switch, since the view still refers to them until setModel
    // below. They are deleted last, the outer one first because it holds a pointer to the inner
    // one.
    QAbstractItemModel* old = m_view;
    zdb::DatasetModel* oldSrc = m_model;
    m_ds = ds;
    m_model = nullptr;
    m_view = nullptr;
    if (ds) {
        m_model = new zdb::DatasetModel(ds, this);
        // The constructor reads the column list back from the grid, so m_kolumny has to be set by
        // now.
        m_view = new KolumnyModel(m_model, this);
        setModel(m_view);
        m_curConn = connect(ds, &zdb::Dataset::currentChanged, this, [this] { syncFromDataset(); });
        // Connected after setModel, so the view's own reset handler runs first. That handler drops
        // the current cell, and the sync then puts it back on the dataset's record.
        m_resetConn = connect(m_view, &QAbstractItemModel::modelReset, this, [this] { syncFromDataset(); });
        for (int c = 0; c < m_kolumny.size(); ++c) {
            const QString p = m_kolumny[c].pole.toUpper();
            // The flag is tested before the names, so a flag column is 80 wide whatever its field
            // is called.
            if (m_kolumny[c].flaga) setColumnWidth(c, 80);
            else if (p == QLatin1String("_NAZWA") || p == QLatin1String("OPIS") || p == QLatin1String("KLIENT")
                     || p == QLatin1String("UWAGI"))
                setColumnWidth(c, 240);
            else if (p == QLatin1String("LP")) setColumnWidth(c, 40);
            else setColumnWidth(c, 105);
        }
        syncFromDataset();
    } else {
        setModel(nullptr);
    }
    delete old;
    delete oldSrc;
}

QString TDokGrid::poleKolumny(int column) const
{
    return column >= 0 && column < m_kolumny.size() ? m_kolumny[column].pole : QString();
}

QList<int> TDokGrid::zaznaczone() const
{
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
    // The selection model promises no row order, so callers get ascending rows.
    std::sort(rows.begin(), rows.end());
    // With nothing selected the dataset's current record stands in, so this list can hold one row
    // while liczbaZaznaczonych returns 0.
    if (rows.isEmpty() && m_ds && m_ds->isOpen() && !m_ds->isEmpty()) rows << m_ds->recNo();
    return rows;
}

int TDokGrid::liczbaZaznaczonych() const
{
    return selectionModel() ? int(selectionModel()->selectedRows().size()) : 0;
}

void TDokGrid::wyczyscZaznaczenie()
{
    if (selectionModel()) selectionModel()->clearSelection();
}

void TDokGrid::syncFromDataset()
{
    if (m_syncing || !m_ds || !m_view) return;
    m_syncing = true;
    const int row = m_ds->isOpen() ? m_ds->recNo() : -1;
    // recNo serves directly as a zero-based row; a closed dataset or a row the view does not have
    // leaves the current cell alone.
    if (row >= 0 && row < m_view->rowCount()) {
        const QModelIndex cur = currentIndex();
        // Keeps the current column, so that moving through the dataset does not throw the cell
        // back to the first one.
        const QModelIndex idx = m_view->index(row, cur.isValid() ? cur.column() : 0);
        if (cur.row() != row) {
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    m_syncing = false;
}

void TDokGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Called before the checks, because the view's own handling of the new cell is needed even
    // when the dataset stays where it is.
    QTableView::currentChanged(current, previous);
    if (m_syncing || !m_ds || !m_ds->isOpen() || !current.isValid()) return;
    if (current.row() == m_ds->recNo()) return;
    m_syncing = true;
    // The exception is held here so that m_syncing is cleared below; left set, it would turn off
    // syncing in both directions.
    try {
        m_ds->setRecNo(current.row());
    } catch (...) {
    }
    m_syncing = false;
}

void TDokGrid::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // With no current cell the column is -1 and the signal carries an empty field name.
        // Returning here keeps the key from the base class.
        emit enterOrDoubleClick(poleKolumny(currentIndex().column()));
        return;
    }
    // A held key repeats its press event, and the flag reduces these to one signal per hold. It
    // goes out before the base class moves the row, so receivers know of the hold before the first
    // move.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !m_strzalka) {
        m_strzalka = true;
        emit strzalkaWcisnieta();
    }
    QTableView::keyPressEvent(e);
}

void TDokGrid::keyReleaseEvent(QKeyEvent* e)
{
    // Repeats may bring release events as well, and these are passed over. Holding Down across 20
    // rows thus gives one strzalkaWcisnieta, the moves, and one strzalkaPuszczona when the key
    // really comes up.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !e->isAutoRepeat() && m_strzalka) {
        m_strzalka = false;
        emit strzalkaPuszczona();
    }
    QTableView::keyReleaseEvent(e);
}
