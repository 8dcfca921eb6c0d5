#pragma once
// The window construction model: one window or door held in memory.
//
// A construction is a grid of dividers, a frame polygon and a list of panes:
// - vertical dividers (X, across the width) and horizontal dividers (Y, down
//   the height), each with a stable id and a position in mm from the top left;
// - the frame TRama, a polygon whose vertices are (X divider id, Y divider id);
// - the panes TPole, each spanning two X and two Y dividers named by id, with
//   their elements TElement (glazing bars, panels, arrows ...).
// Everything refers to divider ids, so moving a divider moves every frame
// vertex, pane and element that uses it.
//
// The model does no painting itself. Whatever paints a window plugs in an
// OknoPainter (per window, or once for all windows); the model calls it where
// a repaint, a font set-up or a frame drawing is due. Messages go through a
// callback (TKomunikat), never through a box opened here.

#include "common/DataFile.h"
#include "drawing/DrawingStream.h"
#include "drawing/Polygon.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TOkno;
class TRama;
class TPole;
class TElement;

// ---- Enumerations (the ordinals are stored in drawings) --------------------

enum TTypokna : std::uint8_t {
    toKwadrat, toLuk, toLukL, toLukP, toLukPlaski, toKolo, toNic,
    toLukPlaskiL, toLukPlaskiP, toLukKwadratLuk, toLukKwadrat, toKwadratLuk,
};
constexpr int kTypoknaMax = toKwadratLuk;

enum TWidok : std::uint8_t { wWewnatrz, wZewnatrz };
constexpr int kWidokMax = wZewnatrz;

enum TTypKlamki : std::uint8_t { tkBrak, tkLewo, tkPrawo, tkGora, tkDol };
constexpr int kTypKlamkiMax = tkDol;

enum TTypProwadnicy : std::uint8_t { tprKrancowa, tprSrodkowa, tprBrak };
constexpr int kTypProwadnicyMax = tprBrak;

enum TNaped : std::uint8_t { nBrak, nLewy, nPrawy };
constexpr int kNapedMax = nPrawy;

enum TTypEl : std::uint8_t {
    teSzprosZwykly, teSzprosKonstr, teSzprosPole,
    tePanel1, tePanel2, tePanel3, tePanel4, tePanel5,
    teSzprosProm, teStrzalka,
};
constexpr int kTypElMax = teStrzalka;

enum TTypPola : std::uint8_t {
    tpTekst, tpObrazek, tpRama, tpS, tpSR, tpU, tpRl, tpRP, tpURL, tpURP,
    tpPL, tpPP, tpUPL, tpUPP, tpUD, tpPG, tpPD, tpRoleta, tpOL, tpOP,
    tpOG, tpOD, tpHL, tpHP, tpNULL, tpGL, tpGP, tpHHL, tpHHP, tpUDRL, tpUDRP,
};
constexpr int kTypPolaMax = tpUDRP;

// What is known of each pane kind.
struct TOpisTypuPola {
    const char* symbol;       // text of getSkrzydlo ("?" when the kind has none)
    const char* liczonyJako;  // symbol DajIloscSkrzydel counts it under ("" = never counted)
    bool otwierane;           // counted by DajIloscSkrzydelOtwieranych
    const char* podpowiedz;   // hint of the kind's button in the sash dialog ("" = none)
};
const TOpisTypuPola& OpisTypuPola(TTypPola t);
// Handle a kind gets when the user changes the kind while a handle is chosen.
TTypKlamki DomyslnaKlamka(TTypPola t);

// ---- Grid ------------------------------------------------------------------

struct Twymiar_siatki {
    int id = 0;
    int v = 0;             // position, mm
    bool wymiar = false;   // part of the dimension chain
};

struct TSiatka {
    std::vector<Twymiar_siatki> X;
    std::vector<Twymiar_siatki> Y;
};

using TPunkty = std::vector<QPoint>;

// ---- Seams -----------------------------------------------------------------

