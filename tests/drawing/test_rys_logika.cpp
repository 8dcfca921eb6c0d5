// The drawing editor's controller without a screen: tools from their press and
// release points, undo, the change test, sizes, files and the button states.

#include <gtest/gtest.h>

#include "common/DataFile.h"
#include "drawing/FrameShapes.h"
#include "drawing/Layout.h"
#include "drawing/RysLogika.h"
#include "drawing/Uokno.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/OutsideFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// The drawing's saved form. Comparing these bytes checks whatever SaveToStream writes, without a
// list of fields to keep up to date here.
QByteArray strumien(const TOkno& o)
{
    QByteArray s;
    o.SaveToStream(s);
    return s;
}

// Id of the X divider at exactly v mm, or 0 when there is none. Ids start at 1, so 0 can stand for
// "not found". Panes and elements refer to dividers by id, because an id stays the same when the
// position changes.
int idX(const TOkno& o, int v)
{
    for (const auto& d : o._siatka.X)
        if (d.v == v) return d.id;
    return 0;
}

// Same contract as idX, but through the model's own lookup, which also gives 0 for an unknown
// position.
int idY(const TOkno& o, int v)
{
    return o.Get_Index_Y(v);
}

// An editor on a fresh 1500 x 1500 drawing (dividers at 750 and 1500).
struct Edytor {
    // The model comes before the controller in member order, since k is built on it.
    TOkno okno;
    TRysLogika k{okno};
    // The dialog callbacks only record the pane (or pane and element) they were called for, so a
    // test can check that a dialog opened, how often and for what.
    std::vector<int> skrzydla, rolety, teksty;
    std::vector<std::pair<int, int>> elementy;
    QStringList bledy;
    // Path that the picture chooser callback gives back; a test sets it before using the picture
    // tool.
    QString obrazek;
    QTemporaryDir dir;
    // Declared after dir, so this reference is dropped before the temporary folder with the ini
    // file is removed.
    std::shared_ptr<platform::IniFile> ini;

    Edytor()
    {
        TRysLogika::InicjujOkno(okno, 1500, 1500);
        // The callbacks capture this, so the fixture has to stay at the address where it was
        // built.
        k.edytujSkrzydlo = [this](int p) { skrzydla.push_back(p); };
        k.edytujRolete = [this](int p) { rolety.push_back(p); };
        k.edytujTekst = [this](int p) { teksty.push_back(p); };
        k.edytujElement = [this](int p, int e) { elementy.emplace_back(p, e); };
        k.blad = [this](const QString& t) { bledy << t; };
        k.wybierzObrazek = [this] { return obrazek; };
        ini = platform::IniFile::open(dir.filePath(QStringLiteral("user.ini")));
        k.ini = ini.get();
        // Comes last: the drawing as it is now becomes the state that Zmieniony compares with, so
        // the drawing must be set up by this point.
        k.Otworz();
    }
    // Pixels of a point in mm.
    QPoint px(int x, int y) const
    {
        // stala is pixels per mm, and Left and Top shift the drawing inside the view. Rounding to
        // whole pixels means that the way back to mm can miss x or y slightly.
        return {okno.Left() + int(std::lround(x * okno.stala)), okno.Top() + int(std::lround(y * okno.stala))};
    }
    void klik(int f, QPoint p)
    {
        // The tool is set for each click because some tools switch to another one after use. The
        // move comes before the press, as with a real mouse, and false means that it is not the
        // right button.
        k.UstawFunkcje(f);
        k.MyszRuch(p);
        k.MyszWcisnieta(p, false);
        k.MyszPuszczona(p);
    }
    void ciagnij(int f, QPoint a, QPoint b)
    {
        k.UstawFunkcje(f);
        k.MyszRuch(a);
        k.MyszWcisnieta(a, false);
        // Moves to b with the button still down, so the release happens at the point the
        // controller saw last.
        k.MyszRuch(b);
        k.MyszPuszczona(b);
    }
    // A sash over the left half, as the user would drag it.
    void lewaPolowa(TTypPola t = tpSR)
    {
        ciagnij(fSkrzydlo, px(0, 0), px(750, 1500));
        // The type is written straight into the model and takes no undo step of its own. The whole
        // helper therefore costs one undo step, and it also leaves one entry in skrzydla from the
        // sash tool.
        okno.Pole.back()->typ = t;
        okno.OdswiezOkno();
    }
};

} // namespace

TEST(RysLogika, OpensOnTheInitialDrawingWithoutUndoOrChange)
{
    Edytor e;
    EXPECT_EQ(e.okno.szerokosc, 1500);
    // Three dividers on each axis: 0, 750 and 1500.
    EXPECT_EQ(e.okno._siatka.X.size(), 3u);
    EXPECT_EQ(e.okno._siatka.Y.size(), 3u);
    EXPECT_EQ(e.okno.Ilosc_Pol(), 0);
    EXPECT_EQ(e.k.iloscCofniec(), 0);
    EXPECT_FALSE(e.k.Zmieniony());
    // The service is not handed to the controller. Creating it is enough for questions and
    // messages to be recorded in it, so it has to exist before the call under test.
    platform::RecordingMessageService msg;
    EXPECT_TRUE(e.k.Zamknij());
    EXPECT_TRUE(msg.questions.empty());
    EXPECT_FALSE(e.k.zapisacZmiany);
}

