/*
 * Computes the geometry that painting reads, from the outside in. UlozOkno first expands the frame
 * outline, then cuts each pane's rectangle with it and insets the result step by step down to the
 * glass. The order matters, because UlozPole reads the outline that UlozRame stored. The
 * roller-box divider comes last.
 */
#include "drawing/Layout.h"

#include "drawing/FrameShapes.h"

#include <algorithm>
#include <climits>

void UlozRame(TOkno& o)
{
    if (!o.Rama)
        return;
    o.Rama->punkty_obwodu = ObrysRamy(o);
}

void UlozPole(const TOkno& o, TPole& p)
{
    if (p.typ == tpTekst || p.typ == tpObrazek)
        return;
    // Old outlines are cleared before the early returns, so a pane that no longer meets the frame
    // keeps no stale shape.
    p.obrys_skrzydla.clear();
    p.obrys_wewn.clear();
    p.punkty_obwodu.clear();
    p.punkty.clear();
    if (!o.Rama)
        return;
    const int ax = o.Get_X(p.x1), bx = o.Get_X(p.x2), ay = o.Get_Y(p.y1), by = o.Get_Y(p.y2);
    const TPunkty prost{{ax, ay}, {bx, ay}, {bx, by}, {ax, by}};
    p.punkty = geom::ClipPolygon(o.Rama->punkty_obwodu, prost);
    const TPunkty& P = p.punkty;
    if (P.size() < 3)
        return;
    switch (p.typ) {
    case tpRoleta:
        p.punkty_obwodu = geom::InsetPolygon(P, 0);
        break;
    case tpNULL:
        p.punkty_obwodu = P;
        break;
    case tpS:
        // Each inset starts from the previous one, so an outline that collapses to nothing leaves
        // the inner ones empty too.
        p.obrys_wewn = geom::InsetPolygon(P, o.GO / 2);
        p.punkty_obwodu = geom::InsetPolygon(p.obrys_wewn, o.GL);
        break;
    default:
        p.obrys_skrzydla = geom::InsetPolygon(P, o.GS);
        p.obrys_wewn = geom::InsetPolygon(p.obrys_skrzydla, o.GR);
        p.punkty_obwodu = geom::InsetPolygon(p.obrys_wewn, o.GL);
        break;
    }
}

const TPole* PoleSkrzyni(const TOkno& o)
{
    for (const auto& p : o.Pole)
        if (p->typ == tpRoleta && p->wys_skrzyni != 0)
            return p.get();
    return nullptr;
}

int GoraPola(const TOkno& o, const TPole& p)
{
    return std::min(o.Get_Y(p.y1), o.Get_Y(p.y2));
}

void UlozDzielnikSkrzyni(TOkno& o)
{
    const TPole* p = PoleSkrzyni(o);
    if (!p)
        return;
    const long long y = (long long)GoraPola(o, *p) + p->wys_skrzyni;
    // A divider on or beyond the window's edges would bound nothing, so none is added.
    if (y <= 0 || y >= o.wysokosc)
        return;
    o.Add_Y(int(y));
    o.Set_Y(o.Get_Index_Y(int(y)), int(y), true);
}

void UlozOkno(TOkno& o)
{
    if (!o.Rama)
        return;
    UlozRame(o);
    for (auto& p : o.Pole)
        UlozPole(o, *p);
    UlozDzielnikSkrzyni(o);
}
