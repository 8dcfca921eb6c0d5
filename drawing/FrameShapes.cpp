/*
 * Turns the stored vertices of a window frame into its drawn outline, and edits or mirrors the
 * frame. ObrysRamy takes the vertex polygon in mm, reorders it into a working list, then walks the
 * edges and replaces the arched ones with points on an ellipse. The helpers in geom work on plain
 * points and keep no state. The handle list and the lock test apply the same shape rules, one to
 * mm points and one to divider ids, so they must change together. Vertex edits leave punkty_obwodu
 * as it was until the outline is laid out again.
 */
#include "drawing/FrameShapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {
// Sums and differences of coordinates can leave the int range for data read
// from a file; they are clamped rather than wrapped.
int clampInt(long long v)
{
    // The caller must widen to long long before adding or subtracting; a sum done in int would
    // have overflowed before it got here.
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}
} // namespace

namespace geom {

namespace {

constexpr double kPi = std::numbers::pi;

// arccos with its argument kept within its domain.
double safeAcos(double v)
{
    // A NaN would pass through std::clamp unchanged, since its comparisons are all false, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    // Rounding can push 1 - x/h a hair past -1 or 1, where acos would give NaN.
    return std::acos(std::clamp(v, -1.0, 1.0));
}

struct LiniaD {
    double x1, y1, x2, y2;
};

// The crossing of two lines given in floating point, with the rules of
// LineIntersection; false when both are vertical or they are parallel.
bool przeciecie(const LiniaD& a, const LiniaD& b, double& x, double& y)
{
    // A vertical line has no finite slope, so it is told apart by exact equality. przesunieta adds
    // the same shift to both ends, which keeps a vertical edge exactly vertical.
    const bool va = a.x1 == a.x2, vb = b.x1 == b.x2;
    if (va && vb)
        return false;
    // The crossing is the height of b at a's x: with a at x = 4 and b from (0,0) to (10,5), m is
    // 0.5 and y is 2.
    if (va) {
        const double m = (b.y2 - b.y1) / (b.x2 - b.x1);
        x = a.x1;
        y = b.y1 + m * (x - b.x1);
        return true;
    }
    if (vb) {
        const double m = (a.y2 - a.y1) / (a.x2 - a.x1);
        x = b.x1;
        y = a.y1 + m * (x - a.x1);
        return true;
    }
    const double m1 = (a.y2 - a.y1) / (a.x2 - a.x1);
    const double m2 = (b.y2 - b.y1) / (b.x2 - b.x1);
    // Equal slopes would divide by zero below. Nearly equal ones still give a crossing, possibly
    // very far away, and the final test rejects it only if it is not finite.
    if (m1 == m2)
        return false;
    const double b1 = a.y1 - m1 * a.x1, b2 = b.y1 - m2 * b.x1;
    // For y = x and y = -x + 10 this gives (10 - 0) / (1 + 1) = 5, and y = 5.
    x = (b2 - b1) / (m1 - m2);
    y = m1 * x + b1;
    return std::isfinite(x) && std::isfinite(y);
}

// Moves an edge sideways without changing its direction. For (0,0) to (100,0) and d = 10 the shift
// is (0,10), which is downwards and so inside a clockwise outline.
LiniaD przesunieta(const QPoint& p, const QPoint& q, int d)
{
    const double dx = double(q.x()) - p.x(), dy = double(q.y()) - p.y();
    const double len = std::hypot(dx, dy);
    double ox = 0, oy = 0;
    // Two equal points have no direction; the shift stays 0 instead of dividing by a zero length.
    if (len > 0) {
        ox = d * -dy / len;
        oy = d * dx / len;
    }
    return {p.x() + ox, p.y() + oy, q.x() + ox, q.y() + oy};
}

} // namespace

Box BoundingBox(const Punkty& pts)
{
    Box b;
    if (pts.empty())
        return b;
    // Starting from a real point keeps the zeros of a default Box from counting as an extreme.
    b.minX = b.maxX = pts[0].x();
    b.minY = b.maxY = pts[0].y();
    for (const QPoint& p : pts) {
        b.minX = std::min(b.minX, p.x());
        b.maxX = std::max(b.maxX, p.x());
        b.minY = std::min(b.minY, p.y());
        b.maxY = std::max(b.maxY, p.y());
    }
    return b;
}

Punkty OffsetPolygon(const Punkty& poly, int d)
{
    const size_t n = poly.size();
    Punkty out;
    // With fewer than two points there is no edge to move, so the list comes back unchanged.
    if (n < 2)
        return poly;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Adding n first keeps the unsigned index from wrapping below zero: for i = 0 and n = 4 it
        // gives 3.
        const QPoint& prev = poly[(i + n - 1) % n];
        const QPoint& cur = poly[i];
        const QPoint& next = poly[(i + 1) % n];
        // Both edges meet at cur, so output vertex i belongs to input vertex i. For a clockwise
        // square from 0 to 100 and d = 10, the corner (0,0) gets the moved lines x = 10 and y = 10
        // and becomes (10,10).
        const LiniaD e1 = przesunieta(prev, cur, d);
        const LiniaD e2 = przesunieta(cur, next, d);
        double x = 0, y = 0;
        if (!przeciecie(e1, e2, x, y)) {
            // Parallel (or both vertical): the second moved edge's start.
            x = e2.x1;
            y = e2.y1;
        }
        out.emplace_back(Zaokraglij(x), Zaokraglij(y));
    }
    return out;
}

