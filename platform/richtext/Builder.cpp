/*
 * Composes rich text in memory and writes it through a QTextCursor at the end of a text document,
 * or, while a batch keeps steps, records the same calls for later. Content and Table hold the
 * model; Builder turns it into Qt formats and text, with writeContent and writeTable calling each
 * other for nested tables. writeSteps replays recorded steps in order through the ordinary Builder
 * calls. Two pieces of state steer both ways: whether the last paragraph is fresh, and whether a
 * page break is pending. The keeping side and charsOf move this state just as the writing side
 * does, because the character counts depend on it.
 */
#include "platform/richtext/Builder.h"

#include "platform/richtext/BodySteps.h"

#include <QTextBlock>
#include <QTextTable>
#include <algorithm>
#include <map>
#include <cmath>

namespace richtext {

// ---------------------------------------------------------------- Content

Paragraph& Content::current(int para)
{
    // With nothing to continue, in empty content or after a table, a negative number starts a
    // paragraph in style 0. A pending break waits while a paragraph goes on and is used up by the
    // next new block. The reference points into `blocks`, so it must not be held while blocks are
    // added.
    if (para < 0 && !blocks.isEmpty() && !blocks.last().table)
        return blocks.last().para;
    Block b;
    b.para.paraStyle = std::max(para, 0);
    b.para.pageBreakBefore = m_pendingBreak;
    m_pendingBreak = false;
    blocks.push_back(std::move(b));
    return blocks.last().para;
}

// An empty text that starts a paragraph still leaves its run behind, because applyParagraph takes
// the paragraph's character format from the first run's style. An empty text that continues adds
// no run.
void Content::addText(const QString& text, int style, int para)
{
    Paragraph& p = current(para);
    if (!text.isEmpty() || para >= 0)
        p.runs.push_back(Run{text, style});
}

void Content::addField(FieldKind field, int style, int para)
{
    Run r;
    // One character stands in for the field's value, so runLength counts a field as 1.
    r.text = QStringLiteral("#");
    r.style = style;
    r.field = field;
    current(para).runs.push_back(r);
}

void Content::addPicture(const QString& name, QSize displaySize, PictureAlign align, int para)
{
    Run r;
    // A non-empty name is what marks a run as a picture; insertRun and runLength both test it
    // before they look at the text.
    r.picture = name;
    r.size = displaySize;
    r.align = align;
    current(para).runs.push_back(r);
}

void Content::addPageBreak() { m_pendingBreak = true; }

// The block owns the table through a shared pointer, so the reference stays good when `blocks`
// grows and its elements move.
Table& Content::addTable(int rows, int cols)
{
    auto t = std::make_shared<Table>(rows, cols);
    addTable(t);
    return *t;
}

void Content::addTable(std::shared_ptr<Table> table)
{
    // The break is set on the caller's table itself, not on a copy, so other holders of the
    // pointer see it too. A break the table already has is kept.
    if (m_pendingBreak)
        table->pageBreakBefore = true;
    m_pendingBreak = false;
    Block b;
    b.table = std::move(table);
    blocks.push_back(std::move(b));
}

// ---------------------------------------------------------------- Table

Table::Table(int rows, int cols) : m_cols(std::max(cols, 1))
{
    // At least one row and one column exist, whatever is asked for. Cells, widths and heights must
    // keep matching sizes from here on; the methods that add or remove rows and columns change
    // them together.
    m_cells.resize(std::max(rows, 1));
    for (auto& r : m_cells)
        r.resize(m_cols);
    m_widthsMm.fill(0, m_cols);
    m_rowHeightsMm.fill(0, m_cells.size());
}

void Table::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        throw RichTextError("table cell out of range");
}

Cell& Table::cell(int row, int col)
{
    checkCell(row, col);
    return m_cells[row][col];
}

const Cell& Table::cell(int row, int col) const
{
    checkCell(row, col);
    return m_cells[row][col];
}

void Table::setColumnWidthMm(int col, double mm)
{
    // Row 0 is there in any table, so this tests the column alone. A negative width becomes 0,
    // which gives the column a share of the rest.
    checkCell(0, col);
    m_widthsMm[col] = std::max(0.0, mm);
}

