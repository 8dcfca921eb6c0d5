#pragma once
// Size and state of a form in the user INI, section = the form's objectName:
// width, height, windowstate (0 normal, 1 minimized, 2 maximized).

#include <QWidget>

namespace platform { class IniFile; }

// Writes the placement to `ini` (UserIni when null; nothing without one).
// Raises platform::IniError when the file cannot be written.
void SaveFormPlacement(QWidget* form, platform::IniFile* ini = nullptr);
// Reads it back; missing sizes keep the current ones, a stored minimized
// state opens the form normal.
void RestoreFormPlacement(QWidget* form, platform::IniFile* ini = nullptr);
