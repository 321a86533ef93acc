#include "icofile/ico_encoder.h"

#include "icon_test_pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t headerAndOneEntry = 6 + 16;
constexpr std::size_t bitmapHeader = 40;

// Where the rows of the only image of a one-entry file begin.
std::size_t rowsStart(std::int32_t depth)
{
    return headerAndOneEntry + bitmapHeader + (depth <= 8 ? 4u << depth : 0u);
}

TEST(EncodeIcon, One24BitEntryIsTheWholeFileByteForByte)
{
    auto colorOf = [](std::int32_t x, std::int32_t y) {
        return makeColorRef(static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 0x5A);
    };
    const IconEntry entry = entryOf(pictureFrom(16, colorOf), 16, 24);
    const Bytes file = encodeIcon({&entry, 1});

    ASSERT_EQ(file.size(), 894u);
    EXPECT_EQ(bytesAt(file, 0, 6), (Bytes{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(bytesAt(file, 6, 16), (Bytes{16, 16, 0, 0, 1, 0, 24, 0, 0x68, 0x03, 0, 0, 22, 0, 0, 0}));
    Bytes infoHeader{40, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, 1, 0, 24, 0};
    infoHeader.resize(40, 0);
    EXPECT_EQ(bytesAt(file, 22, 40), infoHeader);

    // Bottom row first, blue, green, red per pixel.
    std::size_t at = rowsStart(24);
    for (std::int32_t y = 15; y >= 0; --y) {
        for (std::int32_t x = 0; x < 16; ++x, at += 3) {
            const ColorRef color = colorOf(x, y);
            ASSERT_EQ(bytesAt(file, at, 3), (Bytes{blueOf(color), greenOf(color), redOf(color)}))
                << "pixel " << x << ", " << y;
        }
    }
    EXPECT_EQ(bytesAt(file, at, 64), Bytes(64, 0)) << "the mask of an opaque image is all zero";
}

TEST(EncodeIcon, DirectoryCountsAndOffsetsFollowTheImagesInOrder)
{
    struct Image {
        std::int32_t size;
        std::int32_t depth;
        std::uint32_t offset;
        std::uint32_t bytes;
        std::uint8_t colorCount;
    };
    struct Case {
        std::string name;
        std::vector<Image> images;
        std::size_t fileBytes;
    };
    const Case cases[] = {
        {"16 at 1 bit, 16 at 4 bits", {{16, 1, 38, 176, 2}, {16, 4, 214, 296, 16}}, 510},
        {"16 at 1 bit, 24 at 1 bit, 16 at 4 bits", {{16, 1, 54, 176, 2}, {24, 1, 230, 240, 2}, {16, 4, 470, 296, 16}},
         766},
        {"the same size and depth twice", {{32, 8, 38, 2216, 0}, {32, 8, 2254, 2216, 0}}, 4470},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IconEntry> icon;
        for (const Image& image : c.images)
            icon.push_back(entryOf(pictureFrom(image.size, [](auto x, auto) { return x % 2 ? white : black; }),
                                   image.size, image.depth));
        const Bytes file = encodeIcon(icon);
        ASSERT_EQ(file.size(), c.fileBytes);
        EXPECT_EQ(wordAt(file, 4), c.images.size());
        for (std::size_t i = 0; i < c.images.size(); ++i) {
            const Image& image = c.images[i];
            const std::size_t entry = 6 + 16 * i;
            EXPECT_EQ(file[entry], image.size);
            EXPECT_EQ(file[entry + 1], image.size) << "the directory height is not doubled";
            EXPECT_EQ(file[entry + 2], image.colorCount);
            EXPECT_EQ(wordAt(file, entry + 6), static_cast<std::uint32_t>(image.depth));
            EXPECT_EQ(longAt(file, entry + 8), image.bytes);
            EXPECT_EQ(longAt(file, entry + 12), image.offset);
            EXPECT_EQ(longAt(file, image.offset), 40u) << "an image begins at its offset";
            EXPECT_EQ(longAt(file, image.offset + 8), static_cast<std::uint32_t>(2 * image.size));
        }
    }
}

TEST(EncodeIcon, FourBitRedAndWhiteSortBehindTheFreeSlots)
{
    const IconEntry entry = entryOf(pictureFrom(16, [](auto x, auto) { return x % 2 ? white : red; }), 16, 4);
    const Bytes file = encodeIcon({&entry, 1});

    Bytes table(14 * 4, 0);
    table.insert(table.end(), {0, 0, 255, 0, 255, 255, 255, 0});
    EXPECT_EQ(bytesAt(file, headerAndOneEntry + bitmapHeader, 64), table);
    for (std::size_t row = 0; row < 16; ++row)
        EXPECT_EQ(bytesAt(file, rowsStart(4) + 8 * row, 8), Bytes(8, 0xEF)) << "row " << row;
}

TEST(EncodeIcon, OneBitBlackTakesTheFreeSlotAndSortsFirst)
{
    const IconEntry entry = entryOf(pictureFrom(16, [](auto x, auto) { return x < 8 ? black : white; }), 16, 1);
    const Bytes file = encodeIcon({&entry, 1});

    EXPECT_EQ(bytesAt(file, headerAndOneEntry + bitmapHeader, 8), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
    for (std::size_t row = 0; row < 16; ++row)
        EXPECT_EQ(bytesAt(file, rowsStart(1) + 4 * row, 4), (Bytes{0x00, 0xFF, 0x00, 0x00})) << "row " << row;
}

TEST(EncodeIcon, EightBitColoursSortByBlueThenGreenThenRed)
{
    // Blue first appears, then red, then green.
    auto colorOf = [](std::int32_t x, std::int32_t y) { return y > 0 ? red : x < 4 ? blue : x < 8 ? red : green; };
    const IconEntry entry = entryOf(pictureFrom(16, colorOf), 16, 8);
    const Bytes file = encodeIcon({&entry, 1});

    const std::size_t table = headerAndOneEntry + bitmapHeader;
    EXPECT_EQ(bytesAt(file, table, 253 * 4), Bytes(253 * 4, 0));
    EXPECT_EQ(bytesAt(file, table + 253 * 4, 12), (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
    // The top picture row is the last XOR row.
    Bytes topRow(16, 253);
    std::fill_n(topRow.begin(), 4, 255);
    std::fill_n(topRow.begin() + 8, 8, 254);
    EXPECT_EQ(bytesAt(file, rowsStart(8) + 15 * 16, 16), topRow);
    EXPECT_EQ(bytesAt(file, rowsStart(8), 16), Bytes(16, 253));
}

TEST(EncodeIcon, FourBitIndicesFillEachByteLeftPixelHigh)
{
    // Fifteen shades of red sort into slots 1 to 15 in their own order.
    auto colorOf = [](std::int32_t x, std::int32_t) { return makeColorRef(static_cast<std::uint8_t>(x % 15 + 1), 0, 0); };
    const IconEntry entry = entryOf(pictureFrom(16, colorOf), 16, 4);
    const Bytes file = encodeIcon({&entry, 1});
    EXPECT_EQ(bytesAt(file, rowsStart(4), 8), (Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1}));
}

TEST(EncodeIcon, OneBitRowsArePaddedToWholeLongs)
{
    struct Case {
        std::int32_t size;
        Bytes row;
    };
    const Case cases[] = {
        {24, {0xFF, 0xFF, 0xFF, 0x00}},
        {48, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {32, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        const IconEntry entry = entryOf(pictureFrom(c.size, [](auto, auto) { return white; }), c.size, 1);
        const Bytes file = encodeIcon({&entry, 1});
        ASSERT_EQ(file.size(), headerAndOneEntry + 40 + 8 + 2 * c.row.size() * static_cast<std::size_t>(c.size));
        for (std::int32_t row = 0; row < c.size; ++row)
            EXPECT_EQ(bytesAt(file, rowsStart(1) + c.row.size() * static_cast<std::size_t>(row), c.row.size()), c.row) << "row " << row;
    }
}

// Tolerance 100 matches every colour: each data bit of the mask is 1, the
// padding stays 0, and every pixel is black (index 0 or three zero bytes).
TEST(EncodeIcon, EveryPixelTransparentSetsAllMaskBitsAndBlackensPixels)
{
    struct Case {
        std::int32_t size;
        std::int32_t depth;
        Bytes maskRow;
    };
    const Case cases[] = {
        {16, 24, {0xFF, 0xFF, 0x00, 0x00}},
        {24, 4, {0xFF, 0xFF, 0xFF, 0x00}},
        {48, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {128, 8, Bytes(16, 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.depth) + " bits");
        auto colorOf = [](std::int32_t x, std::int32_t) { return x % 2 ? red : white; };
        const IconEntry entry = transparentEntryOf(pictureFrom(c.size, colorOf), c.size, c.depth, green, 100);
        const Bytes file = encodeIcon({&entry, 1});
        const std::size_t maskStart = file.size() - c.maskRow.size() * static_cast<std::size_t>(c.size);
        const std::size_t rows = rowsStart(c.depth);
        EXPECT_EQ(bytesAt(file, rows, maskStart - rows), Bytes(maskStart - rows, 0)) << "every pixel is index 0 or black";
        for (std::int32_t row = 0; row < c.size; ++row)
            EXPECT_EQ(bytesAt(file, maskStart + c.maskRow.size() * static_cast<std::size_t>(row), c.maskRow.size()), c.maskRow) << "row " << row;
    }
}

TEST(EncodeIcon, TransparentColourGivesUpTheFirstMatchingSlotOfAFullTable)
{
    // Sixteen colours other than black, one per column; the key matches the
    // third colour exactly and the fifth within tolerance 0.
    const ColorRef key = makeColorRef(100, 50, 50);
    auto colorAtColumn = [key](std::int32_t x) {
        if (x == 2)
            return key;
        if (x == 4)
            return makeColorRef(101, 50, 50);
        return makeColorRef(0, 0, static_cast<std::uint8_t>(10 + 10 * x));
    };
    const IconEntry entry =
        transparentEntryOf(pictureFrom(16, [&](auto x, auto) { return colorAtColumn(x); }), 16, 4, key, 0);
    const Bytes file = encodeIcon({&entry, 1});

    const Bytes table = bytesAt(file, headerAndOneEntry + bitmapHeader, 64);
    EXPECT_EQ(bytesAt(table, 0, 4), (Bytes{0, 0, 0, 0})) << "the freed slot sorts to the front";
    EXPECT_EQ(bytesAt(table, 16, 4), (Bytes{50, 50, 101, 0})) << "the fifth colour keeps its entry";
    for (std::size_t slot = 0; slot < 16; ++slot)
        EXPECT_NE(bytesAt(table, 4 * slot, 4), (Bytes{50, 50, 100, 0})) << "the third colour lost its slot";

    // Columns 2 and 4 take index 0; the blues keep theirs, sorted around the
    // fifth colour (slot 4).
    EXPECT_EQ(bytesAt(file, rowsStart(4), 8), (Bytes{0x12, 0x03, 0x05, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
    const std::size_t mask = rowsStart(4) + 16 * 8;
    EXPECT_EQ(bytesAt(file, mask, 4), (Bytes{0x28, 0x00, 0x00, 0x00}));
}

TEST(EncodeIcon, TableWithAFreeSlotKeepsTheTransparentColour)
{
    auto colorOf = [](std::int32_t x, std::int32_t) { return x % 3 == 0 ? red : x % 3 == 1 ? green : blue; };
    const IconEntry entry = transparentEntryOf(pictureFrom(16, colorOf), 16, 4, green, 0);
    const Bytes file = encodeIcon({&entry, 1});

    Bytes table(13 * 4, 0);
    table.insert(table.end(), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});
    EXPECT_EQ(bytesAt(file, headerAndOneEntry + bitmapHeader, 64), table);
    // red 13, green (transparent) 0, blue 15, ...
    EXPECT_EQ(bytesAt(file, rowsStart(4), 8), (Bytes{0xD0, 0xFD, 0x0F, 0xD0, 0xFD, 0x0F, 0xD0, 0xFD}));
    EXPECT_EQ(bytesAt(file, rowsStart(4) + 16 * 8, 4), (Bytes{0x49, 0x24, 0x00, 0x00}));
}

TEST(EncodeIcon, TrueColourTransparentPixelsAreBlackWithMaskBitSet)
{
    auto colorOf = [](std::int32_t x, std::int32_t) { return x == 0 ? red : green; };
    struct Case {
        std::string name;
        IconEntry entry;
        Bytes firstPixel;
        std::uint8_t firstMaskByte;
    };
    const PictureHandle picture = pictureFrom(16, colorOf);
    const Case cases[] = {
        {"red transparent", transparentEntryOf(picture, 16, 24, red, 0), {0, 0, 0}, 0x80},
        {"red opaque", entryOf(picture, 16, 24), {0, 0, 255}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encodeIcon({&c.entry, 1});
        EXPECT_EQ(bytesAt(file, rowsStart(24), 6), (Bytes{c.firstPixel[0], c.firstPixel[1], c.firstPixel[2], 0, 255, 0}));
        EXPECT_EQ(file[rowsStart(24) + 16 * 48], c.firstMaskByte);
    }
}

// Red and white fill both slots of a 1-bit table before black appears; black
// then takes the nearest slot, red, whether it is opaque or transparent. The
// colour count never offers such a depth; the writer still encodes it whole.
TEST(EncodeIcon, BlackInAFullTableTakesTheNearestColour)
{
    auto colorOf = [](std::int32_t x, std::int32_t) { return x < 4 ? red : x < 8 ? white : black; };
    const PictureHandle picture = pictureFrom(16, colorOf);
    struct Case {
        std::string name;
        IconEntry entry;
        Bytes mask;
    };
    const Case cases[] = {
        {"opaque black", entryOf(picture, 16, 1), {0x00, 0x00, 0x00, 0x00}},
        {"transparent black", transparentEntryOf(picture, 16, 1, black, 0), {0x00, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encodeIcon({&c.entry, 1});
        ASSERT_EQ(file.size(), 6u + 16 + 176);
        EXPECT_EQ(bytesAt(file, headerAndOneEntry + bitmapHeader, 8), (Bytes{0, 0, 255, 0, 255, 255, 255, 0}));
        for (std::size_t row = 0; row < 16; ++row)
            EXPECT_EQ(bytesAt(file, rowsStart(1) + 4 * row, 4), (Bytes{0x0F, 0x00, 0x00, 0x00})) << "row " << row;
        EXPECT_EQ(bytesAt(file, rowsStart(1) + 64, 4), c.mask);
    }
}

TEST(EncodeIcon, RefusesWhatNoIconCanHold)
{
    const PictureHandle picture16 = pictureFrom(16, [](auto, auto) { return white; });
    IconEntry released = entryOf(createPicture(16, 16), 16, 24);
    freePicture(released.scaledImage);
    struct Case {
        std::string name;
        std::vector<IconEntry> icon;
    };
    const Case cases[] = {
        {"no entries", {}},
        {"no picture", {entryOf(NoPicture, 16, 24)}},
        {"a released picture", {released}},
        {"picture of another size", {entryOf(picture16, 32, 24)}},
        {"size 20", {entryOf(pictureFrom(20, [](auto, auto) { return white; }), 20, 24)}},
        {"depth 2", {entryOf(picture16, 16, 2)}},
        {"a bad entry behind a good one", {entryOf(picture16, 16, 24), entryOf(picture16, 16, 32)}},
        {"256 entries", std::vector<IconEntry>(256, entryOf(picture16, 16, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(encodeIcon(c.icon).empty());
    }
    EXPECT_EQ(encodeIcon(std::vector<IconEntry>(255, entryOf(picture16, 16, 1))).size(), 6u + 255 * (16 + 176));
}

TEST(EncodeCursor, TheDirectoryIsOfType2WithEachImagesClickPointAndTheIconsImages)
{
    const IconEntry small = entryOf(pictureFrom(16, [](auto x, auto) { return x < 8 ? white : black; }), 16, 24);
    const IconEntry large = entryOf(pictureFrom(32, [](auto, auto y) { return y < 8 ? white : black; }), 32, 32);
    const std::vector<IconImage> images = {iconImageOf(small), iconImageOf(large)};
    const std::vector<ClickPoint> clickPoints = {{3, 4}, {31, 0}};
    const Bytes cursor = encodeCursorImages(images, clickPoints);
    const Bytes icon = encodeIconImages(images);
    ASSERT_EQ(cursor.size(), icon.size());
    EXPECT_EQ(bytesAt(cursor, 0, 6), (Bytes{0, 0, 2, 0, 2, 0}));
    // The planes and bit count hold the click point; the rest is the icon's.
    EXPECT_EQ(bytesAt(cursor, 6 + 4, 4), (Bytes{3, 0, 4, 0}));
    EXPECT_EQ(bytesAt(cursor, 22 + 4, 4), (Bytes{31, 0, 0, 0}));
    EXPECT_EQ(bytesAt(cursor, 6 + 8, 8), bytesAt(icon, 6 + 8, 8));
    EXPECT_EQ(bytesAt(cursor, 38, cursor.size() - 38), bytesAt(icon, 38, icon.size() - 38));

    EXPECT_TRUE(encodeCursorImages(images, {}).empty()) << "no click points";
    EXPECT_TRUE(encodeCursorImages(images, std::vector<ClickPoint>{{0, 0}}).empty()) << "one for two images";
    EXPECT_TRUE(encodeCursorImages(images, std::vector<ClickPoint>{{16, 0}, {0, 0}}).empty()) << "outside the image";
}

} // namespace
