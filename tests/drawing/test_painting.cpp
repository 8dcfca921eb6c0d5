// Painting checked offscreen: sample windows are rendered to bitmaps the way
// printouts render them, and key pixels are read back: the frame lines where
// the frame geometry puts them, white glass, the opening symbol's lines, the
// arch leaving the corners empty, dimension texts below and beside the window.
// Pixels are compared with a small tolerance (one pixel around the spot).
#include "DrawingSamples.h"

#include "drawing/DrawingServices.h"
#include "drawing/FrameShapes.h"
#include "platform/db/Statement.h"
#include "platform/ui/Canvas.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {

constexpr int kRozmiar = 400;

// Millimetres to bitmap pixels for a drawing rendered at kRozmiar: top left
// at (10, 10), scale kRozmiar - 50 less the height of the 16 pt dimension
// font at 96 dpi, over the larger of width and height.
struct Mapa {
    double stala = 0;
    int x(int mm) const { return 10 + geom::Zaokraglij(mm * stala); }
    int y(int mm) const { return 10 + geom::Zaokraglij(mm * stala); }
};

Mapa mapa(const TOkno& o)
{
    const int fh = QFontMetrics(platform::Canvas::makeFont(QStringLiteral("Arial"), 16, 96)).height();
    return {double(kRozmiar - 50 - fh) / std::max(o.szerokosc, o.wysokosc)};
}

QImage rysuj(const TOkno& o, bool wymiary = true)
{
    QImage img;
    RenderDrawingToBitmap(img, std::optional<QByteArray>(samples::zapisz(o)), wymiary, kRozmiar);
    return img;
}

bool ciemny(QRgb c)
{
    return qGray(c) < 100;
}

// A dark pixel within one pixel of (x, y).
bool ciemnyObok(const QImage& img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.valid(x + dx, y + dy) && ciemny(img.pixel(x + dx, y + dy)))
                return true;
    return false;
}

// Every pixel within one pixel of (x, y) white.
bool bialyObok(const QImage& img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.valid(x + dx, y + dy) && img.pixel(x + dx, y + dy) != qRgb(255, 255, 255))
                return false;
    return true;
}

int ciemneW(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            n += ciemny(img.pixel(x, y));
    return n;
}

// Of `n` spots spread along the middle of segment a-b (mm), how many have a
// dark pixel next to them.
int ciemneWzdluz(const QImage& img, const Mapa& m, QPoint a, QPoint b, int n = 24)
{
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const double t = 0.25 + 0.5 * i / (n - 1);
        const int x = geom::Zaokraglij(a.x() + t * (b.x() - a.x()));
        const int y = geom::Zaokraglij(a.y() + t * (b.y() - a.y()));
        k += ciemnyObok(img, m.x(x), m.y(y));
    }
    return k;
}

struct Punkt {
    QPoint mm;
    bool dark;
    const char* what;
};

struct PaintCase {
    const char* name;
    std::function<std::unique_ptr<TOkno>()> make;
    std::vector<Punkt> points;
};