// Called with a text id and the Polish text; the receiver translates and shows
// it. Id 0 means the text is shown as it is.
using TKomunikat = std::function<void(int idTekstu, const QString& tekst)>;

// Painting plugs in here. Every hook does nothing by default, so the model
// works (and is tested) without any painting.
class OknoPainter {
public:
    virtual ~OknoPainter() = default;
    // Repaints the whole window.
    virtual void OdswiezOkno(TOkno&) {}
    // First step of AktualizujUstawienia: font resolution and size, then the
    // scale (skala from skala_1 less the dimension text height, via setSkala).
    virtual void UstawCzcionkeISkale(TOkno&) {}
    // After ZrobRame rebuilt the frame vertices: draws the grid and the frame
    // (which also computes the frame outline).
    virtual void RysujSiatkeIRame(TOkno&) {}
};

// Width of lines shared by all drawings (pixels); reset to 1 by every new TOkno.
extern int GruboscLinii;

// ---- Parts -----------------------------------------------------------------

// What every part of a window carries: the canvas, the grid in use and copies
// of the window's scale, position, shape and profile widths. The owner copies
// them into its parts (AktualizujUstawienia) and a part paints with its copy.
class TCzescOkna {
public:
    QPainter* RCanvas = nullptr;      // not owned
    TSiatka* siatka = nullptr;        // the window's grid
    int _Left = 0, _Top = 0;
    int _Width = 0, _Height = 0;
    TTypokna _TypOkna = toKwadrat;
    int _skala = 0;
    double stala = 0;                 // pixels per mm
    bool prezentacja = false;
    int GR = 0;                       // sash frame width, mm
    int GL = 0;                       // glazing bead width, mm
    int GO = 0;                       // outer frame width, mm
    int GS = 0;                       // gap between sashes, mm
    int Wymiar_Size = 0;              // font size of dimensions and texts, points
    int szerokosc = 0, wysokosc = 0;  // overall size, mm

    int Left() const { return _Left; }
    int Top() const { return _Top; }
    int Width() const { return _Width; }
    int Height() const { return _Height; }
    TTypokna TypOkna() const { return _TypOkna; }
    int skala() const { return _skala; }

    // Divider look-ups by id: position (0 for an unknown id), flag (false),
    // pixels without Left/Top (round(position x stala)), last index.
    int Get_X(int id) const;
    int Get_Y(int id) const;
    bool Get_wymiar_X(int id) const;
    bool Get_wymiar_Y(int id) const;
    int Get_X_p(int id) const;
    int Get_Y_p(int id) const;
    int High_X() const;
    int High_Y() const;
    // Id of the Y divider at position y, 0 when none.
    int Get_Index_Y(int y) const;
    bool MaX(int id) const;   // an X divider has this id
    bool MaY(int id) const;

protected:
    TCzescOkna() = default;
    void KopiujKontekst(const TCzescOkna& z);  // everything above
};

class TRama : public TCzescOkna {
public:
    TRama(QPainter* canvas, TSiatka* siatka);

    TPunkty punkty;          // vertices: (X divider id, Y divider id)
    TPunkty punkty_obwodu;   // outline in mm, arcs included; computed by painting
    bool pokaz_punkty = false;

    void Add_Punkt(int ax, int ay) { punkty.emplace_back(ax, ay); }
    // The vertices converted to mm.
    TPunkty PunktyMm() const;
};

class TElement : public TCzescOkna {
public:
    TElement(QPainter* canvas, TSiatka* siatka);

    TRama* rama = nullptr;                     // the window's frame, not owned
    const TPunkty* Punkty_skrzydla = nullptr;  // the owning pane's punkty_obwodu
    bool aktywny = false;
    QPoint pole_p1, pole_p2;                   // the pane's (x1, y1), (x2, y2)
    TTypEl typElementu = teSzprosZwykly;
    TTypPola typ = tpTekst;                    // the pane's kind
    QString wymiar;                            // text of an arrow
    int GR_szpros = 0;
    int s_szpros = 0;                          // bar grid columns
    int w_szpros = 0;                          // bar grid rows
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;        // divider ids of its rectangle (bar: its ends)
};

