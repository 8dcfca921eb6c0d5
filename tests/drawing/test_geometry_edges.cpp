// Edges of the drawing geometry: where the roller-box divider comes from,
// degenerate shapes and arguments (no crash, nothing outside the window), and
// grids with more dividers than a byte can count.
#include "DrawingSamples.h"

#include "drawing/DrawingServices.h"
#include "drawing/FrameShapes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

using samples::idX;
using samples::idY;

namespace {

std::vector<int> pozycjeY(const TOkno& o)
{
    std::vector<int> r;
    for (const auto& d : o._siatka.Y)
        r.push_back(d.v);
    std::sort(r.begin(), r.end());
    return r;
}

bool wLuku(const QPoint& p, QPoint a, QPoint b)
{
    return geom::Between(p.x(), a.x(), b.x()) && geom::Between(p.y(), a.y(), b.y());
}

} // namespace

TEST(RollerBoxDivider, TakenFromTheFirstRollerPaneWithABoxWhateverItsCornerOrder)
{
    struct Pane {
        int x1, y1, x2, y2;   // positions, in the order the pane names its corners
        TTypPola typ;
        int box;
    };
    struct Case {
        const char* name;
        std::vector<Pane> panes;
        std::vector<int> ys;  // Y positions after the layout pass
        int flagged;          // the divider marked for the dimension chain, -1 none
    };
    const Case cases[] = {
        {"corners bottom first", {{1000, 1500, 0, 300, tpRoleta, 200}}, {0, 300, 500, 1500}, 500},
        {"corners top first", {{0, 300, 1000, 1500, tpRoleta, 200}}, {0, 300, 500, 1500}, 500},
        {"a roller without a box is skipped",
         {{0, 0, 1000, 300, tpRoleta, 0}, {1000, 1500, 0, 0, tpRoleta, 180}}, {0, 180, 300, 1500}, 180},
        {"a box height on another kind is ignored",
         {{0, 0, 1000, 300, tpRl, 100}, {0, 300, 1000, 1500, tpRoleta, 250}}, {0, 300, 550, 1500}, 550},
        {"only the first roller counts",
         {{0, 300, 1000, 1500, tpRoleta, 250}, {0, 0, 1000, 1500, tpRoleta, 100}}, {0, 300, 550, 1500}, 550},
        {"a box on an existing divider only flags it", {{0, 0, 1000, 1500, tpRoleta, 300}}, {0, 300, 1500}, 300},
        {"a box taller than the window adds nothing", {{0, 300, 1000, 1500, tpRoleta, 1200}}, {0, 300, 1500}, -1},
    };
    for (const Case& c : cases) {
        auto o = samples::okno(toKwadrat, 1000, 1500, {}, {300});
        for (const Pane& p : c.panes) {
            const int i = o->Add_Pole(idX(*o, p.x1), idY(*o, p.y1), idX(*o, p.x2), idY(*o, p.y2), p.typ);
            ASSERT_GE(i, 0) << c.name;
            o->Pole[size_t(i)]->wys_skrzyni = p.box;
        }
        o->OdswiezOkno();
        EXPECT_EQ(pozycjeY(*o), c.ys) << c.name;
        for (const auto& d : o->_siatka.Y)
            EXPECT_EQ(d.wymiar, d.v == c.flagged) << c.name << " at " << d.v;
        o->OdswiezOkno();
        EXPECT_EQ(pozycjeY(*o), c.ys) << c.name << ": a second pass adds nothing";
    }
}

