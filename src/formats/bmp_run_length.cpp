// Run-length encoded bitmap pixels: pairs of bytes that are either a run (a
// count and the index, or for RLE4 two alternating indices) or, after a zero
// count, an escape: end of line, end of bitmap, a delta (dx, dy) or an
// absolute block of indices padded to 16 bits. Rows are stored bottom-up.
// https://learn.microsoft.com/windows/win32/gdi/bitmap-compression
#include "formats/bmp_run_length.h"

#include "formats/byte_reader.h"
#include "imaging/picture_raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Where the codes stand: the byte of the next code and the pixel it writes
// next, with rows counted from the bottom as they are stored.
struct RleCursor {
    std::size_t position = 0;
    std::int32_t x = 0;
    std::int32_t row = 0;
};

// Pixel i of an RLE4 run or block byte: the high nibble first.
std::uint8_t nibble(std::uint8_t value, std::int32_t i)
{
    return static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F);
}

// The one reading of the codes, from `cursor` on. `visitor.pixel(x, row,
// index)` sees each pixel that lands inside the picture: pixels of a run or a
// block past the end of a row are dropped (some writers round runs up to
// whole bytes or words), and pixels the codes skip are never seen.
// `visitor.moved(cursor)` sees the cursor after each end of line or delta
// and ends the walk by returning false. From the start of the codes, the
// result says whether they are readable: a pixel in a row past the top, or a
// delta past the edges, makes them unreadable; data that ends without the
// end-of-bitmap code keeps what was decoded, as long as any pixel was.
template <typename Visitor>
bool walkRunLength(std::span<const std::uint8_t> codes, const DibLayout& layout, bool fourBits, RleCursor cursor,
                   Visitor& visitor)
{
    ByteReader reader(codes);
    reader.seek(cursor.position);
    bool decodedAny = false;
    auto lay = [&](std::int32_t count, auto indexOf) {
        if (cursor.row >= layout.height)
            return false;
        const std::int32_t landing = std::min(count, layout.width - cursor.x);
        for (std::int32_t i = 0; i < landing; ++i)
            visitor.pixel(cursor.x + i, cursor.row, indexOf(i));
        cursor.x += landing;
        decodedAny = decodedAny || landing > 0;
        return true;
    };
    while (reader.remaining() >= 2) {
        const std::uint8_t count = reader.u8();
        const std::uint8_t value = reader.u8();
        if (count > 0) {
            if (!lay(count, [&](std::int32_t i) { return fourBits ? nibble(value, i) : value; }))
                return false;
            continue;
        }
        if (value == 1) // end of bitmap
            return decodedAny;
        if (value == 0) { // end of line
            cursor.x = 0;
            ++cursor.row;
        } else if (value == 2) { // delta
            cursor.x += reader.u8();
            cursor.row += reader.u8();
            if (!reader.ok() || cursor.x > layout.width || cursor.row > layout.height)
                return false;
        } else { // absolute block
            const std::uint32_t bytes = fourBits ? (value + 1u) / 2 : value;
            const auto block = reader.take(bytes + bytes % 2);
            if (block.empty())
                return decodedAny; // cut short: keep what was decoded
            const auto indexOf = [&](std::int32_t i) {
                return fourBits ? nibble(block[static_cast<std::size_t>(i / 2)], i) : block[static_cast<std::size_t>(i)];
            };
            if (!lay(value, indexOf))
                return false;
            continue;
        }
        cursor.position = reader.position();
        if (!visitor.moved(cursor))
            return true;
    }
    return decodedAny;
}

// The picture is decoded in bands of rows, each held whole while the codes
// fill it: about this many pixels, or one row of a wider picture. A band per
// row would need a cursor per row, larger than the row itself for a narrow
// picture.
constexpr std::int64_t BandPixels = std::int64_t{1} << 18;

// The first pass: where the codes enter each band (the first cursor in or
// above its bottom row), for the bands they reach. Line ends past the top
// are allowed, so the entries stop at the last band.
struct BandEntries {
    std::int32_t bandRows = 1;
    std::size_t bands = 1;
    std::vector<RleCursor> entries{RleCursor{}};

    void pixel(std::int32_t, std::int32_t, std::uint8_t) {}
    bool moved(const RleCursor& cursor)
    {
        while (entries.size() < bands && static_cast<std::int64_t>(entries.size()) * bandRows <= cursor.row)
            entries.push_back(cursor);
        return true;
    }
};

// The second pass: the pixels of the rows first .. end - 1 into `band`,
// whose row 0 is the band's top row (row end - 1).
struct BandPainter {
    const DibLayout& layout;
    std::int32_t end = 0;
    PictureRaster& band;

    void pixel(std::int32_t x, std::int32_t row, std::uint8_t index)
    {
        std::memcpy(band.pixel(x, end - 1 - row), layout.palette[index].data(), 3);
    }
    bool moved(const RleCursor& cursor) const { return cursor.row < end; }
};

} // namespace

bool decodeRunLengthRows(std::span<const std::uint8_t> codes, const DibLayout& layout, bool fourBits,
                         WorkingOriginal& picture)
{
    // The codes run bottom-up and may jump, while the rows go out top first:
    // a first pass checks the codes and notes where each band starts, then
    // the bands are decoded from the top one down.
    const auto bandRows = static_cast<std::int32_t>(std::clamp<std::int64_t>(BandPixels / layout.width, 1, layout.height));
    BandEntries entries{bandRows, static_cast<std::size_t>((layout.height - 1) / bandRows + 1)};
    if (!walkRunLength(codes, layout, fourBits, RleCursor{}, entries))
        return false;
    PictureRaster band;
    if (!band.allocate(layout.width, bandRows, false) || !picture.begin(layout.width, layout.height, false))
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * 3;
    for (std::int32_t first = (layout.height - 1) / bandRows * bandRows; first >= 0; first -= bandRows) {
        const std::int32_t end = std::min(first + bandRows, layout.height);
        std::fill(band.rgb.begin(), band.rgb.end(), std::uint8_t{0});
        const auto index = static_cast<std::size_t>(first / bandRows);
        if (index < entries.entries.size() && entries.entries[index].row < end) {
            BandPainter painter{layout, end, band};
            walkRunLength(codes, layout, fourBits, entries.entries[index], painter);
        }
        for (std::int32_t y = 0; y < end - first; ++y) {
            std::memcpy(picture.rgbRow(), band.pixel(0, y), rowBytes);
            picture.commitRow();
        }
    }
    return true;
}
