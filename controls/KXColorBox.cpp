/*
 * Keeps each colour as plain item text and parses that text again wherever the colour or the name
 * is needed, so there is no second list to hold in step with the items. The popup, through its
 * delegate, and the closed box, through paintEvent, both draw with paintSwatch, so an item looks
 * alike in either place.
 */
#include "controls/KXColorBox.h"

#include "controls/ColorShade.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <stdexcept>

namespace {

void paintSwatch(QPainter* p, const QRect& itemRect, const QString& itemText, bool showNames,
                 const QColor& textColor)
{
    const QColor c = ColorFromTColor(TKXColorBox::itemColor(itemText));
    const QRect outer = itemRect.adjusted(1, 1, -1, -1);
    p->setPen(c);
    // A one-pixel pen paints one pixel beyond the width and height given to drawRect, hence the
    // shrinking: for an item 60 wide, outer is 58 wide and a rectangle of 57 paints exactly those
    // 58.
    p->drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    QLinearGradient g(inner.topLeft(), inner.bottomLeft());
    g.setColorAt(0, ShiftLuminance(c, 25));
    g.setColorAt(1, ShiftLuminance(c, 10));
    p->fillRect(inner, g);
    if (showNames) {
        p->setPen(textColor);
        p->drawText(inner.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    TKXColorBox::itemName(itemText));
    }
}

class SwatchDelegate : public QStyledItemDelegate {
public:
    explicit SwatchDelegate(TKXColorBox* box) : QStyledItemDelegate(box), m_box(box) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view uses the same painter for the items that follow, so the pen set by paintSwatch
        // must not outlast this call.
        p->save();
        if (option.state & QStyle::State_Selected)
            p->fillRect(option.rect, option.palette.highlight());
        paintSwatch(p, option.rect, index.data().toString(), m_box->showNames(),
                    option.palette.color(QPalette::Text));
        p->restore();
    }
private:
    TKXColorBox* m_box;
};

struct PaletteEntry { const char* name; int value; };
const PaletteEntry kPalette[] = {
    {"0", 16777215}, {"1", 12763842}, {"2", 16109494}, {"3", 15173193}, {"4", 14997400},
    {"5", 12296749}, {"6", 16751289}, {"7", 11702774}, {"8", 11055858}, {"9", 255},
    {"10", 11520255}, {"11", 3634687}, {"12", 11919103}, {"13", 4632063}, {"14", 8645115},
    {"15", 65535}, {"16", 32768}, {"17", 65280}, {"18", 9623106}, {"19", 12704930},
    {"20", 6661910},
};

} // namespace

TKXColorBox::TKXColorBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new SwatchDelegate(this));
    resize(60, height());
}

void TKXColorBox::setShowNames(bool on)
{
    m_showNames = on;
    update();
}

void TKXColorBox::setDefaultColors(bool on)
{
    m_defaultColors = on;
    clear();
    if (!on) return;
    for (const PaletteEntry& e : kPalette) addColor(QString::fromLatin1(e.name), e.value);
    setCurrentIndex(0);
}

void TKXColorBox::addColor(const QString& name, int color)
{
    addItem(name + '=' + QString::number(color));
}

int TKXColorBox::itemColor(const QString& itemText)
{
    // Without a '=' indexOf gives -1 and mid(0) takes the whole text, so a bare "255" also reads
    // as 255. Text that is no number gives 0.
    return itemText.mid(itemText.indexOf('=') + 1).toInt();
}

QString TKXColorBox::itemName(const QString& itemText)
{
    const int eq = itemText.indexOf('=');
    return eq < 0 ? itemText : itemText.left(eq);
}

int TKXColorBox::selectedColor() const
{
    if (currentIndex() < 0) throw std::runtime_error("TKXColorBox: no colour is chosen");
    return itemColor(currentText());
}

void TKXColorBox::setSelectedColor(int color)
{
    for (int i = 0; i < count(); ++i) {
        if (itemColor(itemText(i)) == color) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void TKXColorBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    // The style draws only the frame and the arrow here. The label is a separate style element
    // that is not called, so paintSwatch below supplies the contents of the edit field.
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() >= 0) {
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        paintSwatch(&p, field, currentText(), m_showNames, palette().color(QPalette::Text));
    }
}
