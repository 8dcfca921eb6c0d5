#include "platform/richtext/Paginator.h"

#include "platform/richtext/BodySteps.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <malloc.h>
#include <limits>
#include <map>
#include <mutex>
#include <memory>

namespace richtext {

namespace {

double px(double mm) { return mm / 25.4 * LayoutDpi; }

// A copy of a page header or footer, laid out at the body's width, whose page
// fields are filled in page by page.
std::unique_ptr<QTextDocument> copyWithFields(const RichDocument& doc, const QTextDocument* src, double width)
{
    std::unique_ptr<QTextDocument> d(src->clone());
    RichDocument::prepareTextDocument(d.get());
    // The pictures it shows (not every picture of the body).
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextCharFormat cf = f.fragment().charFormat();
            if (cf.isImageFormat()) {
                const QString name = cf.toImageFormat().name();
                if (const Picture* pic = doc.picture(name))
                    d->addResource(QTextDocument::ImageResource, QUrl(name), pic->toImage());
            }
        }
    d->setTextWidth(width);
    return d;
}

// Puts the values of one page into the fields of such a copy.
void fillFields(QTextDocument* d, int page, int count, bool showCount)
{
    struct Hit { int pos, len; QString text; QTextCharFormat fmt; };
    QVector<Hit> hits;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            const int kind = frag.charFormat().intProperty(FieldProperty);
            QString text;
            if (kind == int(FieldKind::PageNumber))
                text = QString::number(page + 1);
            else if (kind == int(FieldKind::PageCount))
                text = showCount ? QString::number(count) : QString();
            else
                continue;
            // An emptied field keeps a zero-width mark, so the next page finds it again.
            if (text.isEmpty())
                text = QString(QChar(0x200B));
            if (frag.text() != text)
                hits.push_back({frag.position(), frag.length(), text, frag.charFormat()});
        }
    // Replace from the end, so earlier positions stay valid.
    for (auto h = hits.crbegin(); h != hits.crend(); ++h) {
        QTextCursor c(d);
        c.setPosition(h->pos);
        c.setPosition(h->pos + h->len, QTextCursor::KeepAnchor);
        c.insertText(h->text, h->fmt);
    }
}

// Whether a copy of a header or footer shows the page count.
bool showsPageCount(const QTextDocument* d)
{
    if (!d)
        return false;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f)
            if (f.fragment().charFormat().intProperty(FieldProperty) == int(FieldKind::PageCount))
                return true;
    return false;
}

// Where the body goes on a page: below the header (as tall as it is with the
// widest field values), above the footer.
struct PageArea {
    QSizeF page;
    QRectF body;
    double headerTop = 0;
};

PageArea pageArea(RichDocument& doc)
{
    const PageSetup& p = doc.page;
    PageArea a;
    a.page = QSizeF(px(p.widthMm), px(p.heightMm));
    const double width = px(p.contentWidthMm());
    double top = px(p.topMm);
    a.headerTop = px(p.headerMm);
    if (!RichDocument::isEmptyText(doc.header())) {
        auto h = copyWithFields(doc, doc.header(), width);
        fillFields(h.get(), 9998, 9999, true);
        top = std::max(top, a.headerTop + h->size().height());
    }
    double bottom = px(p.bottomMm);
    if (!RichDocument::isEmptyText(doc.footer())) {
        QTextDocument* f = doc.footer();
        f->setTextWidth(width);
        bottom = std::max(bottom, px(p.footerMm) + f->size().height());
    }
    const double height = std::max(20.0, a.page.height() - top - bottom);
    a.body = QRectF(px(p.leftMm), top, width, height);
    return a;
}

// The body is laid out as one column of the body's width, without pages: the
// pages are cut from it afterwards.
void setColumnWidth(QTextDocument* body, double width)
{
    const QSizeF size(width, -1);
    if (body->pageSize() != size)
        body->setPageSize(size);
}


// The tops of the rows of `table` in its piece: a row starts where the
// padding and border above its highest cell content begin.
QVector<double> rowTopsOf(const QTextDocument* doc, QTextTable* table)
{
    QAbstractTextDocumentLayout* lay = doc->documentLayout();
    const QRectF frame = lay->frameBoundingRect(table);
    const double border = std::max(0.0, table->format().property(CellBorderWidthProperty).toDouble());
    QVector<double> tops(table->rows() + 1, frame.bottom());
    tops[0] = frame.top();
    for (int r = 1; r < table->rows(); ++r) {
        double top = std::numeric_limits<double>::infinity();
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const double padding = cell.format().toTableCellFormat().topPadding();
            top = std::min(top, lay->blockBoundingRect(cell.firstCursorPosition().block()).top() - padding - border);
        }
        // A row that only continues cells of the rows above has no top of its own.
        tops[r] = std::isinf(top) ? tops[r - 1] : std::clamp(top, tops[r - 1], frame.bottom());
    }
    // The table ends below the content of its last cells: its frame may reach
    // into the paragraph after it.
    double bottom = tops[table->rows() - 1];
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || r + cell.rowSpan() != table->rows())
                continue;
            const double padding = cell.format().toTableCellFormat().bottomPadding();
            bottom = std::max(bottom, lay->blockBoundingRect(cell.lastCursorPosition().block()).bottom() + padding);
        }
    tops[table->rows()] = std::min(bottom + border, frame.bottom());
    return tops;
}


// The lines (and floating pictures) of `frame` that reach into the band lo..hi
// of the column, as top and bottom. Frames and paragraphs outside the band are
// passed over without looking at their lines.
void linesInBand(const QTextDocument* doc, QTextFrame* frame, double lo, double hi,
                 QVector<std::pair<double, double>>& lines)
{
    QAbstractTextDocumentLayout* lay = doc->documentLayout();
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            const QRectF r = lay->frameBoundingRect(f);
            if (r.bottom() <= lo || r.top() >= hi)
                continue;
            if (f->firstPosition() > f->lastPosition())
                lines.push_back({r.top(), r.bottom()});
            else
                linesInBand(doc, f, lo, hi, lines);
            continue;
        }
        const QTextBlock b = it.currentBlock();
        const QTextLayout* l = b.layout();
        if (!l || l->lineCount() == 0)
            continue;
        const QRectF r = lay->blockBoundingRect(b);
        if (r.bottom() <= lo || r.top() >= hi)
            continue;
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const double top = r.top() + line.y();
            if (top < hi && top + line.height() > lo)
                lines.push_back({top, top + line.height()});
        }
    }
}


}  // namespace