// Offsetting can make the outline cross itself, which leaves loops behind. They are dropped by
// listing the vertices together with the crossings and keeping the points that have a free line of
// sight to the reference point.
Punkty InsetPolygon(const Punkty& poly, int d)
{
    if (poly.size() < 3)
        return {};
    const Punkty off = OffsetPolygon(poly, d);
    const Box box = BoundingBox(poly);
    // Inner reference point: the box centre, or the first point down its
    // middle column that lies inside the offset outline.
    QPoint ref((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
    // The box centre can lie outside a concave or slanted outline, hence the search down the
    // middle column from the top, 1 mm at a time.
    if (!PointInPolygon(off, ref)) {
        for (int y = box.minY; y <= box.maxY; ++y) {
            ref.setY(y);
            if (PointInPolygon(off, ref))
                break;
        }
    }
    // The offset vertices, each followed by the first crossing of its
    // outgoing edge with the offset outline.
    Punkty listed;
    const size_t n = off.size();
    listed.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        listed.push_back(off[i]);
        Punkty hits;
        // The crossing goes right after the vertex whose edge it lies on, so the list still
        // follows the outline.
        if (SegmentPolygonCrossings(off, off[i], off[(i + 1) % n], hits, true))
            listed.push_back(hits.front());
    }
    // Points seen from the reference point.
    Punkty out;
    for (const QPoint& p : listed) {
        Punkty hits;
        // Sight is tested against the list that already contains the crossings, not against the
        // bare offset outline. The output keeps the list's order, so the result is again a
        // polygon.
        if (!SegmentPolygonCrossings(listed, ref, p, hits, true))
            AddPointIfNew(out, p);
    }
    return out;
}

void ArcPoints(Punkty& out, QPoint a, QPoint b, int from, int to, double stepDeg)
{
    // Both x values are made even so that the box width halves without a remainder: 3 and 101
    // become 4 and 102, and half is 49. The arc's end can therefore lie 1 mm off the vertex it was
    // meant for.
    if (a.x() % 2 != 0)
        a.setX(clampInt((long long)a.x() + 1));
    if (b.x() % 2 != 0)
        b.setX(clampInt((long long)b.x() + 1));
    // In the lower half everything runs leftwards from A, so the offsets and half are negative and
    // the ellipse height is added to A's y instead of being taken from B's.
    int sign = 1;
    int base = b.y();
    if (b.x() < a.x()) {
        sign = -1;
        base = a.y();
        from = -from;
        to = -to;
    }
    const long long half = ((long long)b.x() - a.x()) / 2;
    // An end of 0 or one beyond the box means the full width: in a box 200 wide, 500 becomes 200.
    // In a box of no width every end becomes 0.
    if (to == 0 || std::llabs(to) > std::llabs(2 * half))
        to = clampInt(2 * half);
    auto punkt = [&](double offset) {
        const int ey = EllipseY(a, b, Zaokraglij(offset));
        AddPointIfNew(out, QPoint(Zaokraglij(a.x() + offset), clampInt((long long)base - (long long)sign * ey)));
    };
    // This must come before theta, which divides by half.
    if (half == 0) {
        // A flat box has no arc: only its end point.
        punkt(to);
        return;
    }
    const double h = double(half);
    // Turns an offset into an ellipse angle running from 0 at A to pi at the far side. In the
    // lower half x and h are both negative, so their ratio stays positive.
    auto theta = [h](double x) { return safeAcos(1 - x / h); };
    // The lower limit keeps the angle growing, so the loop ends even for a step of 0 or less.
    const double step = std::max(stepDeg, 0.01) * kPi / 180.0;
    const double tEnd = theta(to);
    // Starting one step late leaves out the start point, which the caller already has in its list.
    double t = theta(from) + step;
    while (t < tEnd) {
        const double offset = h - h * std::cos(t);
        t += step;
        // A last step shorter than half a step is merged into the end point. With steps of 5
        // degrees and an end at 92, the point at 90 is skipped and the arc goes from 85 straight
        // to 92.
        if (std::fabs(tEnd - t) < step / 2)
            t = tEnd;
        punkt(offset);
    }
    // The end comes from the offset itself, not from a summed angle, so step errors do not reach
    // it.
    punkt(to);
}

Punkty ArcPointsN(QPoint a, QPoint b, int from, int to, int n)
{
    Punkty out;
    if (n < 2)
        return out;
    const double half = (double(b.x()) - a.x()) / 2;
    if (half == 0)
        return out;
    const double ry = double(b.y()) - a.y();
    // Maps an offset to an angle over the full turn. With half = 100, offset 100 is the top at 90
    // degrees, and 300 is 180 + 90 = 270, the bottom.
    auto kat = [half](double off) {
        off = std::clamp(off, 0.0, 4 * std::fabs(half));
        const double h = std::fabs(half);
        if (off <= 2 * h)
            return safeAcos(1 - off / h);
        return kPi + safeAcos(1 - (off - 2 * h) / h);
    };
    const double f = kat(std::fabs(double(from)));
    double t = kat(std::fabs(double(to)));
    // An end angle before the start is taken one turn later, so the points run forward from start
    // to end.
    if (t < f)
        t += 2 * kPi;
    const double cx = a.x() + half;
    // Leaving out k = 0 and k = n drops both ends: from 0 to 180 degrees with n = 4 the points are
    // at 45, 90 and 135.
    for (int k = 1; k < n; ++k) {
        const double phi = f + (t - f) * k / n;
        out.emplace_back(Zaokraglij(cx - std::fabs(half) * std::cos(phi)),
                         Zaokraglij(b.y() - ry * std::sin(phi)));
    }
    return out;
}

Punkty ScalePoints(const Punkty& pts, double f)
{
    Punkty out;
    out.reserve(pts.size());
    for (const QPoint& p : pts)
        out.emplace_back(Zaokraglij(p.x() * f), Zaokraglij(p.y() * f));
    return out;
}

// Setting the squared distances from (d, k) to (a, b) and to (d, c) equal and solving for k gives
// the formula. For a = 0, b = 100, c = 0, d = 500 it is 260000 / 200 = 1300, with radius 1300.
bool CircleCentre(int a, int b, int c, int d, QPoint& centre, int& radius)
{
    const double den = 2.0 * b - 2.0 * c;
    if (den == 0) {
        centre = QPoint(0, 0);
        radius = 0;
        return false;
    }
    // The squares are formed in double because those of large coordinates do not fit an int.
    const double A = a, B = b, C = c, D = d;
    const int k = Zaokraglij((A * A + B * B + D * D - 2 * D * A - C * C) / den);
    centre = QPoint(d, k);
    // Taken from the rounded centre, so the circle still passes exactly through (d, c).
    radius = clampInt(std::llabs((long long)k - c));
    return true;
}

} // namespace geom

