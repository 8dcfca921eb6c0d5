// The document summary of the large offer (300 windows, 2 sashes each, two
// add-ons, two services) from the document window, offscreen:
//
//   BM_PodsumowanieF8: the action "Podsumowanie" (F8) up to the shown summary,
//   which is then closed: the totals of the open document summed, the table
//   built and the window shown.

#include "BenchDocument.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "documents/model/DokumentHooks.h"
#include "documents/window/UDokument.h"
#include "printing/UPodsumowanie.h"

namespace {

constexpr int kDokumentId = 920000;

struct Fixture : zbench::DemoDatabase {
    Fixture()
    {
        db.executeSql(QStringLiteral("insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, waluta, kurs) "
                                     "values (:ID, 0, 920, '/B', 101, current_date, 'PLN', 1)"),
                      {{QStringLiteral("ID"), kDokumentId}});
        zbench::addLargeOfferWindows(db, kDokumentId, QStringLiteral("ilosc, jm, vat, cena, marza"),
                                     QStringLiteral("1, 'SZT', 23, 1000 + :w, 10"));
        const char* dodatek = "insert into dodatek (dodatek_id, dokument_id, typ, cennik_symbol, lp, ilosc, vat, cena, "
                              "marza, drukuj_rys, blokada_cena, blokada_ilosc, blokada_marza) "
                              "values (gen_id(id_gen, 1), %1, :TYP, :C, :LP, 2, 23, 150, 10, 0, 0, 0, 0)";
        const struct { int typ; const char* c; int lp; } dodatki[] = {
            {0, "MOSK_RAM", 1}, {0, "PAR_ZEW", 2}, {1, "US_MONT_M2", 1}, {1, "US_TRANSP", 2}};
        for (const auto& d : dodatki)
            db.executeSql(QString::fromLatin1(dodatek).arg(kDokumentId),
                          {{QStringLiteral("TYP"), d.typ}, {QStringLiteral("C"), QString::fromLatin1(d.c)},
                           {QStringLiteral("LP"), d.lp}});
        db.defaultTransaction().commit();
    }
};

void BM_PodsumowanieF8(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    platform::RecordingMessageService messages;
    TDokumentMainServices main(f.db);
    DokumentHooks().podsumowanie = [](QWidget* owner, TFDokumentDM& dm, TTypDok typ) {
        PokazPodsumowanie(owner, dm, typ);
    };
    TFDokument okno(main);
    okno.DOKUMENT_ID = kDokumentId;
    okno.OpenTables();
    okno.show();
    QApplication::processEvents();
    QAction* a = okno.akcja(QStringLiteral("Podsumowanie_Action"));
    if (!a || !a->isEnabled()) {
        state.SkipWithError("the action is not available");
        return;
    }
    int pokazane = 0;
    for (auto _ : state) {
        // Closed as soon as its modal loop runs, that is once it is shown.
        QTimer::singleShot(0, [&pokazane] {
            if (auto* p = qobject_cast<TFPodsumowanie*>(QApplication::activeModalWidget())) {
                ++pokazane;
                p->reject();
            }
        });
        a->trigger();
    }
    if (pokazane != int(state.iterations())) state.SkipWithError("the summary was not shown every time");
    if (!messages.messages.empty()) state.SkipWithError(messages.messages.front().text.toStdString().c_str());
    state.counters["okien"] = okno.dm().Okno_IBQ.recordCount();
}
BENCHMARK(BM_PodsumowanieF8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zbench::runBenchmarks<QApplication>(argc, argv);
}
