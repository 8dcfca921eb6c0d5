/*
 * Turns RTF bytes into the content of a RichDocument in one forward pass. parseGroup follows the
 * brace groups recursively and hands special groups to their own parsers; formatting is copied per
 * group, while the read position, pending text, finished runs and output target are shared
 * members. Characters gather in m_text, flushText makes styled runs of them, and endParagraph puts
 * the runs into the open table cell or the top level. Tables are collected row by row and built
 * once the nesting depth drops. The body and header are replaced after the parse has succeeded.
 * Input that does not start as RTF becomes plain text, line by line.
 */
#include "platform/richtext/Builder.h"
#include "platform/richtext/Codepage.h"
#include "platform/richtext/Rtf.h"
#include "platform/ini/ExternalFile.h"

#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace richtext {

namespace {

constexpr int MaxDepth = 300;   // group nesting; deeper input is refused, not recursed into
// Table nesting kept: laying out nested tables costs twice as much per level,
// so deeper tables are flattened into the deepest kept level as they are read.
constexpr int MaxTableDepth = 4;

// There are 1440 twips to the inch, so 720 gives 12.7 mm.
double twipsToMm(int tw) { return tw * 25.4 / 1440.0; }

// Character look as the file states it: numbers into the file's own tables, turned into a document
// style by styleFor when text is flushed. The font and colour tables must therefore have been read
// before the text that uses them.
struct CharState {
    // -1 means no font chosen yet; the lookups then use m_deff.
    int font = -1;
    // Half points, so the default 24 is 12 pt.
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false;
    // Counts from 1 into m_colors; 0 or a number past the table gives black.
    int color = 0;
    int background = 0;   // colour table index of the text background; 0 none
    int cs = -1;
};

// Paragraph formatting in force. It stays in force from one paragraph to the next until \pard
// resets it, and endParagraph reads it when the paragraph ends, not when it starts.
struct ParaState {
    int style = 0;
    Qt::Alignment align = Qt::AlignLeft;
    // Left, right and first-line indent in twips.
    int li = 0, ri = 0, fi = 0;
    bool pagebb = false;
    bool intbl = false;
    // Table level, counted from 1 for an outermost table. It has a meaning only while intbl is
    // set, and applyFormatting keeps it at or below MaxTableDepth.
    int itap = 1;
    // 0 is outside tables. Inside one the answer is at least 1, even after \itap0 followed by
    // \intbl.
    int depth() const { return intbl ? std::max(itap, 1) : 0; }
};

// What a brace group inherits and gives back: parseGroup takes it by value, so changes made inside
// a group end with its closing brace.
struct State {
    CharState ch;
    ParaState pa;
    int uc = 1;
};

// One cell's properties, collected in m_cell until \cellx completes them. mgf and mrg are the
// first and the continued cells of a horizontal merge, vmgf and vmrg the same for a vertical one.
struct CellDef {
    bool mgf = false, mrg = false, vmgf = false, vmrg = false;
    // Left, top, right, bottom: the order rowWord writes and closeTable copies unchanged into
    // Cell::border.
    bool border[4] = {false, false, false, false};
    int borderTw = 0;
    int color = 0;
    Qt::Alignment valign = Qt::AlignTop;
    // Right edge of the cell in twips, not its width; closeTable forms the widths from
    // neighbouring edges.
    int cellx = 0;
};

// Properties of one row. endRow copies them from m_rowDef when the row ends, so a row without its
// own \trowd takes over those of the row before.
struct RowDef {
    bool keep = false;
    bool header = false;   // a heading row, repeated on every page
    int heightTw = 0;
    int tableBorderTw = 0;
    QVector<CellDef> cells;
};

// A table still being read. rows and defs grow together, one entry each per row, and closeTable
// relies on their equal length. rowCells holds the finished cells of the open row, cell the
// content since the last cell end.
struct TableBuild {
    QVector<QVector<Content>> rows;
    QVector<RowDef> defs;
    QVector<Content> rowCells;
    Content cell;
};

// Output target, one for the body and one for the header, so that a header in the middle of the
// body cannot disturb the body's open tables.
struct Sink {
    Content top;
    QVector<TableBuild> levels;   // levels[0] is a table in `top`
};

// Holds the state of one read and is used for a single call of read(). It keeps a reference to the
// data, which must outlive it.
class RtfReader {
public:
    RtfReader(RichDocument& doc, const QByteArray& data) : m_doc(doc), m_data(data) {}

    RtfReadResult read()
    {
        // Same leading blanks as readRtf allows before the opening brace.
        m_pos = 0;
        skipSpace();
        if (!m_data.mid(m_pos).startsWith("{\\rtf"))
            throw RichTextError("not an RTF text");
        m_sink = &m_body;
        // Steps over the opening brace, since parseGroup expects its group to be open already. The
        // \rtf word itself falls through there as an unknown word.
        ++m_pos;
        State st;
        parseGroup(st, 1);
        // Text after the last \par and tables still open at the end of the input would otherwise
        // be lost.
        finishAll(m_body, st);
        finishAll(m_header, st);

        // Up to here the old body and header are untouched, so a throw while parsing leaves them
        // in place. Styles and page set-up, by contrast, are written to the document during the
        // parse.
        m_doc.clearBody();
        Builder(m_doc).appendContent(m_body.top);
        // A file without a header leaves the document's own header standing; the same goes for
        // author and title without an info group.
        if (m_sawHeader) {
            m_doc.clearHeader();
            Builder(m_doc, m_doc.header()).appendContent(m_header.top);
        }
        if (m_sawInfo) {
            m_doc.author = m_author;
            m_doc.title = m_title;
        }
        RtfReadResult r;
        r.warning = m_warning;
        return r;
    }

private:
    // ------------------------------------------------------------ tokens
    void skipSpace()
    {
        while (m_pos < m_data.size() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\r' || m_data[m_pos] == '\n'
                                         || m_data[m_pos] == '\t'))
            ++m_pos;
    }

    // A control word or a one-character symbol. hasParam tells \b (on) from \b0 (off), which param
    // alone could not, being 0 in both cases.
    struct Word {
        QByteArray name;
        bool hasParam = false;
        int param = 0;
    };

