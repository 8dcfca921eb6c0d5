#pragma once
// TFWybierzWartoscCechy: chooses the price-list item of a feature among the
// feature's allowed items, by price-list group. The caller sets CECHA_SYMBOL,
// CENNIK_SYMBOL (to preselect) and listaSystemow, calls OpenTables, shows it
// modally and on OK reads CechaWartosc_IBQ.

#include "documents/choosers/UWyborPozycji.h"

class TFWybierzWartoscCechy : public TFWyborPozycji {
    Q_OBJECT
public:
    TFWybierzWartoscCechy(QWidget* owner, TDokumentMainServices& main);
    ~TFWybierzWartoscCechy() override;

    QString CECHA_SYMBOL;
    QString CENNIK_SYMBOL;
    QString listaSystemow;

    zdb::Dataset CechaWartosc_IBQ;
    platform::DataGrid* CennikGr_DBG;
    platform::DataGrid* CechaWartosc_DBG;
    QWidget* cennikgr_Panel;

    void OpenTables();

    platform::DataGrid* gridPozycji() const override { return CechaWartosc_DBG; }
    platform::DataGrid* gridGrup() const override { return CennikGr_DBG; }
    zdb::Dataset& pozycje() override { return CechaWartosc_IBQ; }

    static bool Wybierz(QWidget* owner, TDokumentMainServices& main,
                        const std::function<void(TFWybierzWartoscCechy&)>& setup,
                        const std::function<void(TFWybierzWartoscCechy&)>& onOk);

protected:
    void done(int r) override
    {
        if (!odmowZamkniecia()) QDialog::done(r);
    }
    void przedOtwarciemPozycji() override;
};
