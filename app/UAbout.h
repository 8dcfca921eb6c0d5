#pragma once
// TFAbout: the splash screen shown while the program starts.

#include <QDialog>

class QLabel;
class TKXLink;

// The maker's web page, opened by the splash screen's links.
QString MakerWebPage();

class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);
    QLabel* title1_Label;
    QLabel* ver_label;
    TKXLink* www_KXLink;       // the maker's web page
    TKXLink* notice_KXLink;    // the libraries the program is built on

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
    void paintEvent(QPaintEvent*) override;
};
