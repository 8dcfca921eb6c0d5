/*
 * Keeps the program-wide settings and offers helpers for messages, pictures, packed files,
 * versions, texts, paper sizes and window heat loss. LoadZlibFile gets its bytes from
 * LoadZlibData, which reads a capped file and hands it to InflateZlib; LoadBitmapFromField and
 * IsNewerVersion likewise build on the picture loader and the version parser. InflateZlib reports
 * failure as a result code, while the loaders, GetTempDir and WindowUValue raise AppError, so
 * their callers must be ready for it. The globals have no lock here, and the temporary folder is
 * made once and shared by all callers.
 */
#include "common/Common.h"
#include "common/ZlibData.h"

#include "common/Translate.h"
#include "platform/image/Wmf.h"
#include "platform/ini/ExternalFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <cmath>
#include <limits>
#include <memory>
#include <zlib.h>

// C++ leaves the order of static initialisation between source files open, so another file's
// static initialiser must not rely on these globals.
QString UiLanguageCode = QStringLiteral("PL");
std::shared_ptr<platform::IniFile> LngIni;
std::shared_ptr<platform::IniFile> UserIni;
QString LoginUser;
QString LoginPassword;
QString UserFirstName;
QString UserLastName;
QString UserRole;
bool RollerShutterExtras = false;
const QStringList FxReservedNames = {
    "m2", "Szer", "Wys", "SzerRys", "WysRys", "mbo", "mbSzer", "mbWys",
    "Uw", "IloscSkOtw", "IloscSk", "tab", "info", "warning",
};

// ---- Message boxes ---------------------------------------------------------------

void ShowError(const QString& text)
{
    platform::messageService().show(platform::MessageIcon::Error, QStringLiteral("Error..."), text);
}

void ShowInfo(const QString& text)
{
    platform::messageService().show(platform::MessageIcon::Information, QStringLiteral("Information"), text);
}

void ShowWarning(const QString& text)
{
    platform::messageService().show(platform::MessageIcon::Warning, QStringLiteral("Warning"), text);
}

// ---- Fonts ---------------------------------------------------------------------------

