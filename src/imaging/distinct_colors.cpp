/*
 * Finds the distinct colours of a picture in two ways. One fills a small slot table in order of
 * first appearance, using a hash to spot repeats, and gives up at the first colour that no longer
 * fits. The other gives the full number, by sorting a list or by marking bits for pixels.
 */
#include "imaging/distinct_colors.h"

#include "imaging/color_slot_lookup.h"

#include <algorithm>
#include <utility>

DistinctColors collectDistinctColors(const PixelView& pixels, std::int32_t capacity)
{
    DistinctColors found{std::vector<ColorRef>(static_cast<std::size_t>(capacity), 0), 0};
    ColorSlotLookup stored{};
    for (std::int32_t y = 0; y < pixels.size; ++y) {
        for (std::int32_t x = 0; x < pixels.size; ++x) {
            const ColorRef color = colorAt(pixels, x, y);
            found.holdsBlack = found.holdsBlack || color == 0;
            // With capacity 2, the pixels black, red, black, blue fill the slots with red and
            // blue, count 2; one more black then finds no free slot and makes the count 3.
            const bool matchesFreeSlot = color == 0 && found.count < capacity;
            if (matchesFreeSlot || colorSlotOf(stored, color) >= 0)
                continue;
            if (found.count == capacity) {
                found.count = capacity + 1;
                return found;
            }
            found.slots[static_cast<std::size_t>(found.count)] = color;
            // The lookup takes no more than 256 colours; with a larger capacity, later repeats
            // would be stored again as new.
            rememberColorSlot(stored, color, found.count);
            ++found.count;
        }
    }
    return found;
}

std::int32_t countDistinctColors(std::vector<ColorRef> colors)
{
    std::sort(colors.begin(), colors.end());
    return static_cast<std::int32_t>(std::unique(colors.begin(), colors.end()) - colors.begin());
}

std::int32_t countDistinctColors(const PixelView& pixels)
{
    // A bit for each of the 2^24 colours: for a photograph's pixels a third
    // of the time of sorting them, and clearing it costs less than that
    // sort even for a small picture.
    std::vector<std::uint64_t> seen(std::size_t{1} << 18, 0);
    std::int32_t count = 0;
    for (std::size_t byte = 0; byte + 2 < pixels.rgb.size(); byte += 3) {
        const ColorRef color = makeColorRef(pixels.rgb[byte], pixels.rgb[byte + 1], pixels.rgb[byte + 2]);
        std::uint64_t& word = seen[color >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (color & 63);
        count += (word & bit) == 0 ? 1 : 0;
        word |= bit;
    }
    return count;
}
