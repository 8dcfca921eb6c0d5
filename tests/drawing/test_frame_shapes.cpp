// Frame shapes: the vertex polygon, the outline with its arcs, the locked
// vertices and the handles of every shape; the polygon toolbox; the mirror;
// the count of slanted corners.
//
// The expected values are worked out by hand from the geometry of each shape:
// where the arc meets the sides, which vertices the working list keeps, and
// the ellipse (or circle) each arc lies on. Arc points are checked against
// that ellipse and against the 5 degree step of the ellipse angle (points
// are whole mm, so near the flat ends of a small arc the step read back from
// them wanders by up to about a degree), not against stored output.
#include "DrawingSamples.h"

#include "drawing/FrameShapes.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

struct Elipsa {
    double cx, cy, rx, ry;
};

// One piece of an expected outline: a point exactly, or n arc points on an ellipse.
struct Kawalek {
    bool luk = false;
    QPoint p;
    Elipsa e{};
    int n = 0;
};
Kawalek V(int x, int y) { return {false, QPoint(x, y), {}, 0}; }
Kawalek A(Elipsa e, int n) { return {true, QPoint(), e, n}; }

std::string napis(const TPunkty& pts)
{
    QStringList s;
    for (const QPoint& p : pts)
        s << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    return s.join(' ').toStdString();
}

// Parametric angle of a point on the ellipse, degrees.
double katNaElipsie(const Elipsa& e, QPoint p)
{
    return std::atan2((p.y() - e.cy) / e.ry, (p.x() - e.cx) / e.rx) * 180 / kPi;
}

// Distance (mm, approximately) of a point from the ellipse.
double odElipsy(const Elipsa& e, QPoint p)
{
    const double u = (p.x() - e.cx) / e.rx, v = (p.y() - e.cy) / e.ry;
    return std::fabs(std::hypot(u, v) - 1) * std::max(e.rx, e.ry);
}

double rozstep(double a, double b)
{
    double d = std::fabs(a - b);
    while (d > 180)
        d = std::fabs(d - 360);
    return d;
}

// Walks the outline against the expected pieces. Arc points must lie on their
// ellipse (within rounding) and follow one another, and the vertices either
// side, at 5 degrees of the ellipse angle.
void sprawdzObrys(const TPunkty& out, const std::vector<Kawalek>& oczekiwany)
{
    size_t k = 0;
    for (const Kawalek& c : oczekiwany) {
        if (!c.luk) {
            ASSERT_LT(k, out.size());
            EXPECT_EQ(out[k], c.p) << "at " << k;
            ++k;
            continue;
        }
        ASSERT_LE(k + size_t(c.n), out.size());
        ASSERT_GT(k, 0u);
        const size_t nast = (k + size_t(c.n)) % out.size();
        double poprzedni = katNaElipsie(c.e, out[k - 1]);
        for (size_t i = k; i <= k + size_t(c.n); ++i) {
            const QPoint p = i < k + size_t(c.n) ? out[i] : out[nast];
            if (i < k + size_t(c.n))
                EXPECT_LE(odElipsy(c.e, p), 1.0) << "point " << i << " (" << p.x() << "," << p.y() << ") off its arc";
            const double kat = katNaElipsie(c.e, p);
            EXPECT_NEAR(rozstep(kat, poprzedni), 5.0, 1.5) << "angle step before point " << i;
            poprzedni = kat;
        }
        k += size_t(c.n);
    }
    EXPECT_EQ(out.size(), k) << napis(out);
}

struct ShapeCase {
    const char* name;
    TTypokna shape;
    int w, h;
    std::vector<int> xs, ys;
    TPunkty vertices;              // the vertex polygon in mm
    std::vector<Kawalek> outline;
    std::vector<int> locked;       // indexes of locked vertices
    TPunkty handles;               // outline points with a handle
};

