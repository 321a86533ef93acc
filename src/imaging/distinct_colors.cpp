#include "imaging/distinct_colors.h"

#include "imaging/color_slot_lookup.h"

DistinctColors collectDistinctColors(const PixelView& pixels, std::int32_t capacity)
{
    DistinctColors found{std::vector<ColorRef>(static_cast<std::size_t>(capacity), 0), 0};
    ColorSlotLookup stored{};
    for (std::int32_t y = 0; y < pixels.size; ++y) {
        for (std::int32_t x = 0; x < pixels.size; ++x) {
            const ColorRef color = colorAt(pixels, x, y);
            found.holdsBlack = found.holdsBlack || color == 0;
            const bool matchesFreeSlot = color == 0 && found.count < capacity;
            if (matchesFreeSlot || colorSlotOf(stored, color) >= 0)
                continue;
            if (found.count == capacity) {
                found.count = capacity + 1;
                return found;
            }
            found.slots[static_cast<std::size_t>(found.count)] = color;
            rememberColorSlot(stored, color, found.count);
            ++found.count;
        }
    }
    return found;
}
