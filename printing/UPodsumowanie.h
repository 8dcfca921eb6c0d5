#pragma once
// TFPodsumowanie, "Podsumowanie": what the open document is worth for the kind
// being printed, per group and in total, as one small read-only table. It
// sums nothing itself: it shows the totals it is given, over the lists a
// printout of the kind covers, in the document's language.
//
// Protocol: sum the document module (TDokumentSuma), create this window with
// the calling window as owner, the module, its totals and the kind, show it
// modally, free it. PokazPodsumowanie does exactly that.

#include <QDialog>

#include "common/Common.h"
#include "printing/Podsumowanie.h"

class QTableWidget;
class TDokumentSuma;
class TFDokumentDM;

class TFPodsumowanie : public QDialog {
    Q_OBJECT
public:
    // `sumy` are the totals of `dm`, summed by the caller.
    TFPodsumowanie(QWidget* owner, TFDokumentDM& dm, const TDokumentSuma& sumy, TTypDok typ);

    QTableWidget* StringGrid1 = nullptr;
    // The totals row; rows 1 .. i_razem - 1 are the group rows.
    int i_razem = 1;

    const TPodsumowanieTabela& tabela() const { return m_tabela; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate(TFDokumentDM& dm, const TDokumentSuma& sumy, TTypDok typ);
    void pokaz(const TPodsumowanieTabela& t);

    TPodsumowanieTabela m_tabela;
};

// The summary of `typ` for the document of `dm`: its totals are summed for
// the window. When the summing failed (it has shown its error) the window is
// not opened.
void PokazPodsumowanie(QWidget* owner, TFDokumentDM& dm, TTypDok typ);
