/*
 * Calls the shared helper routines directly and compares what they give back, from parsing and
 * text handling to files, pictures and the clock. Many tests walk a table of cases in a loop and
 * print the case on failure, so a new case is usually one more row. Files the tests need are
 * written into a QTemporaryDir that goes away with the test, and refused input is mostly expected
 * as an AppError. Where a helper depends on state of the whole program, such as message boxes or
 * the time, an object living in the test stands in for it, so the order of declarations and scopes
 * matters.
 */
#include <gtest/gtest.h>

#include "common/Clock.h"
#include "common/Common.h"
#include "common/Translate.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/FixedClock.h"
#include "support/OutsideFiles.h"
#include "support/WmfFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <zlib.h>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

TEST(Versions, ParseStopsAtTheFirstPartThatIsNoNumber)
{
    struct Case { const char* text; int major, minor, release; };
    const Case cases[] = {
        {"  7.13.4  ", 7, 13, 4}, {"7", 7, 0, 0}, {"7.x.4", 7, 0, 0}, {"7.13.4.0", 7, 13, 0},
        {"", 0, 0, 0}, {"abc", 0, 0, 0}, {"7.", 7, 0, 0}, {"7.13", 7, 13, 0}, {".5.6", 0, 0, 0},
        {"10.0.123", 10, 0, 123}, {"7.13.4b", 7, 13, 0}, {"7..4", 7, 0, 0},
        {"99999999999.1.1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 proves that all three results are written even for empty text, since no
        // case expects -1.
        int a = -1, b = -1, r = -1;
        ParseVersion(c.text, a, b, r);
        EXPECT_EQ(a, c.major) << c.text;
        EXPECT_EQ(b, c.minor) << c.text;
        EXPECT_EQ(r, c.release) << c.text;
    }
}

TEST(Versions, NewerComparesMajorMinorReleaseInOrder)
{
    struct Case { const char* current; const char* candidate; bool newer; };
    const Case cases[] = {
        {"7.13.4", "7.13.10", true}, {"7.13.4", "7.13.4", false}, {"7.13.4", "7.12.99", false},
        {"7.13.4", "8", true}, {"7.13.4", "7.14", true}, {"7.13.10", "7.13.9", false},
        {"", "0.0.1", true}, {"7.13.4", "", false}, {"7.13.4", "garbage", false},
        {"7.9.9", "7.10.0", true}, {"7.13.4", "7.13.4.9", false}, {"6.99.99", "7.0.0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.current, c.candidate), c.newer) << c.current << " vs " << c.candidate;
}

TEST(Texts, SplitJoinExtractIndex)
{
    EXPECT_EQ(SplitString("a;b;c", ";"), (TStr{"a", "b", "c"}));
    // A separator at the end adds no empty item, while a leading or a doubled one does.
    EXPECT_EQ(SplitString("a;b;c;", ";"), (TStr{"a", "b", "c"}));
    EXPECT_EQ(SplitString(";a", ";"), (TStr{"", "a"}));
    EXPECT_EQ(SplitString("a;;b", ";"), (TStr{"a", "", "b"}));
    // Empty text gives a list without items, not a list holding one empty string.
    EXPECT_EQ(SplitString("", ";"), TStr{});
    EXPECT_EQ(SplitString("abc", ";"), TStr{"abc"});
    EXPECT_EQ(SplitString("a::b", "::"), (TStr{"a", "b"}));

    EXPECT_EQ(JoinStrings({"DOKUMENT_ID", "LP"}, ";"), "DOKUMENT_ID;LP");
    EXPECT_EQ(JoinStrings({"x"}, ","), "x");
    EXPECT_EQ(JoinStrings({}, ","), "");
    // Joining keeps an empty last item as a trailing separator, which splitting drops again, so
    // the two do not round-trip such a list.
    EXPECT_EQ(JoinStrings({"a", ""}, ","), "a,");

    EXPECT_EQ(ExtractBetween("ver=7.1;url=x", "ver=", ";"), "7.1");
    // The first start marker counts, with the first end marker after it. If either is not found
    // the result is empty.
    EXPECT_EQ(ExtractBetween("<a>1</a><a>2</a>", "<a>", "</a>"), "1");
    EXPECT_EQ(ExtractBetween("no start", "<", ">"), "");
    EXPECT_EQ(ExtractBetween("<open only", "<", ">"), "");
    EXPECT_EQ(ExtractBetween("x>y<", "<", ">"), "");   // end only before the start

    // The first match wins, and case is ignored for Polish letters too, as the "Żółw" line shows.
    EXPECT_EQ(IndexOfText({"Alfa", "beta", "BETA"}, "BeTa"), 1);
    EXPECT_EQ(IndexOfText({"Alfa"}, "gamma"), -1);
    EXPECT_EQ(IndexOfText({"Żółw"}, "żÓŁW"), 0);

    EXPECT_EQ(FileNameFromUrl("http://host/zorva500_7/setup.exe"), "setup.exe");
    EXPECT_EQ(FileNameFromUrl("plain"), "plain");
    EXPECT_EQ(FileNameFromUrl("http://host/dir/"), "");
}

TEST(WindowUValue, MatchesTheFormulaAndRefusesZeroSizes)
{
    struct Case { double w, h, frame, mullion, Uf, Um, Ug, psi, vm, hm, expected; };
    // The value is (Uf * Af + Um * Am + Ug * Ag + psi * lg) / A, with sizes given in mm and turned
    // into m2 and m. In the first row Af is 0.36, Ag 0.64 and lg 4 * 0.8 = 3.2, so 0.468 + 0.704 +
    // 0.16 = 1.332 over 1 m2.
    const Case cases[] = {
        {1000, 1000, 100, 0, 1.3, 0, 1.1, 0.05, 0, 0, 1.332},
        // One vertical mullion of 80 mm: Af 0.36, Amv 0.064, Ag 0.576, r 720, lg 3.04 + 1.6.
        {1000, 1000, 100, 80, 1.3, 1.5, 1.1, 0.05, 1, 0, (1.3 * 0.36 + 1.5 * 0.064 + 1.1 * 0.576 + 0.05 * 4.64) / 1.0},
        // One horizontal mullion: r 800, Amh 0.064, lg = (1.6 + 2 * 0.72) + 1.6.
        {1000, 1000, 100, 80, 1.3, 1.5, 1.1, 0.05, 0, 1, (1.3 * 0.36 + 1.5 * 0.064 + 1.1 * 0.576 + 0.05 * 4.64) / 1.0},
        // 1500 x 1200, frame 70: t 1060, Af = (2*1500*70 + 2*70*1060)/1e6 = 0.3584.
        {1500, 1200, 70, 0, 1.4, 0, 0.6, 0.04, 0, 0,
         (1.4 * 0.3584 + 0.6 * (1.8 - 0.3584) + 0.04 * ((2 * 1360 + 2 * 1060) / 1000.0)) / 1.8},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WindowUValue(c.w, c.h, c.frame, c.mullion, c.Uf, c.Um, c.Ug, c.psi, c.vm, c.hm),
                    c.expected, 1e-9);

    // NaN needs its own row because it compares false with everything, so a plain "not above zero"
    // check would let it through.
    const double bad[][2] = {{0, 1000}, {1000, 0}, {-5, 1000}, {std::nan(""), 1000}, {1000, INFINITY}};
    for (const auto& b : bad)
        EXPECT_THROW(WindowUValue(b[0], b[1], 100, 0, 1.3, 0, 1.1, 0.05, 0, 0), AppError) << b[0] << "x" << b[1];
}

TEST(Fonts, StyleBitsRoundTrip)
{
    // Four style bits make 16 combinations, and a fresh font each time keeps a bit of the last
    // round from hiding a missed one.
    for (int bits = 0; bits < 16; ++bits) {
        QFont f;
        IntToFontStyle(bits, f);
        EXPECT_EQ(FontStyleToInt(f), bits);
    }
    QFont f;
    f.setItalic(true);
    f.setStrikeOut(true);
    // Fixes the positions of two bits, italic 2 and strikeout 8. The round trip alone would also
    // pass with bits swapped the same way in both directions.
    EXPECT_EQ(FontStyleToInt(f), 2 | 8);
}

TEST(SystemHelpers, GuidFoldersPrinterPaper)
{
    const QString g = NewGuidString();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(g).hasMatch()) << g.toStdString();
    EXPECT_NE(NewGuidString(), g);
    EXPECT_TRUE(GetTempDir().endsWith('/'));
    EXPECT_FALSE(GetSpecialFolder(CSIDL_APPDATA).isEmpty());
    // An unknown folder number gives empty text instead of an error.
    EXPECT_TRUE(GetSpecialFolder(12345).isEmpty());

    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("x.pdf"));
    EXPECT_TRUE(SetPrinterPaper(pdf, 8));
    EXPECT_EQ(pdf.pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_TRUE(SetPrinterPaper(pdf, 9));
    EXPECT_EQ(pdf.pageLayout().pageSize().id(), QPageSize::A4);
    // An unknown paper number is reported by false and leaves the size set before, here A4.
    EXPECT_FALSE(SetPrinterPaper(pdf, 9999));
    EXPECT_EQ(pdf.pageLayout().pageSize().id(), QPageSize::A4);
}

TEST(MessageBoxes, GoThroughTheServiceWithTheirCaptions)
{
    // Has to exist before the first Show call, because the messages are read back from it without
    // any other wiring.
    platform::RecordingMessageService rec;
    ShowError("e");
    ShowInfo("i");
    ShowWarning("w");
    ASSERT_EQ(rec.messages.size(), 3u);
    EXPECT_EQ(rec.messages[0].caption, "Error...");
    EXPECT_EQ(rec.messages[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(rec.messages[1].caption, "Information");
    EXPECT_EQ(rec.messages[1].icon, platform::MessageIcon::Information);
    EXPECT_EQ(rec.messages[2].caption, "Warning");
    EXPECT_EQ(rec.messages[2].text, "w");
}

namespace {

// compressBound gives the worst-case size, and compress then puts the real length into len.
// Without the final resize the result would end in spare zero bytes, which LoadZlibFile refuses as
// data after the stream.
QByteArray zlibCompress(const QByteArray& in)
{
    uLongf len = compressBound(in.size());
    QByteArray out(len, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(in.constData()), in.size());
    out.resize(len);
    return out;
}

// The file is closed, and so flushed, when f goes out of scope on return, so the caller can read
// it by the returned path. That path is good only while dir lives.
QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return f.fileName();
}

} // namespace

TEST(LoadZlibFile, InflatesIntoTheStreamAndRejectsBadInput)
{
    QTemporaryDir dir;
    QByteArray payload;
    for (int i = 0; i < 200000; ++i) payload.append(char('a' + i % 23));
    const QByteArray z = zlibCompress(payload);

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    // Leaves the stream at position 4, so the check below shows that the data goes in at the
    // current position, keeps what was there, and that the stream is then rewound to 0.
    buf.write("HEAD");
    LoadZlibFile(writeTemp(dir, "ok.cen", z), buf);
    EXPECT_EQ(buf.pos(), 0);
    EXPECT_EQ(buf.data(), "HEAD" + payload);

    struct Bad { const char* name; QByteArray data; };
    // One byte short cuts into the checksum that closes a zlib stream, so all the data may be
    // there and the file is still refused. The flipped byte is XORed with a non-zero value and
    // therefore differs for certain.
    const Bad bad[] = {
        {"truncated", z.left(z.size() / 2)},
        {"one byte short", z.left(z.size() - 1)},
        {"not zlib", QByteArray("this is plain text, not a zlib stream")},
        {"empty", QByteArray()},
        {"data after the end of the stream", z + QByteArray(300, '\0')},
        {"a second stream after the first", z + z},
        {"flipped", [&] { QByteArray c = z; c[c.size() / 2] = char(c[c.size() / 2] ^ 0x5A); return c; }()},
    };
    for (const Bad& b : bad) {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        EXPECT_THROW(LoadZlibFile(writeTemp(dir, b.name, b.data), out), AppError) << b.name;
    }
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    EXPECT_THROW(LoadZlibFile(dir.filePath("missing.cen"), out), AppError);
    // A size limit stops an inflation bomb.
    EXPECT_THROW(LoadZlibFile(writeTemp(dir, "big", zlibCompress(QByteArray(1 << 20, 'x'))), out, 1000), AppError);
    // The default limit fits a price-list package, far below gigabytes.
    EXPECT_LE(kZlibFileMaxSize, qint64(256) << 20);

    // A package named by a FIFO or a device is refused at once (it hung on
    // the FIFO and read /dev/zero until the memory ran out), as is a file
    // larger than the cap before it is read.
    testing_support::OutsideFiles outside;
    for (const auto& [what, name] : outside.hostile())
        testing_support::returnsAtOnce(what, [&] { EXPECT_THROW(LoadZlibFile(name, out), AppError) << what; });
    const QString big = writeTemp(dir, "big.cen", z);
    // One limit covers both the file and what it inflates to. A cap one below the packed size
    // refuses the file, exactly the payload size passes, and one byte less than the payload fails
    // during inflation.
    EXPECT_THROW(LoadZlibFile(big, out, z.size() - 1), AppError);
    EXPECT_NO_THROW(LoadZlibFile(big, out, payload.size()));
    EXPECT_THROW(LoadZlibFile(big, out, payload.size() - 1), AppError);
}

// The names a price-list download may be saved under: a plain file name of a
// package or a names file, nothing the server could use to reach another file.
TEST(PriceListFiles, OnlyPlainNamesWithAPriceListExtension)
{
    struct Case { const char* name; bool ok; };
    // The extension is matched without regard to case and needs a name before it. A blank inside
    // the name is fine but not at either end, and both kinds of slash, a colon, a line break and a
    // text-direction mark are refused.
    const Case cases[] = {
        {"CENNIK_13.CEN", true}, {"cennik 2027.cen", true}, {"nazwy_EN.xml", true}, {"Ceny.Xml", true},
        {"ZORVA500.INI", false}, {"demo.fdb", false}, {".bashrc", false}, {".cen", false}, {"CEN", false},
        {"../x.cen", false}, {"a/x.cen", false}, {"a\\x.cen", false}, {"C:x.cen", false}, {"x.cen.exe", false},
        {"x.cen ", false}, {" x.cen", false}, {"x\nz.cen", false}, {"x\u202Egpj.cen", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPriceListFileName(QString::fromUtf8(c.name)), c.ok) << c.name;
    EXPECT_EQ(kPriceListFileMaxSize, kZlibFileMaxSize);
}

// The program's temporary folder (e-mailed printouts go there): private to the
// running program, made exclusively, owner-only, gone when the program ends.
TEST(TempDir, PrivateToTheProgramAndRemovedAtExit)
{
    const QString t = GetTempDir();
    ASSERT_TRUE(t.endsWith('/'));
    EXPECT_EQ(GetTempDir(), t);
    // The closing slash is cut off so that the entry itself is examined. With the slash a symbolic
    // link would be followed and isSymLink could not see it.
    const QFileInfo info(t.chopped(1));
    EXPECT_TRUE(info.isDir());
    EXPECT_FALSE(info.isSymLink());
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_NE(QDir::cleanPath(t), QDir::cleanPath(QDir::tempPath()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(t).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    // A program that ends removes its folder with what it holds. The program
    // here is a fresh run of this test (the death-test style re-runs it).
    // The child gets the note's place from the parent's environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Filled only in the parent. The re-run child finds the variable already set, leaves this
    // empty and writes to the parent's path. The folder must outlive the child, as the note is
    // read from it afterwards.
    std::optional<QTemporaryDir> note;
    if (qEnvironmentVariableIsEmpty("ZORVA_TEST_TEMPDIR_NOTE")) {
        note.emplace();
        qputenv("ZORVA_TEST_TEMPDIR_NOTE", note->filePath("where").toUtf8());
    }
    const QString where = qEnvironmentVariable("ZORVA_TEST_TEMPDIR_NOTE");
    // std::exit runs the exit handlers and static destructors, which is when the folder has to go.
    // It does not unwind the stack, so both files are closed by hand first.
    EXPECT_EXIT(
        {
            QFile f(where);
            f.open(QIODevice::WriteOnly);
            const QString mine = GetTempDir();
            f.write(mine.toUtf8());
            f.close();
            QFile printout(mine + "Oferta_1_OF.pdf");
            printout.open(QIODevice::WriteOnly);
            printout.write("%PDF");
            printout.close();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Cleared so that a repeated run in the same process makes a note folder of its own and not
    // one already deleted.
    qunsetenv("ZORVA_TEST_TEMPDIR_NOTE");
    QFile f(where);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString childDir = QString::fromUtf8(f.readAll());
    ASSERT_FALSE(childDir.isEmpty());
    EXPECT_NE(childDir, t);
    EXPECT_FALSE(QFileInfo::exists(childDir)) << childDir.toStdString();
}

TEST(Pictures, LoadsJpegBmpPngAndRejectsDamagedOnes)
{
    QImage src(40, 30, QImage::Format_RGB32);
    src.fill(QColor(200, 30, 30));
    const auto encode = [&](const char* fmt) {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        src.save(&buf, fmt);
        return b;
    };
    for (const char* fmt : {"JPEG", "BMP", "PNG"}) {
        const QByteArray data = encode(fmt);
        ASSERT_FALSE(data.isEmpty()) << fmt;
        QImage pic;
        ASSERT_TRUE(LoadPictureFromField(data, pic)) << fmt;
        EXPECT_EQ(pic.size(), QSize(40, 30)) << fmt;
        // JPEG is lossy, so the red of 200 is only checked to be clearly above 150.
        EXPECT_GT(qRed(pic.pixel(20, 15)), 150) << fmt;
        QImage cut;
        EXPECT_THROW(LoadPictureFromField(data.left(data.size() / 2), cut), AppError) << fmt;
        EXPECT_TRUE(cut.isNull());
    }

    QImage kept(5, 5, QImage::Format_RGB32);
    EXPECT_FALSE(LoadPictureFromField(QByteArray(), kept));   // empty blob: picture left alone
    EXPECT_EQ(kept.size(), QSize(5, 5));

    // Recognised as a metafile by its first bytes but holding only zeros after them. It must
    // raise, with a message that names the format.
    const QByteArray wmf = QByteArray::fromHex("D7CDC69A0000") + QByteArray(40, '\0');
    try {
        LoadPictureFromField(wmf, kept);
        ADD_FAILURE() << "a metafile must raise";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("WMF")) << e.what();
    }
    // A Windows metafile that reads is drawn, as a picture and as a bitmap.
    for (const auto load : {&LoadPictureFromField, &LoadBitmapFromField}) {
        QImage drawn;
        ASSERT_TRUE(load(testwmf::twoSquares(), drawn));
        EXPECT_EQ(drawn.size(), QSize(96, 48));
        EXPECT_EQ(drawn.pixelColor(24, 24).rgb(), qRgb(255, 0, 0));
        EXPECT_EQ(drawn.pixelColor(72, 24).rgb(), qRgb(0, 0, 255));
    }
    EXPECT_THROW(LoadPictureFromField(QByteArray("random bytes, no picture"), kept), AppError);
    // The right signature alone is not enough; the rest must be readable as well.
    EXPECT_THROW(LoadPictureFromField(QByteArray("BM\xFF\xFF\xFF\x7F"), kept), AppError);

    QImage bmp;
    ASSERT_TRUE(LoadBitmapFromField(encode("PNG"), bmp));
    EXPECT_EQ(bmp.size(), QSize(40, 30));
}

TEST(ProgramClock, FixedClocksNestAndGiveTheWallClockBack)
{
    const QDateTime wall = Clock::now();
    {
        // Each clock gives back the time that was in force before it, so the end of the inner
        // block returns to 2024 and not to the wall clock.
        FixedClock outer(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
        EXPECT_EQ(Clock::today(), QDate(2024, 12, 31));
        {
            FixedClock inner(QDate(2025, 1, 1));
            // A clock set from a date alone stands at noon.
            EXPECT_EQ(Clock::now(), QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
            inner.set(QDate(2025, 2, 1));
            EXPECT_EQ(Clock::today(), QDate(2025, 2, 1));
        }
        EXPECT_EQ(Clock::now(), QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
    }
    // The minute of leeway covers the time the test itself takes.
    EXPECT_LE(std::abs(wall.secsTo(Clock::now())), 60);
}
