// The pane, divider, element and window property dialogs driven through their
// widgets from inside their modal loops, with the drawing repainted live behind them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "common/Common.h"
#include "drawing/Layout.h"
#include "drawing/RysLogika.h"
#include "drawing/UWokna.h"
#include "drawing/Uokno.h"
#include "drawing/Uskrzydlo.h"
#include "platform/ini/IniFile.h"
#include "support/GdyPokazany.h"

using testing_support::gdyPokazany;

namespace {

// Counts repaints, so a test sees that a control repainted at once.
struct Licznik : OknoPainter {
    int ile = 0;
    // Draws nothing, so the model can be repainted without a canvas. Tests compare the count
    // before and after one action with greater-than, since one action may cause several repaints.
    void OdswiezOkno(TOkno&) override { ++ile; }
};

// Turns an X position into a divider id by exact match. It gives 0 when no divider stands there,
// so a caller has to name a position the grid already has.
int idX(const TOkno& o, int v)
{
    for (const auto& d : o._siatka.X)
        if (d.v == v) return d.id;
    return 0;
}

// A 1500 by 1500 window with a counting painter and its own settings file, so what the dialogs
// store as defaults stays out of the user's real settings.
struct Rysunek {
    TOkno o;
    Licznik licznik;
    QTemporaryDir dir;
    // Initialised before the constructor body replaces UserIni, so it holds the earlier settings
    // that the destructor puts back.
    std::shared_ptr<platform::IniFile> staryIni = UserIni;
    Rysunek()
    {
        TRysLogika::InicjujOkno(o, 1500, 1500);
        o.painter = &licznik;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
    }
    ~Rysunek()
    {
        // Runs before the members are destroyed, so UserIni no longer points at the temporary
        // settings when dir removes its folder.
        UserIni = staryIni;
    }
    // Takes positions, but Add_Pole wants divider ids, so each corner is looked up first. The
    // result is the pane's index in Pole. The repaint brings the model up to date before a dialog
    // is opened on it.
    int pole(int x1, int y1, int x2, int y2, TTypPola t)
    {
        const int i = o.Add_Pole(idX(o, x1), o.Get_Index_Y(y1), idX(o, x2), o.Get_Index_Y(y2), t);
        o.OdswiezOkno();
        return i;
    }
};

} // namespace

