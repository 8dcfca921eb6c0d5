#pragma once
// TFWybierzSystem: chooses a profile system. The caller creates it with
// itself as owner, sets SYS_SYMBOL (to preselect) and TYP (kind pattern,
// usually "%"), calls OpenTables, shows it modally and on OK reads the row of
// System_IBQ; then frees it. The last system looked at and the kind filter are
// remembered for the next use, whatever the result.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"

class TDokumentMainServices;
struct TWybranySystem;

class TFWybierzSystem : public QDialog {
    Q_OBJECT
public:
    TFWybierzSystem(QWidget* owner, TDokumentMainServices& main);
    ~TFWybierzSystem() override;

    QString SYS_SYMBOL;
    QString TYP = QStringLiteral("%");

    zdb::Dataset System_IBQ;
    platform::DataGrid* system_DBG;
    QLabel* Label1;
    QComboBox* Typ_s_CB;
    QPushButton* Wybierz_Btn;
    QPushButton* Anuluj_Btn;

    void OpenTables();
    void Typ_s_CBChange();
    // The system of the current row, as the callers take it over.
    TWybranySystem Wybrany();

    // The protocol in one call: create, `setup`, OpenTables, show modally, on OK
    // `onOk` reads the chosen row, free. True when chosen.
    static bool Wybierz(QWidget* owner, TDokumentMainServices& main, const std::function<void(TFWybierzSystem&)>& setup,
                        const std::function<void(TFWybierzSystem&)>& onOk);

    // Remembered between uses.
    static QString OstatniSystem;
    static int OstatniRodzajSystemu;

protected:
    void done(int r) override;

private:
    TDokumentMainServices& m_main;
};
