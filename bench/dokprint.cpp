// The printout of the large offer: 300 windows, each with a drawing, 2 sashes
// of 10 printed features and 2 window add-ons, composed by the print engine
// and written as PDF (pmSavePdf), and, for comparison, the same printout's
// DOCX converted to PDF by LibreOffice headless once. The phase benchmarks
// show where the time goes: composition with layout, with and without
// drawings, the layout alone (in pieces side by side, and whole), rendering
// the 300 drawings, encoding them as PNG (only saving as RTF or DOCX needs
// that), cutting the pages and painting them into the PDF.

#include "BenchDocument.h"

#include "common/ProgramServices.h"
#include "drawing/DrawingServices.h"
#include "drawing/Layout.h"
#include "drawing/Uokno.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"
#include "printing/DokPrintLogika.h"
#include "tests/support/RysunekOkna.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>
#include <cstdlib>

namespace {

using zbench::kWindows;
constexpr int kDokumentId = 900000;


struct Fixture : zbench::DemoDatabase {
    QTemporaryDir out;
    std::shared_ptr<platform::IniFile> ini;
    Fixture()
    {
        db.executeSql(QStringLiteral(
            "insert into dokument (dokument_id, typ, nr1, nr2, klient_id, data, data_waznosci, waluta, kurs) "
            "values (:ID, 0, 900, '/B', 101, current_date, current_date + 14, 'PLN', 1)"),
            {{QStringLiteral("ID"), kDokumentId}});
        zbench::addLargeOfferWindows(db, kDokumentId, QStringLiteral("ilosc, jm, vat, marza, rabat, blokada_rys, opis"),
                                     QStringLiteral("1, 'SZT', 23, 20, 0, 0, 'Okno w pokoju ' || (:w + 1)"), zbench::kWindows, true);
        for (int w = 0; w < kWindows; ++w)
            db.executeSql(QStringLiteral("update okno set rys = :RYS where dokument_id = :D and lp = :LP"),
                          {{QStringLiteral("RYS"), testing_support::rysunekOkna(1000 + w, 1200)}, {QStringLiteral("D"), kDokumentId},
                           {QStringLiteral("LP"), w + 1}});
        db.defaultTransaction().commit();
        // Feature quantities and prices printed too; the default options otherwise.
        ini = platform::IniFile::open(out.filePath(QStringLiteral("user.ini")));
        ini->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("okno_cecha_ilosc"), true);
        ini->writeBool(QStringLiteral("opcjeoferta"), QStringLiteral("okno_cecha_cena"), true);
        UserIni = ini;
    }
};

struct Printout {
    Fixture& f = zbench::once<Fixture>();
    zbench::OpenDocument doc{f.db, kDokumentId, true};
    DokPrintSources src = DokPrintSources::fromModule(doc.dm);
    Printout() { doc.main.Jezyk_IBQ().locate(QStringLiteral("JEZYK"), QStringLiteral("PL")); }
};

Printout& printout()
{
    return zbench::once<Printout>();
}

