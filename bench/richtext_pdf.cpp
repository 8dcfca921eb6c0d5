// Composes a 40-page printout of tables and pictures and writes it as PDF with
// our own paginator; for comparison, converts the same document's DOCX to PDF
// with LibreOffice headless once.
#include "platform/richtext/Builder.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace richtext;

namespace {

// The seed picks both the colour and the format. The hue moves 37 degrees per seed, wrapping at
// 360, so seeds 0 to 7 give eight different hues from 0 to 259; odd seeds become JPEG and even
// ones PNG, so a document built from them carries both encodings.
QByteArray picture(int seed)
{
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(seed * 37 % 360, 160, 230));
    QPainter p(&img);
    p.drawRect(10, 10, 100, 70);
    p.drawLine(10, 10, 110, 80);
    // Painting ends here so that the finished image is what gets saved; otherwise the painter
    // would stay active on it until the function returns.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, seed % 2 ? "JPEG" : "PNG");
    return bytes;
}

// One window block per position, each kept on its own page, like a long offer.
void compose(RichDocument& doc, int pages)
{
    doc.title = QStringLiteral("Benchmark");
    Builder h(doc, doc.header());
    Table head(1, 1);
    head.hideAllBorders();
    head.ruleBelowRow(0);
    // The page number and count are fields, not text, because the same header serves every page
    // and the count depends on how the body is cut.
    head.cell(0, 0).content.addField(FieldKind::PageNumber, 0, 2);
    head.cell(0, 0).content.addText(QStringLiteral(" / "), 0, -1);
    head.cell(0, 0).content.addField(FieldKind::PageCount, 0, -1);
    head.cell(0, 0).content.addText(QStringLiteral("OFERTA 1/2024"), 0, 2);
    h.appendTable(head);

    RichDocument::Batch batch(doc);
    Builder b(doc);
    QVector<QString> pics;
    // Eight pictures are added once and the window blocks refer to them by the returned strings,
    // so a longer document repeats pictures instead of adding more.
    for (int i = 0; i < 8; ++i)
        pics << doc.addPicture(picture(i));
    for (int w = 0; w < pages; ++w) {
        // The break goes before every block but the first: 40 blocks get 39 breaks, with none
        // leading or trailing.
        if (w)
            b.addPageBreak();
        // The top and bottom rows are merged across both columns; only the middle row is split,
        // with the drawing on the left and two nested tables on the right.
        Table t(3, 2);
        t.keepRowsTogether = true;
        t.mergeCells(0, 0, 1, 2);
        t.mergeCells(2, 0, 1, 2);
        t.cell(0, 0).content.addText(QStringLiteral("%1) Okno rozwierno-uchylne 1200 x 1500").arg(w + 1), 1, 0);
        t.setColumnWidthMm(0, 55);
        t.cell(1, 0).content.addText(QStringLiteral("Widok od wewnątrz"), 0, 0);
        t.cell(1, 0).content.addPicture(pics[w % pics.size()], QSize(200, 150), PictureAlign::Baseline, 0);
        Content& right = t.cell(1, 1).content;
        Table& prices = right.addTable(2, 4);
        prices.setColumnWidthMm(1, 20);
        // The four headings match the four columns of the prices table; change both together with
        // the loop bound. They hold Polish letters as narrow strings, hence the decoding from
        // UTF-8.
        const char* heads[] = {"cena netto", "ilość", "wartość netto", "wartość brutto"};
        for (int c = 0; c < 4; ++c) {
            prices.cell(0, c).content.addText(QString::fromUtf8(heads[c]), 2, 2);
            prices.cell(1, c).content.addText(QStringLiteral("1 234,56 zł"), 1, 2);
        }
        Table& features = right.addTable(1, 3);
        features.setColumnWidthMm(0, 25);
        features.setColumnWidthMm(2, 20);
        // The table starts with one row, so the first pass fills that row and the other 21 append
        // their own.
        for (int f = 0; f < 22; ++f) {
            if (f)
                features.appendRow();
            features.cell(f, 0).content.addText(QStringLiteral("Cecha %1").arg(f + 1), 4, 0);
            features.cell(f, 1).content.addText(QStringLiteral("Wartość cechy numer %1; druga wartość").arg(f), 3, 0);
            features.cell(f, 2).content.addText(QStringLiteral("%1,00 zł").arg(f * 10), 3, 2);
        }
        // Three neighbouring pictures, wrapping at the end of the list: block 7 takes pictures 7,
        // 0 and 1.
        for (int k = 0; k < 3; ++k)
            t.cell(2, 0).content.addPicture(pics[(w + k) % pics.size()], QSize(76, 57), PictureAlign::Top, k ? -1 : 0);
        b.appendTable(t);
        b.addText(QStringLiteral(" "), 0, -1);
    }
}

