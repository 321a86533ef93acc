#include "icofile/indexed_image.h"

#include "icofile/little_endian.h"
#include "icofile/palette.h"
#include "icofile/row_packing.h"
#include "icofile/transparency.h"

namespace {

void appendColorTable(std::vector<std::uint8_t>& out, const std::vector<ColorRef>& palette)
{
    for (const ColorRef color : palette) {
        appendByte(out, blueOf(color));
        appendByte(out, greenOf(color));
        appendByte(out, redOf(color));
        appendByte(out, 0);
    }
}

} // namespace

void appendIndexedPixels(std::vector<std::uint8_t>& out, const IconEntry& entry, const PicturePixels& pixels)
{
    std::vector<ColorRef> slots = collectPalette(entry);
    if (entry.transparencyOn == 1)
        clearFirstTransparentSlot(slots, entry);
    sortPalette(slots);
    appendColorTable(out, slots);

    const IndexedPalette palette = indexPalette(std::move(slots));
    const auto transparentIndex = static_cast<std::uint8_t>(paletteIndexOf(palette, 0));
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pixels.size));
    for (std::int32_t y = pixels.size - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < pixels.size; ++x) {
            const ColorRef color = colorAt(pixels, x, y);
            indices[x] = pixelIsTransparent(entry, color) ? transparentIndex
                                                          : static_cast<std::uint8_t>(paletteIndexOf(palette, color));
        }
        packIndexRow(indices, entry.depth, out);
    }
}
