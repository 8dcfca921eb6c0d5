#pragma once
// TFWybierz1: chooses a price-list item under one top group ("DODATKI",
// "USLUGI", "RABATY"), by sub-group. The caller sets PARENT_SYMBOL, DO_OKNA,
// DO_OFERTY (LIKE patterns on the item flags), CENNIK_SYMBOL (to preselect)
// and ListaSystemow (optional), calls OpenTables, shows it modally and on OK
// reads Cennik_IBQ. The item chosen last is preselected next time.

#include "documents/choosers/UWyborPozycji.h"

class TFWybierz1 : public TFWyborPozycji {
    Q_OBJECT
public:
    TFWybierz1(QWidget* owner, TDokumentMainServices& main);
    ~TFWybierz1() override;

    QString PARENT_SYMBOL;
    QString DO_OKNA = QStringLiteral("%");
    QString DO_OFERTY = QStringLiteral("%");
    QString CENNIK_SYMBOL;
    QString ListaSystemow;

    zdb::Dataset Cennik_IBQ;
    platform::DataGrid* Grupa_DBG;
    platform::DataGrid* Cennik_DBG;
    QWidget* rys_Panel;

    void OpenTables();

    platform::DataGrid* gridPozycji() const override { return Cennik_DBG; }
    platform::DataGrid* gridGrup() const override { return Grupa_DBG; }
    zdb::Dataset& pozycje() override { return Cennik_IBQ; }

    static bool Wybierz(QWidget* owner, TDokumentMainServices& main, const std::function<void(TFWybierz1&)>& setup,
                        const std::function<void(TFWybierz1&)>& onOk);

    static QString OstatniCennikSymbol;

protected:
    void done(int r) override;
    bool pokazujObrazki() const override { return PARENT_SYMBOL == QLatin1String("DODATKI"); }
    void przedOtwarciemPozycji() override;

private:
    QStringList m_systemy;
};
