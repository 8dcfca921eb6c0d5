// Window construction model: dividers, panes, elements, resizing, frame
// vertices and the queries of the formula language.
#include "drawing/Uokno.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct Message {
    int id;
    QString text;
};

// A window of the given size with X and Y dividers at the given positions
// (0 is already there). Messages are recorded instead of shown.
struct Fixture {
    TOkno o;
    std::vector<Message> messages;

    Fixture(int w, int h, std::vector<int> xs = {}, std::vector<int> ys = {})
    {
        // The callback captures this, so the fixture must not be moved after it is built.
        o.komunikat = [this](int id, const QString& t) { messages.push_back({id, t}); };
        // The size is set before any divider is added, since Add_X and Add_Y refuse positions
        // beyond it.
        o.szerokosc = w;
        o.wysokosc = h;
        // The far edge is added first and gets id 2, after the divider at 0 with id 1. The
        // positions passed in follow from id 3, in the order given.
        o.Add_X(w);
        o.Add_Y(h);
        for (int x : xs)
            o.Add_X(x);
        for (int y : ys)
            o.Add_Y(y);
    }
    // Gives 0 when no divider is at v, a value that no divider has as its id.
    int idX(int v) const
    {
        for (const auto& d : o._siatka.X)
            if (d.v == v)
                return d.id;
        return 0;
    }
    int idY(int v) const { return o.Get_Index_Y(v); }
    // Positions in stored order, not sorted. Several tests check this order, because operations
    // such as deleting or resizing change it.
    std::vector<int> xs() const
    {
        std::vector<int> r;
        for (const auto& d : o._siatka.X)
            r.push_back(d.v);
        return r;
    }
    std::vector<int> ys() const
    {
        std::vector<int> r;
        for (const auto& d : o._siatka.Y)
            r.push_back(d.v);
        return r;
    }
    // A pane over the dividers at the given positions.
    int pane(int x1, int y1, int x2, int y2, TTypPola t = tpSR)
    {
        return o.Add_Pole(idX(x1), idY(y1), idX(x2), idY(y2), t);
    }
    // Gives pane i a rectangular glass outline so elements can be placed.
    void outline(int i, int x1, int y1, int x2, int y2)
    {
        o.Pole[i]->punkty_obwodu = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    }
};

// Draws nothing and counts the calls, so tests can check how often the model asks for a repaint.
struct CountingPainter : OknoPainter {
    int repaints = 0, frames = 0, fonts = 0;
    void OdswiezOkno(TOkno&) override { ++repaints; }
    void RysujSiatkeIRame(TOkno&) override { ++frames; }
    void UstawCzcionkeISkale(TOkno&) override { ++fonts; }
};

} // namespace

TEST(OknoDividers, NewWindowHasOneDividerAtZeroOnEachAxis)
{
    TOkno o;
    ASSERT_EQ(o._siatka.X.size(), 1u);
    ASSERT_EQ(o._siatka.Y.size(), 1u);
    EXPECT_EQ(o._siatka.X[0].id, 1);
    EXPECT_EQ(o._siatka.X[0].v, 0);
    EXPECT_EQ(o._siatka.Y[0].id, 1);
    EXPECT_EQ(o.Wymiar_Size, 8);
    EXPECT_TRUE(o.PokazWymiary);
    EXPECT_FALSE(o.Rama);
    o.Add_X(100);   // no width yet
    EXPECT_EQ(o._siatka.X.size(), 1u);
    // A refused divider uses up no id.
    EXPECT_EQ(o.ID_X, 1);
}

TEST(OknoDividers, AddRefusesOutOfRangeAndDuplicates)
{
    struct Case {
        int pos;
        bool added;
    };
    // The cases run on one window and depend on their order: 400 is free the first time and a
    // duplicate the second. 0 and 1000 are inside the range but already taken by the window edges.
    const Case cases[] = {{-1, false}, {1001, false}, {0, false}, {1000, false}, {400, true}, {400, false}};
    Fixture f(1000, 500);
    for (const Case& c : cases) {
        const size_t before = f.o._siatka.X.size();
        const int idBefore = f.o.ID_X;
        f.o.Add_X(c.pos);
        EXPECT_EQ(f.o._siatka.X.size(), before + (c.added ? 1 : 0)) << c.pos;
        // ID_X is the id given out last, so it grows only when a divider is really added.
        EXPECT_EQ(f.o.ID_X, idBefore + (c.added ? 1 : 0)) << c.pos;
        if (c.added) {
            EXPECT_EQ(f.o._siatka.X.back().id, f.o.ID_X);
            EXPECT_FALSE(f.o._siatka.X.back().wymiar);
        }
    }
    EXPECT_EQ(f.o.Width(), 1000);
    EXPECT_EQ(f.o.Get_X(999), 0) << "unknown id reads as 0";
    EXPECT_FALSE(f.o.Get_wymiar_X(999));
}