void Table::mergeCells(int row, int col, int rowSpan, int colSpan)
{
    checkCell(row, col);
    // A span that reaches past the table is cut at its edge.
    rowSpan = std::clamp(rowSpan, 1, rows() - row);
    colSpan = std::clamp(colSpan, 1, m_cols - col);
    // The anchor carries the span and its own content. In a 3 by 3 table, a merge at (1, 1) asking
    // for 5 by 5 becomes 2 by 2, and (1, 2), (2, 1) and (2, 2) are covered.
    Cell& anchor = m_cells[row][col];
    anchor.rowSpan = rowSpan;
    anchor.colSpan = colSpan;
    for (int r = row; r < row + rowSpan; ++r)
        for (int c = col; c < col + colSpan; ++c)
            if (r != row || c != col) {
                m_cells[r][c].covered = true;
                // What the hidden cells held is dropped, not moved into the anchor.
                m_cells[r][c].content.clear();
            }
}

int Table::appendRow()
{
    insertRow(rows());
    return rows() - 1;
}

void Table::insertRow(int before)
{
    // A position past the end appends and a negative one inserts at the top, so appendRow can pass
    // the row count.
    before = std::clamp(before, 0, rows());
    m_cells.insert(before, QVector<Cell>(m_cols));
    m_rowHeightsMm.insert(before, 0.0);
}

void Table::removeRow(int row)
{
    checkCell(row, 0);
    // Undo merges that touch the row, so no anchor points at a missing row.
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < m_cols; ++c) {
            // This runs before the row is taken out, while the spans still match the row numbers.
            // Take an anchor in row 1 with a row span of 3: removing row 2 or 3 only shortens it
            // to 2, while removing row 1 takes the anchor away and turns the covered cells of rows
            // 2 and 3 back into empty cells of their own.
            Cell& a = m_cells[r][c];
            if (!a.covered && (a.rowSpan > 1 || a.colSpan > 1) && r <= row && row < r + a.rowSpan) {
                if (r == row) {
                    for (int rr = r; rr < r + a.rowSpan; ++rr)
                        for (int cc = c; cc < c + a.colSpan; ++cc)
                            m_cells[rr][cc].covered = false;
                    a.rowSpan = a.colSpan = 1;
                } else {
                    --a.rowSpan;
                }
            }
        }
    m_cells.removeAt(row);
    m_rowHeightsMm.removeAt(row);
    // Removing the last row leaves a new empty one, so a table keeps at least one row.
    if (m_cells.isEmpty()) {
        m_cells.push_back(QVector<Cell>(m_cols));
        m_rowHeightsMm.push_back(0);
    }
}

void Table::appendColumn(double widthMm)
{
    ++m_cols;
    for (auto& r : m_cells)
        r.push_back(Cell{});
    // The width is stored as given; writeTable reads zero or less as a column that shares the
    // rest.
    m_widthsMm.push_back(widthMm);
}

void Table::setRowHeightMm(int row, double mm)
{
    checkCell(row, 0);
    m_rowHeightsMm[row] = std::max(0.0, mm);
}

void Table::hideAllBorders()
{
    for (int r = 0; r < rows(); ++r)
        hideRowBorders(r);
}

void Table::hideRowBorders(int row)
{
    checkCell(row, 0);
    // Only this row's own flags go: a line that the row above draws at its bottom stays.
    for (Cell& c : m_cells[row])
        std::fill(std::begin(c.border), std::end(c.border), false);
}

void Table::ruleBelowRow(int row)
{
    checkCell(row, 0);
    for (Cell& c : m_cells[row]) {
        // A cell has one colour for its four sides, so any other visible border of the row turns
        // black as well.
        c.borderColor = Qt::black;
        c.border[3] = true;
    }
}

void Table::ruleAboveRow(int row)
{
    checkCell(row, 0);
    for (Cell& c : m_cells[row]) {
        c.borderColor = Qt::black;
        // Index 1 is the top side and index 3, used by ruleBelowRow, the bottom one.
        c.border[1] = true;
    }
}

// ---------------------------------------------------------------- Builder

