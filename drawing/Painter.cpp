/*
 * Turns a window model into pixels on a canvas. OdswiezOkno is the full repaint: background,
 * frame, panes, grid and dimensions go down in that order, so later layers lie over earlier ones,
 * while RysujSiatkeIRame redraws just the grid and frame. The layers share one canvas and leave
 * pens, brushes and fonts changed, so przygotuj puts back a known state before each of them.
 * Geometry stays in millimetres relative to its own part until TPrzelicznik scales it and adds
 * that part's origin. Inside a pane, RysujPole settles the layer order and hands the shapes to
 * Malowanie.
 */
#include "drawing/Painter.h"

#include "common/Translate.h"
#include "drawing/FrameShapes.h"
#include "drawing/Layout.h"
#include "platform/ui/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

using geom::Zaokraglij;
using platform::BrushStyle;
using platform::Canvas;
using platform::PenMode;
using platform::PenStyle;

namespace {

const QColor kSrebrny(192, 192, 192);

// Pins a value to the int range instead of letting it wrap. This helps only if the sum was made in
// long long first, as the callers do: INT_MAX + 10 comes back as INT_MAX.
int clampInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

// Sets the canvas up as the window's canvas is between paintings: black solid
// pen of the shared width, clear brush, Arial at the dimension size.
void przygotuj(const TOkno& o, Canvas& c)
{
    c.setPenMode(PenMode::Copy);
    c.setPenColor(Qt::black);
    c.setPenStyle(PenStyle::Solid);
    c.setPenWidth(GruboscLinii);
    c.setBrushColor(Qt::white);
    c.setBrushStyle(BrushStyle::Clear);
    c.setFontName(QStringLiteral("Arial"));
    // Family, size and resolution must agree with WysokoscTekstuWymiaru, or the height it takes
    // off the scale will not fit the text drawn with this font.
    c.setFontResolution(RozdzielczoscCzcionki(o.skala()));
    c.setFontSize(o.Wymiar_Size);
    c.setFontBold(false);
    c.setFontColor(Qt::black);
    c.setTextAlign(platform::taLeft | platform::taTop);
}

// Crossings of segment a-b with the polygon.
TPunkty krzyze(const TPunkty& poly, QPoint a, QPoint b)
{
    TPunkty out;
    geom::SegmentPolygonCrossings(poly, a, b, out);
    return out;
}

// Sides as seen on the drawing, where y grows downwards: Gora is the smallest y and Dol the
// largest.
enum class Strona { Gora, Dol, Lewa, Prawa };

// The crossing nearest the named side; `zapas` when there is none.
QPoint skrajny(const TPunkty& pts, Strona s, QPoint zapas)
{
    if (pts.empty())
        return zapas;
    // The comparisons are strict, so among equally extreme crossings the first one in the list
    // wins.
    QPoint best = pts[0];
    for (const QPoint& p : pts) {
        switch (s) {
        case Strona::Gora: if (p.y() < best.y()) best = p; break;
        case Strona::Dol: if (p.y() > best.y()) best = p; break;
        case Strona::Lewa: if (p.x() < best.x()) best = p; break;
        case Strona::Prawa: if (p.x() > best.x()) best = p; break;
        }
    }
    return best;
}

} // namespace

// ---- Conversions -------------------------------------------------------------

int TPrzelicznik::x(int mm) const { return clampInt((long long)left + Zaokraglij(mm * stala)); }
// The scaled distance is rounded before the origin is added, so moving a part shifts its points by
// whole pixels without changing its shape. With top 10 and stala 0.25, 100 mm gives 25 and then
// pixel 35.
int TPrzelicznik::y(int mm) const { return clampInt((long long)top + Zaokraglij(mm * stala)); }
QPoint TPrzelicznik::p(const QPoint& m) const { return {x(m.x()), y(m.y())}; }
std::vector<QPoint> TPrzelicznik::pts(const TPunkty& m) const
{
    std::vector<QPoint> out;
    out.reserve(m.size());
    for (const QPoint& q : m)
        out.push_back(p(q));
    return out;
}
// Converts a length, not a position: no origin is subtracted. It is used to bring measured text
// sizes back to millimetres, so 30 px at stala 0.25 is 120 mm. Without a positive scale it gives 0
// instead of dividing by zero.
int TPrzelicznik::mm(int px) const { return stala > 0 ? Zaokraglij(px / stala) : 0; }

// Window, frame and pane each get their own converter here, so points of one part must not be
// passed through the converter of another.
TPrzelicznik PrzelicznikCzesci(const TCzescOkna& c)
{
    return {c.Left(), c.Top(), c.stala};
}

// The limit itself belongs to the upper step: 399 gives 96 and 400 gives 300. Point sizes
// therefore come out larger in pixels on big drawings.
int RozdzielczoscCzcionki(int skala)
{
    return skala < 400 ? 96 : 300;
}

