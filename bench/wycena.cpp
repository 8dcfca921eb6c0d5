// Repricing a whole offer of 300 windows on the embedded engine.
//
// The offer uses the demo catalogue: windows of three types in turn (PVC
// priced from its table, PVC priced by a formula with a script, aluminium
// from its table in EUR), sizes spread over the tables, one sash each with
// the type's six features and default items, two window add-ons (a sill by
// formula and a sill from the item's table), plus two document add-ons and
// two services.
//
//   BM_WycenWszystko: TFDokumentDM::WycenWszystko on the open offer (every
//   sash, feature, window add-on, window total, add-on and service).
//   BM_WycenSkrzydlo: one sash with its six features.
//   BM_PodsumujOkno: one window total.

#include "BenchDocument.h"

namespace {

using zbench::kWindows;
constexpr int kDokumentId = 910000;

struct Fixture : zbench::DemoDatabase {
    Fixture()
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
            "values (:ID, 0, 910, '/B', 101, current_date, 'PLN', 1)"), {{QStringLiteral("ID"), kDokumentId}});
        zdb::runSqlScript(db, QStringLiteral(R"(
            SET TERM ^ ;
            execute block as
              declare w integer = 0; declare okno integer; declare skrz integer;
              declare sys varchar(10); declare typ varchar(25); declare szer integer; declare wys integer;
            begin
              while (w < %1) do begin
                okno = gen_id(id_gen, 1);
                szer = 600 + mod(:w * 70, 1200);
                wys = 600 + mod(:w * 130, 1200);
                sys = decode(mod(:w, 3), 0, 'PCV70', 1, 'PCV70', 'ALU60');
                typ = decode(mod(:w, 3), 0, 'PCV_O1', 1, 'PCV_O2', 'ALU_O1');
                insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, marza, rabat, blokada_rys)
                  values (:okno, %2, :w + 1, :szer, :wys, 1, 'SZT', 23, 0, -5, 0);
                skrz = gen_id(id_gen, 1);
                insert into skrzydlo (skrzydlo_id, okno_id, dokument_id, sys_symbol, typ_symbol, szer, wys, tablock,
                                      blokada_cena, blokada_marza, zmiana)
                  values (:skrz, :okno, %2, :sys, :typ, :szer, :wys, 1, 0, 0, 1);
                insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp,
                                           rabat, drukuj, blokada, blokada_ilosc, blokada_cena, blokada_marza)
                  select gen_id(id_gen, 1), :skrz, %2, tc.cecha_symbol, tc.cennik_symbol, tc.lp, tc.rabat, tc.drukuj,
                         tc.blokada, 0, 0, 0
                  from typ_cecha tc where tc.sys_symbol = :sys and tc.typ_symbol = :typ;
                insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, jm, vat,
                                         drukuj_rys, rabat, blokada_cena, blokada_ilosc, blokada_marza)
                  values (gen_id(id_gen, 1), :okno, %2, 'PAR_ZEW', 1, :szer, 0, 'M', 23, 0, 1, 0, 0, 0);
                insert into oknododatek (oknododatek_id, okno_id, dokument_id, cennik_symbol, lp, szer, wys, jm, vat,
                                         drukuj_rys, rabat, blokada_cena, blokada_ilosc, blokada_marza)
                  values (gen_id(id_gen, 1), :okno, %2, 'PAR_WEW', 2, :szer, 200, 'SZT', 23, 0, 1, 0, 0, 0);
                w = w + 1;
              end
            end^
            SET TERM ; ^
        )").arg(kWindows).arg(kDokumentId));
        const char* dodatek = "insert into dodatek (dodatek_id, dokument_id, typ, cennik_symbol, lp, szer, wys, vat, "
                              "drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza) values (gen_id(id_gen, 1), %1, :TYP, "
                              ":C, :LP, :SZ, :W, 23, 0, 0, 0, 0)";
        const struct { int typ; const char* c; int lp, szer, wys; } dodatki[] = {
            {0, "MOSK_RAM", 1, 1200, 1500}, {0, "PAR_ZEW", 2, 0, 0}, {1, "US_MONT_M2", 1, 0, 0}, {1, "US_TRANSP", 2, 0, 0}};
        for (const auto& d : dodatki)
            db.executeSql(QString::fromLatin1(dodatek).arg(kDokumentId),
                          {{QStringLiteral("TYP"), d.typ}, {QStringLiteral("C"), QString::fromLatin1(d.c)},
                           {QStringLiteral("LP"), d.lp}, {QStringLiteral("SZ"), d.szer}, {QStringLiteral("W"), d.wys}});
        db.defaultTransaction().commit();
    }
};

// The offer opened with its messages recorded.
struct OpenModule : zbench::OpenDocument {
    explicit OpenModule(zdb::Database& db) : OpenDocument(db, kDokumentId, true) {}
};

void BM_WycenWszystko(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    OpenModule m(f.db);
    for (auto _ : state) {
        m.dm.WycenWszystko();
        benchmark::DoNotOptimize(m.dm.Okno_IBQ.recordCount());
    }
    f.db.defaultTransaction().rollbackRetaining();
    if (m.dm.Okno_IBQ.recordCount() != kWindows || m.dm.SkrzydloCecha_IBQ.recordCount() != 6)
        state.SkipWithError("document not read completely");
    // The messages of one run (cells that cannot be made, sizes outside a table), once.
    static bool shown = false;
    if (!shown && qEnvironmentVariableIsSet("ZORVA_BENCH_MESSAGES")) {
        shown = true;
        for (std::size_t i = 0; i < m.messages.messages.size() / std::size_t(state.iterations()); ++i)
            std::fprintf(stderr, "%s\n", qPrintable(m.messages.messages[i].text.replace('\r', ' ')));
    }
    state.counters["windows"] = kWindows;
    state.counters["messages"] = double(m.messages.messages.size()) / double(state.iterations());
    state.SetLabel("300 windows, 300 sashes, 1800 features, 600 window add-ons, 2 add-ons, 2 services");
}
BENCHMARK(BM_WycenWszystko)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_WycenSkrzydlo(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    OpenModule m(f.db);
    for (auto _ : state) {
        m.dm.WycenSkrzydlo();
        benchmark::DoNotOptimize(m.dm.Skrzydlo_IBQ.recordCount());
    }
    f.db.defaultTransaction().rollbackRetaining();
    state.SetLabel("one sash with six features");
}
BENCHMARK(BM_WycenSkrzydlo)->Unit(benchmark::kMicrosecond);

void BM_PodsumujOkno(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    OpenModule m(f.db);
    for (auto _ : state) m.dm.PodsumujOkno();
    f.db.defaultTransaction().rollbackRetaining();
    state.SetLabel("one window total");
}
BENCHMARK(BM_PodsumujOkno)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
