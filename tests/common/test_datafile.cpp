// Tagged data file: record bytes of every type code, reading back, corrupt
// input, files, stream comparison and pictures.
#include "common/DataFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

extern "C" {
#include <jpeglib.h>
}

namespace {

// fromHex skips characters that are not hex digits, so spaces only group the fields. Adjacent
// literals join before parsing, so a split inside a byte, as in the "integer -1" case, does no
// harm.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Runs the callback on a fresh container without a file name and returns everything it wrote, so
// expected bytes start at offset 0.
QByteArray bytesOf(const std::function<void(TDataFile&)>& write)
{
    TDataFile d;
    write(d);
    return d.stream();
}

// At the default 5x3 size every pixel differs, with red up to 200 and green up to 160, so swapped
// rows or columns show up in a comparison. In larger images qRgb keeps only the low 8 bits and
// colours repeat.
QImage sampleImage(int w = 5, int h = 3)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 50, y * 80, 128));
    return img;
}

// A small JPEG made with libjpeg itself, so the test needs no image plugin.
QByteArray makeJpeg(int w, int h)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null buffer and size 0 libjpeg allocates the output itself, and this function has to
    // free it.
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    // One row of grey pixels, three bytes each, is reused for every scanline.
    std::vector<unsigned char> row(size_t(w) * 3, 200);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. All rows must be written
    // before jpeg_finish_compress.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // out and outSize are final only after jpeg_finish_compress. The bytes are copied here because
    // jpeg_destroy_compress leaves the buffer alone and free releases it below.
    QByteArray res(reinterpret_cast<const char*>(out), int(outSize));
    jpeg_destroy_compress(&c);
    free(out);
    return res;
}

} // namespace

// Pins the record layout: a tag length byte, the tag, a type byte, a four-byte little-endian
// payload size, then the payload. The point case reads as length 01, "P" (50), type 00, size 8,
// then 1 and -2 as 32-bit integers.
TEST(DataFileWrite, EveryTypeCodeHasItsExactBytes)
{
    struct Case {
        const char* name;
        std::function<void(TDataFile&)> write;
        QByteArray expected;
    };
    QByteArray blob("xyz");
    // Sizes count bytes, not characters: the two-letter wide string has size 4. A plain string
    // stores one byte per character, so U+0105 shrinks to 05. The first case passes its length,
    // 15, because the zero bytes in the size field would otherwise end the literal early.
    const Case cases[] = {
        {"string", [](TDataFile& d) { d.WriteString("NAZWA", "Okno"); },
         QByteArray("\x05NAZWA\x01\x04\x00\x00\x00Okno", 15)},
        {"integer -1", [](TDataFile& d) { d.WriteInteger("X", -1); }, hex("0158030400000" "0ffffffff")},
        {"point", [](TDataFile& d) { d.WritePoint("P", QPoint(1, -2)); },
         hex("015000" "08000000" "01000000" "feffffff")},
        {"boolean", [](TDataFile& d) { d.WriteBoolean("B", true); }, hex("0142050100000001")},
        {"float", [](TDataFile& d) { d.WriteFloat("F", 1.5); }, hex("0146060800000000000000 0000f83f")},
        {"date", [](TDataFile& d) { d.WriteDate("D", 2.25); }, hex("0144 0b 08000000 0000000000000240")},
        {"byte", [](TDataFile& d) { d.WriteByte("Y", 0xAB); }, hex("0159 0c 01000000 ab")},
        {"stream", [&](TDataFile& d) { d.WriteStream("S", blob); }, hex("0153 0f 03000000 78797a")},
        {"wide string", [](TDataFile& d) { d.WriteWideString("W", QStringLiteral("aą")); },
         hex("0157 18 04000000 6100 0501")},
        {"string keeps low bytes", [](TDataFile& d) { d.WriteString("T", QStringLiteral("ą")); },
         hex("0154 01 01000000 05")},
        {"empty string", [](TDataFile& d) { d.WriteString("T", QString()); }, hex("0154 01 00000000")},
        {"empty tag", [](TDataFile& d) { d.WriteInteger("", 7); }, hex("00 03 04000000 07000000")},
    };
    // Both sides are compared as spaced hex text so that a failure prints readable bytes.
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(c.write).toHex(' ').toStdString(), c.expected.toHex(' ').toStdString()) << c.name;
}

TEST(DataFileWrite, PictureRecordHoldsTheStoredBytes)
{
    StoredPicture p;
    ASSERT_TRUE(p.setFromImage(sampleImage()));
    const QByteArray b = bytesOf([&](TDataFile& d) { d.WritePicture("PIC", p); });
    ASSERT_EQ(b.left(4), QByteArray("\x03PIC"));
    // The tag takes bytes 0 to 3, so the type code is at 4, the size at 5 to 8 and the payload
    // starts at 9.
    EXPECT_EQ(quint8(b.at(4)), 17);
    EXPECT_EQ(b.mid(9), p.data());
    EXPECT_TRUE(p.data().startsWith("BM"));
}