// Profile widths of the samples: outer frame 70, sash 60, bead 20, gap 5.
// The frame is drawn 5 mm outside the outline and 65 mm inside it; a sash
// over the whole frame has its outline at 5, its inner edge at 65 and its
// glass at 85 mm from the window edge; fixed glass in the frame is a white
// area from 35 mm (GO div 2) in, its glass at 55 mm.
std::vector<PaintCase> paintCases()
{
    return {
        {"square fixed glass",
         [] {
             auto o = samples::okno(toKwadrat, 1000, 1000);
             samples::pole(*o, 0, 0, 1000, 1000, tpS);
             return o;
         },
         {{{-5, 500}, true, "outer frame line, left"},
          {{1005, 500}, true, "outer frame line, right"},
          {{500, 1005}, true, "outer frame line, bottom"},
          {{35, 500}, true, "fixed glass edge, GO div 2 in"},
          {{55, 500}, true, "glass outline, GL further in"},
          {{20, 500}, false, "between frame line and glass edge"},
          {{65, 500}, false, "the frame's inner line lies under the white fixed glass"},
          {{250, 500}, false, "glass"},
          {{-5, 40}, true, "square corner: the left line runs to the top"}}},
        {"turn sash",
         [] {
             auto o = samples::okno(toKwadrat, 1000, 1000);
             samples::pole(*o, 0, 0, 1000, 1000, tpRl).klamka = tkPrawo;
             return o;
         },
         {{{-5, 500}, true, "outer frame line"},
          {{5, 500}, true, "sash outline"},
          {{85, 300}, true, "glass outline"},
          {{40, 300}, false, "inside the sash profile"},
          {{250, 500}, false, "glass"}}},
        {"arch",
         [] {
             auto o = samples::okno(toLuk, 1000, 1000);
             samples::pole(*o, 0, 0, 1000, 1000, tpS);
             return o;
         },
         {{{500, -5}, true, "top of the arch"},
          {{-5, 800}, true, "left side below the springs"},
          {{-5, 100}, false, "no frame in the corner above the springs"},
          {{60, 60}, false, "corner outside the arch"},
          {{500, 400}, false, "glass"}}},
        // Bars across fixed glass (55..945): a 80 mm glazing bar shows its two
        // sides at +-40 and covers the glass between them; a structural bar
        // adds its inner edges at +-(40 - GL); both stop at the glass.
        {"glazing bar",
         [] {
             auto o = samples::okno(toKwadrat, 1000, 1000, {}, {500});
             TPole& p = samples::pole(*o, 0, 0, 1000, 1000, tpS);
             p.Add_Element(samples::idX(*o, 0), samples::idY(*o, 500), samples::idX(*o, 1000), samples::idY(*o, 500),
                           teSzprosZwykly, 80, 0, 0);
             return o;
         },
         {{{250, 460}, true, "upper side"},
          {{250, 540}, true, "lower side"},
          {{250, 480}, false, "no inner edge on a glazing bar"},
          {{250, 500}, false, "bar face"},
          {{45, 460}, false, "cut at the glass"},
          {{250, 300}, false, "glass"}}},
        {"structural bar",
         [] {
             auto o = samples::okno(toKwadrat, 1000, 1000, {}, {500});
             TPole& p = samples::pole(*o, 0, 0, 1000, 1000, tpS);
             p.Add_Element(samples::idX(*o, 0), samples::idY(*o, 500), samples::idX(*o, 1000), samples::idY(*o, 500),
                           teSzprosKonstr, 80, 0, 0);
             return o;
         },
         {{{250, 460}, true, "upper side"},
          {{250, 540}, true, "lower side"},
          {{250, 480}, true, "upper inner edge"},
          {{250, 520}, true, "lower inner edge"},
          {{250, 500}, false, "bar face"}}},
        {"glazing bar from inside the glass",
         [] {
             auto o = samples::okno(toKwadrat, 1000, 1000, {500}, {500});
             TPole& p = samples::pole(*o, 0, 0, 1000, 1000, tpS);
             p.Add_Element(samples::idX(*o, 500), samples::idY(*o, 500), samples::idX(*o, 1000), samples::idY(*o, 500),
                           teSzprosZwykly, 80, 0, 0);
             return o;
         },
         {{{700, 460}, true, "side of the bar"},
          {{300, 460}, false, "nothing before its inner end"}}},
        // Three columns on glass 1000 wide (55..1055): bars every round(1000 / 3)
        // from the grid's left edge, at 388 and 721, each 30 wide.
        {"bar grid",
         [] {
             auto o = samples::okno(toKwadrat, 1110, 1000);
             TPole& p = samples::pole(*o, 0, 0, 1110, 1000, tpS);
             p.Add_Element(samples::idX(*o, 0), samples::idY(*o, 0), samples::idX(*o, 1110), samples::idY(*o, 1000),
                           teSzprosPole, 30, 3, 1);
             return o;
         },
         {{{373, 300}, true, "first bar, left side"},
          {{403, 300}, true, "first bar, right side"},
          {{388, 300}, false, "first bar face"},
          {{706, 300}, true, "second bar, left side"},
          {{736, 300}, true, "second bar, right side"},
          {{200, 300}, false, "glass of the first column"},
          {{900, 300}, false, "glass of the last column"}}},
        {"two sashes",
         [] { return samples::dwaSkrzydla(); },
         {{{750, 100}, true, "meeting sash outlines at the middle divider"},
          {{375, 700}, false, "glass of the left sash"},
          {{1125, 1000}, false, "glass of the right sash"}}},
    };
}

