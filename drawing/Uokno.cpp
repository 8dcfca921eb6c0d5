/*
 * Holds the model of a window drawing: a grid of X and Y dividers, a frame, and panes with
 * elements inside them. Parts store divider ids rather than coordinates, so moving a divider moves
 * whatever is attached to it. Positions are in mm, and stala together with _Left and _Top turns
 * them into canvas coordinates. TOkno owns the grid and the parts, while each part keeps copies of
 * the settings and raw pointers back; AktualizujUstawienia renews the copies and PrzypnijCzesci
 * the pointers. Outlines come from UlozOkno and UlozRame, and painting goes through an
 * OknoPainter, which may be absent.
 */
#include "drawing/Uokno.h"

#include "drawing/Layout.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using geom::Zaokraglij;

// Shared by all drawings; constructing a TOkno sets it back to 1.
int GruboscLinii = 1;

namespace {

// Fallback for drawings without a painter of their own. It is not owned, so the painter must
// outlive its use here.
OknoPainter* g_painter = nullptr;
TKomunikat g_komunikat;

// Indexed by the numeric value of TTypPola, so the rows must keep the order of the enum. A "?" in
// the first column marks a type that ustawSkrzydlo cannot select.
constexpr TOpisTypuPola kTypyPol[kTypPolaMax + 1] = {
    {"?", "", false, ""},                 // tpTekst
    {"?", "", false, ""},                 // tpObrazek
    {"?", "", false, ""},                 // tpRama
    {"F", "F", false, "FIX"},             // tpS
    {"FF", "FF", false, "FIX w ramie"},   // tpSR
    {"U", "U", true, "U"},                // tpU
    {"RL", "RL", true, "RL"},             // tpRl
    {"RP", "RP", true, "RP"},             // tpRP
    {"URL", "URL", true, "URL"},          // tpURL
    {"URP", "URP", true, "URP"},          // tpURP
    {"PL", "PL", true, "PL"},             // tpPL
    {"PP", "PP", true, "PP"},             // tpPP
    {"UPL", "UPL", true, "UPL"},          // tpUPL
    {"UPP", "UPP", true, "UPP"},          // tpUPP
    {"UD", "UD", true, "A"},              // tpUD
    {"P", "PG", true, "P"},               // tpPG
    {"?", "PD", true, ""},                // tpPD
    {"?", "", false, ""},                 // tpRoleta
    {"OL", "OL", true, "OL"},             // tpOL
    {"OP", "OP", true, "OP"},             // tpOP
    {"OG", "OG", true, "OG"},             // tpOG
    {"OD", "OD", true, "OD"},             // tpOD
    {"?", "HL", true, ""},                // tpHL
    {"?", "HP", true, ""},                // tpHP
    {"?", "", false, ""},                 // tpNULL
    {"?", "", false, "PL"},               // tpGL
    {"?", "", false, "PP"},               // tpGP
    {"?", "", true, ""},                  // tpHHL
    {"?", "", true, ""},                  // tpHHP
    {"UDRL", "UDRL", true, ""},           // tpUDRL
    {"UDRP", "UDRP", true, ""},           // tpUDRP
};

// The result points into the vector: adding or removing a divider may invalidate it, and sorting
// may leave it on a different divider.
Twymiar_siatki* znajdz(std::vector<Twymiar_siatki>& os, int id)
{
    for (auto& d : os)
        if (d.id == id)
            return &d;
    return nullptr;
}

Twymiar_siatki* naPozycji(std::vector<Twymiar_siatki>& os, int v)
{
    for (auto& d : os)
        if (d.v == v)
            return &d;
    return nullptr;
}

// Only the order in the vector changes. Panes and vertices refer to ids, so sorting does not
// disturb them.
void sortuj(std::vector<Twymiar_siatki>& os)
{
    std::stable_sort(os.begin(), os.end(),
                     [](const Twymiar_siatki& a, const Twymiar_siatki& b) { return a.v < b.v; });
}

int clampInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

// Closed range between two positions.
bool miedzy(int v, int a, int b)
{
    return std::min(a, b) <= v && v <= std::max(a, b);
}

// Scales one axis to a new size (old size 0 keeps the positions), then pins
// the last divider to the new size and keeps every divider on a position of
// its own, so two dividers never merge. The caller checked n - 1 <= nowy.
void skalujOs(std::vector<Twymiar_siatki>& os, int stary, int nowy)
{
    // Sorting comes first because the steps below compare neighbours and treat the last divider as
    // the far edge.
    sortuj(os);
    if (os.empty())
        return;
    if (stary > 0)
        for (auto& d : os)
            d.v = Zaokraglij(double(d.v) * double(nowy) / double(stary));
    const size_t n = os.size();
    // Forward pass: dividers that rounding has merged are pushed apart. Positions 0, 1, 1000
    // scaled from 1000 to 100 become 0, 0, 100 and leave here as 0, 1, 100.
    for (size_t k = 1; k < n; ++k)
        if (os[k].v <= os[k - 1].v)
            os[k].v = clampInt((long long)os[k - 1].v + 1);
    os[n - 1].v = nowy;
    // Backward pass: the pushing may have reached or passed the pinned edge. Positions 0, 999,
    // 1000 scaled to 100 become 0, 100, 100, then 0, 100, 101, and with the edge pinned end as 0,
    // 99, 100.
    for (size_t k = n - 1; k-- > 0;)
        if (os[k].v >= os[k + 1].v)
            os[k].v = os[k + 1].v - 1;
}

// Moves divider `id` to position v when v lies strictly between its sorted
// neighbours (so no pane turns inside out and no two dividers meet).
void przesunDzielnikSkrzyni(std::vector<Twymiar_siatki>& os, int id, long long v)
{
    // The first and last dividers are the edges of the drawing, so the loop leaves them out.
    for (size_t k = 1; k + 1 < os.size(); ++k)
        if (os[k].id == id) {
            // The comparison is made in long long. A value that passes lies between two ints, so
            // the cast below cannot overflow.
            if (v > os[k - 1].v && v < os[k + 1].v)
                os[k].v = int(v);
            return;
        }
}

QString normujId(const QString& id)
{
    // Makes " a " match the pane "A", since DajNoweID hands out capital letters.
    return id.trimmed().toUpper();
}

} // namespace