namespace {

// The characters a run adds to a text document: its text, or one for a picture.
int runLength(const Run& r)
{
    // QString counts UTF-16 units, as positions in a QTextDocument do, so a character outside the
    // basic plane counts as 2.
    return r.picture.isEmpty() ? int(r.text.size()) : 1;
}

// The characters a paragraph's runs of `length` add, with a separator before
// them where they start a new paragraph rather than take a fresh one; the
// document then ends with an empty paragraph where they add nothing to a new
// or an empty one.
int paragraphChars(bool newBlock, int length, bool& tailEmpty)
{
    // A new paragraph of 5 characters returns 6 and clears the flag. A run of no characters in an
    // already empty last paragraph returns 0 and leaves it set; in a paragraph with text it leaves
    // it clear.
    tailEmpty = (newBlock || tailEmpty) && length == 0;
    return (newBlock ? 1 : 0) + length;
}

}  // namespace

// The style sheet and page set-up are held by reference, so `doc` must outlive the builder.
// Keeping applies only when no target is named: a builder given a target writes at once, even in
// an open batch.
Builder::Builder(RichDocument& doc, QTextDocument* target)
    : m_doc(&doc), m_styles(doc.styles()), m_page(doc.page), m_target(target)
{
    if (!m_target && doc.m_deferred && doc.batchOpen()) {
        // The body is not written yet: the steps are kept.
        m_keeping = doc.newBuilderNumber();
        // No cursor exists while steps are kept, so the state of the last paragraph comes from
        // what the steps so far would leave behind.
        m_fresh = doc.m_deferred->tailEmpty;
        BodyStep step;
        // Marks the point where this builder began, so that the replay makes its counterpart there
        // and reads the end of the document as it is at that moment.
        step.kind = BodyStep::Kind::NewBuilder;
        keep(std::move(step));
        return;
    }
    if (!m_target)
        m_target = doc.rawBody();
    m_cursor = QTextCursor(m_target);
    m_cursor.movePosition(QTextCursor::End);
    // A block's length includes its separator, so an empty paragraph has length 1.
    m_fresh = m_cursor.block().length() <= 1;
}

// With no RichDocument behind it, such a builder must not be asked for document() or
// setAuthorAndTitle(), which dereference `m_doc`. Its `m_keeping` stays -1, so each call writes
// directly.
Builder::Builder(const StyleSheet& styles, const PageSetup& page, QTextDocument* target)
    : m_doc(nullptr), m_styles(styles), m_page(page), m_target(target), m_cursor(target)
{
    m_cursor.movePosition(QTextCursor::End);
    m_fresh = m_cursor.block().length() <= 1;
}

void Builder::setAuthorAndTitle(const QString& author, const QString& title)
{
    // Goes straight to the document, also while steps are kept: author and title are not part of
    // the recorded body.
    m_doc->author = author;
    m_doc->title = title;
}

QTextCharFormat Builder::charFormat(int style)
{
    const StyleSheet& st = m_styles;
    // A sheet that has grown (a style added while reading) starts the cache anew.
    if (m_charFormats.size() != st.text.size())
        m_charFormats = QVector<std::optional<QTextCharFormat>>(st.text.size());
    // A style number outside the sheet goes to the sheet uncached, as it has no slot. The cache
    // notices a changed number of styles, not a style edited in place, so a style should be
    // settled before its first use here.
    if (style < 0 || style >= m_charFormats.size())
        return st.charFormat(style);
    if (!m_charFormats[style])
        m_charFormats[style] = st.charFormat(style);
    return *m_charFormats[style];
}

QTextBlockFormat Builder::blockFormat(int paraStyle)
{
    const StyleSheet& st = m_styles;
    // Same scheme as charFormat: a change in the number of paragraph styles empties the cache.
    if (m_blockFormats.size() != st.para.size())
        m_blockFormats = QVector<std::optional<QTextBlockFormat>>(st.para.size());
    if (paraStyle < 0 || paraStyle >= m_blockFormats.size())
        return st.blockFormat(paraStyle);
    if (!m_blockFormats[paraStyle])
        m_blockFormats[paraStyle] = st.blockFormat(paraStyle);
    return *m_blockFormats[paraStyle];
}