TEST(RysDialogi, SashPageShowsTheKindAndKindButtonsFollowTheRules)
{
    Rysunek r;
    const int a = r.pole(0, 0, 750, 1500, tpUD);
    const int b = r.pole(750, 0, 1500, 1500, tpNULL);
    // The script has to be registered before the call that opens the dialog: EditSashPane does not
    // return until the dialog closes, so the checks and the closing click run from inside its
    // modal loop.
    gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
        EXPECT_TRUE(d.Skrzydlo_tab->isVisible());
        EXPECT_TRUE(d.rodzaje->button(tpUD)->isChecked());
        // button() gives a null pointer for an id the group does not have, so this checks that the
        // kind is not offered here, not merely that it is unchecked.
        EXPECT_FALSE(d.rodzaje->button(tpRoleta)) << "no roller among the kinds";
        EXPECT_EQ(d.rodzaje->buttons().size(), 27);
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    EditSashPane(r.o, a, nullptr);
    gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
        // A pane of kind tpNULL still opens the sash page, but line thickness and handle cannot be
        // set for it.
        EXPECT_TRUE(d.rodzaje->button(tpNULL)->isChecked());
        EXPECT_FALSE(d.gruba_cb->isEnabled());
        EXPECT_FALSE(d.Klamka_CB->isEnabled());
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    EditSashPane(r.o, b, nullptr);

    // Kind changes: handle and movable mullion.
    struct Case { TTypPola z; TTypKlamki klamka; bool slupek; TTypPola na; TTypKlamki wynik; bool slupekPo; };
    // Each row gives the starting kind, handle and mullion, the kind clicked, then the handle and
    // mullion expected afterwards. In the second row a tkPrawo handle turns into tkGora when tpRl
    // becomes tpU, while tkBrak stays tkBrak throughout. The last two rows differ only in the new
    // kind: tpS drops the movable mullion, tpPL keeps it.
    const Case cases[] = {
        {tpRl, tkLewo, false, tpRP, tkLewo, false},
        {tpRl, tkPrawo, false, tpU, tkGora, false},
        {tpRl, tkBrak, false, tpRP, tkBrak, false},
        {tpRl, tkBrak, true, tpS, tkBrak, false},
        {tpRl, tkBrak, true, tpPL, tkBrak, true},
    };
    for (const Case& c : cases) {
        // The pane is set directly before each dialog, so a row does not depend on what the
        // previous one left behind.
        r.o.Pole[a]->typ = c.z;
        r.o.Pole[a]->klamka = c.klamka;
        r.o.Pole[a]->slupek_ruchomy = c.slupek;
        gdyPokazany<TFskrzydlo>([&](TFskrzydlo& d) {
            EXPECT_EQ(d.Klamka_CB->currentIndex(), c.klamka);
            // Read just before the click, so repaints made while the dialog was opening do not
            // count.
            const int przed = r.licznik.ile;
            QTest::mouseClick(d.rodzaje->button(c.na), Qt::LeftButton);
            EXPECT_GT(r.licznik.ile, przed) << "repainted at once";
            EXPECT_EQ(d.Klamka_CB->currentIndex(), c.wynik);
            // Whether the mullion box is enabled depends on the new kind alone, not on whether the
            // pane had a mullion before.
            EXPECT_EQ(d.slupek_cb->isEnabled(), SlupekPrzyZmianie(c.na));
            QTest::mouseClick(d.ok_btn, Qt::LeftButton);
        });
        EditSashPane(r.o, a, nullptr);
        // The combo was checked while the dialog was open; this checks that the pane itself holds
        // the same result after closing.
        EXPECT_EQ(r.o.Pole[a]->typ, c.na);
        EXPECT_EQ(r.o.Pole[a]->klamka, c.wynik);
        EXPECT_EQ(r.o.Pole[a]->slupek_ruchomy, c.slupekPo);
    }
}