void BM_ComposeAndWritePdf(benchmark::State& state)
{
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        RichDocument doc;
        compose(doc, 40);
        writePdf(doc, dir.filePath(QStringLiteral("bench.pdf")));
        // Counting the pages needs a paginator of its own, which is kept out of the measured time.
        state.PauseTiming();
        pages = Paginator(doc).pageCount();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ComposeAndWritePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The DOCX is written before the loop, so only the conversion is timed. It runs in a child
// process: compare the wall time, since the CPU time covers this process alone.
void BM_LibreOfficeDocxToPdf(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        state.SkipWithError("soffice not installed");
        return;
    }
    QTemporaryDir dir;
    RichDocument doc;
    compose(doc, 40);
    const QString docx = dir.filePath(QStringLiteral("bench.docx"));
    saveToFile(doc, docx);
    for (auto _ : state) {
        QProcess p;
        // A separate profile in the temporary directory keeps the run away from the user's own
        // profile and from an office instance already open. It does not exist yet, so the time
        // includes creating it.
        p.start(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                 QStringLiteral("--outdir"), dir.path(), docx});
        // Waits up to five minutes. A program that fails to start also ends up here, and the exit
        // code is read only once the process has finished.
        if (!p.waitForFinished(300000) || p.exitCode() != 0)
            state.SkipWithError("LibreOffice conversion failed");
    }
}
BENCHMARK(BM_LibreOfficeDocxToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

void BM_PhaseCompose(benchmark::State& state)
{
    for (auto _ : state) {
        RichDocument doc;
        compose(doc, 40);
    }
}
BENCHMARK(BM_PhaseCompose)->Unit(benchmark::kMillisecond)->Iterations(2);

// Composing is inside the timing as well; subtract the result of BM_PhaseCompose to get the
// paginator's share.
void BM_PhaseLayout(benchmark::State& state)
{
    for (auto _ : state) {
        RichDocument doc;
        compose(doc, 40);
        Paginator p(doc);
    }
}
BENCHMARK(BM_PhaseLayout)->Unit(benchmark::kMillisecond)->Iterations(2);

// Painting the laid-out pages into the PDF, without composing or laying out.
void BM_PhasePaint(benchmark::State& state)
{
    QTemporaryDir dir;
    RichDocument doc;
    compose(doc, 40);
    Paginator pages(doc);
    for (auto _ : state) {
        QPdfWriter w(dir.filePath(QStringLiteral("paint.pdf")));
        w.setResolution(600);
        QPainter painter(&w);
        // Pages are painted in layout units, so LayoutDpi of them must cover one inch, which is
        // 600 units of the writer. The resolution is set before the painter is opened because the
        // painter takes its metrics from the device at that moment.
        painter.scale(w.resolution() / LayoutDpi, w.resolution() / LayoutDpi);
        for (int i = 0; i < pages.pageCount(); ++i) {
            // The writer already has its first page when painting begins; a new page is asked for
            // only ahead of the later ones.
            if (i > 0)
                w.newPage();
            pages.paintPage(painter, i);
        }
    }
}
BENCHMARK(BM_PhasePaint)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // Must come before the application object, which loads the platform plugin on construction. A
    // value already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