using geom::Punkty;

// ---- Frame outline ----------------------------------------------------------

namespace {

// For these shapes ObrysRamy cannot read the foot of the arch from the third vertex and uses the
// window width and the start of the working list instead.
bool lukowyNaroznik(TTypokna t)
{
    return t == toLukKwadratLuk || t == toLukKwadrat || t == toKwadratLuk;
}

// The working list of an arched shape, built from the vertex polygon P (mm).
Punkty listaRobocza(const TOkno& o, const Punkty& P)
{
    const size_t n = P.size();
    Punkty Q;
    if (n < 3)
        return P;
    const QPoint last = P[n - 1];
    switch (o.TypOkna()) {
    case toLuk:
    case toLukPlaski:
        // The last vertex, the arch's left foot, moves to the front, and the top middle replaces
        // both upper corners. From (0,0) (1000,0) (1000,500) (1000,1500) (0,1500) (0,500) the list
        // becomes (0,500) (500,0) (1000,500) (1000,1500) (0,1500).
        Q.push_back(last);
        Q.emplace_back(P[0].x() + (P[1].x() - P[0].x()) / 2, P[0].y());
        for (size_t i = 2; i + 1 < n; ++i)
            Q.push_back(P[i]);
        break;
    case toLukL:
    case toLukPlaskiL:
        // The arch falls from the top left vertex to the right edge, so only the top right corner
        // drops out and the order stays.
        for (size_t i = 0; i < n; ++i)
            if (i != 1)
                Q.push_back(P[i]);
        break;
    case toLukP:
    case toLukPlaskiP:
    case toLukKwadrat:
        // Here the arch rises from the last vertex to the second one, so the top left corner gives
        // way to the last vertex.
        Q.push_back(last);
        for (size_t i = 1; i + 1 < n; ++i)
            Q.push_back(P[i]);
        break;
    case toKolo: {
        if (n < 4)
            return P;
        // The four vertices are replaced by the middles of the sides, clockwise from the left;
        // each pair of neighbours then spans a quarter of the ellipse.
        const int midX = P[0].x() + (P[1].x() - P[0].x()) / 2;
        const int midY = (P[n - 1].y() - P[0].y()) / 2;
        Q = {{P[n - 1].x(), midY}, {midX, P[0].y()}, {P[1].x(), midY}, {midX, P[2].y()}};
        break;
    }
    case toLukKwadratLuk:
    case toKwadratLuk:
        Q.push_back(last);
        for (size_t i = 0; i + 1 < n; ++i) {
            // The top right corner is found by position, not index, because vertices along the top
            // edge shift its index.
            if (P[i] == QPoint(o.szerokosc, 0))
                continue;
            if (i == 0 && o.TypOkna() == toLukKwadratLuk)
                continue;
            Q.push_back(P[i]);
        }
        break;
    default:
        return P;
    }
    return Q;
}

// Appends the arc from q0 to q1 (one arc segment of the working list).
void lukOdcinka(const TOkno& o, Punkty& out, QPoint q0, QPoint q1, int xs, int ys, int xe, int ye)
{
    const TTypokna t = o.TypOkna();
    constexpr double step = 5;
    switch (t) {
    case toLuk: case toLukL: case toLukP:
    case toLukKwadratLuk: case toLukKwadrat: case toKwadratLuk:
        // A rising edge is the left quarter of an arch. The box is made twice as wide as the edge,
        // so that q1 is its top middle.
        if (q1.x() > q0.x() && q1.y() < q0.y() && t != toKwadratLuk) {
            geom::ArcPoints(out, QPoint(q0.x(), q1.y()), QPoint(2 * q1.x() - q0.x(), q0.y()),
                            q0.x(), q1.x(), step);
            return;
        }
        // A falling edge is the right quarter, so the box is extended to the left instead. From
        // (500,0) to (1000,500) the box is (0,0) to (1000,500) and the offsets run from 500 to
        // 1000.
        if (q1.x() > q0.x() && q1.y() > q0.y() && t != toLukKwadrat) {
            const int dx = q1.x() - q0.x();
            geom::ArcPoints(out, QPoint(q0.x() - dx, q0.y()), q1, std::abs(dx), 2 * std::abs(dx), step);
            return;
        }
        out.push_back(q1);
        return;
    case toLukPlaski: case toLukPlaskiL: case toLukPlaskiP: {
        QPoint c;
        int r = 0;
        bool ok = false;
        // The three cases differ in where the highest point lies: above the middle, the left end
        // or the right end. The circle's centre is placed under it.
        if (t == toLukPlaski)
            ok = geom::CircleCentre(xs, ye, ys, xs + (xe - xs) / 2, c, r);
        else if (t == toLukPlaskiL)
            ok = geom::CircleCentre(xe, ye, ys, xs, c, r);
        else
            ok = geom::CircleCentre(xs, ye, ys, xe, c, r);
        if (!ok || r == 0) {
            out.push_back(q1);
            return;
        }
        // Shifts window x values to offsets from the circle's left edge. For centre x 500 and
        // radius 1300 that edge is at -800, so x = 0 becomes offset 800 and x = 500 becomes 1300,
        // the top.
        const int off = std::abs(c.x() - r);
        geom::ArcPoints(out, QPoint(c.x() - r, ys), QPoint(c.x() + r, ys + r),
                        off + q0.x(), off + q1.x(), step);
        return;
    }
    case toKolo: {
        // Below the middle on either end: the lower half (this also covers the
        // closing arc, whose end, the left middle, lies on the middle line).
        const int m = ye / 2;
        // The lower half is passed with its corners from right to left, which makes ArcPoints
        // mirror it, and its offsets count from the right edge.
        if (m < q1.y() || m < q0.y())
            geom::ArcPoints(out, QPoint(xe, m), QPoint(xs, ye), std::abs(xe - q0.x()), std::abs(xe - q1.x()), step);
        else
            geom::ArcPoints(out, QPoint(xs, ys), QPoint(xe, m), q0.x(), q1.x(), step);
        return;
    }
    default:
        out.push_back(q1);
    }
}

} // namespace

