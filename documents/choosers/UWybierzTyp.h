#pragma once
// TFWybierzTyp: chooses a window type of one system, with a preview of the
// type's library drawing. Protocol as for the system chooser; the last type
// looked at is remembered.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"

class TDokumentMainServices;

class TFWybierzTyp : public QDialog {
    Q_OBJECT
public:
    TFWybierzTyp(QWidget* owner, TDokumentMainServices& main);
    ~TFWybierzTyp() override;

    QString SYS_SYMBOL;
    QString TYP_SYMBOL;

    zdb::Dataset Typ_IBQ;
    platform::DataGrid* Typ_DBG;
    QWidget* Panel1;
    QLabel* Image1;
    QPushButton* wybierz_Btn;
    QPushButton* Anuluj_Btn;

    void OpenTables();
    // Draws the current type's library drawing (or "no drawing") into Image1.
    void PokazRysunek();
    const QImage& podglad() const { return m_podglad; }

    static bool Wybierz(QWidget* owner, TDokumentMainServices& main, const std::function<void(TFWybierzTyp&)>& setup,
                        const std::function<void(TFWybierzTyp&)>& onOk);

    static QString OstatniTyp;

protected:
    void done(int r) override;

private:
    TDokumentMainServices& m_main;
    QImage m_podglad;
};
