#pragma once
// TFPrzecena: the percentage and the range of a mark-down; the caller applies it.

#include <QDialog>
#include <optional>
#include <QPushButton>
#include <QRadioButton>

#include "common/Common.h"
#include "controls/KXNumEdit.h"

class QGroupBox;

class TFPrzecena : public QDialog {
    Q_OBJECT
public:
    explicit TFPrzecena(QWidget* owner = nullptr);

    double wartosc() const { return Wartosc_edit->value(); }
    TZakres zakres() const;

    TKXNumEdit* Wartosc_edit;
    QGroupBox* zakres_RG;
    QRadioButton* zaznaczone_RB;
    QRadioButton* wszystkie_RB;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;
};

// Shows the dialog (caption given, or "Przecena"); the percentage and range on OK.
struct PrzecenaWynik { double wartosc = 0; TZakres zakres = zZaznaczone; };
std::optional<PrzecenaWynik> PokazPrzecene(QWidget* owner, const QString& caption);