TEST(OknoDividers, SetMovesOrOnlyFlagsTheHolder)
{
    Fixture f(1000, 500, {300, 600});
    const int a = f.idX(300), b = f.idX(600);
    f.o.Set_X(a, 600, true);   // 600 is taken: only that divider gets the flag
    EXPECT_EQ(f.o.Get_X(a), 300);
    EXPECT_FALSE(f.o.Get_wymiar_X(a));
    EXPECT_TRUE(f.o.Get_wymiar_X(b));
    f.o.Set_X(a, 350, true);
    EXPECT_EQ(f.o.Get_X(a), 350);
    EXPECT_TRUE(f.o.Get_wymiar_X(a));
    f.o.Set_X(a, 1200, false);   // out of range
    f.o.Set_X(77, 100, false);   // unknown id
    // Stored order is 0, 1000, then the two added ones. Only the move to 350 took effect; the
    // calls with 1200 and with id 77 left no trace.
    EXPECT_EQ(f.xs(), (std::vector<int>{0, 1000, 350, 600}));
}

TEST(OknoDividers, DeleteRefusesFixedAndUsedDividers)
{
    Fixture f(1000, 500, {300, 600, 800});
    ASSERT_GE(f.pane(0, 0, 300, 500), 0);
    // The window edges and an unknown id are ignored silently. Only a divider that something uses
    // brings up a message.
    f.o.delete_x(f.idX(0));
    f.o.delete_x(f.idX(1000));
    f.o.delete_x(4242);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(f.o._siatka.X.size(), 5u);

    f.o.delete_x(f.idX(300));   // the pane's edge
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, QStringLiteral("Nie można usunąć tego podziału."));
    EXPECT_EQ(f.o._siatka.X.size(), 5u);

    // Used by an element only.
    f.outline(0, 0, 0, 300, 500);
    // The pane's own Y edges are 0 and 500, so only the bar placed below uses 250.
    f.o.Add_Y(250);
    ASSERT_GE(f.o.Pole[0]->Add_Element(f.idX(0), f.idY(250), f.idX(300), f.idY(250), teSzprosZwykly, 20, 0, 0), 0);
    f.o.delete_Y(f.idY(250));
    EXPECT_EQ(f.messages.size(), 2u);
    // Still there with id 3, after 0 with id 1 and 500 with id 2.
    EXPECT_EQ(f.idY(250), 3);

    // A free divider: the last one moves into its place, ids stay.
    const int id800 = f.idX(800);
    // The stored order is 0, 1000, 300, 600, 800. Deleting 600 puts 800 into index 3, so code must
    // hold on to ids and not to indexes.
    f.o.delete_x(f.idX(600));
    EXPECT_EQ(f.xs(), (std::vector<int>{0, 1000, 300, 800}));
    EXPECT_EQ(f.o._siatka.X[3].id, id800);
}

TEST(OknoDividers, PixelConversionsRoundHalfToEven)
{
    Fixture f(1000, 500, {3, 5, 7});
    f.o.stala = 0.5;
    // The middle case tells the rounding modes apart: 2.5 goes to the even 2, where rounding
    // halves up would give 3.
    EXPECT_EQ(f.o.Get_X_p(f.idX(3)), 2);   // 1.5
    EXPECT_EQ(f.o.Get_X_p(f.idX(5)), 2);   // 2.5
    EXPECT_EQ(f.o.Get_X_p(f.idX(7)), 4);   // 3.5
    EXPECT_EQ(f.o.Get_X_p(99), 0);

    // Get_near_X takes a view pixel and subtracts the offset first; at scale 1 the rest is mm.
    f.o.setLeft(10);
    f.o.stala = 1;
    // 4 lies 1 mm from both 3 and 5, and 6 lies 1 mm from both 5 and 7. In both ties the divider
    // stored earlier wins.
    EXPECT_EQ(f.o.Get_near_X(10 + 4), f.idX(3));
    EXPECT_EQ(f.o.Get_near_X(10 + 6), f.idX(5)) << "tie: the earlier divider wins";
    EXPECT_EQ(f.o.Get_near_X(10 + 900), f.idX(1000));
    EXPECT_EQ(f.o.Get_Index_Y(500), 2);
    EXPECT_EQ(f.o.Get_Index_Y(123), 0);
}