const TOpisTypuPola& OpisTypuPola(TTypPola t)
{
    // A value outside the table gets row 0, so callers always receive a valid reference.
    const int i = int(t);
    return kTypyPol[(i >= 0 && i <= kTypPolaMax) ? i : 0];
}

TTypKlamki DomyslnaKlamka(TTypPola t)
{
    switch (t) {
    case tpRl: case tpURL: case tpPL: case tpUPL: case tpOL: case tpHL: case tpHHL:
        return tkPrawo;
    case tpRP: case tpURP: case tpPP: case tpUPP: case tpOP: case tpHP: case tpHHP:
        return tkLewo;
    case tpU: case tpOG:
        return tkGora;
    case tpPG: case tpOD:
        return tkDol;
    // tkBrak does not mean that the pane stays shut: tpUD, tpUDRL and tpUDRP are marked as opening
    // in the table and still end here.
    default:
        return tkBrak;
    }
}

// ---- TCzescOkna ------------------------------------------------------------

int TCzescOkna::Get_X(int id) const
{
    // A missing grid or an unknown id gives 0, which is also the position of the first edge. Use
    // MaX to tell the two apart.
    const auto* d = siatka ? znajdz(siatka->X, id) : nullptr;
    return d ? d->v : 0;
}

int TCzescOkna::Get_Y(int id) const
{
    const auto* d = siatka ? znajdz(siatka->Y, id) : nullptr;
    return d ? d->v : 0;
}

bool TCzescOkna::Get_wymiar_X(int id) const
{
    const auto* d = siatka ? znajdz(siatka->X, id) : nullptr;
    return d && d->wymiar;
}

bool TCzescOkna::Get_wymiar_Y(int id) const
{
    const auto* d = siatka ? znajdz(siatka->Y, id) : nullptr;
    return d && d->wymiar;
}

int TCzescOkna::Get_X_p(int id) const
{
    // Only scales; _Left is not added, so the result is relative to the drawing's own left edge.
    return Zaokraglij(Get_X(id) * stala);
}

int TCzescOkna::Get_Y_p(int id) const
{
    return Zaokraglij(Get_Y(id) * stala);
}

int TCzescOkna::High_X() const
{
    // This is the last valid index, not a count: -1 stands for an empty axis or no grid.
    return siatka ? int(siatka->X.size()) - 1 : -1;
}

int TCzescOkna::High_Y() const
{
    return siatka ? int(siatka->Y.size()) - 1 : -1;
}

int TCzescOkna::Get_Index_Y(int y) const
{
    if (siatka)
        for (const auto& d : siatka->Y)
            if (d.v == y)
                return d.id;
    // 0 can mean "none" because Add_Y numbers its dividers from 1.
    return 0;
}

bool TCzescOkna::MaX(int id) const
{
    return siatka && znajdz(siatka->X, id);
}

bool TCzescOkna::MaY(int id) const
{
    return siatka && znajdz(siatka->Y, id);
}

// Takes over the grid and canvas pointers of z as well, so a caller with its own must restore
// them, as KopiujUstawieniaOkna does.
void TCzescOkna::KopiujKontekst(const TCzescOkna& z)
{
    *this = z;
}

// ---- TRama, TElement, TPole ------------------------------------------------

TRama::TRama(QPainter* canvas, TSiatka* s)
{
    RCanvas = canvas;
    siatka = s;
}

TPunkty TRama::PunktyMm() const
{
    // The vertices in punkty are pairs of divider ids. They are looked up on each call, so the
    // result follows dividers that have moved.
    TPunkty out;
    out.reserve(punkty.size());
    for (const QPoint& p : punkty)
        out.emplace_back(Get_X(p.x()), Get_Y(p.y()));
    return out;
}

TElement::TElement(QPainter* canvas, TSiatka* s)
{
    RCanvas = canvas;
    siatka = s;
}

TPole::TPole(QPainter* canvas, TSiatka* s, TRama* r) : rama(r)
{
    RCanvas = canvas;
    siatka = s;
    Wymiar_Size = 8;
}

TPole::~TPole() = default;

// An index that matches no element, such as -1, leaves every element inactive.
void TPole::setAktywny_Element(int i)
{
    _aktywny_element = i;
    for (int k = 0; k < int(Element.size()); ++k)
        Element[k]->aktywny = (k == i);
}

