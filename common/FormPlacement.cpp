/*
 * Keeps a window's size and maximized state, but not its position, in an ini section named after
 * the form's object name. Both functions fall back to UserIni and do nothing without an ini or a
 * form.
 */
#include "common/FormPlacement.h"

#include "common/Common.h"
#include "platform/ini/IniFile.h"

void SaveFormPlacement(QWidget* form, platform::IniFile* ini)
{
    if (!ini) ini = UserIni.get();
    if (!ini || !form) return;
    const QString section = form->objectName();
    const Qt::WindowStates st = form->windowState();
    // Maximized or minimized: the size to come back to.
    QSize size = form->size();
    if ((st & (Qt::WindowMaximized | Qt::WindowMinimized)) && form->normalGeometry().isValid())
        size = form->normalGeometry().size();
    // Minimized wins when both flags are set, so such a form reopens normal.
    const int state = (st & Qt::WindowMinimized) ? 1 : (st & Qt::WindowMaximized) ? 2 : 0;
    ini->writeInteger(section, QStringLiteral("width"), size.width());
    ini->writeInteger(section, QStringLiteral("height"), size.height());
    ini->writeInteger(section, QStringLiteral("windowstate"), state);
}

void RestoreFormPlacement(QWidget* form, platform::IniFile* ini)
{
    if (!ini) ini = UserIni.get();
    if (!ini || !form) return;
    const QString section = form->objectName();
    // Missing keys default to the current size, so a first run changes nothing.
    const int w = ini->readInteger(section, QStringLiteral("width"), form->width());
    const int h = ini->readInteger(section, QStringLiteral("height"), form->height());
    // Resizing before maximizing gives the window its saved normal size to return to.
    form->resize(w, h);
    const int state = ini->readInteger(section, QStringLiteral("windowstate"), 0);
    // Anything but maximized opens normal (a minimized form would look lost).
    form->setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}