TPunkty ObrysRamy(const TOkno& o, TPunkty* qOut)
{
    if (!o.Rama)
        return {};
    const Punkty P = o.Rama->PunktyMm();
    const TTypokna t = o.TypOkna();
    if (t == toKwadrat || t == toNic || P.size() < 3) {
        // The list is handed out here too, so a caller gets the same kind of result for shapes
        // without arcs.
        if (qOut)
            *qOut = P;
        return P;
    }
    const Punkty Q = listaRobocza(o, P);
    if (qOut)
        *qOut = Q;
    if (Q.empty())
        return {};
    int xs = P[0].x(), ys = P[0].y();
    int xe = P[2].x(), ye = P[2].y();
    // Extra vertices may stand between the corner and the foot of the arch, so the foot's height
    // is read from the left end, Q[0].
    if (lukowyNaroznik(t)) {
        xe = o.szerokosc;
        ye = Q[0].y();
    }
    Punkty out{Q[0]};
    // An edge is an arc when it is slanted and both ends lie at or above the foot of the arch.
    // Slanted edges further down stay straight.
    auto lukiem = [&](const QPoint& a, const QPoint& b) {
        return a.y() <= ye && b.y() <= ye && a.x() != b.x() && a.y() != b.y();
    };
    for (size_t i = 1; i < Q.size(); ++i) {
        if (!lukiem(Q[i - 1], Q[i])) {
            out.push_back(Q[i]);
            continue;
        }
        // The arc leaves out its own start, which is already the last point of out.
        lukOdcinka(o, out, Q[i - 1], Q[i], xs, ys, xe, ye);
        // A straight edge follows: the arc ends exactly on the vertex.
        if (i + 1 < Q.size() && (Q[i].x() == Q[i + 1].x() || Q[i].y() == Q[i + 1].y()) && !out.empty())
            out.back() = Q[i];
    }
    // The loop joins neighbours in the list but not the last point to the first, so the lower left
    // quarter is added here.
    if (t == toKolo) {
        const QPoint& last = Q.back();
        if (last.y() > ye / 2 && last.x() != Q[0].x() && last.y() != Q[0].y())
            lukOdcinka(o, out, last, Q[0], xs, ys, xe, ye);
    }
    return out;
}

