/*
 * Presents a dataset to Qt views as a table with one row per visible record fetched so far and one
 * column per field. Dataset signals drive it: pages of rows arrive as row insertions, a changed
 * row as a data change, and the other changes as a full reset. Edits and requests for more rows go
 * the other way, into the dataset, and exceptions they raise are kept as the last error instead of
 * reaching the view. The column count is a snapshot, renewed only inside a reset.
 */
#include "platform/db/DatasetModel.h"

namespace zdb {

DatasetModel::DatasetModel(Dataset* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    m_columns = ds->isOpen() ? ds->fieldCount() : 0;
    connect(ds, &Dataset::dataReset, this, &DatasetModel::reset);
    connect(ds, &Dataset::rowInserted, this, &DatasetModel::reset);
    connect(ds, &Dataset::rowRemoved, this, &DatasetModel::reset);
    connect(ds, &Dataset::rowsAboutToBeFetched, this, [this](int first, int last) {
        // Remembers whether an insertion was begun, so that the matching signal ends it only then;
        // Qt needs the two calls in pairs.
        m_fetching = m_columns > 0;
        if (m_fetching) beginInsertRows(QModelIndex(), first, last);
    });
    connect(ds, &Dataset::rowsFetched, this, [this] {
        if (m_fetching) endInsertRows();
        m_fetching = false;
    });
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        // With no columns the last index would be column -1; with five, columns 0 to 4 are
        // announced.
        if (row >= 0 && row < rowCount() && m_columns > 0)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
}

void DatasetModel::reset()
{
    // Views that ask for more rows while told of the reset wait for its end.
    m_resetting = true;
    beginResetModel();
    m_columns = (m_ds && m_ds->isOpen()) ? m_ds->fieldCount() : 0;
    endResetModel();
    m_resetting = false;
}

void DatasetModel::setHeaderLabel(const QString& field, const QString& label)
{
    m_labels[field.toUpper()] = label;
    if (m_columns > 0) emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->isOpen() || m_columns == 0) return 0;
    // Counts only fetched rows, since recordCount would read the whole list and defeat paging.
    return m_ds->fetchedCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    return m_columns;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_ds || !m_ds->isOpen()) return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    if (index.row() >= m_ds->fetchedCount() || index.column() >= m_columns) return QVariant();
    // Calculated fields may run handlers here; an exception must not escape into the view, so the
    // cell shows empty.
    try {
        return m_ds->valueAt(index.row(), index.column());
    } catch (const std::exception&) {
        return QVariant();
    }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_ds || !m_ds->isOpen()) return false;
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    try {
        // Another row is posted first; the row being edited (or inserted) stays in edit.
        if (m_ds->recNo() != index.row()) m_ds->setRecNo(index.row());
        // After a move the dataset is normally browsing and must enter edit before a field can be
        // set.
        if (!m_ds->isEditing()) m_ds->edit();
        m_ds->field(index.column()).setValue(value);
        m_lastError.clear();
        m_lastException = nullptr;
        emit dataChanged(index, index);
        return true;
    } catch (const DbError& e) {
        m_lastError = e.message();
        // Keeps the exception itself beside its text, so its type is not lost.
        m_lastException = std::current_exception();
        return false;
    } catch (const AbortOperation&) {
        // Refused by a rule of the dataset's owner, which has said why if it had to.
        m_lastError.clear();
        // False with an empty error text thus means a refusal that needs no message.
        m_lastException = nullptr;
        return false;
    } catch (const std::exception& e) {
        m_lastError = QString::fromUtf8(e.what());
        m_lastException = std::current_exception();
        return false;
    }
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    // During a reset a fetch would begin a row insertion inside it, which Qt's model protocol does
    // not allow.
    return !parent.isValid() && !m_resetting && m_ds && m_ds->isOpen() && m_columns > 0 && m_ds->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    try {
        m_ds->fetchMore();
    } catch (const DbError& e) {
        m_lastError = e.message();
        m_lastException = std::current_exception();
    } catch (const std::exception& e) {
        // The rows read stay shown; the list cannot be read further.
        m_lastError = QString::fromUtf8(e.what());
        m_lastException = std::current_exception();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // Row headers count from one: section 0 shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (!m_ds || section < 0 || section >= m_columns) return QVariant();
    const QString name = m_ds->fieldDefs()[static_cast<size_t>(section)].name;
    return m_labels.value(name, name);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A column is editable only if it is not calculated and the dataset can store the change, in
    // memory or through a modify statement; an insert statement alone is not enough. setData
    // applies the same test.
    if (!m_readOnly && m_ds && index.column() < m_columns &&
        !m_ds->fieldDefs()[static_cast<size_t>(index.column())].calculated &&
        (m_ds->memoryOnly() || !m_ds->updateSql().modifySql.isEmpty()))
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace zdb