    // After a backslash: reads a control word or symbol.
    Word readControl()
    {
        Word w;
        // A backslash at the very end gives an empty name, which matches no word and is ignored.
        if (m_pos >= m_data.size())
            return w;
        const char c = m_data[m_pos];
        // A symbol is one character and takes no number and no closing space: a space after \~ is
        // text, and the two digits of \'b3 are left for hexChar.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            w.name = QByteArray(1, c);
            return w;
        }
        const int start = m_pos;
        // A name stops at 32 letters; what follows is then read as text.
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_pos])) && m_pos - start < 32)
            ++m_pos;
        w.name = m_data.mid(start, m_pos - start);
        if (m_pos < m_data.size() && (m_data[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_data[m_pos])))) {
            const int ps = m_pos;
            ++m_pos;
            // Takes at most 11 characters, a sign and ten digits, which fits a 64-bit number
            // easily.
            while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_pos])) && m_pos - ps < 11)
                ++m_pos;
            bool ok = false;
            const qlonglong v = m_data.mid(ps, m_pos - ps).toLongLong(&ok);
            w.hasParam = ok;
            // Clamped to what an int holds, so 9999999999 becomes 2000000000 and does not wrap to
            // some small or negative value.
            w.param = int(std::clamp<qlonglong>(v, -2000000000, 2000000000));
        }
        // One space after a control word belongs to the word. A second one is text: "\b  x" gives
        // a bold " x".
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        return w;
    }

    // Skips the rest of a group whose '{' has been read.
    void skipGroup()
    {
        // Counts braces without recursion, so depth in a skipped group costs no stack. Escaped
        // braces are consumed by readControl and do not count.
        int depth = 1;
        while (m_pos < m_data.size() && depth > 0) {
            const char c = m_data[m_pos++];
            if (c == '\\') {
                if (m_pos < m_data.size()) {
                    const Word w = readControl();
                    // Raw bytes after \bin may look like braces or backslashes and have to be
                    // jumped over, at most to the end of the data.
                    if (w.name == "bin" && w.param > 0)
                        m_pos += std::min<qsizetype>(w.param, m_data.size() - m_pos);
                }
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            }
        }
    }

    // Text of a group up to its end (for names, fldinst, author ...).
    QString groupText(State st, int depth)
    {
        QString out;
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}')
                return out;
            if (c == '{') {
                if (depth + 1 > MaxDepth)
                    throw RichTextError("RTF nested too deeply");
                out += groupText(st, depth + 1);
            } else if (c == '\\') {
                const Word w = readControl();
                if (w.name == "'") {
                    { const QChar h = hexChar(st); if (!h.isNull()) out += h; }
                } else if (w.name == "u" && w.hasParam) {
                    out += QChar(char16_t(w.param < 0 ? w.param + 65536 : w.param));
                    m_skip = st.uc;
                } else if (w.name == "\\" || w.name == "{" || w.name == "}") {
                    out += QChar::fromLatin1(w.name[0]);
                } else if (w.name == "uc") {
                    st.uc = std::max(0, w.param);
                }
            } else if (c != '\r' && c != '\n') {
                if (m_skip > 0)
                    --m_skip;
                else
                    out += QChar(fromCodepage(codepage(st), static_cast<unsigned char>(c)));
            }
        }
        return out;
    }

    // Code page for a single byte: the current font's character set decides first, the file's
    // \ansicpg is for fonts with another set or none. In a 1252 file, \'b3 in a font with
    // \fcharset238 is read as CP1250 and gives U+0142, not a superscript three.
    int codepage(const State& st) const
    {
        const int f = st.ch.font >= 0 ? st.ch.font : m_deff;
        const int cs = m_fontCharset.value(f, -1);
        if (cs == 238)
            return 1250;
        if (cs == 0)
            return 1252;
        return m_ansicpg;
    }

    QChar hexChar(const State& st)
    {
        if (m_pos + 2 > m_data.size())
            return {};
        bool ok = false;
        const int b = m_data.mid(m_pos, 2).toInt(&ok, 16);
        // Moves on before the check, so that two bad digits are dropped and do not show up as
        // text.
        m_pos += 2;
        if (!ok)
            return {};
        if (m_skip > 0) {
            --m_skip;
            return {};
        }
        return QChar(fromCodepage(codepage(st), static_cast<unsigned char>(b)));
    }

    // ------------------------------------------------------------ runs and paragraphs
    int styleFor(const CharState& ch)
    {
        TextStyle s;
        const int f = ch.font >= 0 ? ch.font : m_deff;
        s.family = m_fonts.value(f, QStringLiteral("Arial"));
        // Rounds half points up: \fs21 gives 11 pt, \fs24 gives 12.
        s.sizePt = (ch.halfPoints + 1) / 2;
        s.bold = ch.bold;
        s.italic = ch.italic;
        s.underline = ch.underline;
        // m_colors leaves out the empty first entry of the colour table, hence the -1: \cf1 is
        // m_colors[0].
        s.color = ch.color > 0 && ch.color <= m_colors.size() ? m_colors[ch.color - 1] : QColor(Qt::black);
        if (ch.background > 0 && ch.background <= m_colors.size())
            s.background = m_colors[ch.background - 1];
        // The named character style is kept only while the text still looks like it. With direct
        // formatting on top, such as bold, the look differs and a style for the actual look is
        // found or added.
        auto it = m_csMap.constFind(ch.cs);
        if (it != m_csMap.cend() && m_doc.styles().text[*it].sameLook(s))
            return *it;
        return m_doc.styles().findOrAdd(s);
    }

    // Turns the pending characters into a run. `st` must be the state they were read under, so
    // this has to run before a formatting change takes effect.
    void flushText(const State& st)
    {
        if (m_text.isEmpty())
            return;
        const int style = styleFor(st.ch);
        // Joins text of equal style into one run, so a group or word that changes nothing visible
        // does not split it. Picture and field runs are never extended, since their text is not
        // ordinary text.
        if (!m_runs.isEmpty() && m_runs.last().picture.isEmpty() && m_runs.last().field == FieldKind::None
            && m_runs.last().style == style)
            m_runs.last().text += m_text;
        else
            m_runs.push_back(Run{m_text, style, {}, {}, PictureAlign::Baseline, FieldKind::None});
        m_text.clear();
    }

    // Where a block at `depth` goes: the top level for 0, else the open cell of that level. A
    // depth beyond the open levels means the deepest one.
    Content& container(Sink& s, int depth)
    {
        if (depth <= 0 || s.levels.isEmpty())
            return s.top;
        return s.levels[std::min<int>(depth, s.levels.size()) - 1].cell;
    }

    // Takes the innermost open table off the stack, builds the Table from it and puts that into
    // the cell around it, or at the top level.
    void closeTable(Sink& s)
    {
        TableBuild tb = s.levels.takeLast();
        // Cells without a closing \row still make a row. It borrows the definition of the row
        // before, or an empty one, which keeps rows and defs the same length.
        if (!tb.rowCells.isEmpty() || !tb.cell.isEmpty()) {
            if (!tb.cell.isEmpty())
                tb.rowCells.push_back(tb.cell);
            tb.rows.push_back(tb.rowCells);
            tb.defs.push_back(tb.defs.isEmpty() ? RowDef{} : tb.defs.last());
        }
        // A level that was opened but never received a cell leaves no table behind.
        if (tb.rows.isEmpty())
            return;
        // Rows may differ in length and may have fewer cells than definitions or the reverse, so
        // the widest count is taken; the missing cells stay empty.
        int cols = 1;
        for (int r = 0; r < tb.rows.size(); ++r)
            cols = std::max({cols, int(tb.rows[r].size()), int(tb.defs[r].cells.size())});
        auto t = std::make_shared<Table>(tb.rows.size(), cols);
        // Column widths come from the first row alone. Edges at 1440 and 4320 give widths of 1440
        // and 2880 twips, 25.4 and 50.8 mm.
        const RowDef& first = tb.defs[0];
        int prev = 0;
        for (int c = 0; c < first.cells.size() && c < cols; ++c) {
            // Cell edges are taken as read: their differences are formed
            // without overflow and kept to what a page can hold.
            const long long w = std::clamp<long long>(static_cast<long long>(first.cells[c].cellx) - prev, 0, 1440 * 100);
            t->setColumnWidthMm(c, twipsToMm(static_cast<int>(w)));
            prev = first.cells[c].cellx;
        }
        int cellBorder = 0;
        for (int r = 0; r < tb.rows.size(); ++r) {
            const RowDef& d = tb.defs[r];
            // The document has one such flag per table, so a single row marked \trkeep sets it for
            // the table.
            t->keepRowsTogether = t->keepRowsTogether || d.keep;
            // The heading is the rows marked so at the table's start.
            if (d.header && t->headerRows == r)
                t->headerRows = r + 1;
            if (d.heightTw > 0)
                t->setRowHeightMm(r, twipsToMm(d.heightTw));
            // 15 twips are one pixel at 96 to the inch (1440 / 96). The widest border of the rows
            // serves the whole table, as there is one width for it.
            t->borderWidth = std::max(t->borderWidth, int(std::lround(d.tableBorderTw / 15.0)));
            for (int c = 0; c < cols; ++c) {
                Cell& cell = t->cell(r, c);
                if (c < tb.rows[r].size())
                    cell.content = tb.rows[r][c];
                if (c < d.cells.size()) {
                    const CellDef& cd = d.cells[c];
                    std::copy(std::begin(cd.border), std::end(cd.border), std::begin(cell.border));
                    if (cd.color > 0 && cd.color <= m_colors.size())
                        cell.borderColor = m_colors[cd.color - 1];
                    cell.vAlign = cd.valign;
                    // Cell borders share one width per table too, so the largest is collected
                    // across the cells.
                    cellBorder = std::max(cellBorder, int(std::lround(cd.borderTw / 15.0)));
                }
            }
        }
        // At least one pixel, since a thin line such as 5 twips would round to 0 and vanish.
        t->cellBorderWidth = std::max(1, cellBorder);
        if (tb.defs[0].cells.isEmpty())
            t->cellPadding = 2;
        else
            t->cellPadding = std::max(0, int(std::lround(m_trgaph / 15.0)));
        // Merges: the first cell of a horizontal or vertical run carries the span.
        for (int r = 0; r < tb.rows.size(); ++r) {
            const RowDef& d = tb.defs[r];
            for (int c = 0; c < d.cells.size() && c < cols; ++c) {
                const CellDef& cd = d.cells[c];
                // A continued cell is covered by the span of the cell that starts the run and must
                // not start one itself.
                if (cd.mrg || cd.vmrg)
                    continue;
                int cs = 1, rs = 1;
                // \clmgf followed by two \clmrg gives a span of 3. The vertical count below goes
                // down the same column in the following rows and stops at a row too short to have
                // it.
                if (cd.mgf)
                    while (c + cs < d.cells.size() && d.cells[c + cs].mrg)
                        ++cs;
                if (cd.vmgf)
                    while (r + rs < tb.defs.size() && c < tb.defs[r + rs].cells.size()
                           && tb.defs[r + rs].cells[c].vmrg)
                        ++rs;
                if (cs > 1 || rs > 1)
                    t->mergeCells(r, c, rs, cs);
            }
        }
        // A page break on the table's first paragraph belongs to the table.
        Content& c00 = t->cell(0, 0).content;
        if (!c00.blocks.isEmpty() && !c00.blocks[0].table && c00.blocks[0].para.pageBreakBefore) {
            c00.blocks[0].para.pageBreakBefore = false;
            t->pageBreakBefore = true;
        }
        // takeLast has already removed this table, so the size is now the depth of its
        // surroundings: with two levels open it was 2 and is now 1, the outer table's open cell.
        container(s, s.levels.size()).addTable(t);
    }

    // Makes `depth` the current table depth of the sink.
    void reachDepth(Sink& s, int depth)
    {
        // Closes from the inside out, because each closed table becomes content of the level that
        // is closed next. A table thus stays open across its rows until a paragraph of smaller
        // depth arrives.
        while (s.levels.size() > depth)
            closeTable(s);
        while (s.levels.size() < depth)
            s.levels.push_back(TableBuild{});
    }

    // Ends the open paragraph and stores it at the depth its formatting asks for, opening or
    // closing tables on the way. Without runs it still adds an empty paragraph, which is how blank
    // lines survive.
    void endParagraph(State& st)
    {
        flushText(st);
        Sink& s = *m_sink;
        reachDepth(s, st.pa.depth());
        Block b;
        Paragraph& p = b.para;
        p.paraStyle = paraStyleFor(st.pa);
        // A \page before this paragraph counts like its own \pagebb and is used up by it, so one
        // \page breaks once.
        p.pageBreakBefore = st.pa.pagebb || m_pendingPage;
        m_pendingPage = false;
        p.leftIndentMm = twipsToMm(st.pa.li);
        p.rightIndentMm = twipsToMm(st.pa.ri);
        p.firstIndentMm = twipsToMm(st.pa.fi);
        p.runs = m_runs;
        m_runs.clear();
        container(s, st.pa.depth()).blocks.push_back(b);
    }

    int paraStyleFor(const ParaState& pa)
    {
        auto it = m_sMap.constFind(pa.style);
        StyleSheet& sheet = m_doc.styles();
        // The file's paragraph style is kept only if its alignment agrees with the paragraph's;
        // otherwise a nameless style with the right alignment is found or added. Indents are
        // stored on the paragraph and play no part here.
        if (it != m_sMap.cend() && sheet.para[*it].align == pa.align)
            return *it;
        return sheet.findOrAdd(ParaStyle{QString(), pa.align});
    }

    // Closes the cell at `depth`: its last paragraph has no \par of its own, so it is ended here,
    // and even an empty cell gets one paragraph.
    void endCell(State& st, int depth)
    {
        // A cell end implies a table even where \intbl was left out. Since the state is the
        // caller's, the next cell starts inside the table as well.
        st.pa.intbl = true;
        if (depth > 1)
            st.pa.itap = depth;
        endParagraph(st);
        // Safe to index because endParagraph has just brought the open levels to at least `depth`.
        TableBuild& tb = m_sink->levels[depth - 1];
        tb.rowCells.push_back(tb.cell);
        tb.cell = Content{};
    }

    // Stores the collected cells as a row. The definition is looked up now and not at \trowd, so
    // properties written before or after the cells both count.
    void endRow(int depth)
    {
        Sink& s = *m_sink;
        // Tables nested deeper than this row are closed before the row is stored.
        reachDepth(s, depth);
        TableBuild& tb = s.levels[depth - 1];
        tb.rows.push_back(tb.rowCells);
        tb.rowCells.clear();
        tb.defs.push_back(m_rowDef.value(depth));
    }

    // Ends what is still open in `s`: a paragraph with content, then the tables from the inside
    // out. An empty rest adds no paragraph.
    void finishAll(Sink& s, State& st)
    {
        // endParagraph writes to m_sink, so it is pointed at `s` for the moment and put back
        // afterwards.
        Sink* keep = m_sink;
        m_sink = &s;
        if (!m_runs.isEmpty() || !m_text.isEmpty())
            endParagraph(st);
        while (!s.levels.isEmpty())
            closeTable(s);
        m_sink = keep;
    }

    // ------------------------------------------------------------ destinations
    // Reads one entry of the font table or the style sheet, the group whose
    // opening brace was just read, up to its closing brace. Text escapes go
    // into the entry's name; every other control word goes to `control`. The
    // name comes back trimmed, without its closing ";".
    template <typename Control>
    QString readTableEntry(State& st, Control&& control)
    {
        QString name;
        while (m_pos < m_data.size()) {
            const char d = m_data[m_pos];
            if (d == '}') {
                ++m_pos;
                break;
            }
            // Sub-groups of an entry, such as alternative font names, must not end up in the name.
            if (d == '{') {
                ++m_pos;
                skipGroup();
                continue;
            }
            if (d == '\\') {
                ++m_pos;
                const Word w = readControl();
                if (w.name == "'") {
                    const QChar h = hexChar(st);
                    if (!h.isNull())
                        name += h;
                } else if (w.name == "u" && w.hasParam) {
                    // Same signed 16-bit rule as in groupText; a single fallback character is
                    // dropped afterwards.
                    name += QChar(char16_t(w.param < 0 ? w.param + 65536 : w.param));
                    m_skip = 1;
                } else {
                    // Gets symbols as well, such as the "*" of an entry starting with \*; the
                    // callers let those pass without effect.
                    control(w);
                }
                continue;
            }
            ++m_pos;
            if (m_skip > 0) {
                --m_skip;
                continue;
            }
            if (d != '\r' && d != '\n')
                name += QChar::fromLatin1(d);
        }
        // Trimmed first so that a ";" followed by blanks is still found at the end: "Arial; "
        // becomes "Arial".
        name = name.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        return name;
    }

    // Fills m_fonts and m_fontCharset by font number. A repeated number replaces the earlier
    // entry.
    void parseFontTable(int depth)
    {
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}')
                return;
            if (c != '{')
                continue;
            // An entry without \f cannot be referred to and is dropped. A missing \fcharset stays
            // -1, which makes codepage() use the file's code page.
            int num = -1, charset = -1;
            State st;
            const QString name = readTableEntry(st, [&](const Word& w) {
                if (w.name == "f")
                    num = w.param;
                else if (w.name == "fcharset")
                    charset = w.param;
            });
            if (num >= 0) {
                m_fonts.insert(num, name.trimmed());
                m_fontCharset.insert(num, charset);
            }
        }
        (void)depth;
    }

    // Each ";" ends an entry. For ";\red255\green0\blue0;" the empty first entry is not stored and
    // m_colors holds red alone, so \cf1 finds it at index 0.
    void parseColorTable()
    {
        int r = 0, g = 0, b = 0;
        bool any = false;
        bool first = true;
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}')
                return;
            if (c == '\\') {
                const Word w = readControl();
                if (w.name == "red") { r = w.param; any = true; }
                else if (w.name == "green") { g = w.param; any = true; }
                else if (w.name == "blue") { b = w.param; any = true; }
            } else if (c == ';') {
                // Later empty entries are stored, as black, because leaving one out would shift
                // the numbers of the colours after it.
                if (!first || any)
                    m_colors << QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
                // The first entry is "auto" when it is empty.
                first = false;
                r = g = b = 0;
                any = false;
            }
        }
    }

    // Maps the style numbers of the file to places in the document's sheet, adding what is not
    // there. Text styles are resolved through the font and colour tables, which have to be read
    // before this.
    void parseStyleSheet(int depth)
    {
        StyleSheet& sheet = m_doc.styles();
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}')
                return;
            if (c != '{')
                continue;
            State st;
            st.ch.font = m_deff;
            int sNum = -1, csNum = -1;
            const QString name = readTableEntry(st, [&](const Word& w) {
                if (w.name == "s")
                    sNum = w.param;
                else if (w.name == "cs")
                    csNum = w.param;
                else
                    applyFormatting(w, st);
            });
            // An entry with \cs is a character style; anything else is taken as a paragraph style,
            // of which the name and the alignment are used.
            if (csNum >= 0) {
                TextStyle s;
                s.name = name;
                s.family = m_fonts.value(st.ch.font >= 0 ? st.ch.font : m_deff, QStringLiteral("Arial"));
                s.sizePt = (st.ch.halfPoints + 1) / 2;
                s.bold = st.ch.bold;
                s.italic = st.ch.italic;
                s.underline = st.ch.underline;
                s.color = st.ch.color > 0 && st.ch.color <= m_colors.size() ? m_colors[st.ch.color - 1]
                                                                            : QColor(Qt::black);
                if (st.ch.background > 0 && st.ch.background <= m_colors.size())
                    s.background = m_colors[st.ch.background - 1];
                int idx = -1;
                // Reuses a sheet style only if both name and look agree and no other number of
                // this file has it already, so two equal entries of the file keep separate places
                // in the sheet.
                for (int i = 0; i < sheet.text.size(); ++i)
                    if (sheet.text[i].name == s.name && sheet.text[i].sameLook(s) && !m_csMap.values().contains(i)) {
                        idx = i;
                        break;
                    }
                if (idx < 0) {
                    sheet.text.push_back(s);
                    idx = sheet.text.size() - 1;
                }
                m_csMap.insert(csNum, idx);
            } else {
                // The default paragraph style may be written without a number and is number 0,
                // which is also what ParaState starts with.
                if (sNum < 0)
                    sNum = 0;
                ParaStyle p{name, st.pa.align};
                int idx = -1;
                for (int i = 0; i < sheet.para.size(); ++i)
                    if (sheet.para[i].name == p.name && sheet.para[i].align == p.align
                        && !m_sMap.values().contains(i)) {
                        idx = i;
                        break;
                    }
                if (idx < 0) {
                    sheet.para.push_back(p);
                    idx = sheet.para.size() - 1;
                }
                m_sMap.insert(sNum, idx);
            }
        }
        (void)depth;
    }

    // Reads a whole picture group and adds it as a run of the open paragraph. A picture that
    // cannot be used sets a warning and is left out, and the reading goes on after it.
    void parsePicture(State st, int depth)
    {
        QByteArray hex;
        QByteArray kind;
        int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
        PictureAlign align = PictureAlign::Baseline;
        QByteArray binary;
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}')
                break;
            if (c == '{') {
                // Our own alignment marks; any other sub-group is skipped.
                const QByteArray ahead = m_data.mid(m_pos, 16);
                if (ahead.startsWith("\\*\\zvpictop"))
                    align = PictureAlign::Top;
                else if (ahead.startsWith("\\*\\zvpicfloat"))
                    align = PictureAlign::FloatLeft;
                // The marks are recognised by looking ahead; the group still has to be passed
                // over, or its letters a to f would be collected as hex digits.
                skipGroup();
                continue;
            }
            if (c == '\\') {
                const Word w = readControl();
                if (w.name == "pngblip" || w.name == "jpegblip" || w.name == "wmetafile" || w.name == "emfblip"
                    || w.name == "dibitmap" || w.name == "wbitmap" || w.name == "macpict")
                    kind = w.name;
                else if (w.name == "picw") picw = w.param;
                else if (w.name == "pich") pich = w.param;
                else if (w.name == "picwgoal") goalw = w.param;
                else if (w.name == "pichgoal") goalh = w.param;
                else if (w.name == "picscalex") scalex = w.param;
                else if (w.name == "picscaley") scaley = w.param;
                else if (w.name == "bin" && w.param > 0) {
                    // Raw data is limited to what is left of the input, so a \bin with too large a
                    // number takes the rest and no more.
                    const qsizetype n = std::min<qsizetype>(w.param, m_data.size() - m_pos);
                    binary = m_data.mid(m_pos, n);
                    m_pos += n;
                }
                continue;
            }
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += c;
        }
        (void)depth;
        // Checked after the loop, so that the position is behind the picture's closing brace even
        // when it is left out.
        if (kind != "pngblip" && kind != "jpegblip") {
            m_warning = QStringLiteral("A picture in a format that cannot be shown here (WMF/EMF/bitmap) was left out.");
            return;
        }
        // Picture data comes either as raw bytes or as hex digits; raw bytes win when there are
        // any.
        const QByteArray bytes = binary.isEmpty() ? QByteArray::fromHex(hex) : binary;
        QString name;
        try {
            name = m_doc.addPicture(bytes);
        } catch (const RichTextError&) {
            m_warning = QStringLiteral("A picture that cannot be read was left out.");
            return;
        }
        const Picture* p = m_doc.picture(name);
        // The wanted size is in twips, the scale in percent: 3000 at 50 % is 1500 twips, 100
        // pixels. Without a wanted size the image's own pixels are used and the scale is not
        // applied.
        QSize size(goalw > 0 ? int(std::lround(goalw * scalex / 100.0 / 15.0)) : p->image.width(),
                   goalh > 0 ? int(std::lround(goalh * scaley / 100.0 / 15.0)) : p->image.height());
        (void)picw;
        (void)pich;
        // Pending text comes before the picture and has to become a run first to keep the order.
        flushText(st);
        Run r;
        r.picture = name;
        r.size = size;
        r.align = align;
        r.style = styleFor(st.ch);
        m_runs.push_back(r);
    }

    // Reads the instruction, then the result. The instruction decides what becomes of the result,
    // so it must come first, which is the usual order in RTF.
    void parseField(State st, int depth)
    {
        FieldKind kind = FieldKind::None;
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}')
                return;
            if (c != '{')
                continue;
            const QByteArray ahead = m_data.mid(m_pos, 16);
            if (ahead.startsWith("\\*\\fldinst")) {
                // Steps over the ten characters of \*\fldinst, as the eight of \fldrslt are below,
                // so that the content alone is read.
                m_pos += 10;
                const QString inst = groupText(st, depth + 1).trimmed().toUpper();
                if (inst.startsWith(QLatin1String("PAGE")))
                    kind = FieldKind::PageNumber;
                else if (inst.startsWith(QLatin1String("NUMPAGES")))
                    kind = FieldKind::PageCount;
            } else if (ahead.startsWith("\\fldrslt")) {
                m_pos += 8;
                // Other fields, links for example, keep the text the file stored as their result.
                if (kind == FieldKind::None) {
                    parseGroup(st, depth + 1);
                } else {
                    // The result is shown by the field itself; take its look only.
                    State inner = st;
                    int save = m_pos;
                    (void)save;
                    parseLookOnly(inner, depth + 1);
                    flushText(st);
                    Run r;
                    // Placeholder text; the field kind is what marks the run as a page number or
                    // page count.
                    r.text = QStringLiteral("#");
                    r.style = styleFor(inner.ch);
                    r.field = kind;
                    m_runs.push_back(r);
                }
            } else {
                skipGroup();
            }
        }
    }

    // Reads a group for its character formatting, dropping its text.
    void parseLookOnly(State& st, int depth)
    {
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}')
                return;
            if (c == '{') {
                if (depth + 1 > MaxDepth)
                    throw RichTextError("RTF nested too deeply");
                // Sub-groups work on the same state, unlike in parseGroup: writers often put the
                // formatting of a result into an inner group, and it has to reach the caller.
                parseLookOnly(st, depth + 1);
            } else if (c == '\\') {
                const Word w = readControl();
                applyFormatting(w, st);
            }
        }
    }

    // Character and paragraph formatting words; answers whether the word was one.
    bool applyFormatting(const Word& w, State& st)
    {
        const QByteArray& n = w.name;
        // A switch word without a number or with a number other than 0 turns on, \b0 turns off.
        const bool on = !w.hasParam || w.param != 0;
        // Back to the file's default font at 12 pt, without bold, colour or character style.
        // Paragraph formatting is left alone, as \pard does the reverse.
        if (n == "plain") { const int cs = -1; st.ch = CharState{}; st.ch.font = m_deff; st.ch.cs = cs; }
        else if (n == "f") st.ch.font = w.param;
        else if (n == "fs") st.ch.halfPoints = std::clamp(w.param, 2, 3276);
        else if (n == "b") st.ch.bold = on;
        else if (n == "i") st.ch.italic = on;
        else if (n == "ul") st.ch.underline = on;
        else if (n == "ulnone") st.ch.underline = false;
        else if (n == "cf") st.ch.color = w.param;
        else if (n == "chcbpat" || n == "highlight" || n == "cb") st.ch.background = std::max(0, w.param);
        else if (n == "cs") st.ch.cs = w.param;
        else if (n == "pard") { st.pa = ParaState{}; }
        else if (n == "s") st.pa.style = w.param;
        else if (n == "ql") st.pa.align = Qt::AlignLeft;
        else if (n == "qc") st.pa.align = Qt::AlignHCenter;
        else if (n == "qr") st.pa.align = Qt::AlignRight;
        else if (n == "qj") st.pa.align = Qt::AlignJustify;
        else if (n == "li") st.pa.li = w.param;
        else if (n == "ri") st.pa.ri = w.param;
        else if (n == "fi") st.pa.fi = w.param;
        else if (n == "pagebb") st.pa.pagebb = true;
        else if (n == "intbl") st.pa.intbl = true;
        else if (n == "itap") { st.pa.itap = std::clamp(w.param, 0, MaxTableDepth); if (w.param == 0) st.pa.intbl = false; else st.pa.intbl = true; }
        else if (n == "uc") st.uc = std::clamp(w.param, 0, 10);
        else
            return false;
        return true;
    }

    // Collects row and cell properties. Cell words go to m_cell until \cellx, and border words
    // apply to the side named last, so their order in the file matters.
    void rowWord(const Word& w, State& st)
    {
        // Nested rows are described in their own group, and their level comes from \itap, at least
        // 2. endRow looks under the same number for \nestrow, so the two rules must agree.
        const int level = m_inNestProps ? std::max(2, st.pa.itap) : 1;
        RowDef& d = m_rowDef[level];
        const QByteArray& n = w.name;
        if (n == "trowd") {
            d = RowDef{};
            m_side = -1;
        } else if (n == "trkeep") {
            d.keep = true;
        } else if (n == "trhdr") {
            d.header = true;
        } else if (n == "trrh") {
            d.heightTw = w.param;
        } else if (n == "trgaph") {
            m_trgaph = w.param;
        } else if (n == "trbrdrt" || n == "trbrdrl" || n == "trbrdrb" || n == "trbrdrr") {
            // 10 stands for the table's outer border, whose four sides are not told apart; its
            // width is the one thing kept of it.
            m_side = 10;
        } else if (n == "clbrdrl" || n == "clbrdrt" || n == "clbrdrr" || n == "clbrdrb") {
            // Naming a side clears its border first; a line style word has to follow for it to be
            // drawn.
            m_side = n == "clbrdrl" ? 0 : n == "clbrdrt" ? 1 : n == "clbrdrr" ? 2 : 3;
            m_cell.border[m_side] = false;
        } else if (n == "brdrs" || n == "brdrth" || n == "brdrdb" || n == "brdrsh" || n == "brdrdot"
                   || n == "brdrdash") {
            // Keeps -1 (no side named) and 10 (table border) from being used as an index into the
            // four sides.
            if (m_side >= 0 && m_side < 4)
                m_cell.border[m_side] = true;
        } else if (n == "brdrnone") {
            if (m_side >= 0 && m_side < 4)
                m_cell.border[m_side] = false;
        } else if (n == "brdrw") {
            if (m_side == 10)
                d.tableBorderTw = w.param;
            else if (m_side >= 0)
                m_cell.borderTw = std::max(m_cell.borderTw, w.param);
        } else if (n == "brdrcf") {
            if (m_side >= 0 && m_side < 4)
                m_cell.color = w.param;
        } else if (n == "clmgf") {
            m_cell.mgf = true;
        } else if (n == "clmrg") {
            m_cell.mrg = true;
        } else if (n == "clvmgf") {
            m_cell.vmgf = true;
        } else if (n == "clvmrg") {
            m_cell.vmrg = true;
        } else if (n == "clvertalt") {
            m_cell.valign = Qt::AlignTop;
        } else if (n == "clvertalc") {
            m_cell.valign = Qt::AlignVCenter;
        } else if (n == "clvertalb") {
            m_cell.valign = Qt::AlignBottom;
        } else if (n == "cellx") {
            // \cellx comes last among a cell's words, so it completes the cell, and the next one
            // starts from defaults.
            m_cell.cellx = w.param;
            d.cells.push_back(m_cell);
            m_cell = CellDef{};
            m_side = -1;
        }
    }

    static bool isRowWord(const QByteArray& n)
    {
        // Words missing here never reach rowWord, so a branch added there needs its word in this
        // list too.
        static const QList<QByteArray> words = {"trowd", "trkeep", "trhdr", "trrh", "trgaph", "trbrdrt", "trbrdrl", "trbrdrb",
                                                "trbrdrr", "clbrdrl", "clbrdrt", "clbrdrr", "clbrdrb", "brdrs",
                                                "brdrth", "brdrdb", "brdrsh", "brdrdot", "brdrdash", "brdrnone",
                                                "brdrw", "brdrcf", "clmgf", "clmrg", "clvmgf", "clvmrg",
                                                "clvertalt", "clvertalc", "clvertalb", "cellx"};
        return words.contains(n);
    }

    // ------------------------------------------------------------ the main loop
    void addChar(QChar ch)
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        m_text += ch;
    }

    // Reads a group whose opening brace is consumed, up to and including the closing one. The
    // position is shared, so a branch that has consumed the closing brace must return; reading on
    // would take in the surrounding group's text.
    void parseGroup(State st, int depth)
    {
        if (depth > MaxDepth)
            throw RichTextError("RTF nested too deeply");
        bool first = true;
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            if (c == '}') {
                flushText(st);
                return;
            }
            if (c == '{') {
                // Text before the sub-group has this group's look and must be flushed before the
                // inner text is added.
                flushText(st);
                parseGroup(st, depth + 1);
                first = false;
                continue;
            }
            if (c == '\r' || c == '\n')
                continue;
            if (c != '\\') {
                addChar(QChar(fromCodepage(codepage(st), static_cast<unsigned char>(c))));
                first = false;
                continue;
            }
            const Word w = readControl();
            const QByteArray& n = w.name;
            if (n == "'") {
                const QChar ch = hexChar(st);
                if (!ch.isNull())
                    m_text += ch;
                continue;
            }
            if (n == "u" && w.hasParam) {
                m_text += QChar(char16_t(w.param < 0 ? w.param + 65536 : w.param));
                m_skip = st.uc;
                continue;
            }
            // Other control words end the fallback, so one shorter than announced cannot swallow
            // later text.
            m_skip = 0;
            if (n == "\\" || n == "{" || n == "}") { m_text += QChar::fromLatin1(n[0]); continue; }
            if (n == "~") { m_text += QChar(0x00A0); continue; }
            if (n == "_") { m_text += QChar(0x2011); continue; }
            // An optional hyphen has no counterpart here and is dropped.
            if (n == "-") continue;
            if (n == "tab") { m_text += QLatin1Char('\t'); continue; }
            // U+2028 breaks the line inside the paragraph, where \par would start a new one.
            if (n == "line") { m_text += QChar(0x2028); continue; }
            if (n == "emdash") { m_text += QChar(0x2014); continue; }
            if (n == "endash") { m_text += QChar(0x2013); continue; }
            if (n == "bullet") { m_text += QChar(0x2022); continue; }
            if (n == "lquote") { m_text += QChar(0x2018); continue; }
            if (n == "rquote") { m_text += QChar(0x2019); continue; }
            if (n == "ldblquote") { m_text += QChar(0x201C); continue; }
            if (n == "rdblquote") { m_text += QChar(0x201D); continue; }

            // Destinations are recognised as the first word of a group only; the same words later
            // in a group fall through.
            if (first) {
                first = false;
                if (n == "*") {
                    // \* marks a group that readers may skip if they do not know it. The next word
                    // is read on trial; the two known here are parsed as part of this group, for
                    // anything else the position goes back and the group is skipped.
                    const int save = m_pos;
                    if (m_pos < m_data.size() && m_data[m_pos] == '\\') {
                        ++m_pos;
                        const Word d = readControl();
                        if (d.name == "shppict") {
                            parseGroup(st, depth);
                            return;
                        }
                        if (d.name == "nesttableprops") {
                            // Tells rowWord that the row words in this group describe a nested
                            // table, not the outer one.
                            m_inNestProps = true;
                            parseGroup(st, depth);
                            m_inNestProps = false;
                            return;
                        }
                    }
                    m_pos = save;
                    skipGroup();
                    return;
                }
                if (n == "fonttbl") { parseFontTable(depth); return; }
                if (n == "colortbl") { parseColorTable(); return; }
                if (n == "stylesheet") { parseStyleSheet(depth); return; }
                if (n == "info") { m_sawInfo = true; parseGroup(st, depth); return; }
                if (n == "author") { m_author = groupText(st, depth); return; }
                if (n == "title") { m_title = groupText(st, depth); return; }
                if (n == "pict") { parsePicture(st, depth); return; }
                if (n == "field") { parseField(st, depth); return; }
                if (n == "header" || n == "headerl" || n == "headerr" || n == "headerf") {
                    // The document has one header, so the first header group of the file is taken
                    // and later ones are skipped.
                    if (m_sawHeader) {
                        skipGroup();
                        return;
                    }
                    // A header group may stand in the middle of a body paragraph. That paragraph's
                    // runs are put aside and come back afterwards, and the header starts with
                    // fresh paragraph formatting.
                    flushText(st);
                    QVector<Run> saved = m_runs;
                    m_runs.clear();
                    m_sawHeader = true;
                    Sink* keep = m_sink;
                    m_sink = &m_header;
                    State hs = st;
                    hs.pa = ParaState{};
                    parseGroup(hs, depth);
                    finishAll(m_header, hs);
                    m_sink = keep;
                    m_runs = saved;
                    return;
                }
                // Groups whose content is not body text. \nonshppict and \nonesttables repeat, for
                // older readers, what \shppict and the nested table words have already given, and
                // reading them would double it.
                if (n == "footer" || n == "footerl" || n == "footerr" || n == "footerf" || n == "nonshppict"
                    || n == "comment" || n == "footnote" || n == "object" || n == "xe" || n == "tc"
                    || n == "bkmkstart" || n == "bkmkend" || n == "listtable" || n == "listoverridetable"
                    || n == "rsidtbl" || n == "generator" || n == "themedata" || n == "colorschememapping"
                    || n == "latentstyles" || n == "datastore" || n == "xmlnstbl" || n == "revtbl"
                    || n == "pgdsctbl" || n == "filetbl" || n == "mmathPr" || n == "fldinst" || n == "nonesttables") {
                    skipGroup();
                    return;
                }
            }
            // Two code pages are supported; any other number is read as 1252.
            if (n == "ansicpg") { m_ansicpg = w.param == 1250 ? 1250 : 1252; continue; }
            if (n == "deff") { m_deff = w.param; continue; }
            // Raw data outside a picture is jumped over, as its bytes are neither text nor control
            // words.
            if (n == "bin" && w.param > 0) { m_pos += std::min<qsizetype>(w.param, m_data.size() - m_pos); continue; }
            // Page words go straight to the document, so a measure the file does not mention keeps
            // its value.
            if (n == "paperw") { m_doc.page.widthMm = twipsToMm(w.param); continue; }
            if (n == "paperh") { m_doc.page.heightMm = twipsToMm(w.param); continue; }
            if (n == "margl") { m_doc.page.leftMm = twipsToMm(w.param); continue; }
            if (n == "margr") { m_doc.page.rightMm = twipsToMm(w.param); continue; }
            if (n == "margt") { m_doc.page.topMm = twipsToMm(w.param); continue; }
            if (n == "margb") { m_doc.page.bottomMm = twipsToMm(w.param); continue; }
            if (n == "headery") { m_doc.page.headerMm = twipsToMm(w.param); continue; }
            if (n == "footery") { m_doc.page.footerMm = twipsToMm(w.param); continue; }

            // Sections are not kept apart; a section end is a paragraph end.
            if (n == "par" || n == "sect") {
                endParagraph(st);
                continue;
            }
            if (n == "page") {
                // Ends a paragraph that has content but adds no empty one. The break itself is
                // remembered for the next paragraph, wherever that is.
                if (!m_runs.isEmpty() || !m_text.isEmpty())
                    endParagraph(st);
                m_pendingPage = true;
                continue;
            }
            if (n == "cell") {
                endCell(st, 1);
                continue;
            }
            if (n == "nestcell") {
                // \nestcell means level 2 or deeper, even if \itap was missing or smaller.
                endCell(st, std::max(2, st.pa.itap));
                continue;
            }
            if (n == "row") {
                flushText(st);
                endRow(1);
                continue;
            }
            if (n == "nestrow") {
                flushText(st);
                endRow(std::max(2, st.pa.itap));
                continue;
            }
            if (isRowWord(n)) {
                rowWord(w, st);
                continue;
            }
            // applyFormatting changes the state before it is known whether the word was a
            // formatting word, so the old look is kept: in "ab\b cd" the "ab" is flushed as not
            // bold.
            const CharState before = st.ch;
            if (applyFormatting(w, st)) {
                if (m_text.size()) {
                    // The text so far had the previous look.
                    State old = st;
                    old.ch = before;
                    flushText(old);
                }
                continue;
            }
            // Unknown words are ignored, as RTF readers must.
        }
        // Reached when the input ends without the closing brace; what was read of a cut-off file
        // is kept.
        flushText(st);
    }

    RichDocument& m_doc;
    // Not a copy; pictures can make the data large.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    int m_skip = 0;
    int m_ansicpg = 1252;
    int m_deff = 0;
    QHash<int, QString> m_fonts;
    QHash<int, int> m_fontCharset;
    QVector<QColor> m_colors;
    // Style numbers of the file to indexes in the document's sheet, for character and paragraph
    // styles.
    QHash<int, int> m_csMap, m_sMap;
    // Characters read under one look and not yet in a run.
    QString m_text;
    // Runs of the paragraph being read; endParagraph takes and clears them.
    QVector<Run> m_runs;
    Sink m_body, m_header;
    Sink* m_sink = nullptr;
    bool m_sawHeader = false, m_sawInfo = false;
    QString m_author, m_title, m_warning;
    bool m_pendingPage = false;
    bool m_inNestProps = false;
    // Row definition in force for each table level, so a nested table does not overwrite that of
    // the table around it.
    QHash<int, RowDef> m_rowDef;
    CellDef m_cell;
    // Side the next border words apply to: 0 to 3 for a cell side, 10 for the table, -1 for none.
    int m_side = -1;
    // Gives 2 pixels of padding, 30 / 15, when the file does not say.
    int m_trgaph = 30;
};

}  // namespace