TEST(RysDialogi, SashPageControlsWriteAtOnce)
{
    Rysunek r;
    const int a = r.pole(0, 0, 750, 1500, tpRP);
    gdyPokazany<TFskrzydlo>([&](TFskrzydlo& d) {
        d.gruba_cb->click();
        d.symbol_cb->click();
        d.zaluzja_cb->click();
        d.sito_cb->click();
        d.pokazID_cb->click();
        d.Klamka_CB->setCurrentIndex(tkDol);
        QTest::keyClicks(d.opis_Edit, "abc");
        EXPECT_EQ(r.o.Pole[a]->tekst, "abc") << "the description follows every key";
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    // These reads come after the script is registered but before it runs, so they hold the state
    // before the clicks. The reference p stays on the same pane and shows the new values
    // afterwards. Thick line and symbol are compared with their old values, so the test does not
    // depend on their defaults.
    const TPole& p = *r.o.Pole[a];
    const bool gruba = p.GrubaLinia, symbol = p.symbol;
    EditSashPane(r.o, a, nullptr);
    EXPECT_NE(p.GrubaLinia, gruba);
    EXPECT_NE(p.symbol, symbol);
    // Checked for true after a single click, so these three boxes have to start cleared in a new
    // pane.
    EXPECT_TRUE(p.Zaluzja);
    EXPECT_TRUE(p.Sito);
    EXPECT_TRUE(p.pokaz_id);
    EXPECT_EQ(p.klamka, tkDol);
}

TEST(RysDialogi, IdEditKeepsThePanesOwnId)
{
    Rysunek r;
    const int a = r.pole(0, 0, 750, 1500, tpS);
    // This pane is here only to occupy an ID, so its index is not kept.
    r.pole(750, 0, 1500, 1500, tpS);
    struct Case { const char* wpisane; const char* wynik; };
    // The pane under edit is A. Typing A again is no clash with itself. Typing b is raised to B,
    // which the other pane holds, so the result is C; an empty entry gives C as well. In x! the
    // sign is dropped and the letter raised, leaving X.
    for (const Case c : {Case{"A", "A"}, Case{"b", "C"}, Case{"", "C"}, Case{"x!", "X"}, Case{"A", "A"}}) {
        gdyPokazany<TFskrzydlo>([&](TFskrzydlo& d) {
            d.ID_Edit->clear();
            QTest::keyClicks(d.ID_Edit, c.wpisane);
            QTest::keyClick(d.ID_Edit, Qt::Key_Return);
            EXPECT_EQ(d.ID_Edit->text(), c.wynik);
        });
        // Put back before every dialog, because the previous case may have left C or X in the
        // pane.
        r.o.Pole[a]->ID = "A";
        EditSashPane(r.o, a, nullptr);
        EXPECT_EQ(r.o.Pole[a]->ID, c.wynik) << c.wpisane;
    }
}

TEST(RysDialogi, RollerPageMovesTheBoxDividerAndKeepsTheDefaults)
{
    Rysunek r;
    QStringList komunikaty;
    // Collects the messages the drawing raises; the list has to be still empty after the box
    // divider has moved.
    r.o.komunikat = [&](int, const QString& t) { komunikaty << t; };
    const int rol = r.pole(0, 0, 1500, 750, tpRoleta);
    // Pole holds pointers, so this reference still names the roller after the sash is added
    // further down.
    TPole& p = *r.o.Pole[rol];
    p.wys_skrzyni = 162;
    r.o.OdswiezOkno();
    // The repaint after setting wys_skrzyni puts a Y divider at 162. Its id is kept, because the
    // position is about to change while the id has to stay.
    const int idSkrzyni = r.o.Get_Index_Y(162);
    ASSERT_NE(idSkrzyni, 0);
    // The sash below the box uses the box divider.
    ASSERT_GE(r.o.Add_Pole(idX(r.o, 0), idSkrzyni, idX(r.o, 1500), r.o.Get_Index_Y(750), tpS), 0);
    gdyPokazany<TFskrzydlo>([&](TFskrzydlo& d) {
        EXPECT_TRUE(d.Roleta_tab->isVisible());
        EXPECT_TRUE(d.ID_Panel->isVisible()) << "the ID panel moves onto the roller page";
        EXPECT_EQ(d.skrzynia_Edit->value(), 162);
        d.SkrzyniaLewa_cb->click();
        d.ProwPrawa_RG->button(tprSrodkowa)->click();
        d.naped_cb->setCurrentIndex(nPrawy);
        EXPECT_EQ(p.prow_prawa, tprSrodkowa) << "written at once";
        EXPECT_EQ(p.naped, nPrawy);
        // Two timings meet in this dialog: the guide and drive choices above reach the pane at
        // once, while these two sizes wait until the dialog closes.
        d.skrzynia_Edit->setValue(200);
        d.prowadnica_Edit->setValue(60);
        EXPECT_EQ(p.wys_skrzyni, 162) << "sizes are taken when the dialog closes";
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    EditRollerPane(r.o, rol, nullptr);
    r.o.OdswiezOkno();
    EXPECT_EQ(p.wys_skrzyni, 200);
    EXPECT_EQ(p.szer_prow, 60);
    // The same id now stands at 200 and nothing is left at 162, so the divider was moved, not
    // joined by a second one. The sash that uses this id therefore follows the box.
    EXPECT_EQ(r.o.Get_Y(idSkrzyni), 200);
    EXPECT_EQ(r.o.Get_Index_Y(162), 0);
    EXPECT_TRUE(komunikaty.isEmpty());
    // A missing key would read as 0, so 200 and 60 show that the sizes were stored. The two
    // heights below were not edited, so they are compared with the pane's own values.
    EXPECT_EQ(UserIni->readInteger("Rys", "SkrzyniaRol", 0), 200);
    EXPECT_EQ(UserIni->readInteger("Rys", "SzerProw", 0), 60);
    EXPECT_EQ(UserIni->readInteger("Rys", "WysPiora", 0), p.wys_piora);
    EXPECT_EQ(UserIni->readInteger("Rys", "WysListwy", 0), p.wys_listwy_dolnej);
}

TEST(RysDialogi, DividerAndTextPages)
{
    // The divider page needs no drawing: it takes a divider by itself and returns the edited one.
    Twymiar_siatki s;
    s.id = 7;
    s.v = 750;
    gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
        EXPECT_TRUE(d.wymiar_edit->isEnabled());
        // Selecting first makes the typed digits replace 750 instead of being inserted into it.
        d.wymiar_edit->selectAll();
        QTest::keyClicks(d.wymiar_edit, "600");
        d.wymiar_CB->click();
        QTest::keyClick(d.wymiar_edit, Qt::Key_Return);
    });
    const Twymiar_siatki w = EditGridDimension(s, true);
    // The id comes back unchanged, so the caller can tell which divider the new position belongs
    // to.
    EXPECT_EQ(w.id, 7);
    EXPECT_EQ(w.v, 600);
    EXPECT_TRUE(w.wymiar);
    gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
        EXPECT_FALSE(d.wymiar_edit->isEnabled());
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    // With false as the second argument the position is locked, and the value passed in comes back
    // as it was.
    s.v = 1500;
    EXPECT_EQ(EditGridDimension(s, false).v, 1500);

    Rysunek r;
    const int t = r.pole(0, 0, 750, 750, tpTekst);
    gdyPokazany<TFskrzydlo>([&](TFskrzydlo& d) {
        EXPECT_TRUE(d.Tekst_tab->isVisible());
        QTest::keyClicks(d.tekst_Edit, "Okno");
        QTest::keyClick(d.tekst_Edit, Qt::Key_Return);
        EXPECT_EQ(r.o.Pole[t]->tekst, "Okno") << "written when the edit is left";
    });
    EditTextPane(r.o, t, nullptr);
    EXPECT_EQ(r.o.Pole[t]->tekst, "Okno");
}

TEST(RysDialogi, ElementPages)
{
    Rysunek r;
    const int a = r.pole(0, 0, 1500, 1500, tpS);
    TPole& p = *r.o.Pole[a];
    // The pane's corners are divider ids, not positions: they are passed to Add_Element together
    // with srodek, which comes from Get_Index_Y.
    const int x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
    const int panel = p.Add_Element(x1, y1, x2, y2, tePanel1, 0, 0, 0);
    const int srodek = r.o.Get_Index_Y(750);
    // The same Y id at both ends makes the bar horizontal, at half height.
    const int szpros = p.Add_Element(x1, srodek, x2, srodek, teSzprosZwykly, 15, 0, 0);
    const int siatka = p.Add_Element(x1, y1, x2, y2, teSzprosPole, 15, 2, 2);
    const int strzalka = p.Add_Element(x1, srodek, x2, srodek, teStrzalka, 1, 0, 0);
    // The results are used as indexes into Element below, so a refused element has to stop the
    // test here.
    ASSERT_TRUE(panel >= 0 && szpros >= 0 && siatka >= 0 && strzalka >= 0);

    gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
        EXPECT_TRUE(d.panele[0]->isChecked());
        // The buttons follow the order of the panel types: button 0 stands for tePanel1, button 2
        // for tePanel3.
        QTest::mouseClick(d.panele[2], Qt::LeftButton);
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    EditPaneElement(tePanel1, r.o, a, panel);
    EXPECT_EQ(p.Element[panel]->typElementu, tePanel3);

    // The bar was created 15 wide, below this limit. The spin box takes GL as its minimum, so 5 is
    // raised to 20 while 40 passes unchanged.
    r.o.GL = 20;
    gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
        EXPECT_EQ(d.szerokosc1_Edit->minimum(), 20) << "never below the glazing bead";
        d.szerokosc1_Edit->setValue(5);
        EXPECT_EQ(d.szerokosc1_Edit->value(), 20);
        d.szerokosc1_Edit->setValue(40);
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    EditPaneElement(teSzprosZwykly, r.o, a, szpros);
    EXPECT_EQ(p.Element[szpros]->GR_szpros, 40);

    struct Case { TTypokna ksztalt; bool promien; };
    // The radial option is open for toLuk and toKolo only; the flat arch toLukPlaski is treated
    // like the rectangle.
    for (const Case c : {Case{toKwadrat, false}, Case{toLuk, true}, Case{toKolo, true}, Case{toLukPlaski, false}}) {
        r.o.setTypOkna(c.ksztalt);
        gdyPokazany<TFskrzydlo>([&](TFskrzydlo& d) {
            EXPECT_EQ(d.promien_Cb->isEnabled(), c.promien);
            const int przed = r.licznik.ile;
            d.s_Szpros_edit->setValue(3);
            EXPECT_GT(r.licznik.ile, przed);
            d.w_Szpros_edit->clear();
            QTest::keyClicks(d.w_Szpros_edit, "4");
            d.szerokosc_edit->setValue(25);
            if (c.promien)
                d.promien_Cb->click();
            QTest::mouseClick(d.ok_btn, Qt::LeftButton);
        });
        // Resets what the previous shape left. With s_szpros still at 3, setValue(3) would change
        // nothing, the spin box would send no signal and the repaint check would fail. The type
        // may also have been left as teSzprosProm.
        p.Element[siatka]->typElementu = teSzprosPole;
        p.Element[siatka]->s_szpros = 2;
        EditPaneElement(teSzprosPole, r.o, a, siatka);
        const TElement& e = *p.Element[siatka];
        EXPECT_EQ(e.s_szpros, 3);
        EXPECT_EQ(e.w_szpros, 4);
        EXPECT_EQ(e.GR_szpros, 25);
        EXPECT_EQ(e.typElementu, c.promien ? teSzprosProm : teSzprosPole);
    }

    gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
        EXPECT_EQ(d.windowTitle(), "<--->");
        // The choice is stored as text in the element's wymiar, not as an index: entry 1 gives
        // 1/2.
        d.strzalka_cb->setCurrentIndex(1);
        QTest::mouseClick(d.ok_btn, Qt::LeftButton);
    });
    EditPaneElement(teStrzalka, r.o, a, strzalka);
    EXPECT_EQ(p.Element[strzalka]->wymiar, "1/2");
}

