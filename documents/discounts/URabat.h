#pragma once
// TFRabat: the discount of one or many window positions, add-ons or services
// of the open document. The dialog edits work rows (RABAT rows without any
// owner) in the frame; OK copies them onto the chosen elements, each element
// taking their equivalent percentage as its RABAT and the stepped flag of the
// check box. Which elements: the marked rows of the caller's grid (the current
// row with fewer than two marks), all of the list, or all windows and add-ons;
// windows only where the material of their current sash is ticked.
//
// Applying runs under the savepoint "sp1": on any error everything it did is
// rolled back, the error is shown and the dialog closes as not OK (BladZapisu
// set). The work rows are deleted at every closing.
//
// Protocol: create it on the document module, set the caption, TypRabat,
// (for windows) the check box's binding and dbGrid, exec, free; the caller
// then re-reads its lists.

#include <QDialog>
#include <functional>
#include <vector>

#include "documents/discounts/RabatLogika.h"
#include "platform/db/Dataset.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TFDokumentDM;
class TFrameRabat;
namespace platform { class DataGrid; }

class TFRabat : public QDialog {
    Q_OBJECT
public:
    TFRabat(QWidget* owner, TFDokumentDM& dm);
    ~TFRabat() override;

    platform::DataGrid* dbGrid = nullptr;
    TZakres Zakres = zZaznaczone;
    int SysTyp = 0;
    bool Rabat_stopniowy = false;
    // Set when applying failed (rolled back, shown).
    bool BladZapisu = false;
    // Called with true before the lists are walked (the caller keeps its grids
    // and side panel still) and left to the caller to end.
    std::function<void(bool)> Skrolowanie;

    TTypRabat TypRabat() const { return FTypRabat; }
    void SetTypRabat(TTypRabat t);

    zdb::Dataset Rabat_IBQ;
    zdb::Dataset PoliczRabat_IBQ;
    TFrameRabat* FrameRabat1;
    QGroupBox* zakres_RG;
    QButtonGroup* zakres_BG;
    QGroupBox* Typsys_Panel;
    QCheckBox* PCW_CB;
    QCheckBox* Aluminium_CB;
    QCheckBox* Drewno_CB;
    QCheckBox* Rolety_CB;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;

    // The range radio: its item index (-1 when none) and the radio of an item.
    int zakresIndex() const;
    void setZakresIndex(int i);
    QRadioButton* zakresRadio(int i) const;

    // Work rows from the current element's discount rows.
    void WczytajRabaty();
    // Applies the work rows to the elements of the range (both passes for
    // "Wszystkie okna i dodatki") under one savepoint; false (rolled back,
    // shown) on any error.
    bool Zapisz();

    void done(int r) override;

private:
    struct Wiersz {
        QVariant symbol, nazwa, rabat;
    };
    zdb::Dataset& elementy(TTypRabat t) const;
    zdb::Dataset& rabatyElementu(TTypRabat t) const;
    void zastosujListe(TTypRabat t, TZakres zakres, double procent, const std::vector<Wiersz>& robocze);
    void ZastosujRabat(TTypRabat t, double procent, const std::vector<Wiersz>& robocze);
    void usunRobocze();

    TFDokumentDM& m_dm;
    TTypRabat FTypRabat = trOkna;
    std::vector<QRadioButton*> m_zakresy;
};
