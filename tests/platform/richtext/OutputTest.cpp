/*
 * Writes documents out as PDF, RTF and DOCX files and as print jobs into a temporary directory,
 * then reads the results back with independent programs: pdfinfo and pdftotext, python-docx and
 * LibreOffice. Page texts come from splitting the output of pdftotext at its form feeds, so the
 * page order and the content of each page can be compared with what was built. The tests of page
 * breaks also ask a Paginator for its slices and compare these with the PDF, with a rendered page
 * image or with the positions Qt's own layout gives. Tests that need a long table with a heading
 * build it through one shared helper.
 */
#include "Sample.h"

#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>

using namespace richtext;

namespace {

// Reads the number after "Pages:" in what pdfinfo prints. If the tool prints no such line, for
// example because the file is missing, the result is -1, which equals no real page count, so the
// calling test fails.
int pdfPages(const QString& path)
{
    const QString info = QString::fromUtf8(sample::run(QStringLiteral("pdfinfo"), {path}));
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The "-layout" option keeps text in the columns it has on the page, and "-" sends it to standard
// output. pdftotext ends each page with a form feed, on which the callers split the text into
// pages.
QString pdfText(const QString& path)
{
    return QString::fromUtf8(sample::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
}

}  // namespace

TEST(RichTextOutput, PdfHasTheTextHeaderFieldsAndPageCount)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    saveToFile(doc, path);
    EXPECT_EQ(pdfPages(path), 3);
    const QString text = pdfText(path);
    // Empty parts are kept here, so the form feed after the last page yields one more, empty
    // string. That is why the size is tested as at least 3 and not as exactly 3.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 3);
    // For i = 1 the pattern looks for "2/3" with optional spaces around the slash. The word
    // boundaries keep "12/3" or "2/30" from passing as the second page of three.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The header is repeated with its fields filled in.
        EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*3\\b").arg(i + 1))))
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("NR-12/2024")));
    }
    EXPECT_TRUE(pages[0].contains(sample::Polish));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("three")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Second page")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Third page table")));
    // The title is part of the PDF's document information and not of its page text, so it is
    // looked up with pdfinfo.
    const QString info = QString::fromUtf8(sample::run(QStringLiteral("pdfinfo"), {path}));
    EXPECT_TRUE(info.contains(QStringLiteral("Oferta 12/2024")));
}

// Cutting the pages loses and repeats nothing: each row label of a long table of
// multi-line rows is in the PDF's text once, on the page whose slice holds it.
TEST(RichTextOutput, PdfPagesShowEveryLineOnce)
{
    RichDocument doc;
    doc.page = PageSetup::a5();
    Builder b(doc);
    Table t(1, 2);
    t.setColumnWidthMm(0, 30);
    // The table is created with one row, so a row is appended only from r = 1 on. The row index
    // then equals r throughout.
    for (int r = 0; r < 90; ++r) {
        if (r)
            t.appendRow();
        // The closing X keeps the labels apart: "ROW1X" is not found inside "ROW12X", so each
        // label can be counted by itself.
        t.cell(r, 0).content.addText(QStringLiteral("ROW%1X").arg(r), 3, 0);
        t.cell(r, 1).content.addText(QStringLiteral("first line"), 3, 0);
        t.cell(r, 1).content.addText(QStringLiteral("second line"), 3, 0);
        // Rows 0, 7, 14 and so on to 84 get a third line, which makes 13 of the 90 rows taller
        // than the rest. The count of 13 at the end of the test follows from this.
        if (r % 7 == 0)
            t.cell(r, 1).content.addText(QStringLiteral("third line"), 3, 0);
    }
    b.appendTable(t);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.pdf"));
    saveToFile(doc, path);
    // The page count of a Paginator made here must agree with the saved file. More than three
    // pages are required so that the table is cut several times.
    const int count = Paginator(doc).pageCount();
    EXPECT_GT(count, 3);
    EXPECT_EQ(pdfPages(path), count);
    const QString text = pdfText(path);
    for (int r = 0; r < 90; ++r)
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bROW%1X\\b").arg(r))), 1) << r;
    EXPECT_EQ(text.count(QStringLiteral("first line")), 90);
    EXPECT_EQ(text.count(QStringLiteral("second line")), 90);
    EXPECT_EQ(text.count(QStringLiteral("third line")), 13);
}

