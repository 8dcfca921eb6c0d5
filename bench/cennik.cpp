// The price-list window over a large catalogue (50 systems, 2,000 types with
// drawings, 20,000 items in 20 sub-groups): opening it, the next system (its
// types, their names and the drawing preview) and the next item.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "BenchDocument.h"
#include "common/Common.h"
#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/ini/IniFile.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/UCennik.h"

namespace {

struct Fixture {
    zbench::DemoDatabase demo;
    QTemporaryDir dir;
    Fixture()
    {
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
            end^
            SET TERM ; ^
        )");
        // Every type gets a two-sash window as its drawing.
        TOkno o;
        ZrobOknoDwuskrzydlowe(o);
        QByteArray blob;
        o.SaveToStream(blob);
        demo.db.executeSql(QStringLiteral("insert into RYS (RYS_SYMBOL, RYS) select TYP_SYMBOL, :RYS from TYP "
                                          "where TYP_SYMBOL starting with 'T'"),
                           {{QStringLiteral("RYS"), blob}});
        demo.db.defaultTransaction().commitRetaining();
        UiLanguageCode = "PL";
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        cennik::uslugiCennika().db = &demo.db;
        WarmUpDrawing();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_CennikOpen(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        TFCennik f(nullptr);
        f.openTables();
        f.show();
        QApplication::processEvents();
        if (f.System_IBQ.recordCount() < 50) state.SkipWithError("wrong system count");
        f.hide();
    }
}
BENCHMARK(BM_CennikOpen)->Unit(benchmark::kMillisecond);

void BM_CennikNextSystem(benchmark::State& state)
{
    fixture();
    TFCennik f(nullptr);
    f.openTables();
    f.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (f.System_IBQ.recNo() >= f.System_IBQ.recordCount() - 1) f.System_IBQ.first();
        else f.System_IBQ.next();
        QApplication::processEvents();
    }
    if (f.Typ_IBQ.recordCount() == 0) state.SkipWithError("no types");
}
BENCHMARK(BM_CennikNextSystem)->Unit(benchmark::kMillisecond);

void BM_CennikNextItem(benchmark::State& state)
{
    fixture();
    TFCennik f(nullptr);
    f.openTables();
    f.show();
    f.PageControl->setCurrentWidget(f.Dodatki_Tab);
    f.Gr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("DODATKI"));
    f.CennikGr_IBQ.locate(QStringLiteral("GRUPA_SYMBOL"), QStringLiteral("BG10"));
    f.Cennik_DBG->setFocus();
    QApplication::processEvents();
    if (f.Cennik_IBQ.recordCount() < 1000) state.SkipWithError("wrong item count");
    for (auto _ : state) {
        if (f.Cennik_IBQ.recNo() >= f.Cennik_IBQ.recordCount() - 1) f.Cennik_IBQ.first();
        else f.Cennik_IBQ.next();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CennikNextItem)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
