#pragma once

#include "imaging/pixel_view.h"

#include <cstdint>

// The smallest depth (1, 4, 8 or 24 bits) whose colour table holds the
// distinct colours of a scaled picture, black included, or 0 for an empty
// view (no readable picture of the size wanted). So the writer finds every pixel's
// colour in the table, also black next to a table full of other colours; the
// count stops at the 257th colour.
std::int32_t requiredDepthOf(const PixelView& scaledImage);

// `depth` raised to `requiredDepth` when it is smaller; never lowered, and
// unchanged when nothing is required (0).
std::int32_t raisedDepth(std::int32_t depth, std::int32_t requiredDepth);
