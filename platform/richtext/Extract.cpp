/*
 * Reads a QTextDocument into a tree of paragraphs and tables that the file writers can walk. The
 * walk starts at the root frame and turns each text block into a paragraph and each table into a
 * grid of cells; a cell is walked in the same way, so nested tables come out nested. Style numbers
 * are taken from properties stored in the text. Where they are missing, a matching style is looked
 * up in the sheet of doc or added to it, so reading can change doc, though not the text.
 */
#include "platform/richtext/Builder.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace richtext {

namespace {

// A stored number is used only if it lies inside the sheet. Otherwise a style is put together from
// the format itself and looked up by findOrAdd.
int styleOf(RichDocument& doc, const QTextCharFormat& f)
{
    if (f.hasProperty(StyleIndexProperty)) {
        const int i = f.intProperty(StyleIndexProperty);
        if (i >= 0 && i < doc.styles().text.size())
            return i;
    }
    TextStyle s;
    const QStringList fam = f.fontFamilies().toStringList();
    // A format may leave any property unset, so there are defaults: Arial, 10 pt and black. Sizes
    // become whole points, with halves rounded up: 10.5 gives 11.
    s.family = fam.isEmpty() ? QStringLiteral("Arial") : fam.first();
    s.sizePt = f.fontPointSize() > 0 ? int(std::lround(f.fontPointSize())) : 10;
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.color = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
    if (f.background().style() != Qt::NoBrush)
        s.background = f.background().color();
    return doc.styles().findOrAdd(s);
}

Paragraph paragraphOf(RichDocument& doc, const QTextBlock& b)
{
    Paragraph p;
    const QTextBlockFormat bf = b.blockFormat();
    // A paragraph without a style number is matched by its horizontal alignment alone, under an
    // empty name.
    if (bf.hasProperty(ParaStyleIndexProperty))
        p.paraStyle = bf.intProperty(ParaStyleIndexProperty);
    else
        p.paraStyle = doc.styles().findOrAdd(ParaStyle{QString(), bf.alignment() & Qt::AlignHorizontal_Mask});
    // The policy is a set of flags, so the one for a break before the paragraph is masked out.
    p.pageBreakBefore = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    p.keepWithNext = bf.boolProperty(KeepWithNextProperty);
    p.leftIndentMm = pixelsToMm(bf.leftMargin());
    p.rightIndentMm = pixelsToMm(bf.rightMargin());
    p.firstIndentMm = pixelsToMm(bf.textIndent());
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat cf = frag.charFormat();
        if (cf.isImageFormat()) {
            const QTextImageFormat imf = cf.toImageFormat();
            // Qt joins neighbouring images of equal format into one fragment with one character
            // for each. A fragment of length 3 is the same picture three times and gives three
            // runs.
            for (int k = 0; k < frag.length(); ++k) {
                Run r;
                r.picture = imf.name();
                r.size = QSize(int(std::lround(imf.width())), int(std::lround(imf.height())));
                r.align = PictureAlign(imf.intProperty(PictureAlignProperty));
                r.style = styleOf(doc, cf);
                p.runs.push_back(r);
            }
            continue;
        }
        Run r;
        r.text = frag.text();
        r.style = styleOf(doc, cf);
        // Fields are kept out of the joining below, so two of them side by side stay two runs. Nor
        // is text added to a run that holds a picture.
        r.field = FieldKind(cf.intProperty(FieldProperty));
        // Consecutive fragments that differ only in ways we do not keep become one run.
        if (!p.runs.isEmpty() && p.runs.last().picture.isEmpty() && p.runs.last().style == r.style
            && p.runs.last().field == FieldKind::None && r.field == FieldKind::None)
            p.runs.last().text += r.text;
        else
            p.runs.push_back(r);
    }
    return p;
}

// Declared ahead because tableOf and frameItems call each other.
std::shared_ptr<Table> tableOf(RichDocument& doc, QTextTable* qt);

// Takes an iterator instead of a frame, so that the same walk serves the root frame and a single
// table cell.
void frameItems(RichDocument& doc, QTextFrame::iterator it, Content& out)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(f))
                out.addTable(tableOf(doc, t));
            continue;   // floating picture frames are kept with their paragraph
        }
        const QTextBlock b = it.currentBlock();
        if (!b.isValid())
            continue;
        Block blk;
        blk.para = paragraphOf(doc, b);
        out.blocks.push_back(std::move(blk));
    }
}