TPunkty PunktyUchwytowRamy(const TOkno& o)
{
    TPunkty Q;
    ObrysRamy(o, &Q);
    // This is the last index, not the count. An empty list gives -1, and the loops below then do
    // nothing.
    const int n = int(Q.size()) - 1;
    TPunkty out;
    auto od = [&](int a, int b) {
        for (int i = std::max(a, 0); i <= b && i <= n; ++i)
            out.push_back(Q[i]);
    };
    switch (o.TypOkna()) {
    case toKwadrat:
        return Q;
    case toLuk: case toLukP: case toLukPlaski: case toLukPlaskiP:
        // The first three points of the working list belong to the arch and are locked, so handles
        // start at index 3.
        od(3, n);
        break;
    case toLukL: case toLukPlaskiL:
        // The list starts at the top left vertex here, so the locked last vertex is still at its
        // end and is left out as well.
        od(2, n - 1);
        break;
    case toLukKwadratLuk:
        for (int i = 1; i <= n; ++i)
            if (Q[i].y() != 0 && !(Q[i].x() == o.szerokosc && Q[i].y() == Q[0].y()))
                out.push_back(Q[i]);
        break;
    case toLukKwadrat:
        od(2, n);
        break;
    case toKwadratLuk:
        // The working list has lost the top right corner, so the point
        // before it is the top point followed by the arc's end on the right
        // edge; both ends of the arc are locked vertices.
        for (int i = 0; i <= n; ++i) {
            const bool przedNaroznikiem = Q[i].y() == 0 && i + 1 <= n && Q[i + 1].x() == o.szerokosc;
            const bool prawaNaWysokosci = Q[i].x() == o.szerokosc && Q[i].y() == Q[0].y();
            if (!przedNaroznikiem && !prawaNaWysokosci)
                out.push_back(Q[i]);
        }
        break;
    default:
        break;
    }
    return out;
}

