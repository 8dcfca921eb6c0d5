// fuzz-link: drawing_core common_core
// Loads arbitrary bytes as a drawing. A drawing that loads (repaired or not)
// must save, load without repair and save again to the same bytes; one that
// does not must leave the window as it was.
#include "drawing/Uokno.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool once = [] {
        StoredPicture::setMaxPixels(1 << 20);
        return true;
    }();
    (void)once;
    const QByteArray in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    TOkno o;
    o.szerokosc = 100;
    o.wysokosc = 100;
    o.Add_X(100);
    o.Add_Y(100);
    QByteArray before;
    o.SaveToStream(before);

    const TWynikOdczytu r = o.LoadFormStream(in);
    QByteArray first;
    o.SaveToStream(first);
    if (!r.ok()) {
        if (!StreamsEqual(first, before))
            std::abort();   // a failed load changed the window
        return 0;
    }

    // Exercise the model on what was read.
    o.DajIloscSkrzydelOtwieranych();
    o.katy();
    for (const auto& p : o.Pole) {
        o.DajPowPola(p->ID);
        o.getSkrzydlo(p->ID);
    }
    o.Get_Skrzydlo(50, 50);

    TOkno again;
    const TWynikOdczytu r2 = again.LoadFormStream(first);
    if (!r2.ok() || r2.naprawiono)
        std::abort();   // what loads, even repaired, saves to a sound drawing
    QByteArray second;
    again.SaveToStream(second);
    if (!StreamsEqual(first, second))
        std::abort();   // save, load, save must be stable

    o.ustawWymiary(o.szerokosc / 2 + 1, o.wysokosc / 2 + 1);
    return 0;
}
