#pragma once
// TFWOkna: the profile widths and the dimension font size of a whole drawing.
// Leaving a width edit applies all four widths and repaints.

#include <QDialog>

#include <functional>

class QPushButton;
class QSpinBox;
class QToolButton;
class TOkno;

class TFWOkna : public QDialog {
    Q_OBJECT
public:
    explicit TFWOkna(QWidget* parent = nullptr);

    TOkno* okno = nullptr;
    QSpinBox *GO_edit, *GR_Edit, *GL_Edit, *GS_Edit, *WymiarSize_Edit;
    QToolButton* SpeedButton1;
    QPushButton* zamknij_btn;

    void wypelnij();
    void szerokosci();          // leaving a width edit
    void rozmiarCzcionki(int v);
    void zastosujDoWszystkich();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

void EditWindowProperties(TOkno& okno, QWidget* parent = nullptr);
