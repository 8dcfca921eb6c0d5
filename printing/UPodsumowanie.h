#pragma once
// TFPodsumowanie, "Podsumowanie": what the open document is worth for the kind
// being printed, per group and in total, as one small read-only table. It
// sums nothing itself: it reads the totals and the kind of the print engine
// that exists while it is open (FDokPrint, PrintTotals).
//
// Protocol: create the print engine with the kind and store it in FDokPrint,
// create this window with the calling window as owner, show it modally, free
// it, then free the engine. PokazPodsumowanie does exactly that.

#include <QDialog>

#include "common/Common.h"
#include "printing/Podsumowanie.h"

class QTableWidget;

class TFPodsumowanie : public QDialog {
    Q_OBJECT
public:
    // Reads FDokPrint and PrintTotals, which must exist.
    explicit TFPodsumowanie(QWidget* owner);

    QTableWidget* StringGrid1 = nullptr;
    // The totals row; rows 1 .. i_razem - 1 are the group rows.
    int i_razem = 1;

    const TPodsumowanieTabela& tabela() const { return m_tabela; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void pokaz(const TPodsumowanieTabela& t);

    TPodsumowanieTabela m_tabela;
};

// The summary of `typ` for the open document: a print engine of that kind is
// created and freed around the window. When the engine's summing failed (it
// has shown its error) the window is not opened.
void PokazPodsumowanie(QWidget* owner, TTypDok typ);
