// The price-list window over a large catalogue (50 systems, 2,000 types with
// drawings, 20,000 items in 20 sub-groups, and one sub-group of 60,000 items
// of which every seventh is priced from a table of 4 cells): opening it, the
// next system (its types, their names and the drawing preview), the next
// item, opening the large sub-group and a mark-down of it until the grid
// shows it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTemporaryDir>

#include "BenchDocument.h"
#include "common/Common.h"
#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/ini/IniFile.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/UCennik.h"

namespace {

// Fills a demo database with the large catalogue, then sets the program-wide values the window
// works with: language, user settings and the database of the price-list services. All of it has
// to be in place before the first TFCennik is made.
struct Fixture {
    zbench::DemoDatabase demo;
    // Holds user.ini; QTemporaryDir deletes the folder when the fixture is destroyed.
    QTemporaryDir dir;
    Fixture()
    {
        // Symbols are computed so that they do not collide: type 7 of system 3 is T3007, item 5 of
        // sub-group 2 is C20005. TAB is mod(c, 7) / 6 in integer division, so it is 1 only for a
        // remainder of 6. In BG60K the same remainder adds the four table cells, which makes 8,571
        // items and 34,284 cells. Changing the divisor in one place requires changing it in the
        // other.
        zdb::runSqlScript(demo.db, R"(
            SET TERM ^ ;
            execute block as
              declare s integer = 0; declare t integer; declare g integer = 0; declare c integer;
            begin
              while (s < 50) do begin
                insert into SYSTEM (SYS_SYMBOL, LP, TYP, UKRYJ, WALUTA, VAT)
                  values ('B' || (100 + :s), 10 + :s, mod(:s, 4), 0, 'PLN', 23);
                insert into SYSTEM_NAZWA (SYS_SYMBOL, JEZYK, NAZWA) values ('B' || (100 + :s), 'PL', 'System ' || :s);
                t = 0;
                while (t < 40) do begin
                  insert into TYP (SYS_SYMBOL, TYP_SYMBOL, LP, UKRYJ) values ('B' || (100 + :s), 'T' || (1000 * :s + :t), :t + 1, 0);
                  insert into TYP_NAZWA (SYS_SYMBOL, TYP_SYMBOL, JEZYK, NAZWA)
                    values ('B' || (100 + :s), 'T' || (1000 * :s + :t), 'PL', 'Typ ' || :s || '-' || :t);
                  t = t + 1;
                end
                s = s + 1;
              end
              while (g < 20) do begin
                insert into CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) values ('BG' || (10 + :g), 10 + :g, 0, 'DODATKI');
                insert into CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) values ('BG' || (10 + :g), 'PL', 'Grupa ' || :g);
                c = 0;
                while (c < 1000) do begin
                  insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, CENA, TAB, JM, WALUTA, VAT, UKRYJ)
                    values ('C' || (10000 * :g + :c), 'BG' || (10 + :g), :c + 1, 10 + :c, mod(:c, 7) / 6, 'SZT', 'PLN', 23, 0);
                  insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA)
                    values ('C' || (10000 * :g + :c), 'PL', 'Pozycja ' || :g || '-' || :c);
                  c = c + 1;
                end
                g = g + 1;
              end
              insert into CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) values ('BG60K', 99, 0, 'DODATKI');
              insert into CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) values ('BG60K', 'PL', 'Grupa 60 000');
              c = 0;
              while (c < 60000) do begin
                insert into CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, CENA, TAB, JM, WALUTA, VAT, UKRYJ)
                  values ('L' || :c, 'BG60K', :c + 1, 10 + mod(:c, 500), mod(:c, 7) / 6, 'SZT', 'PLN', 23, 0);
                insert into CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) values ('L' || :c, 'PL', 'Pozycja duza ' || :c);
                if (mod(:c, 7) = 6) then begin
                  insert into TABELACENNIK (CENNIK_SYMBOL, SZER, WYS, CENA) values ('L' || :c, 500, 500, 100);
                  insert into TABELACENNIK (CENNIK_SYMBOL, SZER, WYS, CENA) values ('L' || :c, 1000, 500, 150);
                  insert into TABELACENNIK (CENNIK_SYMBOL, SZER, WYS, CENA) values ('L' || :c, 500, 1000, 150);
                  insert into TABELACENNIK (CENNIK_SYMBOL, SZER, WYS, CENA) values ('L' || :c, 1000, 1000, 200);
                end
                c = c + 1;
              end
            end^
            SET TERM ; ^
        )");
        // Every type gets a two-sash window as its drawing.
        TOkno o;
        ZrobOknoDwuskrzydlowe(o);
        QByteArray blob;
        o.SaveToStream(blob);
        // One statement binds the drawing once and copies it to each type whose symbol starts with
        // T, among them the 2,000 types made above.
        demo.db.executeSql(QStringLiteral("insert into RYS (RYS_SYMBOL, RYS) select TYP_SYMBOL, :RYS from TYP "
                                          "where TYP_SYMBOL starting with 'T'"),
                           {{QStringLiteral("RYS"), blob}});
        // Commits the demo data, the catalogue and the drawings together, while the transaction
        // stays open for further use.
        demo.db.defaultTransaction().commitRetaining();
        UiLanguageCode = "PL";
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        // The benchmarks construct the window without naming a database, so the services receive
        // it here. They keep a pointer, and the fixture must outlive its use.
        cennik::uslugiCennika().db = &demo.db;
        // Called during set-up so that its cost does not fall into a timed loop.
        WarmUpDrawing();
    }
};