class TPole : public TCzescOkna {
public:
    TPole(QPainter* canvas, TSiatka* siatka, TRama* rama);
    ~TPole();
    TPole(const TPole&) = delete;
    TPole& operator=(const TPole&) = delete;

    TRama* rama = nullptr;      // the window's frame, not owned
    TPunkty punkty;             // pane polygon (rectangle cut by the frame outline), from the layout pass
    TPunkty obrys_skrzydla;     // sash outline, from the layout pass (empty for kinds without a sash)
    TPunkty obrys_wewn;         // inner edge of the sash frame (tpS: of the outer frame), from the layout pass
    bool aktywne = false;
    int _aktywny_element = -1;
    QString ID;                 // "A" to "Z"
    bool Zaluzja = false;       // blind
    bool Sito = false;          // mosquito net
    bool pokaz_id = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // divider ids
    bool symbol = true;
    bool GrubaLinia = true;
    std::unique_ptr<StoredPicture> pic;   // only for tpObrazek
    QString tekst;
    TTypPola typ = tpTekst;
    bool slupek_ruchomy = false;
    TTypKlamki klamka = tkBrak;
    std::vector<std::unique_ptr<TElement>> Element;  // painting order, last on top
    TPunkty punkty_obwodu;      // glass outline, mm; computed by painting, stored
    int wys_skrzyni = 0;        // roller box height (0 = not a roller box)
    int szer_prow = 0;
    int szer_prow_sr = 0;
    int wys_piora = 0;
    int wys_listwy_dolnej = 0;
    bool lewa_krawedz_skrzyni = false;
    bool prawa_krawedz_skrzyni = false;
    TTypProwadnicy prow_lewa = tprKrancowa;
    TTypProwadnicy prow_prawa = tprKrancowa;
    TNaped naped = nBrak;

    int Ilosc_Elementow() const { return int(Element.size()); }
    int Aktywny_Element() const { return _aktywny_element; }
    void setAktywny_Element(int i);

    // Adds an element over dividers ex1..ey2; refused (-1) when that rectangle
    // does not overlap the glass outline (an empty outline never does).
    int Add_Element(int ex1, int ey1, int ex2, int ey2, TTypEl typEl, int GR_szpros, int s, int w);
    // Whether an element spanning these dividers lies (partly) in the pane's glass outline.
    bool MiesciElement(int ex1, int ey1, int ex2, int ey2) const;
    void Delete_Element(int s);
    void PrzesunNaWierzch(int i);  // swaps element i with the last
    void PrzesunPodSpod(int i);    // swaps element i with the first
};

// ---- The window ------------------------------------------------------------

class TOkno : public TCzescOkna {
public:
    explicit TOkno(QPainter* canvas = nullptr);
    ~TOkno();
    TOkno(const TOkno&) = delete;
    TOkno& operator=(const TOkno&) = delete;

    bool web = false;
    TSiatka _siatka;
    int _Aktywne_skrzydlo = 0;
    int ID_X = 0, ID_Y = 0;       // last divider id issued on each axis
    bool PokazWymiary = true;
    int skala_1 = 0;              // requested drawing size in pixels
    TWidok widok = wWewnatrz;
    bool bylaZmiana = false;      // a document position's drawing was changed
    std::unique_ptr<TRama> Rama;
    std::vector<std::unique_ptr<TPole>> Pole;

    // Seams. A window without its own painter/callback uses the process-wide one.
    OknoPainter* painter = nullptr;
    TKomunikat komunikat;
    static void UstawDomyslnegoPainter(OknoPainter* p);
    static void UstawDomyslnyKomunikat(TKomunikat k);

