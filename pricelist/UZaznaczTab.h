#pragma once
// TFZaznacz: which price cells to mark, by comparing area, width, height or
// price with a value ("Wszystko" marks every cell).

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include "controls/KXNumEdit.h"
#include "pricelist/TabelaLogika.h"

class TFZaznacz : public QDialog {
    Q_OBJECT
public:
    explicit TFZaznacz(QWidget* owner = nullptr);
    ~TFZaznacz() override;

    cennik::TZaznaczanie Zaznaczanie() const { return static_cast<cennik::TZaznaczanie>(zaznaczanie_cb->currentIndex()); }
    QString Znak() const { return znak_cb->currentText().trimmed(); }
    double wartosc() const { return wartosc_edit->value(); }

    QComboBox* zaznaczanie_cb;
    QComboBox* znak_cb;
    TKXNumEdit* wartosc_edit;
    QPushButton* Zaznacz_Btn;
    QPushButton* Anuluj_Btn;

private:
    void ustawDostepnosc();
};
