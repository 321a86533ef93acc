#pragma once

#include "imaging/pixel_view.h"
#include "imaging/color_ref.h"

#include <cstdint>
#include <vector>

// The distinct colours of a picture as a table of `capacity` slots that all
// start black, filled from slot 0 in the order the colours first appear row
// by row. A free slot holds 0, so a black pixel counts as already present
// while any slot is free; only a black pixel met once every slot is taken is
// a new colour.
struct DistinctColors {
    std::vector<ColorRef> slots;
    // Colours stored, or capacity + 1 when one more colour than fits was met;
    // the visit stops there.
    std::int32_t count = 0;
    // Whether a black pixel was met, stored or not.
    bool holdsBlack = false;
};

// `capacity` is at most 256.
DistinctColors collectDistinctColors(const PixelView& pixels, std::int32_t capacity);

// How many distinct colours a list or the pixels of a picture hold, however
// many that is.
std::int32_t countDistinctColors(std::vector<ColorRef> colors);
std::int32_t countDistinctColors(const PixelView& pixels);
