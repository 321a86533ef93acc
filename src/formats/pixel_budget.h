#pragma once

#include <cstdint>

// The largest picture any reader accepts: 2^27 pixels (134,217,728, e.g.
// 16384 x 8192), 384 MiB of RGB plus 128 MiB of alpha. Far above any ordinary
// photo, yet a tiny hostile header cannot make us allocate gigabytes. Readers
// check it from the header, before any allocation.
inline constexpr std::int64_t MaximumPicturePixels = std::int64_t{1} << 27;
// Rows are decoded and buffered whole, so a row is held to 2^20 pixels (4 MiB
// with alpha, and libpng's own limit too): a picture of one row of 2^27
// pixels would otherwise take half a gigabyte for a single row buffer.
inline constexpr std::int64_t MaximumPictureWidth = std::int64_t{1} << 20;

inline bool fitsPixelBudget(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= MaximumPictureWidth && height <= MaximumPicturePixels &&
           width * height <= MaximumPicturePixels;
}