// What cutting the pages needs of a laid-out piece (or of the body laid out
// whole): its paragraphs and tables of the top level with their rows and
// lines, in the piece's own coordinates. It is all that is kept of a piece
// laid out apart once it is measured.
struct PieceOutline {
    // The lines of a paragraph or a frame, sorted, so that each page's cut
    // looks only at the lines near that page's end (a long table is not
    // walked again for every page it spans).
    class Lines {
    public:
        Lines() = default;
        // A table's or frame's lines (of any cell, at any depth), in its piece.
        static Lines ofFrame(const QTextDocument* doc, QTextFrame* frame)
        {
            Lines l;
            QVector<std::pair<double, double>> lines;
            linesInBand(doc, frame, -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity(), lines);
            std::sort(lines.begin(), lines.end());
            l.m_lines.assign(lines.cbegin(), lines.cend());
            // reach[i]: the lowest bottom of the lines before line i.
            l.m_reach.resize(l.m_lines.size());
            double reach = -1e300;
            for (size_t i = 0; i < l.m_lines.size(); ++i) {
                l.m_reach[i] = reach;
                reach = std::max(reach, l.m_lines[i].second);
            }
            return l;
        }
        // A paragraph's lines, its top at `top`: `lineYs` are where they
        // start below it.
        static Lines ofParagraph(double top, const QVector<double>& lineYs)
        {
            Lines l;
            for (const double ly : lineYs) {
                const double y = top + ly;
                l.m_lines.push_back({y, y});
            }
            return l;
        }

        // The lowest place in lo..hi where the frame may be cut (in the coordinates
        // of its piece): the top of a line that no other line (in a cell beside it,
        // in a nested table) reaches across. Answers -1 when there is none. Lines
        // that end above lo take no part: a line starting in the band starts below
        // them anyway.
        double lowestCut(double lo, double hi) const
        {
            double best = -1;
            auto it = std::upper_bound(m_lines.cbegin(), m_lines.cend(), lo,
                                       [](double v, const std::pair<double, double>& l) { return v < l.first; });
            for (size_t i = size_t(it - m_lines.cbegin()); i < m_lines.size() && m_lines[i].first < hi; ++i)
                if (m_lines[i].first >= m_reach[i] - 0.01)
                    best = m_lines[i].first;
            return best;
        }

        // Whether no line (of any cell, at any depth) reaches across `y` (in the
        // coordinates of the frame's piece).
        bool clean(double y) const
        {
            auto it = std::lower_bound(m_lines.cbegin(), m_lines.cend(), y - 0.01,
                                       [](const std::pair<double, double>& l, double v) { return l.first < v; });
            const size_t i = size_t(it - m_lines.cbegin());
            const double reach = i < m_lines.size() ? m_reach[i] : (m_lines.empty() ? -1e300 : std::max(m_reach.back(), m_lines.back().second));
            return reach <= y + 0.01;
        }

        // The top of the lowest line of a paragraph that starts in lo..hi (above lo
        // excluded), in the column; -1 when none does.
        double lowestLineTop(double lo, double hi) const
        {
            auto it = std::upper_bound(m_lines.cbegin(), m_lines.cend(), hi,
                                       [](double v, const std::pair<double, double>& l) { return v < l.first; });
            if (it == m_lines.cbegin() || (it - 1)->first <= lo)
                return -1;
            return (it - 1)->first;
        }

    private:
        std::vector<std::pair<double, double>> m_lines;   // top and bottom, sorted
        std::vector<double> m_reach;
    };

    // A paragraph or a frame (table) of the top level.
    struct Unit {
        double top = 0, bottom = 0;
        bool breakBefore = false, breakAfter = false;
        bool frame = false;   // a table or frame; a paragraph otherwise
        // A table with heading rows: the tops of its rows (the last entry is
        // the table's bottom) and how many rows the heading has.
        QVector<double> rowTops;
        int headerRows = 0;
        bool headsParagraphs = false;   // the heading also heads the paragraphs after the table
        QVector<double> lineYs;         // a paragraph's lines, from its top
        std::shared_ptr<const Lines> frameLines;
    };

    double height = 0;
    double firstTableTop = 0, lastTableTop = 0;   // of the top level; 0 and the height without tables
    std::vector<Unit> units;
};

namespace {

// The threads pieces of a body are laid out on. They live as long as the
// process: a piece's layout keeps the font engines it was laid out with, which
// belong to the font cache of the thread that laid it out, and painting the
// piece later (on the thread that made the paginator) uses them. The pool's
// threads do nothing while a paginator paints: they only run while the
// paginator's own thread waits for them.
QThreadPool& layoutThreads()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setExpiryTimeout(-1);
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
        return p;
    }();
    return *pool;
}


// Copies of parts of a body made on the pool's threads are made one at a time.
std::mutex& bodyCopies()
{
    static std::mutex m;
    return m;
}

// The top of the first or last table of a piece's top level.
double tableTop(const QTextDocument* d, bool last)
{
    const QList<QTextFrame*> frames = d->rootFrame()->childFrames();
    for (int k = 0; k < frames.size(); ++k) {
        QTextFrame* f = frames[last ? frames.size() - 1 - k : k];
        if (qobject_cast<QTextTable*>(f))
            return d->documentLayout()->frameBoundingRect(f).top();
    }
    return last ? d->size().height() : 0;
}


