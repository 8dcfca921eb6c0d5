#pragma once
// TFWybierzCeche: chooses a feature and one of its allowed items that a
// system may use (an item linked to the system, or linked to no system). With
// TYP_SYMBOL set only the features of that type of the system are offered.
// The caller sets the fields, calls OpenTables, shows it modally and reads
// the current rows on OK; Wybierz does all of it.

#include <QDialog>
#include <QPushButton>
#include <optional>

#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"

class TDokumentMainServices;

namespace cennik {

struct WybranaCecha {
    QString cecha_symbol;
    QString cecha_nazwa;
    QString cennik_symbol;
    QString cennik_nazwa;
};

class TFWybierzCeche : public QDialog {
    Q_OBJECT
public:
    TFWybierzCeche(QWidget* owner, TDokumentMainServices& main);
    ~TFWybierzCeche() override;

    QString CECHA_SYMBOL, CENNIK_SYMBOL, SYS_SYMBOL;
    // The features of one type (of SYS_SYMBOL) only; empty: every feature.
    QString TYP_SYMBOL;

    zdb::Dataset Cecha_IBQ, CechaWartosc_IBQ;
    platform::DataGrid *Cecha_DBG, *CechaWartosc_DBG;
    QPushButton *Wybierz_Btn, *Anuluj_Btn;

    void OpenTables();
    // The chosen feature and value (the current rows).
    WybranaCecha Wybrana();

    static std::optional<WybranaCecha> Wybierz(QWidget* owner, TDokumentMainServices& main,
                                               const QString& cechaSymbol, const QString& cennikSymbol,
                                               const QString& sysSymbol, const QString& typSymbol = QString());

protected:
    void done(int r) override;

private:
    void otworzWartosci();
    TDokumentMainServices& m_main;
    QString m_jezyk;
    bool m_odlaczone = false;
};

}  // namespace cennik
