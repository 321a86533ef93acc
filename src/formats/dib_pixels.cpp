/*
 * Turns uncompressed bitmap rows into 8-bit RGB and, where a mask provides it, alpha. A caller
 * first fills a `DibLayout` with the size, bit count and either a palette or channel masks.
 * `holdsDibRows` then checks that the bytes suffice, after which each picture row is located by
 * its stride and unpacked according to the bit count. The row decoders do no bounds checks of
 * their own, so that size check has to come first.
 */
#include "formats/dib_pixels.h"

#include "formats/byte_reader.h"

#include <bit>

// The channel is reset before any test, so a rejected mask leaves it empty. A zero mask is
// accepted and means the channel is absent.
bool makeChannelMask(std::uint32_t mask, std::int32_t bitCount, ChannelMask& channel)
{
    channel = ChannelMask{};
    if (mask == 0)
        return true;
    // The width test comes first because shifting a 32-bit value by 32 is undefined.
    if (bitCount < 32 && (mask >> bitCount) != 0)
        return false;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // The ones counted from the lowest set bit must be all the ones there are. 0x03E0 has shift 5
    // and a run of 5 out of 5, so it passes; 0x0500 has a run of 1 out of 2 and fails.
    if (std::countr_one(mask >> shift) != bits)
        return false;
    channel = ChannelMask{mask, shift, bits};
    return true;
}

std::uint8_t extractChannel(std::uint32_t pixel, const ChannelMask& channel)
{
    if (channel.bits == 0)
        return 0;
    // 64 bits are needed for a 32-bit channel, where both the product with 255 and `1 << bits`
    // would overflow 32.
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    const std::uint64_t maximum = (std::uint64_t{1} << channel.bits) - 1;
    // Adding half the maximum rounds to nearest. For 5 bits, 16 gives (4080 + 15) / 31 = 132, and
    // 31 gives 255.
    return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
}

std::uint64_t dibRowStride(std::int32_t width, std::int32_t bitCount)
{
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        // Rounds the bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so 151 / 32
        // = 4 units, or 16 bytes.
        return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
    default:
        return 0;
    }
}

// Needs a height of at least 1, or `height - 1` turns into a huge count. Two rows of 5 pixels at
// 24 bits need 16 + 15 = 31 bytes.
std::uint64_t dibPixelBytes(const DibLayout& layout)
{
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.bitCount) + 7) / 8;
    return dibRowStride(layout.width, layout.bitCount) * static_cast<std::uint64_t>(layout.height - 1) + lastRow;
}

namespace {

void decodeRow(const std::uint8_t* row, const DibLayout& layout, std::uint8_t* out, std::uint8_t* alpha)
{
    const std::int32_t width = layout.width;
    auto putIndex = [&](std::int32_t x, std::uint8_t index) {
        const auto& colour = layout.palette[index];
        out[x * 3] = colour[0];
        out[x * 3 + 1] = colour[1];
        out[x * 3 + 2] = colour[2];
    };
    auto putMasked = [&](std::int32_t x, std::uint32_t pixel) {
        out[x * 3] = extractChannel(pixel, layout.masks[0]);
        out[x * 3 + 1] = extractChannel(pixel, layout.masks[1]);
        out[x * 3 + 2] = extractChannel(pixel, layout.masks[2]);
        if (alpha != nullptr)
            alpha[x] = extractChannel(pixel, layout.masks[3]);
    };
    switch (layout.bitCount) {
    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    case 1:
        for (std::int32_t x = 0; x < width; ++x)
            putIndex(x, static_cast<std::uint8_t>((row[x / 8] >> (7 - x % 8)) & 1));
        break;
    case 4:
        for (std::int32_t x = 0; x < width; ++x)
            putIndex(x, static_cast<std::uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F));
        break;
    case 8:
        for (std::int32_t x = 0; x < width; ++x)
            putIndex(x, row[x]);
        break;
    case 16:
        for (std::int32_t x = 0; x < width; ++x)
            putMasked(x, std::uint32_t{row[x * 2]} | (std::uint32_t{row[x * 2 + 1]} << 8));
        break;
    // Stored as B, G, R, so the outer bytes swap. Masks are not consulted and alpha is not
    // written.
    case 24:
        for (std::int32_t x = 0; x < width; ++x) {
            out[x * 3] = row[x * 3 + 2];
            out[x * 3 + 1] = row[x * 3 + 1];
            out[x * 3 + 2] = row[x * 3];
        }
        break;
    // Assembled byte by byte, so the masks fit whatever the machine's own byte order.
    case 32:
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * 4;
            putMasked(x, std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                             (std::uint32_t{p[3]} << 24));
        }
        break;
    default:
        break;
    }
}

} // namespace

bool holdsDibRows(std::span<const std::uint8_t> pixels, const DibLayout& layout)
{
    // The order matters: `dibPixelBytes` is reached only with a known bit count and a positive
    // height.
    return dibRowStride(layout.width, layout.bitCount) != 0 && layout.height > 0 && pixels.size() >= dibPixelBytes(layout);
}

void decodeDibRow(std::span<const std::uint8_t> pixels, const DibLayout& layout, std::int32_t y, std::uint8_t* rgb,
                  std::uint8_t* alpha)
{
    // Bottom-up rows are mirrored: with a height of 4, picture row 0 is stored row 3.
    const std::int32_t stored = layout.topDown ? y : layout.height - 1 - y;
    const std::uint64_t stride = dibRowStride(layout.width, layout.bitCount);
    decodeRow(pixels.data() + stride * static_cast<std::uint64_t>(stored), layout, rgb, layout.hasAlpha() ? alpha : nullptr);
}

bool decodeDibRows(std::span<const std::uint8_t> pixels, const DibLayout& layout, PictureRaster& raster)
{
    if (!holdsDibRows(pixels, layout))
        return false;
    for (std::int32_t y = 0; y < layout.height; ++y) {
        // A raster without alpha passes null, which makes the row decoder skip that channel.
        std::uint8_t* alpha = raster.alpha.empty()
                                  ? nullptr
                                  : raster.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width);
        decodeDibRow(pixels, layout, y, raster.pixel(0, y), alpha);
    }
    return true;
}

// Leaves the alpha mask as it was. Every bit count other than 16 gets the 32-bit masks, and the
// results go unchecked because these constants always pass.
void useDefaultMasks(DibLayout& layout)
{
    if (layout.bitCount == 16) {
        makeChannelMask(0x7C00, 16, layout.masks[0]);
        makeChannelMask(0x03E0, 16, layout.masks[1]);
        makeChannelMask(0x001F, 16, layout.masks[2]);
    } else {
        makeChannelMask(0x00FF0000, 32, layout.masks[0]);
        makeChannelMask(0x0000FF00, 32, layout.masks[1]);
        makeChannelMask(0x000000FF, 32, layout.masks[2]);
    }
}

// Surplus entries are still read, so the reader ends just past the table. `entryBytes` must be at
// least 3. On a table cut short, the entries read so far stay in the palette.
bool readDibPalette(ByteReader& reader, std::uint32_t count, std::int32_t entryBytes, DibLayout& layout)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto entry = reader.take(static_cast<std::uint64_t>(entryBytes));
        if (entry.empty())
            return false;
        if (i < layout.palette.size())
            layout.palette[i] = {entry[2], entry[1], entry[0]};
    }
    return true;
}
