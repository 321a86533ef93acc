#pragma once

#include "imaging/picture_raster.h"
#include "formats/byte_reader.h"

#include <array>
#include <cstdint>
#include <span>

// The pixel rows of a device-independent bitmap, shared by the Windows
// bitmap reader and the icon reader: uncompressed rows of 1, 4, 8, 16, 24 or
// 32 bits, each padded to a multiple of 4 bytes.
// https://learn.microsoft.com/windows/win32/gdi/bitmap-storage

// One colour channel of a 16- or 32-bit pixel, as a bit mask.
struct ChannelMask {
    std::uint32_t mask = 0;
    std::int32_t shift = 0;
    std::int32_t bits = 0;
};

// False for a mask that is not one contiguous run of bits inside the pixel;
// a run of any length is scaled to 8 bits.
bool makeChannelMask(std::uint32_t mask, std::int32_t bitCount, ChannelMask& channel);
std::uint8_t extractChannel(std::uint32_t pixel, const ChannelMask& channel);

struct DibLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool topDown = false;
    std::int32_t bitCount = 0;
    // R, G, B per entry. Entries the file does not define stay black, so any
    // index a file holds is in range.
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    std::array<ChannelMask, 4> masks{}; // red, green, blue, alpha; for 16 and 32 bits

    bool hasAlpha() const { return masks[3].bits != 0; }
};

// Bytes per stored row, 0 for an unknown bit count.
std::uint64_t dibRowStride(std::int32_t width, std::int32_t bitCount);
// Bytes the rows need: full strides, except that the last row's padding may
// be missing.
std::uint64_t dibPixelBytes(const DibLayout& layout);
// Whether `pixels` holds every row the layout needs.
bool holdsDibRows(std::span<const std::uint8_t> pixels, const DibLayout& layout);
// Decodes row y of the picture (0 is the top, whichever way the rows are
// stored) into `rgb` and, when the layout has an alpha mask and `alpha` is
// not null, `alpha`; `pixels` must hold every row.
void decodeDibRow(std::span<const std::uint8_t> pixels, const DibLayout& layout, std::int32_t y, std::uint8_t* rgb,
                  std::uint8_t* alpha);
// Decodes the rows into `raster` (already allocated at the layout's size,
// with alpha when the layout has an alpha mask); false when `pixels` is
// shorter than the rows need.
bool decodeDibRows(std::span<const std::uint8_t> pixels, const DibLayout& layout, PictureRaster& raster);

// The masks a 16-bit (5-5-5) or 32-bit (8-8-8, top byte unused) pixel has
// when the file gives none.
void useDefaultMasks(DibLayout& layout);
// Reads `count` colour-table entries of B, G, R (and one unused byte when
// `entryBytes` is 4); entries past 256 are skipped.
bool readDibPalette(ByteReader& reader, std::uint32_t count, std::int32_t entryBytes, DibLayout& layout);