bool TPole::MiesciElement(int ex1, int ey1, int ex2, int ey2) const
{
    // The outline comes from the layout, so a pane that has not been laid out yet accepts no
    // elements.
    if (punkty_obwodu.empty())
        return false;
    const int ax = Get_X(ex1), bx = Get_X(ex2), ay = Get_Y(ey1), by = Get_Y(ey2);
    // The rectangle is cut with the pane's outline in mm. Partial overlap is enough; only an empty
    // intersection refuses the element.
    const TPunkty prost{{ax, ay}, {bx, ay}, {bx, by}, {ax, by}};
    return !geom::ClipPolygon(punkty_obwodu, prost).empty();
}

int TPole::Add_Element(int ex1, int ey1, int ex2, int ey2, TTypEl typEl, int grSzpros, int s, int w)
{
    if (!MiesciElement(ex1, ey1, ex2, ey2))
        return -1;
    // The element starts with copies of the pane's settings, because it does not read them through
    // the pane later.
    auto e = std::make_unique<TElement>(RCanvas, siatka);
    e->s_szpros = s;
    e->w_szpros = w;
    e->typElementu = typEl;
    e->GR_szpros = grSzpros;
    e->_Left = _Left;
    e->_Top = _Top;
    e->szerokosc = szerokosc;
    e->wysokosc = wysokosc;
    e->_TypOkna = _TypOkna;
    e->typ = typ;
    e->stala = stala;
    e->GR = GR;
    e->GL = GL;
    e->GS = GS;
    e->GO = GO;
    e->rama = rama;
    e->x1 = ex1;
    e->y1 = ey1;
    e->x2 = ex2;
    e->y2 = ey2;
    // Points at the pane's own vector, so it sees each new outline. Panes are held by unique_ptr,
    // so growth of the pane list does not move this vector.
    e->Punkty_skrzydla = &punkty_obwodu;
    e->pole_p1 = QPoint(x1, y1);
    e->pole_p2 = QPoint(x2, y2);
    Element.push_back(std::move(e));
    return int(Element.size()) - 1;
}

void TPole::Delete_Element(int s)
{
    if (Element.empty())
        return;
    _aktywny_element = s;
    // A negative index only records that nothing is active; no element is removed.
    if (s < 0)
        return;
    if (s < int(Element.size()))
        Element.erase(Element.begin() + s);
    // The element that moves into the gap becomes active, or the new last one. Deleting index 2 of
    // three leaves two and activates 1; deleting the only one gives -1.
    if (s > int(Element.size()) - 1)
        s = int(Element.size()) - 1;
    setAktywny_Element(s);
}

void TPole::PrzesunNaWierzch(int i)
{
    // This is a swap, not a rotation: with elements 0, 1, 2, 3 and i = 1 the order becomes 0, 3,
    // 2, 1.
    if (i >= 0 && i < int(Element.size()))
        std::swap(Element[i], Element.back());
}

void TPole::PrzesunPodSpod(int i)
{
    if (i >= 0 && i < int(Element.size()))
        std::swap(Element[i], Element.front());
}

// ---- TOkno -----------------------------------------------------------------

void TOkno::UstawDomyslnegoPainter(OknoPainter* p)
{
    g_painter = p;
}

void TOkno::UstawDomyslnyKomunikat(TKomunikat k)
{
    g_komunikat = std::move(k);
}

OknoPainter* TOkno::AktywnyPainter() const
{
    // The drawing's own painter wins over the shared one. The result may be null, so callers test
    // it.
    return painter ? painter : g_painter;
}

void TOkno::Zglos(int idTekstu, const QString& tekst) const
{
    // With neither a handler of its own nor a shared one, the message is dropped.
    if (komunikat)
        komunikat(idTekstu, tekst);
    else if (g_komunikat)
        g_komunikat(idTekstu, tekst);
}

TOkno::TOkno(QPainter* canvas)
{
    RCanvas = canvas;
    if (RCanvas) {
        RCanvas->setBrush(Qt::NoBrush);
        QFont f = RCanvas->font();
        f.setFamily(QStringLiteral("Arial"));
        RCanvas->setFont(f);
    }
    GruboscLinii = 1;
    // The inherited lookups such as Get_X go through this pointer, so it must always point at this
    // object's own grid.
    siatka = &_siatka;
    web = false;
    bylaZmiana = false;
    Wymiar_Size = 8;
    // The counters start at 0 and are raised before use, so the edges added next get id 1 and no
    // divider ever gets id 0.
    ID_X = ID_Y = 0;
    Add_X(0);
    Add_Y(0);
    PokazWymiary = true;
}

TOkno::~TOkno() = default;

void TOkno::setAktywne_skrzydlo(int i)
{
    _Aktywne_skrzydlo = i;
    for (int k = 0; k < int(Pole.size()); ++k) {
        // The element selection is cleared in every pane, including the one being activated.
        Pole[k]->setAktywny_Element(-1);
        Pole[k]->aktywne = (k == i);
    }
    OdswiezOkno();
}

void TOkno::setSkala(int v)
{
    const int m = std::max(szerokosc, wysokosc);
    // Fits the longer side into v: 1500 x 1200 with v = 300 gives 0.2, so the drawing becomes 300
    // x 240. The parts keep their old scale until AktualizujUstawienia runs.
    stala = m > 0 ? double(v) / m : 0.0;
    _skala = v;
}

