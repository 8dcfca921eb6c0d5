/*
 * Keeps a number and the text that shows it in step. Changes made in code store the number or its
 * format and end in rewriteText; typed text goes the other way only in commitText, which leaving
 * the edit calls, so until then value() still returns the old number. Numbers are stored through
 * setValue, which clamps them first.
 */
#include "controls/KXNumEdit.h"

#include "common/Common.h"
#include "common/Money.h"
#include "common/Translate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

namespace {
enum : int { kTxtNotANumber = 9007 };   // "'%1' nie jest poprawną liczbą."
}

TKXNumEdit::TKXNumEdit(QWidget* parent) : QLineEdit(parent)
{
    rewriteText();
    connect(this, &QLineEdit::textChanged, this, [this] { ++m_changes; });
    connect(this, &QLineEdit::selectionChanged, this, [this] { ++m_changes; });
}

double TKXNumEdit::clamp(double v) const
{
    // The initial bounds of 0 and 0 therefore set no limit, nor do equal bounds such as 5 and 5.
    // With 1 and 10, the value 12 becomes 10.
    if (m_min < m_max) v = std::min<double>(std::max<double>(v, m_min), m_max);
    return v;
}

void TKXNumEdit::setValue(double v)
{
    m_value = clamp(v);
    rewriteText();
}

void TKXNumEdit::setCurrency(bool c) { m_currency = c; rewriteText(); }
void TKXNumEdit::setInteger(bool i) { m_integer = i; setValue(0); }
void TKXNumEdit::setPrecision(int p) { m_precision = p; rewriteText(); }
void TKXNumEdit::setDigits(int d) { m_digits = d; rewriteText(); }

void TKXNumEdit::setMin(int m)
{
    if (m > m_max) return;
    m_min = m;
    // Storing the value again pulls it into the new range at once.
    setValue(m_value);
}

void TKXNumEdit::setMax(int m)
{
    if (m < m_min) return;
    m_max = m;
    setValue(m_value);
}

void TKXNumEdit::rewriteText()
{
    const MoneyFormat& f = ProgramMoneyFormat();
    if (m_integer)
        setText(QString::number(std::llround(m_value)));
    else if (m_currency)
        setText(f.formatCurrency(m_value, m_precision, m_digits));
    else
        setText(f.formatFixed(m_value, m_precision, m_digits));
}

bool TKXNumEdit::acceptsChar(QChar c) const
{
    // Signs pass at whatever position they are typed; whether the whole text is a number is left
    // to the parser in commitText.
    if (c == '\b' || c == '\r' || c == '\n' || c == '+' || c == '-' || c.isDigit()) return true;
    const QChar sep = ProgramMoneyFormat().decimalSeparator;
    return !m_integer && c == sep && !text().contains(sep);
}

void TKXNumEdit::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    // Navigation, deleting and shortcuts (copy, paste) carry no character to filter.
    if (t.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        event->key() == Qt::Key_Delete || event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!acceptsChar(t[0])) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TKXNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_currency && !m_integer) {
        // Drop the currency string and the blank before it for editing.
        const int n = ProgramMoneyFormat().currencyString.size() + 1;
        QString s = text();
        if (s.endsWith(' ' + ProgramMoneyFormat().currencyString)) s.chop(n);
        setText(s);
    }
    // Selected once the click that brought the focus has placed the cursor;
    // input that came meanwhile (a grid puts the first typed digit in) is
    // left as it is, so the keys typed next follow it.
    const int seen = m_changes;
    // A delay of 0 runs the call once the pending events are handled. Passing this as the context
    // drops the call if the edit is destroyed first.
    QTimer::singleShot(0, this, [this, seen] {
        if (m_changes == seen) selectAll();
    });
}

bool TKXNumEdit::commitText()
{
    const MoneyFormat& f = ProgramMoneyFormat();
    QString s = text().trimmed();
    // Empty text counts as 0 and is then clamped, so with bounds of 1 and 10 it becomes 1.
    if (s.isEmpty()) s = QStringLiteral("0");
    double v = 0;
    if (!f.parse(s, v)) {
        // Copied before rewriteText replaces it, because the message quotes what was typed.
        const QString shown = text();
        rewriteText();
        ShowError(Translate(QStringLiteral("'%1' nie jest poprawną liczbą."), kTxtNotANumber).arg(shown));
        return false;
    }
    setValue(v);
    return true;
}

void TKXNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    commitText();
    // Emitted after refused text too; value() then holds the previous number.
    emit exited();
}