TEST(DegenerateGeometry, ToolboxArgumentsOutsideTheirDomain)
{
    using namespace geom;
    // Fewer than three points: the hull is what was given, the inset is empty.
    EXPECT_TRUE(ConvexHull({}).empty());
    EXPECT_EQ(ConvexHull({{5, 5}}), (Punkty{{5, 5}}));
    EXPECT_EQ(ConvexHull({{5, 5}, {9, 1}}), (Punkty{{5, 5}, {9, 1}}));
    EXPECT_EQ(ConvexHull({{0, 0}, {10, 0}, {20, 0}}).size(), 3u) << "collinear points are kept";
    EXPECT_TRUE(InsetPolygon({{0, 0}, {10, 0}}, 5).empty());
    EXPECT_TRUE(InsetPolygon({}, 5).empty());
    EXPECT_EQ(OffsetPolygon({{3, 4}}, 5), (Punkty{{3, 4}}));
    // A flat polygon and one collapsed to a point: parallel edges use the
    // second edge's start; nothing blows up.
    for (const Punkty& p : {Punkty{{0, 0}, {10, 0}, {20, 0}}, Punkty{{5, 5}, {5, 5}, {5, 5}}}) {
        for (const QPoint& q : OffsetPolygon(p, 4))
            EXPECT_TRUE(std::abs(q.x()) <= 30 && std::abs(q.y()) <= 30) << q.x() << "," << q.y();
        for (const QPoint& q : InsetPolygon(p, 4))
            EXPECT_TRUE(std::abs(q.x()) <= 30 && std::abs(q.y()) <= 30) << q.x() << "," << q.y();
    }
    EXPECT_TRUE(ClipPolygon({{0, 0}, {100, 0}}, {{0, 0}, {50, 0}, {50, 50}, {0, 50}}).size() <= 2u);
    EXPECT_FALSE(PointInPolygon({}, {1, 1}));

    // sqrt of a negative: offsets outside the box have no ellipse height.
    EXPECT_EQ(EllipseY({0, 0}, {1000, 500}, 1500), 0);
    EXPECT_EQ(EllipseY({0, 0}, {1000, 500}, -10), 0);
    EXPECT_EQ(EllipseY({200, 0}, {200, 500}, 0), 0) << "a box without width";
    // arcsine of a ratio a rounding step above 1 (huge, nearly collinear edges).
    const double k = VertexAngle({2000000000, 3}, {0, 0}, {1, 2000000000});
    EXPECT_TRUE(k >= 0 && k <= 180) << k;
    // No circle through two points at one height with the centre beside them.
    QPoint c;
    int r = -1;
    EXPECT_FALSE(CircleCentre(0, 100, 100, 500, c, r));
    EXPECT_EQ(r, 0);

    // Arcs: a box without width gives only its end; a box without height a
    // straight run; offsets beyond the box (arccos outside [-1, 1]) stay in it.
    struct Arc { QPoint a, b; int from, to; };
    const Arc arcs[] = {
        {{300, 0}, {300, 400}, 0, 0},
        {{0, 200}, {1000, 200}, 0, 500},
        {{0, 0}, {1000, 500}, -3000, 4000},
        {{0, 0}, {1000, 500}, 5000, 0},
        {{1000, 0}, {0, 500}, 0, 400},      // lower half, measured from the right
        {{1, 0}, {3, 1}, 0, 1},            // odd corners are raised to even
    };
    for (const Arc& a : arcs) {
        Punkty out;
        ArcPoints(out, a.a, a.b, a.from, a.to, 5);
        EXPECT_FALSE(out.empty());
        const QPoint lo(std::min(a.a.x(), a.b.x()), std::min(a.a.y(), a.b.y()));
        const QPoint hi(std::max(a.a.x(), a.b.x()) + 1, std::max(a.a.y(), a.b.y()));
        for (const QPoint& p : out)
            EXPECT_TRUE(wLuku(p, lo, hi)) << a.from << ".." << a.to << ": " << p.x() << "," << p.y();
    }
    EXPECT_TRUE(ArcPointsN({0, 0}, {0, 100}, 0, 100, 6).empty());
    EXPECT_TRUE(ArcPointsN({0, 0}, {100, 100}, 0, 100, 1).empty());
    for (const QPoint& p : ArcPointsN({0, 0}, {1000, 500}, 0, 4000, 8))
        EXPECT_LE(std::fabs(std::hypot((p.x() - 500) / 500.0, (p.y() - 500) / 500.0) - 1), 0.01)
            << p.x() << "," << p.y();
}

