/*
 * Puts a window around the print engine: it gives the engine its dialogs, hands it the print mode
 * and, for a preview, shows the document the engine has composed. A job runs through drukuj, which
 * detaches the preview, lets the engine work and attaches the result again for pmPreview alone.
 * The engine belongs to the window, while the preview widget merely points into it, so the order
 * of attaching, detaching and destroying matters throughout. Errors raised in drukuj go to the
 * caller; those from the print button are shown here.
 */
#include "printing/UDokPrint.h"

#include "common/Translate.h"
#include "platform/richtext/RichPreview.h"
#include "platform/ui/Guarded.h"
#include "printing/PrintDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// The engine must exist before the three references are bound to its fields, and they stay bound
// to this engine for the window's whole life. setupUi needs it too, for the user's language.
TFDokPrint::TFDokPrint(QWidget* owner, const DokPrintSources& sources)
    : QDialog(owner),
      m_engine(std::make_unique<DokPrintEngine>(sources)),
      FileName(m_engine->FileName),
      tytul(m_engine->tytul),
      autor(m_engine->autor)
{
    setupUi();
    installDialogs();
}

// Members such as the engine are destroyed before the base class deletes the child widgets, so
// without the detaching the preview would for a moment point to a document that is gone.
TFDokPrint::~TFDokPrint()
{
    // The preview shows the engine's document: let it go first.
    if (RVPrintPreview1)
        RVPrintPreview1->setDocument(nullptr);
}

void TFDokPrint::setupUi()
{
    // The window speaks the user's language, whatever the document's language
    // the printout is composed in; its caption is "Print" in English.
    const InterfaceLanguageSwitch user(m_engine->old_lng());
    setWindowTitle(Translate(QStringLiteral("Drukuj"), 9410));
    setWindowState(Qt::WindowMaximized);

    auto* top = new QWidget(this);
    top->setAutoFillBackground(true);
    QPalette pal = top->palette();
    pal.setColor(QPalette::Window, Qt::white);
    top->setPalette(pal);
    top->setFixedHeight(36);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 2, 4, 2);

    // The action is added to the window as well as to its button, so that its shortcut works
    // wherever the focus is in the window. An empty key sets no shortcut.
    auto action = [&](const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        auto* b = new QToolButton(top);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return a;
    };
    first_action = action(Translate(QStringLiteral("Pierwsza strona"), 293), {});
    prew_Action = action(Translate(QStringLiteral("Poprzednia strona"), 294), QKeySequence(Qt::Key_Up));
    next_Action = action(Translate(QStringLiteral("Następna strona"), 295), QKeySequence(Qt::Key_Down));
    last_Action = action(Translate(QStringLiteral("Ostatnia strona"), 296), {});
    bar->addSpacing(16);
    zoom100_Action = action(QStringLiteral("100%"), {});
    zoomWidth_Action = action(Translate(QStringLiteral("Dopasuj do szerokości"), 297), {});
    zoomPage_Action = action(Translate(QStringLiteral("Cała strona"), 298), {});
    bar->addSpacing(16);
    print_Action = action(Translate(QStringLiteral("Drukuj"), 9410), QKeySequence(QKeySequence::Print));
    bar->addStretch(1);
    close_Action = action(Translate(QStringLiteral("Zamknij"), 9411), QKeySequence(Qt::Key_Escape));

    // All four share one slot, which tells them apart by the sender.
    for (QAction* a : {first_action, prew_Action, next_Action, last_Action})
        platform::connectGuarded(a, &QAction::triggered, this, &TFDokPrint::prew_ActionExecute);
    platform::connectGuarded(close_Action, &QAction::triggered, this, &TFDokPrint::close_ActionExecute);
    platform::connectGuarded(zoom100_Action, &QAction::triggered, this,
            [this] { RVPrintPreview1->setZoom(richtext::RichPreview::Zoom::Actual); });
    platform::connectGuarded(zoomWidth_Action, &QAction::triggered, this,
            [this] { RVPrintPreview1->setZoom(richtext::RichPreview::Zoom::PageWidth); });
    platform::connectGuarded(zoomPage_Action, &QAction::triggered, this,
            [this] { RVPrintPreview1->setZoom(richtext::RichPreview::Zoom::WholePage); });
    platform::connectGuarded(print_Action, &QAction::triggered, this, &TFDokPrint::printFromPreview);

    RVPrintPreview1 = new richtext::RichPreview(this);
    StatusBar1 = new QStatusBar(this);
    m_status = new QLabel(StatusBar1);
    m_status->setMinimumWidth(50);
    StatusBar1->addWidget(m_status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(RVPrintPreview1, 1);
    layout->addWidget(StatusBar1);
}

