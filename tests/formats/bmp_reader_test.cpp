/*
 * Builds bitmap files byte by byte and checks what the reader makes of them. Two tests go through
 * loadPictureFromMemory with small files, one comparing pixels and one expecting a refusal. The
 * third passes run-length data, written by hand through RleCodes or made by generatedCodes, to
 * decodeBmp and compares the result with wholeRasterReference, a plain decoder kept here. Where
 * the decoder keeps a smaller picture, the reference is reduced to the same size first, so both
 * ways must agree byte for byte. In the three tests bmpFile puts the headers and the palette
 * around the pixel bytes.
 */
#include "picture_writers.h"
#include "formats/picture_files.h"
#include "formats/picture_readers.h"
#include "imaging/picture_reducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

constexpr ColorRef Black = makeColorRef(0, 0, 0);
constexpr ColorRef Red = makeColorRef(255, 0, 0);
constexpr ColorRef Green = makeColorRef(0, 255, 0);
constexpr ColorRef Blue = makeColorRef(0, 0, 255);

// The cases fill this by position, so the order of the fields matters. Compression 0 is plain
// pixels, 1 is RLE8, 2 is RLE4 and 3 is bit fields described by the masks.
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
    // The 12-byte core header goes with palette entries of three bytes; later headers add a
    // fourth, unused byte.
    const std::uint32_t entryBytes = layout.headerSize == 12 ? 3 : 4;
    // A 40-byte header keeps its bit-field masks right after it.
    const std::uint32_t masksAfterHeader = layout.headerSize == 40 && layout.compression == 3 ? 12 : 0;
    // The pixels start after the 14-byte file header, the picture header, any masks and the
    // palette. A 40-byte header with four colours gives 14 + 40 + 0 + 16 = 70.
    const auto offset = static_cast<std::uint32_t>(14 + layout.headerSize + masksAfterHeader + entryBytes * layout.palette.size());
    Bytes file;
    file.u8('B');
    file.u8('M');
    file.u32(offset + static_cast<std::uint32_t>(pixels.size()));
    file.u32(0);
    file.u32(offset);
    file.u32(layout.headerSize);
    // The core header has 16-bit edges and ends after the bit count, so it has no place for
    // compression, masks or a palette size.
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
        // The true palette length is written, so a case can use an index that lies beyond a short
        // table.
        file.u32(static_cast<std::uint32_t>(layout.palette.size()));
        file.u32(0);
        for (std::uint32_t mask : layout.masks)
            file.u32(mask);
        // Up to here 66 bytes are written, masks included. A 40-byte header without bit fields is
        // cut back to 54, which drops the masks; with bit fields it stays at 66. A 124-byte
        // header, which holds the masks itself, is filled with zeros up to 138.
        file.data.resize(14 + layout.headerSize + masksAfterHeader, 0);
    }
    // Palette entries are stored as blue, green, red.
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

// The pixel bytes hold the bottom row first, while the expected rows start at the top, so the two
// read in opposite order. Cases of refused files leave the expected rows empty.
struct BmpCase {
    const char* name;
    BmpLayout layout;
    std::vector<std::uint8_t> pixels;
    std::vector<std::vector<ColorRef>> expectedRows; // top row first
};

