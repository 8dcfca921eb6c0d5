/*
 * Shows an already composed report in a window and turns its pages by button or arrow key. Page
 * position and page count live in the QRPreview1 widget; the window keeps no copy and reads them
 * back in PageStatus after each move, which refreshes the counter and the buttons together. Keys
 * arrive by two paths, the window's own handler and an event filter on the page area, and both end
 * in handleKey. The report is only borrowed, so it has to outlive the window.
 */
#include "printing/UCustPreview.h"

#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/richtext/RichPreview.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// On page 1 of 3 only next and last are on, on page 3 only first and previous. With page and count
// both 0 everything is off.
PreviewButtonStates PreviewButtons(int page, int count)
{
    PreviewButtonStates s;
    s.first = s.previous = page > 1;
    s.next = s.last = page < count;
    return s;
}

// setupUi has to come first, since it creates the widgets and sets the text ids before
// TranslateForm runs. The zoom is set on the preview and ticked on its action separately, because
// setChecked does not emit triggered. PageStatus comes last, when there is a page to report.
TCustPreview::TCustPreview(QWidget* owner, richtext::RichDocument* report)
    : QDialog(owner), fReport(report)
{
    setObjectName(QStringLiteral("CustPreview"));
    setupUi();
    TranslateForm(this);
    QRPreview1->setDocument(fReport);
    QRPreview1->setZoom(richtext::RichPreview::Zoom::Actual);
    zoom100_Action->setChecked(true);
    QRPreview1->firstPage();
    PageStatus();
}

// Child widgets are deleted by the base class, after this body has run; detaching here keeps the
// preview from holding the caller's report until then.
TCustPreview::~TCustPreview()
{
    QRPreview1->setDocument(nullptr);
}

// The returned pointer is valid only until the window closes, as WA_DeleteOnClose then deletes the
// object.
TCustPreview* TCustPreview::Show(richtext::RichDocument* report)
{
    auto* p = new TCustPreview(nullptr, report);
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->show();
    return p;
}

void TCustPreview::ShowModal(richtext::RichDocument* report, QWidget* owner)
{
    // The dialog is a local object, so it is gone when exec returns and the caller may release the
    // report after that.
    TCustPreview p(owner, report);
    p.exec();
}