// The result depends on the scale at the moment of the call, because that scale picks the font
// resolution.
int WysokoscTekstuWymiaru(const TOkno& o)
{
    const QFont f = Canvas::makeFont(QStringLiteral("Arial"), o.Wymiar_Size, RozdzielczoscCzcionki(o.skala()));
    return QFontMetrics(f).height();
}

// Kinds without a case give an empty string, which RysujPole takes as nothing to write.
QString TekstSymbolu(TTypPola t)
{
    switch (t) {
    case tpS: return Translate(QStringLiteral("F"), kTxtSymbolF);
    case tpSR: return Translate(QStringLiteral("FF"), kTxtSymbolFF);
    case tpU: return Translate(QStringLiteral("U"), kTxtSymbolU);
    case tpURL: return Translate(QStringLiteral("URL"), kTxtSymbolURL);
    case tpURP: return Translate(QStringLiteral("URP"), kTxtSymbolURP);
    case tpRl: return Translate(QStringLiteral("RL"), kTxtSymbolRL);
    case tpRP: return Translate(QStringLiteral("RP"), kTxtSymbolRP);
    case tpUPL: return Translate(QStringLiteral("UPL"), kTxtSymbolUPL);
    case tpUPP: return Translate(QStringLiteral("UPP"), kTxtSymbolUPP);
    case tpPP: return Translate(QStringLiteral("PP"), kTxtSymbolPP);
    case tpPL: return Translate(QStringLiteral("PL"), kTxtSymbolPL);
    case tpUD: return Translate(QStringLiteral("UD"), kTxtSymbolUD);
    case tpPG: return Translate(QStringLiteral("P"), kTxtSymbolP);
    case tpOL: return Translate(QStringLiteral("OL"), kTxtSymbolOL);
    case tpOP: return Translate(QStringLiteral("OP"), kTxtSymbolOP);
    case tpOG: return Translate(QStringLiteral("OG"), kTxtSymbolOG);
    case tpOD: return Translate(QStringLiteral("OD"), kTxtSymbolOD);
    default: return QString();
    }
}

// ---- The painter ---------------------------------------------------------------

TMalarzOkna& MalarzOkien()
{
    // Built on the first call and kept until the program ends, so callers share one painter and
    // must not delete it.
    static TMalarzOkna m;
    return m;
}

void TMalarzOkna::UstawCzcionkeISkale(TOkno& o)
{
    if (o.skala_1 <= 0)
        return;
    // Starts from skala_1, not from the current scale, so the text height is not taken off again
    // and again on repeated calls. With skala_1 at 600 and text 15 high, 585 is set.
    o.setSkala(o.skala_1 - WysokoscTekstuWymiaru(o));
}

void TMalarzOkna::RysujSiatkeIRame(TOkno& o)
{
    if (!o.RCanvas)
        return;
    Canvas c(*o.RCanvas);
    przygotuj(o, c);
    RysujSiatke(o, c);
    // The grid leaves the pen silver and one pixel wide, so the shared state is set again before
    // the frame.
    przygotuj(o, c);
    RysujRame(o, c);
}

void TMalarzOkna::OdswiezOkno(TOkno& o)
{
    if (!o.RCanvas)
        return;
    Canvas c(*o.RCanvas);
    przygotuj(o, c);
    RysujTlo(o, c);
    przygotuj(o, c);
    RysujRame(o, c);
    // RysujPole has several early returns and sets the font size of its own pane, so the state is
    // renewed for every pane and once more before the dimensions.
    for (const auto& p : o.Pole) {
        przygotuj(o, c);
        RysujPole(o, *p, c);
    }
    if (!o.prezentacja) {
        przygotuj(o, c);
        RysujSiatke(o, c);
    }
    przygotuj(o, c);
    RysujWymiary(o, c);
    przygotuj(o, c);
}

void RysujTlo(const TOkno& o, Canvas& c)
{
    c.setPenMode(PenMode::Copy);
    c.setPenColor(Qt::white);
    c.setBrushColor(Qt::white);
    c.setBrushStyle(BrushStyle::Solid);
    // Held in long long so that one and a half times the scale cannot overflow before clampInt.
    // With Left 20 and scale 400 the white area runs from x 10 to x 620.
    const long long s = o.skala();
    c.rectangle(o.Left() - 10, o.Top() - 10, clampInt(o.Left() + s + s / 2), clampInt(o.Top() + s + s / 2));
}

// ---- Frame ---------------------------------------------------------------------

namespace {
// Takes pixels, not millimetres, so the marker keeps its size at any scale. The brush is put back
// to clear, otherwise the next outline would be filled.
void rysujPunkt(Canvas& c, QPoint px)
{
    c.setBrushStyle(BrushStyle::Solid);
    c.setBrushColor(Qt::black);
    c.rectangle(px.x() - 3, px.y() - 3, px.x() + 3, px.y() + 3);
    c.setBrushColor(Qt::white);
    c.setBrushStyle(BrushStyle::Clear);
}
} // namespace