std::shared_ptr<const PieceOutline> outlineOf(const QTextDocument* doc)
{
    auto o = std::make_shared<PieceOutline>();
    o->height = doc->size().height();
    o->firstTableTop = tableTop(doc, false);
    o->lastTableTop = tableTop(doc, true);
    QAbstractTextDocumentLayout* lay = doc->documentLayout();
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        PieceOutline::Unit u;
        QTextFormat::PageBreakFlags policy;
        if (QTextFrame* f = it.currentFrame()) {
            // A floating picture belongs to its paragraph.
            if (f->firstPosition() > f->lastPosition())
                continue;
            const QRectF r = lay->frameBoundingRect(f);
            u.top = r.top();
            u.bottom = r.bottom();
            u.frame = true;
            policy = f->frameFormat().pageBreakPolicy();
            if (auto* t = qobject_cast<QTextTable*>(f)) {
                // A heading of paragraphs may be the whole table; a table's own
                // heading leaves it at least one row.
                u.headsParagraphs = t->format().boolProperty(HeadsParagraphsProperty);
                const int heading = std::min(t->format().headerRowCount(), t->rows() - (u.headsParagraphs ? 0 : 1));
                if (heading > 0) {
                    u.headerRows = heading;
                    u.rowTops = rowTopsOf(doc, t);
                }
            }
            u.frameLines = std::make_shared<const PieceOutline::Lines>(PieceOutline::Lines::ofFrame(doc, f));
        } else {
            const QTextBlock b = it.currentBlock();
            const QRectF r = lay->blockBoundingRect(b);
            u.top = r.top();
            u.bottom = r.bottom();
            policy = b.blockFormat().pageBreakPolicy();
            if (const QTextLayout* l = b.layout())
                for (int i = 0; i < l->lineCount(); ++i)
                    u.lineYs.push_back(l->lineAt(i).y());
        }
        u.breakBefore = policy.testFlag(QTextFormat::PageBreak_AlwaysBefore);
        u.breakAfter = policy.testFlag(QTextFormat::PageBreak_AlwaysAfter);
        o->units.push_back(std::move(u));
    }
    return o;
}

// A unit of a piece as placed in the column.
struct Unit {
    int piece = 0;
    double offset = 0;                    // where that piece's y = 0 is in the column
    double top = 0, bottom = 0;           // in the column
    bool breakBefore = false, breakAfter = false;
    bool frame = false;
    const PieceOutline::Unit* src = nullptr;
    QVector<double> rowTops;              // in the column
    int headerRows = 0;
    bool headsParagraphs = false;
};

// The units of piece `index` that lie from its `from` to its `to`.
void unitsOf(const Paginator::Piece& p, int index, QVector<Unit>& units)
{
    for (const PieceOutline::Unit& o : p.outline->units) {
        if (o.top < p.from - 0.01 || (o.top >= p.to - 0.01 && o.bottom > p.to))
            continue;
        Unit u;
        u.piece = index;
        u.offset = p.top;
        u.top = o.top + p.top;
        u.bottom = o.bottom + p.top;
        u.breakBefore = o.breakBefore;
        u.breakAfter = o.breakAfter;
        u.frame = o.frame;
        u.src = &o;
        u.rowTops = o.rowTops;
        for (double& y : u.rowTops)
            y += p.top;
        u.headerRows = o.headerRows;
        u.headsParagraphs = o.headsParagraphs;
        units.push_back(u);
    }
}

// What a part of the body is laid out for: to be measured (its outline) or
// to be painted.
enum class LaidOutFor { Outline, Painting };

// A part of the body in a document of its own, laid out in a column of
// `column`: `write` puts it in (a copy out of the body, or the steps it was
// composed of). To be painted, the paragraphs keep their shaped text after
// the layout, so that painting does not shape it again; measured only, they
// let it go at once.
std::unique_ptr<QTextDocument> layOutPart(const std::function<void(QTextDocument*)>& write,
                                          const QHash<QString, Picture>& pictures, QSizeF column, LaidOutFor use)
{
    // Everything the layout depends on is set while the document is still
    // empty, so that the part is laid out once, as it is inserted.
    auto d = std::make_unique<QTextDocument>();
    d->setUndoRedoEnabled(false);
    RichDocument::prepareTextDocument(d.get());
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        if (!it->image.isNull())
            d->addResource(QTextDocument::ImageResource, QUrl(it.key()), it->image);
    // Drawn pictures are drawn where the piece is painted, on the
    // paginator's thread, and never to lay the piece out.
    d->setResourceProvider([pictures](const QUrl& url) -> QVariant {
        const auto it = pictures.constFind(url.toString());
        if (it != pictures.cend() && it->image.isNull() && it->draw)
            return it->draw();
        return {};
    });
    RichDocument::paintDrawnPictures(d.get(), [pictures](const QString& name) -> const Picture* {
        const auto it = pictures.constFind(name);
        return it == pictures.cend() ? nullptr : &*it;
    });
    d->setPageSize(column);
    // The part is laid out when the edit ends, its paragraphs keeping their
    // shaped text by then.
    QTextCursor c(d.get());
    c.beginEditBlock();
    write(d.get());
    if (use == LaidOutFor::Painting)
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            b.layout()->setCacheEnabled(true);
    c.endEditBlock();
    d->size();
    // A layout finished outside a change of the document leaves a timer
    // running that would tell of its new size later. The timer belongs to
    // this thread: moving the document would hand it over only once the
    // paginator's thread runs its event loop, and deleting the document
    // before that cannot stop it. A change of nothing stops it here (and
    // lays the first paragraph out again).
    d->markContentsDirty(0, 1);
    return d;
}

std::unique_ptr<QTextDocument> layOutPart(const QTextDocumentFragment& part, std::atomic<bool>* copied,
                                          const QHash<QString, Picture>& pictures, QSizeF column, LaidOutFor use)
{
    return layOutPart(
        [&](QTextDocument* d) {
            QTextCursor(d).insertFragment(part);
            if (copied)
                copied->store(true, std::memory_order_release);
        },
        pictures, column, use);
}

}  // namespace

// The steps a piece of a body not written yet is composed of, with the
// style sheet and page they are written with.
struct PieceSource {
    BodyStepList steps;
    StyleSheet styles;
    PageSetup page;
};