// Both callbacks capture the window and use it as the parent of their dialogs. They are stored in
// the engine, which the window owns, so they are not kept beyond it.
void TFDokPrint::installDialogs()
{
    m_engine->dialogs.saveFileName = [this](SaveDialogKind kind, const QString& preset, QString& chosen) {
        QFileDialog dlg(this);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        if (kind == SaveDialogKind::Doc) {
            dlg.setNameFilters({QStringLiteral("Word (*.docx)"), QStringLiteral("rtf (*.rtf)")});
            dlg.setDefaultSuffix(QStringLiteral("docx"));
        } else {
            dlg.setNameFilters({QStringLiteral("Pdf (*.pdf)")});
            dlg.setDefaultSuffix(QStringLiteral("pdf"));
        }
        // The preset only fills in the name; the user may still change it. The default suffix is
        // added when the typed name has no extension.
        if (!preset.isEmpty())
            dlg.selectFile(preset);
        // Cancelling answers false and leaves chosen as it was.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        chosen = dlg.selectedFiles().first();
        return true;
    };
    m_engine->dialogs.choosePrinter = [this](QPrinter& printer, int pageCount, PrintChoice& choice) {
        return AskPrinter(this, printer, pageCount, choice);
    };
}

// The print kind must be set before this call. The preview lets go of the document first, so it
// does not show pages while the engine is working on them. If the engine throws, or the mode is
// not pmPreview, the preview stays empty.
void TFDokPrint::drukuj(TprintMode mode)
{
    RVPrintPreview1->setDocument(nullptr);
    m_engine->drukuj(mode);
    if (mode == pmPreview) {
        // Taken only after the engine has finished, so that the preview counts the pages of the
        // finished document.
        RVPrintPreview1->setDocument(&m_engine->rv());
        RVPrintPreview1->setZoom(richtext::RichPreview::Zoom::Actual);
        RVPrintPreview1->firstPage();
        RVPrintPreview1->setZoom(richtext::RichPreview::Zoom::WholePage);
        // The counter shows how many pages there are from the first look, not
        // only once a page is turned.
        showPageStatus();
    }
}

QString TFDokPrint::statusText() const
{
    return m_status->text();
}

// Reads page and count from the preview, for example "Str. 2 / 5", so it has to follow each page
// turn.
void TFDokPrint::showPageStatus()
{
    m_status->setText(m_engine->uiText(QStringLiteral("Str."), kTxtStr) +
                      QStringLiteral(" %1 / %2").arg(RVPrintPreview1->currentPage()).arg(RVPrintPreview1->pageCount()));
}

// Outside a signal sender() is null: no page is turned then and just the counter is refreshed.
void TFDokPrint::prew_ActionExecute()
{
    QObject* s = sender();
    if (s == prew_Action)
        RVPrintPreview1->previousPage();
    else if (s == next_Action)
        RVPrintPreview1->nextPage();
    else if (s == first_action)
        RVPrintPreview1->firstPage();
    else if (s == last_Action)
        RVPrintPreview1->lastPage();
    showPageStatus();
}

void TFDokPrint::close_ActionExecute()
{
    close();
}

// Prints through printComposed instead of drukuj, so the document stays attached and the preview
// remains usable afterwards. A failure is reported here and the window stays open.
void TFDokPrint::printFromPreview()
{
    try {
        m_engine->printComposed();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}