void RysujRame(const TOkno& o, Canvas& c)
{
    // A window without a frame, or of type toNic, is a normal case and simply draws nothing here.
    if (!o.Rama || o.TypOkna() == toNic)
        return;
    const TRama& r = *o.Rama;
    const TPrzelicznik m = PrzelicznikCzesci(r);
    c.setPenColor(Qt::black);
    c.setPenStyle(PenStyle::Solid);
    c.setPenWidth(GruboscLinii);
    c.setBrushStyle(BrushStyle::Clear);
    const TPunkty& obrys = r.punkty_obwodu;
    if (obrys.size() < 2)
        return;
    // Both frame edges come from the same outline, shifted in millimetres before conversion. The
    // shifts differ by GO: with GS 20 and GO 70 they are -20 and 50, which makes a frame 70 wide.
    c.polygon(m.pts(geom::OffsetPolygon(obrys, -r.GS)));
    c.polygon(m.pts(geom::OffsetPolygon(obrys, r.GO - r.GS)));
    // Handles come after the outlines so that their black squares stay on top.
    if (r.pokaz_punkty)
        for (const QPoint& p : PunktyUchwytowRamy(o))
            rysujPunkt(c, m.p(p));
}

// ---- Grid and dimensions ---------------------------------------------------------

void RysujSiatke(const TOkno& o, Canvas& c)
{
    const TPrzelicznik m = PrzelicznikCzesci(o);
    c.setPenStyle(PenStyle::Dot);
    c.setPenColor(kSrebrny);
    c.setPenMode(PenMode::Mask);
    c.setPenWidth(1);
    // For each pair of dividers a line runs from the window's top and left edge only as far as
    // their crossing, so the grid ends at the outermost dividers. If either list is empty, nothing
    // is drawn.
    for (const auto& dx : o._siatka.X) {
        const int x = m.x(dx.v);
        for (const auto& dy : o._siatka.Y) {
            const int y = m.y(dy.v);
            c.line(x, o.Top(), x, y);
            c.line(o.Left(), y, x, y);
        }
    }
    // The frame and dimension code does not set the pen mode itself, so Mask must not be left on.
    c.setPenMode(PenMode::Copy);
    c.setPenStyle(PenStyle::Solid);
}

namespace {

// Coordinates are pixels, while wartosc is printed as given, so rounding on screen never alters
// the number. Two extension lines run from y0 to y1, and the dimension line crosses them a little
// short of y1.
void wymiarPoziomy(Canvas& c, int x1, int y0, int wartosc, int y1, int x2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    c.line(x1, y0, x1, y1);
    c.line(x2, y0, x2, y1);
    const int e = std::abs(y1 - y0);
    // The dimension line sits 10 pixels back from the end, or halfway on short extensions: length
    // 30 gives 10, length 12 gives 6. The sign then turns it towards y0, so from 100 to 130 it
    // lies at 120.
    int f = e > 19 ? 10 : e / 2;
    if (y0 < y1)
        f = -f;
    c.line(x1, y1 + f, x2, y1 + f);
    const QString t = QString::number(wartosc);
    const int tx = x1 + (x2 - x1) / 2 - c.textWidth(t) / 2;
    c.textOut(tx, y1 < y0 ? y1 - 5 : y1 + f, t);
}

// The upright counterpart of wymiarPoziomy, with x0 as the side near the window and x1 as the
// outer end. From x0 100 to x1 130 the dimension line stands at 120.
void wymiarPionowy(Canvas& c, int x0, int y1, int wartosc, int y2, int x1)
{
    if (y2 < y1)
        std::swap(y1, y2);
    c.line(x0, y1, x1, y1);
    c.line(x0, y2, x1, y2);
    const int e = std::abs(x1 - x0);
    const int f = e >= 20 ? 10 : e / 2;
    const int lx = x1 < x0 ? x1 + f : x1 - f;
    c.line(lx, y1, lx, y2);
    const QString t = QString::number(wartosc);
    const int tw = c.textWidth(t);
    const int th = c.textHeight(t);
    const int tx = x1 < x0 ? x1 + 5 - tw : x1 - Zaokraglij(th / 2.7);
    // Turned text runs upwards from its starting point, so it begins half its width below the
    // middle to end up centred.
    c.textOut(tx, y1 + (y2 - y1) / 2 + tw / 2, t, 90);
}

} // namespace

