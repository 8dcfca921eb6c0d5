/*
 * Turns a rich document into one RTF byte string: document prolog, optional page header, then
 * body. Rendering text adds fonts and colours to two shared lists, so body and header go into side
 * buffers first and the font and colour tables are written from the finished lists. Content and
 * tables recurse into each other, with a depth of 0 outside tables, 1 in an outer table and more
 * in nested ones. A page break asked for by a table waits in a shared flag until the next
 * paragraph is written.
 */
#include "platform/richtext/Builder.h"
#include "platform/richtext/Codepage.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/TableWidths.h"

#include <cmath>

namespace richtext {

namespace {

constexpr int CharStyleBase = 100;   // \csN of text style i is N = 100 + i

int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

// Good for one write() call, since the font and colour lists only grow and the numbers already
// written into the output depend on their order.
class RtfWriter {
public:
    explicit RtfWriter(RichDocument& doc) : m_doc(doc) {}

    QByteArray write()
    {
        const StyleSheet& st = m_doc.styles();
        // The style sheet is written after the font and colour tables are closed, so whatever the
        // text styles use must be registered before that point.
        for (const TextStyle& s : st.text) {
            fontIndex(s.family);
            colorIndex(s.color);
            if (s.background.isValid())
                colorIndex(s.background);
        }
        // Rendering can still add colours, such as cell borders, so both buffers must be filled
        // before the tables below are written.
        QByteArray body, header;
        writeContent(body, extractContent(m_doc, m_doc.body()), 0, m_doc.page.contentWidthMm());
        const Content head = extractContent(m_doc, m_doc.header());
        // A header made of a single paragraph with no runs counts as absent.
        const bool hasHeader = !(head.blocks.size() == 1 && !head.blocks[0].table && head.blocks[0].para.runs.isEmpty());
        if (hasHeader)
            writeContent(header, head, 0, m_doc.page.contentWidthMm());

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fswiss\\fcharset238 " + text(m_fonts[i]) + ";}";
        // The lone semicolon is entry 0, the automatic colour, so real colours start at 1.
        out += "}\n{\\colortbl;";
        for (const QColor& c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ";";
        out += "}\n{\\stylesheet";
        for (int i = 0; i < st.para.size(); ++i)
            out += "{\\s" + QByteArray::number(i) + align(st.para[i].align) + " " + text(st.para[i].name) + ";}";
        for (int i = 0; i < st.text.size(); ++i)
            out += "{\\*\\cs" + QByteArray::number(CharStyleBase + i) + "\\additive" + charProps(i) + " "
                + text(st.text[i].name) + ";}";
        out += "}\n{\\info{\\author " + text(m_doc.author) + "}{\\title " + text(m_doc.title) + "}}\n";
        const PageSetup& p = m_doc.page;
        out += "\\paperw" + QByteArray::number(twips(p.widthMm)) + "\\paperh" + QByteArray::number(twips(p.heightMm))
            + "\\margl" + QByteArray::number(twips(p.leftMm)) + "\\margr" + QByteArray::number(twips(p.rightMm))
            + "\\margt" + QByteArray::number(twips(p.topMm)) + "\\margb" + QByteArray::number(twips(p.bottomMm))
            + "\\headery" + QByteArray::number(twips(p.headerMm)) + "\\footery"
            + QByteArray::number(twips(p.footerMm)) + "\n";
        if (hasHeader)
            out += "{\\header " + header + "}\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    // Returns the N of \fN, adding the family on first use.
    int fontIndex(const QString& family)
    {
        int i = m_fonts.indexOf(family);
        if (i < 0) {
            m_fonts << family;
            i = m_fonts.size() - 1;
        }
        return i;
    }
    int colorIndex(const QColor& c)
    {
        // rgb() ignores transparency, so colours that differ only in alpha share one entry.
        const QRgb rgb = c.rgb();
        for (int i = 0; i < m_colors.size(); ++i)
            if (m_colors[i].rgb() == rgb)
                return i + 1;
        // After the append, the size is already the 1-based number: the first colour gets 1.
        m_colors << c;
        return m_colors.size();
    }

    static QByteArray align(Qt::Alignment a)
    {
        // The flags are tested in this order and the first match wins; with none set, the text is
        // left aligned.
        if (a & Qt::AlignHCenter)
            return "\\qc";
        if (a & Qt::AlignRight)
            return "\\qr";
        if (a & Qt::AlignJustify)
            return "\\qj";
        return "\\ql";
    }

    QByteArray charProps(int style)
    {
        const StyleSheet& st = m_doc.styles();
        // An out-of-range style falls back to style 0, so the style sheet needs at least one text
        // style.
        if (style < 0 || style >= st.text.size())
            style = 0;
        const TextStyle& s = st.text[style];
        // \fs counts half points, so 11 pt becomes \fs22.
        QByteArray r = "\\f" + QByteArray::number(fontIndex(s.family)) + "\\fs" + QByteArray::number(s.sizePt * 2);
        if (s.bold)
            r += "\\b";
        if (s.italic)
            r += "\\i";
        if (s.underline)
            r += "\\ul";
        r += "\\cf" + QByteArray::number(colorIndex(s.color));
        if (s.background.isValid())
            r += "\\chcbpat" + QByteArray::number(colorIndex(s.background));
        return r;
    }

    // Text with RTF escapes: \uN plus a CP1250 fallback byte for other readers.
    static QByteArray text(const QString& s)
    {
        QByteArray r;
        for (QChar qc : s) {
            const char16_t c = qc.unicode();
            // These three characters are RTF syntax and would open groups or commands if left
            // bare.
            if (c == '\\' || c == '{' || c == '}') {
                r += '\\';
                r += char(c);
            } else if (c == '\t') {
                // The trailing space ends the control word and is swallowed by the reader, so it
                // adds no visible blank.
                r += "\\tab ";
            } else if (c == 0x2028 || c == '\n') {
                r += "\\line ";
            } else if (c >= 0x20 && c < 0x7F) {
                r += char(c);
            } else {
                const int code = c > 32767 ? int(c) - 65536 : int(c);
                r += "\\u" + QByteArray::number(code);
                // A negative result means there is no CP1250 byte, and a question mark stands in.
                const int b = toCodepage(1250, c);
                if (b >= 0)
                    r += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
                else
                    r += '?';
            }
        }
        return r;
    }

    QByteArray run(const Run& r)
    {
        // Each run starts from plain text, so it never inherits the bold or
        // italic of the paragraph's first run.
        const QByteArray cs = "\\plain\\cs" + QByteArray::number(CharStyleBase + r.style) + charProps(r.style) + " ";
        if (!r.picture.isEmpty()) {
            // A run whose picture can't be found produces no output at all.
            const Picture* p = m_doc.picture(r.picture);
            if (!p)
                return {};
            QByteArray o = "{\\pict";
            // The \* marks these private groups as ignorable, so readers that don't know them skip
            // them.
            if (r.align == PictureAlign::Top)
                o += "{\\*\\zvpictop}";
            else if (r.align == PictureAlign::FloatLeft)
                o += "{\\*\\zvpicfloat}";
            o += p->format == "png" ? "\\pngblip" : "\\jpegblip";
            // \picw and \pich give the stored pixel size, the goal values the displayed size in
            // twips. A factor of 15 means 96 units to the inch: 200 becomes 3000.
            o += "\\picw" + QByteArray::number(p->pixelSize().width()) + "\\pich" + QByteArray::number(p->pixelSize().height())
                + "\\picwgoal" + QByteArray::number(r.size.width() * 15) + "\\pichgoal"
                + QByteArray::number(r.size.height() * 15) + "\n";
            const QByteArray hex = p->bytes().toHex();
            // Breaks the hex into lines of 128 digits, or 64 picture bytes.
            for (int i = 0; i < hex.size(); i += 128)
                o += hex.mid(i, 128) + "\n";
            o += "}";
            return o;
        }
        if (r.field != FieldKind::None) {
            const QByteArray inst = r.field == FieldKind::PageNumber ? "PAGE" : "NUMPAGES";
            // The 1 is only a placeholder result, shown until the reader computes the field.
            return "{\\field{\\*\\fldinst{" + cs + inst + " }}{\\fldrslt{" + cs + "1}}}";
        }
        return "{" + cs + text(r.text) + "}";
    }

    // The caller chooses the closing mark: \par for an ordinary paragraph, \cell or \nestcell for
    // the last one in a table cell.
    void writeParagraph(QByteArray& out, const Paragraph& p, int depth, const QByteArray& end)
    {
        // \pard clears earlier paragraph settings, including table membership, so \intbl and the
        // depth must be repeated for each paragraph in a cell.
        out += "\\pard";
        if (depth > 0)
            out += "\\intbl\\itap" + QByteArray::number(depth);
        out += "\\s" + QByteArray::number(p.paraStyle);
        const StyleSheet& st = m_doc.styles();
        out += align(p.paraStyle >= 0 && p.paraStyle < st.para.size() ? st.para[p.paraStyle].align
                                                                        : Qt::AlignLeft);
        // Indents that round to zero hundredths of a millimetre are left out, since \pard has
        // already reset them.
        if (std::lround(p.leftIndentMm * 100))
            out += "\\li" + QByteArray::number(twips(p.leftIndentMm));
        if (std::lround(p.rightIndentMm * 100))
            out += "\\ri" + QByteArray::number(twips(p.rightIndentMm));
        if (std::lround(p.firstIndentMm * 100))
            out += "\\fi" + QByteArray::number(twips(p.firstIndentMm));
        if (p.pageBreakBefore || m_pendingBreak)
            out += "\\pagebb";
        // Cleared here so that one table's break affects a single paragraph.
        m_pendingBreak = false;
        // The paragraph mark carries the first run's look (the height of an empty line).
        out += "\\plain" + charProps(p.runs.isEmpty() ? 0 : p.runs.first().style) + " ";
        for (const Run& r : p.runs)
            out += run(r);
        out += end + "\n";
    }

    void writeContent(QByteArray& out, const Content& c, int depth, double availMm)
    {
        // A cell needs exactly one end mark, carried by its last paragraph: two paragraphs in an
        // outer cell end with \par and \cell. At depth 0 this value goes unused.
        const QByteArray cellEnd = depth == 1 ? "\\cell" : "\\nestcell";
        for (int i = 0; i < c.blocks.size(); ++i) {
            const Block& b = c.blocks[i];
            const bool last = i == c.blocks.size() - 1;
            if (b.table) {
                writeTable(out, *b.table, depth + 1, availMm);
                // A nested table can't carry the mark of the cell around it, so an empty paragraph
                // follows to close that cell.
                if (last && depth > 0)
                    writeParagraph(out, Paragraph{}, depth, cellEnd);
            } else {
                writeParagraph(out, b.para, depth, last && depth > 0 ? cellEnd : QByteArray("\\par"));
            }
        }
        if (c.blocks.isEmpty() && depth > 0)
            writeParagraph(out, Paragraph{}, depth, cellEnd);
    }

    QByteArray rowDef(const Table& t, int r, const QVector<int>& cellx)
    {
        QByteArray o = "\\trowd\\trgaph" + QByteArray::number(t.cellPadding * 15) + "\\trleft0";
        if (t.keepRowsTogether)
            o += "\\trkeep";
        if (r < t.headerRows)
            o += "\\trhdr";
        if (t.rowHeightMm(r) > 0)
            o += "\\trrh" + QByteArray::number(twips(t.rowHeightMm(r)));
        if (t.borderWidth > 0) {
            const QByteArray b = "\\brdrs\\brdrw" + QByteArray::number(t.borderWidth * 15) + "\\brdrcf"
                + QByteArray::number(colorIndex(Qt::black));
            o += "\\trbrdrt" + b + "\\trbrdrl" + b + "\\trbrdrb" + b + "\\trbrdrr" + b;
        }
        for (int c = 0; c < t.cols(); ++c) {
            const Cell& cell = t.cell(r, c);
            // Searches up and to the left for an uncovered cell whose spans reach this one. With a
            // 2 by 2 anchor at row 0, column 0, the cell at (1,1) gets both merge flags and the
            // one at (0,1) only \clmrg.
            if (cell.covered) {
                // Find the anchor that hides this cell.
                for (int ar = r; ar >= 0; --ar)
                    for (int ac = c; ac >= 0; --ac) {
                        const Cell& a = t.cell(ar, ac);
                        if (!a.covered && ar + a.rowSpan > r && ac + a.colSpan > c) {
                            if (ar < r)
                                o += "\\clvmrg";
                            if (ac < c)
                                o += "\\clmrg";
                            // The break leaves only the inner loop; the negative row stops the
                            // outer one.
                            ar = -1;
                            break;
                        }
                    }
            } else {
                if (cell.rowSpan > 1)
                    o += "\\clvmgf";
                if (cell.colSpan > 1)
                    o += "\\clmgf";
            }
            o += cell.vAlign & Qt::AlignBottom ? "\\clvertalb" : cell.vAlign & Qt::AlignVCenter ? "\\clvertalc" : "\\clvertalt";
            // The order must match the indexes of cell.border: left, top, right, bottom.
            static const char* sides[4] = {"\\clbrdrl", "\\clbrdrt", "\\clbrdrr", "\\clbrdrb"};
            for (int k = 0; k < 4; ++k) {
                o += sides[k];
                if (cell.border[k])
                    o += "\\brdrs\\brdrw" + QByteArray::number(std::max(1, t.cellBorderWidth) * 15) + "\\brdrcf"
                        + QByteArray::number(colorIndex(cell.borderColor));
                else
                    o += "\\brdrnone";
            }
            // \cellx closes the definition of one cell, so the cell's merge, alignment and border
            // settings must come before it.
            o += "\\cellx" + QByteArray::number(cellx[c]);
        }
        return o + "\n";
    }

    void writeTable(QByteArray& out, const Table& t, int depth, double availMm)
    {
        const QVector<double> widths = fileColumnWidthsMm(t, availMm);
        QVector<int> cellx;
        double x = 0;
        for (double w : widths) {
            // Rounds the running total, not each width, so errors don't add up: ten 3 mm columns
            // end at 1701 twips, not at ten times 170.
            x += w;
            cellx << twips(x);
        }
        // \pagebb belongs to a paragraph, so the break is handed to the first one written inside
        // the table.
        if (t.pageBreakBefore)
            m_pendingBreak = true;
        for (int r = 0; r < t.rows(); ++r) {
            // An outer row is defined before its cells, a nested row after them.
            if (depth == 1)
                out += rowDef(t, r, cellx);
            for (int c = 0; c < t.cols(); ++c) {
                const Cell& cell = t.cell(r, c);
                if (cell.covered) {
                    // A covered cell still needs its own end mark, because the row definition has
                    // a \cellx for each column.
                    writeParagraph(out, Paragraph{}, depth, depth == 1 ? "\\cell" : "\\nestcell");
                    continue;
                }
                // A table nested in this cell may use the combined width of the columns the cell
                // spans.
                double w = 0;
                for (int k = c; k < c + cell.colSpan; ++k)
                    w += widths[k];
                writeContent(out, cell.content, depth, w);
            }
            // For nested rows, the \nonesttables group gives readers without nested table support
            // a plain paragraph break.
            if (depth == 1)
                out += "\\row\n";
            else
                out += "{\\*\\nesttableprops" + rowDef(t, r, cellx) + "\\nestrow}{\\nonesttables\\par}\n";
        }
    }

    // Held by reference, so the document must outlive the writer.
    RichDocument& m_doc;
    QStringList m_fonts;
    // The colour at position i is number i + 1 in the output.
    QVector<QColor> m_colors;
    bool m_pendingBreak = false;
};

}  // namespace

QByteArray writeRtf(RichDocument& doc) { return RtfWriter(doc).write(); }

}  // namespace richtext
