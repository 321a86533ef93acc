#include "imaging/color_slot_lookup.h"

namespace {

std::size_t firstBucketOf(ColorRef color)
{
    // Fibonacci hashing spreads the neighbouring colours of a gradient over
    // the whole table.
    return static_cast<std::size_t>((color * 0x9E3779B1u) >> 23);
}

std::size_t nextBucket(std::size_t bucket) { return (bucket + 1) & (ColorSlotLookup::bucketCount - 1); }

} // namespace

void rememberColorSlot(ColorSlotLookup& lookup, ColorRef color, std::int32_t slot)
{
    if (lookup.colorCount >= ColorSlotLookup::capacity)
        return;
    std::size_t bucket = firstBucketOf(color);
    while (lookup.slotPlusOne[bucket] != 0) {
        if (lookup.colors[bucket] == color)
            return;
        bucket = nextBucket(bucket);
    }
    lookup.colors[bucket] = color;
    lookup.slotPlusOne[bucket] = static_cast<std::uint16_t>(slot + 1);
    ++lookup.colorCount;
}

std::int32_t colorSlotOf(const ColorSlotLookup& lookup, ColorRef color)
{
    // The table is never more than half full, so the run ends at an empty bucket.
    for (std::size_t bucket = firstBucketOf(color); lookup.slotPlusOne[bucket] != 0; bucket = nextBucket(bucket)) {
        if (lookup.colors[bucket] == color)
            return lookup.slotPlusOne[bucket] - 1;
    }
    return -1;
}