void TOkno::OdswiezOkno()
{
    // The outlines are renewed wherever the window repaints, painter or not.
    UlozOkno(*this);
    if (OknoPainter* p = AktywnyPainter())
        p->OdswiezOkno(*this);
}

void TOkno::AktualizujUstawienia()
{
    // The painter goes first, so that anything it sets on this window is already in place when the
    // copies below are made.
    if (OknoPainter* p = AktywnyPainter())
        p->UstawCzcionkeISkale(*this);
    for (auto& pole : Pole) {
        pole->stala = stala;
        pole->_skala = _skala;
        pole->GR = GR;
        pole->GO = GO;
        pole->GL = GL;
        pole->GS = GS;
        pole->_Left = _Left;
        pole->_Top = _Top;
        pole->_TypOkna = _TypOkna;
        pole->Wymiar_Size = Wymiar_Size;
        for (auto& e : pole->Element) {
            e->stala = stala;
            e->GL = GL;
            e->_Left = _Left;
            e->_Top = _Top;
            e->_TypOkna = _TypOkna;
        }
    }
    if (Rama) {
        Rama->stala = stala;
        Rama->_TypOkna = _TypOkna;
        Rama->GO = GO;
        Rama->_Left = _Left;
        Rama->_Top = _Top;
        Rama->szerokosc = szerokosc;
        Rama->wysokosc = wysokosc;
    }
}

// ---- Frame -----------------------------------------------------------------

void TOkno::Create_Rama()
{
    Rama = std::make_unique<TRama>(RCanvas, &_siatka);
    Rama->GO = GO;
    Rama->GR = GR;
    Rama->GS = GS;
    Rama->_Left = _Left;
    Rama->_Top = _Top;
    Rama->_TypOkna = _TypOkna;
    Rama->stala = stala;
    // The panes still point at the frame just replaced, so they must be tied to the new one before
    // anything uses them.
    PrzypnijCzesci();
    ZrobRame();
}

void TOkno::ZrobRame()
{
    if (!Rama)
        return;
    // The order matters: vertices first, then the outline laid out from them, then painting.
    ZbudujPunktyRamy();
    UlozRame(*this);
    if (OknoPainter* p = AktywnyPainter())
        p->RysujSiatkeIRame(*this);
}

void TOkno::ZbudujPunktyRamy()
{
    if (!Rama)
        return;
    Rama->punkty.clear();
    auto& X = _siatka.X;
    auto& Y = _siatka.Y;
    // Dividers are appended in any order, and the code below takes front and back as the two
    // edges.
    sortuj(X);
    sortuj(Y);
    const long long W = _Width, H = _Height;
    const TTypokna t = _TypOkna;

    // Adds the dividers where the corner arcs end. For W = 1500 they are at X 500 and 1000, and at
    // Y 500 or H if that is smaller. Add_X and Add_Y skip occupied positions, so rebuilding at the
    // same size adds no duplicates.
    auto narozaLukowe = [&] {
        if (t == toLukKwadratLuk) {
            Add_X(clampInt(W / 3));
            Add_X(clampInt((W / 3) * 2));
        } else if (t == toLukKwadrat) {
            Add_X(clampInt(W / 3));
        } else if (t == toKwadratLuk) {
            Add_X(clampInt((W / 3) * 2));
        } else {
            return;
        }
        Add_Y(clampInt(std::min(H, W / 3)));
        sortuj(X);
        sortuj(Y);
    };

    if (X.empty() || Y.empty())
        return;
    auto& P = Rama->punkty;
    switch (t) {
    case toKolo: {
        P = {{X.front().id, Y.front().id}, {X.back().id, Y.front().id},
             {X.back().id, Y.back().id}, {X.front().id, Y.back().id}};
        return;
    }
    case toLuk: case toLukL: case toLukP:
    case toLukPlaski: case toLukPlaskiL: case toLukPlaskiP: {
        // The height where the arch meets the sides; a divider goes there.
        long long a = 0;
        // The same arithmetic as geom::EllipseY, in double so no size overflows.
        auto luk = [W]() {
            // For W = 1000: ax = -500, bx = 1500, half = 1000 and c = -500, so v = 0.75 * 1000000
            // and the result is 866.
            const double ax = double(Zaokraglij(-double(W) / 2));
            const double bx = double(W) + Zaokraglij(double(W) / 2);
            const double half = (bx - ax) / 2;
            // A width of 0 would otherwise divide by zero below.
            if (half == 0)
                return 0LL;
            const double c = double(Zaokraglij(double(W) / 2)) - half;
            const double v = (1 - c * c / (half * half)) * double(W) * double(W);
            return (long long)Zaokraglij(std::sqrt(std::max(0.0, v)));
        };
        // With W = 1000 and H = 1500, toLuk gives 500, toLukL and toLukP 1000, toLukPlaski 1000 -
        // 866 = 134, and the one-sided flat arches 268.
        if (t == toLuk)
            a = std::min(W / 2, H);
        else if (t == toLukL || t == toLukP)
            a = std::min(W, H);
        else if (t == toLukPlaski)
            a = W - luk();
        else
            a = 2 * (W - luk());
        Add_Y(clampInt(a));
        sortuj(Y);
        // The sizes are read only now because Add_Y may just have added a divider.
        const size_t nx = X.size(), ny = Y.size();
        P.emplace_back(X.front().id, Y.front().id);
        P.emplace_back(X.back().id, Y.front().id);
        // Side vertices start at height a; dividers above it lie beside the arch and get no
        // vertex.
        for (size_t j = 1; j < ny; ++j)
            if (Y[j].v >= a)
                P.emplace_back(X.back().id, Y[j].id);
        for (size_t i = nx - 1; i-- > 0;)
            P.emplace_back(X[i].id, Y.back().id);
        for (size_t j = ny - 1; j-- > 1;)
            if (Y[j].v >= a)
                P.emplace_back(X.front().id, Y[j].id);
        return;
    }
    default: {
        narozaLukowe();
        // Read after narozaLukowe, which may add dividers. The four loops then go round the edge
        // once without repeating a corner: a 3 x 3 grid gives 3 + 2 + 2 + 1 = 8 vertices.
        const size_t nx = X.size(), ny = Y.size();
        for (size_t i = 0; i < nx; ++i)
            P.emplace_back(X[i].id, Y.front().id);
        for (size_t j = 1; j < ny; ++j)
            P.emplace_back(X.back().id, Y[j].id);
        for (size_t i = nx - 1; i-- > 0;)
            P.emplace_back(X[i].id, Y.back().id);
        for (size_t j = ny - 1; j-- > 1;)
            P.emplace_back(X.front().id, Y[j].id);
        return;
    }
    }
}

