#pragma once

#include "imaging/pixel_view.h"

#include <cstdint>
#include <vector>

// The pixels of a 32-bit image as R, G, B, A bytes, top row first, with the
// alpha the icon will hold: the picture's alpha (255 without one), 0 where a
// pixel is flagged transparent. Pixels of alpha 0 are written as 0, 0, 0, 0,
// so hidden colours neither leak into the file nor cost PNG bytes.
std::vector<std::uint8_t> iconRgba(const PixelView& pixels, const std::vector<std::uint8_t>& transparent);
