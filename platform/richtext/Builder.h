#pragma once
// Composition of documents in the vocabulary of the printouts: text runs by
// style number, paragraphs by paragraph style number (-1 continues the current
// paragraph), pictures, page breaks and tables. Tables are built in memory
// (rows, merges, borders, nested tables in cells) and then appended.

#include "platform/richtext/RichDocument.h"

#include <QSize>
#include <QTextCursor>
#include <memory>
#include <optional>

namespace richtext {

class Table;
struct BodyStep;
enum class StepKind : int;

struct Run {
    QString text;
    int style = 0;
    QString picture;               // picture name; empty for a text run
    QSize size;                    // display size of a picture (px at 96 dpi)
    PictureAlign align = PictureAlign::Baseline;
    FieldKind field = FieldKind::None;
};

struct Paragraph {
    int paraStyle = 0;
    bool pageBreakBefore = false;
    // A heading: a word file keeps it on the page of what follows it (the
    // next paragraph, or the next row of its table). The pages cut here are
    // cut between lines as ever.
    bool keepWithNext = false;
    double leftIndentMm = 0, rightIndentMm = 0, firstIndentMm = 0;
    QVector<Run> runs;
};

// One paragraph or one table.
struct Block {
    Paragraph para;
    std::shared_ptr<Table> table;
};

// Content of a table cell: paragraphs and nested tables.
class Content {
public:
    // para >= 0 starts a new paragraph in that style; -1 continues the current one.
    // A FloatLeft picture goes alone into its paragraph; the paragraphs after it
    // flow beside it.
    void addText(const QString& text, int style, int para = 0);
    void addField(FieldKind field, int style, int para = -1);
    void addPicture(const QString& name, QSize displaySize, PictureAlign align, int para = 0);
    void addPageBreak();   // the next paragraph or table starts a new page
    Table& addTable(int rows, int cols);
    void addTable(std::shared_ptr<Table> table);
    void clear() { blocks.clear(); m_pendingBreak = false; }
    bool isEmpty() const { return blocks.isEmpty(); }

    QVector<Block> blocks;

private:
    Paragraph& current(int para);
    bool m_pendingBreak = false;
};

struct Cell {
    Content content;
    // Visible borders: left, top, right, bottom.
    bool border[4] = {false, false, false, false};
    QColor borderColor = Qt::black;
    int rowSpan = 1, colSpan = 1;
    bool covered = false;   // hidden by a merge
    Qt::Alignment vAlign = Qt::AlignTop;
};

class Table {
public:
    Table(int rows, int cols);

    int rows() const { return m_cells.size(); }
    int cols() const { return m_cols; }
    Cell& cell(int row, int col);
    const Cell& cell(int row, int col) const;

    // Preferred column width in millimetres; 0 lets the column take the rest.
    void setColumnWidthMm(int col, double mm);
    double columnWidthMm(int col) const { return m_widthsMm.value(col); }
    const QVector<double>& columnWidthsMm() const { return m_widthsMm; }

    void mergeCells(int row, int col, int rowSpan, int colSpan);
    int appendRow();            // answers the index of the new, empty row
    void insertRow(int before);
    void removeRow(int row);
    void appendColumn(double widthMm = 0);

    // Minimum height of a row in millimetres (0 = as high as its content).
    void setRowHeightMm(int row, double mm);
    double rowHeightMm(int row) const { return m_rowHeightsMm.value(row); }

    bool keepRowsTogether = false;
    // The first rows that are the table's heading: a table that goes on over
    // a page repeats them at the top of the next page, and they never end a
    // page without the row that follows them.
    int headerRows = 0;
    // The heading rows (all rows may be heading) also head the paragraphs that
    // follow the table, up to the next table: a page that goes on with those
    // paragraphs starts with the heading.
    bool headsParagraphs = false;
    bool pageBreakBefore = false;
    int borderWidth = 0;       // outer frame of the table (px)
    int cellBorderWidth = 1;   // width of visible cell borders (px)
    int cellPadding = 2;       // px

    // Layout routines of the printouts.
    void hideAllBorders();
    void hideRowBorders(int row);
    void ruleBelowRow(int row);   // a black line under the row
    void ruleAboveRow(int row);

private:
    void checkCell(int row, int col) const;
    int m_cols;
    QVector<QVector<Cell>> m_cells;
    QVector<double> m_widthsMm;
    QVector<double> m_rowHeightsMm;
};

// Writes into one text document of a RichDocument (body or header), always at
// its end. In an append-only batch, what it is asked to write into the body is
// kept as steps and written later (see RichDocument::Batch).
class Builder {
public:
    explicit Builder(RichDocument& doc, QTextDocument* target = nullptr);

    void addText(const QString& text, int style, int para = 0);
    void addField(FieldKind field, int style, int para = -1);
    void addPicture(const QString& name, QSize displaySize, PictureAlign align, int para = 0);
    void addPageBreak();
    void appendTable(const Table& table);
    void appendContent(const Content& content);
    void setAuthorAndTitle(const QString& author, const QString& title);

    RichDocument& document() { return *m_doc; }

private:
    friend void writeSteps(const std::vector<std::shared_ptr<const BodyStep>>& steps, QTextDocument* target,
                           const StyleSheet& styles, const PageSetup& page);
    // Writes kept steps into `target`, a document with no RichDocument behind it.
    Builder(const StyleSheet& styles, const PageSetup& page, QTextDocument* target);
    void startParagraph(int para);
    void continueParagraph();
    void insertRun(QTextCursor& c, const Run& run);
    void writeContent(QTextCursor& c, const Content& content, bool& fresh, double availMm);
    QTextTable* writeTable(QTextCursor& c, const Table& table, double availMm);   // the table written
    void applyParagraph(QTextCursor& c, const Paragraph& p, bool& fresh);
    // The formats of the style sheet's styles, made once per builder.
    QTextCharFormat charFormat(int style);
    QTextBlockFormat blockFormat(int paraStyle);
    // Keeping steps, with what they add to the body.
    void keep(BodyStep step);
    void keepRun(StepKind kind, Run run, int para);

    RichDocument* m_doc;   // none while writing kept steps
    const StyleSheet& m_styles;
    const PageSetup& m_page;
    QVector<std::optional<QTextCharFormat>> m_charFormats;
    QVector<std::optional<QTextBlockFormat>> m_blockFormats;
    QTextDocument* m_target;
    QTextCursor m_cursor;
    bool m_fresh = true;          // the cursor's block is an empty, unused paragraph
    bool m_pendingBreak = false;
    int m_keeping = -1;           // this builder's number while it keeps steps
};

// Reads a text document of `doc` back into the in-memory model (paragraphs,
// runs by style number, tables with spans, borders and widths). Formats
// without a style number get a matching style, added to the sheet when needed.
Content extractContent(RichDocument& doc, const QTextDocument* src);

}  // namespace richtext
