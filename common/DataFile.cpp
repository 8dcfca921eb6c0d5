/*
 * Builds and parses a byte stream of tagged records held in memory, and decodes the pictures such
 * records can carry. The typed writers emit a header through writeHeader, then the payload, both
 * landing at the shared position m_pos. Reading mirrors this: ReadHeader yields type, tag and
 * size, and the caller hands that size to the matching reader or to Skip, which moves m_pos past
 * the payload. A damaged header is remembered in m_blad and stops ReadHeader until Clear or
 * SetData. Pictures keep their encoded bytes beside the decoded image, and both decoders obey one
 * process-wide pixel limit.
 */
#include "common/DataFile.h"
#include "platform/ini/ExternalFile.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace {

// Files larger than this are not read into memory.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// The decoders refuse only what is greater than this, so 8192 x 8192 (67,108,864 pixels) is just
// accepted. Being atomic, it can be changed while another thread decodes.
std::atomic<std::int64_t> g_maxPixels{std::int64_t(64) * 1024 * 1024};

// Shifting the unsigned value fixes the byte order whatever the host uses: 258 (0x0102) as four
// bytes becomes 02 01 00 00. The caller supplies sizeof(T) bytes of room.
template <typename T>
void putLE(char* out, T v)
{
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Inverse of putLE. The bytes are assembled in the unsigned type and converted at the end, so FF
// FF FF FF read as std::int32_t gives -1. The caller must have checked that sizeof(T) bytes are
// there.
template <typename T>
T getLE(const unsigned char* in)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(in[i]) << (8 * i);
    return static_cast<T>(u);
}

// Lossy above U+00FF: "é" (U+00E9) is kept as E9, but "ą" (U+0105) becomes 05 and cannot be
// recovered. A negative maxLen means no limit.
QByteArray lowBytes(const QString& s, int maxLen = -1)
{
    qsizetype n = s.size();
    if (maxLen >= 0 && n > maxLen)
        n = maxLen;
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<char>(s.at(i).unicode() & 0xFF);
    return out;
}

// Goes by signatures alone. Data under four bytes answers false and is left to the other format
// checks in setFromFileData.
bool looksLikeMetafile(const QByteArray& d)
{
    if (d.size() >= 4) {
        const auto* u = reinterpret_cast<const unsigned char*>(d.constData());
        // Placeable WMF
        if (u[0] == 0xD7 && u[1] == 0xCD && u[2] == 0xC6 && u[3] == 0x9A)
            return true;
        // Plain WMF header (type 1 or 2, header size 9 words)
        if ((u[0] == 1 || u[0] == 2) && u[1] == 0 && u[2] == 9 && u[3] == 0)
            return true;
        // EMF: record type 1 and the " EMF" signature at offset 40
        if (d.size() >= 44 && u[0] == 1 && u[1] == 0 && u[2] == 0 && u[3] == 0
            && d.mid(40, 4) == QByteArray(" EMF"))
            return true;
    }
    return false;
}

// ---- JPEG through libjpeg: errors jump back instead of exiting ----------

struct JpegErr {
    // Must stay the first member: jpegErrorExit receives a pointer to this part and casts it to
    // the whole JpegErr.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg relies on error_exit not returning, so control leaves by longjmp. The text is formatted
// beforehand because the landing point destroys cinfo before it uses the message.
extern "C" void jpegErrorExit(j_common_ptr cinfo)
{
    auto* e = reinterpret_cast<JpegErr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

extern "C" void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // Warnings (level -1) are counted by libjpeg itself; nothing is printed.
    if (level < 0)
        cinfo->err->num_warnings++;
}

// Replaces libjpeg's default, which prints to stderr.
extern "C" void jpegOutputMessage(j_common_ptr) {}

// Progressive files can hold a great many scans, each a pass over the whole
// image; a bound keeps a hostile file from taking minutes.
constexpr int kMaxJpegScans = 200;

// Called by libjpeg while it decodes. Scan 200 still passes; scan 201 goes through error_exit and
// so ends the decode like any other fault, by the jump back into jpegDecodeInto.
extern "C" void jpegProgress(j_common_ptr cinfo)
{
    // The common pointer may stand for a compressor too, and the cast below holds only for a
    // decompressor.
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxJpegScans) {
            cinfo->err->msg_code = JERR_NOTIMPL;
            (*cinfo->err->error_exit)(cinfo);
        }
    }
}

