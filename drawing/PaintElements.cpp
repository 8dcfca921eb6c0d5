// Painting the elements of a pane: glazing and structural bars, bar grids,
// panels, radial bars in arched frames and arrows with a text. Every element
// is fitted to its pane's glass outline.

#include "drawing/FrameShapes.h"
#include "drawing/Painter.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

using geom::Zaokraglij;
using platform::BrushStyle;
using platform::Canvas;
using platform::PenStyle;

namespace {

int clampInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

struct Odcinek {
    QPoint a, b;
};

// Segment s-e cut to the glass outline O; its ends keep the direction s -> e.
Odcinek przytnij(const TPunkty& O, QPoint s, QPoint e)
{
    TPunkty h;
    // Without a crossing the segment stays whole. With one, the part on the glass side is kept,
    // and with more, the stretch between the first two found.
    geom::SegmentPolygonCrossings(O, s, e, h);
    Odcinek o{s, e};
    if (h.size() >= 2)
        o = {h[0], h[1]};
    else if (h.size() == 1)
        o = geom::PointInPolygon(O, s) ? Odcinek{s, h[0]} : Odcinek{h[0], e};
    // Crossings come in edge order: put them back in the segment's direction,
    // so the two sides of a bar never form a bow tie.
    const double dx = double(e.x()) - s.x(), dy = double(e.y()) - s.y();
    // The dot product with the segment's direction grows along it, so the smaller value belongs to
    // the point nearer s.
    auto rzut = [&](QPoint p) { return (p.x() - s.x()) * dx + (p.y() - s.y()) * dy; };
    if (rzut(o.b) < rzut(o.a))
        std::swap(o.a, o.b);
    return o;
}

// The segment p1-p2 moved sideways by d (the edge shift of OffsetPolygon).
Odcinek przesun(QPoint p1, QPoint p2, double d)
{
    const double dx = double(p2.x()) - p1.x(), dy = double(p2.y()) - p1.y();
    const double len = std::hypot(dx, dy);
    if (len == 0)
        return {p1, p2};
    // The shift is rounded once and added to both ends, so the moved segment stays exactly
    // parallel.
    const int ox = Zaokraglij(d * -dy / len), oy = Zaokraglij(d * dx / len);
    return {QPoint(p1.x() + ox, p1.y() + oy), QPoint(p2.x() + ox, p2.y() + oy)};
}

// Holds references for the drawing of a single element, so it must not outlive the RysujElement
// call that fills it.
struct Elementy {
    const TPole& pole;
    const TElement& e;
    Canvas& c;
    TPrzelicznik m;
    QColor kolor;
    const TPunkty& O;

    void szpros(QPoint p1, QPoint p2, int w, bool konstr)
    {
        // Integer halving: a bar 25 wide is drawn with sides 12 either way from its axis.
        const int h = w / 2;
        const Odcinek s1 = przesun(p1, p2, h), s2 = przesun(p1, p2, -h);
        // Each side is cut on its own, so the bar's ends follow a slanted or arched glass edge.
        const Odcinek A = przytnij(O, s1.a, s1.b), B = przytnij(O, s2.a, s2.b);
        c.setPenColor(Qt::white);
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Solid);
        // The white fill hides whatever the bar covers. The corners go back along A and forward
        // along B, which needs both sides to run the same way.
        c.polygon(m.pts({A.b, A.a, B.a, B.b}));
        c.setPenColor(kolor);
        c.line(m.x(A.a.x()), m.y(A.a.y()), m.x(A.b.x()), m.y(A.b.y()));
        c.line(m.x(B.a.x()), m.y(B.a.y()), m.x(B.b.x()), m.y(B.b.y()));
        c.setPenColor(Qt::black);
        c.setBrushStyle(BrushStyle::Clear);
        // The white bar has painted over parts of the glass outline, so it is drawn again without
        // a fill.
        c.polygon(m.pts(O));
        c.setPenColor(kolor);
        if (konstr) {
            // A structural bar gets two more lines, each GL in from a side: with w = 80 and GL =
            // 15 they lie 25 from the axis.
            for (int d : {h - e.GL, -(h - e.GL)}) {
                const Odcinek s = przesun(p1, p2, d);
                const Odcinek k = przytnij(O, s.a, s.b);
                c.line(m.x(k.a.x()), m.y(k.a.y()), m.x(k.b.x()), m.y(k.b.y()));
            }
        }
    }

