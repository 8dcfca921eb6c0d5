#pragma once
// Page preview of a RichDocument: zoom 100 %, whole page or page width, and
// first / previous / next / last page navigation.

#include "platform/richtext/Paginator.h"

#include <QScrollArea>
#include <memory>

class QLabel;

namespace richtext {

class RichPreview : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { Actual, WholePage, PageWidth };

    explicit RichPreview(QWidget* parent = nullptr);

    // Shows `doc` (kept by the caller while shown) from its first page.
    void setDocument(RichDocument* doc);
    void setZoom(Zoom zoom);
    Zoom zoom() const { return m_zoom; }
    double scale() const;   // current magnification, 1 = 100 %

    int pageCount() const { return m_pages ? m_pages->pageCount() : 0; }
    int currentPage() const { return m_page + 1; }   // 1-based

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(int page);   // 1-based, clamped

signals:
    void pageChanged(int page, int count);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void render();
    RichDocument* m_doc = nullptr;
    std::unique_ptr<Paginator> m_pages;
    QLabel* m_label;
    int m_page = 0;
    Zoom m_zoom = Zoom::Actual;
};

}  // namespace richtext
