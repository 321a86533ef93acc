#pragma once

#include "platform/large_buffer.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// The pixels behind a picture handle, for the store itself, its resampling
// and the file readers: 3 bytes R, G, B per pixel, rows top-down without
// padding; alpha, when the file had it, one byte per pixel beside them.
struct PictureRaster {
    std::int32_t width = 0;
    std::int32_t height = 0;
    LargeBuffer rgb;
    LargeBuffer alpha;

    std::size_t pixelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    bool contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t* pixel(std::int32_t x, std::int32_t y)
    {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
    const std::uint8_t* pixel(std::int32_t x, std::int32_t y) const
    {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }

    // Sizes the buffers; false (and nothing allocated) when memory is short.
    bool allocate(std::int32_t newWidth, std::int32_t newHeight, bool withAlpha)
    {
        try {
            width = newWidth;
            height = newHeight;
            // Made anew rather than assign()ed: the constructors fill with
            // one memset, assign() went byte by byte. The old buffers go
            // first, so they are never held beside the new ones.
            rgb = LargeBuffer();
            alpha = LargeBuffer();
            rgb = LargeBuffer(pixelCount() * 3);
            alpha = LargeBuffer(withAlpha ? pixelCount() : 0, 255);
            return true;
        } catch (const std::bad_alloc&) {
            *this = PictureRaster{};
            return false;
        }
    }
};