    void siatka(QPoint p1, QPoint p2)
    {
        const geom::Box b = geom::BoundingBox(O);
        int left = b.minX, right = b.maxX, top = b.minY, bottom = b.maxY;
        const int x1 = std::min(p1.x(), p2.x()), x2 = std::max(p1.x(), p2.x());
        const int y1 = std::min(p1.y(), p2.y()), y2 = std::max(p1.y(), p2.y());
        // Each limit is the rectangle's side where that falls within the glass box, otherwise the
        // box's side. With glass from 50 to 950 and a rectangle from 0 to 500, the grid spans 50
        // to 500.
        if (geom::Between(x1, b.minX, b.maxX)) left = x1;
        if (geom::Between(x2, b.minX, b.maxX)) right = x2;
        if (geom::Between(y1, b.minY, b.maxY)) top = y1;
        if (geom::Between(y2, b.minY, b.maxY)) bottom = y2;
        if (e.w_szpros > 1) {
            // w_szpros counts fields, so there is one bar fewer. A height of 1000 in 3 fields
            // gives bars at 333 and 666, and the last field takes the remainder. A step that
            // rounds to 0 draws nothing.
            const long long krok = Zaokraglij((double(bottom) - top) / e.w_szpros);
            for (long long t = 1; t < e.w_szpros && krok > 0; ++t) {
                const int y = clampInt(top + krok * t);
                szpros({left, y}, {right, y}, e.GR_szpros, false);
            }
        }
        if (e.s_szpros > 1) {
            const long long krok = Zaokraglij((double(right) - left) / e.s_szpros);
            for (long long t = 1; t < e.s_szpros && krok > 0; ++t) {
                const int x = clampInt(left + krok * t);
                szpros({x, top}, {x, bottom}, e.GR_szpros, false);
            }
        }
    }

    void panel(QPoint p1, QPoint p2)
    {
        const TPunkty R = geom::ClipPolygon({p1, {p2.x(), p1.y()}, p2, {p1.x(), p2.y()}}, O);
        if (R.size() < 3)
            return;
        // The hatch brush covers only its lines, so a solid white coat goes underneath first.
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Solid);
        c.polygon(m.pts(R));
        BrushStyle kreski = BrushStyle::BDiagonal;
        switch (e.typElementu) {
        case tePanel1: kreski = BrushStyle::BDiagonal; break;
        case tePanel2: kreski = BrushStyle::FDiagonal; break;
        case tePanel3: kreski = BrushStyle::DiagCross; break;
        case tePanel4: kreski = BrushStyle::Horizontal; break;
        default: kreski = BrushStyle::Vertical; break;
        }
        c.setBrushColor(kolor);
        c.setBrushStyle(kreski);
        c.polygon(m.pts(R));
        c.setPenColor(kolor);
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Solid);
    }

    void strzalka(QPoint p1, QPoint p2)
    {
        Odcinek o = przytnij(O, p1, p2);
        QPoint A = o.a, Z = o.b;
        // Ordering the ends from left to right keeps the angle between -90 and 90 degrees, so the
        // text does not stand on its head.
        if (Z.x() < A.x())
            std::swap(A, Z);
        c.line(m.x(A.x()), m.y(A.y()), m.x(Z.x()), m.y(Z.y()));
        double s = 0;
        if (Z.x() == A.x())
            s = Z.y() < A.y() ? -90 : 90;
        else
            s = std::atan(double(Z.y() - A.y()) / double(Z.x() - A.x())) * 180 / std::numbers::pi;
        const double rad = s * std::numbers::pi / 180;
        const double ux = std::cos(rad), uy = std::sin(rad);
        // Builds an arrowhead with its tip at kon, 45 long and 15 to either side. kier sets which
        // way the base lies: 1 points from A towards Z, -1 back from Z.
        auto grot = [&](QPoint kon, double kier) {
            auto pt = [&](double along, double across) {
                return QPoint(Zaokraglij(kon.x() + kier * along * ux - across * uy),
                              Zaokraglij(kon.y() + kier * along * uy + across * ux));
            };
            c.polygon(m.pts({kon, pt(45, 15), pt(45, -15)}));
        };
        c.setBrushColor(Qt::black);
        c.setBrushStyle(BrushStyle::Solid);
        grot(A, 1);
        grot(Z, -1);
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Clear);
        // The canvas is shared, so its text alignment is saved here and put back after the text.
        const int align = c.textAlign();
        c.setTextAlign(platform::taCenter | platform::taBottom);
        // s is measured with y downwards and is passed negated: an arrow from (0,0) to (100,100)
        // has s = 45 and its text gets -45.
        c.textOut(m.x(A.x() + (Z.x() - A.x()) / 2), m.y(A.y() + (Z.y() - A.y()) / 2), e.wymiar, -s);
        c.setTextAlign(align);
    }

    void promienie(QPoint p1, QPoint p2);
};

