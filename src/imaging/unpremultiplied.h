#pragma once

#include <algorithm>
#include <cstdint>

// A colour channel premultiplied by its alpha (both 0 to 255) back as the
// straight colour, rounded to the nearest level; 0 where the pixel is clear.
// Data that claims more colour than its alpha allows (a damaged file's
// associated alpha) is held to 255 rather than wrapped.
inline std::uint8_t unpremultiplied(std::uint32_t color, std::uint32_t alpha)
{
    if (alpha == 0)
        return 0;
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (color * 255 + alpha / 2) / alpha));
}
