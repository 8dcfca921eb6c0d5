#include "Sample.h"

#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"
#include "platform/richtext/RichPreview.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>
#include <functional>
#include <optional>

using namespace richtext;

namespace {

QTextTable* firstTable(QTextFrame* frame)
{
    for (QTextFrame* f : frame->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

QTextTable* tableInCell(const QTextTableCell& cell)
{
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame()))
            return t;
    return nullptr;
}

}  // namespace

TEST(RichTextBuilder, TablesSpansBordersAndNesting)
{
    RichDocument doc;
    sample::build(doc);
    QTextTable* t = firstTable(doc.body()->rootFrame());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows(), 3);
    EXPECT_EQ(t->columns(), 4);
    EXPECT_EQ(t->cellAt(1, 2).column(), 0);   // hidden by the column merge
    EXPECT_EQ(t->cellAt(1, 0).columnSpan(), 3);
    EXPECT_EQ(t->cellAt(2, 3).row(), 1);      // hidden by the row merge
    EXPECT_EQ(t->cellAt(1, 3).rowSpan(), 2);
    EXPECT_TRUE(t->format().boolProperty(KeepRowsProperty));

    // Rule below row 0: a bottom border only; row 1 shows none.
    const QTextTableCellFormat head = t->cellAt(0, 1).format().toTableCellFormat();
    EXPECT_EQ(head.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    EXPECT_EQ(head.bottomBorderBrush().color(), QColor(Qt::black));
    EXPECT_EQ(head.topBorderStyle(), QTextFrameFormat::BorderStyle_None);
    EXPECT_EQ(t->cellAt(1, 0).format().toTableCellFormat().bottomBorderStyle(), QTextFrameFormat::BorderStyle_None);

    // Fixed widths in millimetres at 96 dpi; column 0 takes the rest of 190 mm.
    const auto widths = t->format().columnWidthConstraints();
    EXPECT_EQ(widths[1].rawValue(), mmToPixels(20));
    EXPECT_EQ(widths[0].rawValue(), mmToPixels(190 - 80));

    // Nesting three deep, with the text style of the innermost run.
    QTextTable* l2 = tableInCell(t->cellAt(2, 1));
    ASSERT_TRUE(l2);
    QTextTable* l3 = tableInCell(l2->cellAt(0, 1));
    ASSERT_TRUE(l3);
    // A nested table fits inside its cell's padding (a wider one overflows the
    // cell and has the layout measure it twice); the bordered table collapses
    // its borders.
    auto widthOf = [](QTextTable* table) {
        double w = 0;
        for (const QTextLength& l : table->format().columnWidthConstraints())
            w += l.rawValue();
        return w;
    };
    const QTextTableCell outer = t->cellAt(2, 1);
    double outerWidth = 0;
    for (int c = outer.column(); c < outer.column() + outer.columnSpan(); ++c)
        outerWidth += widths[c].rawValue();
    EXPECT_LE(widthOf(l2), outerWidth - 2 * t->format().cellPadding());
    EXPECT_GT(widthOf(l2), outerWidth - 2 * t->format().cellPadding() - 8);
    EXPECT_TRUE(t->format().borderCollapse());
    const QTextBlock deep = l3->cellAt(0, 0).firstCursorPosition().block();
    EXPECT_EQ(deep.text(), QStringLiteral("level three"));
    EXPECT_EQ(deep.begin().fragment().charFormat().intProperty(StyleIndexProperty), 12);
    EXPECT_TRUE(deep.begin().fragment().charFormat().fontItalic());

    // Multi-paragraph cell.
    const QTextTableCell multi = t->cellAt(2, 0);
    EXPECT_EQ(multi.firstCursorPosition().block().text(), QStringLiteral("line one"));
    EXPECT_EQ(multi.firstCursorPosition().block().next().text(), QStringLiteral("line two"));
}

