#pragma once
// TFRysEdit: a drawing's symbol and its names per language, on the library's
// current row. OK posts both and commits when at least one name exists; any
// other close cancels the drawing row and rolls back.

#include <QDialog>

#include <functional>
#include <memory>

#include "drawing/RysBaza.h"

class QPushButton;
namespace zdb { class Dataset; }
namespace platform { class DataGrid; class DbNavigator; class DBLineEdit; }

class TFRysEdit : public QDialog {
    Q_OBJECT
public:
    // `rys` is the library's query, in edit or insert state.
    TFRysEdit(zdb::Dataset& rys, const TRysKontekst& kontekst, QWidget* parent = nullptr);
    ~TFRysEdit() override;

    zdb::Dataset& Rys_IBQ;
    TRysKontekst kontekst;
    std::unique_ptr<zdb::Dataset> RysNazwa_IBQ;
    std::unique_ptr<zdb::Dataset> Jezyk_IBQ;   // the languages of the lookup
    platform::DBLineEdit* symbol_DBEdit;
    platform::DataGrid* Nazwa_DBG;
    platform::DbNavigator* DBNavigator1;
    QPushButton *ok_btn, *anuluj_btn;

    void OpenTables();
    // OK: true when the form may close.
    bool Zatwierdz();

    void done(int r) override;

private:
    bool m_zatwierdzony = false;
};