TEST(RichTextOutput, SaveChoosesTheFormatByExtensionAndRefusesOthers)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    // The extensions are in upper, lower and mixed case, since the choice must not depend on case.
    // The format is recognised by the first bytes of the file; a DOCX is a ZIP package and so
    // starts with "PK". Eight bytes are enough, the longest mark having six.
    struct { const char* name; QByteArray magic; } ok[] = {
        {"a.RTF", "{\\rtf1"}, {"b.docx", "PK\x03\x04"}, {"c.Pdf", "%PDF"}};
    for (const auto& c : ok) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        saveToFile(doc, path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(f.read(8).startsWith(c.magic)) << c.name;
    }
    // An unknown or missing extension must throw before anything is created, so that no empty or
    // partial file is left under the refused name.
    for (const char* bad : {"d.doc", "e.txt", "noext"}) {
        const QString path = dir.filePath(QString::fromLatin1(bad));
        EXPECT_THROW(saveToFile(doc, path), RichTextError) << bad;
        EXPECT_FALSE(QFile::exists(path)) << bad;
    }
}

TEST(RichTextOutput, DocxReadByPythonDocxAndConvertedByLibreOffice)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.docx"));
    saveToFile(doc, path);

    // The script prints one line per item, with a tag in front, which the checks below search for.
    // The function cells calls itself for the tables inside a cell with depth + 1, so "TABLE 2 1
    // 2" is a table of one row and two columns inside a cell of an outer table. python-docx
    // returns a merged cell once for each grid column it spans, so cell texts are tested for
    // presence and not counted.
    const QString script = QStringLiteral(
        "import sys, docx\n"
        "d = docx.Document(sys.argv[1])\n"
        "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
        "def cells(tables, depth):\n"
        "    for t in tables:\n"
        "        print('TABLE', depth, len(t.rows), len(t.columns))\n"
        "        for row in t.rows:\n"
        "            if row._tr.trPr is not None and row._tr.trPr.find(W + 'tblHeader') is not None: print('HEADING', depth)\n"
        "            for c in row.cells:\n"
        "                for p in c.paragraphs: print('CELL', p.text)\n"
        "                cells(c.tables, depth + 1)\n"
        "for p in d.paragraphs: print('PARA', p.text, '|', p.style.name)\n"
        "cells(d.tables, 1)\n"
        "for p in d.sections[0].header.paragraphs: print('HEAD', p.text)\n"
        "cells(d.sections[0].header.tables, 1)\n"
        "print('AUTHOR', d.core_properties.author)\n"
        "print('TITLE', d.core_properties.title)\n"
        "print('PAGE', round(d.sections[0].page_width.mm), round(d.sections[0].page_height.mm))\n");
    // Starts as a failure, so a run that leaves rc unset cannot pass the assertion below.
    int rc = -1;
    const QString out = QString::fromUtf8(
        sample::run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, 20000, &rc));
    ASSERT_EQ(rc, 0) << out.toStdString();
    // The first row of the outer table is its heading, repeated by a word processor.
    EXPECT_EQ(out.count(QStringLiteral("HEADING 1")), 1) << out.toStdString();
    // The tables nested in cells have no heading row of their own, so the mark must not spread
    // from the outer table to them.
    EXPECT_FALSE(out.contains(QStringLiteral("HEADING 2")));
    for (const QString& want : {QStringLiteral("PARA ") + sample::Polish + QStringLiteral(" continued | Centered"),
                                QStringLiteral("TABLE 1 3 4"), QStringLiteral("TABLE 2 1 2"), QStringLiteral("TABLE 3 1 1"),
                                QStringLiteral("CELL level three"), QStringLiteral("CELL Merged across three #NRO#"),
                                QStringLiteral("PARA Second page"), QStringLiteral("CELL Third page table"),
                                QStringLiteral("CELL NR-12/2024"), QStringLiteral("AUTHOR Jan Kowalski"),
                                QStringLiteral("TITLE Oferta 12/2024"), QStringLiteral("PAGE 210 297")})
        EXPECT_TRUE(out.contains(want)) << want.toStdString() << "\n" << out.toStdString();

    // One LibreOffice conversion: the package must open in an office suite.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo"));
    // LibreOffice allows one running instance per user profile, so a profile inside the temporary
    // directory keeps this run apart from an office session already open. The output takes its
    // name from the input, out.docx becoming out.pdf, which is the file looked for next.
    sample::run(QStringLiteral("soffice"),
                {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                 QStringLiteral("--outdir"), dir.path(), path},
                120000);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // Another layout engine may break lines elsewhere and need more pages, so only a lower limit
    // is tested.
    EXPECT_GE(pdfPages(pdf), 3);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Third page table")));
    EXPECT_TRUE(text.contains(QStringLiteral("three")));
}

