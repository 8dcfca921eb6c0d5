#include "platform/richtext/Paginator.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <memory>

namespace richtext {

namespace {

double px(double mm) { return mm / 25.4 * LayoutDpi; }

bool docIsEmpty(const QTextDocument* d)
{
    return d->blockCount() <= 1 && d->firstBlock().length() <= 1 && d->rootFrame()->childFrames().isEmpty();
}

// A copy of the header with its fields filled in for one page.
std::unique_ptr<QTextDocument> fillFields(const RichDocument& doc, const QTextDocument* src, int page,
                                          int count, bool showCount, double width)
{
    std::unique_ptr<QTextDocument> d(src->clone());
    RichDocument::prepareTextDocument(d.get());
    for (auto it = doc.pictures().cbegin(); it != doc.pictures().cend(); ++it)
        d->addResource(QTextDocument::ImageResource, QUrl(it.key()), it->image);
    struct Hit { int pos, len; QString text; QTextCharFormat fmt; };
    QVector<Hit> hits;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            const int kind = frag.charFormat().intProperty(FieldProperty);
            if (kind == int(FieldKind::PageNumber))
                hits.push_back({frag.position(), frag.length(), QString::number(page + 1), frag.charFormat()});
            else if (kind == int(FieldKind::PageCount))
                hits.push_back({frag.position(), frag.length(), showCount ? QString::number(count) : QString(),
                                frag.charFormat()});
        }
    // Replace from the end, so earlier positions stay valid.
    for (auto h = hits.crbegin(); h != hits.crend(); ++h) {
        QTextCursor c(d.get());
        c.setPosition(h->pos);
        c.setPosition(h->pos + h->len, QTextCursor::KeepAnchor);
        c.insertText(h->text, h->fmt);
    }
    d->setTextWidth(width);
    return d;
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
    if (!docIsEmpty(doc.header())) {
        auto h = fillFields(doc, doc.header(), 9998, 9999, true, width);
        top = std::max(top, a.headerTop + h->size().height());
    }
    double bottom = px(p.bottomMm);
    if (!docIsEmpty(doc.footer())) {
        QTextDocument* f = doc.footer();
        f->setTextWidth(width);
        bottom = std::max(bottom, px(p.footerMm) + f->size().height());
    }
    const double height = std::max(20.0, a.page.height() - top - bottom);
    a.body = QRectF(px(p.leftMm), top, width, height);
    return a;
}

}  // namespace

// The page size is set before the first change of the batch, so the one layout
// at its end is already the layout of the pages and pagination has no more to do.
RichDocument::Batch::Batch(RichDocument& doc) : m_doc(doc)
{
    if (m_doc.m_batchDepth++ > 0)
        return;
    const QSizeF size = pageArea(m_doc).body.size();
    if (m_doc.body()->pageSize() != size)
        m_doc.body()->setPageSize(size);
    m_doc.m_batchCursor = std::make_unique<QTextCursor>(m_doc.body());
    m_doc.m_batchCursor->beginEditBlock();
}

RichDocument::Batch::~Batch()
{
    if (--m_doc.m_batchDepth > 0)
        return;
    m_doc.m_batchCursor->endEditBlock();
    m_doc.m_batchCursor.reset();
}

Paginator::Paginator(RichDocument& doc) : m_doc(doc) { layout(); }

void Paginator::layout()
{
    // Inside an open batch the body's layout is not current yet.
    if (m_doc.batchOpen())
        throw RichTextError("the document is still being composed");
    const PageArea a = pageArea(m_doc);
    m_pagePx = a.page;
    m_headerTop = a.headerTop;
    m_bodyRect = a.body;
    // Every change outside a batch is laid out as it is made, so an unchanged
    // page size needs no new layout.
    if (m_doc.body()->pageSize() != m_bodyRect.size())
        m_doc.body()->setPageSize(m_bodyRect.size());
    m_pageCount = std::max(1, m_doc.body()->pageCount());
}

void Paginator::paintPage(QPainter& painter, int page, bool showPageCount) const
{
    if (page < 0 || page >= m_pageCount)
        return;
    const double left = m_bodyRect.left();
    if (!docIsEmpty(m_doc.header())) {
        auto h = fillFields(m_doc, m_doc.header(), page, m_pageCount, showPageCount, m_bodyRect.width());
        painter.save();
        painter.translate(left, m_headerTop);
        h->drawContents(&painter);
        painter.restore();
    }
    if (!docIsEmpty(m_doc.footer())) {
        auto f = fillFields(m_doc, m_doc.footer(), page, m_pageCount, showPageCount, m_bodyRect.width());
        painter.save();
        painter.translate(left, m_pagePx.height() - px(m_doc.page.footerMm) - f->size().height());
        f->drawContents(&painter);
        painter.restore();
    }
    painter.save();
    const double h = m_bodyRect.height();
    painter.translate(left, m_bodyRect.top() - page * h);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(-left, page * h, m_pagePx.width(), h);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(ctx.clip);
    m_doc.body()->documentLayout()->draw(&painter, ctx);
    painter.restore();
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

void writePdf(RichDocument& doc, const QString& fileName)
{
    Paginator pages(doc);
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
        for (int i = 0; i < pages.pageCount(); ++i) {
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
    printer.setPageSize(QPageSize(QSizeF(doc.page.widthMm, doc.page.heightMm), QPageSize::Millimeter));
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
    QPainter painter;
    if (!painter.begin(&printer))
        throw RichTextError("the printer cannot be opened");
    const double scale = printer.resolution() / LayoutDpi;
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
