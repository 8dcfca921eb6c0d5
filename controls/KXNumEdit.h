#pragma once
// TKXNumEdit: an edit for numbers. Only digits, signs, Backspace, Enter and
// (outside integer mode, once) the decimal separator can be typed; other keys
// beep. The text shows `value` in the program's number format
// (ProgramMoneyFormat): the rounded integer, the currency format, or fixed
// notation with `digits` decimals. Leaving the edit reads the text back into
// `value`, clamped to [min, max] when min < max.

#include <QLineEdit>

class TKXNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(bool currency READ currency WRITE setCurrency)
    Q_PROPERTY(bool integer READ integer WRITE setInteger)
    Q_PROPERTY(int precision READ precision WRITE setPrecision)
    Q_PROPERTY(int digits READ digits WRITE setDigits)
    Q_PROPERTY(int min READ min WRITE setMin)
    Q_PROPERTY(int max READ max WRITE setMax)
public:
    explicit TKXNumEdit(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double v);
    bool currency() const { return m_currency; }
    void setCurrency(bool c);
    bool integer() const { return m_integer; }
    void setInteger(bool i);   // also sets the value to 0
    int precision() const { return m_precision; }
    void setPrecision(int p);
    int digits() const { return m_digits; }
    void setDigits(int d);
    int min() const { return m_min; }
    void setMin(int m);        // ignored when above max
    int max() const { return m_max; }
    void setMax(int m);        // ignored when below min

    // Whether a typed character is taken (the key filter).
    bool acceptsChar(QChar c) const;
    // Reads the text into value as leaving the edit does; false (value kept,
    // text rewritten, error shown) when the text is no number.
    bool commitText();

signals:
    // After leaving the edit and storing the value.
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rewriteText();
    double clamp(double v) const;

    double m_value = 0;
    bool m_currency = false;
    bool m_integer = false;
    int m_precision = 15;
    int m_digits = 2;
    int m_min = 0;
    int m_max = 0;
    int m_changes = 0;   // changes of the text or the selection
};
