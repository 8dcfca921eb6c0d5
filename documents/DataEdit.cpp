/*
 * Turns a date into text and back, with an invalid date and empty text standing for each other.
 */
#include "documents/DataEdit.h"

namespace {
const QString kFormat = QStringLiteral("dd-MM-yyyy");
}

TDataEdit::TDataEdit(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(kFormat.toLower());
    setInputMask(QString());
    setMaximumWidth(110);
}

void TDataEdit::setDate(const QDate& d)
{
    setText(d.isValid() ? d.toString(kFormat) : QString());
}

bool TDataEdit::date(QDate& out) const
{
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        out = QDate();
        return true;
    }
    out = QDate::fromString(t, kFormat);
    // The two-digit pattern can refuse a day or month typed without its leading zero, so a shorter
    // pattern is tried next.
    if (!out.isValid()) out = QDate::fromString(t, QStringLiteral("d-M-yyyy"));
    return out.isValid();
}
