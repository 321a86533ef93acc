/*
 * Builds small bitmap files in memory and feeds them to the picture loader. A layout describes the
 * headers, palette and masks; bmpFile turns it and raw pixel bytes into a complete file. One test
 * compares every decoded pixel with the expected rows, the other expects the loader to refuse the
 * file. Pixel bytes are written as they lie in the file, bottom row first and padded, while
 * expected rows start at the top.
 */
#include "picture_writers.h"
#include "platform/pictures/picture_files.h"

#include <gtest/gtest.h>

namespace {

constexpr ColorRef Black = makeColorRef(0, 0, 0);
constexpr ColorRef Red = makeColorRef(255, 0, 0);
constexpr ColorRef Green = makeColorRef(0, 255, 0);
constexpr ColorRef Blue = makeColorRef(0, 0, 255);

// The case tables fill this by position (header size, width, height, bits, compression, palette,
// masks), so reordering the fields would change the meaning of every row.
struct BmpLayout {
    std::uint32_t headerSize = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t bits = 8;
    std::uint32_t compression = 0;
    std::vector<ColorRef> palette;
    std::array<std::uint32_t, 3> masks{};
};

// A bitmap file around hand-written pixel bytes.
std::vector<std::uint8_t> bmpFile(const BmpLayout& layout, const std::vector<std::uint8_t>& pixels)
{
    // Palette entries after a 12-byte header are three bytes, blue, green, red; later headers add
    // a fourth, unused byte.
    const std::uint32_t entryBytes = layout.headerSize == 12 ? 3 : 4;
    // A 40-byte header keeps its bit-field masks right after it.
    const std::uint32_t masksAfterHeader = layout.headerSize == 40 && layout.compression == 3 ? 12 : 0;
    // Where the pixels start. A 40-byte header with four colours and no bit fields gives 14 + 40 +
    // 0 + 16 = 70; with masks and no palette it is 14 + 40 + 12 = 66.
    const auto offset = static_cast<std::uint32_t>(14 + layout.headerSize + masksAfterHeader + entryBytes * layout.palette.size());
    Bytes file;
    file.u8('B');
    file.u8('M');
    file.u32(offset + static_cast<std::uint32_t>(pixels.size()));
    file.u32(0);
    file.u32(offset);
    file.u32(layout.headerSize);
    // The 12-byte header holds width and height in 16 bits and ends after the bit count: no
    // compression, image size or colour count follows.
    if (layout.headerSize == 12) {
        file.u16(static_cast<std::uint32_t>(layout.width));
        file.u16(static_cast<std::uint32_t>(layout.height));
        file.u16(1);
        file.u16(layout.bits);
    } else {
        file.u32(static_cast<std::uint32_t>(layout.width));
        file.u32(static_cast<std::uint32_t>(layout.height));
        file.u16(1);
        file.u16(layout.bits);
        file.u32(layout.compression);
        file.u32(static_cast<std::uint32_t>(pixels.size()));
        file.u32(0);
        file.u32(0);
        file.u32(static_cast<std::uint32_t>(layout.palette.size()));
        file.u32(0);
        // Written whatever the layout, since the resize below settles what stays. The masks begin
        // at byte 54, which is right after a 40-byte header and inside a longer one.
        for (std::uint32_t mask : layout.masks)
            file.u32(mask);
        // Cuts or pads to the length the offset was computed from. A 40-byte header without bit
        // fields drops from 66 bytes to 54 and loses the masks; with them it stays at 66; a
        // 124-byte header is filled with zeros up to 138.
        file.data.resize(14 + layout.headerSize + masksAfterHeader, 0);
    }
    for (ColorRef colour : layout.palette) {
        file.u8(blueOf(colour));
        file.u8(greenOf(colour));
        file.u8(redOf(colour));
        if (entryBytes == 4)
            file.u8(0);
    }
    file.append(pixels);
    return file.data;
}

// Used by both tests; the refused files leave expectedRows empty.
struct BmpCase {
    const char* name;
    BmpLayout layout;
    std::vector<std::uint8_t> pixels;
    std::vector<std::vector<ColorRef>> expectedRows; // top row first
};

TEST(BmpReader, ReadsHeaderVersionsBitFieldsAndRunLengthCodes)
{
    const std::vector<ColorRef> palette = {Black, Red, Green, Blue};
    // In the first RLE8 case, 02 01 is two pixels of colour 1, and 00 03 02 00 01 00 is three
    // literal indexes and a pad byte. After the end of line, 00 02 03 00 moves three pixels right,
    // and 02 02 paints two of colour 2. Skipped pixels read as colour 0, so the top row is three
    // black and two green. In RLE4, 05 12 alternates the two halves: 1, 2, 1, 2, 1. For 5-6-5, a
    // blue of 16 out of 31 widens to 132.
    const std::vector<BmpCase> cases = {
        {"core header, 24 bits",
         {12, 3, 2, 24, 0, {}, {}},
         {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, /* top row */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {{Black, Black, Black}, {Red, Green, Blue}}},
        {"v5 header, 16-bit bit fields 5-6-5",
         {124, 3, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}},
         {0x00, 0xF8, 0xE0, 0x07, 0x10, 0x00, 0, 0},
         {{Red, Green, makeColorRef(0, 0, 132)}}},
        {"32-bit bit fields in an unusual order",
         {40, 2, 1, 32, 3, {}, {0x000000FF, 0xFF000000, 0x0000FF00}},
         {255, 0, 0, 0, 0, 255, 0, 0},
         {{Red, Blue}}},
        {"RLE8 with runs, an absolute block, end of line, delta and end of bitmap",
         {40, 5, 2, 8, 1, palette, {}},
         {0x02, 0x01, 0x00, 0x03, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x00, 0x02, 0x02, 0x00, 0x01},
         {{Black, Black, Black, Green, Green}, {Red, Red, Green, Black, Red}}},
        {"RLE4 with alternating runs and an absolute block",
         {40, 5, 2, 4, 2, palette, {}},
         {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x12, 0x30, 0x02, 0x00, 0x00, 0x01},
         {{Red, Green, Blue, Black, Black}, {Red, Green, Red, Green, Red}}},
        // Some writers round runs up past the end of the row; the extra
        // pixels are dropped, the next row starts as usual.
        {"RLE8 runs past the end of the row",
         {40, 4, 2, 8, 1, palette, {}},
         {0x05, 0x01, 0x00, 0x00, 0x03, 0x02, 0x03, 0x03, 0x00, 0x01},
         {{Green, Green, Green, Blue}, {Red, Red, Red, Red}}},
        {"RLE8 absolute block past the end of the row",
         {40, 2, 1, 8, 1, palette, {}},
         {0x00, 0x03, 1, 2, 3, 0},
         {{Red, Green}}},
        {"RLE4 runs and an absolute block past the end of the row",
         {40, 3, 2, 4, 2, palette, {}},
         {0x04, 0x12, 0x00, 0x00, 0x00, 0x04, 0x23, 0x10, 0x00, 0x01},
         {{Green, Blue, Red}, {Red, Green, Red}}},
        {"palette index beyond the colour table reads black",
         {40, 3, 1, 8, 0, {Red, Green}, {}},
         {1, 200, 0, 0},
         {{Green, Black, Red}}},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureHandle picture = loadPictureFromMemory(bmpFile(c.layout, c.pixels));
        // Later calls need a real handle, so a failed load ends the test here.
        ASSERT_GT(picture, 0);
        ASSERT_EQ(pictureHeight(picture), static_cast<std::int32_t>(c.expectedRows.size()));
        for (std::size_t y = 0; y < c.expectedRows.size(); ++y) {
            ASSERT_EQ(pictureWidth(picture), static_cast<std::int32_t>(c.expectedRows[y].size()));
            for (std::size_t x = 0; x < c.expectedRows[y].size(); ++x)
                EXPECT_EQ(readPixel(picture, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)), c.expectedRows[y][x])
                    << "at " << x << "," << y;
        }
        freePicture(picture);
    }
}

