// Drawings for the formula tests, built and inspected with the drawing model
// (kept apart from the document headers, which bring the common enumerations).

#include "drawing/Uokno.h"

#include <QByteArray>
#include <QString>

namespace fxtest {

// 1000 x 1200, a divider at 400: field A (0..400) fixed, field B (400..1000)
// opening right, rectangular frame, not marked as changed.
QByteArray rysunekDwuPolowy()
{
    TOkno o;
    o.komunikat = [](int, const QString&) {};
    o.szerokosc = 1000;
    o.wysokosc = 1200;
    o.Add_X(1000);
    o.Add_Y(1200);
    o.Add_X(400);
    o.setSkala(300);
    o.Create_Rama();
    const auto X = [&](int v) { for (const auto& d : o._siatka.X) if (d.v == v) return d.id; return 0; };
    o.Add_Pole(X(0), o.Get_Index_Y(0), X(400), o.Get_Index_Y(1200), tpS);
    o.Add_Pole(X(400), o.Get_Index_Y(0), X(1000), o.Get_Index_Y(1200), tpRP);
    QByteArray rys;
    o.SaveToStream(rys);
    return rys;
}

// The blind, net and symbol of a field of a stored drawing ("" when it has none).
struct StanPola {
    bool zaluzja = false;
    bool sito = false;
    QString symbol;
};

StanPola stanPola(const QByteArray& rys, const QString& id)
{
    TOkno o;
    o.komunikat = [](int, const QString&) {};
    o.LoadFormStream(rys);
    const int i = o.FindPoleById(id);
    if (i < 0) return {};
    return {o.Pole[i]->Zaluzja, o.Pole[i]->Sito, o.getSkrzydlo(id)};
}

} // namespace fxtest