void Builder::applyParagraph(QTextCursor& c, const Paragraph& p, bool& fresh)
{
    QTextBlockFormat bf = blockFormat(p.paraStyle);
    if (p.pageBreakBefore)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.keepWithNext)
        bf.setProperty(KeepWithNextProperty, true);
    // An indent of 0 means none was given, and the paragraph style's own margin stays.
    if (p.leftIndentMm)
        bf.setLeftMargin(mmToPixels(p.leftIndentMm));
    if (p.rightIndentMm)
        bf.setRightMargin(mmToPixels(p.rightIndentMm));
    if (p.firstIndentMm)
        bf.setTextIndent(mmToPixels(p.firstIndentMm));
    // The block's character format sets the height of a paragraph that stays empty. It follows the
    // first run, or style 0 without runs.
    const QTextCharFormat cf = charFormat(p.runs.isEmpty() ? 0 : p.runs.first().style);
    // A fresh paragraph is reformatted in place. Inserting a block there would leave an empty line
    // at the top of the document or cell, or after a table.
    if (fresh) {
        c.setBlockFormat(bf);
        c.setBlockCharFormat(cf);
    } else {
        c.insertBlock(bf, cf);
    }
    fresh = false;
}

void Builder::insertRun(QTextCursor& c, const Run& run)
{
    if (!run.picture.isEmpty()) {
        QTextImageFormat f;
        // The style's properties go in first, so the picture's own settings below win over them.
        f.merge(charFormat(run.style));
        f.setName(run.picture);
        f.setWidth(run.size.width());
        f.setHeight(run.size.height());
        // The vertical alignment tells only top from the rest; this property keeps the exact
        // choice, including FloatLeft.
        f.setProperty(PictureAlignProperty, int(run.align));
        f.setVerticalAlignment(run.align == PictureAlign::Top ? QTextCharFormat::AlignTop
                                                              : QTextCharFormat::AlignBaseline);
        if (run.align == PictureAlign::FloatLeft)
            c.insertImage(f, QTextFrameFormat::FloatLeft);
        else
            c.insertImage(f);
        return;
    }
    QTextCharFormat f = charFormat(run.style);
    // The property alone tells a field from a "#" that is ordinary text.
    if (run.field != FieldKind::None)
        f.setProperty(FieldProperty, int(run.field));
    c.insertText(run.text, f);
}

void Builder::keep(BodyStep step)
{
    // The builder's number lets the replay send the step to the matching builder, whose paragraph
    // and break state may differ from another's.
    step.builder = m_keeping;
    m_doc->keepStep(std::make_shared<const BodyStep>(std::move(step)));
}

// Keeps a run and what writing it would add to the body, as the builder
// writes it: `para` >= 0 starts a paragraph (a new one unless the builder's
// is fresh), -1 goes on with the current one.
void Builder::keepRun(StepKind kind, Run run, int para)
{
    bool newBlock = false;
    // Mirrors startParagraph and continueParagraph. On a fresh paragraph "abc" adds 3 characters;
    // "de" as the next paragraph adds 3 as well, 2 for the text and 1 for the separator. A run
    // that continues a paragraph already begun leaves the break pending.
    if (para >= 0 || (m_fresh && m_pendingBreak)) {
        newBlock = !m_fresh;
        m_pendingBreak = false;
    }
    m_fresh = false;
    BodyStep step;
    step.kind = kind;
    // The run must be measured before it is moved into the step below. The call also updates the
    // empty-tail flag that the document's builders share.
    step.chars = paragraphChars(newBlock, runLength(run), m_doc->m_deferred->tailEmpty);
    step.run = std::move(run);
    step.para = para;
    keep(std::move(step));
}

// The paragraph has no runs here, so its character format comes from style 0. addText builds its
// own paragraph instead, to pass on the style of its text.
void Builder::startParagraph(int para)
{
    Paragraph p;
    p.paraStyle = para;
    p.pageBreakBefore = m_pendingBreak;
    m_pendingBreak = false;
    applyParagraph(m_cursor, p, m_fresh);
}

void Builder::continueParagraph()
{
    // A break can only go on a paragraph not yet begun, so a fresh one is set up in style 0 to
    // carry it. In a paragraph already in use the break waits for the next paragraph or table.
    if (m_fresh && m_pendingBreak) {
        startParagraph(0);
        return;
    }
    // Marks the paragraph as used; otherwise the next one would reformat it instead of starting a
    // new block.
    m_fresh = false;
}