int FontStyleToInt(const QFont& font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

// All four attributes are set, so a clear bit also switches its style off: 5 (1 + 4) gives bold
// and underlined and removes italic and strike-out.
void IntToFontStyle(int styles, QFont& font)
{
    font.setBold(styles & 1);
    font.setItalic(styles & 2);
    font.setUnderline(styles & 4);
    font.setStrikeOut(styles & 8);
}

// ---- Pictures ----------------------------------------------------------------------------

namespace {

bool jpegComplete(const QByteArray& b)
{
    // A JPEG stream that was cut short has no end-of-image marker; the decoder
    // would fill the missing part with grey instead of failing.
    return b.lastIndexOf(QByteArray("\xFF\xD9", 2)) > 2;
}

bool bmpComplete(const QByteArray& b)
{
    if (b.size() < 26) return false;
    // Little-endian, whatever the host's byte order. The cast to quint8 comes first because a
    // plain char may be signed, and a byte such as 0xFF would then spread its sign over the upper
    // bits.
    const auto u32 = [&](int at) {
        return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
               quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
    };
    const quint32 declared = u32(2);
    const quint32 offset = u32(10);
    // The declared file size, when given, and the pixel offset must lie within the data.
    if (offset >= quint32(b.size())) return false;
    // A declared size of 0 counts as not given. Up to two missing bytes are tolerated: with 1000
    // bytes at hand, 1002 passes and 1003 fails. The unsigned subtraction cannot wrap, because the
    // test before it has already accepted every size up to the data's own.
    return declared == 0 || declared <= quint32(b.size()) || declared - quint32(b.size()) <= 2;
}

} // namespace

// Picks the decoder by the blob's first bytes and decodes into a local image. An unknown format, a
// failed completeness check and a decoder failure all leave that image null and so end in an
// error; the caller's picture is assigned only after that test.
bool LoadPictureFromField(const QByteArray& blob, QImage& picture)
{
    if (blob.isEmpty()) return false;
    QImage img;
    if (blob.startsWith("\xFF\xD8")) {
        if (jpegComplete(blob)) img.loadFromData(blob, "JPEG");
    } else if (blob.startsWith("BM")) {
        if (bmpComplete(blob)) img.loadFromData(blob, "BMP");
    } else if (blob.startsWith("\x89PNG")) {
        img.loadFromData(blob, "PNG");
    } else if (platform::looksLikeWmf(blob) || platform::looksLikeEmf(blob)) {
        // Windows metafiles are drawn; enhanced metafiles cannot be shown here,
        // and neither can a Windows metafile that does not read.
        if (platform::looksLikeWmf(blob)) img = platform::readWmf(blob);
        if (img.isNull())
            throw AppError(Translate(QStringLiteral("Obrazów WMF/EMF nie można tu wyświetlić."), kTxtPictureMetafile));
    }
    if (img.isNull())
        throw AppError(Translate(QStringLiteral("Obraz jest uszkodzony lub ma nieobsługiwany format."),
                                 kTxtPictureCorrupt));
    picture = img;
    return true;
}

bool LoadBitmapFromField(const QByteArray& blob, QImage& bitmap)
{
    QImage picture;
    if (!LoadPictureFromField(blob, picture)) return false;
    bitmap = picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

// ---- Files and versions -------------------------------------------------------------------

QByteArray LoadZlibData(const QString& fileName, qint64 maxSize)
{
    // A regular file only, checked before it is opened, and never more than
    // the cap, neither packed nor inflated.
    QByteArray in;
    switch (platform::readExternalFile(fileName, maxSize, in)) {
    case platform::ExternalFileError::None: break;
    case platform::ExternalFileError::TooLarge:
        throw AppError(Translate(QStringLiteral("Rozpakowane dane są za duże: %1"), kTxtZlibTooLarge).arg(fileName));
    default:
        throw AppError(Translate(QStringLiteral("Nie można otworzyć pliku: %1"), kTxtFileOpen).arg(fileName));
    }
    QByteArray out;
    switch (InflateZlib(in, maxSize, out)) {
    case ZlibResult::Ok: return out;
    case ZlibResult::TooLarge:
        throw AppError(Translate(QStringLiteral("Rozpakowane dane są za duże: %1"), kTxtZlibTooLarge).arg(fileName));
    default:
        throw AppError(Translate(QStringLiteral("Plik jest uszkodzony lub niekompletny: %1"), kTxtZlibCorrupt)
                           .arg(fileName));
    }
}

// Works in two passes: the first inflates into a scratch buffer to count the bytes and check the
// stream, the second into a buffer of exactly that size. A small input that would expand
// enormously is thus refused before memory is set aside for its result. The output is assigned
// only on success.
ZlibResult InflateZlib(const QByteArray& in, qint64 maxSize, QByteArray& out, qint64* offset)
{
    if (offset) *offset = 0;
    // A zlib stream opens with a header of two bytes: deflate, a window of at
    // most 32 KiB, a check that makes the pair a multiple of 31.
    const auto* b = reinterpret_cast<const unsigned char*>(in.constData());
    // The size test must stay first, as the others read two bytes. The common pair 0x78 0x9C
    // passes: method 8, window code 7, and 30876 = 31 * 996.
    if (in.size() < 2 || (b[0] & 0x0F) != 8 || (b[0] >> 4) > 7 || ((b[0] << 8) | b[1]) % 31 != 0)
        return ZlibResult::NotZlib;

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return ZlibResult::Damaged;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    // Counting: the bytes go through a small buffer and are dropped.
    char scratch[64 * 1024];
    qint64 total = 0;
    ZlibResult r = ZlibResult::Ok;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(scratch);
        zs.avail_out = sizeof scratch;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 got = qint64(sizeof scratch) - zs.avail_out;
        total += got;
        // Checked after each chunk, so counting stops at most 64 KiB past the limit. Exactly
        // maxSize bytes are still accepted.
        if (total > maxSize) {
            r = ZlibResult::TooLarge;
            break;
        }
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR only says that this call made no progress, so it is left to the cut-short
        // test below.
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            r = ZlibResult::Damaged;
            break;
        }
        // No progress with the input used up: the stream was cut short.
        if (zs.avail_in == 0 && got == 0) {
            r = ZlibResult::CutShort;
            break;
        }
    }
    if (r == ZlibResult::Ok && zs.avail_in != 0) r = ZlibResult::DataAfterEnd;
    // Must be read before inflateReset, which clears total_in. For DataAfterEnd it is the index of
    // the first byte behind the stream.
    if (offset) *offset = qint64(zs.total_in);
    // avail_out is a uInt, so the single call of the second pass could not take a larger result,
    // even where maxSize allows one.
    if (r != ZlibResult::Ok || total > qint64(std::numeric_limits<uInt>::max())) {
        inflateEnd(&zs);
        return r != ZlibResult::Ok ? r : ZlibResult::TooLarge;
    }
    // Keeping: the same stream again, into a buffer of the size just counted.
    QByteArray data(total, Qt::Uninitialized);
    inflateReset(&zs);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(data.data());
    zs.avail_out = static_cast<uInt>(total);
    const int rc = inflate(&zs, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && zs.avail_out == 0;
    inflateEnd(&zs);
    if (!whole) return ZlibResult::Damaged;
    out = std::move(data);
    return ZlibResult::Ok;
}

void LoadZlibFile(const QString& fileName, QIODevice& stream, qint64 maxSize)
{
    // Everything is inflated before the first write, so an unreadable, damaged or oversized file
    // leaves the stream untouched.
    const QByteArray out = LoadZlibData(fileName, maxSize);
    if (stream.write(out) != out.size())
        throw AppError(Translate(QStringLiteral("Plik jest uszkodzony lub niekompletny: %1"), kTxtZlibCorrupt).arg(fileName));
    stream.seek(0);
}

bool IsPriceListFileName(const QString& name)
{
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.')) || name.trimmed() != name)
        return false;
    // Without separators and colons the name cannot carry a folder or a drive. Format characters,
    // such as the right-to-left override, are invisible and can make an extension look like
    // another.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format)
            return false;
    const QString ext = name.section(QLatin1Char('.'), -1).toUpper();
    // section() returns the whole text when there is no dot, so without the test for one a file
    // named just CEN would get past the extension check.
    return name.contains(QLatin1Char('.')) && name.size() > 4 && (ext == QLatin1String("CEN") || ext == QLatin1String("XML"));
}

void ParseVersion(const QString& text, int& major, int& minor, int& release)
{
    major = minor = release = 0;
    QString rest = text.trimmed();
    int* parts[3] = {&major, &minor, &release};
    for (int i = 0; i < 3; ++i) {
        QString part;
        if (i < 2) {
            const int dot = rest.indexOf('.');
            part = dot < 0 ? rest : rest.left(dot);
            rest = dot < 0 ? QString() : rest.mid(dot + 1);
        } else {
            part = rest;
        }
        bool ok = false;
        const int v = part.toInt(&ok, 10);
        if (!ok) return;
        *parts[i] = v;
        if (i < 2 && rest.isNull()) return;
    }
}

// Parts are compared as numbers, so 5.10.0 is newer than 5.9.3. Equal versions give false, and a
// text that does not start with a number counts as 0.0.0.
bool IsNewerVersion(const QString& current, const QString& candidate)
{
    int a[3], b[3];
    ParseVersion(current, a[0], a[1], a[2]);
    ParseVersion(candidate, b[0], b[1], b[2]);
    return std::lexicographical_compare(a, a + 3, b, b + 3);
}

QString FileNameFromUrl(const QString& url)
{
    // A query stays in the result, and an address ending in "/" gives an empty name.
    const int slash = url.lastIndexOf('/');
    return slash < 0 ? url : url.mid(slash + 1);
}

QString GetTempDir()
{
    // Made once, on first use: mkdtemp's exclusive creation under a name no
    // one can guess, owner-only, so no one else can read what the program puts
    // there or plant a link under a name it will write. The folder goes with
    // everything in it when the program ends.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("ZORVA500-XXXXXX")));
        if (d->isValid())
            QFile::setPermissions(d->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return d;
    }();
    // The lambda runs only once, so after a failure every later call raises as well.
    if (!dir->isValid())
        throw AppError(QStringLiteral("Cannot create a temporary folder in %1: %2").arg(QDir::tempPath(), dir->errorString()));
    QString t = dir->path();
    if (!t.endsWith('/')) t += '/';
    return t;
}

QString GetSpecialFolder(int csidl)
{
    switch (csidl) {
    case CSIDL_APPDATA: return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case CSIDL_PERSONAL: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    default: return QString();
    }
}

QString NewGuidString()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull()) return QString();
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// ---- Texts --------------------------------------------------------------------------------

QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker)
{
    const int s = text.indexOf(startMarker);
    if (s < 0) return QString();
    const int from = s + startMarker.size();
    const int e = text.indexOf(endMarker, from);
    if (e < 0) return QString();
    return text.mid(from, e - from);
}

int IndexOfText(const QStringList& items, const QString& text)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString JoinStrings(const QStringList& items, const QString& separator)
{
    QString out;
    for (const QString& item : items) out += item + separator;
    if (!out.isEmpty()) out.chop(1);
    return out;
}

TStr SplitString(const QString& text, const QString& separator)
{
    TStr out;
    // An empty separator would be found again and again without moving forward, and the loop below
    // would never end; the text is one piece instead.
    if (separator.isEmpty()) {
        if (!text.isEmpty()) out << text;
        return out;
    }
    int from = 0;
    for (int at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, from)) {
        out << text.mid(from, at - from);
        from = at + separator.size();
    }
    // "a;;b;" split at ";" gives "a", "" and "b": an empty piece between separators is kept, one
    // at the end is not.
    if (from < text.size()) out << text.mid(from);
    return out;
}

QString DocumentKindText(TTypDok kind)
{
    switch (kind) {
    case tdOferta: return Translate(QStringLiteral("?"), 22);
    case tdZamowienie:
    case tdZamUslug: return Translate(QStringLiteral("?"), 189);
    case tdZlecenie: return Translate(QStringLiteral("?"), 250);
    case tdFaktura: return Translate(QStringLiteral("?"), 411);
    case tdWz: return Translate(QStringLiteral("?"), 515);
    case tdUmowa: return Translate(QStringLiteral("Umowa"), kTxtUmowa);
    }
    // Reached only by a number outside the enumeration.
    return QString();
}

