#pragma once
// TFskrzydlo: the property dialog of the drawing editor, one page per opener.
// Nearly every control writes into the drawing at once and repaints it, so
// the drawing behind the dialog follows the input; the dialog has no Cancel.

#include <QDialog>
#include <QIcon>

#include <functional>

#include "drawing/Uokno.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

class TFskrzydlo : public QDialog {
    Q_OBJECT
public:
    explicit TFskrzydlo(QWidget* parent = nullptr);

    TOkno* okno = nullptr;
    int skrzydlo = -1;
    int element = -1;
    TTypEl typ = teSzprosZwykly;

    QTabWidget* PageControl1;
    QWidget *Skrzydlo_tab, *Roleta_tab, *wymiar_tab, *Tekst_tab, *panele_tab, *Strzalka_tab,
        *szpros_tab, *szprospole_tab;
    // Sash page.
    QButtonGroup* rodzaje;             // id = TTypPola
    QCheckBox *gruba_cb, *slupek_cb, *symbol_cb, *zaluzja_cb, *sito_cb, *pokazID_cb;
    QComboBox* Klamka_CB;
    QLineEdit *opis_Edit, *ID_Edit;
    QWidget* ID_Panel;
    // Roller page.
    QSpinBox *skrzynia_Edit, *prowadnica_Edit, *pioro_Edit, *listwa_Edit;
    QCheckBox *SkrzyniaLewa_cb, *SkrzyniaPrawa_CB;
    QButtonGroup *ProwLewa_RG, *ProwPrawa_RG;
    QComboBox* naped_cb;
    // Divider page.
    QSpinBox* wymiar_edit;
    QCheckBox* wymiar_CB;
    // Text page.
    QLineEdit* tekst_Edit;
    // Panels.
    QToolButton* panele[5];
    // Arrow.
    QComboBox* strzalka_cb;
    // Bar and bar grid.
    QSpinBox *szerokosc1_Edit, *s_Szpros_edit, *w_Szpros_edit, *szerokosc_edit;
    QCheckBox* promien_Cb;
    QPushButton* ok_btn;

    // Shows only `page`.
    void pokazStrone(QWidget* page);
    TPole* pole() const;
    TElement* elementPola() const;
    void przerysuj();
    // The handler of the kind buttons.
    void wybierzRodzaj(TTypPola t);
    void idOpuszczone();
    bool wypelnianie = false;   // filling: the handlers write nothing

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zmianaSzprosow();
    bool m_przesuniety = false;
};

// The openers: each creates the dialog, fills one page, shows it modally.
Twymiar_siatki EditGridDimension(const Twymiar_siatki& siatka, bool wartoscEdytowalna, QWidget* parent = nullptr);
void EditRollerPane(TOkno& okno, int pole, QWidget* parent = nullptr);
void EditSashPane(TOkno& okno, int pole, QWidget* parent = nullptr);
void EditTextPane(TOkno& okno, int pole, QWidget* parent = nullptr);
void EditPaneElement(TTypEl typ, TOkno& okno, int pole, int element, QWidget* parent = nullptr);

// Icon of a pane kind: a small pane of that kind, painted.
QIcon IkonaRodzajuPola(TTypPola t);