void Builder::addText(const QString& text, int style, int para)
{
    if (m_keeping >= 0) {
        keepRun(BodyStep::Kind::Text, Run{text, style}, para);
        return;
    }
    if (para >= 0) {
        Paragraph p;
        p.paraStyle = para;
        p.pageBreakBefore = m_pendingBreak;
        // This run only lends its style to applyParagraph; the text itself is inserted once, by
        // insertRun below.
        p.runs.push_back(Run{text, style});
        m_pendingBreak = false;
        applyParagraph(m_cursor, p, m_fresh);
    } else {
        continueParagraph();
    }
    insertRun(m_cursor, Run{text, style});
}

void Builder::addField(FieldKind field, int style, int para)
{
    Run r;
    r.text = QStringLiteral("#");
    r.style = style;
    r.field = field;
    if (m_keeping >= 0) {
        keepRun(BodyStep::Kind::Field, r, para);
        return;
    }
    if (para >= 0)
        startParagraph(para);
    else
        continueParagraph();
    insertRun(m_cursor, r);
}

void Builder::addPicture(const QString& name, QSize displaySize, PictureAlign align, int para)
{
    Run r;
    r.picture = name;
    r.size = displaySize;
    r.align = align;
    if (m_keeping >= 0) {
        keepRun(BodyStep::Kind::Picture, r, para);
        return;
    }
    if (para >= 0)
        startParagraph(para);
    else
        continueParagraph();
    insertRun(m_cursor, r);
}

void Builder::addPageBreak()
{
    // Nothing is written until something takes the break, and several in a row count as one. The
    // flag is set while keeping too, because keepRun and appendTable consult it.
    m_pendingBreak = true;
    if (m_keeping >= 0) {
        BodyStep step;
        step.kind = BodyStep::Kind::PageBreak;
        keep(std::move(step));
    }
}

void Builder::appendTable(const Table& table)
{
    if (m_keeping >= 0) {
        BodyStep step;
        step.kind = BodyStep::Kind::Table;
        // The builder's page break goes with the table, which may start a
        // piece of its own.
        std::shared_ptr<Table> copy = detachedCopy(table);
        // The caller may go on changing its table after this call, so the step holds a copy,
        // nested tables included.
        copy->pageBreakBefore = copy->pageBreakBefore || m_pendingBreak;
        step.table = std::move(copy);
        step.chars = charsOf(table);
        m_pendingBreak = false;
        // The document goes on after a table with an empty paragraph, which the next text takes
        // over.
        m_fresh = true;
        m_doc->m_deferred->tailEmpty = true;
        keep(std::move(step));
        return;
    }
    if (m_pendingBreak) {
        Table copy = table;
        copy.pageBreakBefore = true;
        // Cleared before the call below, which would otherwise come back to this branch without
        // end.
        m_pendingBreak = false;
        appendTable(copy);
        return;
    }
    // A table inserted at the end of a paragraph follows it directly. One edit
    // block lets the layout run once for the whole table, not once per cell.
    m_cursor.beginEditBlock();
    writeTable(m_cursor, table, m_page.contentWidthMm());
    m_cursor.endEditBlock();
    m_cursor.movePosition(QTextCursor::End);
    m_fresh = true;
}

void Builder::appendContent(const Content& content)
{
    if (m_keeping >= 0) {
        BodyStep step;
        step.kind = BodyStep::Kind::Content;
        step.content = detachedCopy(content);
        // The count also moves the fresh flag and the shared empty-tail flag on, as writing the
        // content would.
        step.chars = charsOf(content, m_fresh, m_doc->m_deferred->tailEmpty);
        keep(std::move(step));
        return;
    }
    m_cursor.beginEditBlock();
    writeContent(m_cursor, content, m_fresh, m_page.contentWidthMm());
    m_cursor.endEditBlock();
}

void Builder::writeContent(QTextCursor& c, const Content& content, bool& fresh, double availMm)
{
    for (const Block& b : content.blocks) {
        if (b.table) {
            writeTable(c, *b.table, availMm);
            // The paragraph that follows a table in the document is empty, so the next block's
            // paragraph takes it instead of adding one.
            fresh = true;
            continue;
        }
        applyParagraph(c, b.para, fresh);
        for (const Run& r : b.para.runs)
            insertRun(c, r);
    }
}

