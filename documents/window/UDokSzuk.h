#pragma once
// TFDokSzuk: the number search of the document browser. Leaving the edit (or
// closing with OK while it has the focus) splits the typed number into its
// leading digits and the rest, read by the browser.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFDokSzuk : public QDialog {
    Q_OBJECT
public:
    explicit TFDokSzuk(QWidget* owner = nullptr);

    QLineEdit* nr_edit;
    QPushButton* OK_btn;
    QPushButton* Anuluj_btn;
    // The digit part and the suffix part of the number.
    QString cyfry;
    QString reszta;

    void nr_editExit();
    void done(int r) override;
};