// Windows a few mm across lay out and render. Their outlines stay within
// 2 mm of the window: arc boxes have their odd corners raised to even and
// arc heights are rounded, which only shows on such sizes.
TEST(DegenerateGeometry, TinyAndFlatWindowsOfEveryShapeLayOutAndRender)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 2}, {3, 1000}, {1000, 3}, {7, 5}};
    for (int t = 0; t <= kTypoknaMax; ++t)
        for (const auto& [w, h] : sizes) {
            auto o = samples::okno(TTypokna(t), w, h);
            const int i = o->Add_Pole(idX(*o, 0), idY(*o, 0), idX(*o, w), idY(*o, h), tpURL);
            if (i >= 0)
                o->Pole[size_t(i)]->klamka = tkPrawo;
            o->OdswiezOkno();
            for (const QPoint& p : o->Rama->punkty_obwodu)
                EXPECT_TRUE(wLuku(p, {-2, -2}, {w + 2, h + 2})) << t << " " << w << "x" << h << ": " << p.x() << "," << p.y();
            QImage img;
            RenderDrawingToBitmap(img, std::optional<QByteArray>(samples::zapisz(*o)), true, 120);
            EXPECT_EQ(img.size(), QSize(120, 120));
        }
}

TEST(DegenerateGeometry, SymmetricGridWithTooFewDividersOrNoRoom)
{
    struct Case {
        int w;
        std::vector<int> xs;     // besides 0 (and w when w > 0)
        std::vector<int> want;
    };
    const Case cases[] = {
        {0, {}, {0}},                        // a single divider: nothing to space
        {1000, {100}, {0, 500, 1000}},
        {7, {1}, {0, 4, 7}},                 // step 3.5 rounds to even
        {6, {1, 2, 3}, {0, 1, 2, 3, 6}},     // step 1.5 -> 2 would put two dividers on 6: refused
    };
    for (const Case& c : cases) {
        TOkno o;
        o.szerokosc = c.w;
        o.Add_X(c.w);
        for (int x : c.xs)
            o.Add_X(x);
        o.SymSiatka_X();
        std::vector<int> xs;
        for (const auto& d : o._siatka.X)
            xs.push_back(d.v);
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.want) << c.w;
    }
}

TEST(LargeGrids, MoreThan256DividersOnAnAxis)
{
    std::vector<int> xs;
    for (int x = 10; x < 3000; x += 10)
        xs.push_back(x);
    auto o = samples::okno(toKwadrat, 3000, 1000, xs);
    ASSERT_EQ(o->_siatka.X.size(), 301u);
    EXPECT_EQ(o->ID_X, 301);
    // Every crossing of the top and bottom edges is a frame vertex.
    EXPECT_EQ(o->Rama->punkty.size(), 301u + 1 + 300);

    const int a = idX(*o, 2900), b = idX(*o, 2910);
    ASSERT_GT(a, 256);
    const int i = o->Add_Pole(a, idY(*o, 0), b, idY(*o, 1000), tpS);
    ASSERT_GE(i, 0);
    EXPECT_EQ(o->DajSzerPola(o->Pole[size_t(i)]->ID), 10);

    TOkno kopia;
    ASSERT_TRUE(kopia.LoadFormStream(samples::zapisz(*o)).ok());
    ASSERT_EQ(kopia._siatka.X.size(), 301u);
    EXPECT_EQ(kopia.ID_X, 301);
    EXPECT_EQ(kopia.Get_X(a), 2900);
    EXPECT_EQ(kopia.Pole[0]->x1, a);
    EXPECT_EQ(kopia.Rama->punkty.size(), o->Rama->punkty.size());

    ASSERT_TRUE(o->ustawWymiary(6000, 1000));
    EXPECT_EQ(o->Get_X(a), 5800);
    EXPECT_EQ(o->Get_X(b), 5820);
}
