#pragma once
// Interface translation. Every user-visible text has a numeric text id; the
// language file (LngIni) holds, per language section, the text of each id in
// the Encode form, optionally "caption;hint".
//
// Ids of widgets and actions are kept in the dynamic property "textId" (int,
// 0 = not translated); see setTextId. Column titles of item views are kept in
// the view's dynamic property "columnTextIds" (QStringList, one entry per
// model column, blank = not translated); TranslateForm sets the header text.

#include <QString>

class QObject;

inline constexpr const char* kTextIdProperty = "textId";
inline constexpr const char* kColumnTextIdsProperty = "columnTextIds";

// The text of `id` in the interface language. In "PL" a text other than "?" is
// returned as it is without reading the file; otherwise the language file is
// read, a missing key gives `text`, and a value is cut before its first ';'.
QString Translate(const QString& text, int id);
// Makes the platform widgets translate through Translate and follow
// UiLanguageCode (InstallProgramServices calls it; without it they show the
// Polish source texts).
void InstallTranslation();

// The decoded value of `id` in the interface language, both parts; false when
// the file, the section or the key is missing.
bool ReadLanguageText(int id, QString& value);

// The language file encoding: UTF-8 bytes, padded with a blank to an even
// count, blanks written as "_", each pair of bytes swapped. A "_" of the text
// is written as the byte 0xFF (which UTF-8 never uses) so it comes back as "_".
// Bytes are stored as characters of the Windows-1250 code page.
QString Encode(const QString& text);
// The reverse. Values written by older versions (characters taken as they
// are, or Latin-1) are read too. Bytes that are not valid UTF-8 give "".
// A single last character of an odd-length text is dropped.
QString Decode(const QString& text);

void setTextId(QObject* object, int id);
int textId(const QObject* object);
