#pragma once
// TFDokIstnieje: asked when an imported document's number already exists.
// "Nadaj nowy numer" gives the document a new number; "Anuluj" (or closing)
// stops the import.

#include <QDialog>

#include "common/UKopiuj.h"

class QLabel;
class QPushButton;

class TFDokIstnieje : public QDialog {
    Q_OBJECT
public:
    explicit TFDokIstnieje(QWidget* parent = nullptr);

    QLabel* nr_Label;
    QLabel* Label1;
    QPushButton* nowy_btn;
    QPushButton* anuluj_btn;
    TDokIstniejeAkcja result = daAnuluj;

protected:
    void showEvent(QShowEvent* e) override;
};

// Shows the dialog for `text` (document kind and number) over `owner` and
// answers the choice; the record transfer calls it through its question hook.
TDokIstniejeAkcja PytajDokIstnieje(QObject* owner, const QString& text);
// Makes PytajDokIstnieje the default number question of every TKopiuj.
void InstallDokIstniejeDialog();