// Decodes into `img` (allocated before the jump point, so a jump skips no
// destructor). Answers false with the decoder's message on any fault.
bool jpegDecodeInto(const QByteArray& data, QImage& img, std::vector<unsigned char>& row,
                    QString& why)
{
    jpeg_decompress_struct cinfo;
    JpegErr err;
    jpeg_progress_mgr progress;
    // If jpeg_create_decompress itself fails early, the cleanup after the jump finds a null memory
    // manager here and has nothing to free.
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&progress, 0, sizeof progress);
    err.message[0] = 0;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegEmitMessage;
    err.pub.output_message = jpegOutputMessage;

    // Errors raised by the libjpeg calls below land here with a nonzero result. The jump point has
    // to exist before the decompressor is created, because creation can already fail.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        why = QString::fromLatin1(err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Has to follow creation: jpeg_create_decompress clears the struct apart from a few fields
    // such as err, so an earlier assignment would be lost.
    progress.progress_monitor = jpegProgress;
    cinfo.progress = &progress;
    // Consulted by libjpeg's memory manager when it plans whole-image buffers, such as the
    // coefficient arrays of progressive files. The field is reachable only after creation has set
    // up cinfo.mem.
    cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);

    // The header gives the dimensions before the large buffers are allocated, so this is the place
    // to refuse. The product is taken in 64 bits to avoid overflow.
    const std::int64_t pixels = std::int64_t(cinfo.image_width) * cinfo.image_height;
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || pixels > g_maxPixels.load()) {
        jpeg_destroy_decompress(&cinfo);
        why = QStringLiteral("JPEG image too large or empty");
        return false;
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so both are requested as CMYK and
    // the row loop below does the last step.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.out_color_space = cmyk ? JCS_CMYK : (gray ? JCS_GRAYSCALE : JCS_RGB);
    jpeg_start_decompress(&cinfo);

    const int w = static_cast<int>(cinfo.output_width);
    const int h = static_cast<int>(cinfo.output_height);
    const int comps = cinfo.output_components;
    if (w <= 0 || h <= 0 || (comps != 1 && comps != 3 && comps != 4)) {
        jpeg_destroy_decompress(&cinfo);
        why = QStringLiteral("unsupported JPEG layout");
        return false;
    }
    img = QImage(w, h, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (img.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        why = QStringLiteral("out of memory");
        return false;
    }
    row.resize(size_t(w) * size_t(comps));
    // Adobe files store the inks inverted, with 255 meaning no ink, which is the form the formula
    // below needs. Without the marker the values are flipped first.
    const bool adobeInverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, since jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rp = row.data();
        if (jpeg_read_scanlines(&cinfo, &rp, 1) != 1)
            break;
        // QImage pads its rows to a multiple of four bytes, so a grayscale row cannot be found by
        // multiplying y by the width.
        uchar* dst = img.scanLine(y);
        if (gray) {
            std::memcpy(dst, row.data(), size_t(w));
        } else if (comps == 3) {
            auto* px = reinterpret_cast<QRgb*>(dst);
            for (int x = 0; x < w; ++x)
                px[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        } else {
            auto* px = reinterpret_cast<QRgb*>(dst);
            for (int x = 0; x < w; ++x) {
                int c = row[4 * x], m = row[4 * x + 1], yy = row[4 * x + 2], k = row[4 * x + 3];
                if (!adobeInverted) {
                    c = 255 - c; m = 255 - m; yy = 255 - yy; k = 255 - k;
                }
                // Each channel is what its ink lets through, scaled by black. Without the Adobe
                // marker, c = 100 and k = 0 flip to 155 and 255, giving red 155; k = 255 flips to
                // 0 and gives black whatever the other inks are.
                px[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
            }
        }
    }
    // If the loop stopped before the last row, this call raises an error and jumps, so an
    // incomplete read is reported as a failure.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// An empty result means that Qt could not write the image; setFromImage tests for it.
QByteArray encodeBmp(const QImage& img)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImage src = img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32)
                                       : img.convertToFormat(QImage::Format_RGB32);
    if (!src.save(&buf, "BMP"))
        return {};
    return out;
}

TDataFileBlad pictureError(int id, const QString& text, const QString& detail)
{
    return TDataFileBlad{id, text, detail};
}

} // namespace