namespace {

// What a cell's format is made of.
struct CellLook {
    bool left = false, top = false, right = false, bottom = false;
    QRgb color = 0;
    int vAlign = -1;
    // Row heights are never negative, so the first cell always differs from a default look and
    // gets a format made for it.
    double rowHeightMm = -1;
    bool operator==(const CellLook&) const = default;
};

QTextTableCellFormat cellFormat(const Table& table, const Cell& cell, double bw, double rowHeightMm)
{
    QTextTableCellFormat cf;
    const QBrush brush(cell.borderColor);
    // In a table without a frame of its own a side left out reads as no
    // border, and the layout and painting copy a cell's format many times
    // over: only the sides drawn are set there.
    const bool allSides = table.borderWidth > 0;
    // `k` indexes Cell::border in the order left, top, right, bottom, and the three setters passed
    // with it must belong to the same side.
    auto side = [&](int k, void (QTextTableCellFormat::*width)(qreal),
                    void (QTextTableCellFormat::*style)(QTextFrameFormat::BorderStyle),
                    void (QTextTableCellFormat::*paint)(const QBrush&)) {
        if (!cell.border[k] && !allSides)
            return;
        (cf.*width)(cell.border[k] ? bw : 0);
        (cf.*style)(cell.border[k] ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        (cf.*paint)(brush);
    };
    side(0, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle,
         &QTextTableCellFormat::setLeftBorderBrush);
    side(1, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle,
         &QTextTableCellFormat::setTopBorderBrush);
    side(2, &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderStyle,
         &QTextTableCellFormat::setRightBorderBrush);
    side(3, &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderStyle,
         &QTextTableCellFormat::setBottomBorderBrush);
    cf.setPadding(table.cellPadding);
    // Bottom wins over centre, and anything else counts as top.
    cf.setVerticalAlignment(cell.vAlign & Qt::AlignBottom ? QTextCharFormat::AlignBottom
                            : cell.vAlign & Qt::AlignVCenter ? QTextCharFormat::AlignMiddle
                                                             : QTextCharFormat::AlignTop);
    if (rowHeightMm > 0)
        cf.setProperty(RowHeightMmProperty, rowHeightMm);
    return cf;
}

}  // namespace

QTextTable* Builder::writeTable(QTextCursor& c, const Table& table, double availMm)
{
    const int rows = table.rows(), cols = table.cols();
    const QVector<double>& widths = table.columnWidthsMm();
    int rest = 0;
    for (double w : widths)
        rest += w <= 0 ? 1 : 0;
    // The columns that take the rest share the pixels left inside the space the
    // table has (whole pixels, rounded down): a table no wider than its cell is
    // laid out once, where a wider one makes the layout measure it all again.
    int fixedPx = 0;
    for (double w : widths)
        fixedPx += w > 0 ? mmToPixels(w) : 0;
    // With 700 px of space, one fixed column of 200 px and two open ones, each open column gets
    // 250 px. Where the fixed columns leave too little, or take more than there is, 5 mm is the
    // least. Without open columns nothing is divided.
    const int restPx = rest ? std::max(mmToPixels(5), int(std::floor((availMm / 25.4 * LayoutDpi - fixedPx) / rest))) : 0;
    QVector<int> colPx;
    for (double w : widths)
        colPx << (w > 0 ? mmToPixels(w) : restPx);

    QTextTableFormat tf;
    tf.setBorder(table.borderWidth);
    tf.setBorderStyle(table.borderWidth > 0 ? QTextFrameFormat::BorderStyle_Solid
                                            : QTextFrameFormat::BorderStyle_None);
    tf.setBorderBrush(Qt::black);
    // Borders are collapsed where a table has any. A table without one lays
    // out and paints the same either way, and faster uncollapsed: the layout
    // then does not look at every cell's neighbours for a border to share.
    bool anyBorder = table.borderWidth > 0;
    // A cell border width of 0 draws nothing whatever the flags say, so the search is skipped;
    // otherwise it stops at the first side drawn.
    for (int r = 0; r < rows && !anyBorder && table.cellBorderWidth > 0; ++r)
        for (int col = 0; col < cols && !anyBorder; ++col) {
            const Cell& cell = table.cell(r, col);
            anyBorder = !cell.covered && std::any_of(std::begin(cell.border), std::end(cell.border), [](bool b) { return b; });
        }
    tf.setBorderCollapse(anyBorder);
    tf.setCellSpacing(0);
    tf.setCellPadding(table.cellPadding);
    tf.setMargin(0);
    tf.setAlignment(Qt::AlignLeft);
    QList<QTextLength> constraints;
    QVariantList widthList;
    for (int k = 0; k < widths.size(); ++k) {
        constraints << QTextLength(QTextLength::FixedLength, colPx[k]);
        // The millimetres keep what the pixel constraints lose: the unrounded widths, and the
        // zeros that mark the columns sharing the rest.
        widthList << widths[k];
    }
    tf.setColumnWidthConstraints(constraints);
    tf.setProperty(ColumnWidthsMmProperty, widthList);
    tf.setProperty(KeepRowsProperty, table.keepRowsTogether);
    tf.setHeaderRowCount(std::clamp(table.headerRows, 0, rows));
    if (table.headsParagraphs)
        tf.setProperty(HeadsParagraphsProperty, true);
    tf.setProperty(CellBorderWidthProperty, table.cellBorderWidth);
    if (table.pageBreakBefore)
        tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);

