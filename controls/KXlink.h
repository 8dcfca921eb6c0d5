#pragma once
// TKXLink: a label that works as a link. Hovering turns the text blue and
// underlined (and shows pictureOver); a click runs the owner's clicked
// handlers, then opens `url` (with `parametr` as the parameters of a local
// program) and then triggers the linked action. A picture, or the action's
// icon, is drawn at the left with `spacing` pixels before the text.

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QAction;

class TKXLink : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString parametr READ parametr WRITE setParametr)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(QString caption READ text WRITE setText)
public:
    explicit TKXLink(QWidget* parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    QString parametr() const { return m_parametr; }
    void setParametr(const QString& p) { m_parametr = p; }
    int spacing() const { return m_spacing; }
    void setSpacing(int s) { m_spacing = s; update(); }
    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& p) { m_picture = p; updateGeometry(); update(); }
    QPixmap pictureOver() const { return m_pictureOver; }
    void setPictureOver(const QPixmap& p) { m_pictureOver = p; }
    QAction* action() const { return m_action; }
    // Also takes the action's text as the caption.
    void setAction(QAction* action);

    bool hovered() const { return m_hover; }
    // Width of the image part (picture or action icon, plus spacing); 0 without one.
    int imageWidth() const;
    // Runs the click as the mouse does.
    void click();

    // How URLs are opened (the default browser or the program); tests replace it.
    using UrlOpener = std::function<void(const QString& url, const QString& parameters)>;
    static void setUrlOpener(UrlOpener opener);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap shownPicture() const;

    QString m_url;
    QString m_parametr;
    int m_spacing = 5;
    QPixmap m_picture;
    QPixmap m_pictureOver;
    QPointer<QAction> m_action;
    bool m_hover = false;
    QPalette m_savedPalette;
    QFont m_savedFont;
};