void RysujWymiary(const TOkno& o, Canvas& c)
{
    if (!o.PokazWymiary)
        return;
    // Copies are sorted, so the window's own grid keeps its order. The chains below rely on
    // ascending values, both for neighbouring pairs and for front and back being the extremes.
    auto X = o._siatka.X;
    auto Y = o._siatka.Y;
    auto wg = [](const Twymiar_siatki& a, const Twymiar_siatki& b) { return a.v < b.v; };
    std::stable_sort(X.begin(), X.end(), wg);
    std::stable_sort(Y.begin(), Y.end(), wg);
    // Both directions need at least one divider, because front and back are read further down.
    if (X.empty() || Y.empty())
        return;
    const TPrzelicznik m = PrzelicznikCzesci(o);
    const int R = clampInt((long long)Zaokraglij(o.szerokosc * o.stala) + o.Left());
    const int Bt = clampInt((long long)Zaokraglij(o.wysokosc * o.stala) + o.Top());
    int s = c.textHeight(QStringLiteral("1"));
    double sc = 1;
    // Above 400 the row depth is fixed at 30 and sc grows with the drawing: scale 800 gives sc 2,
    // which sets the presentation gap d to 8. Up to 400 the measured text height is used and the
    // gap is 4.
    if (o.skala() > 400) {
        s = 30;
        sc = o.skala() / 400.0;
    }
    c.setPenStyle(PenStyle::Solid);
    c.setPenColor(Qt::black);
    c.setFontColor(Qt::black);
    int d = 0;
    if (!o.prezentacja) {
        // While editing, silver dimensions between all neighbouring dividers start 10 pixels out,
        // so the black chain moves to 25. In presentation that row is left out and the chain moves
        // close to the window.
        d = 25;
        c.setPenColor(kSrebrny);
        c.setFontColor(kSrebrny);
        for (size_t i = 0; i + 1 < Y.size(); ++i)
            wymiarPionowy(c, R + 10, m.y(Y[i].v), Y[i + 1].v - Y[i].v, m.y(Y[i + 1].v), R + 10 + s);
        for (size_t i = 0; i + 1 < X.size(); ++i)
            wymiarPoziomy(c, m.x(X[i].v), Bt + 10, X[i + 1].v - X[i].v, Bt + 10 + s, m.x(X[i + 1].v));
    } else {
        d = Zaokraglij(sc * 4);
    }
    c.setPenColor(Qt::black);
    c.setFontColor(Qt::black);
    // The chain of flagged dividers, from the first divider.
    size_t prev = 0;
    // A divider without the flag is skipped and its stretch joins the next flagged one. With 0,
    // 400 and 1000 where only 1000 is flagged, a single dimension of 1000 is drawn. A stretch
    // beyond the last flagged divider gets no entry in the chain.
    for (size_t i = 1; i < Y.size(); ++i)
        if (Y[i].wymiar) {
            wymiarPionowy(c, R + d, m.y(Y[prev].v), Y[i].v - Y[prev].v, m.y(Y[i].v), R + d + s);
            prev = i;
        }
    prev = 0;
    for (size_t i = 1; i < X.size(); ++i)
        if (X[i].wymiar) {
            wymiarPoziomy(c, m.x(X[prev].v), Bt + d, X[i].v - X[prev].v, Bt + d + s, m.x(X[i].v));
            prev = i;
        }
    const int t = c.textHeight(QStringLiteral("1"));
    // The overall size takes the row outside the chain. Its ends follow the first and last
    // divider, but the number is the window's own height or width.
    wymiarPionowy(c, R + d + s, m.y(Y.front().v), o.wysokosc, m.y(Y.back().v), R + d + s + t);
    wymiarPoziomy(c, m.x(X.front().v), Bt + d + s, o.szerokosc, Bt + d + s + t, m.x(X.back().v));
    // The star marks a set bylaZmiana. Its x is the canvas edge, not the window's left side.
    if (o.bylaZmiana)
        c.textOut(0, Bt + d + s + 20, QStringLiteral("*"));
}

// ---- A pane ------------------------------------------------------------------------

namespace {

// Bundles what the pane's shapes need. It holds references, so it must not outlive the pane and
// canvas; RysujPole keeps it as a local. The helpers take pane millimetres and use the pen and
// brush already set on the canvas.
struct Malowanie {
    const TPole& p;
    Canvas& c;
    TPrzelicznik m;
    QColor kolor;

    void polygon(const TPunkty& pts) { if (pts.size() >= 2) c.polygon(m.pts(pts)); }
    void line(int x1, int y1, int x2, int y2) { c.line(m.x(x1), m.y(y1), m.x(x2), m.y(y2)); }
    void polyline(const TPunkty& pts) { c.polyline(m.pts(pts)); }
    void rect(int x1, int y1, int x2, int y2) { c.rectangle(m.x(x1), m.y(y1), m.x(x2), m.y(y2)); }
    void text(int x, int y, const QString& s) { c.textOut(m.x(x), m.y(y), s); }

