#include "imaging/nearest_color.h"

#include <algorithm>
#include <numeric>

namespace {

float squaredDistance(const ColorPoint& first, const ColorPoint& second)
{
    const float d0 = first[0] - second[0], d1 = first[1] - second[1], d2 = first[2] - second[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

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
        search.placeOf[entry] = static_cast<std::uint16_t>(search.keys.size());
        search.keys.push_back(palette[entry][search.axis]);
        search.points.push_back(palette[entry]);
        search.entries.push_back(static_cast<std::uint8_t>(entry));
    }
    return search;
}

std::uint8_t nearestEntry(const PaletteSearch& search, const ColorPoint& color, std::uint8_t guess)
{
    // From the guess's place, each way until a point lies beyond the colour
    // on the axis by at least the best distance found: every point past it
    // is farther still. Starting from a near guess keeps both walks short
    // and spares a search for the colour's own place.
    const float key = color[search.axis];
    const std::size_t start = search.placeOf[guess];
    std::size_t bestAt = start;
    float best = squaredDistance(search.points[start], color);
    const auto visit = [&](std::size_t at) {
        const float distance = squaredDistance(search.points[at], color);
        bestAt = distance < best ? at : bestAt;
        best = std::min(distance, best);
    };
    // Both conditions in one test, so that each walk has a single branch,
    // taken once at its end.
    for (std::size_t at = start + 1; at < search.keys.size(); ++at) {
        const float along = search.keys[at] - key;
        if ((along > 0) & (along * along >= best))
            break;
        visit(at);
    }
    for (std::size_t at = start; at-- > 0;) {
        const float along = key - search.keys[at];
        if ((along > 0) & (along * along >= best))
            break;
        visit(at);
    }
    return search.entries[bestAt];
}