TEST(RichTextOutput, PrintingHonoursRangeCopiesCollationAndTitle)
{
    RichDocument doc;
    sample::build(doc);
    QTemporaryDir dir;
    // Two copies of pages 2 to 3 come out as 2, 3, 2, 3 when collated and as 2, 2, 3, 3 when not.
    // A range of 0 to 0 prints the whole document.
    struct Case {
        PrintJob job;
        QStringList order;   // page texts in print order
    } cases[] = {
        {{2, 3, 2, true, QStringLiteral("Job A")}, {"Second page", "Third page", "Second page", "Third page"}},
        {{2, 3, 2, false, QStringLiteral("Job B")}, {"Second page", "Second page", "Third page", "Third page"}},
        {{0, 0, 1, true, QStringLiteral("Job C")}, {"continued", "Second page", "Third page"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.title.toStdString());
        const QString path = dir.filePath(QStringLiteral("print%1.pdf").arg(n++));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printDocument(doc, printer, c.job);
        EXPECT_EQ(printer.docName(), c.job.title);
        // Skipping empty parts drops the piece after the last form feed, so the sizes can be
        // compared exactly. A page without text would be dropped too and would show as a wrong
        // count.
        const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), c.order.size());
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].contains(c.order[i])) << i;
    }
}

namespace {

// A table of a heading row and `rows` rows of two lines each, after `filler`
// paragraphs, then a closing paragraph.
void headedTable(RichDocument& doc, int filler, int rows)
{
    doc.page = PageSetup::a5();
    Builder b(doc);
    for (int i = 0; i < filler; ++i)
        b.addText(QStringLiteral("Filler line %1").arg(i), 0, 0);
    // Only columns 1 and 2 get a width here. Row 0 holds the titles and is the one row marked as
    // heading.
    Table t(1, 3);
    t.headerRows = 1;
    t.setColumnWidthMm(1, 30);
    t.setColumnWidthMm(2, 30);
    // With all other borders hidden, the rule below row 0 is the only line in the table. The pixel
    // test for a repeated heading relies on this.
    t.hideAllBorders();
    t.ruleBelowRow(0);
    t.cell(0, 0).content.addText(QStringLiteral("HeadName"), 4, 0);
    t.cell(0, 1).content.addText(QStringLiteral("HeadNet"), 4, 2);
    t.cell(0, 2).content.addText(QStringLiteral("HeadGross"), 4, 2);
    // Row 0 is the heading, so the rows with data count from 1 and the labels run from ROW1X to
    // the number of rows asked for.
    for (int r = 1; r <= rows; ++r) {
        t.appendRow();
        t.cell(r, 0).content.addText(QStringLiteral("ROW%1X").arg(r), 3, 0);
        t.cell(r, 1).content.addText(QStringLiteral("1 000,00 PLN"), 3, 2);
        t.cell(r, 2).content.addText(QStringLiteral("1 230,00 PLN"), 3, 2);
        // Both lines of the last column stand once in each row, so on a page where no row is
        // split, the amounts and the second lines are equal in number.
        t.cell(r, 2).content.addText(QStringLiteral("second line"), 5, 2);
    }
    b.appendTable(t);
    b.addText(QStringLiteral("After the table"), 0, 0);
}

}  // namespace

