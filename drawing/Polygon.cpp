#include "drawing/Polygon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace geom {

int Zaokraglij(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);   // default rounding mode: halves to even
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

bool Between(int v, int a, int b)
{
    return std::min(a, b) <= v && v <= std::max(a, b);
}

void AddPointIfNew(Punkty& list, const QPoint& p)
{
    if (std::find(list.begin(), list.end(), p) == list.end())
        list.push_back(p);
}

QPoint LineIntersection(const QPoint& p1, const QPoint& p2, const QPoint& p3, const QPoint& p4)
{
    const bool v1 = p1.x() == p2.x();
    const bool v2 = p3.x() == p4.x();
    if (v1 && v2)
        return {-1, -1};
    if (v1) {
        const double m2 = (double(p4.y()) - p3.y()) / (double(p4.x()) - p3.x());
        const double y = p3.y() + m2 * (double(p1.x()) - p3.x());
        return {p1.x(), Zaokraglij(y)};
    }
    if (v2) {
        const double m1 = (double(p2.y()) - p1.y()) / (double(p2.x()) - p1.x());
        const double y = p1.y() + m1 * (double(p3.x()) - p1.x());
        return {p3.x(), Zaokraglij(y)};
    }
    const double m1 = (double(p2.y()) - p1.y()) / (double(p2.x()) - p1.x());
    const double m2 = (double(p4.y()) - p3.y()) / (double(p4.x()) - p3.x());
    if (m1 == m2)
        return {-1, -1};
    const double b1 = p1.y() - m1 * p1.x();
    const double b2 = p3.y() - m2 * p3.x();
    const double x = (b2 - b1) / (m1 - m2);
    const double y = m1 * x + b1;
    return {Zaokraglij(x), Zaokraglij(y)};
}

bool SegmentIntersection(const QPoint& p1, const QPoint& p2, const QPoint& p3, const QPoint& p4,
                         QPoint& out)
{
    out = LineIntersection(p1, p2, p3, p4);
    return Between(out.x(), p1.x(), p2.x()) && Between(out.x(), p3.x(), p4.x())
        && Between(out.y(), p1.y(), p2.y()) && Between(out.y(), p3.y(), p4.y());
}

bool SegmentPolygonCrossings(const Punkty& polygon, const QPoint& a, const QPoint& b,
                             Punkty& out, bool excludeEnds)
{
    bool found = false;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        QPoint p;
        if (!SegmentIntersection(polygon[i], polygon[(i + 1) % n], a, b, p))
            continue;
        if (excludeEnds && (p == a || p == b))
            continue;
        found = true;
        AddPointIfNew(out, p);
    }
    return found;
}

bool PointOnBoundary(const Punkty& polygon, const QPoint& p)
{
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const QPoint& a = polygon[i];
        const QPoint& b = polygon[(i + 1) % n];
        if (!Between(p.x(), a.x(), b.x()) || !Between(p.y(), a.y(), b.y()))
            continue;
        if (a.x() == b.x()) {
            if (p.x() == a.x())
                return true;
            continue;
        }
        const double y = a.y() + (double(b.y()) - a.y()) * (double(p.x()) - a.x()) / (double(b.x()) - a.x());
        if (y == double(p.y()))
            return true;
    }
    return false;
}

namespace {
int satAdd(int v, int d)
{
    const long long r = (long long)v + d;
    return r > INT_MAX ? INT_MAX : (r < INT_MIN ? INT_MIN : int(r));
}
} // namespace

bool PointInPolygon(const Punkty& polygon, const QPoint& p)
{
    if (polygon.empty())
        return false;
    Punkty shifted = polygon;
    int maxX = INT_MIN;
    for (QPoint& q : shifted) {
        q = QPoint(satAdd(q.x(), 1), satAdd(q.y(), 1));
        maxX = std::max(maxX, q.x());
    }
    const QPoint ends[3] = {QPoint(0, p.y()), QPoint(maxX, satAdd(p.y(), 5)), QPoint(maxX, satAdd(p.y(), -5))};
    for (const QPoint& e : ends) {
        Punkty hits;
        const size_t n = shifted.size();
        for (size_t i = 0; i < n; ++i) {
            QPoint x;
            if (SegmentIntersection(shifted[i], shifted[(i + 1) % n], p, e, x))
                AddPointIfNew(hits, x);
        }
        if (hits.size() % 2 == 0)
            return false;
    }
    return true;
}

namespace {
double cross(const QPoint& o, const QPoint& a, const QPoint& b)
{
    // Coordinates may come from a file: computed in double so nothing overflows.
    return (double(a.x()) - o.x()) * (double(b.y()) - o.y()) - (double(a.y()) - o.y()) * (double(b.x()) - o.x());
}
} // namespace

Punkty ConvexHull(Punkty pts)
{
    if (pts.size() < 3)
        return pts;
    size_t pivot = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        if (pts[i].y() < pts[pivot].y())
            pivot = i;
    std::swap(pts[0], pts[pivot]);
    const QPoint p0 = pts[0];
    // Stable insertion sort by angle around the pivot.
    for (size_t i = 2; i < pts.size(); ++i)
        for (size_t j = i; j > 1 && cross(p0, pts[j - 1], pts[j]) < 0; --j)
            std::swap(pts[j - 1], pts[j]);
    Punkty hull{pts[0], pts[1], pts[2]};
    for (size_t i = 3; i < pts.size(); ++i) {
        while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.back(), pts[i]) < 0)
            hull.pop_back();
        hull.push_back(pts[i]);
    }
    return hull;
}

Punkty ClipPolygon(Punkty a, Punkty b)
{
    for (Punkty* poly : {&a, &b})
        for (QPoint& p : *poly)
            p = QPoint(std::max(0, p.x()), std::max(0, p.y()));
    Punkty collected;
    auto gather = [&collected](const Punkty& from, const Punkty& other) {
        for (const QPoint& p : from)
            if (PointInPolygon(other, p) || PointOnBoundary(other, p))
                AddPointIfNew(collected, p);
        const size_t n = from.size();
        for (size_t i = 0; i < n; ++i)
            SegmentPolygonCrossings(other, from[i], from[(i + 1) % n], collected);
    };
    gather(a, b);
    gather(b, a);
    if (collected.empty())
        return {};
    return ConvexHull(collected);
}

double VertexAngle(const QPoint& a, const QPoint& b, const QPoint& c)
{
    const double ux = double(a.x()) - b.x(), uy = double(a.y()) - b.y();
    const double vx = double(c.x()) - b.x(), vy = double(c.y()) - b.y();
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0)
        return 0;
    const double cr = std::fabs(ux * vy - uy * vx);
    const double dot = ux * vx + uy * vy;
    // Exact answers for the right and straight angles, which a caller compares exactly.
    if (dot == 0)
        return 90;
    if (cr == 0)
        return dot > 0 ? 0 : 180;
    const double s = std::asin(std::min(1.0, cr / (lu * lv))) * (180.0 / std::numbers::pi);
    return dot >= 0 ? s : 180 - s;
}

int EllipseY(const QPoint& a, const QPoint& b, int x)
{
    const double half = (double(b.x()) - a.x()) / 2;
    if (half == 0)
        return 0;
    const double c = x - half;
    const double h = double(b.y()) - a.y();
    const double v = (1 - c * c / (half * half)) * h * h;
    return Zaokraglij(std::sqrt(std::max(0.0, v)));
}

} // namespace geom