namespace {

std::unique_ptr<QTextDocument> layOutPart(const PieceSource& source, const QHash<QString, Picture>& pictures,
                                          QSizeF column, LaidOutFor use)
{
    return layOutPart([&](QTextDocument* d) { writeSteps(source.steps, d, source.styles, source.page); }, pictures,
                      column, use);
}

struct PieceSlot {
    // The part of the body the piece is copied from, made and let go on the
    // paginator's thread, as soon as the piece holds its copy.
    QTextDocumentFragment part;
    std::atomic<bool> copied{false};
    int bodyFrom = 0, bodyTo = 0;
    std::shared_ptr<const PieceSource> source;   // a piece of a body not written yet
    std::shared_ptr<const PieceOutline> outline;
    QSemaphore ready;   // released once the outline is there
};

}  // namespace

// The pieces laid out again to be painted, by number. A piece is copied from
// the body and laid out on a pool thread and handed over to the paginator's
// thread.
struct PaintedPieces {
    struct Job {
        QSemaphore done;
        std::unique_ptr<QTextDocument> doc;
    };
    struct Entry {
        std::shared_ptr<Job> job;   // until the piece is collected
        std::unique_ptr<QTextDocument> doc;
    };
    PaintedPieces() = default;
    PaintedPieces(const PaintedPieces&) = delete;
    PaintedPieces& operator=(const PaintedPieces&) = delete;
    ~PaintedPieces() { settle(); }
    static void collect(Entry& e)
    {
        if (!e.job)
            return;
        e.job->done.acquire();
        e.doc = std::move(e.job->doc);
        e.job.reset();
    }
    // A piece painted is freed on the pool rather than on the paginator's
    // thread, which paints the next pages meanwhile. It leaves this thread
    // for none first: it has no timer running (see layOutPart), and nothing
    // delivers events to it any more.
    static void letGo(std::unique_ptr<QTextDocument> doc)
    {
        if (!doc)
            return;
        doc->moveToThread(nullptr);
        // Before anything else waiting: its memory is wanted back.
        layoutThreads().start([d = doc.release()] { delete d; }, 2);
    }
    // Waits for every piece still being laid out.
    void settle()
    {
        for (auto& e : entries)
            collect(e.second);
    }
    int inOrder = 0;   // painting pages one after another
    std::map<int, Entry> entries;
};

// Parts of the body, copied into documents of their own and laid out on the
// pool's threads, in order. Two pieces next to each other share a table (the
// seam): the one before ends with it, the one after starts with it, and they
// are stacked so that it lies in the same place in both. Whatever follows a
// table is laid out as in the body, since the table is.
//
// The pieces of an append-only batch are cut while it is composed, from the
// steps the body is composed of rather than from the body, which is not
// written at all until someone asks for it.
struct RichDocument::Pieces {
    Pieces(QSizeF columnSize, int charsPerPiece) : column(columnSize), pieceChars(charsPerPiece) {}
    ~Pieces() { wait(); }
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;

    // Ends the current piece with the table `seam` of the body's top level
    // (the next piece starts with it) and lays the piece out in the background.
    void cut(QTextDocument* body, QTextFrame* seam, const QHash<QString, Picture>& pictures)
    {
        layOut(body, seam->lastPosition() + 1, pictures);
        starts.push_back(seam->firstPosition() - 1);
    }
    // Lays the last piece out, to the body's end.
    void finish(QTextDocument* body, const QHash<QString, Picture>& pictures)
    {
        layOut(body, body->characterCount() - 1, pictures);
    }

    // The step just kept (the last of `steps`), starting at `at` in the body
    // once written: a table after enough of the body ends the current piece,
    // and the next piece starts with it.
    void kept(const BodyStepList& steps, int at, int builders, const RichDocument& doc)
    {
        if (broken)
            return;
        const size_t index = steps.size() - 1;
        const BodyStep& step = *steps[index];
        // A builder made before the piece's first table, other than that
        // table's own, would write into it in a state the piece does not
        // know: the pieces cannot be stacked, the body is laid out afresh.
        if (step.kind != BodyStep::Kind::NewBuilder && step.kind != BodyStep::Kind::Document
            && step.builder != seamBuilder && step.builder < firstOwnBuilder) {
            broken = true;
            return;
        }
        if (step.kind == BodyStep::Kind::Table && at - starts.back() >= pieceChars) {
            layOut(BodyStepList(steps.cbegin() + std::ptrdiff_t(pieceStart), steps.cend()), doc);
            starts.push_back(at);
            pieceStart = index;
            seamBuilder = step.builder;
            firstOwnBuilder = builders;
            ++cuts;
        }
    }
    // Lays the last piece of the steps out.
    void finish(const BodyStepList& steps, const RichDocument& doc)
    {
        layOut(BodyStepList(steps.cbegin() + std::ptrdiff_t(pieceStart), steps.cend()), doc);
    }

    void wait()
    {
        done.acquire(pending);
        pending = 0;
        letCopiedPartsGo();
    }

    const QSizeF column;
    const int pieceChars;                  // the size of the pieces cut while composing
    QVector<int> starts{0};                // where each piece starts in the body
    std::vector<std::unique_ptr<PieceSlot>> laidOut;
    QSemaphore done;
    int pending = 0;
    int cuts = 0;                          // pieces ended at a table
    // Cutting kept steps: where the current piece starts, the builder of its
    // first table and the first builder made after it.
    size_t pieceStart = 0;
    int seamBuilder = -1, firstOwnBuilder = 0;
    bool broken = false;

private:
    // A composition holds the body once, not a copy of it besides.
    void letCopiedPartsGo()
    {
        for (const auto& slot : laidOut)
            if (slot->copied.load(std::memory_order_acquire) && !slot->part.isEmpty())
                slot->part = QTextDocumentFragment();
    }
    void layOut(QTextDocument* body, int to, const QHash<QString, Picture>& pictures)
    {
        letCopiedPartsGo();
        QTextCursor c(body);
        c.setPosition(starts.back());
        c.setPosition(to, QTextCursor::KeepAnchor);
        PieceSlot* slot = newSlot();
        slot->part = c.selection();
        slot->bodyFrom = starts.back();
        slot->bodyTo = to;
        layoutThreads().start([this, slot, pictures, column = column] {
            // Only the outline is kept: the piece is laid out again when its
            // pages are painted. It is let go on the thread that made it.
            std::unique_ptr<QTextDocument> d = layOutPart(slot->part, &slot->copied, pictures, column, LaidOutFor::Outline);
            slot->outline = outlineOf(d.get());
            d.reset();
            slot->ready.release();
            done.release();
        });
    }
    void layOut(BodyStepList steps, const RichDocument& doc)
    {
        PieceSlot* slot = newSlot();
        slot->source = std::make_shared<const PieceSource>(PieceSource{std::move(steps), doc.styles(), doc.page});
        layoutThreads().start([this, slot, pictures = doc.pictures(), column = column] {
            std::unique_ptr<QTextDocument> d = layOutPart(*slot->source, pictures, column, LaidOutFor::Outline);
            slot->outline = outlineOf(d.get());
            d.reset();
            slot->ready.release();
            done.release();
        });
    }
    PieceSlot* newSlot()
    {
        laidOut.push_back(std::make_unique<PieceSlot>());
        ++pending;
        return laidOut.back().get();
    }
};

