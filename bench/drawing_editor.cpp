// The drawing editor and library as a user feels them: a mouse move during a
// drag (the rubber band over the cached image), an action with its repaint on
// a drawing of 12 panes and 40 elements, opening the editor on a stored
// drawing, and moving to the next of 500 library rows with its preview.
// Runs offscreen; the library works on a copy of the test template database
// (build it first: ctest -R create_template_db).

#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "drawing/DrawingServices.h"
#include "drawing/RysBaza.h"
#include "drawing/RysLogika.h"
#include "drawing/UBazRys.h"
#include "drawing/URys.h"
#include "drawing/Uokno.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <cstdio>
#include <memory>

namespace {

// Matches the position exactly and gives the id that Set_Y and Add_Pole take in place of a
// coordinate. The result is 0 when no grid line lies at v.
int idAt(const std::vector<Twymiar_siatki>& os, int v)
{
    for (const auto& d : os)
        if (d.v == v)
            return d.id;
    return 0;
}

// 1500 x 1500 in a 4 x 3 grid of panes, 40 elements among them.
QByteArray duzyRysunek()
{
    TOkno o;
    TRysLogika::InicjujOkno(o, 1500, 1500);
    // Only 375 and 1125 are added here, while xs below also looks up 0, 750 and 1500. Those lines
    // must already be in the grid, or idAt returns 0 for them.
    for (int x : {375, 1125})
        o.Add_X(x);
    o.Add_Y(1000);
    // Moves the horizontal line at 750 to 500; with the one added at 1000, the rows become 0-500,
    // 500-1000 and 1000-1500, matching ys.
    o.Set_Y(idAt(o._siatka.Y, 750), 500, false);
    o.ZrobRame();
    const int xs[] = {0, 375, 750, 1125, 1500};
    const int ys[] = {0, 500, 1000, 1500};
    const TTypPola rodzaje[] = {tpURL, tpURP, tpRl, tpRP, tpS, tpU};
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            // The six types repeat over the 12 panes, so each occurs twice. For j = 1, i = 2, n is
            // 6: the pane spans 750-1125 by 500-1000 and gets tpURL again.
            const int p = o.Add_Pole(idAt(o._siatka.X, xs[i]), idAt(o._siatka.Y, ys[j]),
                                     idAt(o._siatka.X, xs[i + 1]), idAt(o._siatka.Y, ys[j + 1]),
                                     rodzaje[n++ % 6]);
            o.Pole[p]->klamka = tkPrawo;
        }
    o.OdswiezOkno();
    int elementy = 0;
    // Counts only the elements a pane accepts (index 0 or higher), so k may run past 39. As 12 is
    // a multiple of 3, a pane gets the same element type on each pass: panes 1, 4, 7 and 10 get
    // tePanel2.
    for (int k = 0; elementy < 40; ++k) {
        TPole& p = *o.Pole[k % 12];
        const TTypEl t = k % 3 == 0 ? teSzprosPole : k % 3 == 1 ? tePanel2 : teSzprosPole;
        if (p.Add_Element(p.x1, p.y1, p.x2, p.y2, t, 15, 2 + k % 2, 2) >= 0)
            ++elementy;
    }
    QByteArray s;
    o.SaveToStream(s);
    return s;
}

// The form is declared after the okno it is built on, so it is destroyed first.
struct Edytor {
    TOkno okno;
    std::unique_ptr<TFrys> f;
    Edytor()
    {
        TRysLogika::InicjujOkno(okno, 1500, 1500);
        okno.LoadFormStream(duzyRysunek());
        okno.ustawWymiary(okno.szerokosc, okno.wysokosc);
        f = std::make_unique<TFrys>(okno);
        f->Otworz();
        f->show();
        // Handles the events queued by show() now, so they do not fall into a caller's timed loop.
        QApplication::processEvents();
    }
    // Scales a drawing position to a pixel of Image1, dropping the fraction, and adds the margin.
    // With a margin of 10 and stala 0.25, x = 700 gives 10 + 175 = 185.
    QPoint px(int x, int y) const
    {
        return {okno.Left() + int(x * okno.stala), okno.Top() + int(y * okno.stala)};
    }
};