TEST(BmpReader, ReadsHeaderVersionsBitFieldsAndRunLengthCodes)
{
    const std::vector<ColorRef> palette = {Black, Red, Green, Blue};
    // Plain rows are padded to four bytes: three 24-bit pixels take 9 bytes and are stored as 12.
    // In the 5-6-5 case the last pixel is 0x0010, blue 16 of 31, which scales to 16 * 255 / 31,
    // rounded to 132. In the first RLE8 case the bottom row is two of index 1 and then the block
    // 2, 0, 1 with a padding byte; after the line end the delta skips three pixels, which stay
    // black, and a run paints two of index 2.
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
        ASSERT_GT(picture, 0);
        ASSERT_EQ(pictureHeight(picture), static_cast<std::int32_t>(c.expectedRows.size()));
        for (std::size_t y = 0; y < c.expectedRows.size(); ++y) {
            // The width is checked before the pixels of a row are read, so a wrong size ends the
            // test instead of reading outside the picture.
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
    // Each case breaks one rule. The line ends in the first are no fault by themselves; the run
    // after them is, as it paints in row 2 of a picture one row high. The mask 0xF00F has its bits
    // in two groups, and 0xF0000 lies above the 16 bits of a pixel. Four 24-bit pixels take 12
    // bytes a row, so four rows need 48 bytes where 40 are given.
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

// Run-length codes as a writer emits them.
struct RleCodes {
    // Changes how block packs its indices, and tells the test which bit count and compression to
    // write into the header.
    bool fourBits = false;
    std::vector<std::uint8_t> bytes;

    // A count of 0 turns the pair into an escape: value 0 ends the line, 1 ends the bitmap, 2
    // starts a delta, and 3 or more is the length of an absolute block. In RLE4 the value holds
    // two indices that alternate, high half first, so run(3, 0x12) stands for 1, 2, 1.
    RleCodes& run(std::uint8_t count, std::uint8_t value)
    {
        bytes.insert(bytes.end(), {count, value});
        return *this;
    }
    RleCodes& endOfLine() { return run(0, 0); }
    RleCodes& endOfBitmap() { return run(0, 1); }
    RleCodes& delta(std::uint8_t dx, std::uint8_t dy)
    {
        bytes.insert(bytes.end(), {0, 2, dx, dy});
        return *this;
    }
    // An absolute block of three or more indices, packed two to a byte for
    // RLE4 and padded to 16 bits.
    RleCodes& block(const std::vector<std::uint8_t>& indices)
    {
        // The length must lie between 3 and 255: a smaller one would read as another escape, a
        // larger one does not fit the byte.
        run(0, static_cast<std::uint8_t>(indices.size()));
        std::vector<std::uint8_t> packed;
        for (std::size_t i = 0; i < indices.size(); ++i)
            if (!fourBits)
                packed.push_back(indices[i]);
            else if (i % 2 == 0)
                packed.push_back(static_cast<std::uint8_t>(indices[i] << 4));
            else
                packed.back() = static_cast<std::uint8_t>(packed.back() | indices[i]);
        // Five RLE4 indices pack into three bytes and get a fourth as padding.
        packed.resize(packed.size() + packed.size() % 2, 0);
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        return *this;
    }
    RleCodes& cutAt(std::size_t size)
    {
        // Breaks the data off in the middle of a code. With a two-byte run, a line end, a second
        // run and a block header before it, cutAt(10) leaves two indices of an RLE8 block.
        bytes.resize(size);
        return *this;
    }
};

// A mix of every code over a width x height picture, always within the
// edges, from a fixed seed; the rows it reaches, the steps of its deltas and
// the lengths of its runs and blocks vary.
RleCodes generatedCodes(bool fourBits, std::int32_t width, std::int32_t height, std::uint32_t seed)
{
    // The standard fixes the numbers this generator yields for a seed, and the plain remainder
    // below adds nothing that depends on the library, so a case has the same codes everywhere.
    std::mt19937 random(seed);
    auto below = [&](std::int32_t limit) { return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(limit)); };
    RleCodes codes{fourBits, {}};
    const std::int32_t indices = fourBits ? 16 : 256;
    std::int32_t x = 0;
    std::int32_t row = 0;
    while (row < height) {
        // Of 16 equally likely kinds, seven are runs, four blocks, three line ends and two deltas.
        // Line ends and deltas are what moves the loop towards its end.
        const std::int32_t kind = below(16);
        if (kind < 7) {
            const std::int32_t count = 1 + below(std::min(255, width - x + 8)); // at times past the row end
            codes.run(static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(random()));
            // The position stops at the right edge even when the run goes past it, as in the
            // decoder, so the room left for the next delta is never negative.
            x = std::min(width, x + count);
        } else if (kind < 11) {
            // 3 + 252 = 255 is the longest block, the most its length byte can hold.
            std::vector<std::uint8_t> block(static_cast<std::size_t>(3 + below(std::min(253, width - x + 8))));
            for (std::uint8_t& index : block)
                index = static_cast<std::uint8_t>(below(indices));
            codes.block(block);
            x = std::min(width, x + static_cast<std::int32_t>(block.size()));
        } else if (kind < 14) {
            codes.endOfLine();
            x = 0;
            ++row;
        } else {
            // A delta may land exactly on the right edge or just above the top row, but no
            // further. Reaching the height ends the loop, so no pixel follows there.
            const std::int32_t dx = below(std::min(255, width - x) + 1);
            const std::int32_t dy = below(std::min(255, height - row) + 1);
            codes.delta(static_cast<std::uint8_t>(dx), static_cast<std::uint8_t>(dy));
            x += dx;
            row += dy;
        }
    }
    return codes.endOfBitmap();
}

// The codes read plainly into a whole raster, the way they were decoded
// before rows came in order: the reference for the row-by-row decoding.
bool wholeRasterReference(const std::vector<std::uint8_t>& codes, bool fourBits, std::int32_t width, std::int32_t height,
                          const std::vector<ColorRef>& palette, PictureRaster& raster)
{
    raster.allocate(width, height, false);
    std::int32_t x = 0;
    std::int32_t row = 0;
    bool anyPixel = false;
    // Returns false just for a row above the top, which makes the data unreadable. A pixel past
    // the right edge is dropped without complaint and does not count as painted, so data whose
    // pixels all land there is refused in the end.
    auto paint = [&](std::uint32_t index) {
        if (row >= height)
            return false;
        if (x < width) {
            const ColorRef colour = index < palette.size() ? palette[index] : Black;
            // Row 0 of the codes is the bottom row, while the raster starts at the top.
            std::uint8_t* pixel = raster.pixel(x++, height - 1 - row);
            pixel[0] = redOf(colour);
            pixel[1] = greenOf(colour);
            pixel[2] = blueOf(colour);
            anyPixel = true;
        }
        return true;
    };
    auto indexAt = [&](std::uint8_t byte, std::int32_t i) -> std::uint32_t {
        if (!fourBits)
            return byte;
        return i % 2 == 0 ? byte >> 4u : byte & 15u;
    };
    std::size_t at = 0;
    // A single byte left over at the end is not a code and is ignored.
    while (at + 2 <= codes.size()) {
        const std::uint8_t first = codes[at];
        const std::uint8_t second = codes[at + 1];
        at += 2;
        if (first > 0) {
            for (std::int32_t i = 0; i < first; ++i)
                if (!paint(indexAt(second, i)))
                    return false;
        } else if (second == 0) {
            x = 0;
            ++row;
        } else if (second == 1) {
            return anyPixel;
        } else if (second == 2) {
            // A delta cut short makes the data unreadable, unlike a block cut short, which keeps
            // the pixels painted so far.
            if (at + 2 > codes.size())
                return false;
            x += codes[at];
            row += codes[at + 1];
            at += 2;
            // Landing on the edge itself is allowed: in a row of 6, a delta of 4 from position 2
            // gives 6, and a run after it paints nothing.
            if (x > width || row > height)
                return false;
        } else {
            // Two indices share a byte in RLE4, so 5 indices take 3 bytes; the odd count then adds
            // one byte of padding to step over.
            const std::size_t packed = fourBits ? (second + 1u) / 2 : second;
            if (at + packed + packed % 2 > codes.size())
                return anyPixel;
            for (std::int32_t i = 0; i < second; ++i)
                if (!paint(indexAt(codes[at + static_cast<std::size_t>(fourBits ? i / 2 : i)], i)))
                    return false;
            at += packed + packed % 2;
        }
    }
    // Data that stops without an end code is accepted as long as it painted a pixel.
    return anyPixel;
}

// Unless a case says otherwise its codes are readable, and the reference and the decoder are both
// held to that.
struct RowOrderCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    RleCodes codes;
    bool readable = true;
};

