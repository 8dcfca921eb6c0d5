#pragma once
// TFrys: the modal drawing editor. EditDrawing (DrawingServices.h) opens it
// through the editor seam that RegisterDrawingEditor installs. The form shows
// the drawing in its image (painted by the window painter into a cached
// image, the rubber band drawn over it), and hands every click and button to
// its controller (RysLogika.h).

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "drawing/RysLogika.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QButtonGroup;
class TKXPanel;
class TOkno;
class TFrys;

// The drawing's image: the cached picture of the drawing and, while a drag
// runs, the rubber band over it.
class TObrazRysunku : public QWidget {
    Q_OBJECT
public:
    explicit TObrazRysunku(TFrys* form);
    QImage obraz;
    QSize sizeHint() const override { return obraz.size(); }
protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
private:
    TFrys* m_form;
};

class TFrys : public QDialog {
    Q_OBJECT
public:
    // The form paints `okno` (set up on its image's canvas here).
    TFrys(TOkno& okno, QWidget* parent = nullptr);
    ~TFrys() override;

    TOkno& okno;
    TRysLogika kontroler;

    TKXPanel* Panel1;
    QButtonGroup* narzedzia;
    QToolButton *nic_SB, *DodPion_SB, *DodPoziom_SB, *DodSkrzydlo_SB, *DodPunkt_SB, *UsunPunkt_SB,
        *PrzesunPunkt_SB, *PionPoziom_SB, *UsunSiatke_SB, *SzprosZ_SB, *SzprosK_SB, *SzprosPole_SB,
        *Panel_SB, *obrazek_SB, *tekst_SB, *DodRolete_SB, *Strzalka_SB;
    QToolButton* ksztalty[kTypoknaMax + 1];
    QToolButton *OdbicieY_sb, *SpeedButton2, *SpeedButton8, *UsunSkrzydlo_SB, *SpeedButton3,
        *Wlasciwosci_SB, *usunskrzydla_SB, *NaWierzch_SB, *PodSpod_SB, *poprzedni_SB, *nastepny_SB,
        *SpeedButton1, *undo_sb, *SpeedButton6, *SpeedButton5, *SpeedButton7, *SpeedButton4, *wymiar_SB;
    QLineEdit *szer_Edit, *Wys_Edit;
    QComboBox* Widok_CB;
    QLabel* wymiar_label;
    TObrazRysunku* Image1;
    QMenu* element_pm;
    QAction *PodSpod_MI, *NaWierzch_MI, *Usun_MI, *Wlasciwosci_MI;

    // File choice (save = true for the save dialog); empty = cancelled. The
    // file dialogs unless replaced (tests).
    std::function<QString(bool save)> wybierzPlik;
    // The library chooser; answers the chosen drawing's stream, nullopt when cancelled.
    std::function<std::optional<QByteArray>()> wybierzZBiblioteki;

    // The steps run once when the editor opens.
    void Otworz();
    // Updates the buttons, the size edits and the view box from the drawing.
    void stanPrzyciskow();
    // Repaints the image widget from the cached image.
    void odswiezObraz();

    bool eventFilter(QObject* o, QEvent* e) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    friend class TObrazRysunku;
    QToolButton* przycisk(const QString& name, int textId, const QString& hint, const QString& icon);
    void wymiarZEdycji();
    void popup(QPoint globalPos);
    void myszWcisnieta(QMouseEvent* e);
    void myszRuch(QMouseEvent* e);
    void myszPuszczona(QMouseEvent* e);
    QPainter m_malarz;
    bool m_zamykanie = false;
};

// Registers the editor with the drawing services (UstawEdytorRysunku).
void RegisterDrawingEditor();

// Icons painted for the editor's tools (tool value, or 100 + shape).
QIcon IkonaNarzedzia(int narzedzie);