TEST(BmpReader, RefusesRunsAndMasksThatDoNotFit)
{
    const std::vector<ColorRef> palette = {Black, Red};
    // Each file breaks one rule. Two ends of line leave a one-row picture before its run starts,
    // and a delta of five rows leaves a two-row one. Mask 0xF00F has a hole between its bits, and
    // 0xF0000 needs bits 16 to 19 of a 16-bit pixel. The 4 x 4 picture at 24 bits needs 4 rows of
    // 12 bytes, 48 in all, but gets 40.
    const std::vector<BmpCase> cases = {
        {"RLE8 rows past the top", {40, 2, 1, 8, 1, palette, {}}, {0x00, 0x00, 0x00, 0x00, 0x02, 0x01}, {}},
        {"RLE8 that decodes no pixel", {40, 2, 2, 8, 1, palette, {}}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, {}},
        {"RLE8 delta past the bottom edge", {40, 2, 2, 8, 1, palette, {}}, {0x00, 0x02, 0x00, 0x05, 0x01, 0x01}, {}},
        {"mask with a gap", {40, 1, 1, 16, 3, {}, {0xF00F, 0x0F00, 0x00F0}}, {0, 0, 0, 0}, {}},
        {"16-bit mask wider than the pixel", {40, 1, 1, 16, 3, {}, {0xF0000, 0x0F00, 0x00F0}}, {0, 0, 0, 0}, {}},
        {"RLE with 24 bits", {40, 1, 1, 24, 1, {}, {}}, {0x01, 0x01, 0x00, 0x01}, {}},
        {"pixel rows cut short", {40, 4, 4, 24, 0, {}, {}}, std::vector<std::uint8_t>(40, 0), {}},
        {"2 bits per pixel", {40, 4, 1, 2, 0, palette, {}}, {0, 0, 0, 0}, {}},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadPictureFromMemory(bmpFile(c.layout, c.pixels)), FailedPicture);
    }
}

} // namespace
