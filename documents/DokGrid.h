#pragma once
// TDokGrid: the lists of the document window and the document browser, a
// table view over a dataset: chosen columns with titles (text ids), money,
// numbers and dates in the program's format, whole-row selection with marks
// of several rows, the current row kept in step with the dataset's, a sort
// request by title click, colours per cell and the report of a held
// Up/Down key (pressed once, released once) for lists that redraw on scroll.

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>

#include "platform/db/Dataset.h"

namespace zdb { class DatasetModel; }

struct TDokKolumna {
    QString pole;
    QString tytul;
    int textId = 0;
    bool pogrubiona = false;
    QString podpowiedz;       // title hint
    bool flaga = false;       // a "1;0" check box column
};

class TDokGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDokGrid(QWidget* parent = nullptr);

    // Binds the list to a dataset (nullptr unbinds) with the given columns.
    void setDataset(zdb::Dataset* ds, const QList<TDokKolumna>& kolumny);
    void setDataset(zdb::Dataset* ds) { setDataset(ds, m_kolumny); }
    zdb::Dataset* dataset() const { return m_ds; }
    const QList<TDokKolumna>& kolumny() const { return m_kolumny; }
    // The field of a view column.
    QString poleKolumny(int column) const;
    // Marked rows (visible indexes, ascending); the current row when none is marked.
    QList<int> zaznaczone() const;
    int liczbaZaznaczonych() const;
    void wyczyscZaznaczenie();
    void setWieleZaznaczen(bool on);
    // The grid's sort ("NR", "NR DESC"); empty for the designed order.
    QString sort() const { return m_sort; }
    void setSort(const QString& s) { m_sort = s; }

    // Text colour of a cell; an invalid colour draws it normally.
    std::function<QColor(int row, const QString& pole)> kolorTekstu;
    std::function<QColor(int row, const QString& pole)> kolorTla;

signals:
    void enterOrDoubleClick(const QString& pole);
    void sortRequested(const QString& sort);
    // A held Up/Down key: the first press and the release.
    void strzalkaWcisnieta();
    void strzalkaPuszczona();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void syncFromDataset();
    QPointer<zdb::Dataset> m_ds;
    zdb::DatasetModel* m_model = nullptr;
    QAbstractItemModel* m_view = nullptr;
    QList<TDokKolumna> m_kolumny;
    QString m_sort;
    QMetaObject::Connection m_curConn, m_resetConn;
    bool m_syncing = false;
    bool m_strzalka = false;
};
