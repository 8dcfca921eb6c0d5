#pragma once
// TFgrupaEdit: a price-list group (a top group or a sub-group) with its names.
// The built-in top groups keep their symbols.

#include <QTabWidget>

#include "pricelist/GrupaEditLogika.h"
#include "pricelist/KatalogEdytor.h"

namespace cennik {

class TFgrupaEdit : public TKatalogEdytor {
    Q_OBJECT
public:
    TFgrupaEdit(QWidget* owner, TDokumentMainServices& main);
    ~TFgrupaEdit() override;

    QString GRUPA_SYMBOL;
    QString PARENT_SYMBOL;
    int LP = 0;

    zdb::Dataset CennikGR_IBQ, CennikGrNazwa_IBQ, Jezyk_IBQ;
    QTabWidget* PageControl1;
    platform::DBLineEdit *Symbol_DBEdit, *Lp_DBEdit;
    platform::DataGrid* Nazwa_DBG;
    platform::DbNavigator* Nazwa_DBN;

    void openTables();

    static bool Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QString& grupaSymbol,
                        const QString& parentSymbol, int lp);

protected:
    bool Zapisz() override;

private:
    void symbolStaly(bool staly);
};

}  // namespace cennik