TEST(OknoDividers, SymmetricSpacing)
{
    Fixture f(1000, 600, {700}, {100, 200, 350});
    CountingPainter painter;
    f.o.painter = &painter;
    f.o.SymSiatka_X();
    // Three dividers make two gaps of 1000 / 2 = 500, so 700 becomes 500.
    EXPECT_EQ(f.xs(), (std::vector<int>{0, 500, 1000}));
    f.o.SymSiatka_Y();
    // Five dividers make four gaps of 600 / 4 = 150. The result is in ascending order, although
    // 600 was stored before the inner ones.
    EXPECT_EQ(f.ys(), (std::vector<int>{0, 150, 300, 450, 600}));
    // One repaint for each call, not one for each divider moved.
    EXPECT_EQ(painter.repaints, 2);

    Fixture single(1000, 600);
    single.o._siatka.X.pop_back();   // one divider only: nothing to space
    single.o.SymSiatka_X();
    EXPECT_EQ(single.xs(), (std::vector<int>{0}));
}

TEST(OknoResize, ScalesEveryDividerWithHalfToEvenRounding)
{
    Fixture f(900, 1000, {333}, {333});
    ASSERT_TRUE(f.o.ustawWymiary(1800, 1500));
    // 333 * 1800 / 900 = 666. The stored order was 0, 900, 333 and is ascending afterwards, so a
    // resize also sorts the axis.
    EXPECT_EQ(f.xs(), (std::vector<int>{0, 666, 1800}));
    EXPECT_EQ(f.ys(), (std::vector<int>{0, 500, 1500})) << "499.5 rounds to 500";
    EXPECT_EQ(f.o.szerokosc, 1800);
    EXPECT_EQ(f.o.Width(), 1800);
    EXPECT_EQ(f.o.Height(), 1500);
}

TEST(OknoResize, NeverMergesDividersAndRefusesWhatCannotFit)
{
    struct Case {
        std::vector<int> xs;
        int newWidth;
        bool ok;
        std::vector<int> expected;
    };
    // In the first case 999 scales to 9.99 and would round onto the edge at 10, so it gives way to
    // 9. In the second, 1, 2 and 3 all scale to 0 and are pushed up to 1, 2 and 3, which just
    // fits. Width 3 has four positions for five dividers and is refused. In the last, 2, 2.02 and
    // 2.04 all round to 2 and spread to 2, 3 and 4.
    const Case cases[] = {
        {{999}, 10, true, {0, 9, 10}},
        {{1, 2, 3}, 4, true, {0, 1, 2, 3, 4}},
        {{1, 2, 3}, 3, false, {0, 1, 2, 3, 1000}},
        {{500}, 0, false, {0, 500, 1000}},
        {{100, 101, 102}, 20, true, {0, 2, 3, 4, 20}},
    };
    for (const Case& c : cases) {
        Fixture f(1000, 100, c.xs);
        EXPECT_EQ(f.o.ustawWymiary(c.newWidth, 100), c.ok) << c.newWidth;
        std::vector<int> got = f.xs();
        // A refused resize leaves the axis in its stored order, with the width in second place, so
        // it is sorted before comparing.
        if (!c.ok)
            std::sort(got.begin(), got.end());
        auto exp = c.expected;
        std::sort(exp.begin(), exp.end());
        EXPECT_EQ(got, exp) << c.newWidth;
    }
}

