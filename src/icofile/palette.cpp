/*
 * Builds the colour table of an indexed icon image and turns colours into positions in it. A table
 * starts from the distinct colours of the picture, can be sorted, and is then paired with a lookup
 * from colour to slot. Sorting has to come before that pairing, because the lookup holds slot
 * numbers that a later reorder would make stale.
 */
#include "icofile/palette.h"

#include "imaging/distinct_colors.h"

#include <algorithm>
#include <limits>

namespace {

// With channels of 0 to 255 the sum peaks at 3 * 255 * 255 = 195075, far inside 32 bits.
std::int32_t squaredDistance(ColorRef a, ColorRef b)
{
    const std::int32_t red = redOf(a) - redOf(b);
    const std::int32_t green = greenOf(a) - greenOf(b);
    const std::int32_t blue = blueOf(a) - blueOf(b);
    return red * red + green * green + blue * blue;
}

std::int32_t nearestSlotOf(const std::vector<ColorRef>& slots, ColorRef color)
{
    std::int32_t nearest = 0;
    std::int32_t nearestDistance = std::numeric_limits<std::int32_t>::max();
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const std::int32_t distance = squaredDistance(slots[slot], color);
        // Strictly less keeps the lowest slot on a tie; an empty table leaves the answer at 0.
        if (distance < nearestDistance) {
            nearest = static_cast<std::int32_t>(slot);
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

std::vector<ColorRef> collectPalette(const IconImage& image)
{
    // The depth check keeps the shift below between 2 and 256 colours.
    if (!holdsSquareOf(image.pixels, image.size) || image.depth < 1 || image.depth > 8)
        return {};
    return collectDistinctColors(image.pixels, 1 << image.depth).slots;
}

void sortPalette(std::vector<ColorRef>& palette)
{
    // Compared as signed 32-bit values; colours never use the top byte, so
    // this is the numeric order of 0x00BBGGRR: blue, then green, then red.
    std::sort(palette.begin(), palette.end(),
              [](ColorRef a, ColorRef b) { return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b); });
}

IndexedPalette indexPalette(std::vector<ColorRef> slots)
{
    IndexedPalette palette{std::move(slots)};
    for (std::size_t slot = 0; slot < palette.slots.size(); ++slot)
        rememberColorSlot(palette.lowestSlot, palette.slots[slot], static_cast<std::int32_t>(slot));
    return palette;
}

std::int32_t paletteIndexOf(const IndexedPalette& palette, ColorRef color)
{
    const std::int32_t slot = colorSlotOf(palette.lowestSlot, color);
    return slot >= 0 ? slot : nearestSlotOf(palette.slots, color);
}
