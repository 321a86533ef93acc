/*
 * Compares two stored pictures by handle, size first, then colour, then alpha, and stops at the
 * first difference.
 */
#pragma once

#include "imaging/picture_store.h"

#include <cstddef>
#include <cstring>

// Every byte of colour and alpha equal, and the size.
inline bool samePicture(PictureHandle a, PictureHandle b)
{
    const std::int32_t width = pictureWidth(a);
    const std::int32_t height = pictureHeight(a);
    // Must come first: the byte counts below derive from a's size and bound the reads of b too.
    if (width != pictureWidth(b) || height != pictureHeight(b))
        return false;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (std::memcmp(pictureRgbData(a), pictureRgbData(b), pixels * 3) != 0)
        return false;
    const std::uint8_t* alphaA = pictureAlphaData(a);
    const std::uint8_t* alphaB = pictureAlphaData(b);
    if ((alphaA == nullptr) != (alphaB == nullptr))
        return false;
    return alphaA == nullptr || std::memcmp(alphaA, alphaB, pixels) == 0;
}
