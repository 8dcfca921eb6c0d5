#pragma once
// TDataFile: a flat container of tagged, typed records kept in memory and
// saved to or loaded from a file as a whole. Every record is
//   1 byte  n      number of tag characters
//   n bytes        the tag, one byte per character (Latin-1)
//   1 byte         type code (TDataTyp)
//   4 bytes        payload size, signed 32-bit little-endian
//   size bytes     the payload
// with no header and no gaps. Window drawings, record transfer files and
// price-list packages are built on it.
//
// Reading untrusted data: ReadHeader checks every size against what remains
// before anything is read or allocated. A negative size, a size larger than
// the rest of the data or a header cut short ends the reading: the position
// moves to the end (so `while (!EndOfStream())` loops stop), ReadHeader
// answers false and Blad() describes the fault.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <stdexcept>

// Type codes of the records (ordinals of the database field-type enumeration).
enum TDataTyp : std::uint8_t {
    dtPoint = 0,        // 8 bytes: X, Y as Int32
    dtString = 1,       // one byte per character
    dtInteger = 3,      // Int32
    dtBoolean = 5,      // 1 byte, 0 or 1
    dtFloat = 6,        // IEEE 754 double
    dtDate = 11,        // double: days since 1899-12-30, time as the fraction
    dtByte = 12,        // 1 byte
    dtStream = 15,      // raw bytes
    dtPicture = 17,     // a BMP file or a JPEG stream
    dtWideString = 24,  // UTF-16LE
    dtWideMemo = 39,    // UTF-16LE, read like dtWideString
};

// Text ids of the messages this unit produces (the Polish text goes with them).
enum : int {
    kTxtDataFileOpen = 9101,       // "Nie można otworzyć pliku."
    kTxtDataFileWrite = 9102,      // "Nie można zapisać pliku."
    kTxtDataFileCorrupt = 9103,    // "Plik danych jest uszkodzony."
    kTxtPictureFormat = 9104,      // "Nieobsługiwany format obrazu."
    kTxtDataFileMetafile = 9105,   // "Obrazy WMF/EMF nie mogą być tu wyświetlone..."
};

// A fault with the id of its translated text, its Polish text and details
// (file name, offset, tag) for the curious; the caller translates and shows it.
struct TDataFileBlad {
    int id = 0;
    QString tekst;
    QString szczegoly;
    bool jest() const { return id != 0; }
};

// Thrown by Load and Save (file errors).
class TDataFileError : public std::runtime_error {
public:
    explicit TDataFileError(TDataFileBlad b);
    const TDataFileBlad& blad() const { return m_blad; }
private:
    TDataFileBlad m_blad;
};

// A picture as it is stored: the encoded bytes (a BMP file or a JPEG stream,
// kept exactly as read so saving again writes the same bytes) and the decoded
// image for painting. Other formats are converted to BMP when a picture is
// chosen, so every stored picture can be read back by any reader of the format.
class StoredPicture {
public:
    enum class Format { None, Bmp, Jpeg };

    bool isEmpty() const { return m_data.isEmpty(); }
    Format format() const { return m_format; }
    const QByteArray& data() const { return m_data; }
    // Null when the stored bytes could not be decoded.
    const QImage& image() const { return m_image; }
    void clear();

    // Takes a stored payload: one that starts with "B" is a BMP file, any other
    // a JPEG stream. The bytes are kept even when they cannot be decoded (the
    // answer is then false and image() is null), so nothing is lost on saving.
    bool setStoredData(const QByteArray& payload, TDataFileBlad* blad = nullptr);
    // A picture chosen by the user (file content): BMP and JPEG are kept as
    // they are; any other format Qt reads (PNG, GIF ...) is converted to BMP.
    // WMF/EMF and undecodable data are refused with a message.
    bool setFromFileData(const QByteArray& fileData, TDataFileBlad* blad = nullptr);
    // A picture from an image in memory, stored as BMP.
    bool setFromImage(const QImage& img);

    // Largest picture (width x height) that is decoded; larger ones are refused
    // before any pixel memory is taken. The fuzz targets lower it.
    static std::int64_t maxPixels();
    static void setMaxPixels(std::int64_t n);