TEST(RysLogika, DividerToolsAddAtTheClickAndSwitchToTheDividerTool)
{
    struct Case { int tool; int x, y; bool osX; int pos; };
    const Case cases[] = {
        {fPodzialX, 375, 300, true, 375},
        {fPodzialY, 300, 1125, false, 1125},
    };
    for (const Case& c : cases) {
        Edytor e;
        e.klik(c.tool, e.px(c.x, c.y));
        const auto& os = c.osX ? e.okno._siatka.X : e.okno._siatka.Y;
        EXPECT_EQ(os.size(), 4u);
        // The click goes through whole pixels and back to mm, so the new divider may land a little
        // beside 375 or 1125; 2 mm of drift is accepted.
        EXPECT_TRUE(std::any_of(os.begin(), os.end(), [&](const auto& d) { return std::abs(d.v - c.pos) <= 2; }));
        EXPECT_EQ(e.k.Funkcja, fPodzialy);
        EXPECT_EQ(e.k.iloscCofniec(), 1);
    }
}

TEST(RysLogika, SashRectangleIsOrderedAndOpensTheDialogForTheNewPaneOnly)
{
    struct Case { QPoint a, b; int panes; };
    // Serves only to turn mm into pixels for the table. Each case then runs in a new editor with
    // the same size and scale, so the points remain valid there.
    Edytor ref;
    const Case cases[] = {
        {ref.px(0, 0), ref.px(750, 750), 1},
        {ref.px(760, 740), ref.px(10, 5), 1},    // dragged backwards, snapped to the crossings
        {ref.px(750, 750), ref.px(752, 748), 0}, // start crossing = end crossing
        {ref.px(750, 0), ref.px(750, 1500), 0},  // one X divider: refused
    };
    // Both ends of a drag snap to the nearest divider crossing. For the second case, (760, 740)
    // goes to (750, 750) and (10, 5) goes to (0, 0); after ordering, the pane runs from 0 to 750
    // on both axes, exactly as in the first case.
    for (const Case& c : cases) {
        Edytor e;
        e.ciagnij(fSkrzydlo, c.a, c.b);
        EXPECT_EQ(e.k.iloscCofniec(), 1) << "an undo snapshot is taken even when nothing is added";
        // Stops the test here on a wrong count, because the checks below index Pole[0].
        ASSERT_EQ(e.okno.Ilosc_Pol(), c.panes);
        if (c.panes) {
            const TPole& p = *e.okno.Pole[0];
            EXPECT_EQ(p.typ, tpSR);
            EXPECT_EQ(e.okno.Get_X(p.x1), 0);
            EXPECT_EQ(e.okno.Get_Y(p.y1), 0);
            EXPECT_EQ(e.okno.Get_X(p.x2), 750);
            EXPECT_EQ(e.okno.Get_Y(p.y2), 750);
            EXPECT_EQ(e.skrzydla, std::vector<int>{0});
            EXPECT_EQ(e.k.Skrzydlo, 0);
        } else {
            EXPECT_TRUE(e.skrzydla.empty());
        }
    }
    // With a pane already there, a refused rectangle opens no dialog for it.
    Edytor e;
    e.lewaPolowa();
    // Drops the entry left by lewaPolowa, so that anything recorded below comes from the refused
    // drag.
    e.skrzydla.clear();
    e.ciagnij(fSkrzydlo, e.px(750, 0), e.px(750, 1500));
    EXPECT_EQ(e.okno.Ilosc_Pol(), 1);
    EXPECT_TRUE(e.skrzydla.empty());
}