void BM_EditorDragMove(benchmark::State& state)
{
    Edytor e;
    // The tool choice and the button press stay outside the loop, so one drag remains open and
    // only its moves are timed.
    QTest::mouseClick(e.f->DodSkrzydlo_SB, Qt::LeftButton);
    QTest::mousePress(e.f->Image1, Qt::LeftButton, {}, e.px(0, 0));
    int i = 0;
    for (auto _ : state) {
        const QPoint p = e.px(700 + (i++ % 50), 700);
        QMouseEvent m(QEvent::MouseMove, p, e.f->Image1->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(e.f->Image1, &m);
        // repaint() paints before it returns; update() would only queue the paint, and this loop
        // never runs the event loop.
        e.f->Image1->repaint();
    }
    QTest::mouseRelease(e.f->Image1, Qt::LeftButton, {}, e.px(0, 0));
}
BENCHMARK(BM_EditorDragMove)->Unit(benchmark::kMicrosecond);

// A glazing bar drawn into a pane: undo snapshot, the element, the repaint.
void BM_EditorActionRepaint(benchmark::State& state)
{
    Edytor e;
    TRysLogika& k = e.f->kontroler;
    k.edytujElement = nullptr;
    k.UstawFunkcje(fSzpros);
    TPole& p = *e.okno.Pole[5];
    const int ile = p.Ilosc_Elementow();
    for (auto _ : state) {
        // Sets the end points directly instead of sending mouse events: a diagonal across the
        // pane, 20 pixels inside its corners.
        k.PStart = {e.okno.Left() + e.okno.Get_X_p(p.x1) + 20, e.okno.Top() + e.okno.Get_Y_p(p.y1)};
        k.PEnd = {e.okno.Left() + e.okno.Get_X_p(p.x2) - 20, e.okno.Top() + e.okno.Get_Y_p(p.y2)};
        k.Akcja();
        e.f->Image1->repaint();
        state.PauseTiming();
        if (p.Ilosc_Elementow() != ile + 1)
            state.SkipWithError("the bar was not added");
        // Removes the last element to restore the starting count; otherwise the pane would fill up
        // and later repaints would cost more.
        if (p.Ilosc_Elementow() > ile)
            p.Delete_Element(p.Ilosc_Elementow() - 1);
        // Drops the undo snapshots, which would otherwise pile up over the iterations.
        k.WyczyscCofnij();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorActionRepaint)->Unit(benchmark::kMillisecond);

// What EditDrawing does before the modal loop, and the first paint.
void BM_EditorOpen(benchmark::State& state)
{
    const QByteArray s = duzyRysunek();
    for (auto _ : state) {
        // Both the okno and the form live for one iteration, so their destruction is timed too.
        TOkno o;
        TRysLogika::InicjujOkno(o, 1500, 1500);
        o.LoadFormStream(s);
        o.ustawWymiary(o.szerokosc, o.wysokosc);
        TFrys f(o);
        f.Otworz();
        f.show();
        f.repaint();
        benchmark::DoNotOptimize(f.Image1->obraz.constBits());
    }
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

// Members are destroyed in reverse order: the form, the language dataset, the connection, and last
// the directory with the database file.
struct Biblioteka {
    QTemporaryDir dir;
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<zdb::Dataset> jezyki;
    std::unique_ptr<TFBazRys> f;
    bool ok = false;
    Biblioteka()
    {
        const QString wzor = QStringLiteral(ZORVA_BINARY_DIR "/testdb/template.fdb");
        const QString plik = dir.filePath(QStringLiteral("bench.fdb"));
        // On a failed copy ok stays false and db, jezyki and f stay null, so callers must test ok
        // before using them.
        if (!QFile::copy(wzor, plik))
            return;
        db = std::make_unique<zdb::Database>();
        db->setParams({plik, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        db->connect();
        const QByteArray s = duzyRysunek();
        for (int i = 0; i < 500; ++i) {
            // Pads the number to four digits, B0000 to B0499, so that text order equals numeric
            // order.
            const QString sym = QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
            db->executeSql(QStringLiteral("insert into rys (rys_symbol, rys) values (:s, :r)"),
                           {{QStringLiteral("s"), sym}, {QStringLiteral("r"), s}});
            db->executeSql(QStringLiteral("insert into rys_nazwa (rys_symbol, jezyk, nazwa) values (:s, 'PL', :n)"),
                           {{QStringLiteral("s"), sym}, {QStringLiteral("n"), QStringLiteral("Rysunek %1").arg(i)}});
        }
        db->defaultTransaction().commitRetaining();
        jezyki = std::make_unique<zdb::Dataset>(*db);
        jezyki->setSql(QStringLiteral("select * from jezyk order by jezyk desc"));
        jezyki->open();
        jezyki->locate(QStringLiteral("JEZYK"), QStringLiteral("PL"));
        TRysKontekst k;
        // The context holds plain pointers; db and jezyki remain owned by this struct and must
        // outlive their use through it.
        k.db = db.get();
        k.jezyki = jezyki.get();
        k.wybranyJezyk = [] { return QStringLiteral("PL"); };
        UstawKontekstRysunkow(k);
        f = std::make_unique<TFBazRys>(k);
        f->OpenTables();
        f->show();
        QApplication::processEvents();
        ok = f->Rys_IBQ->recordCount() >= 500;
    }
};

void BM_LibraryNextRow(benchmark::State& state)
{
    Biblioteka b;
    if (!b.ok) {
        state.SkipWithError("no template database (run ctest -R create_template_db first)");
        return;
    }
    zdb::Dataset& q = *b.f->Rys_IBQ;
    for (auto _ : state) {
        q.next();
        // eof is set only by stepping past the last row, so the wrapping iteration does both a
        // next() and a first().
        if (q.eof())
            q.first();
        b.f->Image1->repaint();
    }
}
BENCHMARK(BM_LibraryNextRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv, [] { RegisterDrawingEditor(); });
}
