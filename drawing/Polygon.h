#pragma once
// Small polygon toolbox shared by the window model and its painting.
// Coordinates are whole millimetres, x to the right and y downwards.
// Polygons are point lists, implicitly closed. Results are rounded to the
// nearest integer with halves to even.

#include <QPoint>
#include <vector>

namespace geom {

using Punkty = std::vector<QPoint>;

// Rounds to the nearest integer, halves to even; values outside the int range
// (and NaN, which answers 0) are clamped instead of overflowing.
int Zaokraglij(double v);

// min(a, b) <= v <= max(a, b).
bool Between(int v, int a, int b);

// Appends p unless it is already in the list.
void AddPointIfNew(Punkty& list, const QPoint& p);

// The crossing of the line P1-P2 with the line P3-P4, computed in floating
// point and rounded. (-1, -1) when both lines are vertical or parallel.
QPoint LineIntersection(const QPoint& p1, const QPoint& p2, const QPoint& p3, const QPoint& p4);

// The crossing of the two lines, true when it lies on both segments.
bool SegmentIntersection(const QPoint& p1, const QPoint& p2, const QPoint& p3, const QPoint& p4,
                         QPoint& out);

// Appends (without duplicates) every point where segment a-b meets an edge of
// the polygon, closing edge included; true when this call found at least one.
// With excludeEnds, crossings equal to a or b are left out.
bool SegmentPolygonCrossings(const Punkty& polygon, const QPoint& a, const QPoint& b,
                             Punkty& out, bool excludeEnds = false);

// True when p lies on an edge (inside the edge's bounding box and exactly on its line).
bool PointOnBoundary(const Punkty& polygon, const QPoint& p);

// Three-ray crossing test on the polygon shifted by (+1, +1): a point on the
// left or top edge counts as outside, one on the right or bottom edge as inside.
bool PointInPolygon(const Punkty& polygon, const QPoint& p);

// Graham scan from the topmost point; the hull runs clockwise on screen and
// keeps collinear points.
Punkty ConvexHull(Punkty points);

// Intersection of two polygons (exact for convex ones): the convex hull of the
// vertices of each inside the other and the crossings of their edges; empty
// when they do not meet. Negative coordinates are raised to 0 first.
Punkty ClipPolygon(Punkty a, Punkty b);

// Angle at b between a and c, in degrees from 0 to 180; 0 when an edge has no length.
double VertexAngle(const QPoint& a, const QPoint& b, const QPoint& c);

// Height above the line y = B.y of the ellipse inscribed in box A-B at offset x from A.x.
int EllipseY(const QPoint& a, const QPoint& b, int x);

} // namespace geom
