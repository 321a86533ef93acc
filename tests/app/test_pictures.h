#pragma once

#include "imaging/picture_store.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A size x size picture whose pixels, in row order, take `colors` one after
// the other; pixels beyond the list repeat its last colour.
inline PictureHandle pictureOfColors(std::int32_t size, const std::vector<ColorRef>& colors)
{
    const PictureHandle picture = createPicture(size, size);
    for (std::int32_t index = 0; index < size * size; ++index) {
        const std::size_t slot = std::min(static_cast<std::size_t>(index), colors.size() - 1);
        setPixel(picture, index % size, index / size, colors[slot]);
    }
    return picture;
}

// `count` distinct colours, none of them black.
inline std::vector<ColorRef> distinctColors(std::int32_t count)
{
    std::vector<ColorRef> colors;
    for (std::int32_t index = 1; index <= count; ++index) {
        colors.push_back(makeColorRef(static_cast<std::uint8_t>(index % 256), static_cast<std::uint8_t>(index / 256), 7));
    }
    return colors;
}