    // Properties.
    int Ilosc_Pol() const { return int(Pole.size()); }
    int Aktywne_skrzydlo() const { return _Aktywne_skrzydlo; }
    void setAktywne_skrzydlo(int i);  // selects the pane (-1: none) and repaints
    void setSkala(int v);             // stala = v / max(szerokosc, wysokosc)
    void setTypOkna(TTypokna t) { _TypOkna = t; }
    void setLeft(int v) { _Left = v; }
    void setTop(int v) { _Top = v; }
    void setWidth(int v) { _Width = v; }
    void setHeight(int v) { _Height = v; }

    // Frame.
    void Create_Rama();
    // Rebuilds the frame vertices from the grid for the current shape (custom
    // vertex edits are lost), then lets the painter draw grid and frame.
    void ZrobRame();
    // The vertex-building part of ZrobRame alone (no painting).
    void ZbudujPunktyRamy();

    // Dividers.
    void Add_X(int ax);
    void Add_Y(int ay);
    void Set_X(int id, int ax, bool wymiar);
    void Set_Y(int id, int ay, bool wymiar);
    void delete_x(int id);
    void delete_Y(int id);
    int Get_near_X(int ax) const;  // pixel argument
    int Get_near_Y(int ay) const;
    void SymSiatka_X();
    void SymSiatka_Y();
    // Resizes the drawing, scaling every divider; false (and nothing changed)
    // when a size is 0 or too small to keep every divider on its own position.
    bool ustawWymiary(int szer, int wys);

    // Panes.
    int Add_Pole(int x1, int y1, int x2, int y2, TTypPola tp);
    // Whether a pane of this kind may span these dividers (ids) in this window.
    bool MiesciPole(int x1, int y1, int x2, int y2, TTypPola tp) const;
    int FindPoleById(const QString& id) const;
    QString DajNoweID() const;
    int Get_Skrzydlo(int x, int y) const;  // pixels
    int Get_Element(int x, int y) const;   // pixels; -1 outside every pane
    void Delete_Skrzydlo(int s);
    void UsunSkrzydla();
    void CzyscOkno();

    // Settings pushed into the parts; painting runs it before painting.
    void AktualizujUstawienia();
    // Repaint through the painter.
    void OdswiezOkno();

    // Queries of the formula language. Pane ids are trimmed and upper-cased.
    int DajIloscSkrzydelOtwieranych() const;
    int DajIloscSkrzydel(const QStringList& symbole) const;
    int DajSzerPola(const QString& id) const;
    int DajWysPola(const QString& id) const;
    double DajPowPola(const QString& id) const;
    // These answer false (and change nothing) when no pane has the id;
    // ustawSkrzydlo also for a symbol it does not know.
    bool UstawZaluzje(const QString& id, int v);
    bool ustawSita(const QString& id, int v);
    bool ustawSkrzydlo(const QString& id, const QString& f);
    // The pane's symbol; empty when no pane has the id.
    QString getSkrzydlo(const QString& id) const;
    // -1 unless the frame is toKwadrat; otherwise the number of frame outline
    // vertices whose angle is not a multiple of 90 degrees.
    int katy() const;

    // Drawing stream (records of a drawing in a TDataFile).
    void ToStream(TDataFile& dane) const;
    TWynikOdczytu FromStream(TDataFile& dane);
    void SaveToStream(QByteArray& s) const;            // appends
    TWynikOdczytu LoadFormStream(const QByteArray& s);
    bool SaveToFile(const QString& fn, TDataFileBlad* blad = nullptr) const;
    TWynikOdczytu LoadFromFile(const QString& fn);

    // Sends a message through the callback.
    void Zglos(int idTekstu, const QString& tekst) const;
    OknoPainter* AktywnyPainter() const;

private:
    void PrzypnijCzesci();  // points every part at this window's grid and frame
    void PrzejmijRysunek(TOkno& z);
    void KopiujUstawieniaOkna(const TOkno& z);
    friend class TCzytnikRysunku;
};
