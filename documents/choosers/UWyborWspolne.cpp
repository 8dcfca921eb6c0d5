/*
 * Keeps a chooser's size in the user INI and gives the choosers a common grid column and Enter
 * handling. The size is stored under the form's objectName, so that name must be set before
 * reading and stay the same until writing.
 */
#include "documents/choosers/UWyborWspolne.h"

#include "common/Common.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"

#include <QPushButton>

void CzytajRozmiarWyboru(QWidget* form)
{
    if (!UserIni) return;
    const QString s = form->objectName();
    const int w = UserIni->readInteger(s, QStringLiteral("width"), form->width());
    const int h = UserIni->readInteger(s, QStringLiteral("height"), form->height());
    // Both values must lie between 51 and 9999 or neither is used: a stored 820 x 20 leaves the
    // form as it is.
    if (w > 50 && h > 50 && w < 10000 && h < 10000) form->resize(w, h);
}

void ZapiszRozmiarWyboru(QWidget* form)
{
    if (!UserIni) return;
    try {
        UserIni->writeInteger(form->objectName(), QStringLiteral("width"), form->width());
        UserIni->writeInteger(form->objectName(), QStringLiteral("height"), form->height());
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

platform::GridColumn KolumnaWyboru(const QString& field, const QString& title, int textId, int width, bool pytajnik)
{
    platform::GridColumn c;
    c.field = field;
    c.title = title;
    c.titleId = textId;
    c.width = width;
    // Without pytajnik a blank value gets no special display text.
    if (pytajnik) c.displayText = platform::GridColumn::questionWhenBlank();
    return c;
}

void WybierzEnterem(platform::DataGrid* grid, QPushButton* wybierz)
{
    // The grid takes Enter itself, so the dialog's default button never sees it.
    platform::connectGuarded(grid, &platform::DataGrid::enterPressed, wybierz, &QPushButton::click);
}