int RichDocument::newBuilderNumber()
{
    return m_deferred->builders++;
}

void RichDocument::keepStep(std::shared_ptr<const BodyStep> step)
{
    DeferredBody& d = *m_deferred;
    const int at = d.chars;
    d.chars += step->chars;
    d.steps.push_back(std::move(step));
    if (m_early)
        m_early->kept(d.steps, at, d.builders, *this);
}

// The column width is set before the first change of the batch, so the one
// layout at its end is already the layout the pages are cut from.
RichDocument::Batch::Batch(RichDocument& doc, Growth growth, int pieceChars) : m_doc(doc)
{
    if (m_doc.m_batchDepth++ > 0)
        return;
    ++m_doc.m_bodyGeneration;
    // The body loses its layout: nothing is laid out while composing, and the
    // paginator may lay the body out in pieces instead.
    QTextDocument* body = m_doc.rawBody();
    body->setDocumentLayout(nullptr);
    m_doc.m_bodyLayout = false;
    const double width = pageArea(m_doc).body.width();
    setColumnWidth(body, width);
    m_doc.m_early.reset();
    if (growth == Growth::AppendOnly && body->isEmpty()) {
        m_doc.m_early = std::make_shared<Pieces>(QSizeF(width, -1), pieceChars);
        m_doc.m_deferred = std::make_shared<DeferredBody>();
    }
    m_doc.m_batchCursor = std::make_unique<QTextCursor>(body);
    m_doc.m_batchCursor->beginEditBlock();
}

RichDocument::Batch::~Batch()
{
    if (--m_doc.m_batchDepth > 0)
        return;
    m_doc.m_batchCursor->endEditBlock();
    m_doc.m_batchCursor.reset();
}

// Cuts the pages from the units of the pieces, in order, as they come.
struct Paginator::Cutter {
    static constexpr double eps = 0.01;
    Paginator& pages;
    const double height;
    double top = 0;
    // The heading repeated at the top of the page being cut, and the room
    // left below it.
    Heading heading;
    double room;
    bool pendingBreak = false;
    // The heading of the paragraphs after a table that heads them, and where
    // that table starts and ends.
    Heading running;
    double runningTop = 0, runningBottom = 0;

    explicit Cutter(Paginator& p) : pages(p), height(p.m_bodyRect.height()), room(height)
    {
        pages.m_slices.clear();
        pages.m_headings.clear();
    }
    void newPage(double at, const Heading& next)
    {
        pages.m_slices.push_back({top, at, heading.bottom - heading.top});
        pages.m_headings.push_back(heading);
        top = at;
        heading = next;
        room = height - (heading.bottom - heading.top);
    }
    void add(const Unit& u)
    {
        if ((u.breakBefore || pendingBreak) && u.top > top + eps)
            newPage(u.top, {});
        pendingBreak = u.breakAfter;
        if (u.frame) {
            running = {};
            if (u.headsParagraphs && u.headerRows > 0) {
                running = {u.piece, u.offset, u.rowTops[0], u.rowTops[u.headerRows]};
                runningTop = u.top;
                runningBottom = u.rowTops.back();
                if (running.bottom - running.top > height / 3)
                    running = {};
            }
        }
        if (u.bottom <= top + room + eps)
            return;
        if (!u.frame && running.piece >= 0) {
            // A paragraph headed by the table before it: the heading does not
            // end a page above its first paragraph, and heads every page after.
            const PieceOutline::Lines lines = PieceOutline::Lines::ofParagraph(u.top, u.src->lineYs);
            while (u.bottom > top + room + eps) {
                const double hi = top + room + eps;
                double at = lines.lowestLineTop(std::max(top + eps, hi - room), hi);
                if (at < 0 && u.top > top + eps && u.top <= hi)
                    at = u.top;
                if (at <= 0)
                    at = top + room;
                if (at <= runningBottom + 2 && runningTop > top + eps) {
                    newPage(runningTop, {});
                    continue;
                }
                newPage(at, running);
            }
            return;
        }
        // A table with heading rows goes on over the page with its heading
        // repeated above the rows that follow; the heading stays together with
        // the first row after it. A heading as tall as a good part of a page
        // is not repeated.
        Heading own;
        double keepUntil = u.top;
        if (u.headerRows > 0) {
            own = {u.piece, u.offset, u.rowTops[0], u.rowTops[u.headerRows]};
            keepUntil = u.rowTops[std::min(u.headerRows + 1, int(u.rowTops.size()) - 1)];
            if (own.bottom - own.top > height / 3)
                own = {};
        }
        // The unit reaches past the page: the page ends above the first of its
        // lines that does not fit, or above the whole unit. The cut is looked
        // for near the page's end first.
        const PieceOutline::Lines paragraphLines =
            u.frame ? PieceOutline::Lines() : PieceOutline::Lines::ofParagraph(u.top, u.src->lineYs);
        const PieceOutline::Lines& lines = u.frame ? *u.src->frameLines : paragraphLines;
        while (u.bottom > top + room + eps) {
            const double hi = top + room + eps;
            double at = -1;
            for (double band : {room / 4, room}) {
                const double lo = std::max(top + eps, hi - band);
                if (u.headerRows > 0) {
                    // Between rows, below the first row after the heading.
                    for (int r = int(u.rowTops.size()) - 2; r > u.headerRows && at < 0; --r) {
                        const double y = u.rowTops[r];
                        if (y > lo && y <= hi && y > u.rowTops[r - 1] + eps && lines.clean(y - u.offset))
                            at = y;
                    }
                    // A row taller than the page is cut between its lines.
                    if (at < 0 && u.top <= lo) {
                        at = lines.lowestCut(std::max(lo, keepUntil) - u.offset, hi - u.offset);
                        if (at >= 0)
                            at += u.offset;
                    }
                } else if (u.frame) {
                    at = lines.lowestCut(lo - u.offset, hi - u.offset);
                    if (at >= 0)
                        at += u.offset;
                } else {
                    at = lines.lowestLineTop(lo, hi);
                }
                if (at < 0 && u.top > lo && u.top <= hi)
                    at = u.top;
                if (at > 0)
                    break;
            }
            // A line taller than a page is cut where the page ends.
            if (at <= 0)
                at = top + room;
            newPage(at, own.piece >= 0 && at > own.bottom + eps && at < u.bottom - eps ? own : Heading{});
        }
    }
    // The last page, to the end of the column.
    void finish(double end)
    {
        pages.m_slices.push_back({top, std::max(end, top + room), heading.bottom - heading.top});
        pages.m_headings.push_back(heading);
    }
};