RtfReadResult readRtf(RichDocument& doc, const QByteArray& data)
{
    // Looks at the first 64 bytes only. Data that passes goes to the reader, where malformed RTF
    // throws and does not fall back to plain text.
    const QByteArray head = data.left(64).trimmed();
    if (!head.startsWith("{\\rtf")) {
        // Not RTF: show it as plain text so nothing is hidden, and tell the caller.
        RtfReadResult r;
        r.isRtf = false;
        doc.clearBody();
        // Blank data is flagged as not RTF but carries no warning, since there is no text to tell
        // the user about.
        if (data.trimmed().isEmpty())
            return r;
        // UTF-8 is tried first because text in CP1250 with accented letters is rarely valid UTF-8:
        // a lone byte B3 is an error there and makes the whole text be read again byte by byte.
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(data);
        if (utf8.hasError()) {
            text.clear();
            for (char c : data)
                text += QChar(fromCodepage(1250, static_cast<unsigned char>(c)));
        }
        // Without this each line of a Windows text would keep a carriage return at its end.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Builder b(doc);
        for (const QString& line : text.split(QLatin1Char('\n')))
            b.addText(line, 0, 0);
        r.warning = QStringLiteral("The stored text is not RTF; it is shown as plain text.");
        return r;
    }
    return RtfReader(doc, data).read();
}

// Size and kind of file are checked by readExternalFile before anything is parsed, so a refused
// file leaves the document as it was. A file that is not RTF is accepted as plain text, and the
// caller has to look at isRtf.
RtfReadResult loadRtfFile(RichDocument& doc, const QString& fileName)
{
    QByteArray data;
    QString detail;
    const platform::ExternalFileError e = platform::readExternalFile(fileName, MaxRtfFileBytes, data, &detail);
    if (e != platform::ExternalFileError::None)
        throw RichTextError(platform::externalFileErrorText(e, fileName, detail).toStdString());
    return readRtf(doc, data);
}

}  // namespace richtext
