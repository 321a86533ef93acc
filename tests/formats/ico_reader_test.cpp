/*
 * Checks readIconPicture against icon files built in memory, where the value of each pixel is
 * known beforehand. makeIconFile lays out the directory, the bitmap header, the palette, the
 * colour rows and the mask; the tests then compare the decoded colours and alpha with the
 * functions that produced them. The refusal test starts from a good file and cuts it or changes
 * single bytes, so each case has one thing wrong.
 */
#include "formats/picture_files.h"
#include "support/picture_alpha.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Low byte first, as icon files store numbers; bits above the lowest 16 are dropped.
void putU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Bytes in a row, padded to a multiple of four: 24 pixels take 72 bytes at 24 bits and 4 bytes at
// 1 bit.
std::uint32_t strideOf(std::int32_t width, std::int32_t bits) { return static_cast<std::uint32_t>((width * bits + 31) / 32 * 4); }

// A one-image icon file written field by field. `stored(x, y)` is the value
// kept for a pixel: a palette index, or 0xAARRGGBB for 24 and 32 bits.
std::vector<std::uint8_t> makeIconFile(std::int32_t width, std::int32_t height, std::int32_t bits,
                                       const std::vector<std::uint32_t>& palette,
                                       const std::function<std::uint32_t(std::int32_t, std::int32_t)>& stored,
                                       const std::function<bool(std::int32_t, std::int32_t)>& transparent)
{
    // The image is built before the directory, which has to state its size.
    std::vector<std::uint8_t> image;
    putU32(image, 40);
    putU32(image, static_cast<std::uint32_t>(width));
    // The header counts the colour rows and the mask rows together, hence twice the height.
    putU32(image, static_cast<std::uint32_t>(height * 2));
    putU16(image, 1);
    putU16(image, static_cast<std::uint32_t>(bits));
    // No compression, and zero for the number of colours used, which stands for a full palette: 16
    // entries at 4 bits, 256 at 8.
    for (int i = 0; i < 6; ++i)
        putU32(image, 0);
    for (std::uint32_t colour : palette)
        putU32(image, colour);
    // Rows are stored from the bottom up, here and in the mask.
    for (std::int32_t y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(strideOf(width, bits), 0);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t value = stored(x, y);
            // Pixels fill a byte from its high end: at 4 bits, x = 0 is shifted left by 4 and x =
            // 1 by 0, both into byte 0. A value must fit in `bits`, or it spills into its
            // neighbour.
            if (bits <= 8)
                row[static_cast<std::size_t>(x * bits / 8)] |= static_cast<std::uint8_t>(value << (8 - bits - (x * bits) % 8));
            else
                for (std::int32_t b = 0; b < bits / 8; ++b)
                    row[static_cast<std::size_t>(x * bits / 8 + b)] = static_cast<std::uint8_t>(value >> (8 * b));
        }
        image.insert(image.end(), row.begin(), row.end());
    }
    for (std::int32_t y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(strideOf(width, 1), 0);
        // A set bit marks a transparent pixel, leftmost in the highest bit: x = 10 sets 0x20 in
        // byte 1.
        for (std::int32_t x = 0; x < width; ++x)
            if (transparent(x, y))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        image.insert(image.end(), row.begin(), row.end());
    }
    std::vector<std::uint8_t> file;
    putU16(file, 0);
    putU16(file, 1);
    putU16(file, 1);
    // The directory has one byte for each edge, so sizes must stay below 256 to be stated in full.
    file.push_back(static_cast<std::uint8_t>(width));
    file.push_back(static_cast<std::uint8_t>(height));
    file.push_back(0);
    file.push_back(0);
    putU16(file, 1);
    putU16(file, static_cast<std::uint32_t>(bits));
    putU32(file, static_cast<std::uint32_t>(image.size()));
    // The image follows the 6-byte header and one 16-byte entry.
    putU32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// Radius 10 around (12, 12), with the edge inside: (12, 2) gives exactly 100 and is opaque, (12,
// 1) gives 121 and is not.
bool outsideCircle(std::int32_t x, std::int32_t y) { return (x - 12) * (x - 12) + (y - 12) * (y - 12) > 100; }

