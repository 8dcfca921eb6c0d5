#pragma once
// TFWybierzWartosc: chooses one or several price-list items by top group,
// sub-group and item. The caller sets the caption, CENNIK_SYMBOL (to
// preselect) and JEZYK, calls OpenTables, allows one or several marks, shows
// it modally and on OK takes the marked items (the current one when none is
// marked); Wybierz does all of it.

#include <QDialog>
#include <QPushButton>
#include <QSplitter>
#include <optional>

#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"

class TDokumentMainServices;

namespace cennik {

class TFWybierzWartosc : public QDialog {
    Q_OBJECT
public:
    TFWybierzWartosc(QWidget* owner, TDokumentMainServices& main);
    ~TFWybierzWartosc() override;

    QString CENNIK_SYMBOL;
    QString JEZYK;

    zdb::Dataset Gr_IBQ, CennikGr_IBQ, Cennik_IBQ;
    QWidget *Gr_Panel, *grupa_panel;
    QSplitter* Splitter1;
    platform::DataGrid *Gr_DBG, *CennikGr_DBG, *Cennik_DBG;
    QPushButton *Wybierz_Btn, *Anuluj_Btn;

    void OpenTables();
    // The marked items in mark order, or the current one when none is marked.
    QStringList Wybrane();

    static std::optional<QStringList> Wybierz(QWidget* owner, TDokumentMainServices& main, const QString& caption,
                                              const QString& cennikSymbol, const QString& jezyk, bool several);

protected:
    void done(int r) override;

private:
    TDokumentMainServices& m_main;
};

}  // namespace cennik
