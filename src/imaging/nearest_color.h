#pragma once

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

// The entry of a point at the least Euclidean distance from `color`. `guess`
// is an entry likely to be near, such as the one a neighbouring pixel took;
// any entry will do, only the time taken depends on it.
std::uint8_t nearestEntry(const PaletteSearch& search, const ColorPoint& color, std::uint8_t guess);
