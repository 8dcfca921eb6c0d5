/*
 * Shows a small animated wait sign while the main thread works. Showing the window places it,
 * starts the timer and lets pending events run; each tick advances m_step, from which paintEvent
 * derives the shade of every spoke. The timer needs the event loop, so the sign stands still while
 * the work processes no events.
 */
#include "common/UCzekaj.h"
#include "platform/ui/Guarded.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

TFCzekaj::TFCzekaj(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FCzekaj"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setFixedSize(76, 65);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_timer.setInterval(80);
    platform::connectGuarded(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void TFCzekaj::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred on the owner's window, or on the screen.
    const QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = anchor ? anchor->frameGeometry()
                              : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid()) move(area.center() - rect().center());
    setWindowOpacity(230.0 / 255.0);
    m_timer.start();
    // Gets the window painted before the caller's work blocks the thread. Other pending events,
    // user input included, are handled here too.
    QApplication::processEvents();
}

void TFCzekaj::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void TFCzekaj::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 31 x 31 busy sign: twelve spokes, the current one darkest.
    const QPointF c(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        // Steps since spoke i was current; adding 12 keeps it from going negative. With m_step 2,
        // spoke 11 has age 3 and alpha 201; the oldest, age 11, still has 57.
        const int age = (m_step - i + 12) % 12;
        QColor col(0x31, 0x6A, 0xC5);
        col.setAlpha(255 - age * 18);
        p.save();
        p.translate(c);
        p.rotate(i * 30.0);
        p.setPen(QPen(col, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -8), QPointF(0, -15));
        p.restore();
    }
}
