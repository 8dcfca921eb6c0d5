#pragma once
// A one-sash tilt-and-turn window of w x h mm as the drawing editor saves it,
// for tests and benchmarks that need documents with drawings of their own.

#include "drawing/Layout.h"
#include "drawing/Uokno.h"

#include <QByteArray>

namespace testing_support {

inline QByteArray rysunekOkna(int w, int h)
{
    TOkno o;
    o.GO = 70;
    o.GR = 60;
    o.GL = 20;
    o.GS = 5;
    o.szerokosc = w;
    o.wysokosc = h;
    o.Add_X(w);
    o.Add_Y(h);
    o.setTypOkna(toKwadrat);
    o.setLeft(10);
    o.setTop(10);
    o.skala_1 = 400;
    o.setSkala(400);
    o.Create_Rama();
    auto idX = [&](int v) {
        for (const auto& d : o._siatka.X)
            if (d.v == v)
                return d.id;
        return 0;
    };
    const int i = o.Add_Pole(idX(0), o.Get_Index_Y(0), idX(w), o.Get_Index_Y(h), tpURL);
    if (i >= 0) {
        o.Pole[size_t(i)]->klamka = tkPrawo;
        UlozPole(o, *o.Pole[size_t(i)]);
    }
    UlozOkno(o);
    QByteArray s;
    o.SaveToStream(s);
    return s;
}

}  // namespace testing_support