void Elementy::promienie(QPoint p1, QPoint p2)
{
    const TTypokna ksztalt = e.TypOkna();
    if (ksztalt != toLuk && ksztalt != toLukL && ksztalt != toLukP && ksztalt != toKolo)
        return;
    if (!e.rama || e.rama->punkty.size() < 3)
        return;
    const TPunkty V = e.rama->PunktyMm();
    const QPoint V0 = V[0], V1 = V[1], V2 = V[2], Vn = V.back();
    QPoint C;
    switch (ksztalt) {
    // C is where the rays start: the middle of the foot line for a full arch, the foot corner for
    // a half arch, the middle of the frame for a circle.
    case toLuk: C = {Zaokraglij(V2.x() / 2.0), V2.y()}; break;
    case toLukP: C = V2; break;
    case toLukL: C = Vn; break;
    default: C = {Zaokraglij(V2.x() / 2.0), Zaokraglij(V2.y() / 2.0)}; break;
    }
    const TPunkty R = geom::ClipPolygon(O, {p1, {p2.x(), p1.y()}, p2, {p1.x(), p2.y()}});
    if (R.size() < 3)
        return;
    const geom::Box rb = geom::BoundingBox(R);
    const bool srodekWObszarze = geom::PointInPolygon(R, C);
    // When the centre lies outside this element's part of the glass, the rays start at the x of
    // the vertex nearest to it sideways. The height changes only if it is out of the part's range.
    if (!srodekWObszarze) {
        QPoint najX = R[0];
        for (const QPoint& q : R)
            if (std::abs(q.x() - C.x()) < std::abs(najX.x() - C.x()))
                najX = q;
        C.setX(najX.x());
        if (C.y() < rb.minY || C.y() > rb.maxY) {
            QPoint najY = R[0];
            for (const QPoint& q : R)
                if (std::abs(q.y() - C.y()) < std::abs(najY.y() - C.y()))
                    najY = q;
            C.setY(najY.y());
        }
    }
    // The true centre, kept apart from C because the rings are scaled about it even when the rays
    // start elsewhere.
    QPoint Zs;
    switch (ksztalt) {
    case toKolo: Zs = {V0.x() + (V2.x() - V0.x()) / 2, V0.y() + (V2.y() - V0.y()) / 2}; break;
    case toLuk: Zs = {V0.x() + Zaokraglij((V2.x() - V0.x()) / 2.0), V2.y()}; break;
    case toLukP: Zs = V2; break;
    default: Zs = Vn; break;
    }
    const bool luk = ksztalt != toKolo;
    // C was moved below the foot of the arch, so this part of the glass lies wholly under it and
    // gets no bars.
    if (luk && Zs.y() < C.y())
        return;

    const int w = e.GR_szpros;
    const int g = e.typ == tpS ? e.GS : e.GR + e.GL + e.GS;
    c.setBrushStyle(BrushStyle::Clear);
    // Rings.
    if (e.w_szpros > 1 && e.rama) {
        const TPunkty baza = geom::InsetPolygon(e.rama->punkty_obwodu, g);
        const long long K = std::max(std::abs(Zs.y() - C.y()), std::abs(Zs.x() - C.x())) + (long long)e.GL;
        // The centre of a left half arch lies at the left edge, so its x cannot serve as the
        // radius and the window width is used.
        const long long ex = ksztalt == toLukL ? e.szerokosc : Zs.x();
        const double r = double(ex - K);
        for (long long k = 1; k < e.w_szpros && ex != 0; ++k) {
            // The rings are the inset frame outline, scaled. With ex = 500, K = 20 and 4 fields, r
            // is 480 and the factors are 0.28, 0.52 and 0.76; a fourth would be the outline
            // itself.
            const double f = (K + k * r / e.w_szpros) / double(ex);
            TPunkty ring;
            ring.reserve(baza.size());
            for (const QPoint& q : baza) {
                QPoint s(Zaokraglij(Zs.x() + (q.x() - Zs.x()) * f), Zaokraglij(Zs.y() + (q.y() - Zs.y()) * f));
                // Points below the foot of the arch are pushed down by the window height, so the
                // clipping to R cuts that part of the ring away.
                if (luk && s.y() > C.y() + e.GR + e.GS + e.GL)
                    s.setY(clampInt((long long)s.y() + e.wysokosc));
                ring.push_back(s);
            }
            // The ring is inset by half the bar width both ways, which gives the two sides of the
            // curved bar.
            for (int d : {-w / 2, w / 2}) {
                const TPunkty kopia = geom::ClipPolygon(geom::InsetPolygon(ring, d), R);
                if (kopia.size() > 3)
                    c.polygon(m.pts(kopia));
            }
        }
    }
    // Rays.
    if (e.s_szpros < 2)
        return;
    int lewo = std::max(0, rb.minX - g);
    int prawo = std::min(e.szerokosc, rb.maxX + g);
    QPoint a(V0.x(), V1.y()), b = V2;
    const int W = V2.x() - V0.x();
    // A half arch is treated as half of an arch twice as wide: the box is extended to the side
    // where the other half would be.
    if (ksztalt == toLukL)
        a.setX(V0.x() - W);
    else if (ksztalt == toLukP)
        b.setX(V2.x() + W);
    else if (ksztalt == toKolo) {
        a = V0;
        b = {V2.x(), V0.y() + (V2.y() - V0.y()) / 2};
    }
    const int half = (b.x() - a.x()) / 2;
    int from = lewo - a.x(), to = prawo - a.x();
    bool pionowy = false;
    if ((ksztalt == toLuk || ksztalt == toKolo) && srodekWObszarze) {
        // With the centre inside the part, the rays spread over the whole arch, or over the full
        // turn for a circle.
        from = 0;
        to = ksztalt == toKolo ? 4 * half : 2 * half;
        pionowy = ksztalt == toLuk && C.x() == Zs.x();
    } else if (ksztalt == toKolo && rb.minY + (rb.maxY - rb.minY) / 2 > C.y()) {
        // Below the centre: the lower half, which runs from right to left.
        from = 2 * half + (b.x() - prawo);
        // For a box from 0 to 1000 and a part from 0 to 400, the offsets run from 1000 + 600 =
        // 1600 to 2000, the lower left.
        to = 2 * half + (b.x() - lewo);
    }
    TPunkty konce = geom::ArcPointsN(a, b, from, to, e.s_szpros);
    if (pionowy)
        konce.push_back({C.x(), e.wysokosc});
    // The end points lie on the frame's ellipse, not on the glass; szpros cuts each ray to the
    // glass outline.
    for (const QPoint& k : konce)
        szpros(C, k, w, false);
}

} // namespace

