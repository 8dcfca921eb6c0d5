#pragma once
// TFwersjaCennik: the one form of Tabrevo. It edits the price-list description,
// version number and update address of the settings row; OK keeps the changes,
// any other close discards them.

#include <QDialog>
#include <functional>

#include "pricever/WersjaCennikLogika.h"

class QLineEdit;
class QPushButton;

class TFwersjaCennik : public QDialog {
    Q_OBJECT
public:
    explicit TFwersjaCennik(QWidget* parent = nullptr);
    ~TFwersjaCennik() override;

    QLineEdit* opis_edit;
    QLineEdit* wersja_edit;
    QLineEdit* url_edit;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    TWersjaCennikData data;

    // Opens the connection from the setup INI (through the login dialog) and
    // the settings row. A failure shows the error box; false when the
    // connection is not open and the program has to end.
    bool FormCreate();
    // Fills the edits from the settings row.
    void showRow();

    void done(int r) override;

private:
    bool m_loading = false;
};