    QTextTable* qt = c.insertTable(rows, cols, tf);
    const double bw = table.cellBorderWidth;
    QTextTableCellFormat cf;
    CellLook lastLook;
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < cols; ++col) {
            const Cell& cell = table.cell(r, col);
            if (cell.covered)
                continue;
            QTextTableCell qc = qt->cellAt(r, col);
            // What a nested table has: the cell's width less its padding and
            // the borders that may meet at its edges.
            int cellPx = 0;
            for (int k = col; k < col + cell.colSpan; ++k)
                cellPx += colPx[k];
            const int edges = std::max(table.borderWidth, table.cellBorderWidth);
            // A cell over columns of 100 and 150 px, with padding 2 and edges of 1, leaves 250 - 4
            // - 2 = 244 px. At least 1 px is passed on, however narrow the cell.
            const double cellMm = pixelsToMm(std::max(1, cellPx - 2 * table.cellPadding - 2 * edges));
            QTextCursor cc = qc.firstCursorPosition();
            bool fresh = true;
            writeContent(cc, cell.content, fresh, cellMm);
            if (table.rowHeightMm(r) > 0) {
                // A minimum line height on the cell's first paragraph holds the row open.
                QTextCursor first = qc.firstCursorPosition();
                QTextBlockFormat bf = first.blockFormat();
                // The padding above and below already adds to the row, so it is taken off the line
                // height.
                bf.setLineHeight(mmToPixels(table.rowHeightMm(r)) - 2 * table.cellPadding,
                                 QTextBlockFormat::MinimumHeight);
                first.setBlockFormat(bf);
            }
            // The cell format lives on the cell's first character, which the
            // paragraph set-up above also touches: set it last. Cells that look
            // alike share one format.
            const CellLook look{cell.border[0], cell.border[1], cell.border[2], cell.border[3], cell.borderColor.rgba(),
                                int(cell.vAlign), table.rowHeightMm(r)};
            // Each cell is compared with the one written before it. Whatever cellFormat reads from
            // a cell must also be in CellLook, or neighbours that differ would share a format;
            // padding and border width come from the table and are the same throughout.
            if (!(look == lastLook)) {
                lastLook = look;
                cf = cellFormat(table, cell, bw, table.rowHeightMm(r));
            }
            qc.setFormat(cf);
        }
    }
    // Merged last: the spans live in the cell formats set above.
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col) {
            const Cell& cell = table.cell(r, col);
            // The covered cells were skipped above and hold no text, so merging adds none to the
            // anchor.
            if (!cell.covered && (cell.rowSpan > 1 || cell.colSpan > 1))
                qt->mergeCells(r, col, cell.rowSpan, cell.colSpan);
        }
    // insertTable left the cursor in the first cell; this puts it in the paragraph right after the
    // table, where the callers go on.
    c.setPosition(qt->lastPosition() + 1);
    return qt;
}

// ---------------------------------------------------------------- kept steps