class Painting : public ::testing::TestWithParam<PaintCase> {};

} // namespace

TEST_P(Painting, KeyPixels)
{
    const PaintCase& c = GetParam();
    auto o = c.make();
    const QImage img = rysuj(*o);
    ASSERT_EQ(img.size(), QSize(kRozmiar, kRozmiar));
    const Mapa m = mapa(*o);
    for (const Punkt& p : c.points) {
        const int x = m.x(p.mm.x()), y = m.y(p.mm.y());
        if (p.dark)
            EXPECT_TRUE(ciemnyObok(img, x, y)) << p.what << " at " << x << "," << y;
        else
            EXPECT_TRUE(bialyObok(img, x, y)) << p.what << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Painting, ::testing::ValuesIn(paintCases()),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(PaintingSymbols, OpeningLinesRunFromTheHandleSideToTheHingeCorners)
{
    // Glass (85, 85)-(915, 915): a side-hung sash hinged on the left draws
    // two dotted lines from the middle of the right edge to the left corners;
    // hinged on the right, from the middle of the left edge; a fixed pane none.
    struct Case {
        TTypPola typ;
        bool zPrawej, zLewej;
    };
    const Case cases[] = {{tpRl, true, false}, {tpRP, false, true}, {tpS, false, false}};
    const QPoint prawa(915, 500), lewa(85, 500), lg(85, 85), ld(85, 915), pg(915, 85), pd(915, 915);
    for (const Case& c : cases) {
        auto o = samples::okno(toKwadrat, 1000, 1000);
        samples::pole(*o, 0, 0, 1000, 1000, c.typ);
        const QImage img = rysuj(*o);
        const Mapa m = mapa(*o);
        const int n = 24;
        auto linia = [&](QPoint a, QPoint b) { return ciemneWzdluz(img, m, a, b, n); };
        if (c.zPrawej) {
            EXPECT_GE(linia(prawa, lg), n / 3) << c.typ;
            EXPECT_GE(linia(prawa, ld), n / 3) << c.typ;
        } else {
            EXPECT_LE(linia(prawa, lg), 2) << c.typ;
        }
        if (c.zLewej) {
            EXPECT_GE(linia(lewa, pg), n / 3) << c.typ;
            EXPECT_GE(linia(lewa, pd), n / 3) << c.typ;
        } else {
            EXPECT_LE(linia(lewa, pg), 2) << c.typ;
        }
    }
}

TEST(PaintingDimensions, TextsBelowAndBesideOnlyWhenAsked)
{
    auto o = samples::okno(toKwadrat, 1000, 1000);
    samples::pole(*o, 0, 0, 1000, 1000, tpS);
    const Mapa m = mapa(*o);
    const QRect ponizej(0, m.y(1005) + 3, kRozmiar, kRozmiar);
    const QRect obok(m.x(1005) + 3, 0, kRozmiar, m.y(1005));
    const QImage z = rysuj(*o, true);
    const QImage bez = rysuj(*o, false);
    EXPECT_GT(ciemneW(z, ponizej), 40) << "the width and its digits";
    EXPECT_GT(ciemneW(z, obok), 40) << "the height and its digits";
    EXPECT_EQ(ciemneW(bez, ponizej), 0);
    EXPECT_EQ(ciemneW(bez, obok), 0);
    // The same drawing paints the same pixels every time.
    EXPECT_EQ(rysuj(*o, true), z);
}

TEST(PaintingServices, BlobsWithoutADrawing)
{
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::red);
    RenderDrawingToBitmap(img, std::nullopt, true, 100);
    EXPECT_EQ(img.size(), QSize(50, 50)) << "a NULL blob leaves the bitmap";
    RenderDrawingToBitmap(img, std::optional<QByteArray>(QByteArray("junk")), true, 100);
    ASSERT_EQ(img.size(), QSize(100, 100));
    EXPECT_EQ(ciemneW(img, img.rect()), 0) << "unreadable: white";
    EXPECT_EQ(LastDrawingWidth, 0);
}

// The demo installation's drawings: each renders with its frame where its
// size and profile widths put it.
TEST(PaintingDemo, EveryDemoDrawingShowsItsFrame)
{
    testing_support::TestDatabase tdb;
    auto db = tdb.connect();
    zdb::Statement s(*db, &db->defaultTransaction());
    s.prepare(QStringLiteral("select rys_symbol, rys from rys union all "
                             "select cast(okno_id as varchar(25)), rys from okno"));
    s.execute();
    std::vector<QVariant> row;
    int n = 0;
    while (s.fetch(row)) {
        const QString name = row[0].toString();
        ASSERT_FALSE(row[1].isNull()) << name.toStdString();
        const QByteArray blob = row[1].toByteArray();
        TOkno o;
        ASSERT_TRUE(o.LoadFormStream(blob).ok()) << name.toStdString();
        QImage img;
        RenderDrawingToBitmap(img, std::optional<QByteArray>(blob), false, kRozmiar);
        const Mapa m = mapa(o);
        // Every shape has a straight bottom edge (a circle touches it in the middle).
        const int x = m.x(o.szerokosc / 2), y = m.y(o.wysokosc + o.GS);
        EXPECT_TRUE(ciemnyObok(img, x, y)) << name.toStdString() << ": bottom frame line";
        EXPECT_TRUE(bialyObok(img, x, y + 6)) << name.toStdString() << ": below the frame";
        EXPECT_EQ(LastDrawingWidth, o.szerokosc);
        EXPECT_EQ(LastDrawingHeight, o.wysokosc);
        ++n;
    }
    EXPECT_GT(n, 0);
}

TEST(PaintingElements, PanelIsHatchedOnlyOverItsRectangle)
{
    auto o = samples::okno(toKwadrat, 1000, 1000, {}, {500});
    TPole& p = samples::pole(*o, 0, 0, 1000, 1000, tpS);
    p.Add_Element(samples::idX(*o, 0), samples::idY(*o, 500), samples::idX(*o, 1000), samples::idY(*o, 1000), tePanel4,
                  0, 0, 0);
    const QImage img = rysuj(*o, false);
    const Mapa m = mapa(*o);
    auto obszar = [&](int x1, int y1, int x2, int y2) { return QRect(QPoint(m.x(x1), m.y(y1)), QPoint(m.x(x2), m.y(y2))); };
    EXPECT_GT(ciemneW(img, obszar(100, 600, 400, 900)), 30) << "hatch lines in the panel";
    EXPECT_EQ(ciemneW(img, obszar(100, 100, 400, 400)), 0) << "clear glass above it";
}

TEST(PaintingServices, RenderOnACanvasPlacesTheFrameByTheGap)
{
    // Top left at GS div 2 + 5; scale 300 less the height of the drawing's
    // own dimension font (8 pt at 96 dpi).
    auto o = samples::okno(toKwadrat, 1000, 800);
    samples::pole(*o, 0, 0, 1000, 800, tpS);
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::red);
    {
        QPainter painter(&img);
        RenderDrawingOnCanvas(painter, 300, samples::zapisz(*o), false);
    }
    EXPECT_EQ(LastDrawingWidth, 1000);
    EXPECT_EQ(LastDrawingHeight, 800);
    const int fh = QFontMetrics(platform::Canvas::makeFont(QStringLiteral("Arial"), o->Wymiar_Size, 96)).height();
    const double stala = double(300 - fh) / 1000;
    const int left = o->GS / 2 + 5;
    auto px = [&](int mm) { return left + geom::Zaokraglij(mm * stala); };
    EXPECT_TRUE(ciemnyObok(img, px(-5), px(400))) << "outer frame line, left";
    EXPECT_TRUE(ciemnyObok(img, px(1005), px(400))) << "outer frame line, right";
    EXPECT_TRUE(bialyObok(img, px(300), px(400))) << "glass";
    EXPECT_EQ(img.pixel(399, 399), qRgb(255, 255, 255)) << "the canvas was cleared first";

    // An empty stream only clears.
    QImage pusty(100, 100, QImage::Format_RGB32);
    pusty.fill(Qt::red);
    {
        QPainter painter(&pusty);
        RenderDrawingOnCanvas(painter, 300, QByteArray(), true);
    }
    EXPECT_EQ(pusty.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(LastDrawingWidth, 0);
}

TEST(PaintingElements, ArrowReadsTheSameEitherWayAndRadialBarsNeedAnArch)
{
    // An arrow drawn right to left paints what the one drawn left to right does.
    auto strzalka = [](int od, int doX) {
        auto o = samples::okno(toKwadrat, 1000, 1000, {200, 800}, {300, 700});
        TPole& p = samples::pole(*o, 0, 0, 1000, 1000, tpS);
        p.Add_Element(samples::idX(*o, od), samples::idY(*o, od == 200 ? 700 : 300), samples::idX(*o, doX),
                      samples::idY(*o, od == 200 ? 300 : 700), teStrzalka, 0, 0, 0);
        p.Element.back()->wymiar = QStringLiteral("1234");
        return o;
    };
    const QImage tam = rysuj(*strzalka(200, 800), false);
    EXPECT_EQ(rysuj(*strzalka(800, 200), false), tam);
    auto bez = samples::okno(toKwadrat, 1000, 1000, {200, 800}, {300, 700});
    samples::pole(*bez, 0, 0, 1000, 1000, tpS);
    EXPECT_NE(rysuj(*bez, false), tam) << "the arrow shows";

    // Radial bars in a square frame paint nothing.
    auto kw = samples::okno(toKwadrat, 1000, 1000);
    TPole& p = samples::pole(*kw, 0, 0, 1000, 1000, tpS);
    const QImage pusta = rysuj(*kw, false);
    p.Add_Element(samples::idX(*kw, 0), samples::idY(*kw, 0), samples::idX(*kw, 1000), samples::idY(*kw, 1000),
                  teSzprosProm, 30, 5, 3);
    EXPECT_EQ(rysuj(*kw, false), pusta);
}

TEST(PaintingServices, PreviewsHoldTheirDimensionsInsideTheirBox)
{
    // A two-sash window 1400 wide with a transom: overall and divider
    // dimension lines on both axes. Every preview size the program uses
    // keeps the whole drawing, its dimension lines and texts in its box.
    auto o = samples::okno(toKwadrat, 1400, 1500, {700}, {400});
    samples::pole(*o, 0, 0, 700, 400, tpS);
    samples::pole(*o, 700, 0, 1400, 400, tpS);
    samples::pole(*o, 0, 400, 700, 1500, tpS);
    samples::pole(*o, 700, 400, 1400, 1500, tpS);
    const QByteArray rys = samples::zapisz(*o);
    for (int box : {200, 220, 250, 300, 400}) {
        SCOPED_TRACE(box);
        // Painted on a larger image, so what leaves the box shows.
        QImage img(box + 300, box + 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            RenderDrawingOnCanvas(painter, box, rys, true);
        }
        EXPECT_EQ(LastDrawingWidth, 1400);
        int inside = 0, outside = 0, rightHalf = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
                if (x < box && y < box) {
                    ++inside;
                    if (x >= box * 3 / 4) ++rightHalf;
                } else {
                    ++outside;
                }
            }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0) << "painted outside the box";
        // The drawing still fills its box (it is not shrunk to a corner).
        EXPECT_GT(rightHalf, 0);
    }
    // Without dimensions the drawing keeps the size it was given.
    QImage plain(600, 600, QImage::Format_RGB32);
    {
        QPainter painter(&plain);
        RenderDrawingOnCanvas(painter, 300, rys, false);
    }
    int right = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if ((plain.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) right = std::max(right, x);
    EXPECT_GT(right, 250);
    EXPECT_LT(right, 300);
}
