/*
 * Provides the common preview window of the sticker printouts: a toolbar for paging and printing,
 * the page view and a status line. The constructor creates an empty document with the given
 * styles; a derived form fills it in utworzWydruk and then calls pokaz, which attaches it to the
 * view. Preview and printing work on that same document. Printing goes through drukuj, which asks
 * for the printer, lets the derived form react in przedDrukiem and then sends the pages.
 */
#include "printing/UNaklejkiPodglad.h"
#include "printing/PrintDialog.h"

#include <QAbstractPrintDialog>
#include <QAction>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Common.h"
#include "platform/richtext/Paginator.h"
#include "platform/richtext/RichPreview.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"

TFNaklejkiPodglad::TFNaklejkiPodglad(QWidget* owner, zdb::Database& db, richtext::StyleSheet styles, int paperCode)
    : QDialog(owner), m_db(db), m_doc(std::make_unique<richtext::RichDocument>(std::move(styles))),
      m_paperCode(paperCode)
{
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto& images = platform::MainImageList1();
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action is added to the window as well as the toolbar, so its shortcut does not depend
    // on the toolbar being visible.
    auto action = [&](const char* name, const QString& text, int image, const QKeySequence& key = {}) {
        auto* a = new QAction(images.icon(image), text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        ToolBar1->addAction(a);
        addAction(a);
        return a;
    };
    first_action = action("first_action", QStringLiteral("Pierwsza"), platform::imgFirst);
    prew_Action = action("prew_Action", QStringLiteral("Poprzednia"), platform::imgPrior, QKeySequence(Qt::Key_Up));
    next_Action = action("next_Action", QStringLiteral("Następna"), platform::imgNext, QKeySequence(Qt::Key_Down));
    last_Action = action("last_Action", QStringLiteral("Ostatnia"), platform::imgLast);
    ToolBar1->addSeparator();
    print_Action = action("print_Action", QStringLiteral("Drukuj"), platform::imgPrint);
    layout->addWidget(ToolBar1);

    RVPrintPreview1 = new richtext::RichPreview(this);
    RVPrintPreview1->setObjectName(QStringLiteral("RVPrintPreview1"));
    layout->addWidget(RVPrintPreview1, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_status = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_status, 1);
    layout->addWidget(StatusBar1);
    resize(1000, 800);

    platform::connectGuarded(first_action, &QAction::triggered, this, [this] { RVPrintPreview1->firstPage(); pokazStrone(); });
    platform::connectGuarded(prew_Action, &QAction::triggered, this, [this] { RVPrintPreview1->previousPage(); pokazStrone(); });
    platform::connectGuarded(next_Action, &QAction::triggered, this, [this] { RVPrintPreview1->nextPage(); pokazStrone(); });
    platform::connectGuarded(last_Action, &QAction::triggered, this, [this] { RVPrintPreview1->lastPage(); pokazStrone(); });
    platform::connectGuarded(print_Action, &QAction::triggered, this, [this] {
        try {
            drukuj();
        } catch (const std::exception& e) {
            // The title is read when the error occurs, so the message carries the one set later by
            // the derived constructor.
            platform::messageService().show(platform::MessageIcon::Error, windowTitle(),
                                            QString::fromUtf8(e.what()));
        }
    });

    // This default can be replaced before printing; drukuj treats an empty function as a refusal.
    choosePrinter = [this](QPrinter& printer, int pages, PrintChoice& choice) {
        return AskPrinter(this, printer, pages, choice);
    };
}

TFNaklejkiPodglad::~TFNaklejkiPodglad() = default;

int TFNaklejkiPodglad::pageCount() const { return RVPrintPreview1->pageCount(); }
int TFNaklejkiPodglad::currentPage() const { return RVPrintPreview1->currentPage(); }

QString TFNaklejkiPodglad::statusText() const
{
    return QString::asprintf("Str. %d / %d", currentPage(), pageCount());
}

void TFNaklejkiPodglad::pokazStrone() { m_status->setText(statusText()); }

// Must run after the document is composed. The view gets a plain pointer while the form keeps
// ownership, and every call returns to page one, so the status of a 7-page document reads "Str. 1
// / 7".
void TFNaklejkiPodglad::pokaz()
{
    RVPrintPreview1->setDocument(m_doc.get());
    RVPrintPreview1->setZoom(richtext::RichPreview::Zoom::WholePage);
    RVPrintPreview1->firstPage();
    pokazStrone();
}

// Answers false when nothing was sent: no chooser, a cancelled dialog or a choice of Selection,
// which is not supported here.
bool TFNaklejkiPodglad::drukuj()
{
    if (!choosePrinter) return false;
    QPrinter printer(QPrinter::HighResolution);
    // The transverse papers of the sticker printouts are printed as plain A4 and A5.
    SetPrinterPaper(printer, m_paperCode);
    // The dialog starts from the whole document, for example 1 to 7 for seven pages.
    PrintChoice choice;
    choice.fromPage = 1;
    choice.toPage = pageCount();
    if (!choosePrinter(printer, pageCount(), choice) || choice.range == PrintChoice::Selection) return false;
    przedDrukiem();
    richtext::PrintJob job;
    job.title = m_doc->title;
    job.copies = choice.copies;
    job.collate = choice.collate;
    // Page limits are passed on only for an explicit range, so choosing 2 to 3 sets both;
    // otherwise the job keeps its defaults.
    if (choice.range == PrintChoice::PageRange) {
        job.fromPage = choice.fromPage;
        job.toPage = choice.toPage;
    }
    richtext::printDocument(*m_doc, printer, job);
    return true;
}
