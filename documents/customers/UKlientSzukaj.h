#pragma once
// TFKlientSzukaj, "Szukaj": the search conditions of the customer list. Its
// "Szukaj" button is enabled when any edit is filled; it adds the filled ones
// to the owner's conditions (the others stay as they were) and reopens the list.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TFKlientSzukaj : public QDialog {
    Q_OBJECT
public:
    explicit TFKlientSzukaj(QWidget* owner);
    QLineEdit* Nazwa_Edit = nullptr;
    QLineEdit* Adres_Edit = nullptr;
    QLineEdit* Miasto_Edit = nullptr;
    QLineEdit* Nip_Edit = nullptr;
    QLineEdit* Kraj_Edit = nullptr;
    QPushButton* Ok_btn = nullptr;
    QPushButton* Anuluj_btn = nullptr;

private:
    void zmiana();
};