// A table without a frame of its own leaves the sides its cells do not draw
// out of their formats (the layout copies a cell's format many times): the
// pages must look exactly as with every side of every cell set.
TEST(RichTextBuilder, FramelessTablesLeaveUndrawnSidesOutAndPaintTheSame)
{
    RichDocument lean, full;
    sample::build(lean);
    sample::build(full);
    int leftOut = 0;
    std::function<void(QTextFrame*)> setEverySide = [&](QTextFrame* frame) {
        for (QTextFrame* child : frame->childFrames()) {
            auto* t = qobject_cast<QTextTable*>(child);
            if (t && t->format().border() == 0)
                for (int r = 0; r < t->rows(); ++r)
                    for (int c = 0; c < t->columns(); ++c) {
                        QTextTableCell cell = t->cellAt(r, c);
                        if (cell.row() != r || cell.column() != c)
                            continue;
                        QTextTableCellFormat f = cell.format().toTableCellFormat();
                        leftOut += f.hasProperty(QTextFormat::TableCellTopBorder) ? 0 : 1;
                        const QTextFormat::Property sides[][3] = {
                            {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                             QTextFormat::TableCellLeftBorderBrush},
                            {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                             QTextFormat::TableCellTopBorderBrush},
                            {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                             QTextFormat::TableCellRightBorderBrush},
                            {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
                             QTextFormat::TableCellBottomBorderBrush}};
                        for (const auto& side : sides)
                            if (!f.hasProperty(side[0])) {
                                f.setProperty(side[0], 0.0);
                                f.setProperty(side[1], int(QTextFrameFormat::BorderStyle_None));
                                f.setProperty(side[2], QBrush(Qt::black));
                            }
                        cell.setFormat(f);
                    }
            setEverySide(child);
        }
    };
    setEverySide(full.body()->rootFrame());
    setEverySide(full.header()->rootFrame());
    EXPECT_GT(leftOut, 3);
    const Paginator a(lean), b(full);
    ASSERT_EQ(a.pageCount(), b.pageCount());
    for (int i = 0; i < a.pageCount(); ++i)
        EXPECT_TRUE(a.renderPage(i, 2) == b.renderPage(i, 2)) << i;
}

TEST(RichTextBuilder, RunsContinueParagraphsAndCarryTheirStyle)
{
    RichDocument doc;
    sample::build(doc);
    const QTextBlock first = doc.body()->firstBlock();
    EXPECT_EQ(first.text(), sample::Polish + QStringLiteral(" continued"));
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    auto it = first.begin();
    EXPECT_EQ(it.fragment().charFormat().intProperty(StyleIndexProperty), 6);
    EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 10);
    ++it;
    EXPECT_EQ(it.fragment().charFormat().intProperty(StyleIndexProperty), 1);
    EXPECT_EQ(first.next().text(), QStringLiteral("Intro #NRO# and #NRO#, not x#NRO#"));

    // Pictures keep their display size and alignment.
    const Content c = extractContent(doc, doc.body());
    int top = 0, baseline = 0;
    std::function<void(const Content&)> walk = [&](const Content& content) {
        for (const Block& b : content.blocks) {
            if (b.table) {
                for (int r = 0; r < b.table->rows(); ++r)
                    for (int k = 0; k < b.table->cols(); ++k)
                        walk(b.table->cell(r, k).content);
                continue;
            }
            for (const richtext::Run& r : b.para.runs)
                if (!r.picture.isEmpty()) {
                    (r.align == PictureAlign::Top ? top : baseline)++;
                    if (r.align == PictureAlign::Top)
                        EXPECT_EQ(r.size, QSize(mmToPixels(20), mmToPixels(10)));
                }
        }
    };
    walk(c);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(baseline, 1);
}

