/*
 * Tests the JPEG helpers. Compressing a large JPEG or a bitmap gives a smaller, readable JPEG of
 * the same pixel size. decodePicture tells bitmaps and JPEGs from other bytes. Unreadable input
 * throws JpegError and is left as it was. Transparent pixels encode as white.
 */
#include "platform/Jpeg.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Noise does not compress well, so a photo-sized picture stays large at a high quality.
QImage noisyImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    // A fixed seed gives the same picture, and so the same byte sizes, on every run.
    QRandomGenerator rng(42);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            line[x] = static_cast<uchar>(rng.bounded(256));
    }
    return image;
}

// A 64 by 32 picture whose left half is red and whose right half, columns 32 to 63, is blue.
QImage quarters() {
    QImage image(64, 32, QImage::Format_RGB888);
    image.fill(Qt::red);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

} // namespace

TEST(Jpeg, CompressingALargeJpegMakesItSmallerAndKeepsItReadable) {
    QByteArray picture = encodeJpeg(noisyImage(640, 480), 95);
    // The start must be above 200 KiB, or the size check after compressing would prove little.
    ASSERT_GT(picture.size(), 204800);
    const QByteArray before = picture;
    CompressJpeg(picture);
    EXPECT_LT(picture.size(), before.size() / 3);
    // Being smaller is not enough: the bytes must still be a JPEG that decodes at 640 by 480.
    EXPECT_TRUE(isJpeg(picture));
    const QImage back = decodeJpeg(picture);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(640, 480));
}

TEST(Jpeg, CompressingABitmapGivesAJpegOfTheSameSize) {
    QByteArray picture = encodeBitmap(quarters());
    ASSERT_TRUE(isBitmap(picture));
    CompressJpeg(picture);
    ASSERT_TRUE(isJpeg(picture));
    const QImage back = decodePicture(picture);
    // Both sample points below sit well inside their half, (8,16) in the red and (56,16) in the
    // blue, away from the border where the colours meet.
    ASSERT_EQ(back.size(), QSize(64, 32));
    // Colours survive even at quality 10 on flat areas.
    EXPECT_GT(back.pixelColor(8, 16).red(), 200);
    EXPECT_GT(back.pixelColor(56, 16).blue(), 200);
}

TEST(Jpeg, DecodePictureTellsTheFormatsApart) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readable;
    };
    const Case cases[] = {
        {"bitmap", encodeBitmap(quarters()), true},
        {"jpeg", encodeJpeg(quarters(), 75), true},
        {"garbage", QByteArray("not a picture at all, just text"), false},
        {"truncated jpeg header", encodeJpeg(quarters(), 75).left(10), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        const QImage image = decodePicture(c.bytes);
        // A readable case must give a non-null image of the full 64 by 32; the others a null
        // image.
        EXPECT_EQ(!image.isNull(), c.readable) << c.name;
        if (c.readable) {
            EXPECT_EQ(image.size(), QSize(64, 32)) << c.name;
        }
    }
}

TEST(Jpeg, CompressingSomethingUnreadableFailsAndKeepsTheBytes) {
    QByteArray picture("definitely not a picture");
    const QByteArray before = picture;
    EXPECT_THROW(CompressJpeg(picture), JpegError);
    // The bytes are compared after the throw, so the failure must leave the caller's buffer
    // untouched.
    EXPECT_EQ(picture, before);
}

TEST(Jpeg, TransparentPartsBecomeWhite) {
    QImage image(16, 16, QImage::Format_ARGB32);
    // Every pixel is fully transparent, and a JPEG has no alpha channel to keep that.
    image.fill(Qt::transparent);
    const QImage back = decodeJpeg(encodeJpeg(image, 90));
    ASSERT_FALSE(back.isNull());
    // Lightness above 240 out of 255 means close to white, not black.
    EXPECT_GT(back.pixelColor(8, 8).lightness(), 240);
}
