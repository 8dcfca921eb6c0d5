#pragma once
// Painting a window on its canvas: background, frame, panes (sash, glass,
// opening symbols, handle, blind, net, texts, elements), construction grid and
// dimension chains. The outlines come from the layout pass (Layout.h), which
// the window runs before it asks its painter to repaint.
//
// The window's canvas is the QPainter it was created with; painting wraps it
// in a platform::Canvas. Fonts are "Arial" at the window's Wymiar_Size, with a
// resolution of 96 dots per inch while skala < 400 and 300 from 400 on.

#include "drawing/Uokno.h"

namespace platform { class Canvas; }

// The painter the window calls (OknoPainter hooks).
class TMalarzOkna : public OknoPainter {
public:
    void OdswiezOkno(TOkno& okno) override;
    // Font resolution from skala, then skala = skala_1 - height of "1" in the
    // dimension font (left alone while skala_1 is not set).
    void UstawCzcionkeISkale(TOkno& okno) override;
    void RysujSiatkeIRame(TOkno& okno) override;
};

// A shared instance, for windows that paint.
TMalarzOkna& MalarzOkien();

// Font resolution for a scale.
int RozdzielczoscCzcionki(int skala);
// Height in pixels of the text "1" in the dimension font of the window.
int WysokoscTekstuWymiaru(const TOkno& okno);

// The steps of a repaint, each on a canvas set up by the caller.
void RysujTlo(const TOkno& okno, platform::Canvas& c);
void RysujRame(const TOkno& okno, platform::Canvas& c);
void RysujPole(const TOkno& okno, const TPole& pole, platform::Canvas& c);
void RysujSiatke(const TOkno& okno, platform::Canvas& c);
void RysujWymiary(const TOkno& okno, platform::Canvas& c);
// Elements of a pane (PaintElements.cpp).
void RysujElement(const TPole& pole, const TElement& e, platform::Canvas& c);

// Millimetres to canvas pixels for a part: Left + round(mm x stala).
struct TPrzelicznik {
    int left = 0, top = 0;
    double stala = 0;
    int x(int mm) const;
    int y(int mm) const;
    QPoint p(const QPoint& mm) const;
    std::vector<QPoint> pts(const TPunkty& mm) const;
    // Pixels to mm, for sizes (a text width, a handle).
    int mm(int px) const;
};
TPrzelicznik PrzelicznikCzesci(const TCzescOkna& czesc);

// Text ids of the texts painting writes.
enum : int {
    kTxtSymbolF = 359, kTxtSymbolFF = 360, kTxtSymbolU = 361, kTxtSymbolURL = 362,
    kTxtSymbolURP = 363, kTxtSymbolRL = 364, kTxtSymbolRP = 365, kTxtSymbolUPL = 366,
    kTxtSymbolUPP = 367, kTxtSymbolPP = 368, kTxtSymbolPL = 369, kTxtSymbolUD = 370,
    kTxtSymbolP = 371, kTxtSlupekRuchomy = 478, kTxtSymbolOL = 479, kTxtSymbolOP = 480,
    kTxtSymbolOG = 481, kTxtSymbolOD = 482,
};
// The translated symbol text of a pane kind; empty for kinds without one.
QString TekstSymbolu(TTypPola t);
