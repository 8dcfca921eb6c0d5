#pragma once
// TFBazRys: the drawing library. The drawings of table RYS with their names in
// the current document language, a preview, and the actions new, edit names,
// delete, refresh, edit the drawing and close.

#include <QDialog>
#include <QImage>

#include <memory>

#include "drawing/RysBaza.h"

class QAction;
class QLabel;
class QToolBar;
namespace zdb { class Dataset; }
namespace platform { class DataGrid; class DBLookupCombo; }

class TFBazRys : public QDialog {
    Q_OBJECT
public:
    TFBazRys(const TRysKontekst& kontekst, QWidget* parent = nullptr);
    ~TFBazRys() override;

    TRysKontekst kontekst;
    std::unique_ptr<zdb::Dataset> Rys_IBQ;
    platform::DataGrid* Rys_DBG;
    platform::DBLookupCombo* Jezyk_DBEdit;
    QLabel* Image1;
    QToolBar* ToolBar1;
    QAction *New_Action, *Edit_Action, *Del_Action, *refresh_Action, *Rysunek_Action, *zamknij_Action;
    QImage podglad;

    void OpenTables();
    void Nowy();
    void Edycja();
    void Usun();
    void Odswiez();
    void Rysunek();
    void JezykWybrany();
    void Podglad();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void nazwy();
    bool m_zamkniety = false;
};

// Creates the library, opens it, shows it modally and frees it.
void ShowDrawingLibrary(QWidget* owner);
