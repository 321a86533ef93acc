#pragma once

#include "model/icon_entry.h"
#include "imaging/picture_pixels.h"

#include <cstdint>
#include <vector>

// Appends the colour table and the XOR rows (bottom row first) of an entry
// of 1, 4 or 8 bits per pixel. Pixels flagged transparent (one flag per
// pixel, top row first) take the index of black.
void appendIndexedPixels(std::vector<std::uint8_t>& out, const IconEntry& entry, const PicturePixels& pixels,
                         const std::vector<std::uint8_t>& transparent);
