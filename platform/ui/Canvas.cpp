/*
 * Draws shapes, images and text through a QPainter, either one the caller passes in or one created
 * for an image. Pen, brush and font settings live in the canvas's own fields, and their setters
 * rebuild the painter's pen, brush or font at once, so the shape calls simply draw. The font
 * colour waits until textOut reads it. Text is measured with the same font it is drawn with, and
 * textOut changes the painter only between save and restore.
 */
#include "platform/ui/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace platform {

QString canvasFontFamily(const QString& name)
{
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 || name.isEmpty())
        return QStringLiteral("Liberation Sans");
    return name;
}

// The sign of points is ignored. 8 points at 96 dpi give (8 * 96 + 36) / 72 = 11 pixels, where 36
// is half the divisor and does the rounding.
QFont Canvas::makeFont(const QString& name, int points, int dpi, bool bold)
{
    QFont f;
    f.setFamilies({canvasFontFamily(name), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // Points to pixels at the canvas's own resolution, rounded to nearest.
    const long long px = (static_cast<long long>(std::abs(points)) * dpi + 36) / 72;
    f.setPixelSize(int(std::max(1LL, std::min(px, 10000LL))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferDefault);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The painter stays the caller's and must outlive the canvas; its pen, brush and font are
// overwritten here.
Canvas::Canvas(QPainter& painter) : m_painter(&painter)
{
    applyPen();
    applyBrush();
    applyFont();
}

// m_painter is initialised from m_own, so the class has to declare m_own first, or the pointer
// would be read before it exists.
Canvas::Canvas(QImage& image) : m_own(std::make_unique<QPainter>(&image)), m_painter(m_own.get())
{
    applyPen();
    applyBrush();
    applyFont();
}

Canvas::~Canvas()
{
    if (m_own)
        m_own->end();
}

void Canvas::setPenColor(const QColor& c)
{
    m_penColor = c;
    applyPen();
}

void Canvas::setPenWidth(int w)
{
    // applyPen divides by the width, so 0 must not get through.
    m_penWidth = std::max(1, w);
    applyPen();
}

void Canvas::setPenStyle(PenStyle s)
{
    m_penStyle = s;
    applyPen();
}

void Canvas::setPenMode(PenMode m)
{
    m_penMode = m;
    // The composition mode also affects fills and images, not just the pen. Mask combines bits
    // with AND: white leaves a pixel as it was, black turns it black.
    m_painter->setCompositionMode(m == PenMode::Mask ? QPainter::RasterOp_SourceAndDestination
                                                     : QPainter::CompositionMode_SourceOver);
}

void Canvas::setBrushColor(const QColor& c)
{
    m_brushColor = c;
    applyBrush();
}

void Canvas::setBrushStyle(BrushStyle s)
{
    m_brushStyle = s;
    applyBrush();
}

void Canvas::setFontName(const QString& name)
{
    m_fontName = name;
    applyFont();
}

void Canvas::setFontSize(int points)
{
    m_fontSize = points;
    applyFont();
}

void Canvas::setFontBold(bool bold)
{
    m_fontBold = bold;
    applyFont();
}

void Canvas::setFontColor(const QColor& c)
{
    m_fontColor = c;
}

void Canvas::setFontResolution(int dpi)
{
    m_fontDpi = dpi > 0 ? dpi : 96;
    applyFont();
}

QFont Canvas::font() const
{
    return makeFont(m_fontName, m_fontSize, m_fontDpi, m_fontBold);
}

void Canvas::applyPen()
{
    if (m_penStyle == PenStyle::Clear) {
        m_painter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(m_penColor);
    pen.setWidth(m_penWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Qt measures dash patterns in pen widths. Dividing by the width makes a dash 6 pixels plus
    // one width long: at width 3 the pattern is 3, 2, which is 9 pixels on and 6 off.
    if (m_penStyle == PenStyle::Dash)
        pen.setDashPattern({6.0 / m_penWidth + 1, 3.0 / m_penWidth + 1});
    else if (m_penStyle == PenStyle::Dot)
        pen.setDashPattern({1, 2});
    m_painter->setPen(pen);
}

void Canvas::applyBrush()
{
    Qt::BrushStyle s = Qt::SolidPattern;
    switch (m_brushStyle) {
    case BrushStyle::Solid: s = Qt::SolidPattern; break;
    case BrushStyle::Clear: s = Qt::NoBrush; break;
    case BrushStyle::BDiagonal: s = Qt::BDiagPattern; break;
    case BrushStyle::FDiagonal: s = Qt::FDiagPattern; break;
    case BrushStyle::Cross: s = Qt::CrossPattern; break;
    case BrushStyle::DiagCross: s = Qt::DiagCrossPattern; break;
    case BrushStyle::Horizontal: s = Qt::HorPattern; break;
    case BrushStyle::Vertical: s = Qt::VerPattern; break;
    }
    m_painter->setBrush(QBrush(m_brushColor, s));
}

void Canvas::applyFont()
{
    m_painter->setFont(font());
}

int Canvas::textWidth(const QString& s) const
{
    return QFontMetrics(font()).horizontalAdvance(s);
}

// The height comes from the font alone, so the text, even an empty one, makes no difference.
int Canvas::textHeight(const QString&) const
{
    return QFontMetrics(font()).height();
}

void Canvas::line(int x1, int y1, int x2, int y2)
{
    m_painter->drawLine(x1, y1, x2, y2);
}

void Canvas::polyline(const std::vector<QPoint>& pts)
{
    if (pts.size() < 2)
        return;
    m_painter->drawPolyline(pts.data(), int(pts.size()));
}

void Canvas::polygon(const std::vector<QPoint>& pts)
{
    if (pts.empty())
        return;
    m_painter->drawPolygon(pts.data(), int(pts.size()));
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    // The outline lies on the rectangle's inner pixels, right and bottom edges excluded.
    m_painter->drawRect(QRect(QPoint(x1, y1), QPoint(std::max(x1, x2 - 1), std::max(y1, y2 - 1))));
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    // QRect counts both corner points as inside, so x2 - 1 makes it x2 - x1 wide: 2 to 7 gives
    // columns 2 to 6, width 5. Equal coordinates still give a width of 1.
    m_painter->drawEllipse(QRect(QPoint(x1, y1), QPoint(std::max(x1, x2 - 1), std::max(y1, y2 - 1))));
}

void Canvas::fillRect(const QRect& r)
{
    if (m_brushStyle == BrushStyle::Clear)
        return;
    m_painter->fillRect(r, m_painter->brush());
}

void Canvas::stretchDraw(const QRect& r, const QImage& image)
{
    if (!image.isNull())
        m_painter->drawImage(r.normalized(), image);
}

void Canvas::textOut(int x, int y, const QString& s, double angle)
{
    if (s.isEmpty())
        return;
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(s);
    const int h = fm.height();
    int dx = 0;
    if ((m_align & 3) == taCenter)
        dx = -w / 2;
    else if ((m_align & 3) == taRight)
        dx = -w;
    int top = 0;   // offset of the text cell's top from the reference point
    // The whole mask is compared, and before taBottom, so a baseline flag that shares a bit with
    // taBottom is not taken for bottom.
    if ((m_align & taBaseline) == taBaseline)
        top = -fm.ascent();
    else if (m_align & taBottom)
        top = -h;

    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Moving the origin first makes (x, y) the pivot. Qt turns clockwise for positive angles, so
    // the minus sign below makes them turn counter-clockwise.
    m_painter->translate(x, y);
    if (angle != 0)
        m_painter->rotate(-angle);
    const QRect cell(dx, top, w, h);
    // Patterned and clear brushes leave the background behind the text as it is.
    if (m_brushStyle == BrushStyle::Solid)
        m_painter->fillRect(cell, m_brushColor);
    m_painter->setPen(m_fontColor);
    // drawText takes the baseline, not the top: with ascent 13 and height 16, bottom alignment
    // puts it at -16 + 13 = -3.
    m_painter->drawText(QPoint(dx, top + fm.ascent()), s);
    m_painter->restore();
}

} // namespace platform
