#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A colour as a point of some colour space.
using ColorPoint = std::array<float, 3>;

// The colours of a palette ordered along the axis where they spread most, so
// that the nearest one to a colour is found by looking at the few entries
// near it on that axis instead of at every entry.
struct PaletteSearch {
    std::size_t axis = 0;
    std::vector<float> keys;            // each point's coordinate on the axis, ascending
    std::vector<ColorPoint> points;     // in the same order
    std::vector<std::uint8_t> entries;  // the palette entry of each point
    std::vector<std::uint16_t> placeOf; // the place in that order of each entry
};

// `palette` holds 1 to 256 points, entry i at index i.
PaletteSearch makePaletteSearch(std::span<const ColorPoint> palette);

inline float squaredDistance(const ColorPoint& first, const ColorPoint& second)
{
    const float d0 = first[0] - second[0], d1 = first[1] - second[1], d2 = first[2] - second[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// The entry of a point at the least Euclidean distance from `color`. `guess`
// is an entry likely to be near, such as the one a neighbouring pixel took;
// any entry will do, only the time taken depends on it. Inline, as it runs
// for every pixel of a picture.
inline std::uint8_t nearestEntry(const PaletteSearch& search, const ColorPoint& color, std::uint8_t guess)
{
    const float key = color[search.axis];
    const std::size_t start = search.placeOf[guess];
    std::size_t bestAt = start;
    float best = squaredDistance(search.points[start], color);
    const auto visit = [&](std::size_t at) {
        const float distance = squaredDistance(search.points[at], color);
        bestAt = distance < best ? at : bestAt;
        best = std::min(distance, best);
    };
    // The few points beside the guess's place on the axis, as many whatever
    // their distance; then onwards each way until a point lies beyond the
    // colour on the axis by at least the best distance found, as every
    // point past it is farther still. A near guess ends both walks mostly at
    // once, and spares a search for the colour's own place. A walk's end is
    // a branch the processor cannot foresee and costs more than the points
    // a shorter walk would spare; its two conditions are one test.
    constexpr std::size_t beside = 4;
    const std::size_t count = search.keys.size();
    const std::size_t low = start > beside ? start - beside : 0;
    const std::size_t high = std::min(count, start + beside + 1);
    for (std::size_t at = low; at < high; ++at)
        visit(at);
    for (std::size_t at = high; at < count; ++at) {
        const float along = search.keys[at] - key;
        if ((along > 0) & (along * along >= best))
            break;
        visit(at);
    }
    for (std::size_t at = low; at-- > 0;) {
        const float along = key - search.keys[at];
        if ((along > 0) & (along * along >= best))
            break;
        visit(at);
    }
    return search.entries[bestAt];
}

