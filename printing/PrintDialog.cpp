/*
 * Runs Qt's print dialog on the caller's printer and copies the accepted settings into a
 * PrintChoice; on cancel the choice stays untouched.
 */
#include "printing/PrintDialog.h"

#include "common/Translate.h"

#include <QAbstractButton>
#include <QPrintDialog>
#include <QPrinter>

bool AskPrinter(QWidget* parent, QPrinter& printer, int pageCount, PrintChoice& choice)
{
    QPrintDialog dlg(&printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dlg.setMinMax(1, pageCount);
    // Qt's translations leave the page list's choice in English.
    if (auto* pages = dlg.findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton"));
        pages && QString(pages->text()).remove(QLatin1Char('&')) == QLatin1String("Pages"))
        pages->setText(Translate(QStringLiteral("Strony"), 10640).trimmed());
    // Presets the range before the dialog opens; the printer keeps this change even when the user
    // cancels.
    printer.setFromTo(1, pageCount);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    switch (dlg.printRange()) {
    case QAbstractPrintDialog::PageRange:
        choice.range = PrintChoice::PageRange;
        // The page numbers are written for a page range only; with the other choices fromPage and
        // toPage keep the caller's values.
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
        break;
    case QAbstractPrintDialog::Selection:
        choice.range = PrintChoice::Selection;
        break;
    default:
        choice.range = PrintChoice::AllPages;
        break;
    }
    // Copies and collation are read from the printer, where the accepted dialog has stored them.
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    return true;
}