std::shared_ptr<Table> tableOf(RichDocument& doc, QTextTable* qt)
{
    auto t = std::make_shared<Table>(qt->rows(), qt->columns());
    const QTextTableFormat tf = qt->format();
    // Widths stored in millimetres come first. A column beyond the end of that list takes its
    // fixed width in pixels, and a column with a percentage or variable width gets none set here.
    const QVariantList widths = tf.property(ColumnWidthsMmProperty).toList();
    const QList<QTextLength> cons = tf.columnWidthConstraints();
    for (int c = 0; c < qt->columns(); ++c) {
        if (c < widths.size())
            t->setColumnWidthMm(c, widths[c].toDouble());
        else if (c < cons.size() && cons[c].type() == QTextLength::FixedLength)
            t->setColumnWidthMm(c, pixelsToMm(cons[c].rawValue()));
    }
    t->keepRowsTogether = tf.boolProperty(KeepRowsProperty);
    t->headerRows = std::max(0, tf.headerRowCount());
    t->headsParagraphs = tf.boolProperty(HeadsParagraphsProperty);
    t->pageBreakBefore = tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    t->borderWidth = int(std::lround(tf.border()));
    t->cellPadding = int(std::lround(tf.cellPadding()));
    if (tf.hasProperty(CellBorderWidthProperty))
        t->cellBorderWidth = tf.intProperty(CellBorderWidthProperty);
    for (int r = 0; r < qt->rows(); ++r)
        for (int c = 0; c < qt->columns(); ++c) {
            const QTextTableCell qc = qt->cellAt(r, c);
            // cellAt gives the same cell for each position under a span, so only its top left
            // position passes. For a 2 x 2 cell at (0,0), position (1,1) answers row 0 and is
            // skipped, and the merge is made once.
            if (qc.row() != r || qc.column() != c)
                continue;
            if (qc.rowSpan() > 1 || qc.columnSpan() > 1)
                t->mergeCells(r, c, qc.rowSpan(), qc.columnSpan());
            Cell& cell = t->cell(r, c);
            const QTextTableCellFormat cf = qc.format().toTableCellFormat();
            // The order is left, top, right, bottom, and users of the array rely on it. A side
            // counts as drawn only with both a line style and a width above 0.
            cell.border[0] = cf.leftBorderStyle() != QTextFrameFormat::BorderStyle_None && cf.leftBorder() > 0;
            cell.border[1] = cf.topBorderStyle() != QTextFrameFormat::BorderStyle_None && cf.topBorder() > 0;
            cell.border[2] = cf.rightBorderStyle() != QTextFrameFormat::BorderStyle_None && cf.rightBorder() > 0;
            cell.border[3] = cf.bottomBorderStyle() != QTextFrameFormat::BorderStyle_None && cf.bottomBorder() > 0;
            // A cell keeps one colour for all its sides. If they differ, the last drawn side in
            // the order above decides.
            for (int k = 0; k < 4; ++k)
                if (cell.border[k]) {
                    const QBrush br = k == 0 ? cf.leftBorderBrush() : k == 1 ? cf.topBorderBrush()
                                    : k == 2 ? cf.rightBorderBrush() : cf.bottomBorderBrush();
                    cell.borderColor = br.color();
                }
            const auto va = cf.verticalAlignment();
            cell.vAlign = va == QTextCharFormat::AlignBottom   ? Qt::AlignBottom
                        : va == QTextCharFormat::AlignMiddle ? Qt::AlignVCenter
                                                             : Qt::AlignTop;
            // The height belongs to the row but is stored on cells. If several cells of a row
            // carry one, the rightmost decides.
            if (cf.hasProperty(RowHeightMmProperty))
                t->setRowHeightMm(r, cf.doubleProperty(RowHeightMmProperty));
            frameItems(doc, qc.begin(), cell.content);
        }
    return t;
}

}  // namespace

// doc supplies the style sheet and src the text. They are separate so that the body and the header
// of one document share the same style numbers.
Content extractContent(RichDocument& doc, const QTextDocument* src)
{
    Content out;
    frameItems(doc, src->rootFrame()->begin(), out);
    return out;
}

}  // namespace richtext