// ---- Dividers --------------------------------------------------------------

void TOkno::Add_X(int ax)
{
    // The size of the drawing must be set before dividers are added, since positions beyond
    // szerokosc are silently ignored. An occupied position is ignored too, which keeps positions
    // unique.
    if (ax < 0 || ax > szerokosc || naPozycji(_siatka.X, ax))
        return;
    // Deleting a divider does not lower the counter, so a stale id cannot come to mean a new
    // divider until CzyscOkno starts afresh.
    ++ID_X;
    _siatka.X.push_back({ID_X, ax, false});
    if (ax > _Width)
        _Width = ax;
}

void TOkno::Add_Y(int ay)
{
    if (ay < 0 || ay > wysokosc || naPozycji(_siatka.Y, ay))
        return;
    ++ID_Y;
    _siatka.Y.push_back({ID_Y, ay, false});
    if (ay > _Height)
        _Height = ay;
}

void TOkno::Set_X(int id, int ax, bool wymiar)
{
    if (ax < 0 || ax > szerokosc)
        return;
    // When the position is taken, only the flag of the divider found there changes and divider id
    // stays where it is. This also serves the case where id is already at ax.
    if (auto* d = naPozycji(_siatka.X, ax)) {
        d->wymiar = wymiar;
        return;
    }
    if (auto* d = znajdz(_siatka.X, id)) {
        d->v = ax;
        d->wymiar = wymiar;
    }
}

void TOkno::Set_Y(int id, int ay, bool wymiar)
{
    if (ay < 0 || ay > wysokosc)
        return;
    if (auto* d = naPozycji(_siatka.Y, ay)) {
        d->wymiar = wymiar;
        return;
    }
    if (auto* d = znajdz(_siatka.Y, id)) {
        d->v = ay;
        d->wymiar = wymiar;
    }
}

void TOkno::delete_x(int id)
{
    const int v = Get_X(id);
    // Protects both edges. An unknown id also stops here, because Get_X returns 0 for it.
    if (v == 0 || v == szerokosc)
        return;
    // A divider used by a pane or an element must stay, otherwise that part would look up a
    // missing id and collapse to position 0.
    for (const auto& p : Pole) {
        bool uzyty = p->x1 == id || p->x2 == id;
        for (const auto& e : p->Element)
            uzyty = uzyty || e->x1 == id || e->x2 == id;
        if (uzyty) {
            Zglos(0, QStringLiteral("Nie można usunąć tego podziału."));
            return;
        }
    }
    auto& X = _siatka.X;
    for (size_t k = 0; k < X.size(); ++k)
        if (X[k].id == id) {
            // Filling the gap with the last divider breaks the order; ZbudujPunktyRamy sorts the
            // axis again.
            X[k] = X.back();
            X.pop_back();
            break;
        }
    AktualizujUstawienia();
    // The frame's vertices may name the deleted id, so they have to be built anew.
    ZrobRame();
}

void TOkno::delete_Y(int id)
{
    const int v = Get_Y(id);
    if (v == 0 || v == wysokosc)
        return;
    // The same rule as in delete_x, applied to the Y ids of panes and elements.
    for (const auto& p : Pole) {
        bool uzyty = p->y1 == id || p->y2 == id;
        for (const auto& e : p->Element)
            uzyty = uzyty || e->y1 == id || e->y2 == id;
        if (uzyty) {
            Zglos(0, QStringLiteral("Nie można usunąć tego podziału."));
            return;
        }
    }
    auto& Y = _siatka.Y;
    for (size_t k = 0; k < Y.size(); ++k)
        if (Y[k].id == id) {
            Y[k] = Y.back();
            Y.pop_back();
            break;
        }
    AktualizujUstawienia();
    // For arched shapes the rebuild calls Add_Y for the height of the arch, so a divider deleted
    // there comes back under a new id.
    ZrobRame();
}

