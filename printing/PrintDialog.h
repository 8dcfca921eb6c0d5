#pragma once
// The print dialog of the printouts and reports: what the user chose (all
// pages or a page range, copies, collation) and the print job it makes.

#include "platform/richtext/Paginator.h"
#include "printing/DokPrintCore.h"

class QPrinter;
class QWidget;

// Shows the print dialog for `printer` with pages 1..pageCount, all selected;
// false when cancelled. `choice` gets the range, copies and collation.
bool AskPrinter(QWidget* parent, QPrinter& printer, int pageCount, PrintChoice& choice);

// The job of a confirmed choice: a page range prints those pages, every other
// range all pages (the selection range prints nothing: callers stop before).
richtext::PrintJob PrintJobFor(const PrintChoice& choice, const QString& title);
