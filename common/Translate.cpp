/*
 * Looks up the program's texts by number in the language file and lends that lookup to the
 * platform widgets. Translate goes through ReadLanguageText, which finds the entry for the current
 * language and runs it through Decode; without an entry the source text is shown. Encode produces
 * the stored form. LngIni and UiLanguageCode are shared state read at the time of a call, so a
 * change shows at the next lookup.
 */
#include "common/Translate.h"
#include "platform/ui/UiText.h"

#include "common/Common.h"
#include "platform/ini/Cp1250.h"
#include "platform/ini/IniFile.h"

#include <QObject>
#include <QStringDecoder>
#include <QVariant>

namespace {

constexpr unsigned char kUnderscoreByte = 0xFF;

QChar byteToChar(unsigned char b)
{
    const char16_t c = platform::cp1250ToUnicode(b);
    return c ? QChar(c) : QChar(b);   // undefined bytes as their Latin-1 character
}

// The byte a stored character stands for: Windows-1250 first, then Latin-1.
bool charToByte(QChar c, unsigned char& b)
{
    const char16_t u = c.unicode();
    if (const int cp = platform::unicodeToCp1250(u); cp >= 0) { b = static_cast<unsigned char>(cp); return true; }
    if (u <= 0xFF) { b = static_cast<unsigned char>(u); return true; }
    return false;
}

} // namespace

// Swaps the bytes of each UTF-8 pair and writes a blank as "_": "Ab c" becomes "bAc_". A real
// underscore travels as 0xFF, a byte UTF-8 does not use.
QString Encode(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes)
        if (c == '_') c = static_cast<char>(kUnderscoreByte);
    if (bytes.size() % 2) bytes.append(' ');
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        for (unsigned char b : {static_cast<unsigned char>(bytes[i + 1]), static_cast<unsigned char>(bytes[i])})
            out += b == ' ' ? QChar('_') : byteToChar(b);
    }
    return out;
}

// Returns a null string when a character has no byte or the bytes are not UTF-8; an unpaired last
// character is ignored.
QString Decode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        for (QChar c : {text[i + 1], text[i]}) {
            unsigned char b;
            if (c == '_') b = ' ';
            else if (!charToByte(c, b)) return QString();
            bytes.append(static_cast<char>(b));
        }
    }
    // Must precede the decoding, as 0xFF would be an error there.
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) == kUnderscoreByte) c = '_';
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(bytes);
    return utf8.hasError() ? QString() : out;
}

bool ReadLanguageText(int id, QString& value)
{
    if (!LngIni) return false;
    const QString key = QString::number(id);
    if (!LngIni->valueExists(UiLanguageCode, key)) return false;
    value = Decode(LngIni->readString(UiLanguageCode, key));
    return true;
}

QString Translate(const QString& text, int id)
{
    // Source texts are Polish and need no lookup, except "?", which stands for the entry's text.
    if (UiLanguageCode == QLatin1String("PL") && text != QLatin1String("?"))
        return text;
    QString value;
    if (!ReadLanguageText(id, value)) return text;
    // Only the part before the first semicolon is the text.
    const int semi = value.indexOf(';');
    if (semi >= 0) value.truncate(semi);
    // The blank the file pads a text of an odd length with is no part of it:
    // a text ends in a blank only where its source text does.
    if (!text.endsWith(QLatin1Char(' ')))
        while (value.endsWith(QLatin1Char(' '))) value.chop(1);
    return value;
}

void setTextId(QObject* object, int id)
{
    object->setProperty(kTextIdProperty, id);
}

// An object without the property gives 0.
int textId(const QObject* object)
{
    return object->property(kTextIdProperty).toInt();
}

void InstallTranslation()
{
    // The platform widgets translate through the program's language file.
    platform::setTranslator([](const QString& text, int id) { return Translate(text, id); });
    platform::setLanguageSource([] { return UiLanguageCode; });
}
