/*
 * Writes an image's colour table followed by its rows of palette indices, both taken from one
 * sorted palette so that each index fits the table in the output.
 */
#include "icofile/indexed_image.h"

#include "icofile/palette.h"
#include "icofile/row_packing.h"
#include "icofile/transparency.h"
#include "formats/byte_writer.h"

namespace {

void appendColorTable(std::vector<std::uint8_t>& out, const std::vector<ColorRef>& palette)
{
    // Each entry takes four bytes in a bitmap's order: blue, green, red and a zero.
    for (const ColorRef color : palette) {
        appendByte(out, blueOf(color));
        appendByte(out, greenOf(color));
        appendByte(out, redOf(color));
        appendByte(out, 0);
    }
}

} // namespace

void appendIndexedPixels(std::vector<std::uint8_t>& out, const IconImage& image, const PixelView& pixels,
                         const std::vector<std::uint8_t>& transparent)
{
    std::vector<ColorRef> slots = collectPalette(image);
    if (image.transparent)
        clearFirstTransparentSlot(slots, image);
    sortPalette(slots);
    // The table must be written after sorting, which settles the indices, and before the slots are
    // moved into the lookup.
    appendColorTable(out, slots);

    const IndexedPalette palette = indexPalette(std::move(slots));
    // Masked pixels are stored as colour 0, black.
    const auto transparentIndex = static_cast<std::uint8_t>(paletteIndexOf(palette, 0));
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pixels.size));
    // Bitmap rows are stored from the bottom up.
    for (std::int32_t y = pixels.size - 1; y >= 0; --y) {
        const std::uint8_t* rowFlags = transparent.data() + pixelIndex(pixels, 0, y);
        for (std::int32_t x = 0; x < pixels.size; ++x) {
            indices[static_cast<std::size_t>(x)] = rowFlags[x] != 0 ? transparentIndex
                                          : static_cast<std::uint8_t>(paletteIndexOf(palette, colorAt(pixels, x, y)));
        }
        packIndexRow(indices, image.depth, out);
    }
}