const std::vector<ShapeCase>& shapeCases()
{
    const Elipsa kolo500{500, 500, 500, 500};
    const Elipsa niska{500, 300, 500, 300};          // half ellipse 1000 wide, 300 high
    const Elipsa plaski{500, 1000, 1000, 1000};      // circle through (0,134), (500,0), (1000,134)
    const Elipsa kolo400{400, 400, 400, 400};
    const Elipsa naroznik{300, 300, 300, 300};
    const Elipsa naroznikP{600, 300, 300, 300};
    static const std::vector<ShapeCase> cases = {
        {"kwadrat", toKwadrat, 1000, 800, {400}, {300},
         {{0, 0}, {400, 0}, {1000, 0}, {1000, 300}, {1000, 800}, {400, 800}, {0, 800}, {0, 300}},
         {V(0, 0), V(400, 0), V(1000, 0), V(1000, 300), V(1000, 800), V(400, 800), V(0, 800), V(0, 300)},
         {},
         {{0, 0}, {400, 0}, {1000, 0}, {1000, 300}, {1000, 800}, {400, 800}, {0, 800}, {0, 300}}},
        {"nic", toNic, 1000, 800, {}, {},
         {{0, 0}, {1000, 0}, {1000, 800}, {0, 800}},
         {V(0, 0), V(1000, 0), V(1000, 800), V(0, 800)},
         {0, 1, 2, 3}, {}},
        // Springs at min(W div 2, H) = 500; a semicircle over the top.
        {"luk", toLuk, 1000, 1200, {}, {},
         {{0, 0}, {1000, 0}, {1000, 500}, {1000, 1200}, {0, 1200}, {0, 500}},
         {V(0, 500), A(kolo500, 17), V(500, 0), A(kolo500, 17), V(1000, 500), V(1000, 1200), V(0, 1200)},
         {0, 1, 2, 5}, {{1000, 1200}, {0, 1200}}},
        // Lower than half the width: the arch is a half ellipse 1000 x 300.
        {"luk niski", toLuk, 1000, 300, {}, {},
         {{0, 0}, {1000, 0}, {1000, 300}, {0, 300}},
         {V(0, 300), A(niska, 17), V(500, 0), A(niska, 17), V(1000, 300)},
         {0, 1, 2, 3}, {}},
        // Springs at min(W, H) = 1000; a quarter circle centred at the bottom left.
        {"lukL", toLukL, 1000, 1200, {}, {},
         {{0, 0}, {1000, 0}, {1000, 1000}, {1000, 1200}, {0, 1200}, {0, 1000}},
         {V(0, 0), A({0, 1000, 1000, 1000}, 17), V(1000, 1000), V(1000, 1200), V(0, 1200), V(0, 1000)},
         {0, 1, 2, 5}, {{1000, 1200}, {0, 1200}}},
        {"lukP", toLukP, 1000, 1200, {}, {},
         {{0, 0}, {1000, 0}, {1000, 1000}, {1000, 1200}, {0, 1200}, {0, 1000}},
         {V(0, 1000), A({1000, 1000, 1000, 1000}, 17), V(1000, 0), V(1000, 1000), V(1000, 1200), V(0, 1200)},
         {0, 1, 2, 5}, {{1000, 1200}, {0, 1200}}},
        // Springs at 1000 - round(1000 x sin 60) = 134; the circle through
        // both springs and the top middle has its centre at (500, 1000),
        // radius 1000, so each half spans 30 degrees: 5 points between.
        {"lukPlaski", toLukPlaski, 1000, 1000, {}, {},
         {{0, 0}, {1000, 0}, {1000, 134}, {1000, 1000}, {0, 1000}, {0, 134}},
         {V(0, 134), A(plaski, 5), V(500, 0), A(plaski, 5), V(1000, 134), V(1000, 1000), V(0, 1000)},
         {0, 1, 2, 5}, {{1000, 1000}, {0, 1000}}},
        // Four quarter circles through the middles of the sides.
        {"kolo", toKolo, 800, 800, {}, {},
         {{0, 0}, {800, 0}, {800, 800}, {0, 800}},
         {V(0, 400), A(kolo400, 17), V(400, 0), A(kolo400, 17), V(800, 400), A(kolo400, 17), V(400, 800),
          A(kolo400, 17)},
         {0, 1, 2, 3}, {}},
        // Springs at 2 x 134 = 268; the circle through the top left corner and
        // (1000, 268) centred on the left side: (0, 2000), radius 2000; the arc
        // spans 30 degrees.
        {"lukPlaskiL", toLukPlaskiL, 1000, 1000, {}, {},
         {{0, 0}, {1000, 0}, {1000, 268}, {1000, 1000}, {0, 1000}, {0, 268}},
         {V(0, 0), A({0, 2000, 2000, 2000}, 5), V(1000, 268), V(1000, 1000), V(0, 1000), V(0, 268)},
         {0, 1, 2, 5}, {{1000, 1000}, {0, 1000}}},
        {"lukPlaskiP", toLukPlaskiP, 1000, 1000, {}, {},
         {{0, 0}, {1000, 0}, {1000, 268}, {1000, 1000}, {0, 1000}, {0, 268}},
         {V(0, 268), A({1000, 2000, 2000, 2000}, 5), V(1000, 0), V(1000, 268), V(1000, 1000), V(0, 1000)},
         {0, 1, 2, 5}, {{1000, 1000}, {0, 1000}}},
        // Dividers at W div 3 = 300 and 600 and at min(H, 300): two quarter
        // circles of radius 300 with a straight top between.
        {"lukKwadratLuk", toLukKwadratLuk, 900, 1500, {}, {},
         {{0, 0}, {300, 0}, {600, 0}, {900, 0}, {900, 300}, {900, 1500}, {600, 1500}, {300, 1500}, {0, 1500}, {0, 300}},
         {V(0, 300), A(naroznik, 17), V(300, 0), V(600, 0), A(naroznikP, 17), V(900, 300), V(900, 1500),
          V(600, 1500), V(300, 1500), V(0, 1500)},
         {0, 1, 2, 3, 4, 9}, {{900, 1500}, {600, 1500}, {300, 1500}, {0, 1500}}},
        {"lukKwadrat", toLukKwadrat, 900, 1500, {}, {},
         {{0, 0}, {300, 0}, {900, 0}, {900, 300}, {900, 1500}, {300, 1500}, {0, 1500}, {0, 300}},
         {V(0, 300), A(naroznik, 17), V(300, 0), V(900, 0), V(900, 300), V(900, 1500), V(300, 1500), V(0, 1500)},
         {0, 1, 7}, {{900, 0}, {900, 300}, {900, 1500}, {300, 1500}, {0, 1500}}},
        // The arc's start (600, 0) and end (900, 300) stay where the shape puts them.
        {"kwadratLuk", toKwadratLuk, 900, 1500, {}, {},
         {{0, 0}, {600, 0}, {900, 0}, {900, 300}, {900, 1500}, {600, 1500}, {0, 1500}, {0, 300}},
         {V(0, 300), V(0, 0), V(600, 0), A(naroznikP, 17), V(900, 300), V(900, 1500), V(600, 1500), V(0, 1500)},
         {1, 2, 3}, {{0, 300}, {0, 0}, {900, 1500}, {600, 1500}, {0, 1500}}},
    };
    return cases;
}

