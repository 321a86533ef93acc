// Windows bitmap files: BITMAPFILEHEADER, then a BITMAPCOREHEADER (12 bytes)
// or a BITMAPINFOHEADER and its longer versions (40, 52, 56, 64, 108 and
// 124 bytes), an optional colour table and the pixel rows, uncompressed,
// with bit-field masks, or run-length encoded (RLE8, RLE4).
// https://learn.microsoft.com/windows/win32/gdi/bitmap-storage
#include "formats/bmp_run_length.h"
#include "formats/byte_reader.h"
#include "formats/dib_pixels.h"
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"

#include <limits>

namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;

enum Compression : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

struct BitmapHeader {
    DibLayout layout;
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t compression = BiRgb;
    std::uint32_t colorsUsed = 0;
    std::array<std::uint32_t, 4> masks{}; // red, green, blue, alpha
};

bool isInfoHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

bool readHeader(ByteReader& reader, BitmapHeader& header)
{
    reader.skip(10); // "BM", file size, two reserved fields
    header.pixelOffset = reader.u32();
    header.headerSize = reader.u32();
    DibLayout& layout = header.layout;
    std::int32_t height = 0;
    if (header.headerSize == CoreHeaderSize) {
        layout.width = reader.u16();
        height = reader.u16();
        reader.u16(); // planes
        layout.bitCount = reader.u16();
    } else if (isInfoHeaderSize(header.headerSize)) {
        layout.width = reader.i32();
        height = reader.i32();
        reader.u16(); // planes
        layout.bitCount = reader.u16();
        header.compression = reader.u32();
        reader.skip(12); // image size, resolution
        header.colorsUsed = reader.u32();
        reader.u32(); // important colours
        // From 52 bytes on, the colour masks are part of the header, from 56
        // bytes on (the V4 and V5 headers too) the alpha mask as well; a
        // 40-byte header with bit fields has them right after it.
        const bool alphaMaskGiven = header.headerSize >= 56 || header.compression == BiAlphaBitfields;
        if (header.headerSize >= 52 || header.compression == BiBitfields || header.compression == BiAlphaBitfields)
            for (std::size_t channel = 0; channel < (alphaMaskGiven ? 4u : 3u); ++channel)
                header.masks[channel] = reader.u32();
    } else {
        return false;
    }
    if (!reader.ok() || height == std::numeric_limits<std::int32_t>::min())
        return false;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    return true;
}

// Sets the channel masks for 16- and 32-bit pixels; false for a combination
// of bit count and compression that no bitmap uses.
bool prepareLayout(BitmapHeader& header)
{
    DibLayout& layout = header.layout;
    switch (header.compression) {
    case BiRgb:
        if (dibRowStride(layout.width, layout.bitCount) == 0)
            return false;
        if (layout.bitCount == 16 || layout.bitCount == 32)
            useDefaultMasks(layout);
        return true;
    case BiBitfields:
    case BiAlphaBitfields:
        if (layout.bitCount != 16 && layout.bitCount != 32)
            return false;
        // Only bit-field pixels carry alpha: with plain RGB the fourth byte
        // of a 32-bit pixel is unused.
        for (std::size_t channel = 0; channel < 4; ++channel)
            if (!makeChannelMask(header.masks[channel], layout.bitCount, layout.masks[channel]))
                return false;
        return true;
    case BiRle8:
        return layout.bitCount == 8 && !layout.topDown;
    case BiRle4:
        return layout.bitCount == 4 && !layout.topDown;
    default:
        return false;
    }
}

bool readPalette(ByteReader& reader, BitmapHeader& header)
{
    DibLayout& layout = header.layout;
    if (layout.bitCount > 8)
        return true;
    if (!reader.seek(FileHeaderSize + header.headerSize))
        return false;
    const std::uint32_t fullTable = 1u << layout.bitCount;
    const std::uint32_t count = header.colorsUsed == 0 || header.colorsUsed > fullTable ? fullTable : header.colorsUsed;
    const std::int32_t entryBytes = header.headerSize == CoreHeaderSize ? 3 : 4;
    return readDibPalette(reader, count, entryBytes, layout);
}

// The fewest bytes of run-length data that reach every pixel without
// skipping: runs of 255 pixels in two bytes each.
std::uint64_t smallestRleData(const DibLayout& layout)
{
    const std::uint64_t pixels = static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height);
    return (pixels + 254) / 255 * 2;
}

bool isRunLength(const BitmapHeader& header) { return header.compression == BiRle8 || header.compression == BiRle4; }

// Reads and judges the header: the picture must fit the pixel budget, and the
// file must be long enough for the least data its pixels need.
PictureStatus readCheckedHeader(ByteReader& reader, std::uint64_t fileSize, BitmapHeader& header)
{
    if (!readHeader(reader, header))
        return PictureStatus::damaged;
    if (!fitsPixelBudget(header.layout.width, header.layout.height))
        return PictureStatus::overBudget;
    if (!prepareLayout(header))
        return PictureStatus::damaged;
    const std::uint64_t leastData = isRunLength(header) ? smallestRleData(header.layout) : dibPixelBytes(header.layout);
    return header.pixelOffset > fileSize || fileSize - header.pixelOffset < leastData ? PictureStatus::damaged
                                                                                      : PictureStatus::loaded;
}

} // namespace

bool looksLikeBmp(std::span<const std::uint8_t> file) { return file.size() >= 2 && file[0] == 'B' && file[1] == 'M'; }

PictureStatus screenBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize)
{
    ByteReader reader(head);
    BitmapHeader header;
    return readCheckedHeader(reader, fileSize, header);
}

PictureStatus decodeBmp(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    ByteReader reader(file);
    BitmapHeader header;
    const PictureStatus headerStatus = readCheckedHeader(reader, file.size(), header);
    if (headerStatus != PictureStatus::loaded)
        return headerStatus;
    if (!readPalette(reader, header) || !reader.seek(header.pixelOffset))
        return PictureStatus::damaged;
    const DibLayout& layout = header.layout;
    const auto pixels = file.subspan(reader.position());
    if (isRunLength(header))
        return decodeRunLengthRows(pixels, layout, header.compression == BiRle4, picture) ? PictureStatus::loaded
                                                                                          : PictureStatus::damaged;
    if (!holdsDibRows(pixels, layout) || !picture.begin(layout.width, layout.height, layout.hasAlpha()))
        return PictureStatus::damaged;
    for (std::int32_t y = 0; y < layout.height; ++y) {
        decodeDibRow(pixels, layout, y, picture.rgbRow(), picture.alphaRow());
        picture.commitRow();
    }
    return PictureStatus::loaded;
}