namespace {
int najblizszy(const std::vector<Twymiar_siatki>& os, int m)
{
    int id = 0;
    long long best = LLONG_MAX;
    for (const auto& d : os) {
        const long long diff = std::llabs((long long)d.v - m);
        // The strict comparison gives a tie to the divider stored first. An empty axis returns 0,
        // which is no divider's id.
        if (diff < best) {
            best = diff;
            id = d.id;
        }
    }
    return id;
}
} // namespace

int TOkno::Get_near_X(int ax) const
{
    // Reverses scale and offset: ax = 110 with _Left = 10 and stala = 0.2 means 500 mm. stala must
    // not be 0.
    return najblizszy(_siatka.X, Zaokraglij((double(ax) - _Left) / stala));
}

int TOkno::Get_near_Y(int ay) const
{
    return najblizszy(_siatka.Y, Zaokraglij((double(ay) - _Top) / stala));
}

namespace {
// Equal spacing; refused when the axis has a single divider or when the step
// would put two dividers on one position.
bool rozstaw(std::vector<Twymiar_siatki>& os, int rozmiar)
{
    const size_t n = os.size();
    if (n < 2)
        return false;
    // For a size of 1000 and 4 dividers the step is 333, giving 0, 333, 666 and 1000; the last gap
    // takes up the rounding.
    const long long krok = Zaokraglij(double(rozmiar) / double(n - 1));
    // For a size of 5 and 10 dividers the step rounds to 1 and the ninth divider would land on 8,
    // past the edge, so nothing is changed.
    if (krok <= 0 || krok * (long long)(n - 2) >= rozmiar)
        return false;
    sortuj(os);
    for (size_t k = 0; k + 1 < n; ++k)
        os[k].v = clampInt(krok * (long long)k);
    os[n - 1].v = rozmiar;
    return true;
}
} // namespace

void TOkno::SymSiatka_X()
{
    // Divider ids stay the same, so panes stretch along with their dividers. A refused spacing
    // causes no repaint.
    if (rozstaw(_siatka.X, szerokosc))
        OdswiezOkno();
}

void TOkno::SymSiatka_Y()
{
    if (rozstaw(_siatka.Y, wysokosc))
        OdswiezOkno();
}

bool TOkno::ustawWymiary(int szer, int wys)
{
    // All checks come before the first assignment, so a refused size leaves the drawing as it was.
    if (szer <= 0 || wys <= 0)
        return false;
    // Every divider must keep a position of its own after scaling.
    if ((long long)_siatka.X.size() - 1 > szer || (long long)_siatka.Y.size() - 1 > wys)
        return false;
    // The old sizes are the basis for scaling and must be saved before they are overwritten.
    const int staraSzer = szerokosc, staraWys = wysokosc;
    szerokosc = szer;
    wysokosc = wys;
    _Width = szer;
    _Height = wys;
    // The roller box keeps its height: its divider is moved back to the top
    // of the box plus the box height after scaling (panes may use it, so it is
    // never deleted here).
    const TPole* skrzynia = PoleSkrzyni(*this);
    int idSkrzyni = 0;
    // The divider is looked up by its old position, so this has to happen before the axes are
    // scaled.
    if (skrzynia)
        idSkrzyni = Get_Index_Y(clampInt((long long)GoraPola(*this, *skrzynia) + skrzynia->wys_skrzyni));
    skalujOs(_siatka.X, staraSzer, szer);
    skalujOs(_siatka.Y, staraWys, wys);
    // With the box at the top and 200 high, doubling the height moves its divider from 200 to 400,
    // and this puts it back at 200. It stays where scaling left it if 200 is not strictly between
    // its neighbours.
    if (skrzynia && idSkrzyni != 0)
        przesunDzielnikSkrzyni(_siatka.Y, idSkrzyni,
                               (long long)GoraPola(*this, *skrzynia) + skrzynia->wys_skrzyni);
    // Renews the copies in the parts, but the outlines keep the old size until the caller lays out
    // the drawing again.
    AktualizujUstawienia();
    return true;
}

// ---- Panes -----------------------------------------------------------------

bool TOkno::MiesciPole(int x1, int y1, int x2, int y2, TTypPola tp) const
{
    // Only a text may have no width or height, which lets it be placed at a single point of the
    // grid.
    if (tp != tpTekst && (x1 == x2 || y1 == y2))
        return false;
    // A pane spans existing dividers only.
    if (!MaX(x1) || !MaX(x2) || !MaY(y1) || !MaY(y2))
        return false;
    // Texts and pictures may lie outside the frame. Other panes are tested only once the frame has
    // an outline; unlike in MiesciElement, a missing outline does not refuse them.
    if (Rama && !Rama->punkty_obwodu.empty() && tp != tpTekst && tp != tpObrazek) {
        const int ax = Get_X(x1), bx = Get_X(x2), ay = Get_Y(y1), by = Get_Y(y2);
        const TPunkty prost{{ax, ay}, {bx, ay}, {bx, by}, {ax, by}};
        if (geom::ClipPolygon(Rama->punkty_obwodu, prost).empty())
            return false;
    }
    return true;
}