TEST(RysLogika, ElementToolsAddToThePaneUnderTheMiddle)
{
    // gr, s and w are the expected GR_szpros, s_szpros and w_szpros of the new element.
    struct Case { int tool; QPoint a, b; TTypEl typ; int gr, s, w; };
    Edytor ref;
    const Case cases[] = {
        {fSzpros, ref.px(375, 0), ref.px(375, 1500), teSzprosZwykly, 15, 0, 0},
        {fPoprzeczka, ref.px(0, 750), ref.px(750, 750), teSzprosKonstr, 60, 0, 0},
        {fSiatkaSzprosow, ref.px(750, 1500), ref.px(0, 0), teSzprosPole, 15, 2, 2},
        {fPanel, ref.px(0, 750), ref.px(750, 1500), tePanel1, 0, 0, 0},
        {fStrzalka, ref.px(0, 750), ref.px(750, 750), teStrzalka, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Edytor e;
        e.lewaPolowa();
        // Baseline for the count, since drawing the sash has already taken a snapshot.
        const int undo = e.k.iloscCofniec();
        e.ciagnij(c.tool, c.a, c.b);
        const TPole& p = *e.okno.Pole[0];
        ASSERT_EQ(p.Ilosc_Elementow(), 1) << c.tool;
        const TElement& el = *p.Element[0];
        EXPECT_EQ(el.typElementu, c.typ);
        EXPECT_EQ(el.GR_szpros, c.gr);
        EXPECT_EQ(el.s_szpros, c.s);
        EXPECT_EQ(el.w_szpros, c.w);
        // This case is dragged from the bottom right corner to the top left, so ascending
        // coordinates show that the tool swapped the ends.
        if (c.tool == fSiatkaSzprosow) {
            EXPECT_LT(e.okno.Get_X(el.x1), e.okno.Get_X(el.x2)) << "ordered";
            EXPECT_LT(e.okno.Get_Y(el.y1), e.okno.Get_Y(el.y2));
        }
        EXPECT_EQ(e.k.element, 0);
        // Exactly one dialog call, for pane 0 and its element 0.
        EXPECT_EQ(e.elementy, (std::vector<std::pair<int, int>>{{0, 0}}));
        EXPECT_EQ(e.k.iloscCofniec(), undo + 1);
    }
    // Outside every pane: nothing, not even an undo snapshot.
    Edytor e;
    e.lewaPolowa();
    const int undo = e.k.iloscCofniec();
    // The middle of this drag is (1125, 750), in the right half, where no pane has been drawn.
    e.ciagnij(fSzpros, e.px(1125, 0), e.px(1125, 1500));
    EXPECT_EQ(e.k.iloscCofniec(), undo);
    EXPECT_TRUE(e.elementy.empty());
}

// Guards against opening the dialog for the last element in the list when the add itself was
// refused. The drag lies inside the pane, and both its ends snap to (750, 750), so the refusal
// comes from the empty rectangle and not from a missing pane.
TEST(RysLogika, RefusedElementOpensNoDialogForAnOlderOne)
{
    Edytor e;
    e.lewaPolowa();
    e.ciagnij(fPanel, e.px(0, 750), e.px(750, 1500));
    e.elementy.clear();
    // Start crossing = end crossing: the element is refused.
    e.ciagnij(fSiatkaSzprosow, e.px(700, 700), e.px(740, 740));
    EXPECT_EQ(e.okno.Pole[0]->Ilosc_Elementow(), 1);
    EXPECT_TRUE(e.elementy.empty());
}

TEST(RysLogika, RollerToolTakesItsDefaultsFromTheUserIni)
{
    Edytor e;
    // Written after the editor was opened, so the tool has to read the ini when it is used, not
    // once at the start.
    e.ini->writeInteger("Rys", "SkrzyniaRol", 180);
    e.ini->writeInteger("Rys", "WysPiora", 40);
    e.ciagnij(fRoleta, e.px(0, 0), e.px(1500, 750));
    ASSERT_EQ(e.okno.Ilosc_Pol(), 1);
    const TPole& p = *e.okno.Pole[0];
    EXPECT_EQ(p.typ, tpRoleta);
    EXPECT_EQ(p.wys_skrzyni, 180);
    // No key was written for the guide widths or the bottom bar, so 57, 59 and 51 are the values
    // used when the ini has no entry.
    EXPECT_EQ(p.szer_prow, 57);
    EXPECT_EQ(p.szer_prow_sr, 59);
    EXPECT_EQ(p.wys_piora, 40);
    EXPECT_EQ(p.wys_listwy_dolnej, 51);
    EXPECT_TRUE(p.lewa_krawedz_skrzyni && p.prawa_krawedz_skrzyni);
    EXPECT_EQ(p.prow_lewa, tprKrancowa);
    EXPECT_EQ(e.rolety, std::vector<int>{0});
    EXPECT_FALSE(e.k.stan().odbicie) << "a drawing with a roller shutter cannot be mirrored";
}

TEST(RysLogika, RefusedRollerOrPictureChangesNoExistingPane)
{
    Edytor e;
    e.lewaPolowa();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    e.obrazek = e.dir.filePath("a.png");
    // The picture has to be readable, so that only the rectangle can be the reason for the refusal
    // below.
    ASSERT_TRUE(img.save(e.obrazek));
    // The stream is compared as a whole, so a roller or picture setting written into the existing
    // sash would show up even in a field not checked by name.
    const QByteArray przed = strumien(e.okno);
    // Both rectangles lie on one X divider, which Add_Pole refuses.
    e.ciagnij(fRoleta, e.px(750, 0), e.px(750, 1500));
    e.ciagnij(fObrazek, e.px(750, 0), e.px(750, 1500));
    EXPECT_EQ(e.okno.Ilosc_Pol(), 1);
    EXPECT_EQ(e.okno.Pole[0]->wys_skrzyni, 0);
    EXPECT_EQ(e.okno.Pole[0]->pic, nullptr);
    EXPECT_TRUE(e.rolety.empty());
    EXPECT_TRUE(StreamsEqual(strumien(e.okno), przed));
}

TEST(RysLogika, PictureAndTextPanes)
{
    Edytor e;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    e.obrazek = e.dir.filePath("a.png");
    ASSERT_TRUE(img.save(e.obrazek));
    // Dragged from bottom left to top right: x already ascends while y has to be swapped. The pane
    // covers the top right quarter.
    e.ciagnij(fObrazek, e.px(750, 750), e.px(1500, 0));
    ASSERT_EQ(e.okno.Ilosc_Pol(), 1);
    EXPECT_EQ(e.okno.Pole[0]->typ, tpObrazek);
    ASSERT_TRUE(e.okno.Pole[0]->pic);
    EXPECT_FALSE(e.okno.Pole[0]->pic->isEmpty());
    EXPECT_EQ(e.okno.Pole[0]->pic->format(), StoredPicture::Format::Bmp) << "PNG is stored as BMP";

    // An unreadable file gives its message and adds nothing.
    QFile junk(e.dir.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Only the file name looks like a picture; the content has to be what decides.
    junk.write("not a picture");
    junk.close();
    e.obrazek = junk.fileName();
    e.ciagnij(fObrazek, e.px(0, 0), e.px(750, 750));
    EXPECT_EQ(e.okno.Ilosc_Pol(), 1);
    ASSERT_EQ(e.bledy.size(), 1);
    EXPECT_TRUE(e.bledy[0].contains("junk.jpg"));

    // A FIFO or a device named as the picture is refused at once with the
    // message, and the picture pane keeps its picture.
    testing_support::OutsideFiles outside;
    // Compared by address later, which shows that the picture object was not even replaced by an
    // equal one.
    const StoredPicture* had = e.okno.Pole[0]->pic.get();
    for (const auto& [what, name] : outside.hostile()) {
        e.obrazek = name;
        // Opening a FIFO for reading can block until something writes to it, so the check is on
        // returning promptly as well as on the refusal.
        testing_support::returnsAtOnce(what, [&] {
            e.ciagnij(fObrazek, e.px(0, 0), e.px(750, 750));
            // Selects the picture pane, so that Wlasciwosci tries the same name as a new picture
            // for an existing pane. This covers the second way a chosen file gets in.
            e.k.Skrzydlo = 0;
            e.k.Wlasciwosci();
        });
    }
    EXPECT_EQ(e.okno.Ilosc_Pol(), 1);
    EXPECT_EQ(e.okno.Pole[0]->pic.get(), had);
    // Includes the earlier message for junk.jpg, so four come from the loop.
    EXPECT_EQ(e.bledy.size(), 5);

    // A text pane may have no size; its dialog opens for it.
    e.ciagnij(fTekst, e.px(0, 0), e.px(0, 0));
    ASSERT_EQ(e.okno.Ilosc_Pol(), 2);
    EXPECT_EQ(e.okno.Pole[1]->typ, tpTekst);
    // Index 1, because the picture pane is still pane 0.
    EXPECT_EQ(e.teksty, std::vector<int>{1});
}

TEST(RysLogika, DividerToolMovesDeletesAndEdits)
{
    Edytor e;
    // Move the X divider at 750 to 600.
    e.k.UstawFunkcje(fPodzialy);
    e.k.MyszRuch(e.px(750, 300));
    // Hovering over a divider already changes the cursor and the hint, before a button is pressed.
    EXPECT_EQ(e.k.kursor, TKursorRys::PodzialPoziomy);
    EXPECT_TRUE(e.k.podpowiedzObrazu());
    e.k.MyszWcisnieta(e.px(750, 300), false);
    e.k.MyszRuch(e.px(600, 300));
    QPoint a, b;
    // While the button is down the rubber band is a line at the new position. Only its x is
    // checked, as an X divider is dragged.
    EXPECT_EQ(e.k.gumka(a, b), TRysLogika::Gumka::Linia);
    EXPECT_EQ(a.x(), e.px(600, 0).x());
    e.k.MyszPuszczona(e.px(600, 300));
    // idX needs an exact match, so this relies on 600 mm surviving the conversion to a pixel and
    // back at the editor's scale.
    EXPECT_NE(idX(e.okno, 600), 0);
    // The old position must be empty: the divider was moved, not copied.
    EXPECT_EQ(idX(e.okno, 750), 0);

    // The full width cannot be moved.
    e.k.MyszRuch(e.px(1500, 300));
    e.k.MyszWcisnieta(e.px(1500, 300), false);
    e.k.MyszPuszczona(e.px(1400, 300));
    EXPECT_NE(idX(e.okno, 1500), 0);

    // Right click: the divider dialog, position editable only inside.
    std::vector<std::pair<Twymiar_siatki, bool>> dialogi;
    // Plays the dialog: it records what it was offered and returns an edited copy. The position
    // changes only when ed allows it, while the dimension flag is set each time.
    e.k.edytujPodzial = [&](const Twymiar_siatki& d, bool ed) {
        dialogi.emplace_back(d, ed);
        Twymiar_siatki w = d;
        if (ed) w.v = 500;
        w.wymiar = true;
        return w;
    };
    e.k.MyszRuch(e.px(1500, 300));
    // The dialog opens on the press of the right button; no release is sent.
    e.k.MyszWcisnieta(e.px(1500, 300), true);
    e.k.MyszRuch(e.px(600, 300));
    e.k.MyszWcisnieta(e.px(600, 300), true);
    ASSERT_EQ(dialogi.size(), 2u);
    EXPECT_EQ(dialogi[0].first.v, 1500);
    EXPECT_FALSE(dialogi[0].second);
    EXPECT_EQ(dialogi[1].first.v, 600);
    EXPECT_TRUE(dialogi[1].second);
    // The full width keeps its position but still accepts the dimension flag.
    EXPECT_TRUE(e.okno.Get_wymiar_X(idX(e.okno, 1500)));
    ASSERT_NE(idX(e.okno, 500), 0);
    EXPECT_TRUE(e.okno.Get_wymiar_X(idX(e.okno, 500)));

    // Tool 8 deletes the divider near the click.
    e.klik(fUsunPodzial, e.px(500, 300));
    EXPECT_EQ(idX(e.okno, 500), 0);
    // Left are 0 and 1500, since 750 became 600, then 500, and has now been deleted.
    EXPECT_EQ(e.okno._siatka.X.size(), 2u);
    // The click is on the Y divider at 750 and 300 mm from the closest X divider, so the Y divider
    // is the one that goes.
    e.klik(fUsunPodzial, e.px(300, 750));
    EXPECT_EQ(e.okno.Get_Index_Y(750), 0);
}

TEST(RysLogika, FrameVertexTools)
{
    Edytor e;
    const size_t n = e.okno.Rama->punkty.size();
    e.ciagnij(fDodajPunkt, e.px(0, 0), e.px(750, 0));
    EXPECT_EQ(e.okno.Rama->punkty.size(), n + 1);
    EXPECT_TRUE(e.okno.Rama->pokaz_punkty);
    e.ciagnij(fPrzesunPunkt, e.px(750, 0), e.px(750, 750));
    // The search takes divider ids, not mm, and a result of 0 or more is the index of the vertex
    // found.
    EXPECT_GE(ZnajdzPunktRamy(e.okno, idX(e.okno, 750), idY(e.okno, 750)), 0);
    e.klik(fUsunPunkt, e.px(750, 750));
    EXPECT_EQ(e.okno.Rama->punkty.size(), n);
    // The vertex tools turn the display of frame points on; going back to the pointer must turn it
    // off again.
    e.k.UstawFunkcje(fWskaznik);
    EXPECT_FALSE(e.okno.Rama->pokaz_punkty);
}

TEST(RysLogika, UndoGivesBackTheDrawingByteForByte)
{
    Edytor e;
    // Holds the stream before each operation, so entry i is what undoing operation i must bring
    // back. The mirroring at the end needs no entry of its own, as it is undone first and leads to
    // the last one.
    std::vector<QByteArray> stany{strumien(e.okno)};
    e.lewaPolowa(tpURL);
    stany.push_back(strumien(e.okno));
    e.ciagnij(fSiatkaSzprosow, e.px(0, 0), e.px(750, 750));
    stany.push_back(strumien(e.okno));
    e.k.Ksztalt(toLuk);
    stany.push_back(strumien(e.okno));
    e.k.Odbicie();
    EXPECT_TRUE(e.k.Zmieniony());
    // Walks backwards through four operations: mirror, shape, bar grid, sash. After the fourth
    // undo the drawing equals the first entry.
    for (int i = int(stany.size()) - 1; i >= 0; --i) {
        e.k.Cofnij();
        EXPECT_TRUE(StreamsEqual(strumien(e.okno), stany[size_t(i)])) << i;
    }
    EXPECT_FALSE(e.k.Zmieniony()) << "back where the editor opened";
    EXPECT_FALSE(e.k.stan().cofnij);
}

TEST(RysLogika, NewDrawingClearsUndo)
{
    Edytor e;
    e.lewaPolowa();
    EXPECT_TRUE(e.k.stan().cofnij);
    e.k.NowyRysunek(1200, 1400);
    EXPECT_EQ(e.okno.Ilosc_Pol(), 0);
    EXPECT_EQ(e.okno.szerokosc, 1200);
    EXPECT_FALSE(e.k.stan().cofnij);
    const QByteArray s = strumien(e.okno);
    // Undo with nothing to undo must leave the drawing as it is.
    e.k.Cofnij();
    EXPECT_TRUE(StreamsEqual(strumien(e.okno), s));
}

TEST(RysLogika, SizeEdits)
{
    platform::RecordingMessageService msg;
    Edytor e;
    // Without its own error callback the controller reports through the message service, where
    // this test counts the messages.
    e.k.blad = nullptr;
    // A width of 50 is accepted but becomes 1000, while the height of 1400 is taken as typed.
    EXPECT_TRUE(e.k.Wymiar("50", "1400"));
    EXPECT_EQ(e.okno.szerokosc, 1000);
    EXPECT_EQ(e.okno.wysokosc, 1400);
    EXPECT_EQ(e.k.iloscCofniec(), 1);
    EXPECT_TRUE(e.k.Wymiar("1000", "1400"));
    EXPECT_EQ(e.k.iloscCofniec(), 1) << "same size: nothing";

    // Junk and a size the model refuses change nothing and keep undo.
    for (int x = 1; x <= 110; ++x)
        e.okno.Add_X(x * 5);
    const QByteArray przed = strumien(e.okno);
    struct Case { const char* s; const char* w; };
    // In each case one of the two values is good, so a bad one has to stop both. The long height
    // does not fit in a 32-bit int.
    for (const Case c : {Case{"12a", "1400"}, Case{"", "1400"}, Case{"1200", "9999999999999"}, Case{"105", "1400"}}) {
        msg.messages.clear();
        EXPECT_FALSE(e.k.Wymiar(c.s, c.w)) << c.s;
        ASSERT_EQ(msg.messages.size(), 1u) << c.s;
        EXPECT_TRUE(StreamsEqual(strumien(e.okno), przed));
        EXPECT_EQ(e.k.iloscCofniec(), 1);
    }
}

TEST(RysLogika, FilesAndTheChangeTest)
{
    platform::RecordingMessageService msg;
    Edytor e;
    e.lewaPolowa(tpURP);
    const QString fn = e.dir.filePath("a.rys");
    ASSERT_TRUE(e.k.ZapiszPlik(fn));
    const QByteArray zapisany = strumien(e.okno);

    Edytor f;
    EXPECT_TRUE(f.k.WczytajPlik(fn));
    // A round trip: what was saved and loaded again must save to the same bytes.
    EXPECT_TRUE(StreamsEqual(strumien(f.okno), zapisany));
    EXPECT_TRUE(f.k.Zmieniony()) << "loading a file is a change since opening";
    EXPECT_FALSE(f.k.stan().cofnij);
    EXPECT_EQ(f.k.Skrzydlo, 0) << "the last pane is selected";

    // A file that is not a drawing, and a save that fails.
    QFile junk(e.dir.filePath("junk.rys"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The length is given because the data contains a zero byte, which would otherwise end the
    // string after one character.
    junk.write("\x07\x00junk", 6);
    junk.close();
    // Gives the editor an undo step and a new pane that a failed load could lose.
    f.lewaPolowa();
    const QByteArray przed = strumien(f.okno);
    const int undo = f.k.iloscCofniec();
    EXPECT_FALSE(f.k.WczytajPlik(junk.fileName()));
    EXPECT_FALSE(f.k.WczytajPlik(e.dir.filePath("missing.rys")));
    EXPECT_FALSE(f.k.ZapiszPlik(e.dir.filePath("no/such/folder/a.rys")));
    // One message for each failure: the wrong content, the missing file and the folder that does
    // not exist.
    EXPECT_EQ(f.bledy.size(), 3);
    EXPECT_TRUE(StreamsEqual(strumien(f.okno), przed));
    EXPECT_EQ(f.k.iloscCofniec(), undo);
}

TEST(RysLogika, ClosingAsksOnlyWhenChanged)
{
    struct Case { platform::MessageAnswer a; bool zamyka; bool zapisac; };
    for (const Case c : {Case{platform::MessageAnswer::Yes, true, true},
                         Case{platform::MessageAnswer::No, true, false},
                         Case{platform::MessageAnswer::Cancel, false, false}}) {
        platform::RecordingMessageService msg;
        // The answer is queued before Zamknij asks, so the question returns at once.
        msg.answers.push_back(c.a);
        Edytor e;
        e.lewaPolowa();
        EXPECT_EQ(e.k.Zamknij(), c.zamyka);
        ASSERT_EQ(msg.questions.size(), 1u);
        EXPECT_EQ(msg.questions[0].text, "Zapisac rysunek?");
        EXPECT_EQ(msg.questions[0].caption, "ZORVA 500");
        // Closing and saving are separate results. Yes closes and asks for a save, No closes
        // without one, and Cancel keeps the editor open and sets neither flag.
        EXPECT_EQ(e.k.zapisacZmiany, c.zapisac);
        EXPECT_EQ(e.okno.bylaZmiana, c.zapisac);
    }
}

TEST(RysLogika, ButtonStatesAndOrdering)
{
    Edytor e;
    EXPECT_FALSE(e.k.stan().elementy);
    e.k.Ksztalt(toNic);
    EXPECT_FALSE(e.k.stan().punktyRamy);
    EXPECT_EQ(e.k.stan().ksztalt, toNic);
    e.k.Ksztalt(toKwadrat);
    EXPECT_TRUE(e.k.stan().punktyRamy);
    e.lewaPolowa();
    EXPECT_TRUE(e.k.stan().elementy);
    EXPECT_TRUE(e.k.stan().odbicie);
    e.ciagnij(fPanel, e.px(0, 0), e.px(750, 750));
    EXPECT_FALSE(e.k.stan().naWierzch) << "one element";
    e.ciagnij(fPanel, e.px(0, 750), e.px(750, 1500));
    // Both panels were added with the same type, so one is changed to make the order visible. The
    // element added last is the selected one.
    e.okno.Pole[0]->Element[1]->typElementu = tePanel3;
    EXPECT_TRUE(e.k.stan().naWierzch);
    EXPECT_TRUE(e.k.popupKolejnosc());
    // Sending to the back moves the element to index 0, and the selection follows the element, not
    // the old index.
    e.k.PodSpod();
    EXPECT_EQ(e.k.element, 0);
    EXPECT_EQ(e.okno.Pole[0]->Element[0]->typElementu, tePanel3);
    e.k.NaWierzch();
    EXPECT_EQ(e.k.element, 1);
    EXPECT_EQ(e.okno.Pole[0]->Element[1]->typElementu, tePanel3);

    // Next / previous walk elements, then panes.
    e.ciagnij(fSkrzydlo, e.px(750, 0), e.px(1500, 1500));
    // Starts from pane 0 with no element selected. The three steps forward go to element 0,
    // element 1 and then pane 1 without an element.
    e.k.Skrzydlo = 0;
    e.k.element = -1;
    e.k.Nastepny();
    EXPECT_EQ(e.k.element, 0);
    e.k.Nastepny();
    e.k.Nastepny();
    EXPECT_EQ(e.k.Skrzydlo, 1);
    EXPECT_EQ(e.k.element, -1);
    e.k.Poprzedni();
    EXPECT_EQ(e.k.Skrzydlo, 0);
    // Going back from a pane without a selected element lands on the last element of the pane
    // before it.
    EXPECT_EQ(e.k.element, 1);
    EXPECT_TRUE(e.okno.Pole[0]->Element[1]->aktywny);

    // Delete the element, then the pane.
    e.k.Usun();
    EXPECT_EQ(e.okno.Pole[0]->Ilosc_Elementow(), 1);
    e.k.element = -1;
    e.k.Usun();
    EXPECT_EQ(e.okno.Ilosc_Pol(), 1);
    e.k.UsunWszystkie();
    EXPECT_EQ(e.okno.Ilosc_Pol(), 0);
    EXPECT_EQ(e.k.Skrzydlo, -1);
}

TEST(RysLogika, LibraryDrawingTakesTheCurrentSize)
{
    Edytor src;
    src.lewaPolowa(tpURL);
    // The stored drawing has a different size and shape from the target, so both axes need
    // scaling, in different proportions.
    ASSERT_TRUE(src.k.Wymiar("1000", "2000"));
    Edytor e;
    e.k.ZBiblioteki(strumien(src.okno), 1500, 1500);
    EXPECT_EQ(e.okno.szerokosc, 1500);
    EXPECT_EQ(e.okno.wysokosc, 1500);
    ASSERT_EQ(e.okno.Ilosc_Pol(), 1);
    EXPECT_EQ(e.okno.Pole[0]->typ, tpURL);
    EXPECT_FALSE(e.k.stan().cofnij);
}

TEST(RysLogika, CursorPosition)
{
    Edytor e;
    EXPECT_EQ(e.k.pozycja(e.px(750, 300)), "X: 750 mm  Y: 300 mm");
    // This is the raw pixel (0, 0) of the view, not px(0, 0) of the drawing, and it must still
    // read as 0 mm on both axes.
    EXPECT_EQ(e.k.pozycja(QPoint(0, 0)), "X: 0 mm  Y: 0 mm");
}

// ---- Rules of the property dialogs -----------------------------------------------

TEST(RysRegulyDialogow, PaneIdAfterEditing)
{
    Edytor e;
    e.lewaPolowa();
    e.ciagnij(fSkrzydlo, e.px(750, 0), e.px(1500, 1500));
    ASSERT_EQ(e.okno.Pole[0]->ID, "A");
    ASSERT_EQ(e.okno.Pole[1]->ID, "B");
    struct Case { int pole; const char* wpisane; const char* wynik; };
    const Case cases[] = {
        {0, "A", "A"},      // its own ID stays
        {0, " a ", "A"},
        {0, "K", "K"},      // free
        {0, "B", "C"},      // another pane's: the first free letter
        {0, "", "C"},
        {1, "b1", "B1"},
    };
    // The IDs in the drawing must not change between cases. If "K" had been written to pane 0, the
    // next case would find A free and give A, not C.
    for (const Case& c : cases)
        EXPECT_EQ(IdPolaPoEdycji(e.okno, c.pole, c.wpisane), c.wynik) << c.wpisane;
}

TEST(RysRegulyDialogow, KindHandleMullionAndBarWidth)
{
    // A handle that suits the new type stays, one that does not is replaced by that type's own,
    // and a pane without a handle does not gain one.
    EXPECT_EQ(KlamkaPoZmianie(tpRP, tkLewo), tkLewo);
    EXPECT_EQ(KlamkaPoZmianie(tpU, tkPrawo), tkGora);
    EXPECT_EQ(KlamkaPoZmianie(tpU, tkBrak), tkBrak);
    EXPECT_EQ(KlamkaPoZmianie(tpS, tkPrawo), tkBrak);
    for (int t = 0; t <= kTypPolaMax; ++t) {
        EXPECT_EQ(SlupekPrzyZmianie(TTypPola(t)), t >= 6 && t <= 13) << t;
        // Opening the dialog also allows the mullion for tpGL and tpGP, which a change of type
        // does not.
        EXPECT_EQ(SlupekPrzyOtwarciu(TTypPola(t)), (t >= 6 && t <= 13) || t == tpGL || t == tpGP) << t;
    }
    Edytor e;
    // A bar width of 5 is raised to 15, while 30 is kept.
    EXPECT_EQ(SzerokoscSzprosu(e.okno, 5), 15);
    EXPECT_EQ(SzerokoscSzprosu(e.okno, 30), 30);
}

TEST(RysRegulyDialogow, RollerBoxHeightMovesItsDividerWithoutAMessage)
{
    QStringList komunikaty;
    Edytor e;
    e.okno.komunikat = [&](int, const QString& t) { komunikaty << t; };
    e.ciagnij(fRoleta, e.px(0, 0), e.px(1500, 750));
    ASSERT_EQ(e.okno.Pole[0]->wys_skrzyni, 162);
    e.okno.OdswiezOkno();
    // The id is kept, because the position it stands for is about to change from 162 to 200.
    const int idSkrzyni = e.okno.Get_Index_Y(162);
    ASSERT_NE(idSkrzyni, 0);
    // A sash below the box uses the box divider.
    ASSERT_GE(e.okno.Add_Pole(idX(e.okno, 0), idSkrzyni, idX(e.okno, 1500), idY(e.okno, 750), tpS), 0);
    UstawWysokoscSkrzyni(e.okno, 0, 200);
    e.okno.OdswiezOkno();
    EXPECT_TRUE(komunikaty.isEmpty());
    EXPECT_EQ(e.okno.Get_Y(idSkrzyni), 200);
    // Nothing may stay behind at 162, or the grid would have both the old and the new box line.
    EXPECT_EQ(e.okno.Get_Index_Y(162), 0);
    EXPECT_EQ(e.okno.Pole[1]->y1, idSkrzyni) << "box and sash stay together";
    EXPECT_EQ(e.okno.Pole[0]->wys_skrzyni, 200);
    EXPECT_EQ(e.okno.Pole[1]->wys_skrzyni, 200);
}

// ---- Rules of the drawing library ----------------------------------------------------

#include "drawing/RysBaza.h"

TEST(RysBazaReguly, MessagesKeysAndTheChoosersFilter)
{
    // A null expectation means that the function is not checked for that server text.
    struct Case { const char* serwer; const char* rysunek; const char* nazwa; };
    const Case cases[] = {
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_RYS\" on table \"RYS\"",
         "Rysunek o tym symbolu już istnieje.", nullptr},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_RYS_NAZWA\" on table \"RYS_NAZWA\"", nullptr,
         "Nazwa w wybranym języku już istnieje.\r\rviolation of PRIMARY or UNIQUE KEY constraint \"PK_RYS_NAZWA\" on table \"RYS_NAZWA\""},
        {"exception 3 RYSNAZWA_UNIQUE Rysunek o tej nazwie już istnieje.", nullptr,
         "Rysunek o tej nazwie już istnieje."},
        {"lock conflict on no wait transaction", "lock conflict on no wait transaction",
         "lock conflict on no wait transaction"},
    };
    for (const Case& c : cases) {
        if (c.rysunek) EXPECT_EQ(KomunikatBleduRysunku(c.serwer), QString::fromUtf8(c.rysunek));
        if (c.nazwa) EXPECT_EQ(KomunikatBleduNazwy(c.serwer), QString::fromUtf8(c.nazwa));
    }
    // The argument 0 gives a message and 1 gives none, so an empty optional means there is nothing
    // to report.
    EXPECT_EQ(BrakNazwyRysunku(0).value_or(""), "Nie podano nazwy rysunku.");
    EXPECT_FALSE(BrakNazwyRysunku(1).has_value());
    EXPECT_EQ(KlawiszSymbolu(' '), QChar('_'));
    EXPECT_EQ(KlawiszSymbolu('a'), QChar('A'));
    EXPECT_EQ(KlawiszSymbolu('7'), QChar('7'));
    EXPECT_TRUE(SqlWyboru(false).endsWith("ORDER BY NAZWA"));
    const QString f = SqlWyboru(true);
    EXPECT_TRUE(f.endsWith("ORDER BY NAZWA"));
    // The filter has to come before the sorting clause for the SQL to be valid.
    EXPECT_LT(f.indexOf(":SYS_SYMBOL"), f.indexOf("ORDER BY"));
    EXPECT_FALSE(f.contains('\'')) << "values are bound, never spliced";
}
