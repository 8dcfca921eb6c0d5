#pragma once
// TFscript: the named scripts of table SCRIPT, each edited with the formula
// editor, in a transaction of its own (script_ibt) committed on every close.

#include <QDialog>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace platform { class DataGrid; class DbNavigator; }

class TFscript : public QDialog {
    Q_OBJECT
public:
    explicit TFscript(zdb::Database& db, QWidget* owner = nullptr);
    ~TFscript() override;

    zdb::Transaction script_ibt;
    zdb::Dataset script_ibq;
    platform::DataGrid* script_DBG;
    platform::DbNavigator* script_DBN;

    // The edit button: the current script in the formula editor.
    void Edycja();
    void done(int r) override;

private:
    zdb::Database& m_db;
};

void PokazSkrypty(zdb::Database& db, QWidget* owner);