void writeSteps(const BodyStepList& steps, QTextDocument* target, const StyleSheet& styles, const PageSetup& page)
{
    // One builder per number, so that each keeps its own fresh flag, pending break and format
    // caches while all write into the same target.
    std::map<int, std::unique_ptr<Builder>> builders;
    auto builder = [&](int number) -> Builder& {
        std::unique_ptr<Builder>& b = builders[number];
        // Steps whose number has had no NewBuilder step in this list get their builder at first
        // use, starting from the end of the target as it then is.
        if (!b)
            b.reset(new Builder(styles, page, target));
        return *b;
    };
    for (const auto& step : steps) {
        const BodyStep& s = *step;
        switch (s.kind) {
        case BodyStep::Kind::NewBuilder:
            builders[s.builder].reset(new Builder(styles, page, target));
            break;
        case BodyStep::Kind::Text:
            builder(s.builder).addText(s.run.text, s.run.style, s.para);
            break;
        case BodyStep::Kind::Field:
            builder(s.builder).addField(s.run.field, s.run.style, s.para);
            break;
        case BodyStep::Kind::Picture:
            builder(s.builder).addPicture(s.run.picture, s.run.size, s.run.align, s.para);
            break;
        case BodyStep::Kind::PageBreak:
            builder(s.builder).addPageBreak();
            break;
        case BodyStep::Kind::Table:
            // The table already carries its page break. A break step replayed before it has also
            // set the builder's flag, which appendTable clears, so the break is not applied twice.
            builder(s.builder).appendTable(*s.table);
            break;
        case BodyStep::Kind::Content:
            builder(s.builder).appendContent(*s.content);
            break;
        case BodyStep::Kind::Document: {
            // Held until insertCopy is done, so holders of this lock read the copied document one
            // at a time.
            const std::lock_guard<std::mutex> lock(s.copy->reading);
            insertCopy(target, *s.copy->doc, true);
            break;
        }
        }
    }
}

int charsOf(const Content& content, bool& fresh, bool& tailEmpty)
{
    int n = 0;
    for (const Block& b : content.blocks) {
        if (b.table) {
            n += charsOf(*b.table);
            fresh = true;
            tailEmpty = true;
            continue;
        }
        // A paragraph takes the fresh one or starts a new one.
        int length = 0;
        for (const Run& r : b.para.runs)
            length += runLength(r);
        // Starting fresh, paragraphs "ab" and "cd" give 2 + 3 = 5. Empty content gives 0 and
        // leaves both flags as they were.
        n += paragraphChars(!fresh, length, tailEmpty);
        fresh = false;
    }
    return n;
}

int charsOf(const Table& table)
{
    // A marker per cell that no merge hides, and one after the last.
    int n = 1;
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.cols(); ++c) {
            const Cell& cell = table.cell(r, c);
            if (cell.covered)
                continue;
            // Each cell starts with an empty paragraph of its own, and the local flags keep its
            // content from touching the caller's. A 2 by 2 table of empty cells counts 1 + 4 = 5;
            // "ab" in one cell makes it 7.
            bool fresh = true, tailEmpty = true;
            n += 1 + charsOf(cell.content, fresh, tailEmpty);
        }
    return n;
}

namespace {

void detachNested(Content& content)
{
    // Replaces each shared pointer with a copy of its table; detachedCopy comes back here for the
    // cells, so any depth of nesting is covered.
    for (Block& b : content.blocks)
        if (b.table)
            b.table = detachedCopy(*b.table);
}

bool hasNested(const Content& content)
{
    return std::any_of(content.blocks.cbegin(), content.blocks.cend(), [](const Block& b) { return b.table != nullptr; });
}

}  // namespace

std::shared_ptr<Table> detachedCopy(const Table& table)
{
    // Copying a Table copies the pointers in its blocks, so nested tables would still be shared
    // with the original; the loop below replaces them. Cells are tested through the const original
    // first, because non-const access to the copy makes Qt's shared vectors duplicate their data.
    auto copy = std::make_shared<Table>(table);
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.cols(); ++c)
            if (hasNested(table.cell(r, c).content))
                detachNested(copy->cell(r, c).content);
    return copy;
}

std::shared_ptr<const Content> detachedCopy(const Content& content)
{
    auto copy = std::make_shared<Content>(content);
    // Done while the copy is still non-const; callers get it as const, so kept steps can share it
    // without changing it.
    detachNested(*copy);
    return copy;
}

}  // namespace richtext