Paginator::Paginator(RichDocument& doc, int pieceChars) : m_doc(doc), m_painted(std::make_unique<PaintedPieces>())
{
    layout(pieceChars);
}

Paginator::~Paginator() = default;

void Paginator::layout(int pieceChars)
{
    // Inside an open batch the body's layout is not current yet.
    if (m_doc.batchOpen())
        throw RichTextError("the document is still being composed");
    const PageArea a = pageArea(m_doc);
    m_pagePx = a.page;
    m_headerTop = a.headerTop;
    m_bodyRect = a.body;
    m_pieces.clear();
    m_painted = std::make_unique<PaintedPieces>();
    m_bodyGeneration = m_doc.m_bodyGeneration;
    // The header and footer are copied once; each page fills in its fields.
    m_header.reset();
    m_footer.reset();
    if (!RichDocument::isEmptyText(m_doc.header()))
        m_header = copyWithFields(m_doc, m_doc.header(), m_bodyRect.width());
    if (!RichDocument::isEmptyText(m_doc.footer()))
        m_footer = copyWithFields(m_doc, m_doc.footer(), m_bodyRect.width());
    m_countShown = showsPageCount(m_header.get()) || showsPageCount(m_footer.get());
    if (!m_doc.bodyLaidOut())
        layOutInPieces(pieceChars);
    if (m_incoming) {
        // The pages are cut as the pieces come in.
        m_cutter = std::make_unique<Cutter>(*this);
        return;
    }
    if (m_pieces.empty()) {
        // Every change outside a batch is laid out as it is made, so an
        // unchanged width needs no new layout.
        QTextDocument* body = m_doc.body();
        setColumnWidth(body, m_bodyRect.width());
        m_bodyHeight = body->size().height();
        m_pieces.push_back({body, 0, 0, m_bodyHeight, 0, 0, nullptr, outlineOf(body)});
    }
    cutPages();
    m_pageCount = std::max(1, int(m_slices.size()));
}

void Paginator::takePieces(int pages) const
{
    auto* self = const_cast<Paginator*>(this);
    while (self->m_incoming) {
        RichDocument::Pieces& pieces = *self->m_incoming;
        const size_t n = pieces.laidOut.size();
        const size_t i = self->m_nextIncoming;
        PieceSlot& slot = *pieces.laidOut[i];
        // Beyond the pages asked for, only what is there already: the pieces
        // painted next are laid out again ahead of the pages.
        if (pages >= 0 && self->m_slices.size() >= pages) {
            if (!slot.ready.tryAcquire())
                break;
        } else {
            slot.ready.acquire();
        }
        // The part of the body a piece was copied from is no longer wanted
        // once it is measured.
        slot.part = QTextDocumentFragment();
        // Each piece shows the body from its seam with the piece before
        // (where that piece stops) to its seam with the piece after.
        const PieceOutline& o = *slot.outline;
        const double from = i > 0 ? o.firstTableTop : 0;
        const double to = i + 1 < n ? o.lastTableTop : o.height;
        self->m_stackTop -= from;
        self->m_pieces.push_back({nullptr, self->m_stackTop, from, to, slot.bodyFrom, slot.bodyTo, slot.source, slot.outline});
        self->m_stackTop += to;
        QVector<Unit> units;
        unitsOf(self->m_pieces.back(), int(i), units);
        for (const Unit& u : units)
            self->m_cutter->add(u);
        if (++self->m_nextIncoming == n) {
            self->m_bodyHeight = self->m_stackTop;
            self->m_cutter->finish(self->m_bodyHeight);
            self->m_cutter.reset();
            self->m_incoming.reset();
            self->m_pageCount = std::max(1, int(self->m_slices.size()));
        }
    }
}

int Paginator::pageCount() const
{
    takePieces(-1);
    return m_pageCount;
}

bool Paginator::hasPage(int page) const
{
    takePieces(page + 1);
    return page >= 0 && (page < m_slices.size() || (!m_incoming && page < m_pageCount));
}

Paginator::Slice Paginator::slice(int page) const
{
    takePieces(-1);
    return m_slices.value(page);
}

int Paginator::pieceCount() const
{
    takePieces(-1);
    return int(m_pieces.size());
}