    void roleta(const TPunkty& W);
    void liniiOtwarcia(const TPunkty& W);
    void klamka(const TPunkty& P, const TPunkty& W);
    void slupek(const TPunkty& P);
};

void Malowanie::roleta(const TPunkty& W)
{
    const geom::Box b = geom::BoundingBox(W);
    const int B = b.minX, F = b.minY, D = b.maxX, E = b.maxY;
    const int H = p.wys_skrzyni;
    c.setBrushStyle(BrushStyle::Solid);
    line(B, F, D, F);
    line(B, F + H, D, F + H);
    if (p.lewa_krawedz_skrzyni)
        line(B, F, B, F + H);
    if (p.prawa_krawedz_skrzyni)
        line(D, F, D, F + H);
    // The drive is a black disc of diameter GR, set GR in from the top and the side. With GR 60 on
    // the left it spans 60 to 120 from the edge. Any value other than nBrak and nLewy puts it on
    // the right.
    if (p.naped != nBrak) {
        c.setBrushColor(Qt::black);
        if (p.naped == nLewy)
            c.ellipse(m.x(B + p.GR), m.y(F + p.GR), m.x(B + 2 * p.GR), m.y(F + 2 * p.GR));
        else
            c.ellipse(m.x(D - p.GR), m.y(F + p.GR), m.x(D - 2 * p.GR), m.y(F + 2 * p.GR));
        c.setBrushColor(Qt::white);
    }
    // Slats from the bottom bar up to the box; a slat height of 0 draws one.
    int l = 0, r = 0;
    // Long long keeps the stepping from wrapping. With E 1000, bottom bar 50, slat 250 and the box
    // ending at 200, lines fall at 950, 700 and 450; 200 is no longer below the box, so the loop
    // stops. Beside a guide that is not tprKrancowa the slats are shortened by half its width.
    for (long long y = (long long)E - p.wys_listwy_dolnej; y > (long long)F + H;) {
        l = p.prow_lewa != tprKrancowa ? p.szer_prow / 2 : 0;
        r = p.prow_prawa != tprKrancowa ? p.szer_prow / 2 : 0;
        line(B + l, int(y), D - r, int(y));
        if (p.wys_piora <= 0)
            break;
        y -= p.wys_piora;
    }
    line(B + l, E, D - r, E);
    c.setBrushColor(Qt::white);
    // Guides come after the slats because their white fill has to cover the slat ends. An end
    // guide lies wholly inside the edge, a middle one straddles it: with width 60 they cover 0 to
    // 60 and -30 to 30.
    const int sp = p.szer_prow;
    if (p.prow_lewa == tprKrancowa)
        rect(B, F + H, B + sp, E);
    else if (p.prow_lewa == tprSrodkowa)
        rect(B - sp / 2, F + H, B + sp / 2, E);
    if (p.prow_prawa == tprKrancowa)
        rect(D - sp, F + H, D, E);
    else if (p.prow_prawa == tprSrodkowa)
        rect(D - sp / 2, F + H, D + sp / 2, E);
}

void Malowanie::liniiOtwarcia(const TPunkty& W)
{
    const geom::Box b = geom::BoundingBox(W);
    const int B = b.minX, F = b.minY, D = b.maxX, E = b.maxY;
    const int mx = B + (D - B) / 2, my = F + (E - F) / 2;
    // The probe lines start and end 1 mm outside the box so that they really cross an edge lying
    // on its border. If nothing is hit, the box edge midpoint stands in.
    const TPunkty pion = krzyze(W, {mx, F - 1}, {mx, E + 1});
    const TPunkty poziom = krzyze(W, {B - 1, my}, {D + 1, my});
    const QPoint gora = skrajny(pion, Strona::Gora, {mx, F});
    const QPoint dol = skrajny(pion, Strona::Dol, {mx, E});
    const QPoint lewa = skrajny(poziom, Strona::Lewa, {B, my});
    const QPoint prawa = skrajny(poziom, Strona::Prawa, {D, my});
    const TTypPola t = p.typ;
    auto jest = [t](std::initializer_list<int> kinds) {
        return std::find(kinds.begin(), kinds.end(), int(t)) != kinds.end();
    };
    // The corner line from an apex, cut by the glass outline.
    auto doNaroznika = [&](QPoint apex, QPoint naroznik, Strona s) {
        // The apex lies on the outline too and can be among the crossings, so the side must point
        // away from it to pick the far end. If there is no crossing, the line runs to the corner
        // itself.
        return skrajny(krzyze(W, apex, naroznik), s, naroznik);
    };
    // The groups overlap on purpose of combined kinds: tpURL matches here and again in the
    // sideways group, so it gets two pairs of lines. Each pair is one polyline, from corner to
    // apex to corner.
    if (jest({tpU, tpURL, tpURP, tpUPL, tpUPP}))
        polyline({doNaroznika(gora, {B, E}, Strona::Dol), gora, doNaroznika(gora, {D, E}, Strona::Dol)});
    if (jest({tpUD, tpUDRL, tpUDRP}))
        polyline({doNaroznika(dol, {B, F}, Strona::Gora), dol, doNaroznika(dol, {D, F}, Strona::Gora)});
    if (jest({tpRl, tpURL, tpHL, tpHHP, tpUDRL}))
        polyline({doNaroznika(prawa, {B, F}, Strona::Gora), prawa, doNaroznika(prawa, {B, E}, Strona::Dol)});
    if (jest({tpRP, tpURP, tpHP, tpHHL, tpUDRP}))
        polyline({doNaroznika(lewa, {D, F}, Strona::Gora), lewa, doNaroznika(lewa, {D, E}, Strona::Dol)});

    // Arrow unit in millimetres, taken as 3% of the scale in pixels so that arrows look the same
    // size whatever the pane's dimensions. Scale 400 and stala 0.25 give 12 px, so 48 mm.
    const int r = p.stala > 0 ? Zaokraglij(p.skala() * 0.03 / p.stala) : 0;
    // The caller sets a dotted pen, but arrows are solid and the last kinds switch styles, so the
    // incoming style is kept and put back at the end.
    const PenStyle styl = c.penStyle();
    c.setPenStyle(PenStyle::Solid);
    if (jest({tpPL, tpUPL, tpHL, tpGL, tpHHL})) {
        const QPoint tail(prawa.x() - r, prawa.y()), tip(lewa.x() + r, lewa.y());
        // Drawn in one stroke that passes the tip twice, once for each barb. The tip stays r
        // inside the glass edge and the barbs reach 2r back and r to the side. tpGL adds a short
        // downward stroke at the tail.
        polyline({tail, tip, {tip.x() + 2 * r, tip.y() - r}, tip, {tip.x() + 2 * r, tip.y() + r}});
        if (t == tpGL)
            line(tail.x(), tail.y(), tail.x(), tail.y() + 2 * r);
    }
    if (jest({tpPP, tpUPP, tpHP, tpGP, tpHHP})) {
        const QPoint tail(lewa.x() + r, lewa.y()), tip(prawa.x() - r, prawa.y());
        polyline({tail, tip, {tip.x() - 2 * r, tip.y() - r}, tip, {tip.x() - 2 * r, tip.y() + r}});
        if (t == tpGP)
            line(tail.x(), tail.y(), tail.x(), tail.y() + 2 * r);
    }
    if (t == tpPG) {
        const QPoint tail(dol.x(), dol.y() - r), tip(gora.x(), gora.y() + r);
        polyline({tail, tip, {tip.x() - r, tip.y() + 2 * r}, tip, {tip.x() + r, tip.y() + 2 * r}});
    }
    if (t == tpPD) {
        const QPoint tail(gora.x(), gora.y() + r), tip(dol.x(), dol.y() - r);
        polyline({tail, tip, {tip.x() + r, tip.y() - 2 * r}, tip, {tip.x() - r, tip.y() - 2 * r}});
    }
    // A diamond through the four edge midpoints, drawn in two halves with different pens. For tpOL
    // the right half is dotted and the left solid; tpOP swaps them. The next pair does the same
    // with upper and lower halves.
    if (t == tpOL || t == tpOP) {
        c.setPenStyle(t == tpOL ? PenStyle::Dot : PenStyle::Solid);
        polyline({gora, prawa, dol});
        c.setPenStyle(t == tpOL ? PenStyle::Solid : PenStyle::Dot);
        polyline({gora, lewa, dol});
    }
    if (t == tpOG || t == tpOD) {
        c.setPenStyle(t == tpOG ? PenStyle::Dot : PenStyle::Solid);
        polyline({prawa, gora, lewa});
        c.setPenStyle(t == tpOG ? PenStyle::Solid : PenStyle::Dot);
        polyline({prawa, dol, lewa});
    }
    c.setPenStyle(styl);
}

// P is the pane outline and W the glass. The handle is placed relative to the pane edge for top
// and bottom, and to the glass edge for the sides, with its height taken from the middle of the
// pane.
void Malowanie::klamka(const TPunkty& P, const TPunkty& W)
{
    if (p.klamka == tkBrak)
        return;
    const geom::Box pb = geom::BoundingBox(P);
    const geom::Box wb = geom::BoundingBox(W);
    const int T = pb.minY, Bt = pb.maxY, mh = T + (Bt - T) / 2;
    const int mx = wb.minX + (wb.maxX - wb.minX) / 2;
    const int my = wb.minY + (wb.maxY - wb.minY) / 2;
    const int GR = p.GR, GL = p.GL;
    c.setPenStyle(PenStyle::Solid);
    c.setBrushStyle(BrushStyle::Solid);
    c.setBrushColor(Qt::white);
    switch (p.klamka) {
    case tkGora: {
        const int cx = skrajny(krzyze(W, {mx, wb.minY - 1}, {mx, wb.maxY + 1}), Strona::Gora, {mx, 0}).x();
        // With GR 60 and GL 40 the handle starts 50 below the pane's top edge, is 40 high and 120
        // wide.
        const int y = T + GR / 2 + GL / 2;
        rect(cx - GR, y, cx + GR, y + GL);
        break;
    }
    case tkDol: {
        const int cx = skrajny(krzyze(W, {mx, wb.minY - 1}, {mx, wb.maxY + 1}), Strona::Dol, {mx, 0}).x();
        const int y = Bt - GR / 2 - GL / 2;
        rect(cx - GR, y - GL, cx + GR, y);
        break;
    }
    case tkPrawo: {
        const QPoint k = skrajny(krzyze(W, {wb.minX - 1, my}, {wb.maxX + 1, my}), Strona::Prawa, {wb.maxX, my});
        // Side handles lie outside the glass: with GL 40 and GR 60 the rectangle covers 50 to 90
        // beyond the glass edge, from 40 above the pane's middle to 120 below it.
        const int cx = k.x() + GL + GR / 2;
        rect(cx - GL / 2, mh - GL, cx - GL / 2 + GL, mh + 2 * GR);
        break;
    }
    case tkLewo: {
        const QPoint k = skrajny(krzyze(W, {wb.minX - 1, my}, {wb.maxX + 1, my}), Strona::Lewa, {wb.minX, my});
        const int cx = k.x() - GL - GR / 2;
        rect(cx - GL / 2, mh - GL, cx - GL / 2 + GL, mh + 2 * GR);
        break;
    }
    default:
        break;
    }
    c.setBrushStyle(BrushStyle::Clear);
}

void Malowanie::slupek(const TPunkty& P)
{
    const TPunkty& S = p.obrys_skrzydla;
    const geom::Box pb = geom::BoundingBox(P);
    // These kinds take the left edge of the pane; all others take the right edge and search in the
    // opposite direction.
    const bool lewy = p.typ == tpRP || p.typ == tpURP || p.typ == tpPP || p.typ == tpUPP;
    const int krawedz = lewy ? pb.minX : pb.maxX;
    const int krok = lewy ? 1 : -1;
    c.setPenStyle(PenStyle::Dot);
    const long long szer = (long long)pb.maxX - pb.minX;
    // Steps inwards one millimetre at a time until an upright probe meets the sash outline. If the
    // sash begins 30 mm in, steps 0 to 29 find nothing and step 30 gives the height. The line
    // itself is still drawn on the pane edge. An empty sash outline skips the search.
    for (long long k = 0; k <= szer && !S.empty(); ++k) {
        const int x = clampInt(krawedz + krok * k);
        const TPunkty h = krzyze(S, {x, pb.minY - 1}, {x, pb.maxY + 1});
        if (h.empty())
            continue;
        const int y1 = skrajny(h, Strona::Gora, {}).y(), y2 = skrajny(h, Strona::Dol, {}).y();
        const int w = c.penWidth();
        c.setPenWidth(3);
        line(krawedz, y1, krawedz, y2);
        c.setPenWidth(w);
        break;
    }
    if (p.symbol) {
        const QString t = Translate(QStringLiteral("(SR)"), kTxtSlupekRuchomy);
        const int mh = pb.minY + (pb.maxY - pb.minY) / 2;
        // Text width is measured in pixels, so it is converted to millimetres before being halved
        // and subtracted from the pane's middle.
        const int x = pb.minX + (pb.maxX - pb.minX) / 2 - m.mm(c.textWidth(t)) / 2;
        text(x, mh + m.mm(c.textHeight(t)), t);
    }
}

} // namespace