TEST(OknoResize, KeepsTheRollerBoxHeightByMovingItsDivider)
{
    // The sash below the box uses the box divider, so deleting it would be
    // refused with a message the user never asked for.
    Fixture f(1000, 1200, {}, {162});
    const int roll = f.pane(0, 0, 1000, 1200, tpRoleta);
    const int sash = f.pane(0, 162, 1000, 1200, tpRl);
    ASSERT_GE(roll, 0);
    ASSERT_GE(sash, 0);
    // The box height is a fixed size in mm, and it tells the resize which divider must not scale.
    f.o.Pole[roll]->wys_skrzyni = 162;
    const int box = f.idY(162);
    // Doubling the height would take the divider from 162 to 324. It has to end at 162 again while
    // the bottom edge moves to 2400.
    ASSERT_TRUE(f.o.ustawWymiary(2000, 2400));
    EXPECT_EQ(f.ys(), (std::vector<int>{0, 162, 2400}));
    EXPECT_EQ(f.o.Get_Y(box), 162);
    // The sash still refers to the same divider id, so it stays attached to the box.
    EXPECT_EQ(f.o.Pole[sash]->y1, box);
    EXPECT_TRUE(f.messages.empty());
}

TEST(OknoPanes, AddPoleRefusalsAndIds)
{
    Fixture f(1000, 1000, {500}, {500});
    EXPECT_EQ(f.pane(0, 0, 0, 500), -1) << "zero width";
    EXPECT_EQ(f.pane(0, 500, 500, 500), -1) << "zero height";
    EXPECT_EQ(f.o.Add_Pole(f.idX(0), f.idY(0), 99, f.idY(500), tpSR), -1) << "unknown divider";
    EXPECT_EQ(f.pane(0, 0, 0, 0, tpTekst), 0) << "a text pane may have no size";

    // Set on the window before the pane is added, because a new pane takes over these settings
    // when it is created.
    f.o.GR = 60;
    f.o.stala = 0.25;
    f.o.Wymiar_Size = 12;
    const int b = f.pane(500, 0, 1000, 500, tpObrazek);
    ASSERT_EQ(b, 1);
    const TPole& p = *f.o.Pole[b];
    // The text pane added above already holds A.
    EXPECT_EQ(p.ID, "B");
    EXPECT_EQ(p.GR, 60);
    EXPECT_EQ(p.stala, 0.25);
    EXPECT_EQ(p.Wymiar_Size, 12);
    EXPECT_TRUE(p.pic);
    EXPECT_TRUE(p.symbol);
    EXPECT_TRUE(p.GrubaLinia);
    // Only the picture pane gets a picture object; the text pane has none.
    EXPECT_FALSE(f.o.Pole[0]->pic);

    // Once the frame has an outline, a pane must overlap it.
    f.o.Create_Rama();
    // The outline ends at 450 on both axes, so a pane starting at 500 has no area in common with
    // it, while one from 0 to 500 has.
    f.o.Rama->punkty_obwodu = {{0, 0}, {450, 0}, {450, 450}, {0, 450}};
    EXPECT_EQ(f.pane(500, 500, 1000, 1000), -1);
    // Index 2 shows that the refused pane took no place in the list.
    EXPECT_EQ(f.pane(0, 0, 500, 500), 2);
    EXPECT_EQ(f.pane(500, 500, 1000, 1000, tpObrazek), 3) << "pictures are not clipped";
}

TEST(OknoPanes, NewIdsFillGapsAndRunOut)
{
    Fixture f(1000, 1000);
    for (int i = 0; i < 3; ++i)
        f.pane(0, 0, 1000, 1000);
    // Renaming frees B, and the lowest free letter is used next, not the one after the last
    // pane's.
    f.o.Pole[1]->ID = "X";
    EXPECT_EQ(f.o.DajNoweID(), "B");
    EXPECT_EQ(f.o.FindPoleById("C"), 2);
    EXPECT_EQ(f.o.FindPoleById("c"), -1) << "exact match";
    // The letters A to Z cover 26 panes. The 27th is still added, but with an empty ID.
    while (f.o.Ilosc_Pol() < 27)
        f.pane(0, 0, 1000, 1000);
    EXPECT_EQ(f.o.DajNoweID(), "");
    EXPECT_EQ(f.o.Pole.back()->ID, "");
}

