// The PNG icons made for the desktop's icon theme, read by Qt's own PNG and
// ICO readers rather than ours.
#include "resources/embedded_icons.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <filesystem>
#include <string>

namespace {

// Builds a path such as 32x32/apps under the theme folder. APP_ID must be a string literal, as it
// is joined to ".png" at compile time. A file that is missing or unreadable gives a null image,
// which the tests check first.
QImage themeIcon(int size)
{
    const std::string edge = std::to_string(size);
    const std::filesystem::path file = std::filesystem::path(THEME_ICONS_DIR) / (edge + 'x' + edge) / "apps" / APP_ID ".png";
    return QImage(QString::fromStdString(file.string()));
}

// The image of the given edge in the program's own icon file.
QImage windowIconImage(int size)
{
    const std::span<const std::uint8_t> file = embeddedIconFile(EmbeddedIcon::application);
    // The buffer works on this array and the reader on the buffer, so they are declared in that
    // order and destroyed in reverse.
    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        if (image.width() == size)
            return image;
    }
    // A null image tells the caller that no image has this width.
    return {};
}

TEST(ThemeIcons, EverySizeIsASquareWithTransparentCornersAndAnOpaqueMiddle)
{
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = themeIcon(size);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
}

TEST(ThemeIcons, ShowTheSamePixelsAsTheWindowIcon)
{
    // Only the sizes looked up in the icon file are compared; the larger ones are checked against
    // the 32-pixel art below.
    for (const int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        const QImage icon = themeIcon(size);
        const QImage windowIcon = windowIconImage(size);
        ASSERT_FALSE(icon.isNull());
        ASSERT_FALSE(windowIcon.isNull());
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Qt's ICO reader shows a 24-bit image's transparent pixels
                // as the black the encoder stores there.
                const QRgb expected = windowIcon.pixel(x, y) & 0xFFFFFF;
                // Black in the window icon stands for transparent, so the theme icon must have
                // alpha 0 exactly there and 255 elsewhere. Opaque pure black in the art would fail
                // this test.
                const QRgb actual = icon.pixel(x, y);
                ASSERT_EQ(actual & 0xFFFFFF, expected) << x << ", " << y;
                ASSERT_EQ(qAlpha(actual), expected == 0 ? 0 : 255) << x << ", " << y;
            }
        }
    }
}

TEST(ThemeIcons, LargerSizesEnlargeTheArtPixelByPixel)
{
    const QImage art = themeIcon(32);
    ASSERT_FALSE(art.isNull());
    for (const int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = themeIcon(size);
        ASSERT_FALSE(icon.isNull());
        // Each art pixel becomes a square of this edge. At 256 the factor is 8, so x from 0 to 7
        // reads art column 0 and x = 255 reads column 31. The whole pixel is compared, alpha
        // included, so smooth scaling would fail.
        const int factor = size / 32;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(icon.pixel(x, y), art.pixel(x / factor, y / factor)) << x << ", " << y;
    }
}

} // namespace