// ---------------------------------------------------------------------------

TDataFileError::TDataFileError(TDataFileBlad b)
    : std::runtime_error((b.tekst + QStringLiteral(" ") + b.szczegoly).toStdString()),
      m_blad(std::move(b))
{
}

// ---- StoredPicture ---------------------------------------------------------

std::int64_t StoredPicture::maxPixels() { return g_maxPixels.load(); }
// Zero and negative limits become 1, so only a single-pixel picture would then pass.
void StoredPicture::setMaxPixels(std::int64_t n) { g_maxPixels.store(n > 0 ? n : 1); }

void StoredPicture::clear()
{
    m_data.clear();
    m_image = QImage();
    m_format = Format::None;
}

QImage StoredPicture::decodeJpeg(const QByteArray& data, QString* why)
{
    QImage img;
    std::vector<unsigned char> row;
    QString reason;
    if (data.isEmpty()) {
        if (why)
            *why = QStringLiteral("empty JPEG data");
        return {};
    }
    // On failure img may already be allocated and partly filled, so a fresh null image is returned
    // instead of it.
    if (!jpegDecodeInto(data, img, row, reason)) {
        if (why)
            *why = reason;
        return {};
    }
    return img;
}

QImage StoredPicture::decodeBmp(const QByteArray& data, QString* why)
{
    // Check the dimensions in the header before Qt allocates the pixels.
    const auto* u = reinterpret_cast<const unsigned char*>(data.constData());
    // 26 bytes reach exactly to the end of the 32-bit height at offset 22, so the header reads
    // below stay inside the data.
    if (data.size() < 26 || u[0] != 'B' || u[1] != 'M') {
        if (why)
            *why = QStringLiteral("not a BMP file");
        return {};
    }
    // The header's own size selects the layout: 12 means the old core header with unsigned 16-bit
    // dimensions, anything else is read as signed 32-bit ones.
    const std::uint32_t hdr = getLE<std::uint32_t>(u + 14);
    std::int64_t w = 0, h = 0;
    if (hdr == 12) {
        w = getLE<std::uint16_t>(u + 18);
        h = getLE<std::uint16_t>(u + 20);
    } else if (data.size() >= 26) {
        w = getLE<std::int32_t>(u + 18);
        h = getLE<std::int32_t>(u + 22);
    }
    if (w < 0)
        w = -w;
    // A negative height marks rows stored top to bottom, so only the magnitude counts. In 64 bits
    // even -2147483648 can be negated, and the product of two such sides, 2^62, still fits.
    if (h < 0)
        h = -h;
    if (w == 0 || h == 0 || w * h > g_maxPixels.load()) {
        if (why)
            *why = QStringLiteral("BMP image too large or empty");
        return {};
    }
    QImage img;
    if (!img.loadFromData(data, "BMP")) {
        if (why)
            *why = QStringLiteral("invalid BMP data");
        return {};
    }
    return img;
}