// ---- Printer ------------------------------------------------------------------------------

bool SetPrinterPaper(QPagedPaintDevice& printer, int paperSize)
{
    struct Entry { int code; QPageSize::PageSizeId id; };
    static const Entry table[] = {
        {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {4, QPageSize::Ledger},
        {5, QPageSize::Legal}, {7, QPageSize::Executive}, {8, QPageSize::A3},
        {9, QPageSize::A4}, {10, QPageSize::A4}, {11, QPageSize::A5},
        {12, QPageSize::B4}, {13, QPageSize::B5}, {20, QPageSize::Envelope10},
        {27, QPageSize::EnvelopeDL}, {28, QPageSize::EnvelopeC5}, {29, QPageSize::EnvelopeC3},
        {30, QPageSize::EnvelopeC4}, {31, QPageSize::EnvelopeC6}, {66, QPageSize::A2},
        {70, QPageSize::A6},
    };
    // Codes 9 and 10 both select A4. A listed code still gives false when the device refuses the
    // size.
    for (const Entry& e : table)
        if (e.code == paperSize) return printer.setPageSize(QPageSize(e.id));
    return false;
}

// ---- Thermal transmittance ------------------------------------------------------------------

double WindowUValue(double width, double height, double frameWidth, double mullionWidth,
                    double Uf, double Um, double Ug, double psi,
                    double verticalMullions, double horizontalMullions)
{
    // The negated comparisons also catch NaN, which a plain test for zero or less would let
    // through to the division by Aw.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        throw AppError(Translate(QStringLiteral("Błąd formuły Uw: szerokość i wysokość okna muszą być większe od zera."),
                                 kTxtUwSize));
    const double t = height - 2 * frameWidth;
    // The top and bottom bars take the full width and the side bars only the height between them,
    // so no corner is counted twice.
    const double Af = (2 * width * frameWidth + 2 * frameWidth * t) / 1000000.0;
    const double Amv = t * mullionWidth * verticalMullions / 1000000.0;
    // The glass width left over, all panes together; horizontal mullions run across this width
    // only, so crossings belong to the vertical ones.
    const double r = width - 2 * frameWidth - mullionWidth * verticalMullions;
    const double Amh = mullionWidth * r * horizontalMullions / 1000000.0;
    const double Aw = width * height / 1000000.0;
    const double Ag = Aw - (Amh + Af + Amv);
    // Length of the glass edge, where psi applies; each mullion adds two edges. For a 1000 x 1000
    // window with frame 100 and one vertical mullion of 100, t is 800 and r is 700, so lg = 3.0 +
    // 1.6 = 4.6 m, the outline of two panes of 350 x 800.
    const double lg = (2 * r + 2 * (t - mullionWidth * horizontalMullions)) / 1000.0 +
                      verticalMullions * 2 * t / 1000.0 + horizontalMullions * 2 * r / 1000.0;
    return (Uf * Af + Um * Amv + Um * Amh + Ug * Ag + psi * lg) / Aw;
}
