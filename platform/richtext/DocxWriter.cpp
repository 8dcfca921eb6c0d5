/*
 * Turns a RichDocument into the bytes of a DOCX package. Body and header are first extracted into
 * blocks, which are rendered as XML strings and then packed with the fixed package files.
 * Rendering is recursive: content hands its blocks to paragraph, spacer or table, and table calls
 * content again for its cells. It also collects the pictures it meets, so both parts must be
 * rendered before the relationship files and the media are written. A page break that a table asks
 * for waits in shared state until the next paragraph is written, so blocks must be rendered in
 * document order.
 */
#include "platform/richtext/Builder.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/TableWidths.h"
#include "platform/richtext/ZipWriter.h"

#include <QHash>
#include <cmath>

namespace richtext {

namespace {

// A twip is 1/1440 inch and an inch is 25.4 mm. A width of 210 mm gives 11905.5, rounded to 11906.
int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }
constexpr qint64 EmuPerPx = 9525;   // 914400 EMU per inch at 96 px per inch

// The result goes into attribute values as well as element text, so the double quote is escaped
// too: a<b becomes a&lt;b.
QByteArray esc(const QString& s)
{
    QByteArray r;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == '&') r += "&amp;";
        else if (u == '<') r += "&lt;";
        else if (u == '>') r += "&gt;";
        else if (u == '"') r += "&quot;";
        else if (u < 0x20 && u != '\t' && u != '\n') continue;   // not allowed in XML
        else r += QString(c).toUtf8();
    }
    return r;
}

QByteArray num(qint64 v) { return QByteArray::number(v); }

// Prefixes used by the rendered XML, declared on the root element of each part that needs them.
// The string starts with a space because it is added straight after a tag name such as
// <w:document.
const QByteArray NS =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// Builds one package per object. The picture table, the drawing counter and the pending break are
// not reset, so write() is meant to be called once on a fresh object.
class DocxWriter {
public:
    explicit DocxWriter(RichDocument& doc) : m_doc(doc) {}