TEST(RichTextBuilder, StyleSheetsOfPrintoutsAndStickers)
{
    const StyleSheet p = StyleSheet::printout();
    ASSERT_EQ(p.text.size(), 16);
    ASSERT_EQ(p.para.size(), 3);
    struct { int i; const char* name; int size; bool b, it, u; } cases[] = {
        {0, "Normal text", 9, false, false, false}, {4, "bold 16", 8, true, false, false},
        {8, "italic 12", 6, false, true, false},    {12, "boldItalic 16", 8, true, true, false},
        {15, "BoldItalicUnderline 16", 8, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.text[c.i].name, QString::fromUtf8(c.name));
        EXPECT_EQ(p.text[c.i].sizePt, c.size);
        EXPECT_EQ(p.text[c.i].bold, c.b);
        EXPECT_EQ(p.text[c.i].italic, c.it);
        EXPECT_EQ(p.text[c.i].underline, c.u);
    }
    EXPECT_EQ(p.text[5].color, QColor(Qt::gray));
    EXPECT_EQ(p.para[2].align, Qt::AlignRight);
    EXPECT_EQ(StyleSheet::boxStickers().text[3].sizePt, 18);
    EXPECT_EQ(StyleSheet::railStickers().para.size(), 3);
}

TEST(RichTextPages, PageBreaksHeaderAndA5)
{
    RichDocument doc;
    sample::build(doc);
    const Paginator three(doc);
    EXPECT_EQ(three.pageCount(), 3);
    // Every page's header shows its picture (the red logo).
    for (int p = 0; p < 3; ++p) {
        const QImage img = three.renderPage(p, 1.0);
        int red = 0;
        for (int y = 0; y < mmToPixels(25); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                red += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
            }
        EXPECT_GT(red, 100) << "page " << p;
    }

    // A long table flows over pages; rows are never cut by a page end.
    RichDocument a5(StyleSheet::boxStickers());
    a5.page = PageSetup::a5();
    Builder b(a5);
    Table t(1, 2);
    t.keepRowsTogether = true;
    for (int r = 0; r < 80; ++r) {
        if (r)
            t.appendRow();
        t.cell(r, 0).content.addText(QStringLiteral("row %1").arg(r), 3, 0);
        t.cell(r, 1).content.addText(QStringLiteral("second line"), 3, 0);
        t.cell(r, 1).content.addText(QStringLiteral("third line"), 3, 0);
    }
    b.appendTable(t);
    Paginator pages(a5);
    EXPECT_GT(pages.pageCount(), 3);
    EXPECT_NEAR(pages.pageSizePx().width(), 148 / 25.4 * 96, 0.5);
}

// Composing inside a batch lays the body out once, at the end; the pages must
// be the same as when every change is laid out as it is made, and a paginator
// must not read a layout that is not current yet.
TEST(RichTextPages, BatchGivesTheSamePages)
{
    auto pagesOf = [](bool batched) {
        RichDocument doc;
        std::optional<RichDocument::Batch> batch;
        if (batched)
            batch.emplace(doc);
        sample::build(doc);
        if (batched) {
            EXPECT_THROW(Paginator{doc}, RichTextError);
            batch.reset();
        }
        Paginator pages(doc);
        QVector<int> pageOfBlock;
        for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
            pageOfBlock << pages.pageOf(doc.body()->documentLayout()->blockBoundingRect(b).top());
        return std::make_pair(pages.pageCount(), pageOfBlock);
    };
    const auto plain = pagesOf(false);
    const auto batched = pagesOf(true);
    EXPECT_EQ(plain.first, 3);
    EXPECT_EQ(plain.second.last(), 2);
    EXPECT_EQ(batched.first, plain.first);
    EXPECT_EQ(batched.second, plain.second);
}