// Writes one record of each type and reads them back in a single pass. Each reader must consume
// exactly its payload, or the next ReadHeader would start in the wrong place; the closing LAST
// record checks this for the wide string before it.
TEST(DataFileRead, EveryTypeReadsBack)
{
    StoredPicture pic;
    ASSERT_TRUE(pic.setFromImage(sampleImage()));
    TDataFile d;
    d.WritePoint("P", QPoint(-5, 7));
    d.WriteString("S", QStringLiteral("Okno ó"));
    d.WriteInteger("I", -123456);
    d.WriteBoolean("B", true);
    // The fractions used here and in the date are exact in binary, so the test can compare with
    // plain equality.
    d.WriteFloat("F", -0.125);
    d.WriteDate("D", 45000.5);
    d.WriteByte("Y", 200);
    // The length is given because the data begins with a zero byte.
    d.WriteStream("ST", QByteArray("\x00\x01\x02", 3));
    d.WritePicture("PIC", pic);
    d.WriteWideString("W", QStringLiteral("Zażółć"));
    d.WriteInteger("LAST", 9);
    d.Seek(0);

    // Tags and types are collected so that a loop left early by a failed ReadHeader still fails
    // the final comparisons.
    QStringList tags;
    QList<int> types;
    while (!d.EndOfStream()) {
        int typ;
        QString tag;
        std::int32_t size;
        if (!d.ReadHeader(typ, tag, size))
            break;
        tags << tag;
        types << typ;
        if (tag == "P") {
            QPoint p;
            ASSERT_TRUE(d.ReadPoint(p, size));
            EXPECT_EQ(p, QPoint(-5, 7));
        } else if (tag == "S") {
            QString s;
            ASSERT_TRUE(d.ReadString(s, size));
            EXPECT_EQ(s, QStringLiteral("Okno ó"));
        } else if (tag == "I" || tag == "LAST") {
            std::int32_t i = 0;
            ASSERT_TRUE(d.ReadInteger(i, size));
            EXPECT_EQ(i, tag == "I" ? -123456 : 9);
        } else if (tag == "B") {
            bool b = false;
            ASSERT_TRUE(d.ReadBoolean(b, size));
            EXPECT_TRUE(b);
        } else if (tag == "F") {
            double r = 0;
            ASSERT_TRUE(d.ReadFloat(r, size));
            EXPECT_EQ(r, -0.125);
        } else if (tag == "D") {
            double r = 0;
            ASSERT_TRUE(d.ReadDate(r, size));
            EXPECT_EQ(r, 45000.5);
        } else if (tag == "Y") {
            std::uint8_t b = 0;
            ASSERT_TRUE(d.ReadByte(b, size));
            EXPECT_EQ(b, 200);
        } else if (tag == "ST") {
            // ReadStream appends to what the array already holds: 3 bytes plus 3 read make 6.
            QByteArray st("pre");
            ASSERT_TRUE(d.ReadStream(st, size));
            EXPECT_EQ(st, QByteArray("pre\x00\x01\x02", 6));
        } else if (tag == "PIC") {
            StoredPicture p;
            ASSERT_TRUE(d.ReadPicture(p, size));
            EXPECT_EQ(p.format(), StoredPicture::Format::Bmp);
            // QImage equality also compares the pixel format, so the decoded image is converted to
            // that of the sample first.
            EXPECT_EQ(p.image().convertToFormat(QImage::Format_RGB32), sampleImage());
        } else if (tag == "W") {
            // Unlike ReadStream, ReadWideString replaces the old content.
            QString s = "old";
            ASSERT_TRUE(d.ReadWideString(s, size));
            EXPECT_EQ(s, QStringLiteral("Zażółć"));
        }
    }
    EXPECT_FALSE(d.Blad());
    EXPECT_EQ(tags, (QStringList{"P", "S", "I", "B", "F", "D", "Y", "ST", "PIC", "W", "LAST"}));
    EXPECT_EQ(types, (QList<int>{0, 1, 3, 5, 6, 11, 12, 15, 17, 24, 3}));
}

