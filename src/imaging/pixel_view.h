#pragma once

#include "imaging/color_ref.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Read-only access to the pixels of a size x size picture, wherever they are
// kept: the encoder and the colour count visit every pixel straight from the
// rows, and know nothing of where the rows came from. The bytes must outlive
// the view.
struct PixelView {
    std::span<const std::uint8_t> rgb;   // R, G, B per pixel, top row first, no padding
    std::span<const std::uint8_t> alpha; // one byte per pixel in the same order; empty: opaque
    std::int32_t size = 0;               // edge in pixels
};

// Whether the view holds exactly `size` x `size` pixels, and alpha for each
// of them when it has alpha.
inline bool holdsSquareOf(const PixelView& pixels, std::int32_t size)
{
    const auto count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    return size > 0 && pixels.size == size && pixels.rgb.size() == count * 3 &&
           (pixels.alpha.empty() || pixels.alpha.size() == count);
}

inline std::size_t pixelIndex(const PixelView& pixels, std::int32_t x, std::int32_t y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.size) + static_cast<std::size_t>(x);
}

inline ColorRef colorAt(const PixelView& pixels, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* pixel = pixels.rgb.data() + pixelIndex(pixels, x, y) * 3;
    return makeColorRef(pixel[0], pixel[1], pixel[2]);
}
