#pragma once
// TFWybierzRys: the drawing chooser. The caller sets RYS_SYMBOL (the row to
// locate) and, for the type editor, the system and type of the filter, calls
// openTables, shows it modally and reads the chosen row of Rys_IBQ on OK.

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

#include "drawing/RysBaza.h"

class QLabel;
class QPushButton;
namespace zdb { class Dataset; }
namespace platform { class DataGrid; }

class TFWybierzRys : public QDialog {
    Q_OBJECT
public:
    TFWybierzRys(const TRysKontekst& kontekst, QWidget* parent = nullptr);
    ~TFWybierzRys() override;

    TRysKontekst kontekst;
    QString RYS_SYMBOL;
    // The type editor's filter: drawings of other types of this system are
    // left out (both bound as parameters). No filter while the system is null.
    QString filtrSystem, filtrTyp;
    std::unique_ptr<zdb::Dataset> Rys_IBQ;
    std::unique_ptr<zdb::Dataset> RysNazwa_IBQ;   // opened by callers that need every name
    platform::DataGrid* DBGrid1;
    QLabel* Image1;
    QPushButton *wybierz_btn, *anuluj_btn;
    QImage podglad;

    void openTables();
    void Podglad();

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void zapiszRozmiar();
    bool m_rozmiarZapisany = false;
};

// The editor's "from the library": the chosen drawing's stream, nullopt when
// cancelled or when no library is installed.
std::optional<QByteArray> ChooseLibraryDrawing(QWidget* parent);