TEST(DataFileRead, CorruptOrCutHeadersEndTheReadingWithAnError)
{
    struct Case {
        const char* name;
        QByteArray data;
        bool error;
    };
    const QByteArray good = bytesOf([](TDataFile& d) { d.WriteInteger("A", 1); });
    // In "size beyond the end" the header promises 5 bytes but 4 follow; in "tag cut short" it
    // promises 5 and 2 follow. A zero-size record at the very end is valid, and the lone 09 after
    // a good record is a tag length with no tag.
    const Case cases[] = {
        {"negative size", hex("0141 03 ffffffff 01000000"), true},
        {"size beyond the end", hex("0141 03 05000000 01000000"), true},
        {"huge size", hex("0141 0f ffffff7f 00"), true},
        {"tag cut short", hex("0541 42"), true},
        {"size field cut short", hex("0141 03 0400"), true},
        {"zero-size last record", hex("0141 01 00000000"), false},
        {"good record then garbage byte", good + hex("09"), true},
    };
    for (const Case& c : cases) {
        TDataFile d;
        d.SetData(c.data);
        int typ;
        QString tag;
        std::int32_t size;
        int records = 0;
        while (!d.EndOfStream()) {
            if (!d.ReadHeader(typ, tag, size))
                break;
            ++records;
            d.Skip(size);
        }
        EXPECT_EQ(d.Blad(), c.error) << c.name;
        // EndOfStream is also true after an error, so a loop that tests only for the end still
        // stops.
        EXPECT_TRUE(d.EndOfStream()) << c.name;
        if (c.error) {
            EXPECT_EQ(d.BladOpis().id, kTxtDataFileCorrupt) << c.name;
            EXPECT_FALSE(d.BladOpis().tekst.isEmpty()) << c.name;
        }
        EXPECT_FALSE(d.ReadHeader(typ, tag, size)) << c.name;
    }
}

TEST(DataFileRead, FixedWidthReadersUseTheRecordSize)
{
    // A 6-byte integer payload: the value is read from the first four bytes and
    // the rest skipped; a 2-byte one leaves the value unchanged.
    TDataFile d;
    // Three records: A with size 6 holding 42 and two extra bytes, B with size 2, too short for an
    // integer, and C with a one-byte boolean.
    d.SetData(hex("0141 03 06000000 2a000000 eeee" "0142 03 02000000 ffff" "0143 05 01000000 01"));
    int typ;
    QString tag;
    std::int32_t size;
    std::int32_t v = -1;
    ASSERT_TRUE(d.ReadHeader(typ, tag, size));
    EXPECT_TRUE(d.ReadInteger(v, size));
    EXPECT_EQ(v, 42);
    ASSERT_TRUE(d.ReadHeader(typ, tag, size));
    EXPECT_EQ(tag, "B");
    // The failed read still steps over its two bytes, since the next header read is C.
    EXPECT_FALSE(d.ReadInteger(v, size));
    EXPECT_EQ(v, 42);
    ASSERT_TRUE(d.ReadHeader(typ, tag, size));
    EXPECT_EQ(tag, "C");
    bool b = false;
    EXPECT_TRUE(d.ReadBoolean(b, size));
    EXPECT_TRUE(b);
    EXPECT_TRUE(d.EndOfStream());
}

