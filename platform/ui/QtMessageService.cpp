/*
 * Shows messages and questions as modal QMessageBox windows. show() and ask() translate their
 * arguments to Qt's values and go through exec(), which runs the box's own event loop until the
 * user answers; ask() then translates the pressed button back. That loop delivers events, so other
 * handlers can run before either call returns.
 */
#include "platform/ui/QtMessageService.h"

#include <QApplication>
#include <QPushButton>

namespace platform {

namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(MessageAnswer a)
{
    switch (a) {
    case MessageAnswer::Ok: return QMessageBox::Ok;
    case MessageAnswer::Cancel: return QMessageBox::Cancel;
    case MessageAnswer::Yes: return QMessageBox::Yes;
    case MessageAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

int exec(QMessageBox::Icon icon, const QString& caption, const QString& text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(icon, caption, messageBoxText(text), buttons, QApplication::activeWindow());
    // Above stay-on-top windows, like the wait window.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setDefaultButton(def);
    // What a message names (a file, an address to open by hand) can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    return box.exec();
}

} // namespace

QString messageBoxText(const QString& text)
{
    QString t = text;
    // The pair goes first: the other way round, "a\r\nb" would get two line breaks instead of one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void QtMessageService::show(MessageIcon icon, const QString& caption, const QString& text)
{
    exec(toQt(icon), caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

MessageAnswer QtMessageService::ask(MessageIcon icon, const QString& caption, const QString& text,
                                    MessageButtons buttons, MessageAnswer defaultAnswer)
{
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    switch (buttons) {
    case MessageButtons::Ok: b = QMessageBox::Ok; break;
    case MessageButtons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MessageButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case MessageButtons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    const int r = exec(toQt(icon), caption, text, b, toQt(defaultAnswer));
    switch (r) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Ok: return MessageAnswer::Ok;
    // A pressed Cancel ends here too. YesNo offers no Cancel, so leaving that box counts as No. In
    // a box with Ok alone, Qt takes Escape for that button, which is answered above.
    default: break;
    }
    // Escape or closing the box.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

void installQtMessageService()
{
    // setMessageService does not own what it gets, so the object is static and stays alive until
    // the program exits. A repeated call installs the same object.
    static QtMessageService service;
    setMessageService(&service);
}

} // namespace platform