int TOkno::Add_Pole(int x1, int y1, int x2, int y2, TTypPola tp)
{
    if (!MiesciPole(x1, y1, x2, y2, tp))
        return -1;
    auto p = std::make_unique<TPole>(RCanvas, &_siatka, Rama.get());
    // The letter is chosen while the new pane is not yet in Pole, so it is compared with the
    // existing panes only.
    p->ID = DajNoweID();
    p->Zaluzja = false;
    p->Sito = false;
    p->GR = GR;
    p->GL = GL;
    p->GS = GS;
    p->GO = GO;
    p->stala = stala;
    p->_skala = _skala;
    p->_Left = _Left;
    p->_Top = _Top;
    p->szerokosc = szerokosc;
    p->wysokosc = wysokosc;
    p->_TypOkna = _TypOkna;
    p->prezentacja = prezentacja;
    p->Wymiar_Size = Wymiar_Size;
    p->typ = tp;
    p->x1 = x1;
    p->y1 = y1;
    p->x2 = x2;
    p->y2 = y2;
    // Only picture panes get a picture object; for other types pic is left unset here.
    if (tp == tpObrazek)
        p->pic = std::make_unique<StoredPicture>();
    Pole.push_back(std::move(p));
    return int(Pole.size()) - 1;
}

int TOkno::FindPoleById(const QString& id) const
{
    for (int i = 0; i < int(Pole.size()); ++i)
        if (Pole[i]->ID == id)
            return i;
    return -1;
}

QString TOkno::DajNoweID() const
{
    // Takes the first free letter, so the letter of a deleted pane is used again. With all 26
    // taken the id is a null string.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString id(QLatin1Char{c});
        if (FindPoleById(id) < 0)
            return id;
    }
    return QString();
}

int TOkno::Get_Skrzydlo(int x, int y) const
{
    const int mx = Zaokraglij((double(x) - _Left) / stala);
    const int my = Zaokraglij((double(y) - _Top) / stala);
    for (int i = 0; i < int(Pole.size()); ++i) {
        const TPole& p = *Pole[i];
        // The ranges include both ends, so a point on a divider shared by two panes belongs to the
        // one with the lower index.
        if (miedzy(mx, Get_X(p.x1), Get_X(p.x2)) && miedzy(my, Get_Y(p.y1), Get_Y(p.y2)))
            return i;
    }
    return -1;
}

int TOkno::Get_Element(int x, int y) const
{
    // Only the pane found by Get_Skrzydlo is searched, so elements of another pane lying under the
    // same point are not considered.
    const int s = Get_Skrzydlo(x, y);
    if (s < 0)
        return -1;
    const int mx = Zaokraglij((double(x) - _Left) / stala);
    const int my = Zaokraglij((double(y) - _Top) / stala);
    const TPole& p = *Pole[s];
    for (int i = 0; i < int(p.Element.size()); ++i) {
        const TElement& e = *p.Element[i];
        if (miedzy(mx, Get_X(e.x1), Get_X(e.x2)) && miedzy(my, Get_Y(e.y1), Get_Y(e.y2)))
            return i;
    }
    return -1;
}

void TOkno::Delete_Skrzydlo(int s)
{
    if (Pole.empty())
        return;
    _Aktywne_skrzydlo = s;
    if (s < 0)
        return;
    if (s < int(Pole.size()))
        Pole.erase(Pole.begin() + s);
    // Selects the pane that moved into the gap, or the new last one; -1 remains when no pane is
    // left. setAktywne_skrzydlo then also repaints.
    if (s > int(Pole.size()) - 1)
        s = int(Pole.size()) - 1;
    setAktywne_skrzydlo(s);
}

void TOkno::UsunSkrzydla()
{
    Pole.clear();
}

void TOkno::CzyscOkno()
{
    // Panes go before the frame because they hold raw pointers to it.
    Pole.clear();
    _siatka.X.clear();
    _siatka.Y.clear();
    Rama.reset();
    // Numbering may restart only because every part that stored an id has been removed above.
    ID_X = ID_Y = 0;
    Add_X(0);
    Add_Y(0);
}

// ---- Queries of the formula language ---------------------------------------

int TOkno::DajIloscSkrzydelOtwieranych() const
{
    int n = 0;
    for (const auto& p : Pole)
        if (OpisTypuPola(p->typ).otwierane)
            ++n;
    return n;
}

int TOkno::DajIloscSkrzydel(const QStringList& symbole) const
{
    int n = 0;
    for (const auto& p : Pole) {
        const QString jako = QString::fromLatin1(OpisTypuPola(p->typ).liczonyJako);
        // Types without a counting symbol are skipped, so an empty string in symbole cannot match
        // them.
        if (jako.isEmpty())
            continue;
        for (const QString& s : symbole)
            if (s.compare(jako, Qt::CaseInsensitive) == 0) {
                ++n;
                // Stops at the first match, so a list such as "U", "u" counts a pane once.
                break;
            }
    }
    return n;
}

int TOkno::DajSzerPola(const QString& id) const
{
    const int i = FindPoleById(normujId(id));
    if (i < 0)
        return 0;
    // x1 may lie to the right of x2, hence the absolute value. The difference is taken in long
    // long so that it cannot overflow.
    return clampInt(std::llabs((long long)Get_X(Pole[i]->x2) - Get_X(Pole[i]->x1)));
}

int TOkno::DajWysPola(const QString& id) const
{
    const int i = FindPoleById(normujId(id));
    if (i < 0)
        return 0;
    return clampInt(std::llabs((long long)Get_Y(Pole[i]->y2) - Get_Y(Pole[i]->y1)));
}