TEST(OknoPanes, HitTestsInPixels)
{
    Fixture f(1000, 1000, {500}, {500});
    f.o.setLeft(10);
    f.o.setTop(20);
    // At this scale the panes span 0 to 250 and 250 to 500 pixels from the offset, so 250 is the
    // shared edge and 600 is past the window.
    f.o.stala = 0.5;
    f.pane(0, 0, 500, 1000);
    f.pane(500, 0, 1000, 1000);
    EXPECT_EQ(f.o.Get_Skrzydlo(10 + 100, 20 + 100), 0);
    EXPECT_EQ(f.o.Get_Skrzydlo(10 + 250, 20 + 100), 0) << "shared edge: first pane wins";
    EXPECT_EQ(f.o.Get_Skrzydlo(10 + 400, 20 + 100), 1);
    EXPECT_EQ(f.o.Get_Skrzydlo(10 + 600, 20 + 100), -1);
    EXPECT_EQ(f.o.Get_Element(10 + 600, 20 + 100), -1);

    f.outline(1, 500, 0, 1000, 1000);
    ASSERT_EQ(f.o.Pole[1]->Add_Element(f.idX(500), f.idY(0), f.idX(1000), f.idY(500), tePanel1, 0, 0, 0), 0);
    EXPECT_EQ(f.o.Get_Element(10 + 300, 20 + 100), 0);
    // The panel covers pixels 0 to 250 in height, so a point at 400 is in the pane but below the
    // panel.
    EXPECT_EQ(f.o.Get_Element(10 + 300, 20 + 400), -1);
}

TEST(OknoPanes, DeleteSelectsTheNextPane)
{
    struct Case {
        int count, del, selected, left;
    };
    // Deleting 1 of 3 selects the pane that moves into index 1, and deleting the last one steps
    // back by one. An index outside the list deletes nothing: -1 clears the selection and 5
    // selects the last pane.
    const Case cases[] = {{3, 1, 1, 2}, {3, 2, 1, 2}, {1, 0, -1, 0}, {3, -1, -1, 3}, {2, 5, 1, 2}};
    for (const Case& c : cases) {
        Fixture f(1000, 1000);
        CountingPainter painter;
        f.o.painter = &painter;
        for (int i = 0; i < c.count; ++i)
            f.pane(0, 0, 1000, 1000);
        f.o.Delete_Skrzydlo(c.del);
        EXPECT_EQ(f.o.Aktywne_skrzydlo(), c.selected) << c.count << "/" << c.del;
        EXPECT_EQ(f.o.Ilosc_Pol(), c.left);
        for (int i = 0; i < f.o.Ilosc_Pol(); ++i)
            EXPECT_EQ(f.o.Pole[i]->aktywne, i == c.selected && c.del >= 0);
    }
    // Without panes, deleting must leave the selection at -1.
    Fixture empty(1000, 1000);
    empty.o.setAktywne_skrzydlo(-1);
    empty.o.Delete_Skrzydlo(0);
    EXPECT_EQ(empty.o.Aktywne_skrzydlo(), -1);
}

TEST(OknoPanes, SelectingRepaintsAndClearsElementSelection)
{
    Fixture f(1000, 1000);
    CountingPainter painter;
    f.o.painter = &painter;
    f.pane(0, 0, 1000, 1000);
    f.outline(0, 0, 0, 1000, 1000);
    f.o.Pole[0]->Add_Element(f.idX(0), f.idY(0), f.idX(1000), f.idY(1000), tePanel2, 0, 0, 0);
    f.o.Pole[0]->setAktywny_Element(0);
    EXPECT_TRUE(f.o.Pole[0]->Element[0]->aktywny);
    f.o.setAktywne_skrzydlo(0);
    EXPECT_TRUE(f.o.Pole[0]->aktywne);
    EXPECT_EQ(f.o.Pole[0]->Aktywny_Element(), -1);
    EXPECT_FALSE(f.o.Pole[0]->Element[0]->aktywny);
    // The painter was in place from the start, so neither adding the panel nor selecting it
    // repainted; the one repaint comes from selecting the pane.
    EXPECT_EQ(painter.repaints, 1);
}