TEST(RysDialogi, WindowPropertiesApplyWhenAnEditIsLeft)
{
    Rysunek r;
    gdyPokazany<TFWOkna>([&](TFWOkna& d) {
        // Focus changes reach widgets only in an active window. Without this, moving on to GO_edit
        // would not count as leaving GS_Edit, and the typed 20 would not be applied.
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.GS_Edit->value(), 10);
        EXPECT_EQ(d.WymiarSize_Edit->value(), r.o.Wymiar_Size);
        d.GS_Edit->setFocus();
        d.GS_Edit->selectAll();
        QTest::keyClicks(d.GS_Edit, "20");
        // Taken after the typing and before the focus moves, so the repaint counted is the one
        // caused by leaving the edit.
        const int przed = r.licznik.ile;
        d.GO_edit->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(r.o.GS, 20) << "no OK needed";
        EXPECT_GT(r.licznik.ile, przed);
        // Unlike the typed value above, this one is expected in the model straight after setValue,
        // with no change of focus.
        d.WymiarSize_Edit->setValue(12);
        EXPECT_EQ(r.o.Wymiar_Size, 12);
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(d.zamknij_btn, Qt::LeftButton);
    });
    EditWindowProperties(r.o, nullptr);
    EXPECT_EQ(UserIni->readInteger("RYS", "fontsize", 0), 12);
    for (const auto& p : r.o.Pole)
        EXPECT_EQ(p->GS, 20);
}
