/*
 * Builds the ordering that nearestEntry walks. The entries are sorted along the axis where the
 * palette spreads most, which lets a walk stop early, and parallel arrays hold them in that order
 * beside a reverse map from entry to place.
 */
#include "imaging/nearest_color.h"

#include <algorithm>
#include <numeric>

namespace {

std::size_t widestAxis(std::span<const ColorPoint> palette)
{
    std::size_t widest = 0;
    float widestSpread = -1;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const auto [least, most] = std::minmax_element(
            palette.begin(), palette.end(), [axis](const ColorPoint& a, const ColorPoint& b) { return a[axis] < b[axis]; });
        if ((*most)[axis] - (*least)[axis] > widestSpread) {
            widestSpread = (*most)[axis] - (*least)[axis];
            widest = axis;
        }
    }
    return widest;
}

} // namespace

PaletteSearch makePaletteSearch(std::span<const ColorPoint> palette)
{
    PaletteSearch search;
    search.axis = widestAxis(palette);
    std::vector<std::size_t> order(palette.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return palette[a][search.axis] < palette[b][search.axis]; });
    search.placeOf.resize(palette.size());
    for (const std::size_t entry : order) {
        // Read before the pushes below, the size is the place this entry gets: coordinates 0.9,
        // 0.1, 0.5 give places 2, 0, 1.
        search.placeOf[entry] = static_cast<std::uint16_t>(search.keys.size());
        search.keys.push_back(palette[entry][search.axis]);
        search.points.push_back(palette[entry]);
        search.entries.push_back(static_cast<std::uint8_t>(entry));
    }
    return search;
}
