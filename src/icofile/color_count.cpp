#include "icofile/color_count.h"

#include "imaging/distinct_colors.h"

#include <algorithm>

namespace {

// The colour list has 256 searchable slots, as many as the largest table.
constexpr std::int32_t searchedSlots = 256;

} // namespace

std::int32_t requiredDepthOf(const PixelView& scaledImage)
{
    if (!holdsSquareOf(scaledImage, scaledImage.size))
        return 0;
    const DistinctColors found = collectDistinctColors(scaledImage, searchedSlots);
    // The colour list leaves black out while it rides on a free slot, but a
    // table that the other colours fill has no free slot left for it. Black
    // needs a slot exactly then; counting it whenever it occurs gives the
    // same depth.
    const std::int32_t count = found.count + (found.holdsBlack && found.count <= searchedSlots ? 1 : 0);
    if (count > searchedSlots)
        return 24;
    if (count <= 2)
        return 1;
    if (count <= 16)
        return 4;
    return 8;
}

std::int32_t raisedDepth(std::int32_t depth, std::int32_t requiredDepth) { return std::max(depth, requiredDepth); }
