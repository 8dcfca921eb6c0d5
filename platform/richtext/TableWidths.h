#pragma once
// The column widths the file writers (DOCX, RTF) give a table on a line of
// `availMm` millimetres: a column with a width keeps it; the columns without
// one share what the others leave equally, at least 5 mm each.

#include "platform/richtext/Builder.h"

#include <QVector>
#include <algorithm>

namespace richtext {

inline QVector<double> fileColumnWidthsMm(const Table& t, double availMm)
{
    double fixed = 0;
    int rest = 0;
    for (double w : t.columnWidthsMm()) {
        fixed += w;
        rest += w <= 0;
    }
    const double restMm = rest ? std::max(5.0, (availMm - fixed) / rest) : 0;
    QVector<double> widths;
    for (double w : t.columnWidthsMm())
        widths << (w > 0 ? w : restMm);
    return widths;
}

}  // namespace richtext