// The static is built by the first benchmark that runs and shared by the others. The benchmarks
// call this before their loop, so the long set-up is not timed, and repeated runs of a function do
// not fill the database again.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The window is a local of the loop body, so each pass times the construction, the opening of the
// tables, the first display and the destruction.
void BM_CennikOpen(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        TFCennik f(nullptr);
        f.openTables();
        f.show();
        // Runs the events waiting after show(); without it the loop would leave out work that the
        // window does only from the event loop.
        QApplication::processEvents();
        // The script alone adds 50 systems, so fewer means that the list was not loaded in full.
        if (f.System_IBQ.recordCount() < 50) state.SkipWithError("wrong system count");
        f.hide();
    }
}
BENCHMARK(BM_CennikOpen)->Unit(benchmark::kMillisecond);

// One window stays open for the whole run, so only the step to another system and the events it
// causes are timed.
void BM_CennikNextSystem(benchmark::State& state)
{
    fixture();
    TFCennik f(nullptr);
    f.openTables();
    f.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // The library picks the number of passes, which can exceed the number of systems. Going
        // back to the first record at recNo = recordCount - 1 keeps each pass a real move instead
        // of a next() at the end.
        if (f.System_IBQ.recNo() >= f.System_IBQ.recordCount() - 1) f.System_IBQ.first();
        else f.System_IBQ.next();
        QApplication::processEvents();
    }
    // Without types the loop would have timed a step that loads nothing of interest, so the result
    // is rejected.
    if (f.Typ_IBQ.recordCount() == 0) state.SkipWithError("no types");
}
BENCHMARK(BM_CennikNextSystem)->Unit(benchmark::kMillisecond);

// Steps through the 1,000 items of BG10, the first generated sub-group, in one open window.
void BM_CennikNextItem(benchmark::State& state)
{
    fixture();
    TFCennik f(nullptr);
    f.openTables();
    f.show();
    f.PageControl->setCurrentWidget(f.Dodatki_Tab);
    // The parent group is located first, because BG10 was inserted with DODATKI as its parent and
    // the next line looks it up in the sub-group list.
    f.Gr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("DODATKI"));
    f.CennikGr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("BG10"));
    f.Cennik_DBG->setFocus();
    QApplication::processEvents();
    // Checked before the loop: a smaller count means that the window is not on BG10 or its items
    // are not loaded.
    if (f.Cennik_IBQ.recordCount() < 1000) state.SkipWithError("wrong item count");
    for (auto _ : state) {
        // Wraps as in the system benchmark: with 1,000 items the step after recNo 999 is the first
        // record.
        if (f.Cennik_IBQ.recNo() >= f.Cennik_IBQ.recordCount() - 1) f.Cennik_IBQ.first();
        else f.Cennik_IBQ.next();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CennikNextItem)->Unit(benchmark::kMicrosecond);

