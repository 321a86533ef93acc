#pragma once

#include "imaging/color_ref.h"
#include "imaging/picture_store.h"

#include <cstdint>

// Read access to the pixels of a size x size picture straight from its rows:
// the writer and the colour count visit every pixel, and a store look-up per
// pixel would cost more than the work done with it.
struct PicturePixels {
    const std::uint8_t* rgb = nullptr;   // R, G, B per pixel, top row first
    const std::uint8_t* alpha = nullptr; // one byte per pixel; nullptr: opaque
    std::int32_t size = 0;
};

// Empty (rgb null) unless `picture` is valid and exactly size x size.
PicturePixels picturePixels(PictureHandle picture, std::int32_t size);

inline ColorRef colorAt(const PicturePixels& pixels, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* pixel = pixels.rgb + (static_cast<std::size_t>(y) * pixels.size + x) * 3;
    return makeColorRef(pixel[0], pixel[1], pixel[2]);
}

inline std::uint8_t alphaAt(const PicturePixels& pixels, std::int32_t x, std::int32_t y)
{
    return pixels.alpha == nullptr ? 255 : pixels.alpha[static_cast<std::size_t>(y) * pixels.size + x];
}