// A table that goes on over pages shows its heading row again at the top of
// every page it goes on to, with the rule under it, and the rows are cut
// between them: every row, both its lines, once.
TEST(RichTextOutput, ATableGoingOnOverPagesRepeatsItsHeading)
{
    RichDocument doc;
    headedTable(doc, 3, 60);
    // The same Paginator writes the PDF and answers the questions about slices, so slice p
    // describes page p of the file.
    const Paginator pages(doc);
    ASSERT_GT(pages.pageCount(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("heading.pdf"));
    writePdf(pages, path);
    const QStringList text = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(text.size(), pages.pageCount());
    // The table starts on the first page and shows its own heading there, so nothing is repeated
    // and the extra height is 0.
    EXPECT_DOUBLE_EQ(pages.slice(0).heading, 0);
    for (int p = 0; p < text.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(text[p].count(QStringLiteral("HeadName")), 1) << text[p].toStdString();
        EXPECT_EQ(text[p].count(QStringLiteral("HeadGross")), 1);
        // A missing text gives the index -1, so a page that has the heading but no row fails here
        // as well.
        EXPECT_LT(text[p].indexOf(QStringLiteral("HeadName")), text[p].indexOf(QStringLiteral("ROW")));
        // A row's two lines are on one page.
        EXPECT_EQ(text[p].count(QStringLiteral("1 230,00 PLN")), text[p].count(QStringLiteral("second line")));
        if (p == 0)
            continue;
        EXPECT_GT(pages.slice(p).heading, 0);
        // The slice's top and bottom are positions in the body, and the repeated heading takes up
        // room in addition to them. Both together must fit the page height less 20 mm of margins,
        // with one pixel allowed for rounding.
        EXPECT_LE(pages.slice(p).bottom - pages.slice(p).top + pages.slice(p).heading,
                  pages.pageSizePx().height() - mmToPixels(20) + 1);
        // The rule under the repeated heading (drawn at twice the layout resolution).
        const QImage image = pages.renderPage(p, 2);
        // The repeated heading starts 10 mm below the top of the page, so its lower edge lies at
        // 10 mm plus its height, doubled because the page is rendered at scale 2.
        const int y = int(2 * (mmToPixels(10) + pages.slice(p).heading));
        int dark = 0;
        // At scale 2, the columns from 30 to 230 mm of the image cover 15 to 115 mm of the 148 mm
        // wide page. A column counts once if any of nine pixels around y is dark, which absorbs
        // rounding of the rule's position. More than 190 of the 200 mm must be dark, which
        // separate letters could not reach.
        for (int x = mmToPixels(30); x < mmToPixels(230); ++x) {
            bool ink = false;
            for (int dy = -6; dy <= 2; ++dy)
                ink = ink || qGray(image.pixel(x, y + dy)) < 160;
            dark += ink;
        }
        EXPECT_GT(dark, mmToPixels(190)) << "no rule under the heading";
    }
    const QString all = text.join(QLatin1Char('\n'));
    for (int r = 1; r <= 60; ++r)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\bROW%1X\\b").arg(r))), 1) << r;
    EXPECT_EQ(all.count(QStringLiteral("second line")), 60);
}

// Wherever the table starts on the page, the heading never ends a page
// alone: the page ends above the table or below the first row after the
// heading, and only a page that goes on with the table repeats it.
TEST(RichTextPages, AHeadingNeverEndsAPageWithoutTheRowAfterIt)
{
    int startsOnNextPage = 0, cutInside = 0;
    // Each round adds one line above the table, so its start moves down step by step past the end
    // of a page and meets the different cases of the page break.
    for (int filler = 30; filler < 60; ++filler) {
        SCOPED_TRACE(filler);
        RichDocument doc;
        headedTable(doc, filler, 30);
        const Paginator pages(doc);
        QTextDocument* body = doc.body();
        QAbstractTextDocumentLayout* lay = body->documentLayout();
        double tableTop = 0, tableBottom = 0, secondRow = 0;
        // The positions come from Qt's layout of the same body and are compared directly with the
        // tops of the slices.
        for (QTextFrame* f : body->rootFrame()->childFrames())
            if (auto* t = qobject_cast<QTextTable*>(f)) {
                tableTop = lay->frameBoundingRect(t).top();
                tableBottom = lay->frameBoundingRect(t).bottom();
                // Row 2 is the second row after the heading, so its top marks the end of the first
                // one. That is the earliest place where the table may be cut.
                secondRow = lay->blockBoundingRect(t->cellAt(2, 0).firstCursorPosition().block()).top();
            }
        // Also fails if no table was found, as both values are then still 0.
        ASSERT_GT(secondRow, tableTop);
        for (int p = 1; p < pages.pageCount(); ++p) {
            const double cut = pages.slice(p).top;
            // A cut may lie at the top of the table or from the second row on, but not between.
            // The 4 pixels of leeway are there because secondRow is measured at the text of the
            // row and not at its edge.
            EXPECT_FALSE(cut > tableTop + 0.5 && cut < secondRow - 4) << "cut at " << cut;
            // The half pixel at both ends makes a cut exactly at the table's top or bottom count
            // as outside, where no heading may be repeated.
            const bool inside = cut > tableTop + 0.5 && cut < tableBottom - 0.5;
            EXPECT_EQ(pages.slice(p).heading > 0, inside) << p;
            // Only the first page break is counted. The totals show that the loop met both
            // outcomes, as the checks above would also pass if just one of them ever occurred.
            if (p == 1) {
                startsOnNextPage += std::abs(cut - tableTop) < 0.5;
                cutInside += inside;
            }
        }
    }
    // Both ways out were met.
    EXPECT_GT(startsOnNextPage, 0);
    EXPECT_GT(cutInside, 0);
}

// The printer gets the standard paper of the page set-up, turned sideways for
// a page wider than high, and the pages fill it.
TEST(RichTextOutput, PrintingUsesTheStandardPaperInItsOrientation)
{
    struct Case {
        double widthMm, heightMm;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        // A point is 1/72 inch, so 210 mm / 25.4 * 72 gives 595.3 and 297 mm gives 841.9, which
        // pdfinfo shows as 595 x 842.
        const char* pdfSize;   // pdfinfo's page size
    } cases[] = {
        {210, 297, QPageSize::A4, QPageLayout::Portrait, "595 x 842 pts (A4)"},
        {297, 210, QPageSize::A4, QPageLayout::Landscape, "842 x 595 pts (A4)"},
        {148, 210, QPageSize::A5, QPageLayout::Portrait, "420 x 595 pts (A5)"},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        RichDocument doc;
        doc.page.widthMm = c.widthMm;
        doc.page.heightMm = c.heightMm;
        Builder(doc).addText(QStringLiteral("Paper %1").arg(n), 0, 0);
        const QString path = dir.filePath(QStringLiteral("paper%1.pdf").arg(n++));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printDocument(doc, printer, PrintJob{});
        // Nothing in the test sets the printer's paper, so A5 and the landscape orientation can
        // only come from printDocument. The landscape case must report A4 turned sideways and not
        // a custom size of 297 x 210 mm.
        EXPECT_EQ(printer.pageLayout().pageSize().id(), c.paper);
        EXPECT_EQ(printer.pageLayout().orientation(), c.orientation);
        const QString info = QString::fromUtf8(sample::run(QStringLiteral("pdfinfo"), {path}));
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.pdfSize))) << info.toStdString();
    }
}