    // Decoders used above, exposed for the tests. They never abort the process.
    static QImage decodeJpeg(const QByteArray& data, QString* why = nullptr);
    static QImage decodeBmp(const QByteArray& data, QString* why = nullptr);

private:
    QByteArray m_data;
    QImage m_image;
    Format m_format = Format::None;
};

class TDataFile {
public:
    explicit TDataFile(const QString& fn = QString());

    QString FileName;

    // The whole content, the current position and its size.
    const QByteArray& stream() const { return m_data; }
    qint64 Position() const { return m_pos; }
    void Seek(qint64 pos);
    qint64 Size() const { return m_data.size(); }
    void Clear();
    // Replaces the content by a copy of `bytes` and sets the position to 0.
    void SetData(const QByteArray& bytes);
    bool EndOfStream() const { return m_pos >= m_data.size(); }

    // Reads the file FileName into memory, position 0. Throws TDataFileError.
    // Reads the whole file; only a regular file of at most 1 GiB (or `maxSize`
    // bytes) is read, anything else raises TDataFileError.
    void Load();
    void Load(qint64 maxSize);
    // Writes the content to FileName; an empty container writes no file.
    // Throws TDataFileError on a write error.
    void Save() const;

    // Writers: each appends one record at the current position.
    void WriteInteger(const QString& znacznik, std::int32_t i);
    // One byte per character: the low 8 bits of each UTF-16 code unit.
    void WriteString(const QString& znacznik, const QString& s);
    // A one-byte string record with the given bytes (already encoded).
    void WriteString8(const QString& znacznik, const QByteArray& bytes);
    void WriteWideString(const QString& znacznik, const QString& s);
    // Writes the stored bytes of the picture (size 0 for an empty picture).
    void WritePicture(const QString& znacznik, const StoredPicture& p);
    void WriteBoolean(const QString& znacznik, bool b);
    void WriteByte(const QString& znacznik, std::uint8_t b);
    void WritePoint(const QString& znacznik, const QPoint& p);
    void WriteFloat(const QString& znacznik, double r);
    // The whole of `st`, whatever position a caller keeps for it.
    void WriteStream(const QString& znacznik, const QByteArray& st);
    void WriteDate(const QString& znacznik, double r);

    // Reads one record header. True when payload bytes follow it; false at the
    // end of the data (a zero-size last record) or on a fault (see Blad()).
    bool ReadHeader(int& typ, QString& znacznik, std::int32_t& size);

    // Payload readers, called after ReadHeader with its size. Each consumes
    // exactly `size` bytes (never past the end). A fixed-width reader whose
    // size is smaller than its value leaves the value unchanged and answers
    // false; a larger size is read for the value's width and the rest skipped.
    bool ReadInteger(std::int32_t& i, std::int32_t size);
    bool ReadString(QString& s, std::int32_t size);       // appends Latin-1 characters
    bool ReadString8(QByteArray& s, std::int32_t size);   // the raw bytes
    bool ReadWideString(QString& s, std::int32_t size);   // sets s; an odd last byte is skipped
    bool ReadPicture(StoredPicture& p, std::int32_t size, TDataFileBlad* blad = nullptr);
    bool ReadBoolean(bool& b, std::int32_t size);
    bool ReadByte(std::uint8_t& b, std::int32_t size);
    bool ReadPoint(QPoint& p, std::int32_t size);
    bool ReadFloat(double& r, std::int32_t size);
    bool ReadStream(QByteArray& st, std::int32_t size);   // appends
    bool ReadDate(double& r, std::int32_t size);
    // Skips a payload that is not wanted.
    void Skip(std::int32_t size);

    // The fault that ended the reading, if any.
    bool Blad() const { return m_blad.jest(); }
    const TDataFileBlad& BladOpis() const { return m_blad; }

private:
    void writeBytes(const char* p, qint64 n);
    void writeHeader(const QString& znacznik, std::uint8_t typ, std::int32_t size);
    qint64 remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    // Copies up to `width` bytes of a payload of `size` into `out` and skips
    // the rest; false when fewer than `width` bytes were there.
    bool readFixed(void* out, int width, std::int32_t size);
    void fail(const QString& detail);

    QByteArray m_data;
    qint64 m_pos = 0;
    TDataFileBlad m_blad;
};

// True when both streams hold the same bytes (compared in blocks of 4096).
bool StreamsEqual(const QByteArray& a, const QByteArray& b);
