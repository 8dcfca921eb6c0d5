#pragma once
// The print dialog of the printouts and reports: what the user chose (all
// pages or a page range, copies, collation).

#include "platform/richtext/Paginator.h"
#include "printing/DokPrintLogika.h"

class QPrinter;
class QWidget;

// Shows the print dialog for `printer` with pages 1..pageCount, all selected;
// false when cancelled. `choice` gets the range, copies and collation.
bool AskPrinter(QWidget* parent, QPrinter& printer, int pageCount, PrintChoice& choice);
