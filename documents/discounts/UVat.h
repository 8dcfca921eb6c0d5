#pragma once
// TFVat: the choice of one VAT rate for a whole document. The combo box
// offers the rates of the VAT table in ascending order, none preselected; any
// text may be typed. The caller reads VAT_CB's text after OK.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace zdb { class Database; class Transaction; }

class TFVat : public QDialog {
    Q_OBJECT
public:
    TFVat(zdb::Database& db, zdb::Transaction& tr, QWidget* owner = nullptr);

    QComboBox* VAT_CB;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;
};
