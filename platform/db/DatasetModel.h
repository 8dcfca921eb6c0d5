#pragma once
// A Qt item model over a dataset: one row per visible record read (a list
// read in pages grows as it is read), one column per field (calculated
// fields included). Editing a cell puts the dataset into
// edit state on that row; the edit is posted when another row becomes current.

#include <QAbstractTableModel>
#include <QPointer>
#include <exception>
#include <QStringList>

#include "platform/db/Dataset.h"

namespace zdb {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* ds, QObject* parent = nullptr);

    Dataset* dataset() const { return m_ds; }
    // Column captions (defaults to the field names).
    void setHeaderLabel(const QString& field, const QString& label);
    void setReadOnly(bool ro) { m_readOnly = ro; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A list read in pages shows the rows read so far; a view asks for the
    // next page when it scrolls to the last of them.
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    // The last error of setData (edits that the dataset refused), its text
    // and the error itself (null when none).
    const QString& lastError() const { return m_lastError; }
    std::exception_ptr lastException() const { return m_lastException; }

private:
    void reset();
    QPointer<Dataset> m_ds;
    QHash<QString, QString> m_labels;
    bool m_readOnly = false;
    int m_columns = 0;
    bool m_fetching = false;   // an insertion of fetched rows has begun
    bool m_resetting = false;
    QString m_lastError;
    std::exception_ptr m_lastException;
};

}  // namespace zdb
