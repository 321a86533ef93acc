#pragma once

#include "icofile/icon_image.h"
#include "imaging/pixel_view.h"

#include <cstdint>
#include <vector>

// Appends the colour table and the XOR rows (bottom row first) of an image
// of 1, 4 or 8 bits per pixel. Pixels flagged transparent (one flag per
// pixel, top row first) take the index of black.
void appendIndexedPixels(std::vector<std::uint8_t>& out, const IconImage& image, const PixelView& pixels,
                         const std::vector<std::uint8_t>& transparent);
