#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Where Windows 11 shows an application's icon and the edge it asks for at
// each display scale, from Microsoft's guidance on constructing app icons.
// An icon with an image of exactly that edge is shown sharp; otherwise
// Windows scales the next larger image down.
inline constexpr std::array<std::int32_t, 7> DisplayScales = {100, 125, 150, 200, 250, 300, 400};

struct IconPlace {
    std::string_view name;
    std::array<std::int32_t, DisplayScales.size()> edges; // one per display scale, in the order above
};

inline constexpr std::array<IconPlace, 3> WindowsIconPlaces = {{
    {"title bar, tray", {16, 20, 24, 32, 40, 48, 64}},       // also the context menu
    {"taskbar, search", {24, 30, 36, 48, 60, 72, 96}},       // also Start's list
    {"Start pins", {32, 40, 48, 64, 80, 96, 256}},
}};

namespace windows_sizes_detail {

constexpr auto allEdges()
{
    std::array<std::int32_t, WindowsIconPlaces.size() * DisplayScales.size()> edges{};
    std::size_t at = 0;
    for (const IconPlace& place : WindowsIconPlaces)
        for (const std::int32_t edge : place.edges)
            edges[at++] = edge;
    std::sort(edges.begin(), edges.end());
    return edges;
}

constexpr std::size_t distinctEdgeCount()
{
    auto edges = allEdges();
    return static_cast<std::size_t>(std::unique(edges.begin(), edges.end()) - edges.begin());
}

} // namespace windows_sizes_detail

// Every edge of the table once, smallest first: the sizes an icon needs for
// Windows never to scale it (16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80,
// 96 and 256). Worked out from the table, so the two cannot disagree.
inline constexpr auto WindowsIconSizes = [] {
    std::array<std::int32_t, windows_sizes_detail::distinctEdgeCount()> sizes{};
    auto edges = windows_sizes_detail::allEdges();
    const auto end = std::unique(edges.begin(), edges.end());
    std::copy(edges.begin(), end, sizes.begin());
    return sizes;
}();
static_assert(WindowsIconSizes.size() == 14);

// The smallest set Microsoft asks of an application icon.
inline constexpr std::array<std::int32_t, 5> MinimalWindowsSizes = {16, 24, 32, 48, 256};

// The edge of the image Windows draws where it asks for `wanted`, among
// images of the given square edges: `wanted` itself, else the smallest
// larger edge (scaled down), else the largest (scaled up); 0 when there are
// none.
std::int32_t edgeShownFor(std::int32_t wanted, std::span<const std::int32_t> edges);

// The sizes of the set from `from` to `to`, both included.
std::span<const std::int32_t> windowsSizesBetween(std::int32_t from, std::int32_t to);
