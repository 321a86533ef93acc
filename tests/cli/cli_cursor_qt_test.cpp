// Cursors read back by Qt's icon reader, which we did not write: the images
// of a cursor are those of an icon made of the same picture.
#include "cli_test_support.h"
#include "qt_icon_images.h"
#include "support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Makes a cursor and an icon from one 48 x 48 picture through the command line and has Qt decode
// both. The two decoded images of each are compared pair by pair, then the cursor's 48 x 48 image
// is checked against the lambdas that painted the picture. That last check works because this size
// needs no resampling.
TEST(CliCursorQt, ACursorsImagesReadAsTheIconOfTheSamePictureAndAsThePicture)
{
    TempFolder folder;
    const auto color = [](std::int32_t x, std::int32_t y) {
        return makeColorRef(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5), 77);
    };
    // Clear above the diagonal x + y = 20 and opaque elsewhere, so both values of alpha are
    // tested.
    const auto alpha = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x + y < 20 ? 0 : 255); };
    writeRgbaPngFile(folder.file("arrow.png"), 48, 48, color, alpha);
    ASSERT_EQ(runCli(folder.path(), {"create", "arrow.cur", "--size", "32,48", "--hotspot", "5,8", "arrow.png"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "arrow.ico", "--size", "32,48", "arrow.png"}).status, 0);
    const std::vector<QImage> cursor = qtImagesOf(readFileBytes(folder.file("arrow.cur")));
    const std::vector<QImage> icon = qtImagesOf(readFileBytes(folder.file("arrow.ico")));
    ASSERT_EQ(cursor.size(), 2u);
    ASSERT_EQ(icon.size(), 2u);
    EXPECT_EQ(cursor[0], icon[0]);
    EXPECT_EQ(cursor[1], icon[1]);
    ASSERT_EQ(cursor[1].width(), 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb pixel = cursor[1].pixel(x, y);
            ASSERT_EQ(qAlpha(pixel), alpha(x, y)) << x << "," << y;
            // Colour is compared only where the pixel is opaque.
            if (qAlpha(pixel) != 0) {
                ASSERT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qRgb(x * 5, y * 5, 77)) << x << "," << y;
            }
        }
}

} // namespace