// ---- Frame vertices ----------------------------------------------------------

int ZnajdzPunktRamy(const TOkno& o, int ax, int ay)
{
    if (!o.Rama)
        return -1;
    // Vertices hold divider ids, not millimetres, so the search compares ids.
    const auto& p = o.Rama->punkty;
    for (int i = 0; i < int(p.size()); ++i)
        if (p[i] == QPoint(ax, ay))
            return i;
    return -1;
}

bool PunktRamyZablokowany(const TOkno& o, int i)
{
    // No frame or an index out of range counts as locked, which makes the editing functions refuse
    // it.
    if (!o.Rama)
        return true;
    const auto& p = o.Rama->punkty;
    const int n = int(p.size()) - 1;
    if (i < 0 || i > n)
        return true;
    auto X = [&](int k) { return o.Get_X(p[k].x()); };
    auto Y = [&](int k) { return o.Get_Y(p[k].y()); };
    switch (o.TypOkna()) {
    case toLuk: case toLukL: case toLukP: case toLukPlaski:
    case toKolo: case toNic: case toLukPlaskiL: case toLukPlaskiP:
        return i == 0 || i == 1 || i == 2 || i == n;
    case toLukKwadratLuk:
        // The right foot of the arch is recognised by its position, since inserting vertices
        // changes its index.
        return i == 0 || i == 1 || i == n || (X(i) == o.szerokosc && Y(i) == Y(n)) || Y(i) == 0;
    case toLukKwadrat:
        return i == 0 || i == 1 || i == n;
    case toKwadratLuk: {
        // The vertex after the last one is the first (the polygon is closed).
        const int next = i == n ? 0 : i + 1;
        return (X(next) == o.szerokosc && Y(i) == 0) || (X(i) == o.szerokosc && Y(i) == Y(n));
    }
    case toKwadrat:
    default:
        return false;
    }
}

