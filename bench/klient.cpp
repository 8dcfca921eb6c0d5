// The customer register over 10,000 customers: opening the list, one key of
// the incremental search, and the CSV of 10,000 marked rows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchDocument.h"
#include "common/Common.h"
#include "documents/customers/KlientLogika.h"
#include "documents/customers/UKlient.h"
#include "platform/ini/IniFile.h"

namespace {

// Adds a large block of generated customers to the demo database once and runs the customer window
// over it. Each benchmark opens its own form on the shared fixture: the first times the form's
// creation and opening, the other two open it beforehand and time only the search or the export.
// The SQL block repeats this number as a literal, so both have to change together.
constexpr int kCustomers = 10000;

struct Fixture {
    zbench::DemoDatabase demo;
    QTemporaryDir dir;
    Fixture()
    {
        // Names run from 'Klient 10000; "Okna"' to 'Klient 19999; "Okna"'. The semicolon and
        // quotes are characters that a CSV field has to protect, so the export meets them in every
        // generated row.
        zdb::runSqlScript(demo.db, R"(
            SET TERM ^ ;
            execute block as declare i integer = 0; begin
              while (i < 10000) do begin
                insert into KLIENT (KLIENT_ID, NAZWA, ADRES, MIASTO, KOD, KRAJ, TEL, NIP, TYP, EMAIL,
                                    RABATPCV_STOPNIOWY, RABATALU_STOPNIOWY, RABATDREWNO_STOPNIOWY, RABATROLETA_STOPNIOWY)
                  values (100000 + :i, 'Klient ' || (10000 + :i) || '; "Okna"', 'ul. Długa ' || :i, 'Miasto ' || mod(:i, 50),
                          '60-' || mod(:i, 1000), 'Polska', '+48 600 ' || :i, '9' || (100000000 + :i), 0,
                          'k' || :i || '@example.pl', 0, 0, 0, 0);
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )");
        demo.db.defaultTransaction().commitRetaining();
        UiLanguageCode = "PL";
        // The user settings live in the temporary directory, which is removed with the fixture.
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_KlientOpen10000(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        TFKlient form(nullptr, f.demo.db);
        form.OpenTables();
        // Only a shortfall is an error, so customers already in the demo database do no harm.
        if (form.Klient_IBQ.recordCount() < kCustomers) state.SkipWithError("wrong customer count");
    }
}
BENCHMARK(BM_KlientOpen10000)->Unit(benchmark::kMillisecond);

void BM_KlientIncrementalKey10000(benchmark::State& state)
{
    Fixture& f = fixture();
    TFKlient form(nullptr, f.demo.db);
    form.OpenTables();
    // The search texts below are beginnings of NAZWA, so that column is made current first.
    form.Klient_DBG->setCurrentField("NAZWA");
    int i = 0;
    for (auto _ : state) {
        // A new prefix each time, found far down the list.
        form.Szukaj(QStringLiteral("klient 1%1").arg(9000 + (i++ % 999)));
    }
}
BENCHMARK(BM_KlientIncrementalKey10000)->Unit(benchmark::kMicrosecond);

void BM_KlientCsv10000Marked(benchmark::State& state)
{
    Fixture& f = fixture();
    TFKlient form(nullptr, f.demo.db);
    form.OpenTables();
    // Marking is done once, before the loop, and is not part of the measured export.
    for (int r = 0; r < form.Klient_IBQ.recordCount(); ++r) form.Klient_DBG->setMarked(r, true);
    const QString file = f.dir.filePath("k.csv");
    // Supplies the file name from code, the same one for each iteration.
    form.plikCsv = [&](QWidget*) { return file; };
    for (auto _ : state) form.ZapiszExecute();
}
BENCHMARK(BM_KlientCsv10000Marked)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
