#pragma once
// Drawing services for the other subsystems: a drawing kept as a blob (the
// drawing stream) is loaded and painted into a bitmap for printouts and
// stickers, onto a canvas for previews, or handed to the drawing editor.
//
// The size (mm) of the drawing last rendered or edited is kept in
// LastDrawingWidth / LastDrawingHeight; the window-position dialog reads it
// after editing to fill the position's width and height.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QImage;
class QPainter;
class TOkno;

namespace zdb { class Dataset; class Field; }

extern int LastDrawingWidth;
extern int LastDrawingHeight;

// White pen and brush over (0, 0)-(600, 600) and the rest of the device.
void ClearDrawingCanvas(QPainter& canvas);

// Paints the drawing into `bitmap`, made size x size pixels, in presentation
// mode with its top left at (10, 10) and scale size - 50; dimension font 9 pt
// up to size 200, 16 pt above. A null blob (nullopt) leaves the bitmap and the
// last sizes as they were; an empty or unreadable blob gives a white bitmap
// and last sizes 0.
void RenderDrawingToBitmap(QImage& bitmap, const std::optional<QByteArray>& blob,
                           bool showDimensions, int size);
// The same from a blob field of the current row.
void RenderDrawingToBitmap(QImage& bitmap, const zdb::Field& field, bool showDimensions, int size);

// Clears the canvas and paints the drawing of `stream` in presentation mode,
// top left at GS div 2 + 5, scale `scale`. An empty stream only clears. The
// box is scale x scale pixels from the canvas origin: when the dimension lines
// and texts would leave it, the drawing is painted smaller (and moved) so that
// all of it lies inside.
void RenderDrawingOnCanvas(QPainter& canvas, int scale, const QByteArray& stream, bool showDimensions);

// Pays the first-use costs of drawing (fonts, the painter's caches) by
// rendering a small two-sash window with dimensions at both font sizes, so
// the first drawing a session shows takes what later ones take. The last
// drawing sizes are left as they were. Start-up calls it while the splash
// screen waits.
void WarmUpDrawing();
// A typical window: 1500 x 1400, two sashes (tilt-and-turn left, turn right)
// on a mullion at 750, laid out.
void ZrobOknoDwuskrzydlowe(TOkno& o);

// Fills the image white with "Brak rysunku" centred.
void ShowNoDrawing(QImage& image);

// The drawing editor, as the editing entry point uses it. The editor form
// registers one; until then EditDrawing reports "not changed".
class TEdytorRysunku {
public:
    virtual ~TEdytorRysunku() = default;
    // Makes the editor's initial drawing (before the stored one is loaded over it).
    virtual void InicjujOkno(TOkno& okno) = 0;
    // Shows the editor modally; true when it closed with OK and changes to save.
    virtual bool Edytuj(TOkno& okno, const QString& caption) = 0;
};
// Installs the editor (not owned; nullptr removes it) and returns the previous one.
TEdytorRysunku* UstawEdytorRysunku(TEdytorRysunku* edytor);

// Opens the editor on the blob field "rys" of the query's current row. A
// stored drawing that cannot be read is named (field "nazwa") in an error
// that asks whether to start a new drawing in its place; without a yes the
// editor is not opened and the field stays as stored. A drawing that lost
// damaged records is announced once and edited as repaired. When
// changes were saved, the drawing is written back into "rys" (the query put
// into edit state first); a query other than "okno_ibq" gets the drawing with
// its changed mark cleared. Returns whether changes were saved. The caller
// posts and commits or cancels the row.
bool EditDrawing(zdb::Dataset& query);