double TOkno::DajPowPola(const QString& id) const
{
    // Converts mm to metres first: 1500 x 1200 gives 1.5 * 1.2 = 1.8 square metres. An unknown
    // pane gives 0.
    return (DajSzerPola(id) / 1000.0) * (DajWysPola(id) / 1000.0);
}

bool TOkno::UstawZaluzje(const QString& id, int v)
{
    const int i = FindPoleById(normujId(id));
    if (i < 0)
        return false;
    Pole[i]->Zaluzja = v != 0;
    return true;
}

bool TOkno::ustawSita(const QString& id, int v)
{
    const int i = FindPoleById(normujId(id));
    if (i < 0)
        return false;
    Pole[i]->Sito = v != 0;
    return true;
}

bool TOkno::ustawSkrzydlo(const QString& id, const QString& f)
{
    const int i = FindPoleById(normujId(id));
    if (i < 0)
        return false;
    for (int t = 0; t <= kTypPolaMax; ++t) {
        const char* sym = kTypyPol[t].symbol;
        // Without the "?" test, the text "?" would match row 0 and turn the pane into tpTekst. The
        // comparison is case-sensitive, unlike the pane id.
        if (QLatin1String(sym) != QLatin1String("?") && f == QLatin1String(sym)) {
            Pole[i]->typ = TTypPola(t);
            return true;
        }
    }
    return false;
}

QString TOkno::getSkrzydlo(const QString& id) const
{
    const int i = FindPoleById(normujId(id));
    if (i < 0)
        return QString();
    // Types without a symbol return "?", while an unknown pane returns a null string.
    return QString::fromLatin1(OpisTypuPola(Pole[i]->typ).symbol);
}

int TOkno::katy() const
{
    // -1 means that the count does not apply to this shape; 0 means no frame or no oblique corner.
    if (_TypOkna != toKwadrat)
        return -1;
    if (!Rama)
        return 0;
    // For this shape the outline painting computes is exactly the vertex
    // polygon in mm, so it is taken from the vertices (never stale).
    // A vertex is square or straight when the cross or the dot product of its
    // edge vectors is zero, decided on the integers: a floating arcsine rounds
    // an angle a hair off 90 degrees to exactly 90 on long edges. 128-bit
    // products hold any pair of int differences.
    const TPunkty P = Rama->PunktyMm();
    const size_t n = P.size();
    int ile = 0;
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping, so vertex 0 gets
        // the last one as its predecessor.
        const QPoint& a = P[(i + n - 1) % n];
        const QPoint& b = P[i];
        const QPoint& c = P[(i + 1) % n];
        const __int128 ux = (long long)a.x() - b.x(), uy = (long long)a.y() - b.y();
        const __int128 vx = (long long)c.x() - b.x(), vy = (long long)c.y() - b.y();
        if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0))
            continue;   // a zero-length edge has no angle
        const __int128 cross = ux * vy - uy * vx;
        const __int128 dot = ux * vx + uy * vy;
        // Edge vectors (0, 100) and (100, 50) give cross = -10000 and dot = 5000, so the corner is
        // counted. With (100, 0) as the second edge, dot is 0 and it is not.
        if (cross != 0 && dot != 0)
            ++ile;
    }
    return ile;
}

// ---- Parts and whole-drawing moves -----------------------------------------

void TOkno::PrzypnijCzesci()
{
    // Run this whenever the frame is replaced or parts arrive from another TOkno; until then their
    // pointers still lead to the old owner.
    siatka = &_siatka;
    if (Rama) {
        Rama->siatka = &_siatka;
        Rama->RCanvas = RCanvas;
    }
    for (auto& p : Pole) {
        p->siatka = &_siatka;
        p->RCanvas = RCanvas;
        p->rama = Rama.get();
        for (auto& e : p->Element) {
            e->siatka = &_siatka;
            e->RCanvas = RCanvas;
            e->rama = Rama.get();
            e->Punkty_skrzydla = &p->punkty_obwodu;
        }
    }
}

void TOkno::KopiujUstawieniaOkna(const TOkno& z)
{
    // KopiujKontekst overwrites the canvas and grid pointers with those of z, so the canvas is
    // saved and both are set back to this drawing's own.
    QPainter* canvas = RCanvas;
    TCzescOkna::KopiujKontekst(z);
    RCanvas = canvas;
    siatka = &_siatka;
    web = z.web;
    _Aktywne_skrzydlo = z._Aktywne_skrzydlo;
    // The counters belong to the grid that PrzejmijRysunek moves in; with lower ones, Add_X could
    // hand out an id already in use.
    ID_X = z.ID_X;
    ID_Y = z.ID_Y;
    PokazWymiary = z.PokazWymiary;
    skala_1 = z.skala_1;
    widok = z.widok;
    bylaZmiana = z.bylaZmiana;
}

void TOkno::PrzejmijRysunek(TOkno& z)
{
    KopiujUstawieniaOkna(z);
    _siatka = std::move(z._siatka);
    Rama = std::move(z.Rama);
    Pole = std::move(z.Pole);
    // The moved parts still refer to the grid and canvas of z, so they must be tied to this
    // drawing before use.
    PrzypnijCzesci();
}