// The old picture is dropped first, whatever the outcome. An empty payload is a valid empty
// picture: the answer is true and the format stays None.
bool StoredPicture::setStoredData(const QByteArray& payload, TDataFileBlad* blad)
{
    clear();
    if (payload.isEmpty())
        return true;
    m_data = payload;
    QString why;
    // One byte picks the decoder; decodeBmp then checks the full "BM" signature. The format is set
    // before decoding, so it stays set for bytes that fail to decode.
    if (payload.at(0) == 'B') {
        m_format = Format::Bmp;
        m_image = decodeBmp(payload, &why);
    } else {
        m_format = Format::Jpeg;
        m_image = decodeJpeg(payload, &why);
    }
    if (m_image.isNull()) {
        if (blad)
            *blad = pictureError(kTxtPictureFormat, QStringLiteral("Nieobsługiwany format obrazu."), why);
        return false;
    }
    return true;
}

// Unlike setStoredData, this replaces the current picture only on success; a refused file leaves
// bytes, image and format as they were.
bool StoredPicture::setFromFileData(const QByteArray& fileData, TDataFileBlad* blad)
{
    if (looksLikeMetafile(fileData)) {
        if (blad)
            *blad = pictureError(kTxtDataFileMetafile,
                                 QStringLiteral("Obrazy WMF/EMF nie mogą być tu wyświetlone. "
                                                "Zapisz obraz jako JPEG, BMP lub PNG."),
                                 QString());
        return false;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(fileData.constData());
    QString why;
    // Data with a BMP or JPEG signature is judged by its own decoder alone; a failure there is not
    // retried through QImageReader.
    if (fileData.size() >= 2 && u[0] == 'B' && u[1] == 'M') {
        QImage img = decodeBmp(fileData, &why);
        if (!img.isNull()) {
            m_data = fileData;
            m_image = img;
            m_format = Format::Bmp;
            return true;
        }
    } else if (fileData.size() >= 3 && u[0] == 0xFF && u[1] == 0xD8 && u[2] == 0xFF) {
        QImage img = decodeJpeg(fileData, &why);
        if (!img.isNull()) {
            m_data = fileData;
            m_image = img;
            m_format = Format::Jpeg;
            return true;
        }
    } else {
        // Any other format Qt can read is converted to BMP, which every reader
        // of the stored pictures understands.
        QBuffer buf;
        // Has to come before open(), because QBuffer ignores setData while it is open.
        buf.setData(fileData);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        const QSize sz = reader.size();
        if (sz.isValid() && std::int64_t(sz.width()) * sz.height() > g_maxPixels.load()) {
            why = QStringLiteral("image too large");
        } else {
            QImage img = reader.read();
            if (!img.isNull() && setFromImage(img))
                return true;
            why = reader.errorString();
        }
    }
    if (blad)
        *blad = pictureError(kTxtPictureFormat, QStringLiteral("Nieobsługiwany format obrazu."), why);
    return false;
}

bool StoredPicture::setFromImage(const QImage& img)
{
    if (img.isNull())
        return false;
    QByteArray bmp = encodeBmp(img);
    if (bmp.isEmpty())
        return false;
    m_data = bmp;
    // Decoding the bytes just written makes the image shown now match the one a later load
    // produces.
    m_image = decodeBmp(bmp);
    if (m_image.isNull())
        m_image = img;
    m_format = Format::Bmp;
    return true;
}

// ---- TDataFile -------------------------------------------------------------

TDataFile::TDataFile(const QString& fn) : FileName(fn) {}

// A position past the end is kept; it counts as end of stream with nothing remaining.
void TDataFile::Seek(qint64 pos)
{
    m_pos = std::max<qint64>(0, pos);
}

void TDataFile::Clear()
{
    m_data.clear();
    m_pos = 0;
    m_blad = {};
}

void TDataFile::SetData(const QByteArray& bytes)
{
    m_data = bytes;
    m_pos = 0;
    m_blad = {};
}

void TDataFile::Load()
{
    Load(kMaxFileSize);
}

void TDataFile::Load(qint64 maxSize)
{
    // Only a regular file: a FIFO or a device would be read until killed.
    QByteArray all;
    QString detail;
    const platform::ExternalFileError e = platform::readExternalFile(FileName, maxSize, all, &detail);
    if (e != platform::ExternalFileError::None)
        throw TDataFileError({kTxtDataFileOpen, QStringLiteral("Nie można otworzyć pliku."),
                              platform::externalFileErrorText(e, FileName, detail)});
    // Reached only after a complete read, so a Load that throws leaves the earlier content and
    // position untouched.
    SetData(all);
}

void TDataFile::Save() const
{
    if (m_data.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), which runs
    // only once all bytes were accepted. A failed save therefore leaves the previous file intact.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_data) != m_data.size() || !f.commit())
        throw TDataFileError({kTxtDataFileWrite, QStringLiteral("Nie można zapisać pliku."),
                              FileName + QStringLiteral(": ") + f.errorString()});
}

// Overwrites from m_pos and grows the data only as needed: 4 bytes at position 10 of a 12-byte
// stream make it 14. Nothing is inserted, so a record rewritten in the middle must keep its total
// length or the following headers no longer line up.
void TDataFile::writeBytes(const char* p, qint64 n)
{
    if (n <= 0)
        return;
    const qint64 end = m_pos + n;
    if (end > m_data.size())
        m_data.resize(end);
    std::memcpy(m_data.data() + m_pos, p, size_t(n));
    m_pos = end;
}

// The length byte limits a tag to 255 characters; longer ones are cut. An integer record tagged
// "AB" starts 02 41 42 03 04 00 00 00 and takes 12 bytes with its payload. `size` must equal the
// number of payload bytes the caller writes next.
void TDataFile::writeHeader(const QString& znacznik, std::uint8_t typ, std::int32_t size)
{
    const QByteArray tag = lowBytes(znacznik, 255);
    char n = static_cast<char>(tag.size());
    writeBytes(&n, 1);
    writeBytes(tag.constData(), tag.size());
    char t = static_cast<char>(typ);
    writeBytes(&t, 1);
    char s[4];
    putLE<std::int32_t>(s, size);
    writeBytes(s, 4);
}

void TDataFile::WriteInteger(const QString& znacznik, std::int32_t i)
{
    writeHeader(znacznik, dtInteger, 4);
    char b[4];
    putLE<std::int32_t>(b, i);
    writeBytes(b, 4);
}

void TDataFile::WriteString(const QString& znacznik, const QString& s)
{
    WriteString8(znacznik, lowBytes(s));
}

void TDataFile::WriteString8(const QString& znacznik, const QByteArray& bytes)
{
    writeHeader(znacznik, dtString, static_cast<std::int32_t>(bytes.size()));
    writeBytes(bytes.constData(), bytes.size());
}

// The size counts bytes, not characters: "ą" is stored as 05 01 with size 2. Surrogate pairs pass
// through as two separate units.
void TDataFile::WriteWideString(const QString& znacznik, const QString& s)
{
    writeHeader(znacznik, dtWideString, static_cast<std::int32_t>(s.size() * 2));
    QByteArray b(s.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        putLE<std::uint16_t>(b.data() + 2 * i, s.at(i).unicode());
    writeBytes(b.constData(), b.size());
}

// The format is not recorded; setStoredData works it out again from the first payload byte. Bytes
// that could not be decoded are written back too.
void TDataFile::WritePicture(const QString& znacznik, const StoredPicture& p)
{
    writeHeader(znacznik, dtPicture, static_cast<std::int32_t>(p.data().size()));
    writeBytes(p.data().constData(), p.data().size());
}

void TDataFile::WriteBoolean(const QString& znacznik, bool b)
{
    writeHeader(znacznik, dtBoolean, 1);
    char c = b ? 1 : 0;
    writeBytes(&c, 1);
}

void TDataFile::WriteByte(const QString& znacznik, std::uint8_t b)
{
    writeHeader(znacznik, dtByte, 1);
    char c = static_cast<char>(b);
    writeBytes(&c, 1);
}

void TDataFile::WritePoint(const QString& znacznik, const QPoint& p)
{
    writeHeader(znacznik, dtPoint, 8);
    char b[8];
    putLE<std::int32_t>(b, p.x());
    putLE<std::int32_t>(b + 4, p.y());
    writeBytes(b, 8);
}

// The bit pattern is copied into an integer so that putLE can order it: 1.0 becomes 00 00 00 00 00
// 00 F0 3F.
void TDataFile::WriteFloat(const QString& znacznik, double r)
{
    writeHeader(znacznik, dtFloat, 8);
    std::uint64_t u;
    std::memcpy(&u, &r, 8);
    char b[8];
    putLE<std::uint64_t>(b, u);
    writeBytes(b, 8);
}

void TDataFile::WriteStream(const QString& znacznik, const QByteArray& st)
{
    writeHeader(znacznik, dtStream, static_cast<std::int32_t>(st.size()));
    writeBytes(st.constData(), st.size());
}

// Same payload as WriteFloat; only the type code tells the two apart.
void TDataFile::WriteDate(const QString& znacznik, double r)
{
    writeHeader(znacznik, dtDate, 8);
    std::uint64_t u;
    std::memcpy(&u, &r, 8);
    char b[8];
    putLE<std::uint64_t>(b, u);
    writeBytes(b, 8);
}

// Building `detail` from the position has to happen before this call, which moves the position to
// the end.
void TDataFile::fail(const QString& detail)
{
    m_blad = {kTxtDataFileCorrupt, QStringLiteral("Plik danych jest uszkodzony."), detail};
    m_pos = m_data.size();
}

// After a fault this keeps answering false, even if Seek moves back, until Clear or SetData resets
// m_blad.
bool TDataFile::ReadHeader(int& typ, QString& znacznik, std::int32_t& size)
{
    znacznik.clear();
    typ = 0;
    size = 0;
    if (m_blad.jest() || EndOfStream())
        return false;
    const auto* u = reinterpret_cast<const unsigned char*>(m_data.constData());
    const qint64 start = m_pos;
    const int n = u[m_pos];
    // The tag length alone decides the header size: with n = 3 it takes 1 + 3 + 1 + 4 = 9 bytes.
    // Checking them together covers the tag, type and size reads below.
    if (remaining() < 1 + n + 1 + 4) {
        fail(QStringLiteral("offset %1: record header cut short").arg(start));
        return false;
    }
    znacznik = QString::fromLatin1(m_data.constData() + m_pos + 1, n);
    m_pos += 1 + n;
    typ = u[m_pos];
    size = getLE<std::int32_t>(u + m_pos + 1);
    m_pos += 5;
    if (size < 0 || size > remaining()) {
        fail(QStringLiteral("offset %1: record \"%2\" has size %3 but %4 bytes remain")
                 .arg(start).arg(znacznik).arg(size).arg(remaining()));
        znacznik.clear();
        size = 0;
        return false;
    }
    // A zero-size record in the middle answers true because more data follows. As the last record
    // it answers false, yet tag and type are filled in and Blad() stays false, which tells it from
    // a fault.
    return !EndOfStream();
}

// With width 4, a size of 6 copies 4 bytes and moves on by 6; a size of 2 copies nothing, moves on
// by 2 and answers false. Negative sizes count as 0, and the move stops at the end of the data.
bool TDataFile::readFixed(void* out, int width, std::int32_t size)
{
    const qint64 avail = std::min<qint64>(std::max<std::int32_t>(size, 0), remaining());
    bool ok = avail >= width;
    if (ok)
        std::memcpy(out, m_data.constData() + m_pos, size_t(width));
    m_pos += avail;
    return ok;
}

void TDataFile::Skip(std::int32_t size)
{
    m_pos += std::min<qint64>(std::max<std::int32_t>(size, 0), remaining());
}

bool TDataFile::ReadInteger(std::int32_t& i, std::int32_t size)
{
    unsigned char b[4];
    if (!readFixed(b, 4, size))
        return false;
    i = getLE<std::int32_t>(b);
    return true;
}

// Text that was cut short is still appended, with false as the answer.
bool TDataFile::ReadString(QString& s, std::int32_t size)
{
    QByteArray b;
    bool ok = ReadString8(b, size);
    s += QString::fromLatin1(b);
    return ok;
}

// Replaces `s` with whatever is available. The answer is false when fewer than `size` bytes
// remained or `size` is negative.
bool TDataFile::ReadString8(QByteArray& s, std::int32_t size)
{
    const qint64 avail = std::min<qint64>(std::max<std::int32_t>(size, 0), remaining());
    s = m_data.mid(m_pos, avail);
    m_pos += avail;
    return avail == size;
}

// A size of 5 gives two characters, yet the position moves by all 5 bytes so that the next header
// is found.
bool TDataFile::ReadWideString(QString& s, std::int32_t size)
{
    const qint64 avail = std::min<qint64>(std::max<std::int32_t>(size, 0), remaining());
    const qint64 chars = avail / 2;
    s.resize(chars);
    const auto* u = reinterpret_cast<const unsigned char*>(m_data.constData() + m_pos);
    for (qint64 i = 0; i < chars; ++i)
        s[i] = QChar(getLE<std::uint16_t>(u + 2 * i));
    m_pos += avail;
    return avail == size;
}

bool TDataFile::ReadPicture(StoredPicture& p, std::int32_t size, TDataFileBlad* blad)
{
    QByteArray b;
    bool ok = ReadString8(b, size);
    // setStoredData stands first so that it runs even when the payload was short; the picture then
    // holds the bytes that were there.
    return p.setStoredData(b, blad) && ok;
}

bool TDataFile::ReadBoolean(bool& b, std::int32_t size)
{
    unsigned char c;
    if (!readFixed(&c, 1, size))
        return false;
    // Any nonzero byte counts as true, though WriteBoolean stores only 0 or 1.
    b = c != 0;
    return true;
}

bool TDataFile::ReadByte(std::uint8_t& b, std::int32_t size)
{
    return readFixed(&b, 1, size);
}

bool TDataFile::ReadPoint(QPoint& p, std::int32_t size)
{
    unsigned char b[8];
    if (!readFixed(b, 8, size))
        return false;
    p = QPoint(getLE<std::int32_t>(b), getLE<std::int32_t>(b + 4));
    return true;
}

bool TDataFile::ReadFloat(double& r, std::int32_t size)
{
    unsigned char b[8];
    if (!readFixed(b, 8, size))
        return false;
    std::uint64_t u = getLE<std::uint64_t>(b);
    std::memcpy(&r, &u, 8);
    return true;
}

bool TDataFile::ReadDate(double& r, std::int32_t size)
{
    return ReadFloat(r, size);
}

// Appending lets a caller gather several records into one array; it must clear `st` itself to get
// a single payload.
bool TDataFile::ReadStream(QByteArray& st, std::int32_t size)
{
    QByteArray b;
    bool ok = ReadString8(b, size);
    st.append(b);
    return ok;
}

// Sizes are compared first, which keeps the memcmp calls within both arrays. The last block may be
// shorter: 5000 bytes are compared as 4096 and then 904.
bool StreamsEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    constexpr qsizetype block = 4096;
    for (qsizetype pos = 0; pos < a.size(); pos += block) {
        const qsizetype n = std::min(block, a.size() - pos);
        if (std::memcmp(a.constData() + pos, b.constData() + pos, size_t(n)) != 0)
            return false;
    }
    return true;
}
