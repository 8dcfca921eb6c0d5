#pragma once
// TFAbout: the splash screen shown while the program starts.

#include <QDialog>

class QLabel;

class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);
    QLabel* title1_Label;
    QLabel* ver_label;

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
    void paintEvent(QPaintEvent*) override;
};
