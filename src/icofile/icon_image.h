#pragma once

#include "imaging/color_ref.h"
#include "imaging/pixel_view.h"

#include <cstdint>

// How one image is stored in the icon file: as a device-independent bitmap
// with an AND mask, or as a PNG file (8-bit RGBA, depth 32 only).
enum class ImageStorage { bitmap, png };

// An icon file holds at most this many images.
inline constexpr std::int32_t MaximumIconImages = 255;

// What the encoder needs of one image, as plain values: it knows no entry
// table, no picture store and no window. Sizes 1 to 256, depths 1, 4, 8, 24 and 32 (with
// alpha), PNG storage, and a mask taken from the picture's alpha instead of
// a colour key.
struct IconImage {
    std::int32_t size = 0;           // edge in pixels
    std::int32_t depth = 0;          // bits per pixel
    PixelView pixels;                // size x size pixels, read while encoding
    bool transparent = false;        // pixels near transparentColor are masked
    ColorRef transparentColor = 0;
    std::int32_t tolerance = 0; // percent, 0-100
    ImageStorage storage = ImageStorage::bitmap;
    // Pixels whose alpha is below 128 are transparent (the colour key is
    // then not used).
    bool maskFromAlpha = false;
};

// Alpha below this counts as transparent wherever a yes-or-no answer is
// needed: the AND mask of 32-bit images and masks made from alpha.
inline constexpr std::uint8_t OpaqueAlphaThreshold = 128;