void TCustPreview::setupUi()
{
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 292);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    // Builds one action with its tool button. An id of 0 means no text id is set, as for "100%",
    // which reads the same in every language.
    auto action = [&](const char* name, const QString& text, int id, bool checkable = false) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        if (id)
            setTextId(a, id);
        addAction(a);
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Button"));
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(b);
        return a;
    };
    first_Action = action("first_Action", QStringLiteral("Pierwsza strona"), 293);
    prior_Action = action("prior_Action", QStringLiteral("Poprzednia strona"), 294);
    next_Action = action("next_Action", QStringLiteral("Następna strona"), 295);
    last_Action = action("last_Action", QStringLiteral("Ostatnia strona"), 296);
    row->addSpacing(16);
    zoom100_Action = action("zoom100_Action", QStringLiteral("100%"), 0, true);
    zoomWidth_Action = action("zoomWidth_Action", QStringLiteral("Dopasuj do szerokości"), 297, true);
    zoomPage_Action = action("zoomPage_Action", QStringLiteral("Cała strona"), 298, true);
    // An action group is exclusive by default, so ticking one zoom mode unticks the other two.
    auto* zoom = new QActionGroup(this);
    for (QAction* a : {zoom100_Action, zoomWidth_Action, zoomPage_Action})
        zoom->addAction(a);
    row->addStretch(1);
    close_Action = action("close_Action", QStringLiteral("Zamknij"), 9411);

    platform::connectGuarded(first_Action, &QAction::triggered, this, &TCustPreview::firstPage);
    platform::connectGuarded(prior_Action, &QAction::triggered, this, &TCustPreview::priorPage);
    platform::connectGuarded(next_Action, &QAction::triggered, this, &TCustPreview::nextPage);
    platform::connectGuarded(last_Action, &QAction::triggered, this, &TCustPreview::lastPage);
    platform::connectGuarded(close_Action, &QAction::triggered, this, &QDialog::reject);
    // The zoom handlers read QRPreview1 when they run, not when they are connected, so they may be
    // set up before the widget exists.
    platform::connectGuarded(zoom100_Action, &QAction::triggered, this,
            [this] { QRPreview1->setZoom(richtext::RichPreview::Zoom::Actual); });
    platform::connectGuarded(zoomWidth_Action, &QAction::triggered, this,
            [this] { QRPreview1->setZoom(richtext::RichPreview::Zoom::PageWidth); });
    platform::connectGuarded(zoomPage_Action, &QAction::triggered, this,
            [this] { QRPreview1->setZoom(richtext::RichPreview::Zoom::WholePage); });

    QRPreview1 = new richtext::RichPreview(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    QPalette pal = QRPreview1->palette();
    pal.setColor(QPalette::Window, Qt::darkGray);
    QRPreview1->setPalette(pal);
    QRPreview1->setBackgroundRole(QPalette::Window);
    // A key press goes to the widget with the focus, which may be the preview or its viewport, so
    // both are watched.
    QRPreview1->installEventFilter(this);
    QRPreview1->viewport()->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[2] = {100, 50};
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(m_panels[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(QRPreview1, 1);
    layout->addWidget(StatusBar1);
}

// Panel 0 holds the page counter and panel 1 stays blank; an index outside 0 to 1 gives an empty
// string.
QString TCustPreview::statusText(int panel) const
{
    return (panel >= 0 && panel < 2) ? m_panels[panel]->text() : QString();
}

// The one place that enables or disables the navigation buttons, so every page change has to end
// here. The numbers are filled into the literal part alone, before it is joined to the translated
// word, so a percent sign in a translation does no harm.
void TCustPreview::PageStatus()
{
    const int page = QRPreview1->currentPage();
    const int count = QRPreview1->pageCount();
    m_panels[0]->setText(Translate(QStringLiteral("Strona"), 299) + QStringLiteral(" %1/%2").arg(page).arg(count));
    // The pages are all composed before the window opens: nothing is in progress.
    m_panels[1]->clear();
    const PreviewButtonStates s = PreviewButtons(page, count);
    first_Action->setEnabled(s.first);
    prior_Action->setEnabled(s.previous);
    next_Action->setEnabled(s.next);
    last_Action->setEnabled(s.last);
}

void TCustPreview::firstPage()
{
    QRPreview1->firstPage();
    PageStatus();
}

void TCustPreview::priorPage()
{
    QRPreview1->previousPage();
    PageStatus();
}

void TCustPreview::nextPage()
{
    QRPreview1->nextPage();
    PageStatus();
}

void TCustPreview::lastPage()
{
    QRPreview1->lastPage();
    PageStatus();
}

// Answers whether the key was used up. The arrows count as used even on the first or last page,
// where nothing moves; otherwise they would go on to the page area and scroll it.
bool TCustPreview::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Right:
        if (next_Action->isEnabled())
            nextPage();
        return true;
    case Qt::Key_Left:
        if (prior_Action->isEnabled())
            priorPage();
        return true;
    default:
        return false;
    }
}

void TCustPreview::keyPressEvent(QKeyEvent* e)
{
    // A key with a modifier goes to the base class, and so do the arrows of the numeric keypad,
    // since Qt marks them with a modifier of their own.
    if (e->modifiers() == Qt::NoModifier && handleKey(e->key()))
        return;
    QDialog::keyPressEvent(e);
}

bool TCustPreview::eventFilter(QObject* watched, QEvent* e)
{
    // The page area would scroll sideways on the arrows: the window takes them first.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Returning true stops the event here; a key that handleKey declines still reaches the
        // page area.
        if (k->modifiers() == Qt::NoModifier && handleKey(k->key()))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}
