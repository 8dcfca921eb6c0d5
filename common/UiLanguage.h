#pragma once
// The interface language of the running program: the language-file section
// (UiLanguageCode), the program's locale (month and day names, Qt's own date
// widgets) and Qt's own translations (buttons of question boxes, file and
// input dialogs), switched together.

#include <QLocale>
#include <QString>

// The locale of an interface language code ("PL", "EN", "CZ", "SK", "DE" ...):
// the language named by the code, in its home country; an unknown code gives
// English.
QLocale LocaleOfLanguage(const QString& code);

// Sets UiLanguageCode to `code`, makes its locale the default and installs Qt's
// translations for it in place of the ones installed before (English needs
// none). Returns false when Qt has no translation for the language; the
// language and locale are set all the same. Main thread only.
bool SetUiLanguage(const QString& code);
