/*
 * Makes a label act as a link and sends a click on in a fixed order: signal, URL opener, action.
 * The opener is a single function shared by all links, so replacing it affects every one of them.
 * The hover flag decides what shownPicture returns, and imageWidth, sizeHint and paintEvent all
 * ask it, so the space reserved matches the picture drawn.
 */
#include "controls/KXlink.h"
#include "common/ChildProgram.h"

#include <QAction>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QUrl>

namespace {

void defaultOpener(const QString& url, const QString& parameters)
{
    const QFileInfo fi(url);
    // Only an existing executable file can take parameters. Without parameters, even a local
    // program goes through OpenUrlExternally.
    if (!parameters.isEmpty() && fi.isFile() && fi.isExecutable()) {
        StartProgram(url, QProcess::splitCommand(parameters));
        return;
    }
    OpenUrlExternally(QUrl::fromUserInput(url));
}

TKXLink::UrlOpener& opener()
{
    static TKXLink::UrlOpener o = defaultOpener;
    return o;
}

constexpr int kActionIconSize = 16;

} // namespace

TKXLink::TKXLink(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TKXLink::setUrlOpener(UrlOpener o)
{
    // An empty function brings the default opener back.
    opener() = o ? std::move(o) : UrlOpener(defaultOpener);
}

void TKXLink::setAction(QAction* action)
{
    m_action = action;
    // The text is taken once, so later changes to the action's text are not followed. A null
    // action leaves the present text.
    if (action) setText(action->text());
    updateGeometry();
    update();
}

QPixmap TKXLink::shownPicture() const
{
    return (m_hover && m_pictureOver.width() > 0) ? m_pictureOver : m_picture;
}

int TKXLink::imageWidth() const
{
    int w = 0;
    const QPixmap pic = shownPicture();
    if (pic.width() > 0) w = pic.width();
    else if (m_action && !m_action->icon().isNull()) w = kActionIconSize;
    // An icon of 16 with the initial spacing of 5 gives 21.
    return w > 0 ? w + m_spacing : 0;
}

QSize TKXLink::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    const QPixmap pic = shownPicture();
    const int imgH = pic.width() > 0 ? pic.height()
                                     : (m_action && !m_action->icon().isNull() ? kActionIconSize : 0);
    return QSize(text.width() + imageWidth(), std::max(text.height(), imgH));
}

void TKXLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    // Saved before the link colours go on, since leaveEvent restores exactly these.
    m_savedPalette = palette();
    m_savedFont = font();
    m_hover = true;
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(pal);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    update();
}

void TKXLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    // Without an earlier enterEvent the saved palette and font hold nothing worth restoring.
    if (!m_hover) return;
    m_hover = false;
    setPalette(m_savedPalette);
    setFont(m_savedFont);
    unsetCursor();
    update();
}

void TKXLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Dragging off the label before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void TKXLink::click()
{
    // Handlers run first and may still set the URL or the action, as both are read afterwards.
    emit clicked();
    if (!m_url.isEmpty()) opener()(m_url, m_parametr);
    if (m_action) m_action->trigger();
}

void TKXLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap pic = shownPicture();
    if (pic.width() > 0)
        p.drawPixmap(0, 0, pic);
    else if (m_action && !m_action->icon().isNull())
        p.drawPixmap(0, 0, m_action->icon().pixmap(kActionIconSize, kActionIconSize));
    const QRect textRect = rect().adjusted(imageWidth(), 0, 0, 0);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(textRect, int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
}
