#pragma once
// TKXPanel: a panel filled with a two-colour gradient (its colour and the
// colour with the luminance moved by `gradient`), with optional rounded
// corners, frame lines on chosen edges and a one-line caption. Outside the
// rounded corners the parent's background shows.

#include <QFrame>

class TKXPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(int round READ round WRITE setRound)
    Q_PROPERTY(int gradient READ gradient WRITE setGradient)
    Q_PROPERTY(int gradientDirection READ gradientDirection WRITE setGradientDirection)
    Q_PROPERTY(int roundCorners READ roundCorners WRITE setRoundCorners)
    Q_PROPERTY(int frame READ frame WRITE setFrame)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(int align READ align WRITE setAlign)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
public:
    enum GradientDirection { gdHorizontal = 0, gdVertical = 1 };
    enum Corner { cLeftTop = 1, cRightTop = 2, cLeftBottom = 4, cRightbottom = 8 };
    enum FrameLine { fTop = 1, fBottom = 2, fRight = 4, fLeft = 8 };
    // Where the form places the panel; the house style recolours top panels.
    enum Align { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

    explicit TKXPanel(QWidget* parent = nullptr);
    // The title panel at the top of the program's forms: blue ($F2B171), with
    // a vertical gradient, `height` pixels high.
    static TKXPanel* titlePanel(QWidget* parent, const QString& name, int height);

    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; update(); }
    QColor color() const { return m_color; }
    void setColor(const QColor& c) { m_color = c; update(); }
    int round() const { return m_round; }
    void setRound(int r) { m_round = r; }   // takes effect at the next paint
    int gradient() const { return m_gradient; }
    void setGradient(int g) { m_gradient = g; update(); }
    int gradientDirection() const { return m_direction; }
    void setGradientDirection(int d) { m_direction = d; update(); }
    int roundCorners() const { return m_corners; }
    void setRoundCorners(int c) { m_corners = c; update(); }
    int frame() const { return m_frame; }
    void setFrame(int f) { m_frame = f; update(); }
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int w) { m_borderWidth = w; update(); }
    int align() const { return m_align; }
    void setAlign(int a) { m_align = a; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a) { m_alignment = a; update(); }

    QColor gradientStartColor() const;
    QColor gradientEndColor() const;
    QColor frameLineColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QColor m_color;
    int m_round = 0;
    int m_gradient = 0;
    int m_direction = gdVertical;
    int m_corners = 0;
    int m_frame = 0;
    int m_borderWidth = 0;
    int m_align = alNone;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
