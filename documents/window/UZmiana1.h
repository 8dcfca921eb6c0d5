#pragma once
// TFZmiana1: the bulk change of windows ("Zmiana wyposażenia okien"). One
// grid lists the system and every feature of the chosen windows with their
// current value (silver when the windows disagree, bold once changed); F1 or
// the button in the current row chooses a new value; the range switches
// between the windows marked in the document window and all windows (the
// choices made so far are dropped). OK, enabled once a line was changed,
// applies the changes inside "sp1" (TZmiana1).
//
// Protocol: create with the document window as owner, set Okno_DBG (the
// document's window grid), Run, show modally, free. ZmienOkna does it in one call.

#include <QDialog>

#include "documents/model/Zmiana1.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace platform { class DataGrid; }

class TFZmiana1 : public QDialog {
    Q_OBJECT
public:
    TFZmiana1(QWidget* owner, TFDokumentDM& dm);
    ~TFZmiana1() override;

    // The document window's grid of window positions; its marks are the selected windows.
    platform::DataGrid* Okno_DBG = nullptr;
    TZmiana1& zmiana() { return m_z; }
    zdb::Dataset& cecha_cds;

    // Loads the grid for the chosen range.
    void Run();
    void WczytajZakres();
    void zakres_RGClick();
    // F1: a new value for the current line.
    void Wybierz_Action1Execute();
    void WybierzSystem();
    void WybierzWartoscCechy();

    platform::DataGrid* Cecha_dbg;
    QToolButton* wybierz_btn;
    QAction* Wybierz_Action1;
    QGroupBox* zakres_RG;
    QRadioButton* zakres[2];
    QButtonGroup* zakres_grupa;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;

    // zZaznaczone or zWszystko.
    TZakres Zakres() const;

protected:
    // OK applies the changes before the dialog closes; a run that failed (or
    // had nothing to apply) closes it as cancelled.
    void done(int r) override;

private:
    void cecha_dsDataChange();
    TZmiana1 m_z;
};

// Creates the dialog on `okno` (the window grid `oknoDbg`), loads it, shows
// it modally and frees it. True when it closed with OK; `*wycofano` tells
// whether a run failed and was rolled back (the caller reads its lists again).
bool ZmienOkna(QWidget* okno, TFDokumentDM& dm, platform::DataGrid* oknoDbg, bool* wycofano = nullptr);