void RysujPole(const TOkno& o, const TPole& p, Canvas& c)
{
    (void)o;
    Malowanie mw{p, c, PrzelicznikCzesci(p), p.aktywne ? QColor(Qt::red) : QColor(Qt::black)};
    const TPrzelicznik& m = mw.m;
    c.setPenColor(mw.kolor);
    c.setPenWidth(GruboscLinii);
    c.setPenStyle(PenStyle::Solid);
    c.setFontSize(p.Wymiar_Size);

    // Pictures and texts are placed by their own corner points and need no outline, so they are
    // dealt with before the outline checks.
    if (p.typ == tpObrazek) {
        const QRect r(QPoint(m.x(p.Get_X(p.x1)), m.y(p.Get_Y(p.y1))), QPoint(m.x(p.Get_X(p.x2)), m.y(p.Get_Y(p.y2))));
        // The two corners may come in either order; normalized gives the picture a proper
        // rectangle. A picture not loaded is skipped, yet the active border below is still drawn.
        if (p.pic && !p.pic->image().isNull())
            c.stretchDraw(r.normalized(), p.pic->image());
        if (p.aktywne) {
            c.setPenColor(Qt::red);
            c.setPenWidth(3);
            c.setBrushStyle(BrushStyle::Clear);
            c.rectangle(r.left(), r.top(), r.right(), r.bottom());
            c.setPenWidth(GruboscLinii);
        }
        return;
    }
    if (p.typ == tpTekst) {
        c.setFontColor(mw.kolor);
        mw.text(p.Get_X(p.x1), p.Get_Y(p.y1), p.tekst);
        c.setFontColor(Qt::black);
        return;
    }
    const TPunkty& P = p.punkty;
    const TPunkty& W = p.punkty_obwodu;
    if (P.size() < 3)
        return;

    // Layers by kind.
    switch (p.typ) {
    case tpRoleta:
        if (!W.empty())
            mw.roleta(W);
        break;
    // An empty pane shows only as a dashed outline, and not at all in presentation. Pen style and
    // colour are put back because the drawing continues below for this kind as well.
    case tpNULL:
        c.setBrushStyle(BrushStyle::Clear);
        c.setPenStyle(PenStyle::Dash);
        c.setPenColor(p.aktywne ? QColor(Qt::red) : kSrebrny);
        if (!p.prezentacja)
            mw.polygon(P);
        c.setPenStyle(PenStyle::Solid);
        c.setPenColor(mw.kolor);
        break;
    case tpS:
        c.setBrushStyle(BrushStyle::Solid);
        c.setBrushColor(Qt::white);
        mw.polygon(p.obrys_wewn);
        mw.polygon(W);
        break;
    default:
        c.setBrushStyle(BrushStyle::Solid);
        c.setBrushColor(Qt::white);
        // The sash is filled first to cover what lies beneath it. The inner outlines follow with a
        // clear brush, so they add lines without wiping anything out.
        mw.polygon(p.obrys_skrzydla);
        c.setBrushStyle(BrushStyle::Clear);
        mw.polygon(p.obrys_wewn);
        mw.polygon(W);
        break;
    }
    // Everything below is placed by the glass box, so a pane without a proper glass outline ends
    // here.
    if (W.size() < 3)
        return;
    const geom::Box wb = geom::BoundingBox(W);
    const int B = wb.minX, F = wb.minY, D = wb.maxX, E = wb.maxY;

    if (p.Sito) {
        c.setBrushColor(kSrebrny);
        c.setBrushStyle(BrushStyle::DiagCross);
        mw.polygon(W);
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Clear);
    }
    if (p.Zaluzja) {
        const int GL = p.GL, GR = p.GR;
        c.setBrushColor(mw.kolor);
        c.setBrushStyle(BrushStyle::Solid);
        mw.rect(B + GL, F, D - GL, F + GL);
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Clear);
        // With GL 40 the slats lie at 80, 120, 160, 200 and 240 below the glass top, between the
        // solid bar and the lower edge of the rectangle.
        for (int k = 2; k <= 6; ++k)
            mw.line(B + GL, F + k * GL, D - GL, F + k * GL);
        mw.rect(B + GR, F + GL, D - GR, F + 6 * GL);
    }
    // An element may leave its own pen and brush behind, so both are reset after each one, for the
    // next element and for the lines that follow.
    for (const auto& e : p.Element) {
        RysujElement(p, *e, c);
        c.setPenColor(mw.kolor);
        c.setPenStyle(PenStyle::Solid);
        c.setPenWidth(GruboscLinii);
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Clear);
    }

    // Opening lines: dotted, twice as wide with GrubaLinia.
    c.setPenStyle(PenStyle::Dot);
    c.setPenWidth(p.GrubaLinia ? 2 * GruboscLinii : GruboscLinii);
    if (!p.prezentacja) {
        // The glass outline is drawn in by GR so that the angle labels stand inside the corners.
        const TPunkty A = geom::InsetPolygon(W, p.GR);
        c.setFontColor(kSrebrny);
        const size_t n = A.size();
        for (size_t i = 0; i < n && n >= 3; ++i) {
            // Adding n before the modulo keeps the unsigned index from wrapping: with four
            // corners, corner 0 takes 3 as its predecessor. Only rounded angles under 90 are
            // labelled.
            const int kat = Zaokraglij(geom::VertexAngle(A[(i + n - 1) % n], A[i], A[(i + 1) % n]));
            if (kat < 90)
                mw.text(A[i].x(), A[i].y(), QString::number(kat) + QChar(0x00B0));
        }
        c.setFontColor(Qt::black);
    }
    if (p.symbol) {
        const QString t = TekstSymbolu(p.typ);
        if (!t.isEmpty())
            mw.text(B + (D - B) / 2 - m.mm(c.textWidth(t)) / 2, F + (E - F) / 2, t);
    }
    // Starts two text heights below the middle, leaving room for the symbol that begins at the
    // middle.
    if (!p.tekst.isEmpty())
        mw.text(B + (D - B) / 2 - m.mm(c.textWidth(p.tekst)) / 2,
                F + (E - F) / 2 + 2 * m.mm(c.textHeight(p.tekst)), p.tekst);
    mw.liniiOtwarcia(W);
    c.setPenWidth(GruboscLinii);

    if (p.pokaz_id) {
        c.setFontBold(true);
        c.setFontColor(p.aktywne ? QColor(Qt::red) : QColor(Qt::black));
        c.setBrushColor(Qt::white);
        c.setBrushStyle(BrushStyle::Solid);
        // The label keeps GR away from the glass corner, doubled for an empty pane.
        const int g = p.typ == tpNULL ? 2 * p.GR : p.GR;
        mw.text(B + g, F + g, p.ID);
        c.setFontBold(false);
        c.setFontColor(Qt::black);
        c.setBrushStyle(BrushStyle::Clear);
    }
    // Comes after the opening lines so that the handle's white fill covers them where they meet.
    mw.klamka(P, W);
    if (p.slupek_ruchomy)
        mw.slupek(P);
    c.setPenColor(Qt::black);
    c.setPenStyle(PenStyle::Solid);
    c.setPenWidth(GruboscLinii);
}