// The body is cut into pieces of about `pieceChars` characters or more (no
// more pieces than threads) at tables of its top level, each piece copied into
// a document of its own and laid out on a thread of its own; an append-only
// batch has cut its pieces already, from the steps of its body. The pieces are
// stacked, and the pages cut, as their outlines come in (see takePieces).
void Paginator::layOutInPieces(int pieceChars)
{
    const QSizeF column(m_bodyRect.width(), -1);
    std::shared_ptr<RichDocument::Pieces> pieces = std::move(m_doc.m_early);
    if (pieces && m_doc.m_deferred && !pieces->broken && pieces->column == column && pieces->cuts > 0) {
        // The body itself stays unwritten.
        pieces->finish(m_doc.m_deferred->steps, m_doc);
    } else {
        pieces.reset();
        QTextDocument* body = m_doc.rawBody();
        const int length = body->characterCount();
        const int target = std::max({pieceChars, length / layoutThreads().maxThreadCount(), 1});
        if (length < 2 * target)
            return;
        pieces = std::make_shared<RichDocument::Pieces>(column, target);
        for (QTextFrame* f : body->rootFrame()->childFrames()) {
            const int at = f->firstPosition() - 1;
            if (qobject_cast<QTextTable*>(f) && at - pieces->starts.back() >= target && length - 1 - at >= target / 2) {
                pieces->cut(body, f, m_doc.pictures());
                ++pieces->cuts;
            }
        }
        if (pieces->cuts == 0)
            return;
        pieces->finish(body, m_doc.pictures());
    }
    m_incoming = std::move(pieces);
    m_nextIncoming = 0;
    m_stackTop = 0;
}

void Paginator::cutPages()
{
    Cutter cutter(*this);
    QVector<Unit> units;
    for (size_t i = 0; i < m_pieces.size(); ++i)
        unitsOf(m_pieces[i], int(i), units);
    for (const Unit& u : units)
        cutter.add(u);
    cutter.finish(m_bodyHeight);
}

int Paginator::pageOf(double bodyY) const
{
    takePieces(-1);
    for (int i = 0; i < m_slices.size(); ++i)
        if (bodyY < m_slices[i].bottom)
            return i;
    return std::max(0, int(m_slices.size()) - 1);
}

void Paginator::paintPage(QPainter& painter, int page, bool showPageCount) const
{
    // A page count shown needs every page cut; the page alone needs the
    // pieces up to it.
    if (m_countShown && showPageCount)
        takePieces(-1);
    if (!hasPage(page))
        return;
    preparePieces(page);
    const double left = m_bodyRect.left();
    if (m_header) {
        fillFields(m_header.get(), page, m_pageCount, showPageCount);
        painter.save();
        painter.translate(left, m_headerTop);
        m_header->drawContents(&painter);
        painter.restore();
    }
    if (m_footer) {
        fillFields(m_footer.get(), page, m_pageCount, showPageCount);
        painter.save();
        painter.translate(left, m_pagePx.height() - px(m_doc.page.footerMm) - m_footer->size().height());
        m_footer->drawContents(&painter);
        painter.restore();
    }
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    const Slice s = m_slices.value(page);
    // The heading of a table that goes on from the page before.
    const Heading& h = m_headings.value(page);
    const QTextDocument* headingDoc = h.piece >= 0 && s.heading > 0 ? pieceDoc(h.piece) : nullptr;
    if (headingDoc) {
        painter.save();
        painter.translate(left, m_bodyRect.top() - h.top + h.offset);
        const QRectF band(-left, h.top - h.offset, m_pagePx.width(), h.bottom - h.top);
        painter.setClipRect(band);
        // The rows' own lines only: the paragraph after a table may start a
        // pixel inside the table's last padding.
        ctx.clip = band.adjusted(0, 0.5, 0, -1.5);
        headingDoc->documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    painter.save();
    painter.translate(left, m_bodyRect.top() + s.heading - s.top);
    const QRectF area(-left, s.top, m_pagePx.width(), s.bottom - s.top);
    // The layout draws every line that touches its clip: a line that starts
    // where the page ends belongs to the next page only.
    painter.setClipRect(area);
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& p = m_pieces[i];
        if (p.top + p.to <= s.top || p.top + p.from >= s.bottom)
            continue;
        const QTextDocument* doc = pieceDoc(int(i));
        if (!doc)
            continue;
        painter.save();
        painter.translate(0, p.top);
        QRectF clip = area.translated(0, -p.top);
        clip.setTop(std::max(clip.top(), p.from));
        clip.setBottom(std::min(clip.bottom(), p.to));
        ctx.clip = clip.adjusted(0, 0.5, 0, -0.5);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    painter.restore();
    // Nothing reads the body behind the caller's back once it has its page.
    if (m_painted->inOrder == 0)
        m_painted->settle();
}

Paginator::InOrder::InOrder(const Paginator& pages) : m_pages(pages) { ++m_pages.m_painted->inOrder; }

Paginator::InOrder::~InOrder()
{
    if (--m_pages.m_painted->inOrder == 0)
        m_pages.m_painted->settle();
}

void Paginator::preparePieces(int page) const
{
    if (m_pieces.size() == 1 && m_pieces.front().doc)
        return;
    // The pieces a page shows, in order.
    auto shown = [this](int pg, int& first, int& last) {
        const Slice s = m_slices.value(pg);
        first = -1;
        last = -1;
        for (int i = 0; i < int(m_pieces.size()); ++i) {
            const Piece& p = m_pieces[size_t(i)];
            if (p.top + p.to <= s.top || p.top + p.from >= s.bottom)
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
    };
    int first = 0, last = 0;
    shown(page, first, last);
    const int heading = m_slices.value(page).heading > 0 ? m_headings.value(page).piece : -1;
    // A few pieces ahead are laid out while this page is painted.
    constexpr int ahead = 3;
    const int keepFrom = heading >= 0 && (first < 0 || heading < first) ? heading : std::max(first, 0);
    const int keepTo = std::min(int(m_pieces.size()) - 1, std::max(last, keepFrom) + ahead);
    auto& entries = m_painted->entries;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->first == heading || (it->first >= keepFrom && it->first <= keepTo)) {
            ++it;
            continue;
        }
        PaintedPieces::collect(it->second);
        PaintedPieces::letGo(std::move(it->second.doc));
        it = entries.erase(it);
    }
    // A body emptied or composed anew since it was paginated has nothing left
    // to copy the pieces from.
    if (m_doc.m_bodyGeneration != m_bodyGeneration)
        return;
    // The pool's threads copy their parts of the body one at a time, while
    // this thread leaves the body alone (see settle()).
    auto start = [&](int i) {
        if (i < 0 || m_pieces[size_t(i)].doc || entries.count(i))
            return;
        const Piece& p = m_pieces[size_t(i)];
        PaintedPieces::Entry& e = entries[i];
        e.job = std::make_shared<PaintedPieces::Job>();
        const QSizeF column(m_bodyRect.width(), -1);
        if (p.source) {
            // Before any outline still waiting: these are painted next.
            layoutThreads().start(
                [job = e.job, source = p.source, pictures = m_doc.pictures(), owner = QThread::currentThread(), column] {
                    std::unique_ptr<QTextDocument> d = layOutPart(*source, pictures, column, LaidOutFor::Painting);
                    d->moveToThread(owner);
                    job->doc = std::move(d);
                    job->done.release();
                },
                1);
            return;
        }
        layoutThreads().start([job = e.job, body = m_doc.rawBody(), from = p.bodyFrom, to = p.bodyTo,
                               pictures = m_doc.pictures(), owner = QThread::currentThread(), column] {
            QTextDocumentFragment part;
            {
                const std::lock_guard<std::mutex> lock(bodyCopies());
                QTextCursor c(body);
                c.setPosition(from);
                c.setPosition(to, QTextCursor::KeepAnchor);
                part = c.selection();
            }
            std::unique_ptr<QTextDocument> d = layOutPart(part, nullptr, pictures, column, LaidOutFor::Painting);
            part = QTextDocumentFragment();
            d->moveToThread(owner);
            job->doc = std::move(d);
            job->done.release();
        });
    };
    start(heading);
    for (int i = std::max(first, 0); i <= keepTo; ++i)
        start(i);
}

