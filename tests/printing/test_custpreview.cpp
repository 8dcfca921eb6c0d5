// The report preview window: button states by page and page count, the page
// counter, and the keys (Escape, Right, Left) with the pages focused.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "platform/richtext/Builder.h"
#include "platform/richtext/RichPreview.h"
#include "printing/UCustPreview.h"

namespace {

// Puts a break before each page except the first, so n = 3 gives two breaks and three pages. With
// a break after every page there would be an empty one at the end.
std::unique_ptr<richtext::RichDocument> pages(int n)
{
    auto doc = std::make_unique<richtext::RichDocument>();
    richtext::Builder b(*doc);
    for (int i = 0; i < n; ++i) {
        if (i)
            b.addPageBreak();
        b.addText(QStringLiteral("Strona raportu %1").arg(i + 1), 0, 0);
    }
    return doc;
}

// Reads the four buttons in the order of the fields of PreviewButtonStates: first, prior, next,
// last. Both are compared as a whole, so the order must stay the same.
PreviewButtonStates actions(const TCustPreview& p)
{
    return {p.first_Action->isEnabled(), p.prior_Action->isEnabled(), p.next_Action->isEnabled(),
            p.last_Action->isEnabled()};
}

} // namespace

TEST(CustPreview, ButtonsFollowThePageAndNeverGoPastTheLast)
{
    struct Case { int page, count; PreviewButtonStates want; };
    // The last row is the empty report, where page 1 lies beyond a count of 0: the next button
    // must stay off there too, not only when page and count are equal.
    const Case cases[] = {
        {1, 1, {false, false, false, false}},
        {1, 3, {false, false, true, true}},
        {2, 3, {true, true, true, true}},
        {3, 3, {true, true, false, false}},
        {1, 0, {false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewButtons(c.page, c.count), c.want) << c.page << "/" << c.count;
}

TEST(CustPreview, OnePageReportShowsOneOfOneWithNothingToTurn)
{
    auto doc = pages(1);
    TCustPreview p(nullptr, doc.get());
    EXPECT_EQ(p.statusText(0), QStringLiteral("Strona 1/1"));
    EXPECT_EQ(actions(p), (PreviewButtonStates{false, false, false, false}));
    EXPECT_EQ(p.windowTitle(), QStringLiteral("ZORVA500"));
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(CustPreview, KeysTurnThePagesAndEscapeCloses)
{
    auto doc = pages(3);
    TCustPreview p(nullptr, doc.get());
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    p.QRPreview1->setFocus();
    // Each end is pressed once too often: Right on page 3 stays on 3 and Left on page 1 stays on
    // 1. The keys go to the page widget, which has the focus, and not to the window.
    struct Step { Qt::Key key; int page; } steps[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2},
        {Qt::Key_Left, 1}, {Qt::Key_Left, 1}};
    for (const Step& s : steps) {
        QTest::keyClick(p.QRPreview1, s.key);
        EXPECT_EQ(p.QRPreview1->currentPage(), s.page);
        EXPECT_EQ(p.statusText(0), QStringLiteral("Strona %1/3").arg(s.page));
        EXPECT_EQ(actions(p), PreviewButtons(s.page, 3));
    }
    p.last_Action->trigger();
    EXPECT_EQ(p.statusText(0), QStringLiteral("Strona 3/3"));
    p.first_Action->trigger();
    EXPECT_EQ(p.QRPreview1->currentPage(), 1);

    p.zoomPage_Action->trigger();
    EXPECT_EQ(p.QRPreview1->zoom(), richtext::RichPreview::Zoom::WholePage);
    p.zoomWidth_Action->trigger();
    EXPECT_EQ(p.QRPreview1->zoom(), richtext::RichPreview::Zoom::PageWidth);

    // Escape is tried from page 2, so closing does not depend on standing on the first page.
    p.nextPage();
    QTest::keyClick(p.QRPreview1, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.result(), QDialog::Rejected);
}