// Moves the sub-group list to `grupa` and lets the grids show it.
void naPodgrupie(TFCennik& f, const QString& grupa)
{
    f.CennikGr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), grupa);
    QApplication::processEvents();
}

// Times the move from a small sub-group to the one of 60,000 items, including the events that let
// the grid show it.
void BM_CennikOpenLargeGroup(benchmark::State& state)
{
    fixture();
    TFCennik f(nullptr);
    f.openTables();
    f.show();
    f.PageControl->setCurrentWidget(f.Dodatki_Tab);
    f.Gr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("DODATKI"));
    f.CennikGr_DBG->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        // The way back to BG10 is left out of the time. It is needed in each pass, since locating
        // BG60K while already on it would not be a change of sub-group.
        state.PauseTiming();
        naPodgrupie(f, QStringLiteral("BG10"));
        state.ResumeTiming();
        naPodgrupie(f, QStringLiteral("BG60K"));
    }
    // The emptiness test comes first so that no field is read without a record. The group of the
    // current item then shows that the items, not just the sub-group list, have followed the move.
    if (f.Cennik_IBQ.isEmpty() || f.Cennik_IBQ.field(QStringLiteral("GRUPA_SYMBOL")).asString() != QStringLiteral("BG60K"))
        state.SkipWithError("the large sub-group is not shown");
}
BENCHMARK(BM_CennikOpenLargeGroup)->Unit(benchmark::kMillisecond);

// Times Przecen() on the large sub-group, with the dialog answered by a hook so that no user is
// needed.
void BM_CennikMarkDownLargeGroup(benchmark::State& state)
{
    fixture();
    TFCennik f(nullptr);
    f.openTables();
    f.show();
    f.PageControl->setCurrentWidget(f.Dodatki_Tab);
    f.Gr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("DODATKI"));
    f.CennikGr_DBG->setFocus();
    naPodgrupie(f, QStringLiteral("BG60K"));
    // The sub-group list is the active one (as when its grid gets the focus).
    QFocusEvent wejscie(QEvent::FocusIn, Qt::OtherFocusReason);
    // sendEvent() delivers before it returns, so the check below already sees the effect, and it
    // does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(f.CennikGr_DBG, &wejscie);
    if (f.aktywnaLista() != cennik::Lista::Podgrupy) state.SkipWithError("the sub-groups are not the active list");
    // Up and down in turn, the current sub-group only.
    bool w_gore = true;
    // The hook stands in for the dialog and returns its answer at once. It captures a local by
    // reference, so it must not outlast this function.
    cennik::cennikDialogs().przecena = [&w_gore](QWidget*, const QString&) {
        // Flipped before use, so the first pass gets -10.0 and the second 10.0. The changing sign
        // keeps the prices from moving the same way in each pass of a long run.
        w_gore = !w_gore;
        return std::optional<cennik::CennikDialogs::Przecena>({w_gore ? 10.0 : -10.0, 0});
    };
    for (auto _ : state) {
        f.Przecen();
        // Part of the timed work: the measure ends when the grid has handled the change, not when
        // Przecen() returns.
        QApplication::processEvents();
    }
    // Removes the hook before `w_gore` goes out of scope; a later call would otherwise use a
    // dangling reference.
    cennik::cennikDialogs().przecena = nullptr;
    if (f.Cennik_IBQ.isEmpty() || f.Cennik_IBQ.field(QStringLiteral("GRUPA_SYMBOL")).asString() != QStringLiteral("BG60K"))
        state.SkipWithError("the large sub-group is not shown");
}
BENCHMARK(BM_CennikMarkDownLargeGroup)->Unit(benchmark::kMillisecond);

}  // namespace

// No set-up function is passed, because the fixture is made inside the first benchmark that runs.
// A script error there is thrown within the try block of runBenchmarks, which prints it and
// returns 1.
int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