TEST(IconReader, ReadsA24BitImageWithItsMaskAsAlpha)
{
    const auto file = makeIconFile(24, 24, 24, {}, [](auto x, auto y) { return static_cast<std::uint32_t>(x * 10 << 16 | y * 10 << 8 | 7); },
                                   outsideCircle);
    // 22 for the directory, 40 for the header, 24 * 72 for the colours and 24 * 4 for the mask.
    ASSERT_EQ(file.size(), 1886u); // the size of the embedded tool bar icons
    const PictureHandle picture = readIconPicture(file);
    ASSERT_GT(picture, 0);
    ASSERT_EQ(pictureWidth(picture), 24);
    ASSERT_EQ(pictureHeight(picture), 24);
    ASSERT_TRUE(pictureHasAlpha(picture));
    for (std::int32_t y = 0; y < 24; ++y)
        for (std::int32_t x = 0; x < 24; ++x) {
            ASSERT_EQ(readPixel(picture, x, y), makeColorRef(static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 7));
            ASSERT_EQ(readAlpha(picture, x, y), outsideCircle(x, y) ? 0 : 255) << x << "," << y;
        }
    freePicture(picture);
}

TEST(IconReader, ReadsIndexedAndAlphaImages)
{
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    auto index = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>((x + y) % 4); };
    auto expectedIndexed = [&](std::int32_t x, std::int32_t y) {
        const std::uint32_t colour = palette[index(x, y)];
        return makeColorRef(static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour));
    };
    for (const std::int32_t bits : {4, 8}) {
        SCOPED_TRACE(bits);
        std::vector<std::uint32_t> fullPalette = palette;
        // The padding entries are never indexed, but they keep the pixel rows where a full palette
        // puts them.
        fullPalette.resize(std::size_t{1} << bits, 0);
        const PictureHandle picture = readIconPicture(makeIconFile(16, 16, bits, fullPalette, index, outsideCircle));
        ASSERT_GT(picture, 0);
        // Colours are compared outside the circle too, so the reader has to keep them under
        // transparent pixels.
        for (std::int32_t y = 0; y < 16; ++y)
            for (std::int32_t x = 0; x < 16; ++x)
                ASSERT_EQ(readPixel(picture, x, y), expectedIndexed(x, y));
        freePicture(picture);
    }
    // The mask marks nothing transparent, so the expected alpha can only come from the pixel's top
    // byte: 5 * 16 = 80 at x = 5.
    const PictureHandle withAlpha = readIconPicture(makeIconFile(
        16, 16, 32, {}, [](auto x, auto) { return 0x00112233u | static_cast<std::uint32_t>(x * 16) << 24; },
        [](auto, auto) { return false; }));
    ASSERT_GT(withAlpha, 0);
    EXPECT_EQ(readPixel(withAlpha, 5, 5), makeColorRef(0x11, 0x22, 0x33));
    EXPECT_EQ(readAlpha(withAlpha, 5, 5), 80);
    freePicture(withAlpha);
}

TEST(IconReader, RefusesDamagedFiles)
{
    const auto good = makeIconFile(16, 16, 24, {}, [](auto, auto) { return 0u; }, [](auto, auto) { return false; });
    ASSERT_EQ(good.size(), 894u);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The first cut removes just the last padding byte of the mask; the second leaves 4 of the
    // entry's 16 bytes.
    std::vector<Case> cases = {{"empty", {}}, {"cut in the mask", {good.begin(), good.end() - 1}}, {"cut in the directory", {good.begin(), good.begin() + 10}}};
    auto offsetPastEnd = good;
    // The low byte of the image offset: 22 becomes 255, and 255 plus the 872 image bytes is 1127,
    // beyond the 894 in the file.
    offsetPastEnd[18] = 0xFF;
    cases.push_back({"image offset past the end", offsetPastEnd});
    auto notAnIcon = good;
    notAnIcon[2] = 2; // a cursor file
    cases.push_back({"cursor type", notAnIcon});
    auto hugeWidth = good;
    // The top byte of the width in the bitmap header, making it over two thousand million while
    // the directory still says 16.
    hugeWidth[22 + 4 + 3] = 0x7F;
    cases.push_back({"absurd width", hugeWidth});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readIconPicture(c.bytes), NoPicture);
    }
}

} // namespace
