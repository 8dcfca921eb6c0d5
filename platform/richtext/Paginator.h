#pragma once
// Pagination and painting of a RichDocument: the page header is drawn at the
// top of every page (with its page-number and page-count fields filled in),
// the body flows through the area below it. Layout is in pixels at 96 dpi;
// painting scales to the device (screen, PDF, printer).
//
// The body is laid out once as one long column; the pages are cut from it
// afterwards, only where no line of text (or picture in a line) is crossed: a
// page ends above the first line that would not fit, inside a paragraph, a
// table row or a nested table alike, and a page break asked for before or
// after a paragraph or table starts a new page there.
//
// A large body is laid out in pieces. A piece keeps only what cutting the
// pages needs (where its paragraphs, tables, rows and lines are); it is laid
// out again, a few pieces ahead, when its pages are painted, and let go once
// they are, so a long printout never holds the layout of all its pages. The
// pages are cut as the pieces come in: the first pages may be painted while
// the last pieces are still being laid out.

#include "platform/richtext/RichDocument.h"

#include <QSizeF>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace richtext {

struct PieceOutline;
struct PaintedPieces;
struct PieceSource;

class Paginator {
public:
    // A body composed in a batch and not laid out yet, of at least twice
    // `pieceChars` characters, is laid out in pieces of about that size (cut
    // before tables), one per thread, and the pieces are stacked.
    explicit Paginator(RichDocument& doc, int pieceChars = RichDocument::DefaultPieceChars);
    ~Paginator();

    int pageCount() const;
    // Whether page `page` (0-based) exists. While the pieces of a body laid
    // out in the background are still coming in, it waits only for as many
    // of them as it takes to cut that page: the pages before can be painted
    // already.
    bool hasPage(int page) const;
    const RichDocument& document() const { return m_doc; }
    QSizeF pageSizePx() const { return m_pagePx; }   // whole page at 96 dpi
    // Paints page `page` (0-based) with the painter set up for 96 dpi units;
    // `showPageCount` false leaves the page-count field empty.
    void paintPage(QPainter& painter, int page, bool showPageCount = true) const;
    QImage renderPage(int page, double zoom) const;   // white page, zoom 1 = 96 dpi

    // While one lives, the pages are painted one after another and the
    // pieces of the next pages are laid out from the document in the
    // background between the calls: the caller leaves the document alone
    // until it has gone. Without one, paintPage leaves nothing running.
    class InOrder {
    public:
        explicit InOrder(const Paginator& pages);
        ~InOrder();
        InOrder(const InOrder&) = delete;
        InOrder& operator=(const InOrder&) = delete;

    private:
        const Paginator& m_pages;
    };

    // The part of the body's column a page shows: from `top` (included) to
    // `bottom` (excluded), in body pixels. A page that goes on with a table
    // shows the table's heading rows first, `heading` pixels high.
    struct Slice {
        double top = 0, bottom = 0;
        double heading = 0;
    };
    Slice slice(int page) const;
    int pageOf(double bodyY) const;   // the page that shows body position y
    int pieceCount() const;

    // A laid-out part of the body placed with its y = 0 at body position
    // `top`; it shows what lies from `from` to `to` (in the piece). `doc` is
    // the body itself when it is laid out whole; a piece laid out apart is the
    // body's characters `bodyFrom` to `bodyTo`, or the steps `source` of a body
    // not written yet, laid out again to be painted.
    struct Piece {
        const QTextDocument* doc = nullptr;
        double top = 0, from = 0, to = 0;
        int bodyFrom = 0, bodyTo = 0;
        std::shared_ptr<const PieceSource> source;
        std::shared_ptr<const PieceOutline> outline;
    };

private:
    struct Cutter;   // cuts the pages from the pieces' outlines, in order
    void layout(int pieceChars);
    void layOutInPieces(int pieceChars);
    void cutPages();
    // Takes in the pieces coming in, in order, and cuts their pages, until
    // `pages` pages are cut (all of them for -1).
    void takePieces(int pages) const;
    // The laid-out pieces page `page` shows (its own heading's piece too),
    // laid out again where they were let go; the pieces of the next pages
    // are started, those of the pages before let go.
    void preparePieces(int page) const;
    const QTextDocument* pieceDoc(int piece) const;
    RichDocument& m_doc;
    std::vector<Piece> m_pieces;
    double m_bodyHeight = 0;
    QVector<Slice> m_slices;
    // Per page: the heading rows it repeats (a band of a piece, in the column).
    struct Heading {
        int piece = -1;
        double offset = 0;          // where that piece's y = 0 is in the column
        double top = 0, bottom = 0;
    };
    QVector<Heading> m_headings;
    std::unique_ptr<PaintedPieces> m_painted;
    // Pieces laid out apart whose outlines are still coming in, the next to
    // take and where it goes in the column.
    std::shared_ptr<RichDocument::Pieces> m_incoming;
    size_t m_nextIncoming = 0;
    double m_stackTop = 0;
    std::unique_ptr<Cutter> m_cutter;
    bool m_countShown = false;   // the header or footer shows the page count
    quint64 m_bodyGeneration = 0;   // of the body the pieces were copied from
    std::unique_ptr<QTextDocument> m_header, m_footer;   // copies whose page fields each page fills in
    QSizeF m_pagePx;
    QRectF m_bodyRect;
    double m_headerTop = 0;
    int m_pageCount = 1;
};

// Writes the document as PDF, page by page, without any temporary file.
void writePdf(RichDocument& doc, const QString& fileName);
// The same with pages already cut from the document as it is now.
void writePdf(const Paginator& pages, const QString& fileName);

struct PrintJob {
    int fromPage = 0;   // 1-based; 0 means from the first page
    int toPage = 0;     // 1-based; 0 means to the last page
    int copies = 1;
    bool collate = true;
    QString title;      // job title shown in the printer queue
};
// Prints to a printer already chosen (by a dialog or in code).
void printDocument(RichDocument& doc, QPrinter& printer, const PrintJob& job);

}  // namespace richtext