class FrameShape : public ::testing::TestWithParam<ShapeCase> {};

} // namespace

TEST_P(FrameShape, VerticesOutlineLocksAndHandles)
{
    const ShapeCase& c = GetParam();
    auto o = samples::okno(c.shape, c.w, c.h, c.xs, c.ys);
    EXPECT_EQ(o->Rama->PunktyMm(), c.vertices) << napis(o->Rama->PunktyMm());
    // The frame outline is laid out when the frame is built, painter or not.
    EXPECT_EQ(o->Rama->punkty_obwodu, ObrysRamy(*o));
    sprawdzObrys(o->Rama->punkty_obwodu, c.outline);

    for (int i = 0; i < int(c.vertices.size()); ++i) {
        const bool zablokowany = std::find(c.locked.begin(), c.locked.end(), i) != c.locked.end();
        EXPECT_EQ(PunktRamyZablokowany(*o, i), zablokowany) << "vertex " << i;
    }
    EXPECT_EQ(PunktyUchwytowRamy(*o), c.handles) << napis(PunktyUchwytowRamy(*o));
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameShape, ::testing::ValuesIn(shapeCases()),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(FrameShapes, EveryShapeHasARow)
{
    std::set<int> shapes;
    for (const ShapeCase& c : shapeCases())
        shapes.insert(c.shape);
    EXPECT_EQ(int(shapes.size()), kTypoknaMax + 1);
}

TEST(FrameVertices, EditsRespectLocksAndTheFourVertexMinimum)
{
    using samples::idX;
    using samples::idY;
    auto kw = samples::okno(toKwadrat, 1000, 800, {400});
    const int x0 = idX(*kw, 0), x4 = idX(*kw, 400), x10 = idX(*kw, 1000), y0 = idY(*kw, 0), y8 = idY(*kw, 800);
    ASSERT_EQ(kw->Rama->punkty.size(), 6u);
    EXPECT_FALSE(Delete_Punkt(*kw, x10, y0 + 1000)) << "no such vertex";
    EXPECT_TRUE(Delete_Punkt(*kw, x4, y8));
    EXPECT_TRUE(Delete_Punkt(*kw, x4, y0)) << "five vertices: removed";
    EXPECT_FALSE(Delete_Punkt(*kw, x10, y0)) << "four vertices: kept";
    EXPECT_EQ(kw->Rama->punkty.size(), 4u);

    EXPECT_FALSE(Insert_Punkt(*kw, x0, y0, x0, y0)) << "equal pairs";
    EXPECT_TRUE(Insert_Punkt(*kw, x0, y0, x4, y0));
    EXPECT_EQ(kw->Rama->punkty[1], QPoint(x4, y0));
    EXPECT_FALSE(Move_Punkt(*kw, x4, y0, x10, y0)) << "target is already a vertex";
    EXPECT_TRUE(Move_Punkt(*kw, x4, y0, x4, y8));
    EXPECT_EQ(kw->Rama->punkty[1], QPoint(x4, y8));

    for (TTypokna t : {toLuk, toLukL, toLukP, toLukPlaski, toKolo, toLukPlaskiL, toLukPlaskiP, toLukKwadratLuk,
                       toLukKwadrat}) {
        auto o = samples::okno(t, 900, 1500, {450});
        const QPoint v0 = o->Rama->punkty[0];
        const auto przed = o->Rama->punkty;
        EXPECT_FALSE(Insert_Punkt(*o, v0.x(), v0.y(), idX(*o, 450), idY(*o, 1500))) << int(t);
        EXPECT_FALSE(Move_Punkt(*o, v0.x(), v0.y(), idX(*o, 450), idY(*o, 1500))) << int(t);
        EXPECT_EQ(o->Rama->punkty, przed) << int(t);
    }
}

// ---- Polygon toolbox ---------------------------------------------------------

TEST(PolygonToolbox, LinesAndPointsInPolygons)
{
    using namespace geom;
    struct L { QPoint a, b, c, d, want; };
    const L lines[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
        {{3, 0}, {3, 10}, {0, 0}, {10, 5}, {3, 2}},      // 1.5 rounds to even
        {{0, 1}, {10, 6}, {5, 0}, {5, 10}, {5, 4}},      // 3.5 rounds to even
        {{0, 0}, {0, 10}, {5, 0}, {5, 10}, {-1, -1}},    // both vertical
        {{0, 0}, {10, 10}, {0, 5}, {10, 15}, {-1, -1}},  // parallel
    };
    for (const L& l : lines)
        EXPECT_EQ(LineIntersection(l.a, l.b, l.c, l.d), l.want) << l.a.x() << "," << l.a.y();

    const Punkty sq{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct P { QPoint p; bool inside, boundary; };
    const P pts[] = {
        {{50, 50}, true, false},
        {{0, 50}, false, true},     // left edge: outside after the (+1, +1) shift
        {{50, 0}, false, true},     // top edge
        {{100, 50}, true, true},    // right edge: inside
        {{50, 100}, true, true},    // bottom edge
        {{150, 50}, false, false},
        {{-5, -5}, false, false},
    };
    for (const P& p : pts) {
        EXPECT_EQ(PointInPolygon(sq, p.p), p.inside) << p.p.x() << "," << p.p.y();
        EXPECT_EQ(PointOnBoundary(sq, p.p), p.boundary) << p.p.x() << "," << p.p.y();
    }

    struct K { QPoint a, b, c; double deg; };
    const K kats[] = {
        {{10, 0}, {0, 0}, {0, 10}, 90}, {{10, 0}, {0, 0}, {10, 10}, 45}, {{10, 0}, {0, 0}, {-10, 10}, 135},
        {{10, 0}, {0, 0}, {-10, 0}, 180}, {{10, 0}, {0, 0}, {20, 0}, 0}, {{0, 0}, {0, 0}, {5, 5}, 0},
    };
    for (const K& k : kats)
        EXPECT_NEAR(VertexAngle(k.a, k.b, k.c), k.deg, 1e-9) << k.c.x() << "," << k.c.y();
}

TEST(PolygonToolbox, HullClipOffsetAndInset)
{
    using namespace geom;
    // The hull starts at the topmost point and runs clockwise on screen; the
    // inner point is dropped, the collinear one kept.
    EXPECT_EQ(ConvexHull({{0, 100}, {50, 50}, {0, 0}, {50, 0}, {100, 100}, {100, 0}}),
              (Punkty{{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}));

    const Punkty frame{{0, 0}, {1000, 0}, {1000, 800}, {0, 800}};
    EXPECT_EQ(ClipPolygon(frame, {{200, 100}, {1500, 100}, {1500, 500}, {200, 500}}),
              (Punkty{{1000, 100}, {1000, 500}, {200, 500}, {200, 100}}));
    EXPECT_TRUE(ClipPolygon(frame, {{1200, 100}, {1500, 100}, {1500, 500}, {1200, 500}}).empty());

    // A rectangle moves inward by d on every side (clockwise order), outward for -d.
    EXPECT_EQ(OffsetPolygon(frame, 70), (Punkty{{70, 70}, {930, 70}, {930, 730}, {70, 730}}));
    EXPECT_EQ(OffsetPolygon(frame, -5), (Punkty{{-5, -5}, {1005, -5}, {1005, 805}, {-5, 805}}));
    EXPECT_EQ(InsetPolygon(frame, 60), (Punkty{{60, 60}, {940, 60}, {940, 740}, {60, 740}}));
    // A right triangle: the legs move in by 10, the hypotenuse by 10 along its normal.
    const Punkty tri{{0, 0}, {300, 300}, {0, 300}};
    const double s = 10 * std::sqrt(2.0);
    EXPECT_EQ(OffsetPolygon(tri, 10),
              (Punkty{{10, Zaokraglij(10 + s)}, {Zaokraglij(290 - s), 290}, {10, 290}}));

    // The circle through (0, 134) and (500, 0) centred on x = 500.
    QPoint c;
    int r = 0;
    ASSERT_TRUE(CircleCentre(0, 134, 0, 500, c, r));
    EXPECT_EQ(c, QPoint(500, 1000));
    EXPECT_EQ(r, 1000);
    // Ellipse inscribed in (0,0)-(1000,500): its height at the middle and at 100.
    EXPECT_EQ(EllipseY({0, 0}, {1000, 500}, 500), 500);
    EXPECT_EQ(EllipseY({0, 0}, {1000, 500}, 100), 300);   // sqrt(1 - 0.64) x 500
}

// ---- Mirror ------------------------------------------------------------------

TEST(FrameMirror, SwapsSidesOfDividersPaneKindsHandlesAndShapes)
{
    using samples::idX;
    using samples::idY;
    auto o = samples::okno(toKwadrat, 1000, 1200, {300});
    const int x300 = idX(*o, 300);
    TPole& lewe = samples::pole(*o, 0, 0, 300, 1200, tpRl);
    lewe.klamka = tkPrawo;
    lewe.naped = nLewy;
    lewe.prow_lewa = tprSrodkowa;
    lewe.prow_prawa = tprBrak;
    lewe.lewa_krawedz_skrzyni = true;
    TPole& prawe = samples::pole(*o, 300, 0, 1000, 1200, tpUD);
    prawe.klamka = tkGora;
    odbicieY(*o);
    EXPECT_EQ(o->Get_X(x300), 700);
    EXPECT_EQ(lewe.typ, tpRP);
    EXPECT_EQ(lewe.klamka, tkLewo);
    EXPECT_EQ(lewe.naped, nPrawy);
    EXPECT_EQ(lewe.prow_lewa, tprBrak);
    EXPECT_EQ(lewe.prow_prawa, tprSrodkowa);
    EXPECT_TRUE(lewe.prawa_krawedz_skrzyni);
    EXPECT_FALSE(lewe.lewa_krawedz_skrzyni);
    EXPECT_EQ(prawe.typ, tpUD) << "kinds without a side stay";
    EXPECT_EQ(prawe.klamka, tkGora);

    // Every left kind becomes its right twin and back; the others stay.
    const std::pair<TTypPola, TTypPola> pary[] = {
        {tpRl, tpRP}, {tpURL, tpURP}, {tpPL, tpPP}, {tpUPL, tpUPP}, {tpOL, tpOP},
        {tpHL, tpHP}, {tpGL, tpGP}, {tpHHL, tpHHP}, {tpUDRL, tpUDRP},
    };
    for (int t = 0; t <= kTypPolaMax; ++t) {
        TTypPola want = TTypPola(t);
        for (const auto& [l, r] : pary) {
            if (t == l) want = r;
            if (t == r) want = l;
        }
        lewe.typ = TTypPola(t);
        odbicieY(*o);
        EXPECT_EQ(lewe.typ, want) << t;
    }

    // A mirrored shape has the outline of its twin (900 wide, so the corner
    // arches' dividers at W div 3 and 2 (W div 3) mirror onto each other).
    const std::pair<TTypokna, TTypokna> ksztalty[] = {
        {toLukL, toLukP}, {toLukP, toLukL}, {toLukPlaskiL, toLukPlaskiP}, {toLukPlaskiP, toLukPlaskiL},
        {toLukKwadrat, toKwadratLuk}, {toKwadratLuk, toLukKwadrat}, {toLukKwadratLuk, toLukKwadratLuk},
        {toLuk, toLuk}, {toKolo, toKolo}, {toKwadrat, toKwadrat},
    };
    for (const auto& [z, na] : ksztalty) {
        auto m = samples::okno(z, 900, 1500);
        odbicieY(*m);
        m->ZrobRame();
        auto wzor = samples::okno(na, 900, 1500);
        EXPECT_EQ(m->TypOkna(), na) << int(z);
        EXPECT_EQ(m->Rama->punkty_obwodu, wzor->Rama->punkty_obwodu) << int(z);
    }
}

// ---- Slanted corners -----------------------------------------------------------

TEST(FrameCorners, KatyDecidesRightAnglesExactly)
{
    struct Case {
        const char* name;
        int w, h;
        std::vector<int> xs, ys;
        TPunkty vertices;   // mm; must be divider positions
        int want;
    };
    const int G = 2000000000;
    const Case cases[] = {
        {"rectangle", 1000, 800, {}, {}, {{0, 0}, {1000, 0}, {1000, 800}, {0, 800}}, 0},
        {"straight vertex on an edge", 1000, 800, {400}, {}, {{0, 0}, {400, 0}, {1000, 0}, {1000, 800}, {0, 800}}, 0},
        {"chamfer", 1000, 800, {800}, {200},
         {{0, 0}, {800, 0}, {1000, 200}, {1000, 800}, {0, 800}}, 2},
        {"one mm off square", 1000, 800, {}, {1}, {{0, 0}, {1000, 1}, {1000, 800}, {0, 800}}, 2},
        // So long an edge that the angle differs from 90 degrees by less
        // than a double's arcsine can tell: still not a right angle.
        {"near-right on huge sizes", G, G, {}, {1}, {{0, 0}, {G, 1}, {G, G}, {0, G}}, 2},
    };
    for (const Case& c : cases) {
        auto o = samples::okno(toKwadrat, c.w, c.h, c.xs, c.ys);
        o->Rama->punkty.clear();
        for (const QPoint& p : c.vertices)
            o->Rama->Add_Punkt(samples::idX(*o, p.x()), samples::idY(*o, p.y()));
        ASSERT_EQ(o->Rama->PunktyMm(), c.vertices) << c.name;
        EXPECT_EQ(o->katy(), c.want) << c.name;
    }
}
