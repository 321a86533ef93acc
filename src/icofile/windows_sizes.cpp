/*
 * Picks icon edges: the one that stands in for a wanted size, and the run of standard sizes within
 * two bounds.
 */
#include "icofile/windows_sizes.h"

std::int32_t edgeShownFor(std::int32_t wanted, std::span<const std::int32_t> edges)
{
    std::int32_t larger = 0;
    std::int32_t largest = 0;
    for (const std::int32_t edge : edges) {
        if (edge == wanted)
            return edge;
        // With edges 16, 32 and 256, a wanted 24 gives 32.
        if (edge > wanted && (larger == 0 || edge < larger))
            larger = edge;
        largest = std::max(largest, edge);
    }
    return larger != 0 ? larger : largest;
}

std::span<const std::int32_t> windowsSizesBetween(std::int32_t from, std::int32_t to)
{
    const auto* first = std::lower_bound(WindowsIconSizes.begin(), WindowsIconSizes.end(), from);
    // Searching from `first` makes the range empty, not reversed, when `to` is below `from`.
    const auto* last = std::upper_bound(first, WindowsIconSizes.end(), to);
    return {first, last};
}