// A large body composed in a batch is laid out in pieces, side by side on
// several threads (in an append-only batch from what the builders were asked
// to write, while it is composed, the body itself written only when read),
// and the pieces are stacked: the pages must be cut and painted exactly as
// from the body laid out whole, nothing lost or repeated at the seams. A body
// read and changed before its end inside the batch, or written to by a
// builder made before a seam, is laid out afresh.
TEST(RichTextPages, PiecesLaidOutApartGiveTheSamePages)
{
    enum class Twist { None, ChangeStart, BuilderAcrossSeams };
    RichDocument ending;
    Builder(ending).addText(QStringLiteral("The ending, inserted from a template"), 2, 0);
    auto compose = [&](RichDocument& doc, RichDocument::Growth growth, Twist twist) {
        const RichDocument::Batch batch(doc, growth, 600);
        sample::build(doc);
        Builder outer(doc);
        for (int block = 0; block < 30; ++block) {
            Builder b(doc);
            Table t(3, 3);
            t.setColumnWidthMm(0, 30);
            t.pageBreakBefore = block == 17;
            t.borderWidth = block % 2;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    t.cell(r, c).content.addText(
                        QStringLiteral("Cell %1.%2.%3 with words enough to wrap in the narrow column").arg(block).arg(r).arg(c),
                        3, 0);
            if (block == 9)
                b.addPageBreak();
            b.appendTable(t);
            if (block % 4 == 0)
                b.addText(QStringLiteral("Paragraph after block %1").arg(block), 1 + block % 3, block % 8 == 0 ? 1 : 0);
            else if (block % 4 == 1)
                b.addText(QStringLiteral(" "), 0, 0);
            if (block == 20 && twist == Twist::BuilderAcrossSeams)
                outer.addText(QStringLiteral("Written by a builder made before the seams"), 0, -1);
        }
        insertDocument(doc, ending, InsertAt::End);
        if (twist == Twist::ChangeStart)
            QTextCursor(doc.body()).insertText(QStringLiteral("A line put first at the end\n"));
    };
    for (const Twist twist : {Twist::None, Twist::ChangeStart, Twist::BuilderAcrossSeams}) {
        SCOPED_TRACE(int(twist));
        RichDocument whole, inPieces, early;
        compose(whole, RichDocument::Growth::Any, twist);
        compose(inPieces, RichDocument::Growth::Any, twist);
        compose(early, RichDocument::Growth::AppendOnly, twist);
        whole.body();   // whoever reads the body gets it laid out whole
        const Paginator one(whole);
        const Paginator many(inPieces, 600);
        const Paginator manyEarly(early, 1 << 30);   // pieces only from the batch
        // The first page is painted before the later pieces are taken in.
        const QImage firstEarly = manyEarly.renderPage(0, 1);
        EXPECT_TRUE(firstEarly == one.renderPage(0, 1));
        EXPECT_EQ(one.pieceCount(), 1);
        EXPECT_GT(many.pieceCount(), 2);
        // The batch's pieces are of no use then: laid out afresh.
        if (twist != Twist::None)
            EXPECT_EQ(manyEarly.pieceCount(), 1);
        else
            EXPECT_GT(manyEarly.pieceCount(), 2);
        ASSERT_GT(one.pageCount(), 6);
        for (const Paginator* pages : {&many, &manyEarly}) {
            ASSERT_EQ(pages->pageCount(), one.pageCount());
            for (int i = 0; i < one.pageCount(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_NEAR(pages->slice(i).top, one.slice(i).top, 0.01);
                EXPECT_NEAR(pages->slice(i).bottom, one.slice(i).bottom, 0.01);
                EXPECT_TRUE(pages->renderPage(i, 1) == one.renderPage(i, 1));
            }
        }
        // The body read after paginating in pieces is laid out and whole,
        // written then where it was kept as steps.
        for (RichDocument* doc : {&inPieces, &early}) {
            EXPECT_EQ(plainText(doc->body()), plainText(whole.body()));
            EXPECT_DOUBLE_EQ(doc->body()->size().height(), whole.body()->size().height());
        }
        // Pages painted after the body was written are still those cut.
        EXPECT_TRUE(manyEarly.renderPage(one.pageCount() - 1, 1) == one.renderPage(one.pageCount() - 1, 1));
    }
}

// The pages are cut from one column: every page shows what lies between two
// cuts, no more than a page's height, and no cut goes through a line of text
// or a picture, whether the line is in a paragraph, a table cell, beside a
// taller cell or in a nested table. Page breaks start their page.
TEST(RichTextPages, CutsFallBetweenLinesAndPageBreaksStartPages)
{
    RichDocument doc;
    doc.page = PageSetup::a5();
    Builder b(doc);
    b.addText(QStringLiteral("Start"), 0, 0);
    const QString pic = doc.addPicture(sample::encoded(Qt::blue, 40, 120, "PNG"));
    for (int block = 0; block < 12; ++block) {
        Table t(2, 2);
        t.keepRowsTogether = true;
        t.setColumnWidthMm(0, 40);
        t.mergeCells(0, 0, 1, 2);
        t.cell(0, 0).content.addText(QStringLiteral("Block %1").arg(block), 1, 0);
        t.cell(1, 0).content.addPicture(pic, QSize(60, 180), PictureAlign::Baseline, 0);
        Content& right = t.cell(1, 1).content;
        Table& nested = right.addTable(1, 2);
        for (int r = 0; r < 9; ++r) {
            if (r)
                nested.appendRow();
            nested.cell(r, 0).content.addText(QStringLiteral("Feature %1.%2").arg(block).arg(r), 3, 0);
            nested.cell(r, 1).content.addText(QStringLiteral("long value that wraps over two lines of the cell %1").arg(r), 3, 0);
        }
        b.appendTable(t);
        b.addText(QStringLiteral(" "), 0, 0);
        if (block == 7) {
            b.addPageBreak();
            b.addText(QStringLiteral("After the break"), 0, 0);
        }
    }
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    b.addText(words.repeated(8), 0, 0);

    Paginator pages(doc);
    const double height = pages.pageSizePx().height() - mmToPixels(20);   // margins of 10 mm
    ASSERT_GT(pages.pageCount(), 4);
    for (int i = 0; i < pages.pageCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(pages.slice(i).bottom - pages.slice(i).top, height + 1);
        if (i > 0)
            EXPECT_DOUBLE_EQ(pages.slice(i).top, pages.slice(i - 1).bottom);
    }
    QAbstractTextDocumentLayout* lay = doc.body()->documentLayout();
    int lines = 0;
    for (QTextBlock bl = doc.body()->begin(); bl.isValid(); bl = bl.next()) {
        const QTextLayout* l = bl.layout();
        const double y0 = lay->blockBoundingRect(bl).top();
        for (int i = 0; l && i < l->lineCount(); ++i, ++lines) {
            const double top = y0 + l->lineAt(i).y(), bottom = top + l->lineAt(i).height();
            for (int p = 1; p < pages.pageCount(); ++p) {
                const double cut = pages.slice(p).top;
                EXPECT_FALSE(top < cut - 0.01 && cut + 0.01 < bottom)
                    << bl.text().toStdString() << " line " << i << " crosses the cut at " << cut;
            }
        }
        if (bl.text() == QLatin1String("After the break")) {
            const int p = pages.pageOf(y0);
            EXPECT_DOUBLE_EQ(pages.slice(p).top, y0);
        }
    }
    EXPECT_GT(lines, 12 * 20);
    EXPECT_DOUBLE_EQ(pages.slice(0).top, 0);
    EXPECT_GE(pages.slice(pages.pageCount() - 1).bottom, doc.body()->size().height());
}

// A picture taller than a page cannot fit anywhere: it is cut where the page
// ends, and the pages after it go on.
TEST(RichTextPages, LineTallerThanAPageIsCutAtThePageEnd)
{
    RichDocument doc;
    doc.page = PageSetup::a5();
    Builder b(doc);
    b.addText(QStringLiteral("Before"), 0, 0);
    b.addPicture(doc.addPicture(sample::encoded(Qt::green, 20, 200, "PNG")), QSize(100, 2000), PictureAlign::Baseline, 0);
    b.addText(QStringLiteral("After"), 0, 0);
    Paginator pages(doc);
    const double height = pages.pageSizePx().height() - mmToPixels(20);
    EXPECT_GE(pages.pageCount(), 3);
    // The picture starts a page of its own, then fills whole pages.
    EXPECT_GT(pages.slice(1).top, 0);
    EXPECT_NEAR(pages.slice(2).top - pages.slice(1).top, height, 0.5);
}

TEST(RichTextEdit, WholeWordReplaceAcrossCellsContinuesAfterValue)
{
    RichDocument doc;
    sample::build(doc);
    // The value holds the marker itself: it must be inserted once per occurrence.
    EXPECT_EQ(replaceAll(doc.body(), QStringLiteral("#NRO#"), QStringLiteral("12 #NRO#")), 3);
    const QString text = plainText(doc.body());
    EXPECT_TRUE(text.contains(QStringLiteral("Intro 12 #NRO# and 12 #NRO#, not x#NRO#")));
    EXPECT_TRUE(text.contains(QStringLiteral("Merged across three 12 #NRO#")));
    EXPECT_EQ(replaceAll(doc.body(), QStringLiteral("absent"), QStringLiteral("x")), 0);
}

TEST(RichTextEdit, InsertDocumentAtStartAndEndMergesStyles)
{
    RichDocument block(StyleSheet::templateEditor());
    Builder bb(block);
    bb.addText(QStringLiteral("Heading text"), 1, 1);   // bold blue 10 pt
    Table t(1, 2);
    t.cell(0, 1).content.addPicture(block.addPicture(sample::encoded(Qt::red, 10, 10, "PNG")), QSize(20, 20),
                                    PictureAlign::Baseline, 0);
    bb.appendTable(t);

    RichDocument doc;
    Builder b(doc);
    b.addText(QStringLiteral("middle"), 0, 0);
    insertDocument(doc, block, InsertAt::Start);
    insertDocument(doc, block, InsertAt::End);

    const QString text = plainText(doc.body());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Heading text")));
    EXPECT_EQ(text.count(QStringLiteral("Heading text")), 2);
    EXPECT_LT(text.indexOf(QStringLiteral("Heading")), text.indexOf(QStringLiteral("middle")));
    EXPECT_EQ(doc.body()->rootFrame()->childFrames().size(), 2);

    // "Heading" was added to the printout sheet and the runs point at it.
    const QTextCharFormat f = doc.body()->firstBlock().begin().fragment().charFormat();
    const int idx = f.intProperty(StyleIndexProperty);
    ASSERT_GE(idx, 16);
    EXPECT_EQ(doc.styles().text[idx].name, QStringLiteral("Heading"));
    EXPECT_EQ(doc.styles().text[idx].color, QColor(Qt::blue));
    EXPECT_EQ(doc.styles().para[f.isValid() ? doc.body()->firstBlock().blockFormat().intProperty(ParaStyleIndexProperty) : 0].align,
              Qt::AlignHCenter);
    ASSERT_EQ(doc.pictures().size(), 1);
    EXPECT_EQ(doc.body()->resource(QTextDocument::ImageResource, QUrl(doc.pictures().begin().key())).typeId(),
              QMetaType::QImage);
}

TEST(RichTextPreview, NavigationAndZoom)
{
    RichDocument doc;
    sample::build(doc);
    RichPreview view;
    view.resize(600, 800);
    QList<std::pair<int, int>> seen;
    QObject::connect(&view, &RichPreview::pageChanged, [&](int p, int n) { seen.push_back({p, n}); });
    view.setDocument(&doc);
    EXPECT_EQ(view.pageCount(), 3);
    view.previousPage();   // on the first page: nothing happens
    EXPECT_EQ(view.currentPage(), 1);
    view.nextPage();
    EXPECT_EQ(view.currentPage(), 2);
    view.lastPage();
    view.nextPage();       // on the last page: nothing happens
    EXPECT_EQ(view.currentPage(), 3);
    view.firstPage();
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {1, 3}}));

    EXPECT_DOUBLE_EQ(view.scale(), 1.0);
    view.setZoom(RichPreview::Zoom::WholePage);
    const double whole = view.scale();
    view.setZoom(RichPreview::Zoom::PageWidth);
    EXPECT_LT(whole, 1.0);
    EXPECT_GT(view.scale(), whole);

    // The page renders with ink on it (header, rules, text).
    const QImage page = Paginator(doc).renderPage(0, 1.0);
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}
