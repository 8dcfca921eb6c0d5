#pragma once
// TKXColorBox: a combo box of colours. Each item is "name=value" with the
// colour as a decimal $00BBGGRR value ("9=255" is red); items are drawn as a
// framed gradient swatch with the name when showNames is on.

#include <QComboBox>

class TKXColorBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool showNames READ showNames WRITE setShowNames)
    Q_PROPERTY(bool defaultColors READ defaultColors WRITE setDefaultColors)
public:
    explicit TKXColorBox(QWidget* parent = nullptr);

    bool showNames() const { return m_showNames; }
    void setShowNames(bool on);
    bool defaultColors() const { return m_defaultColors; }
    // Clears the items; when on, adds the 21 colours of the house palette and
    // chooses the first.
    void setDefaultColors(bool on);

    void addColor(const QString& name, int color);
    // The chosen colour ($00BBGGRR). Raises std::runtime_error when no item is chosen.
    int selectedColor() const;
    // Chooses the first item of that colour, or item 0 when there is none.
    void setSelectedColor(int color);

    static int itemColor(const QString& itemText);
    static QString itemName(const QString& itemText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showNames = true;
    bool m_defaultColors = false;
};