    QByteArray write()
    {
        ZipWriter zip;
        Part body, header;
        // Extraction can add styles to the sheet for text that carries no style number. Both
        // extractions therefore come before styles() is called, or a reference in the text could
        // name a style that the file does not define.
        const QByteArray bodyXml = content(body, extractContent(m_doc, m_doc.body()), m_doc.page.contentWidthMm());
        const QByteArray headXml = content(header, extractContent(m_doc, m_doc.header()), m_doc.page.contentWidthMm());

        // Each XML part with a type of its own needs an Override whose path matches the name given
        // to zip.add. Pictures have none: their type comes from the Default entry for their
        // extension, which picture() takes from the picture's format.
        zip.add("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
                "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
                "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                "</Types>");
        // The package's starting point: a reader finds the main document and the properties
        // through these targets, so they must match the names of the entries added below.
        zip.add("_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                "</Relationships>");
        zip.add("docProps/core.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
                " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                "<dc:title>" + esc(m_doc.title) + "</dc:title><dc:creator>" + esc(m_doc.author)
                    + "</dc:creator></cp:coreProperties>");
        zip.add("word/styles.xml", styles());

        // The section properties must be the last child of w:body, so they follow the rendered
        // blocks. Width and height are written as they stand and the orientation is only a mark
        // beside them: 297 x 210 mm gives 16838 by 11906 twips plus "landscape".
        const PageSetup& p = m_doc.page;
        QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document" + NS + "><w:body>"
            + bodyXml + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
            "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"
            "<w:pgSz w:w=\"" + num(twips(p.widthMm)) + "\" w:h=\"" + num(twips(p.heightMm)) + "\""
            + (p.widthMm > p.heightMm ? " w:orient=\"landscape\"" : "") + "/>"
            "<w:pgMar w:top=\"" + num(twips(p.topMm)) + "\" w:right=\"" + num(twips(p.rightMm)) + "\" w:bottom=\""
            + num(twips(p.bottomMm)) + "\" w:left=\"" + num(twips(p.leftMm)) + "\" w:header=\""
            + num(twips(p.headerMm)) + "\" w:footer=\"" + num(twips(p.footerMm)) + "\" w:gutter=\"0\"/>"
            "</w:sectPr></w:body></w:document>";
        zip.add("word/document.xml", doc);
        zip.add("word/header1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:hdr" + NS + ">"
                                        + headXml + "</w:hdr>");
        // The footer holds one empty paragraph and has no relationship file, since it refers to
        // nothing.
        zip.add("word/footer1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:ftr" + NS
                                        + "><w:p/></w:ftr>");
        // The ids in the fixed entries are the ones the section properties refer to. Picture ids
        // start with "rIdImg", so they cannot collide with them.
        zip.add("word/_rels/document.xml.rels",
                rels(body,
                     "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                     "<Relationship Id=\"rIdHeader\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
                     "<Relationship Id=\"rIdFooter\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"));
        zip.add("word/_rels/header1.xml.rels", rels(header, {}));
        // picture() enters a name only after finding the picture in the document, so the lookup is
        // not tested again here. A picture used many times is stored once.
        for (auto it = m_media.cbegin(); it != m_media.cend(); ++it) {
            const Picture* pic = m_doc.picture(it.key());
            zip.add("word/media/" + it.value(), pic->bytes(), false);
        }
        return zip.finish();
    }

private:
    // What one XML part refers to. Relationship ids are resolved in the .rels file of the same
    // part, so body and header keep separate tables even when they show the same file from
    // word/media.
    struct Part {
        QHash<QString, QByteArray> relIds;   // picture name -> relationship id
    };

    // Writes the fixed entries and then one image entry per picture of the part. Each name in
    // relIds must also be in m_media, which holds because picture() fills m_media first.
    QByteArray rels(const Part& part, const QByteArray& fixed)
    {
        QByteArray r = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            + fixed;
        for (auto it = part.relIds.cbegin(); it != part.relIds.cend(); ++it)
            r += "<Relationship Id=\"" + it.value()
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/"
                + m_media.value(it.key()).toUtf8() + "\"/>";
        return r + "</Relationships>";
    }

    // Writes every property of the style directly, in addition to the reference to it. The
    // reference is left out for a style's own definition, which must not name itself, and for
    // paragraph marks.
    QByteArray runProps(int style, bool withStyleRef = true)
    {
        const StyleSheet& st = m_doc.styles();
        // An unknown number falls back to style 0. The test for an empty sheet must come before
        // the indexing below, because then even 0 is out of range.
        if (style < 0 || style >= st.text.size())
            style = 0;
        if (st.text.isEmpty())
            return {};
        const TextStyle& s = st.text[style];
        QByteArray r = "<w:rPr>";
        if (withStyleRef)
            r += "<w:rStyle w:val=\"T" + num(style) + "\"/>";
        r += "<w:rFonts w:ascii=\"" + esc(s.family) + "\" w:hAnsi=\"" + esc(s.family) + "\" w:cs=\"" + esc(s.family)
            + "\"/>";
        if (s.bold)
            r += "<w:b/>";
        if (s.italic)
            r += "<w:i/>";
        if (s.underline)
            r += "<w:u w:val=\"single\"/>";
        // name() gives the colour as "#ff8000", while the file wants "FF8000" without the hash
        // sign.
        r += "<w:color w:val=\"" + s.color.name().mid(1).toUpper().toLatin1() + "\"/>";
        if (s.background.isValid())
            r += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + s.background.name().mid(1).toUpper().toLatin1() + "\"/>";
        // Font sizes are in half-points, so 10 pt is written as 20.
        r += "<w:sz w:val=\"" + num(s.sizePt * 2) + "\"/><w:szCs w:val=\"" + num(s.sizePt * 2) + "\"/></w:rPr>";
        return r;
    }

    // Tabs and line breaks are elements of their own in a run, not characters of its text. The
    // text gathered so far is flushed before each of them to keep the order: "a", tab, "b" becomes
    // a w:t, a w:tab and a second w:t.
    QByteArray textRun(const QString& text, int style)
    {
        QByteArray r = "<w:r>" + runProps(style);
        QString chunk;
        // Without xml:space="preserve" a reader may drop spaces at the start or end of the text.
        // An empty chunk writes nothing, so two tabs in a row leave no empty element between them.
        auto flush = [&] {
            if (!chunk.isEmpty())
                r += "<w:t xml:space=\"preserve\">" + esc(chunk) + "</w:t>";
            chunk.clear();
        };
        for (QChar c : text) {
            if (c == QLatin1Char('\t')) {
                flush();
                // U+2028 is the character Qt uses for a line break inside a paragraph.
                r += "<w:tab/>";
            } else if (c.unicode() == 0x2028 || c == QLatin1Char('\n')) {
                flush();
                r += "<w:br/>";
            } else {
                chunk += c;
            }
        }
        flush();
        return r + "</w:r>";
    }

    QByteArray picture(Part& part, const Run& run)
    {
        // A name the document does not know gives no XML at all. This comes first, so that no
        // media file or relationship is entered for it.
        const Picture* p = m_doc.picture(run.picture);
        if (!p)
            return {};
        // The first picture becomes image1, the second image2, each with its format as extension.
        // A name already in the table keeps its file, also when the header shows a picture from
        // the body.
        if (!m_media.contains(run.picture))
            m_media.insert(run.picture, QStringLiteral("image%1.%2").arg(m_media.size() + 1).arg(QString::fromLatin1(p->format)));
        // The lookup itself creates the entry, so size() already counts it and the first picture
        // of a part gets rIdImg1. An id found here is used again.
        QByteArray& rid = part.relIds[run.picture];
        if (rid.isEmpty())
            rid = "rIdImg" + num(part.relIds.size());
        // Counts appearances, not pictures: the same picture shown twice gets two drawing ids. The
        // counter runs on from body to header, so the ids stay distinct over the whole file.
        const int id = ++m_drawingId;
        // The pixel size is multiplied as a 64-bit number: 200 px give 1905000 EMU.
        const QByteArray cx = num(run.size.width() * EmuPerPx), cy = num(run.size.height() * EmuPerPx);
        const QByteArray graphic =
            "<wp:docPr id=\"" + num(id) + "\" name=\"Picture " + num(id) + "\"/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
            "<pic:nvPicPr><pic:cNvPr id=\"" + num(id) + "\" name=\"" + m_media.value(run.picture).toUtf8() + "\"/>"
            "<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + rid + "\"/><a:stretch><a:fillRect/>"
            "</a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy
            + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
              "</a:graphic>";
        // A floating picture is anchored to its column and paragraph, so it moves with the text,
        // which wraps around it. The 114300 EMU kept free on its right are 12 px.
        if (run.align == PictureAlign::FloatLeft) {
            QByteArray g = graphic;
            g.replace("<a:graphic>", "<wp:cNvGraphicFramePr/><a:graphic>");
            return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"114300\" simplePos=\"0\""
                   " relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
                   "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:align>left</wp:align>"
                   "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
                   "</wp:positionV><wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/>"
                   "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
                + g + "</wp:anchor></w:drawing></w:r>";
        }
        // Every other alignment is written inline, where the picture sits in the line like a large
        // character.
        return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx
            + "\" cy=\"" + cy + "\"/>" + graphic + "</wp:inline></w:drawing></w:r>";
    }

    // Writes paragraph properties in the order the schema asks for, then the runs. The style is
    // referred to by its number in the sheet, which styles() uses to form the same id.
    QByteArray paragraph(Part& part, const Paragraph& p)
    {
        const StyleSheet& st = m_doc.styles();
        QByteArray r = "<w:p><w:pPr><w:pStyle w:val=\"P" + num(p.paraStyle) + "\"/>";
        if (p.keepWithNext)
            r += "<w:keepNext/>";
        // The break is either the paragraph's own or one left waiting by a table. The flag is
        // cleared at once, so only the first paragraph after it starts a new page.
        if (p.pageBreakBefore || m_pendingBreak)
            r += "<w:pageBreakBefore/>";
        m_pendingBreak = false;
        if (p.leftIndentMm || p.rightIndentMm || p.firstIndentMm) {
            r += "<w:ind w:left=\"" + num(twips(p.leftIndentMm)) + "\" w:right=\"" + num(twips(p.rightIndentMm)) + "\"";
            // A negative first-line indent has no direct form and is written as a positive hanging
            // indent: -5 mm becomes w:hanging="283".
            r += p.firstIndentMm >= 0 ? " w:firstLine=\"" + num(twips(p.firstIndentMm)) + "\""
                                      : " w:hanging=\"" + num(twips(-p.firstIndentMm)) + "\"";
            r += "/>";
        }
        // The number comes from the text's own properties and may lie outside the sheet. The
        // paragraph is then aligned left.
        const Qt::Alignment a = p.paraStyle >= 0 && p.paraStyle < st.para.size() ? st.para[p.paraStyle].align
                                                                                    : Qt::AlignLeft;
        r += "<w:jc w:val=\"";
        r += a & Qt::AlignHCenter ? "center" : a & Qt::AlignRight ? "right" : a & Qt::AlignJustify ? "both" : "left";
        // These run properties belong to the paragraph mark, which gives an empty paragraph its
        // height. They follow the first run, or style 0 when there is none.
        r += "\"/>" + runProps(p.runs.isEmpty() ? 0 : p.runs.first().style, false) + "</w:pPr>";
        // A run is a picture, a field or plain text, tested in that order, so its text is not
        // written when it names a picture. A field carries "1" as its shown text until the reader
        // works out the real number.
        for (const Run& run : p.runs) {
            if (!run.picture.isEmpty())
                r += picture(part, run);
            else if (run.field != FieldKind::None)
                r += "<w:fldSimple w:instr=\"" + QByteArray(run.field == FieldKind::PageNumber ? " PAGE " : " NUMPAGES ")
                    + "\">" + textRun(QStringLiteral("1"), run.style) + "</w:fldSimple>";
            else
                r += textRun(run.text, run.style);
        }
        return r + "</w:p>";
    }

    // A paragraph that takes no room: a line of one twip in a one-point font.
    QByteArray spacer(bool pageBreakBefore)
    {
        // Even a paragraph without height must carry a page break, its own or a waiting one, or
        // the break would be lost or move to a later paragraph.
        QByteArray r = "<w:p><w:pPr>";
        if (pageBreakBefore || m_pendingBreak)
            r += "<w:pageBreakBefore/>";
        m_pendingBreak = false;
        // The "exact" rule is what lets the line be lower than its font; the other rules would
        // stretch it to fit the text.
        return r + "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" w:lineRule=\"exact\"/>"
                   "<w:rPr><w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr></w:pPr></w:p>";
    }

    // availMm is the width that tables among the blocks may fill: the page's content width at the
    // top level, the cell's width inside a cell. inCell asks for the closing paragraph that a cell
    // needs.
    QByteArray content(Part& part, const Content& c, double availMm, bool inCell = false)
    {
        QByteArray r;
        for (int i = 0; i < c.blocks.size(); ++i) {
            const Block& b = c.blocks[i];
            if (b.table) {
                r += table(part, *b.table, availMm);
                continue;
            }
            // An empty paragraph just before or after a table takes no room
            // on the pages (it only keeps two tables apart, or opens or ends
            // a cell): none in the file either.
            const bool byTable = (i > 0 && c.blocks[i - 1].table) || (i + 1 < c.blocks.size() && c.blocks[i + 1].table);
            // Only a paragraph without runs can shrink to a spacer. Its page break is passed on,
            // while its style and indents are dropped.
            r += b.para.runs.isEmpty() && byTable ? spacer(b.para.pageBreakBefore) : paragraph(part, b.para);
        }
        // A cell must end with a paragraph.
        if (inCell && (c.blocks.isEmpty() || c.blocks.last().table))
            r += spacer(false);
        return r;
    }

    // A side that is off is written as "nil", so that it is stated for the cell and not left to
    // the table's borders.
    QByteArray border(const char* side, bool on, const Cell& cell, int width)
    {
        if (!on)
            return "<w:" + QByteArray(side) + " w:val=\"nil\"/>";
        // Border widths are in eighths of a point. One pixel at 96 per inch is 0.75 pt, which
        // makes 6 units. The lower limit of 2, a quarter point, also applies to a width of 0.
        return "<w:" + QByteArray(side) + " w:val=\"single\" w:sz=\"" + num(std::max(2, width * 6)) + "\" w:space=\"0\" w:color=\""
            + cell.borderColor.name().mid(1).toUpper().toLatin1() + "\"/>";
    }

    QByteArray table(Part& part, const Table& t, double availMm)
    {
        const QVector<double> widths = fileColumnWidthsMm(t, availMm);
        // The columns are rounded first and then added, so that the total equals the sum of the
        // grid columns. Three columns of 5 mm give 3 x 283 = 849, while 15 mm rounded at once
        // would give 850.
        int total = 0;
        for (double w : widths)
            total += twips(w);
        QByteArray r = "<w:tbl><w:tblPr><w:tblW w:w=\"" + num(total) + "\" w:type=\"dxa\"/>";
        // These are the outer lines only. Lines between cells come from the borders of the cells
        // themselves.
        if (t.borderWidth > 0) {
            const QByteArray b = " w:val=\"single\" w:sz=\"" + num(t.borderWidth * 6) + "\" w:space=\"0\" w:color=\"000000\"/>";
            r += "<w:tblBorders><w:top" + b + "<w:left" + b + "<w:bottom" + b + "<w:right" + b + "</w:tblBorders>";
        }
        // Padding is in pixels, and 1440 / 96 makes 15 twips per pixel, so 4 px become 60. The
        // fixed layout stops the reader from resizing columns to fit their content.
        r += "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:top w:w=\"" + num(t.cellPadding * 15)
            + "\" w:type=\"dxa\"/><w:left w:w=\"" + num(t.cellPadding * 15) + "\" w:type=\"dxa\"/><w:bottom w:w=\""
            + num(t.cellPadding * 15) + "\" w:type=\"dxa\"/><w:right w:w=\"" + num(t.cellPadding * 15)
            + "\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
        for (double w : widths)
            r += "<w:gridCol w:w=\"" + num(twips(w)) + "\"/>";
        r += "</w:tblGrid>";
        // A table has no page break property of its own in the file. The first paragraph or spacer
        // written after this, normally in the first cell, takes the break over.
        if (t.pageBreakBefore)
            m_pendingBreak = true;
        // Rows may go on over a page, as the pages of the printout cut them
        // between lines: a row kept whole would leave the rest of a page
        // empty where the printout fills it.
        for (int row = 0; row < t.rows(); ++row) {
            r += "<w:tr><w:trPr>";
            // Rows marked as headers are repeated at the top of each page the table runs over.
            if (row < t.headerRows)
                r += "<w:tblHeader/>";
            // "atLeast" makes the height a minimum, so a row still grows with its text. A row with
            // no height set is sized by its content.
            if (t.rowHeightMm(row) > 0)
                r += "<w:trHeight w:val=\"" + num(twips(t.rowHeightMm(row))) + "\" w:hRule=\"atLeast\"/>";
            r += "</w:trPr>";
            // The step is at the end of the body, because a cell moves on by as many columns as it
            // spans.
            for (int col = 0; col < t.cols();) {
                const Cell& cell = t.cell(row, col);
                // Cells hidden by a span in the same row are skipped; cells under a
                // vertical span continue it.
                const Cell* anchor = &cell;
                int anchorRow = row;
                bool continuesVertical = false;
                if (cell.covered) {
                    bool found = false;
                    // Looks upwards and to the left for the uncovered cell whose spans reach this
                    // position. With a 2 x 2 cell at (0,0), position (1,0) finds it because 0 + 2
                    // > 1 and 0 + 2 > 0. The break leaves only the inner loop; found ends the
                    // outer one.
                    for (int ar = row; ar >= 0 && !found; --ar)
                        for (int ac = col; ac >= 0; --ac) {
                            const Cell& a = t.cell(ar, ac);
                            if (!a.covered && ar + a.rowSpan > row && ac + a.colSpan > col) {
                                anchor = &a;
                                anchorRow = ar;
                                found = true;
                                break;
                            }
                        }
                    // An owner in the same row has already been written with its full width. The
                    // same path is taken when no owner was found, since anchorRow then still
                    // equals row.
                    if (anchorRow == row) {
                        ++col;
                        continue;
                    }
                    continuesVertical = true;
                }
                // A continued cell takes the column span of its owner, so the lower row of a 2 x 2
                // cell is again one cell over two grid columns. The rows of the file must agree in
                // this for the merge to hold.
                const int span = anchor->colSpan;
                double w = 0;
                for (int k = col; k < col + span && k < widths.size(); ++k)
                    w += widths[k];
                r += "<w:tc><w:tcPr><w:tcW w:w=\"" + num(twips(w)) + "\" w:type=\"dxa\"/>";
                // A vertical merge starts with "restart" in the owner's row, and each row below
                // repeats the cell with a bare w:vMerge.
                if (span > 1)
                    r += "<w:gridSpan w:val=\"" + num(span) + "\"/>";
                if (continuesVertical)
                    r += "<w:vMerge/>";
                else if (cell.rowSpan > 1)
                    r += "<w:vMerge w:val=\"restart\"/>";
                // The flags are stored as left, top, right, bottom, but the schema wants top,
                // left, bottom, right, hence the mixed indexes. Continued cells use the owner's
                // flags, so the merged cell has the same sides in each of its rows.
                r += "<w:tcBorders>" + border("top", anchor->border[1], *anchor, t.cellBorderWidth)
                    + border("left", anchor->border[0], *anchor, t.cellBorderWidth)
                    + border("bottom", anchor->border[3], *anchor, t.cellBorderWidth)
                    + border("right", anchor->border[2], *anchor, t.cellBorderWidth) + "</w:tcBorders>";
                r += "<w:vAlign w:val=\"";
                r += anchor->vAlign & Qt::AlignBottom ? "bottom" : anchor->vAlign & Qt::AlignVCenter ? "center" : "top";
                r += "\"/></w:tcPr>";
                // The content is written once, in the owner's row. A continued cell gets only the
                // empty paragraph that each cell must have. The width w limits the tables nested
                // in the cell.
                r += continuesVertical ? QByteArray("<w:p/>") : content(part, cell.content, w, true);
                r += "</w:tc>";
                col += span;
            }
            r += "</w:tr>";
        }
        return r + "</w:tbl>";
    }

    // Ids are "P" or "T" followed by the number in the sheet, the same form that paragraph() and
    // runProps() refer to. The sheet must therefore keep its order between rendering the text and
    // this call.
    QByteArray styles()
    {
        const StyleSheet& st = m_doc.styles();
        QByteArray r = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles" + NS + ">"
                       "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
                       "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
                       "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
                       "</w:pPrDefault></w:docDefaults>";
        // The first paragraph style is the document's default and is named "Normal" whatever its
        // name in the sheet.
        for (int i = 0; i < st.para.size(); ++i) {
            const Qt::Alignment a = st.para[i].align;
            r += "<w:style w:type=\"paragraph\"" + QByteArray(i == 0 ? " w:default=\"1\"" : "") + " w:styleId=\"P"
                + num(i) + "\"><w:name w:val=\"" + esc(i == 0 ? QStringLiteral("Normal") : st.para[i].name)
                + "\"/><w:qFormat/><w:pPr><w:jc w:val=\"";
            r += a & Qt::AlignHCenter ? "center" : a & Qt::AlignRight ? "right" : a & Qt::AlignJustify ? "both" : "left";
            r += "\"/></w:pPr></w:style>";
        }
        for (int i = 0; i < st.text.size(); ++i) {
            QByteArray props = runProps(i, false);
            r += "<w:style w:type=\"character\" w:customStyle=\"1\" w:styleId=\"T" + num(i) + "\"><w:name w:val=\""
                + esc(st.text[i].name) + "\"/>" + props + "</w:style>";
        }
        return r + "</w:styles>";
    }

    // Not const, because extracting the content may add styles to its sheet.
    RichDocument& m_doc;
    QHash<QString, QString> m_media;   // picture name -> file in word/media
    // The last id given out; the first drawing gets 1.
    int m_drawingId = 0;
    // Set by table() for a break before it, cleared by the next paragraph() or spacer().
    bool m_pendingBreak = false;
};

}  // namespace

QByteArray writeDocx(RichDocument& doc) { return DocxWriter(doc).write(); }

}  // namespace richtext
