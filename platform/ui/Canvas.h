#pragma once
// A small drawing canvas over QPainter, with the state model the window
// drawings are written against: a current pen (colour, width, style, mode), a
// current brush (colour, style), a current font (name, size in points, bold,
// colour, resolution in dots per inch) and a text alignment. Every drawing call
// uses the current state, as a device context does.
//
// Fonts are sized in pixels from points and the canvas's own font resolution
// (pixels = round(points x dpi / 72)), independent of the paint device, so a
// drawing looks the same on a screen, a bitmap or a printer page. "Arial" is
// drawn with Liberation Sans (metric compatible), DejaVu Sans as fallback.
//
// Uses QtGui only, so it links into code that runs without a screen.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QImage;
class QPainter;

namespace platform {

enum class PenStyle { Solid, Dash, Dot, Clear };
// Copy paints the pen colour; Mask ANDs it with what is beneath (a silver
// line over black stays black, over white it shows silver).
enum class PenMode { Copy, Mask };
enum class BrushStyle { Solid, Clear, BDiagonal, FDiagonal, Cross, DiagCross, Horizontal, Vertical };

// Text alignment: one horizontal and one vertical flag. The point given to a
// text call is the text's top left corner by default.
enum TextAlign : int {
    taLeft = 0, taCenter = 1, taRight = 2,
    taTop = 0, taBottom = 8, taBaseline = 24,
};

class Canvas {
public:
    // Draws through an existing painter (not owned). The painter keeps the
    // state this canvas sets on it.
    explicit Canvas(QPainter& painter);
    // Draws on the image through a painter of its own, ended with the canvas.
    explicit Canvas(QImage& image);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    QPainter& painter() { return *m_painter; }

    // Pen.
    void setPenColor(const QColor& c);
    void setPenWidth(int w);
    void setPenStyle(PenStyle s);
    void setPenMode(PenMode m);
    QColor penColor() const { return m_penColor; }
    int penWidth() const { return m_penWidth; }
    PenStyle penStyle() const { return m_penStyle; }
    PenMode penMode() const { return m_penMode; }

    // Brush.
    void setBrushColor(const QColor& c);
    void setBrushStyle(BrushStyle s);
    QColor brushColor() const { return m_brushColor; }
    BrushStyle brushStyle() const { return m_brushStyle; }

    // Font.
    void setFontName(const QString& name);
    void setFontSize(int points);
    void setFontBold(bool bold);
    void setFontColor(const QColor& c);
    void setFontResolution(int dpi);
    int fontSize() const { return m_fontSize; }
    int fontResolution() const { return m_fontDpi; }
    QColor fontColor() const { return m_fontColor; }
    // The font as drawn (pixel size from points and resolution).
    QFont font() const;
    void setTextAlign(int flags) { m_align = flags; }
    int textAlign() const { return m_align; }

    // Text extents in pixels with the current font.
    int textWidth(const QString& s) const;
    int textHeight(const QString& s) const;

    // Shapes, in pixels. A closed shape is filled with the brush and outlined
    // with the pen.
    void line(int x1, int y1, int x2, int y2);
    void polyline(const std::vector<QPoint>& pts);
    void polygon(const std::vector<QPoint>& pts);
    void rectangle(int x1, int y1, int x2, int y2);
    void ellipse(int x1, int y1, int x2, int y2);
    // Fills the rectangle with the brush, no outline.
    void fillRect(const QRect& r);
    void stretchDraw(const QRect& r, const QImage& image);

    // Text at (x, y) placed by the text alignment. With a solid brush the
    // text cell is filled with the brush colour first; otherwise only the
    // glyphs are drawn. angle: degrees counter-clockwise about (x, y).
    void textOut(int x, int y, const QString& s, double angle = 0);

    // Font as drawn for the given settings, for measuring without a canvas.
    static QFont makeFont(const QString& name, int points, int dpi, bool bold = false);

private:
    void applyPen();
    void applyBrush();
    void applyFont();

    std::unique_ptr<QPainter> m_own;
    QPainter* m_painter = nullptr;
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    PenMode m_penMode = PenMode::Copy;
    QColor m_brushColor = Qt::white;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    QString m_fontName = QStringLiteral("Arial");
    int m_fontSize = 8;
    bool m_fontBold = false;
    QColor m_fontColor = Qt::black;
    int m_fontDpi = 96;
    int m_align = taLeft | taTop;
};

// The family a requested font name is drawn with ("Arial" maps to Liberation Sans).
QString canvasFontFamily(const QString& name);

} // namespace platform
