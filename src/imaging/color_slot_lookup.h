#pragma once

#include "imaging/color_ref.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The first slot of a colour table that holds a colour, found without
// scanning the table: an open-addressing hash from colour to slot number.
// It holds up to 256 colours (a full 8-bit table) in twice as many buckets,
// so probe runs stay short. A value-initialised lookup is empty.
struct ColorSlotLookup {
    static constexpr std::size_t bucketCount = 512;
    static constexpr std::int32_t capacity = 256;
    std::array<ColorRef, bucketCount> colors{};
    std::array<std::uint16_t, bucketCount> slotPlusOne{}; // 0 marks an empty bucket
    std::int32_t colorCount = 0;
};

// Remembers `slot` for `color` unless the colour already has a slot, so the
// lowest slot wins when slots are remembered in ascending order. Beyond
// `capacity` colours nothing more is remembered.
void rememberColorSlot(ColorSlotLookup& lookup, ColorRef color, std::int32_t slot);

// The slot remembered for `color`, or -1.
std::int32_t colorSlotOf(const ColorSlotLookup& lookup, ColorRef color);
