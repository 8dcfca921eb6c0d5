/*
 * Declares the feature dialog; Uruchom is the ready-made way in, as it constructs the editor, sets
 * its key, opens the tables and runs it.
 */
#pragma once
// TFCechaEdit: a feature with its names and descriptions per data language.

#include <QTabWidget>

#include "pricelist/CechaEditLogika.h"
#include "pricelist/KatalogEdytor.h"

namespace cennik {

class TFCechaEdit : public TKatalogEdytor {
    Q_OBJECT
public:
    TFCechaEdit(QWidget* owner, TDokumentMainServices& main);
    ~TFCechaEdit() override;

    // Key of the feature that OpenTables loads, so it must be set before that call.
    QString CECHA_SYMBOL;

    zdb::Dataset Cecha_IBQ, CechaNazwa_IBQ, Jezyk_IBQ;
    QTabWidget* PageControl1;
    platform::DBLineEdit* Symbol_DBEdit;
    platform::DataGrid* Nazwa_DBG;
    platform::DbNavigator* Nazwa_DBN;
    platform::DBMemo* Opis_DBMemo;

    void OpenTables();

    static bool Uruchom(QWidget* owner, TDokumentMainServices& main, TDBAkcja akcja, const QString& cechaSymbol,
                        int lp);

protected:
    bool Zapisz() override;
};

}  // namespace cennik
