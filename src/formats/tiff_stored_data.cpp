// What a TIFF's strips and tiles hold against what they claim to decode to.
#include "formats/tiff_stored_data.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t times(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? Unbounded : product;
}

// The most bytes of pixels that `stored` bytes of one strip or tile can
// decode to, where one decoded row of it takes `rowBytes`. Each figure is
// the densest the coding can possibly be, so that no valid file, however
// blank, is refused.
std::uint64_t mostDecodedFrom(std::uint16_t compression, std::uint64_t stored, std::uint64_t rowBytes)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_SGILOG24: // 3 bytes a pixel, decoded to 3
        return stored;
    case COMPRESSION_THUNDERSCAN: // a run of 63 pixels of 4 bits in 1 byte
        return times(stored, 32);
    case COMPRESSION_PACKBITS: // a run of 128 bytes in 2
        return times(stored, 64);
    case COMPRESSION_SGILOG: // a run of 129 bytes of one of a pixel's byte planes in 2
        return times(stored, 65);
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_PIXARLOG: // deflate's densest: a match of 258 bytes in 2 bits
        return times(stored, 1032);
    case COMPRESSION_JPEG: // Huffman codes of at least a bit for each 8 x 8 block: 18 blocks of YCbCr
                           // subsampled 4 x 4 make 32 x 32 RGB pixels, 3072 bytes
        return times(stored, 1366);
    case COMPRESSION_LZW: // a 12-bit code names a string of at most about 4,900 bytes
        return times(stored, 4096);
    case COMPRESSION_LZMA: // a repeated match of 273 bytes in 14 range-coded decisions of at least
                           // 0.022 bits each: about 7,100 bytes a byte
        return times(stored, 8192);
    case COMPRESSION_ZSTD: // a block of one repeated byte: 128 KiB in 4 bytes
        return times(stored, 32768);
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_NEXT: // a row takes a bit at least: a fax row like the one above it
        return times(times(stored, 8), rowBytes);
    default: // JBIG, WebP and LERC code a blank picture in next to nothing: only some data is needed
        return stored > 0 ? Unbounded : 0;
    }
}

// The bytes of strip or tile `piece` that lie inside the file; what lies
// past its end cannot be read anyway.
std::uint64_t storedBytes(TIFF* tiff, std::uint32_t piece, std::uint64_t fileSize)
{
    const std::uint64_t offset = TIFFGetStrileOffset(tiff, piece);
    return offset < fileSize ? std::min(TIFFGetStrileByteCount(tiff, piece), fileSize - offset) : 0;
}

bool holdsDataForEveryTile(TIFF* tiff, std::uint64_t fileSize, std::uint16_t compression)
{
    const std::uint64_t tileBytes = TIFFTileSize64(tiff);
    const std::uint64_t rowBytes = TIFFTileRowSize64(tiff);
    const std::uint32_t tiles = TIFFNumberOfTiles(tiff);
    for (std::uint32_t tile = 0; tile < tiles; ++tile)
        if (mostDecodedFrom(compression, storedBytes(tiff, tile, fileSize), rowBytes) < tileBytes)
            return false;
    return tiles > 0;
}

// Each plane's last strip may hold fewer rows than the others.
bool holdsDataForEveryStrip(TIFF* tiff, std::uint64_t fileSize, std::uint16_t compression)
{
    std::uint32_t height = 0;
    std::uint32_t rowsPerStrip = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (height == 0)
        return false;
    rowsPerStrip = rowsPerStrip == 0 ? height : std::min(rowsPerStrip, height);
    const std::uint32_t stripsPerPlane = (height - 1) / rowsPerStrip + 1;
    const std::uint64_t rowBytes = TIFFScanlineSize64(tiff);
    const std::uint32_t strips = TIFFNumberOfStrips(tiff);
    for (std::uint32_t strip = 0; strip < strips; ++strip) {
        const std::uint32_t top = strip % stripsPerPlane * rowsPerStrip;
        const std::uint64_t stripBytes = TIFFVStripSize64(tiff, std::min(rowsPerStrip, height - top));
        if (mostDecodedFrom(compression, storedBytes(tiff, strip, fileSize), rowBytes) < stripBytes)
            return false;
    }
    return strips > 0;
}

} // namespace

bool holdsDataForEveryPiece(TIFF* tiff, std::uint64_t fileSize)
{
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    return TIFFIsTiled(tiff) != 0 ? holdsDataForEveryTile(tiff, fileSize, compression)
                                  : holdsDataForEveryStrip(tiff, fileSize, compression);
}
