#include "platform/image/Wmf.h"
#include "support/WmfFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

} // namespace

// A metafile is drawn at 96 dpi: its rectangles in their colours on a white ground,
// with or without the placeable header.
TEST(WmfTest, FilledRectanglesAreDrawnInTheirColours)
{
    for (bool placeable : {true, false}) {
        SCOPED_TRACE(placeable ? "placeable" : "plain");
        const QByteArray wmf = testwmf::twoSquares(placeable);
        EXPECT_TRUE(looksLikeWmf(wmf));
        EXPECT_FALSE(looksLikeEmf(wmf));
        QString why;
        const QImage img = readWmf(wmf, &why);
        ASSERT_FALSE(img.isNull()) << why.toStdString();
        if (placeable) EXPECT_EQ(img.size(), QSize(96, 48));
        const auto at = [&](double fx, double fy) {
            return img.pixelColor(int(fx * img.width()), int(fy * img.height())).rgb();
        };
        EXPECT_EQ(at(24 / 96.0, 0.5), qRgb(255, 0, 0));
        EXPECT_EQ(at(72 / 96.0, 0.5), qRgb(0, 0, 255));
        EXPECT_EQ(at(0.5, 0.5), qRgb(255, 255, 255));
    }
}

// A metafile drawn larger than the cap is scaled down to it, keeping its shape.
TEST(WmfTest, AHugeMetafileIsDrawnNoLargerThanTheCap)
{
    const QByteArray wmf = testwmf::Writer(32000, 320, 1).filledRect(QRect(0, 0, 16000, 320), Qt::green).bytes();
    const QImage img = readWmf(wmf);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), kMaxWmfSide);
    EXPECT_NEAR(img.height(), kMaxWmfSide / 100, 1);
    EXPECT_EQ(img.pixelColor(img.width() / 4, img.height() / 2).rgb(), qRgb(0, 255, 0));
}

// Damaged or forged metafiles give a null picture and a reason, never a crash.
TEST(WmfTest, DamagedMetafilesAreRefused)
{
    const QByteArray good = testwmf::twoSquares();
    // Every cut of a good file.
    for (qsizetype n = 0; n < good.size(); ++n) {
        QString why;
        EXPECT_TRUE(readWmf(good.left(n), &why).isNull()) << n;
        EXPECT_FALSE(why.isEmpty()) << n;
    }
    QByteArray hugeMaxRecord = good;   // libwmf would size a buffer by it
    hugeMaxRecord[22 + 12] = hugeMaxRecord[22 + 13] = hugeMaxRecord[22 + 14] = char(0xFF);
    EXPECT_FALSE(readWmf(hugeMaxRecord).isNull());

    QByteArray zeroRecord = good;       // first record of size 0
    zeroRecord[40] = zeroRecord[41] = zeroRecord[42] = zeroRecord[43] = 0;
    QByteArray longRecord = good;       // first record running past the end
    longRecord[42] = char(0x7F);
    QByteArray noInch = good;
    noInch[14] = noInch[15] = 0;
    const QByteArray cases[] = {
        QByteArray(),
        hex("d7cdc69a0000") + QByteArray(64, '\0'),
        hex("d7cdc69a0000") + QByteArray(40, 'x'),
        hex("0100090000") + QByteArray(40, '\xFF'),
        zeroRecord,
        longRecord,
        noInch,
        good + good,                    // trailing bytes after the end record are dropped, not read
    };
    // A font record that makes libwmf read through a null pointer when it draws the text.
    const QByteArray crashesTheLibrary = QByteArray::fromBase64(
        "183GmgAAAAAAYDAAAABgAAAAAAAhVwEACQAAA1IAAAACABwAAAAAAAUAAAALAgAAAAAFAAAADAIwAGAABwAAAPwCAAD/AAAAAAAEAAAALQEAAAoA"
        "AAAkAwMACgAKADQACgAeACgAHAAAAPsC7P8AAEFyaWFsAQAAAAAAAAAAQXJpYWwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAEAAAALQEBAAcA"
        "AAAhBQIASGkoAAoAAwAAAAAA");
    QString why;
    EXPECT_TRUE(readWmf(crashesTheLibrary, &why).isNull());
    EXPECT_EQ(why, QStringLiteral("the metafile reader failed on this metafile"));
    EXPECT_FALSE(readWmf(good).isNull());   // and the next one is drawn
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i)
        EXPECT_TRUE(readWmf(cases[i]).isNull()) << i;
    EXPECT_FALSE(readWmf(cases[std::size(cases) - 1]).isNull());
    EXPECT_TRUE(readWmf(good + QByteArray(kMaxWmfBytes, '\0')).isNull());
}
