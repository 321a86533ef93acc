#pragma once

#include "imaging/picture_raster.h"

#include <cstddef>
#include <cstdint>

// A picture whose pixels vary in every channel, and in alpha with fully
// clear pixels among them, written straight into the raster so that large
// fixtures stay cheap.
inline PictureRaster patternedRaster(std::int32_t width, std::int32_t height, bool withAlpha)
{
    PictureRaster raster;
    raster.allocate(width, height, withAlpha);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = raster.pixel(x, y);
            pixel[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
            pixel[1] = static_cast<std::uint8_t>((x ^ y) * 13);
            pixel[2] = static_cast<std::uint8_t>(x * y + 91);
            if (withAlpha)
                raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>((x * 5 + y * 11) % 300);
        }
    return raster;
}