TEST(BmpReader, DecodesRunLengthRowsInOrderAsAWholeRasterWould)
{
    // Empty starting points: each case copies one and chains its codes onto the copy, so the cases
    // share nothing.
    const RleCodes rle8{false, {}};
    const RleCodes rle4{true, {}};
    const std::vector<RowOrderCase> cases = {
        {"RLE8 deltas within a row and across rows", 9, 6,
         RleCodes(rle8).run(2, 1).delta(3, 0).run(2, 2).delta(0, 2).run(1, 3).endOfLine().delta(4, 1).block({4, 5, 6}).endOfBitmap()},
        {"RLE4 deltas within a row and across rows", 9, 6,
         RleCodes(rle4).run(3, 0x12).delta(2, 1).block({3, 4, 5}).delta(0, 3).run(2, 0x90).endOfBitmap()},
        {"RLE8 rows skipped by line ends and a delta, the top rows never reached", 4, 12,
         RleCodes(rle8).endOfLine().endOfLine().run(4, 7).delta(0, 5).run(2, 8).endOfLine().run(1, 9).endOfBitmap()},
        {"RLE8 runs and blocks past the row end", 5, 4,
         RleCodes(rle8).run(9, 1).endOfLine().run(3, 2).block({3, 4, 5, 6, 7, 8}).endOfLine()
             .block({9, 10, 11, 12, 13, 14, 15}).endOfBitmap()},
        {"RLE4 odd runs and blocks past the row end", 5, 3,
         RleCodes(rle4).run(7, 0xAB).endOfLine().block({1, 2, 3, 4, 5, 6, 7}).endOfLine().run(2, 0xCD)
             .block({8, 9, 10, 11, 12}).endOfBitmap()},
        {"RLE8 delta to the right edge, then a run that lands nowhere", 6, 3,
         RleCodes(rle8).run(2, 3).delta(4, 0).run(5, 4).endOfLine().run(6, 5).endOfBitmap()},
        {"RLE8 line ends past the top, then the end code", 3, 2,
         RleCodes(rle8).run(3, 1).endOfLine().endOfLine().endOfLine().endOfLine().endOfBitmap()},
        {"RLE8 data that stops without the end code", 6, 4, RleCodes(rle8).run(6, 1).endOfLine().run(3, 2).delta(1, 1).run(1, 3)},
        {"RLE8 block cut short keeps the rows before", 6, 4,
         RleCodes(rle8).run(6, 1).endOfLine().run(2, 2).block({3, 4, 5, 6, 7, 8}).cutAt(10)},
        {"RLE4 block cut short keeps the rows before", 7, 3, RleCodes(rle4).run(7, 0x12).endOfLine().block({3, 4, 5, 6, 7}).cutAt(7)},
        {"RLE8 delta cut short", 6, 4, RleCodes(rle8).run(6, 1).delta(2, 1).cutAt(5), false},
        {"RLE8 pixel in a row past the top", 3, 2, RleCodes(rle8).run(3, 1).endOfLine().endOfLine().run(1, 2).endOfBitmap(), false},
        {"RLE8 delta past the right edge", 3, 2, RleCodes(rle8).run(2, 1).delta(2, 0).endOfBitmap(), false},
        {"RLE8 delta past the top", 3, 2, RleCodes(rle8).run(2, 1).delta(0, 3).endOfBitmap(), false},
        {"RLE8 that decodes no pixel", 3, 2, RleCodes(rle8).delta(3, 1).run(4, 1).endOfBitmap(), false},
        // Wide enough that the decoder works in bands of a few rows, so
        // deltas cross bands and some bands are never written.
        {"RLE8 100000 x 9, reduced, bands of few rows skipped by a delta", 100000, 9,
         RleCodes(rle8).run(255, 1).delta(200, 5).run(255, 2).endOfLine().run(3, 3).delta(0, 2).run(9, 4).endOfBitmap()},
        {"RLE8 100000 x 9 generated, reduced", 100000, 9, generatedCodes(false, 100000, 9, 1)},
        {"RLE4 1 x 300000 generated, reduced", 1, 300000, generatedCodes(true, 1, 300000, 2)},
        {"RLE8 700 x 700 generated, kept whole", 700, 700, generatedCodes(false, 700, 700, 3)},
        {"RLE4 2000 x 1100 generated, reduced", 2000, 1100, generatedCodes(true, 2000, 1100, 4)},
        {"RLE8 300 x 800 generated, reduced in height only", 300, 800, generatedCodes(false, 300, 800, 5)},
    };
    // Red is at least 1, so no entry is black and a painted pixel differs from the black of an
    // index beyond the table. Sixteen entries cover RLE4 fully; generated RLE8 indices from 16 up
    // read as black.
    std::vector<ColorRef> palette;
    for (std::uint32_t i = 0; i < 16; ++i)
        palette.push_back(makeColorRef(static_cast<std::uint8_t>(i * 16 + 1), static_cast<std::uint8_t>(255 - i * 8),
                                       static_cast<std::uint8_t>(i * 37)));
    for (const RowOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        PictureRaster reference;
        // The reference is held to the case's expectation first, so a mistaken case shows up
        // before the decoder is judged by it.
        ASSERT_EQ(wholeRasterReference(c.codes.bytes, c.codes.fourBits, c.width, c.height, palette, reference), c.readable);
        const BmpLayout layout{40, c.width, c.height, c.codes.fourBits ? 4u : 8u, c.codes.fourBits ? 2u : 1u, palette, {}};
        WorkingOriginal picture;
        // A file shorter than the least data its pixels need is refused
        // before decoding; the bytes after the end code are never read. (The
        // cases that end early are small enough to need no padding.)
        std::vector<std::uint8_t> data = c.codes.bytes;
        // A two-byte code covers at most 255 pixels, which gives the least size. For 100000 x 9
        // that is 900000 / 255 = 3529 codes, 7058 bytes, and 2 more for the end code.
        data.resize(std::max(data.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) / 255 * 2 + 2), 0);
        const PictureStatus status = decodeBmp(bmpFile(layout, data), picture);
        if (!c.readable) {
            EXPECT_EQ(status, PictureStatus::damaged);
            continue;
        }
        ASSERT_EQ(status, PictureStatus::loaded);
        const PictureSize kept = picture.keptSize(c.width, c.height);
        // The decoder may reduce a large picture while its rows arrive. Reducing the finished
        // reference to the same size shows whether working in bands changes the result.
        if (kept.width != c.width || kept.height != c.height)
            reference = reduceRaster(reference, kept.width, kept.height, false);
        const PictureRaster decoded = picture.finish();
        // Both edges have to match before the bytes are compared, because memcmp takes its length
        // from the reference alone.
        ASSERT_EQ(decoded.width, reference.width);
        ASSERT_EQ(decoded.height, reference.height);
        EXPECT_TRUE(decoded.alpha.empty());
        EXPECT_EQ(std::memcmp(decoded.rgb.data(), reference.rgb.data(), reference.rgb.size()), 0);
    }
}

} // namespace
