// The gallery: every frame shape, every pane kind and every element kind, and
// the drawings of the demo installation (library rows "rys_*", document
// windows "okno_*"), rendered to PNG files for review by eye. Disabled in
// normal runs; run with (the demo drawings need ctest's template database)
//   ZORVA_GALLERY_DIR=/some/folder test_drawing --gtest_also_run_disabled_tests --gtest_filter=*Gallery*
// (default folder: drawing_gallery under the system temporary folder).
#include "DrawingSamples.h"

#include "drawing/DrawingServices.h"
#include "platform/db/Statement.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {

// The variable is read anew on each call, and unset or empty both select the default.
QString folder()
{
    QString d = qEnvironmentVariable("ZORVA_GALLERY_DIR");
    if (d.isEmpty())
        d = QDir::temp().filePath(QStringLiteral("drawing_gallery"));
    // QImage::save does not create directories, so the whole path is made first; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(d);
    return d;
}

// Serialises the window and renders it from those bytes, so each picture also passes through the
// stream format. A failed save marks the test as failed but returns only from this helper, so the
// caller goes on to the next picture. Calls in the gallery test resolve here and not to
// samples::zapisz because the name comes first.
void zapisz(const QString& name, const TOkno& o, int size = 400, bool wymiary = true)
{
    QImage img;
    RenderDrawingToBitmap(img, std::optional<QByteArray>(samples::zapisz(o)), wymiary, size);
    ASSERT_TRUE(img.save(QDir(folder()).filePath(name + ".png")));
}

} // namespace

TEST(DrawingGallery, DISABLED_Gallery)
{
    using namespace samples;
    // Indexed by the numeric TTypokna value, so the order must follow the enum and there must be
    // an entry for each value up to kTypoknaMax. Index 3 gives shape_03_lukP.
    const char* nazwy[] = {"kwadrat", "luk", "lukL", "lukP", "lukPlaski", "kolo", "nic",
                           "lukPlaskiL", "lukPlaskiP", "lukKwadratLuk", "lukKwadrat", "kwadratLuk"};
    for (int t = 0; t <= kTypoknaMax; ++t) {
        auto o = okno(TTypokna(t), 1200, 1500);
        pole(*o, 0, 0, 1200, 1500, tpS);
        zapisz(QStringLiteral("shape_%1_%2").arg(t, 2, 10, QLatin1Char('0')).arg(nazwy[t]), *o);
    }
    // Starts at tpS, so any lower value of the enum gets no picture.
    for (int t = tpS; t <= kTypPolaMax; ++t) {
        auto o = okno(toKwadrat, 800, 1200);
        TPole& p = pole(*o, 0, 0, 800, 1200, TTypPola(t));
        p.klamka = DomyslnaKlamka(TTypPola(t));
        p.pokaz_id = true;
        if (t == tpRoleta) {
            p.wys_skrzyni = 200; p.szer_prow = 50; p.wys_piora = 40; p.wys_listwy_dolnej = 50;
            p.lewa_krawedz_skrzyni = p.prawa_krawedz_skrzyni = true; p.naped = nPrawy;
        }
        zapisz(QStringLiteral("pane_%1").arg(t, 2, 10, QLatin1Char('0')), *o, 300);
    }
    {
        auto o = dwaSkrzydla();
        o->Pole[0]->Zaluzja = true;
        o->Pole[1]->Sito = true;
        o->Pole[1]->slupek_ruchomy = true;
        zapisz(QStringLiteral("two_sash"), *o);
    }
    {
        auto o = okno(toKwadrat, 1500, 1600, {750}, {300, 800});
        TPole& r = pole(*o, 0, 0, 1500, 1600, tpRoleta);
        r.wys_skrzyni = 180; r.szer_prow = 50; r.wys_piora = 40; r.wys_listwy_dolnej = 50;
        r.prow_lewa = tprKrancowa; r.prow_prawa = tprSrodkowa; r.naped = nLewy; r.lewa_krawedz_skrzyni = true;
        zapisz(QStringLiteral("roller"), *o);
    }
    // Each element's corners are looked up as divider indexes, so the positions used below must be
    // 0, the full size or one of the dividers listed here.
    for (int e = 0; e <= kTypElMax; ++e) {
        const bool prom = e == teSzprosProm;
        // Radial bars paint nothing in a square frame, hence the arch for that kind.
        auto o = okno(prom ? toLuk : toKwadrat, 1000, 1400, {200, 500, 800}, {300, 700, 1100});
        TPole& p = pole(*o, 0, 0, 1000, 1400, tpS);
        if (e == teSzprosZwykly || e == teSzprosKonstr)
            p.Add_Element(idX(*o, 0), idY(*o, 700), idX(*o, 1000), idY(*o, 700), TTypEl(e), 40, 0, 0);
        else if (e == teStrzalka) {
            // Runs from lower right to upper left, the reverse of reading order.
            p.Add_Element(idX(*o, 800), idY(*o, 1100), idX(*o, 200), idY(*o, 300), TTypEl(e), 0, 0, 0);
            p.Element.back()->wymiar = QStringLiteral("1234");
        } else if (prom)
            p.Add_Element(idX(*o, 0), idY(*o, 0), idX(*o, 1000), idY(*o, 1400), TTypEl(e), 30, 6, 3);
        else if (e == teSzprosPole)
            p.Add_Element(idX(*o, 0), idY(*o, 0), idX(*o, 1000), idY(*o, 1400), TTypEl(e), 30, 3, 4);
        else
            p.Add_Element(idX(*o, 200), idY(*o, 700), idX(*o, 800), idY(*o, 1100), TTypEl(e), 0, 0, 0);
        zapisz(QStringLiteral("element_%1").arg(e, 2, 10, QLatin1Char('0')), *o);
    }
}

TEST(DrawingGallery, DISABLED_DemoDrawings)
{
    testing_support::TestDatabase tdb;
    auto db = tdb.connect();
    zdb::Statement s(*db, &db->defaultTransaction());
    // The prefixes keep the file names of the two tables apart: key 5 in both gives rys_5 and
    // okno_5.
    s.prepare(QStringLiteral("select 'rys_' || rys_symbol, rys from rys union all "
                             "select 'okno_' || okno_id, rys from okno"));
    s.execute();
    std::vector<QVariant> row;
    while (s.fetch(row)) {
        QImage img;
        // The optional is engaged even for a NULL column; nullopt would leave img null, and a null
        // image cannot be saved.
        RenderDrawingToBitmap(img, std::optional<QByteArray>(row[1].toByteArray()), true, 400);
        ASSERT_TRUE(img.save(QDir(folder()).filePath(row[0].toString() + ".png")));
    }
}
