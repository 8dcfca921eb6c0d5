#pragma once
// Frame shapes: the frame outline of every shape with its arcs, the editing of
// single frame vertices (with the vertices each shape locks), the left-right
// mirror, and the polygon routines the frame, panes and elements share beyond
// those of Polygon.h (offset and inset polygons, arcs, scaling, circles).
//
// Coordinates are millimetres, x to the right and y downwards, from the top
// left corner of the construction. Nothing here needs a canvas.

#include "drawing/Polygon.h"
#include "drawing/Uokno.h"

namespace geom {

struct Box {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};
// The smallest and largest x and y; all 0 for an empty list.
Box BoundingBox(const Punkty& pts);

// Each vertex becomes the crossing of its two adjacent edges, each moved
// sideways by d (edge P->Q by d x (-(Q.y-P.y), Q.x-P.x) / |Q-P|). With the
// clockwise order of frame vertices a positive d moves inward. A zero-length
// edge moves by nothing; a vertical moved edge keeps its x, and where the two
// moved edges are parallel the second one's start is taken.
Punkty OffsetPolygon(const Punkty& polygon, int d);

// The offset polygon with its self-crossings removed: the points of the offset
// outline (and the first crossing after each vertex) that can be seen from an
// inner reference point. Used for sashes, glass and bars.
Punkty InsetPolygon(const Punkty& polygon, int d);

// Appends the points of the half ellipse inscribed in box A-B, from horizontal
// offset `from` to `to` (measured from the box's left edge), every `stepDeg`
// degrees of the ellipse angle, without duplicates. The start point itself is
// not appended. A box with B left of A gives the lower half, measured from A.
void ArcPoints(Punkty& out, QPoint a, QPoint b, int from, int to, double stepDeg);

// n - 1 points spread at equal angles on the full ellipse inscribed in box A-B
// (centre on B's y, the upper half filling the box), between the angles of
// offsets `from` and `to`; offsets run 0..2 half along the upper half and
// 2 half..4 half back along the lower half. The two ends are not included.
Punkty ArcPointsN(QPoint a, QPoint b, int from, int to, int n);

// Every coordinate times f, rounded.
Punkty ScalePoints(const Punkty& pts, double f);

// The circle whose centre has x = d and which passes through (a, b) and (d, c).
// False (centre and radius 0) when b = c, where no such circle exists.
bool CircleCentre(int a, int b, int c, int d, QPoint& centre, int& radius);

} // namespace geom

// ---- Frame outline ----------------------------------------------------------

// The frame outline in mm for the window's shape: the vertex polygon, or for
// arched shapes the working list with its arcs expanded (5 degree steps).
// `q`, when given, receives the working list (the vertex polygon for toKwadrat
// and toNic).
TPunkty ObrysRamy(const TOkno& okno, TPunkty* q = nullptr);

// The points of the outline that get a handle in the editor (mm).
TPunkty PunktyUchwytowRamy(const TOkno& okno);

// ---- Frame vertices ----------------------------------------------------------

// Index of vertex (x divider id, y divider id), -1 when the frame has none.
int ZnajdzPunktRamy(const TOkno& okno, int ax, int ay);
// True when the shape keeps vertex i where it is.
bool PunktRamyZablokowany(const TOkno& okno, int i);
// Inserts (ax, ay) after vertex (x0, y0). Nothing happens when the pairs are
// equal, the vertex is missing or locked. True when inserted.
bool Insert_Punkt(TOkno& okno, int x0, int y0, int ax, int ay);
// Vertex (x0, y0) becomes (ax, ay); nothing when the pairs are equal, the
// vertex is missing or locked, or (ax, ay) already is a vertex.
bool Move_Punkt(TOkno& okno, int x0, int y0, int ax, int ay);
// Removes the vertex; nothing when the frame has four vertices, the vertex is
// missing or locked.
bool Delete_Punkt(TOkno& okno, int ax, int ay);

// Mirrors the window left to right: every X divider moves to M - v (M the
// largest X position); left and right pane kinds, handles, roller drive sides,
// guides and box edges, and the left and right frame shapes swap. The caller
// follows it with AktualizujUstawienia, ZrobRame and a repaint.
void odbicieY(TOkno& okno);