TEST(OknoElements, AddDeleteAndReorder)
{
    Fixture f(1000, 1000, {250, 500, 750}, {500});
    f.o.GL = 20;
    const int p = f.pane(0, 0, 1000, 1000, tpS);
    TPole& pole = *f.o.Pole[p];
    EXPECT_EQ(pole.Add_Element(f.idX(0), f.idY(0), f.idX(500), f.idY(500), teSzprosPole, 20, 3, 2), -1)
        << "no glass outline yet";
    f.outline(p, 100, 100, 900, 900);
    EXPECT_EQ(pole.Add_Element(f.idX(0), f.idY(0), f.idX(0), f.idY(0), teSzprosZwykly, 0, 0, 0), -1)
        << "outside the outline";
    ASSERT_EQ(pole.Add_Element(f.idX(0), f.idY(0), f.idX(500), f.idY(500), teSzprosPole, 20, 3, 2), 0);
    const TElement& e = *pole.Element[0];
    EXPECT_EQ(e.s_szpros, 3);
    EXPECT_EQ(e.w_szpros, 2);
    EXPECT_EQ(e.GR_szpros, 20);
    EXPECT_EQ(e.typ, tpS);
    EXPECT_EQ(e.GL, 20);
    // The element points to the pane's own outline and holds no copy, so it sees later changes,
    // and the pane has to outlive it.
    EXPECT_EQ(e.Punkty_skrzydla, &pole.punkty_obwodu);
    // These corners hold divider ids, like x1 and y1 of the pane, not positions in mm.
    EXPECT_EQ(e.pole_p1, QPoint(pole.x1, pole.y1));
    EXPECT_EQ(e.pole_p2, QPoint(pole.x2, pole.y2));

    pole.Add_Element(f.idX(250), f.idY(0), f.idX(250), f.idY(1000), teSzprosZwykly, 0, 0, 0);
    pole.Add_Element(f.idX(750), f.idY(0), f.idX(750), f.idY(1000), teStrzalka, 0, 0, 0);
    TElement* a = pole.Element[0].get();
    TElement* c = pole.Element[2].get();
    // The end of the list is the top. Moving index 0 there and then index 2 back to the front
    // restores the first order, so index 2 is the arrow again when it is deleted.
    pole.PrzesunNaWierzch(0);
    EXPECT_EQ(pole.Element[2].get(), a);
    pole.PrzesunPodSpod(2);
    EXPECT_EQ(pole.Element[0].get(), a);
    pole.PrzesunNaWierzch(7);   // out of range: nothing

    pole.Delete_Element(2);
    EXPECT_EQ(pole.Ilosc_Elementow(), 2);
    // After the last element is deleted, the new last one is selected.
    EXPECT_EQ(pole.Aktywny_Element(), 1);
    EXPECT_TRUE(pole.Element[1]->aktywny);
    EXPECT_NE(pole.Element[1].get(), c);
}

TEST(OknoQueries, CountsSizesAndSymbols)
{
    Fixture f(1200, 1000, {400, 800}, {600});
    const std::pair<TTypPola, int> panes[] = {
        {tpPG, 0}, {tpOD, 1}, {tpPD, 2}, {tpSR, 3}, {tpTekst, 4}, {tpHHL, 5},
    };
    for (auto [t, i] : panes)
        ASSERT_EQ(f.o.Add_Pole(f.idX(0), f.idY(0), f.idX(400), f.idY(600), t), i);
    // Corners may be given in any order. This pane, the seventh, gets ID G and covers 400 to 800
    // by 600 to 1000.
    f.o.Add_Pole(f.idX(800), f.idY(1000), f.idX(400), f.idY(600), tpRl);   // reversed corners

    EXPECT_EQ(f.o.DajIloscSkrzydelOtwieranych(), 5);   // PG, OD, PD, HHL, RL
    // Type symbols are compared without regard to case here, unlike in ustawSkrzydlo below.
    EXPECT_EQ(f.o.DajIloscSkrzydel({"pg", "OD"}), 2);
    EXPECT_EQ(f.o.DajIloscSkrzydel({"P"}), 0) << "tpPG counts as PG, not as its symbol";
    EXPECT_EQ(f.o.DajIloscSkrzydel({" RL"}), 0) << "no trimming";
    EXPECT_EQ(f.o.DajIloscSkrzydel({"PD", "ff", "RL"}), 3);

    struct Size {
        const char* id;
        int w, h;
        double m2;
    };
    // The queries trim the pane ID and ignore its case, unlike FindPoleById. Area is in square
    // metres: 0.4 * 0.6 = 0.24. The reversed pane still gives positive sizes, and an unknown ID
    // gives zeros.
    const Size sizes[] = {{"A", 400, 600, 0.24}, {" g ", 400, 400, 0.16}, {"Q", 0, 0, 0.0}};
    for (const Size& s : sizes) {
        EXPECT_EQ(f.o.DajSzerPola(s.id), s.w) << s.id;
        EXPECT_EQ(f.o.DajWysPola(s.id), s.h) << s.id;
        EXPECT_DOUBLE_EQ(f.o.DajPowPola(s.id), s.m2) << s.id;
    }

    EXPECT_EQ(f.o.getSkrzydlo("a"), "P");
    EXPECT_EQ(f.o.getSkrzydlo("C"), "?");
    EXPECT_EQ(f.o.getSkrzydlo("Z"), "");
    EXPECT_TRUE(f.o.ustawSkrzydlo(" d", "OD"));
    EXPECT_EQ(f.o.getSkrzydlo("D"), "OD");
    EXPECT_FALSE(f.o.ustawSkrzydlo("D", "od")) << "symbols match exactly";
    // "?" marks types without a symbol of their own, so it names no single type and cannot be set.
    EXPECT_FALSE(f.o.ustawSkrzydlo("D", "?"));
    // The two refused calls left the type as the accepted one had set it.
    EXPECT_EQ(f.o.Pole[3]->typ, tpOD);
    EXPECT_FALSE(f.o.ustawSkrzydlo("Z", "F"));

    EXPECT_TRUE(f.o.UstawZaluzje("b", 1));
    EXPECT_TRUE(f.o.ustawSita("B", 1));
    EXPECT_TRUE(f.o.Pole[1]->Zaluzja);
    EXPECT_TRUE(f.o.Pole[1]->Sito);
    EXPECT_TRUE(f.o.UstawZaluzje("B", 0));
    EXPECT_FALSE(f.o.Pole[1]->Zaluzja);
    EXPECT_FALSE(f.o.UstawZaluzje("Z", 1));
}

