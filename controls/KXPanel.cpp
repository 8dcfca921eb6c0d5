/*
 * Paints a panel whose gradient, frame lines and border all derive from one base colour.
 * paintEvent builds the outline, clips to it, then lays down the fill, the border, the frame lines
 * and the caption, so later layers cover earlier ones and nothing lands outside the outline.
 */
#include "controls/KXPanel.h"

#include "controls/ColorShade.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TKXPanel::TKXPanel(QWidget* parent) : QFrame(parent)
{
    m_color = palette().color(QPalette::Window);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);   // the parent's background shows outside the shape
}

QColor TKXPanel::gradientStartColor() const { return ShiftLuminance(m_color, 0); }
QColor TKXPanel::gradientEndColor() const { return ShiftLuminance(m_color, m_gradient); }
QColor TKXPanel::frameLineColor() const { return ShiftLuminance(m_color, -20); }

void TKXPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();

    // The shape: a rectangle with ellipses of Round x Round at the chosen corners.
    QPainterPath shape;
    // The radius is half of m_round, so 20 gives corners of radius 10. The extra pixel puts the
    // right and bottom edges just past the widget's last pixels.
    shape.addRoundedRect(QRectF(r.left(), r.top(), r.width() + 1, r.height() + 1),
                         m_round / 2.0, m_round / 2.0);
    if (m_round > 0) {
        QPainterPath squares;
        const int d = m_round;
        // All four corners start out rounded, and a square joined to the shape fills in each one
        // not chosen. Corners of 3 (left top and right top) keep those two round; 0 leaves a plain
        // rectangle whatever m_round is.
        if (!(m_corners & cLeftTop)) squares.addRect(r.left(), r.top(), d, d);
        if (!(m_corners & cRightTop)) squares.addRect(r.right() + 1 - d, r.top(), d, d);
        if (!(m_corners & cLeftBottom)) squares.addRect(r.left(), r.bottom() + 1 - d, d, d);
        if (!(m_corners & cRightbottom)) squares.addRect(r.right() + 1 - d, r.bottom() + 1 - d, d, d);
        shape = shape.united(squares);
    }
    p.setClipPath(shape);

    QLinearGradient g(r.topLeft(), m_direction == gdHorizontal ? QPointF(r.right(), r.top())
                                                                 : QPointF(r.left(), r.bottom()));
    g.setColorAt(0, gradientStartColor());
    g.setColorAt(1, gradientEndColor());
    p.fillRect(r, g);

    if (m_borderWidth > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        // Strokes are centred on the outline and the clip removes the outer half. A border of 4
        // leaves 2.5 pixels of white inside, then 2 pixels of colour over it, so half a pixel of
        // white remains as an inner edge.
        p.strokePath(shape, QPen(Qt::white, m_borderWidth + 1));
        p.strokePath(shape, QPen(m_color, m_borderWidth));
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    p.setPen(frameLineColor());
    if (m_frame & fTop) p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (m_frame & fBottom) p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (m_frame & fLeft) p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    if (m_frame & fRight) p.drawLine(r.right(), r.top(), r.right(), r.bottom());

    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(r.adjusted(8, 8, -8, -8), int(m_alignment) | Qt::TextSingleLine, m_caption);
    }
}

TKXPanel* TKXPanel::titlePanel(QWidget* parent, const QString& name, int height)
{
    // The parent owns the panel; with a null parent the caller does.
    auto* p = new TKXPanel(parent);
    p->setObjectName(name);
    p->setColor(QColor(0x71, 0xB1, 0xF2));
    p->setGradient(1);
    p->setGradientDirection(gdVertical);
    p->setFixedHeight(height);
    return p;
}