TEST(DataFileFiles, SaveLoadAndEmptyContainers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fn = dir.filePath("a.dat");

    TDataFile empty(fn);
    empty.Save();
    EXPECT_FALSE(QFile::exists(fn)) << "an empty container creates no file";

    TDataFile w(fn);
    w.WriteString("NAZWA", "Okno");
    w.WriteInteger("X", 5);
    w.Save();
    TDataFile r(fn);
    r.Load();
    // Load leaves the position at the start, ready for ReadHeader.
    EXPECT_EQ(r.Position(), 0);
    EXPECT_TRUE(StreamsEqual(r.stream(), w.stream()));

    // Writing after a load overwrites from position 0.
    r.WriteString("NAZWA", "Drzw");
    // "Drzw" is as long as "Okno", so the new record covers the old one exactly and the X record
    // after it stays in place.
    EXPECT_EQ(r.stream().size(), w.stream().size());
    EXPECT_TRUE(r.stream().contains("Drzw"));

    // A file of zero bytes loads as an empty container, whereas a missing file throws.
    QFile f(dir.filePath("empty.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TDataFile e(f.fileName());
    e.Load();
    EXPECT_TRUE(e.EndOfStream());

    TDataFile missing(dir.filePath("nope.dat"));
    // A try block is used instead of EXPECT_THROW because the error id inside the exception is
    // checked too.
    try {
        missing.Load();
        FAIL() << "loading a missing file must throw";
    } catch (const TDataFileError& err) {
        EXPECT_EQ(err.blad().id, kTxtDataFileOpen);
    }
    TDataFile unwritable(dir.filePath("no/such/dir/x.dat"));
    // The record is needed: saving an empty container writes nothing, so the missing directory
    // would not matter.
    unwritable.WriteInteger("A", 1);
    EXPECT_THROW(unwritable.Save(), TDataFileError);
}

TEST(DataFileStreams, StreamsEqualComparesWholeContent)
{
    QByteArray a(9000, 'a'), b(9000, 'a');
    EXPECT_TRUE(StreamsEqual(QByteArray(), QByteArray()));
    EXPECT_TRUE(StreamsEqual(a, b));
    // The only difference lies deep inside, so comparing just the beginning or the length would
    // miss it.
    b[5000] = 'b';
    EXPECT_FALSE(StreamsEqual(a, b));
    // A prefix one byte shorter is unequal even though all shared bytes match.
    EXPECT_FALSE(StreamsEqual(a, a.left(8999)));
}

TEST(StoredPictureTest, JpegIsDecodedAndKeptAsJpeg)
{
    const QByteArray jpg = makeJpeg(16, 8);
    StoredPicture p;
    ASSERT_TRUE(p.setStoredData(jpg));
    EXPECT_EQ(p.format(), StoredPicture::Format::Jpeg);
    EXPECT_EQ(p.image().size(), QSize(16, 8));
    // The stored bytes are the original ones, not a new encoding, so saving loses no quality.
    EXPECT_EQ(p.data(), jpg);

    StoredPicture chosen;
    ASSERT_TRUE(chosen.setFromFileData(jpg));
    EXPECT_EQ(chosen.format(), StoredPicture::Format::Jpeg);
}

TEST(StoredPictureTest, BadPicturesNeverAbortAndKeepTheirBytes)
{
    const QByteArray jpg = makeJpeg(16, 8);
    // The last case is a bitmap header claiming 2147483647 pixels in each direction with no pixel
    // data behind it.
    const QByteArray cases[] = {
        jpg.left(20),                  // cut inside the header
        QByteArray("\xff\xd8\xff\xe0garbage", 11),
        QByteArray("not a picture"),
        QByteArray("BMxx"),            // "B" first: read as a bitmap, too short
        hex("424d" "00000000" "00000000" "36000000" "28000000" "ffffff7f" "ffffff7f" "0100" "2000"),
    };
    for (const QByteArray& c : cases) {
        StoredPicture p;
        TDataFileBlad blad;
        EXPECT_FALSE(p.setStoredData(c, &blad)) << c.toHex().constData();
        EXPECT_TRUE(p.image().isNull());
        // A rejected picture has no image but still returns its input through data().
        EXPECT_EQ(p.data(), c) << "kept so saving again loses nothing";
        EXPECT_EQ(blad.id, kTxtPictureFormat);
    }
    // A JPEG cut after its header still decodes (the missing rows are grey).
    StoredPicture cut;
    cut.setStoredData(jpg.left(jpg.size() - 10));
    EXPECT_FALSE(cut.isEmpty());
}

TEST(StoredPictureTest, OtherFormatsAreConvertedToBmpAndMetafilesRefused)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(sampleImage().save(&buf, "PNG"));
    StoredPicture p;
    // PNG and BMP both keep these pixels exactly, so the image read back below can be compared for
    // equality.
    ASSERT_TRUE(p.setFromFileData(png));
    EXPECT_EQ(p.format(), StoredPicture::Format::Bmp);
    EXPECT_TRUE(p.data().startsWith("BM"));
    // The stored bytes load back as the same picture.
    StoredPicture back;
    ASSERT_TRUE(back.setStoredData(p.data()));
    EXPECT_EQ(back.image().convertToFormat(QImage::Format_RGB32), sampleImage());

    StoredPicture wmf;
    TDataFileBlad blad;
    EXPECT_FALSE(wmf.setFromFileData(hex("d7cdc69a0000000000000000"), &blad));
    EXPECT_EQ(blad.id, kTxtDataFileMetafile);
    // A refused file leaves the picture empty, in contrast to setStoredData, which keeps rejected
    // bytes.
    EXPECT_TRUE(wmf.isEmpty());
}

TEST(StoredPictureTest, OversizedPicturesAreRefusedBeforeDecoding)
{
    // The limit is static and shared by all pictures, so the old value is saved here and put back
    // before the test ends.
    const std::int64_t old = StoredPicture::maxPixels();
    StoredPicture::setMaxPixels(100);
    StoredPicture p;
    // 16 x 8 is 128 pixels, above the limit of 100.
    EXPECT_FALSE(p.setStoredData(makeJpeg(16, 8)));
    StoredPicture b;
    QByteArray bmp;
    {
        StoredPicture src;
        // The 200-pixel source is built under the old limit. If the assertion below fails and
        // leaves the test, that limit is already restored for later tests.
        StoredPicture::setMaxPixels(old);
        ASSERT_TRUE(src.setFromImage(sampleImage(20, 10)));
        bmp = src.data();
        StoredPicture::setMaxPixels(100);
    }
    EXPECT_FALSE(b.setStoredData(bmp));
    StoredPicture::setMaxPixels(old);
    // The same object accepts the same bytes once the limit allows them, so the earlier refusal
    // came from the limit alone and left no lasting error.
    EXPECT_TRUE(b.setStoredData(bmp));
}