TEST(OknoQueries, SymbolTableRoundTripsThroughUstawSkrzydlo)
{
    Fixture f(100, 100);
    f.pane(0, 0, 100, 100);
    int symbols = 0;
    for (int t = 0; t <= kTypPolaMax; ++t) {
        const QString sym = QString::fromLatin1(OpisTypuPola(TTypPola(t)).symbol);
        if (sym == "?")
            continue;
        ++symbols;
        ASSERT_TRUE(f.o.ustawSkrzydlo("A", sym)) << t;
        // The type must come back from its symbol unchanged, which fails if two types share one
        // symbol. Types with "?" are skipped for that reason.
        EXPECT_EQ(int(f.o.Pole[0]->typ), t);
        EXPECT_EQ(f.o.getSkrzydlo("A"), sym);
    }
    // Fails if a type gains or loses its symbol, so the number has to follow a change to the
    // table.
    EXPECT_EQ(symbols, 19);

    const std::pair<TTypPola, TTypKlamki> handles[] = {
        {tpRl, tkPrawo}, {tpHHL, tkPrawo}, {tpRP, tkLewo}, {tpHHP, tkLewo}, {tpU, tkGora},
        {tpOG, tkGora}, {tpPG, tkDol}, {tpOD, tkDol}, {tpS, tkBrak}, {tpUD, tkBrak},
    };
    for (auto [t, k] : handles)
        EXPECT_EQ(DomyslnaKlamka(t), k) << int(t);
}

TEST(OknoQueries, KatyCountsSlantedCornersOfRectangularFrames)
{
    Fixture rect(1000, 800, {}, {});
    rect.o.Create_Rama();
    EXPECT_EQ(rect.o.katy(), 0);

    // One chamfered corner: two vertices of 135 degrees.
    Fixture cham(1000, 800, {800}, {200});
    cham.o.Create_Rama();
    auto& P = cham.o.Rama->punkty;
    // The cut goes from (800, 0) to (1000, 200), equally far on both axes, which makes it 45
    // degrees.
    P = {{cham.idX(0), cham.idY(0)}, {cham.idX(800), cham.idY(0)}, {cham.idX(1000), cham.idY(200)},
         {cham.idX(1000), cham.idY(800)}, {cham.idX(0), cham.idY(800)}};
    EXPECT_EQ(cham.o.katy(), 2);

    Fixture arch(1000, 1200);
    arch.o.setTypOkna(toLuk);
    arch.o.Create_Rama();
    // For a frame that is not rectangular the answer is -1, which is different from 0 slanted
    // corners.
    EXPECT_EQ(arch.o.katy(), -1);
}

