#include "common/Translate.h"
#include "platform/ui/UiText.h"

#include "common/Common.h"
#include "platform/ini/IniFile.h"

#include <QObject>
#include <QStringDecoder>
#include <QVariant>

namespace {

// Windows-1250: characters of the bytes 0x80..0xFF (0 = undefined byte).
const char16_t kCp1250High[128] = {
    0x20AC, 0, 0x201A, 0, 0x201E, 0x2026, 0x2020, 0x2021, 0, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

constexpr unsigned char kUnderscoreByte = 0xFF;

QChar byteToChar(unsigned char b)
{
    if (b < 0x80) return QChar(b);
    const char16_t c = kCp1250High[b - 0x80];
    return c ? QChar(c) : QChar(b);   // undefined bytes as their Latin-1 character
}

// The byte a stored character stands for: Windows-1250 first, then Latin-1.
bool charToByte(QChar c, unsigned char& b)
{
    const char16_t u = c.unicode();
    if (u < 0x80) { b = static_cast<unsigned char>(u); return true; }
    for (int i = 0; i < 128; ++i)
        if (kCp1250High[i] == u) { b = static_cast<unsigned char>(0x80 + i); return true; }
    if (u <= 0xFF) { b = static_cast<unsigned char>(u); return true; }
    return false;
}

} // namespace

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
    if (UiLanguageCode == QLatin1String("PL") && text != QLatin1String("?"))
        return text;
    QString value;
    if (!ReadLanguageText(id, value)) return text;
    const int semi = value.indexOf(';');
    return semi >= 0 ? value.left(semi) : value;
}

void setTextId(QObject* object, int id)
{
    object->setProperty(kTextIdProperty, id);
}

int textId(const QObject* object)
{
    return object->property(kTextIdProperty).toInt();
}

namespace {
// The platform widgets translate through the program's language file.
[[maybe_unused]] const bool g_platformTranslator =
    (platform::setTranslator([](const QString& text, int id) { return Translate(text, id); }),
     platform::setLanguageSource([] { return UiLanguageCode; }), true);
}  // namespace