void RysujElement(const TPole& pole, const TElement& e, Canvas& c)
{
    // Static, so the reference to it stays valid; an element without an outline gets this empty
    // one and is left undrawn by the size test below.
    static const TPunkty pusty;
    const TPunkty& O = e.Punkty_skrzydla ? *e.Punkty_skrzydla : pusty;
    const QColor kolor = e.aktywny ? QColor(Qt::red) : QColor(Qt::black);
    c.setPenColor(kolor);
    c.setPenStyle(PenStyle::Solid);
    const QPoint p1(e.Get_X(e.x1), e.Get_Y(e.y1)), p2(e.Get_X(e.x2), e.Get_Y(e.y2));
    if (O.size() < 3)
        return;
    // An element whose rectangle misses the glass is skipped, since przytnij would leave its uncut
    // segments whole.
    if (geom::ClipPolygon({p1, {p2.x(), p1.y()}, p2, {p1.x(), p2.y()}}, O).empty())
        return;
    Elementy el{pole, e, c, PrzelicznikCzesci(e), kolor, O};
    switch (e.typElementu) {
    case teSzprosZwykly: el.szpros(p1, p2, e.GR_szpros, false); break;
    case teSzprosKonstr: el.szpros(p1, p2, e.GR_szpros, true); break;
    case teSzprosPole: el.siatka(p1, p2); break;
    case tePanel1: case tePanel2: case tePanel3: case tePanel4: case tePanel5: el.panel(p1, p2); break;
    case teSzprosProm: el.promienie(p1, p2); break;
    case teStrzalka: el.strzalka(p1, p2); break;
    }
}