const QTextDocument* Paginator::pieceDoc(int piece) const
{
    if (piece < 0 || piece >= int(m_pieces.size()))
        return nullptr;
    if (const QTextDocument* d = m_pieces[size_t(piece)].doc)
        return d;
    const auto it = m_painted->entries.find(piece);
    if (it == m_painted->entries.end())
        return nullptr;
    PaintedPieces::collect(it->second);
    return it->second.doc.get();
}

QImage Paginator::renderPage(int page, double zoom) const
{
    const QSize size((m_pagePx * zoom).toSize());
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(int(LayoutDpi * zoom / 0.0254));
    img.setDotsPerMeterY(int(LayoutDpi * zoom / 0.0254));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(zoom, zoom);
    paintPage(p, page);
    return img;
}

namespace {

// Qt's PDF engine compresses every page it finishes through two buffers of
// 10 MB, taken and given back page by page. The C library would give that
// memory back to the system at the end of every page and take it again for
// the next (page faults and mapping changes each time, most of the time a
// long printout spends writing); from the first PDF or print on, buffers of
// that size come from the heap and stay there for the next page. Set once:
// nothing else in the process depends on the allocator giving memory back
// at once.
void keepPageBuffers()
{
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace

void writePdf(RichDocument& doc, const QString& fileName)
{
    writePdf(Paginator(doc), fileName);
}

void writePdf(const Paginator& pages, const QString& fileName)
{
    const RichDocument& doc = pages.document();
    keepPageBuffers();
    {
        QPdfWriter w(fileName);
        w.setResolution(600);
        w.setPageSize(QPageSize(QSizeF(doc.page.widthMm, doc.page.heightMm), QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setTitle(doc.title);
        w.setCreator(QStringLiteral("ZORVA500"));
        QPainter painter;
        if (!painter.begin(&w))
            throw RichTextError("cannot write the PDF file " + fileName.toStdString());
        const double scale = w.resolution() / LayoutDpi;
        const Paginator::InOrder inOrder(pages);
        for (int i = 0; pages.hasPage(i); ++i) {
            if (i > 0)
                w.newPage();
            painter.save();
            painter.scale(scale, scale);
            pages.paintPage(painter, i);
            painter.restore();
        }
        painter.end();
    }
    if (QFileInfo(fileName).size() <= 0)
        throw RichTextError("cannot write the PDF file " + fileName.toStdString());
}

void printDocument(RichDocument& doc, QPrinter& printer, const PrintJob& job)
{
    Paginator pages(doc);
    const int count = pages.pageCount();
    const int from = std::clamp(job.fromPage > 0 ? job.fromPage : 1, 1, count);
    const int to = std::clamp(job.toPage > 0 ? job.toPage : count, from, count);
    const int copies = std::max(1, job.copies);

    printer.setDocName(job.title);
    printer.setFullPage(true);
    // A page wider than high is a standard paper turned sideways (A4 landscape
    // rather than a custom 297 x 210 mm sheet the printer may not know).
    const bool landscape = doc.page.widthMm > doc.page.heightMm;
    const QSizeF sheet = landscape ? QSizeF(doc.page.heightMm, doc.page.widthMm) : QSizeF(doc.page.widthMm, doc.page.heightMm);
    printer.setPageSize(QPageSize(sheet, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // A printer that makes copies itself gets the pages once.
    int ourCopies = copies;
    if (printer.supportsMultipleCopies() && copies > 1) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(job.collate);
        ourCopies = 1;
    }
    QVector<int> order;
    if (job.collate || ourCopies == 1) {
        for (int c = 0; c < ourCopies; ++c)
            for (int p = from; p <= to; ++p)
                order << p;
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < ourCopies; ++c)
                order << p;
    }
    keepPageBuffers();
    QPainter painter;
    if (!painter.begin(&printer))
        throw RichTextError("the printer cannot be opened");
    const double scale = printer.resolution() / LayoutDpi;
    const Paginator::InOrder inOrder(pages);
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0 && !printer.newPage())
            throw RichTextError("the printer stopped");
        painter.save();
        painter.scale(scale, scale);
        pages.paintPage(painter, order[i] - 1);
        painter.restore();
    }
    painter.end();
}

}  // namespace richtext