TEST(OknoFrame, VerticesFollowTheGridClockwise)
{
    Fixture f(1000, 800, {400}, {300});
    CountingPainter painter;
    f.o.painter = &painter;
    f.o.Create_Rama();
    EXPECT_EQ(painter.frames, 1);
    // Vertices are stored as divider ids, so the expected list below is built from ids too.
    const int x0 = f.idX(0), x4 = f.idX(400), x10 = f.idX(1000), y0 = f.idY(0), y3 = f.idY(300), y8 = f.idY(800);
    // Starts at the top left and visits every divider along the outline: three points on the top
    // edge, one on the right, three on the bottom and one on the left.
    EXPECT_EQ(f.o.Rama->punkty, (TPunkty{{x0, y0}, {x4, y0}, {x10, y0}, {x10, y3}, {x10, y8}, {x4, y8}, {x0, y8}, {x0, y3}}));
    EXPECT_EQ(f.xs(), (std::vector<int>{0, 400, 1000})) << "axes are sorted";
    EXPECT_EQ(f.o.Rama->PunktyMm().front(), QPoint(0, 0));
}

TEST(OknoFrame, ShapesAddTheirDividers)
{
    struct Case {
        TTypokna shape;
        int w, h;
        std::vector<int> xs, ys;
        size_t vertices;
    };
    // Without inner corners the outline has 2 * ((X dividers - 1) + (Y dividers - 1)) vertices.
    // The first arch adds a divider at half the width, 500, giving 2 * (1 + 2) = 6. The second is
    // only 300 high, so 500 does not fit and 4 remain. The three-part shape splits 900 into thirds
    // of 300, giving 2 * (3 + 2) = 10.
    const Case cases[] = {
        {toLuk, 1000, 1200, {0, 1000}, {0, 500, 1200}, 6},
        {toLuk, 1000, 300, {0, 1000}, {0, 300}, 4},
        {toLukPlaski, 1000, 1000, {0, 1000}, {0, 134, 1000}, 6},
        {toLukKwadratLuk, 900, 1500, {0, 300, 600, 900}, {0, 300, 1500}, 10},
        {toKolo, 800, 800, {0, 800}, {0, 800}, 4},
    };
    for (const Case& c : cases) {
        Fixture f(c.w, c.h);
        f.o.setTypOkna(c.shape);
        f.o.Create_Rama();
        EXPECT_EQ(f.xs(), c.xs) << int(c.shape);
        EXPECT_EQ(f.ys(), c.ys) << int(c.shape);
        EXPECT_EQ(f.o.Rama->punkty.size(), c.vertices) << int(c.shape);
    }
}

TEST(OknoLifecycle, ClearingAndPushingSettings)
{
    Fixture f(1000, 800, {500}, {400});
    f.o.Create_Rama();
    f.pane(0, 0, 500, 400);
    f.outline(0, 0, 0, 500, 400);
    f.o.Pole[0]->Add_Element(f.idX(0), f.idY(0), f.idX(500), f.idY(400), tePanel3, 0, 0, 0);

    CountingPainter painter;
    f.o.painter = &painter;
    f.o.GR = 70;
    f.o.stala = 0.3;
    f.o.setLeft(15);
    f.o.setTypOkna(toNic);
    // Changing the window alone does not reach existing panes. This call hands the settings down
    // to the panes, to their elements and to the frame.
    f.o.AktualizujUstawienia();
    EXPECT_EQ(painter.fonts, 1);
    EXPECT_EQ(f.o.Pole[0]->GR, 70);
    EXPECT_EQ(f.o.Pole[0]->Element[0]->stala, 0.3);
    EXPECT_EQ(f.o.Pole[0]->Element[0]->Left(), 15);
    EXPECT_EQ(f.o.Rama->TypOkna(), toNic);
    EXPECT_EQ(f.o.Rama->szerokosc, 1000);

    f.o.setSkala(400);
    EXPECT_DOUBLE_EQ(f.o.stala, 0.4);

    f.o.CzyscOkno();
    EXPECT_EQ(f.o.Ilosc_Pol(), 0);
    EXPECT_FALSE(f.o.Rama);
    // The divider at the full width goes too, although szerokosc keeps its value, so it has to be
    // added again before the window can be used for panes.
    EXPECT_EQ(f.xs(), (std::vector<int>{0}));
    EXPECT_EQ(f.o._siatka.X[0].id, 1);
    // Numbering starts over, so ids kept from before the clearing no longer stand for the same
    // dividers.
    EXPECT_EQ(f.o.ID_Y, 1);
    EXPECT_EQ(f.o.szerokosc, 1000) << "sizes stay";
    EXPECT_EQ(f.o.GR, 70);
}
