#pragma once

#include "formats/dib_pixels.h"

#include <cstdint>
#include <span>

// A bitmap image inside an icon file: a BITMAPINFOHEADER whose height counts
// the XOR and the AND rows together, the three colour masks after a 40-byte
// header with bit fields, the colour table, the XOR rows and the 1-bit AND
// rows, all bottom row first.
// https://learn.microsoft.com/previous-versions/ms997538(v=msdn.10)
// This is the one reading of that header: the listing and the decoder both
// take it, so whatever `info` accepts, `extract` can decode.

// The directory stores an edge in one byte (0 meaning 256), so no icon
// image, bitmap or PNG, is larger.
inline constexpr std::int32_t LargestIconEdge = 256;

enum class IconBitmapFault {
    none,
    badHeader, // no BITMAPINFOHEADER, or one with a combination no icon uses
    tooLarge,  // an edge beyond LargestIconEdge
    cutShort,  // the rows and the mask need more bytes than the image has
};

struct IconBitmapLayout {
    DibLayout pixels;              // the XOR rows: edges, bit count, colour table, channel masks
    std::uint32_t tableColors = 0; // entries of the colour table; 0 above 8 bits
    std::uint64_t xorOffset = 0;   // where the XOR rows begin, counted from the header
    std::uint64_t maskOffset = 0;  // where the AND rows begin
    std::uint64_t maskStride = 0;  // bytes per AND row

    // The bytes the image needs, from its header to the end of its mask.
    std::uint64_t bytesNeeded() const
    {
        return maskOffset + maskStride * static_cast<std::uint64_t>(pixels.height);
    }
    std::span<const std::uint8_t> xorRows(std::span<const std::uint8_t> image) const
    {
        return image.subspan(xorOffset, maskOffset - xorOffset);
    }
    std::span<const std::uint8_t> maskRows(std::span<const std::uint8_t> image) const
    {
        return image.subspan(maskOffset, bytesNeeded() - maskOffset);
    }
};

// Reads the header, the masks and the colour table of `image` and checks
// that its rows and its mask lie inside it.
IconBitmapFault readIconBitmapLayout(std::span<const std::uint8_t> image, IconBitmapLayout& layout);