void BM_OfferPrintoutToPdf(benchmark::State& state)
{
    Printout& p = printout();
    int pages = 0;
    for (auto _ : state) {
        DokPrintEngine e(p.src);
        e.SetTypWydruku(tdOferta);
        e.FileName = p.f.out.filePath(QStringLiteral("offer.pdf"));
        e.drukuj(pmSavePdf);
        pages = e.pageCount();
    }
    state.counters["pages"] = pages;
    state.SetLabel("300 windows with drawings, 6000 features, 600 add-ons");
}
BENCHMARK(BM_OfferPrintoutToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibreOfficeDocxToPdf(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        state.SkipWithError("soffice not installed");
        return;
    }
    Printout& p = printout();
    const QString docx = p.f.out.filePath(QStringLiteral("offer.docx"));
    {
        DokPrintEngine e(p.src);
        e.SetTypWydruku(tdOferta);
        e.FileName = docx;
        e.drukuj(pmSaveDoc);
    }
    for (auto _ : state) {
        QProcess lo;
        lo.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + p.f.out.filePath(QStringLiteral("lo")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                  QStringLiteral("--outdir"), p.f.out.path(), docx});
        if (!lo.waitForFinished(600000) || lo.exitCode() != 0)
            state.SkipWithError("LibreOffice conversion failed");
    }
}
BENCHMARK(BM_LibreOfficeDocxToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- phases

// Composition and layout without drawings (every window's RYS read as empty).
void BM_PhaseComposeWithoutDrawings(benchmark::State& state)
{
    Printout& p = printout();
    p.f.db.executeSql(QStringLiteral("update okno set rys = null where dokument_id = :D"),
                      {{QStringLiteral("D"), kDokumentId}});
    p.doc.dm.Okno_IBQ.reopen();
    for (auto _ : state) {
        DokPrintEngine e(p.src);
        e.SetTypWydruku(tdOferta);
        e.drukuj(pmTest);
    }
    p.f.db.defaultTransaction().rollback();
    p.doc.dm.Okno_IBQ.reopen();
}
BENCHMARK(BM_PhaseComposeWithoutDrawings)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PhaseComposeAndLayout(benchmark::State& state)
{
    Printout& p = printout();
    for (auto _ : state) {
        DokPrintEngine e(p.src);
        e.SetTypWydruku(tdOferta);
        e.drukuj(pmTest);
    }
}
BENCHMARK(BM_PhaseComposeAndLayout)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PhaseRenderDrawings(benchmark::State& state)
{
    QVector<QByteArray> streams;
    for (int w = 0; w < kWindows; ++w)
        streams << testing_support::rysunekOkna(1000 + w, 1200);
    for (auto _ : state)
        for (const QByteArray& s : streams) {
            QImage img(1, 1, QImage::Format_RGB32);
            RenderDrawingToBitmap(img, std::optional<QByteArray>(s), true, 400);
            benchmark::DoNotOptimize(img.width());
        }
}
BENCHMARK(BM_PhaseRenderDrawings)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PhaseEncodeDrawingsAsPng(benchmark::State& state)
{
    QVector<QImage> images;
    for (int w = 0; w < kWindows; ++w) {
        QImage img(1, 1, QImage::Format_RGB32);
        RenderDrawingToBitmap(img, std::optional<QByteArray>(testing_support::rysunekOkna(1000 + w, 1200)), true, 400);
        images << img;
    }
    for (auto _ : state)
        for (const QImage& img : images) {
            QByteArray bytes;
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            benchmark::DoNotOptimize(bytes.size());
        }
}
BENCHMARK(BM_PhaseEncodeDrawingsAsPng)->Unit(benchmark::kMillisecond)->Iterations(1);

// The layout of the composed body alone, in pieces laid out side by side (with
// cutting the pages, which is small beside it). The printout itself lays most
// pieces out while it composes, so ComposeAndLayout shows less than the sum.
void BM_PhaseLayout(benchmark::State& state)
{
    Printout& p = printout();
    DokPrintEngine e(p.src);
    e.SetTypWydruku(tdOferta);
    e.drukuj(pmTest);
    int pieces = 0;
    for (auto _ : state) {
        richtext::Paginator pages(e.rv());
        pieces = pages.pieceCount();
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_PhaseLayout)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same body laid out whole, as one document on one thread, for comparison.
void BM_PhaseLayoutWhole(benchmark::State& state)
{
    Printout& p = printout();
    DokPrintEngine e(p.src);
    e.SetTypWydruku(tdOferta);
    e.drukuj(pmTest);
    QTextDocument* body = e.rv().body();
    const QSizeF column = body->pageSize();
    for (auto _ : state) {
        body->setPageSize(QSizeF(column.width() + 1, column.height()));
        state.PauseTiming();
        body->size();
        state.ResumeTiming();
        body->setPageSize(column);
        benchmark::DoNotOptimize(body->size().height());
    }
}
BENCHMARK(BM_PhaseLayoutWhole)->Unit(benchmark::kMillisecond)->Iterations(2);

// Laying the body out in pieces and cutting it into pages, then painting them
// into a PDF.
void BM_PhaseLayoutAndPaint(benchmark::State& state)
{
    Printout& p = printout();
    DokPrintEngine e(p.src);
    e.SetTypWydruku(tdOferta);
    e.drukuj(pmTest);
    double cutMs = 0, paintMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        richtext::Paginator pages(e.rv());
        // The pages are cut as the pieces come in: all of them, to time the cut.
        const int count = pages.pageCount();
        cutMs = t.nsecsElapsed() / 1e6;
        t.restart();
        QPdfWriter w(p.f.out.filePath(QStringLiteral("paint.pdf")));
        w.setResolution(600);
        QPainter painter(&w);
        painter.scale(w.resolution() / richtext::LayoutDpi, w.resolution() / richtext::LayoutDpi);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                w.newPage();
            pages.paintPage(painter, i);
        }
        painter.end();
        paintMs = t.nsecsElapsed() / 1e6;
    }
    state.counters["cut_ms"] = cutMs;
    state.counters["paint_ms"] = paintMs;
}
BENCHMARK(BM_PhaseLayoutAndPaint)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    InstallProgramServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
