#pragma once
// TFCzekaj: the wait window shown during long work on the main thread. A small
// borderless white window on top of everything, centred on its owner, with a
// turning busy sign. Showing it starts the animation and processes pending
// events so it is painted before the work starts; hiding it stops the
// animation. Callers create it with themselves as owner, show it, run the work
// and delete it (a scoped object does it even on error).

#include <QTimer>
#include <QWidget>

class TFCzekaj : public QWidget {
    Q_OBJECT
public:
    explicit TFCzekaj(QWidget* owner = nullptr);

    bool animating() const { return m_timer.isActive(); }
    int step() const { return m_step; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