// Lines written as paragraphs under a table that heads them (a register's
// caption and column titles) show that table again at the top of every page
// they go on to; wherever the table falls, it never ends a page without the
// first line under it.
TEST(RichTextPages, ParagraphsUnderAHeadingTableRepeatItOnEveryPage)
{
    int movedWhole = 0;
    for (int filler = 30; filler < 60; filler += 3) {
        SCOPED_TRACE(filler);
        RichDocument doc;
        doc.page = PageSetup::a5();
        Builder b(doc);
        for (int i = 0; i < filler; ++i)
            b.addText(QStringLiteral("Filler line %1").arg(i), 0, 0);
        Table t(2, 2);
        // Both rows are heading rows, so the table has no rows of its own to head. With
        // headsParagraphs set, the paragraphs after it take their place.
        t.headerRows = 2;
        t.headsParagraphs = true;
        t.cell(0, 0).content.addText(QStringLiteral("MonthCaption"), 6, 0);
        t.cell(1, 0).content.addText(QStringLiteral("TitleNo"), 4, 0);
        t.cell(1, 1).content.addText(QStringLiteral("TitleValue"), 4, 2);
        b.appendTable(t);
        for (int i = 1; i <= 90; ++i)
            b.addText(QStringLiteral("LINE%1X\t100,00").arg(i), 3, 0);
        // A second table without heading rows follows the lines. A page that holds only this table
        // needs no repeated caption.
        Table sums(1, 2);
        sums.cell(0, 1).content.addText(QStringLiteral("9 000,00 PLN"), 4, 2);
        b.appendTable(sums);

        const Paginator pages(doc);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.pdf"));
        writePdf(pages, path);
        const QStringList text = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(text.size(), pages.pageCount());
        const QString all = text.join(QLatin1Char('\n'));
        for (int i = 1; i <= 90; ++i)
            EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\bLINE%1X\\b").arg(i))), 1) << i;
        for (int p = 0; p < text.size(); ++p) {
            SCOPED_TRACE(p);
            // An index of -1 means that the text is not on the page. A page with filler alone or
            // sums alone has neither text, so the two comparisons with 0 agree and it passes.
            const qsizetype line = text[p].indexOf(QStringLiteral("LINE"));
            const qsizetype caption = text[p].indexOf(QStringLiteral("MonthCaption"));
            // A page with the heading has a line under it; a page with lines has the heading above them.
            EXPECT_EQ(caption >= 0, line >= 0) << text[p].toStdString();
            if (line >= 0) {
                EXPECT_LT(caption, line);
                EXPECT_LT(text[p].indexOf(QStringLiteral("TitleValue")), line);
            }
        }
        // Counts the rounds in which the heading is not on the first page. At least one is needed,
        // or the loop would not have tried a table pushed on to a later page.
        movedWhole += !text[0].contains(QStringLiteral("MonthCaption"));
    }
    EXPECT_GT(movedWhole, 0);
}
