/*
 * Shows one page of a document at a time, as a pixmap in a label inside the scroll area. Page
 * moves, zoom changes and resizes that affect the scale all end in render(), which draws the page
 * anew at scale(). m_page counts from 0, while callers and pageChanged count from 1.
 */
#include "platform/richtext/RichPreview.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace richtext {

RichPreview::RichPreview(QWidget* parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setAlignment(Qt::AlignCenter);
    setWidget(m_label);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

void RichPreview::setDocument(RichDocument* doc)
{
    m_doc = doc;
    m_pages = doc ? std::make_unique<Paginator>(*doc) : nullptr;
    m_page = 0;
    render();
    // Without a document this reports page 1 of 0.
    emit pageChanged(currentPage(), pageCount());
}

void RichPreview::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    render();
}

double RichPreview::scale() const
{
    if (!m_pages || m_zoom == Zoom::Actual)
        return 1.0;
    const QSizeF page = m_pages->pageSizePx();
    // The 8 pixels leave a small margin: a viewport 408 wide and a page 800 wide give 400 / 800 =
    // 0.5. The floor of 0.05 keeps the scale positive in a tiny viewport.
    const QSize avail = viewport()->size() - QSize(8, 8);
    const double byWidth = avail.width() / page.width();
    if (m_zoom == Zoom::PageWidth)
        return std::max(0.05, byWidth);
    return std::max(0.05, std::min(byWidth, avail.height() / page.height()));
}

void RichPreview::firstPage() { goToPage(1); }
void RichPreview::previousPage() { goToPage(currentPage() - 1); }
void RichPreview::nextPage() { goToPage(currentPage() + 1); }
void RichPreview::lastPage() { goToPage(pageCount()); }

void RichPreview::goToPage(int page)
{
    if (!m_pages)
        return;
    const int p = std::clamp(page, 1, pageCount()) - 1;
    if (p == m_page)
        return;
    m_page = p;
    render();
    verticalScrollBar()->setValue(0);
    emit pageChanged(currentPage(), pageCount());
}

void RichPreview::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    if (m_zoom != Zoom::Actual)
        render();
}

void RichPreview::render()
{
    if (!m_pages) {
        m_label->setPixmap(QPixmap());
        return;
    }
    m_label->setPixmap(QPixmap::fromImage(m_pages->renderPage(m_page, scale())));
}

}  // namespace richtext
