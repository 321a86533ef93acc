#include "formats/icon_bitmap.h"

#include "formats/byte_reader.h"
#include "formats/ico_records.h"

namespace {

enum Compression : std::uint32_t { BiRgb = 0, BiBitfields = 3 };

// Sets the channel masks of 16- and 32-bit pixels. Plain 32-bit icon pixels
// are B, G, R, A: unlike a bitmap file, an icon uses the fourth byte.
bool readChannelMasks(ByteReader& reader, const BitmapInfoHeader& info, DibLayout& layout)
{
    if (info.compression == BiRgb) {
        if (layout.bitCount == 16 || layout.bitCount == 32)
            useDefaultMasks(layout);
        if (layout.bitCount == 32)
            makeChannelMask(0xFF000000, 32, layout.masks[3]);
        return true;
    }
    // Red, green and blue follow a 40-byte header, where the reader stands,
    // or end a longer one (52 bytes and more); from 56 bytes on the header
    // holds an alpha mask as well.
    if (info.compression != BiBitfields || (layout.bitCount != 16 && layout.bitCount != 32) ||
        (info.size > BitmapInfoHeaderBytes && info.size < 52))
        return false;
    const std::size_t channels = info.size >= 56 ? 4 : 3;
    for (std::size_t channel = 0; channel < channels; ++channel)
        if (!makeChannelMask(reader.u32(), layout.bitCount, layout.masks[channel]))
            return false;
    return reader.ok();
}

} // namespace

IconBitmapFault readIconBitmapLayout(std::span<const std::uint8_t> image, IconBitmapLayout& layout)
{
    layout = IconBitmapLayout{};
    ByteReader reader(image);
    const auto info = readRecord<BitmapInfoHeader>(reader);
    DibLayout& pixels = layout.pixels;
    pixels.width = info.width;
    pixels.bitCount = info.bitCount;
    if (!reader.ok() || info.size < BitmapInfoHeaderBytes || info.width <= 0 || info.height <= 0 || info.height % 2 != 0 ||
        dibRowStride(info.width, info.bitCount) == 0 || (info.bitCount <= 8 && info.colorsUsed > (1u << info.bitCount)))
        return IconBitmapFault::badHeader;
    pixels.height = info.height / 2;
    if (pixels.width > LargestIconEdge || pixels.height > LargestIconEdge)
        return IconBitmapFault::tooLarge;
    if (info.size > image.size())
        return IconBitmapFault::cutShort;
    if (!readChannelMasks(reader, info, pixels))
        return reader.ok() ? IconBitmapFault::badHeader : IconBitmapFault::cutShort;

    const bool masksAfterHeader = info.compression == BiBitfields && info.size == BitmapInfoHeaderBytes;
    const std::uint64_t tableOffset = info.size + (masksAfterHeader ? 12u : 0u);
    if (pixels.bitCount <= 8)
        layout.tableColors = info.colorsUsed != 0 ? info.colorsUsed : 1u << pixels.bitCount;
    const auto height = static_cast<std::uint64_t>(pixels.height);
    layout.xorOffset = tableOffset + 4 * std::uint64_t{layout.tableColors};
    layout.maskOffset = layout.xorOffset + dibRowStride(pixels.width, pixels.bitCount) * height;
    layout.maskStride = dibRowStride(pixels.width, 1);
    if (layout.bytesNeeded() > image.size())
        return IconBitmapFault::cutShort;
    reader.seek(tableOffset);
    readDibPalette(reader, layout.tableColors, 4, pixels);
    return IconBitmapFault::none;
}
