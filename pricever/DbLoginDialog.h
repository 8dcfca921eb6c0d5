#pragma once
// The database login dialog of the price-list version tool: shows the database
// and lets the user confirm or change the user name and password before the
// connection opens.

#include <QDialog>

#include "platform/db/Database.h"

class QLabel;
class QLineEdit;

class TDbLoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDbLoginDialog(const zdb::ConnectParams& params, QWidget* parent = nullptr);

    QLabel* database_Label;
    QLineEdit* user_edit;
    QLineEdit* pass_edit;

    // The parameters with the user name and password as typed.
    zdb::ConnectParams params() const;

private:
    zdb::ConnectParams m_params;
};

// Shows the dialog filled from `params`; on OK writes the typed user name and
// password back and answers true.
bool ShowDbLoginDialog(zdb::ConnectParams& params, QWidget* parent = nullptr);