bool Insert_Punkt(TOkno& o, int x0, int y0, int ax, int ay)
{
    if (x0 == ax && y0 == ay)
        return false;
    const int i = ZnajdzPunktRamy(o, x0, y0);
    if (i < 0 || PunktRamyZablokowany(o, i))
        return false;
    // Inserting behind the last vertex appends, which places the new one on the closing edge.
    o.Rama->punkty.insert(o.Rama->punkty.begin() + i + 1, QPoint(ax, ay));
    return true;
}

bool Move_Punkt(TOkno& o, int x0, int y0, int ax, int ay)
{
    if (x0 == ax && y0 == ay)
        return false;
    const int i = ZnajdzPunktRamy(o, x0, y0);
    // A target that is already a vertex is refused, since two vertices would then coincide.
    if (i < 0 || PunktRamyZablokowany(o, i) || ZnajdzPunktRamy(o, ax, ay) >= 0)
        return false;
    o.Rama->punkty[i] = QPoint(ax, ay);
    return true;
}

bool Delete_Punkt(TOkno& o, int ax, int ay)
{
    if (!o.Rama || o.Rama->punkty.size() == 4)
        return false;
    const int i = ZnajdzPunktRamy(o, ax, ay);
    if (i < 0 || PunktRamyZablokowany(o, i))
        return false;
    o.Rama->punkty.erase(o.Rama->punkty.begin() + i);
    return true;
}

// ---- Mirror ----------------------------------------------------------------

namespace {

// Looks in both columns, so applying it twice gives the first kind back. Kinds without a partner
// are returned unchanged.
TTypPola lustroTypu(TTypPola t)
{
    static constexpr std::pair<TTypPola, TTypPola> pary[] = {
        {tpRl, tpRP}, {tpURL, tpURP}, {tpPL, tpPP}, {tpUPL, tpUPP}, {tpOL, tpOP},
        {tpHL, tpHP}, {tpGL, tpGP}, {tpHHL, tpHHP}, {tpUDRL, tpUDRP},
    };
    for (const auto& [l, r] : pary) {
        if (t == l)
            return r;
        if (t == r)
            return l;
    }
    return t;
}

} // namespace

void odbicieY(TOkno& o)
{
    auto& X = o._siatka.X;
    if (X.empty())
        return;
    int M = X[0].v;
    for (const auto& d : X)
        M = std::max(M, d.v);
    // Dividers at 0, 400 and 1000 move to 1000, 600 and 0. The entries keep their places in the
    // list, so one that ran upwards now runs downwards.
    for (auto& d : X)
        d.v = clampInt((long long)M - d.v);
    for (auto& p : o.Pole) {
        p->typ = lustroTypu(p->typ);
        if (p->klamka == tkLewo)
            p->klamka = tkPrawo;
        else if (p->klamka == tkPrawo)
            p->klamka = tkLewo;
        if (p->naped == nLewy)
            p->naped = nPrawy;
        else if (p->naped == nPrawy)
            p->naped = nLewy;
        std::swap(p->prow_lewa, p->prow_prawa);
        std::swap(p->lewa_krawedz_skrzyni, p->prawa_krawedz_skrzyni);
        // Elements carry a copy of their pane's kind, which has to follow the swap.
        for (auto& e : p->Element)
            e->typ = p->typ;
    }
    switch (o.TypOkna()) {
    case toLukL: o.setTypOkna(toLukP); break;
    case toLukP: o.setTypOkna(toLukL); break;
    case toLukPlaskiL: o.setTypOkna(toLukPlaskiP); break;
    case toLukPlaskiP: o.setTypOkna(toLukPlaskiL); break;
    case toLukKwadrat: o.setTypOkna(toKwadratLuk); break;
    case toKwadratLuk: o.setTypOkna(toLukKwadrat); break;
    default: break;
    }
    // The frame has its own copy of the shape; it is set after the switch so that it receives the
    // mirrored one.
    if (o.Rama)
        o.Rama->_TypOkna = o.TypOkna();
}
