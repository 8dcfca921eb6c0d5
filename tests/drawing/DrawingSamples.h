#pragma once
// Sample drawings shared by the painting tests, the gallery and the benchmark.

#include "drawing/Layout.h"
#include "drawing/Uokno.h"

#include <memory>
#include <vector>

namespace samples {

inline int idX(const TOkno& o, int v)
{
    for (const auto& d : o._siatka.X)
        if (d.v == v)
            return d.id;
    return 0;
}

inline int idY(const TOkno& o, int v)
{
    return o.Get_Index_Y(v);
}

// A window of the given shape and size with extra dividers; its frame is
// built and laid out. Profile widths are those of a common PVC system.
inline std::unique_ptr<TOkno> okno(TTypokna t, int w, int h, std::vector<int> xs = {}, std::vector<int> ys = {})
{
    auto o = std::make_unique<TOkno>();
    o->GR = 60; o->GL = 20; o->GO = 70; o->GS = 5;
    o->szerokosc = w;
    o->wysokosc = h;
    o->Add_X(w);
    o->Add_Y(h);
    for (int x : xs)
        o->Add_X(x);
    for (int y : ys)
        o->Add_Y(y);
    o->setTypOkna(t);
    o->Create_Rama();
    return o;
}

// Adds a pane over the dividers at the given positions and lays it out.
inline TPole& pole(TOkno& o, int x1, int y1, int x2, int y2, TTypPola t)
{
    const int i = o.Add_Pole(idX(o, x1), idY(o, y1), idX(o, x2), idY(o, y2), t);
    TPole& p = *o.Pole.at(size_t(i));
    UlozPole(o, p);
    return p;
}

// A typical window: two sashes side by side (turn-tilt left, turn right with
// a handle), 1500 x 1400, the middle divider in the dimension chain.
inline std::unique_ptr<TOkno> dwaSkrzydla()
{
    auto o = okno(toKwadrat, 1500, 1400, {750});
    o->Set_X(idX(*o, 750), 750, true);
    pole(*o, 0, 0, 750, 1400, tpURL).klamka = tkPrawo;
    pole(*o, 750, 0, 1500, 1400, tpRP).klamka = tkLewo;
    return o;
}

inline QByteArray zapisz(const TOkno& o)
{
    QByteArray s;
    o.SaveToStream(s);
    return s;
}

} // namespace samples
