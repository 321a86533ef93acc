#pragma once

#include "model/icon_entry.h"

// How one image is stored in the icon file: as a device-independent bitmap
// with an AND mask, or as a PNG file (8-bit RGBA, depth 32 only).
enum class ImageStorage { bitmap, png };

// One image of an icon file beyond what the window makes: sizes 1 to 256,
// depth 32 with alpha, PNG storage, and a mask taken from the picture's
// alpha instead of a colour key.
struct IconImage {
    IconEntry entry;
    ImageStorage storage = ImageStorage::bitmap;
    // Pixels whose alpha is below 128 are transparent (the colour key of the
    // entry is then not used).
    bool maskFromAlpha = false;
};

// Alpha below this counts as transparent wherever a yes-or-no answer is
// needed: the AND mask of 32-bit images and masks made from alpha.
inline constexpr std::uint8_t OpaqueAlphaThreshold = 128;
