#pragma once

#include <cstdint>
#include <vector>

// A PNG file of `width` x `height` pixels from R, G, B, A bytes, top row
// first: 8 bits per channel, colour type RGBA, not interlaced. Empty when
// libpng fails (only for want of memory).
// https://www.w3.org/TR/png/
std::vector<std::uint8_t> writeRgbaPng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height);
