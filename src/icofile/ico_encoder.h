#pragma once

#include "icofile/icon_image.h"
#include "imaging/click_point.h"

#include <cstdint>
#include <span>
#include <vector>

// The bytes of a whole icon file with the images in the given order:
// header, directory, then each image (bitmap information header,
// colour table for 1, 4 and 8 bits, XOR rows, AND mask). Only what the
// window makes: sizes 16 to 128, depths 1 to 24, bitmaps keyed by colour.
// Empty when there are no images or more than 255, or when an image has a
// size or depth outside those or its picture is not a readable size x size
// picture; a real icon file is never empty.
std::vector<std::uint8_t> encodeIcon(std::span<const IconImage> images);

// The same for images of any edge from 1 to 256 pixels and depth 1, 4, 8,
// 24 or 32, stored as bitmaps or (32 bits only) PNG. A 32-bit image takes
// the picture's alpha, 0 for pixels of the colour key; its AND mask is set
// where that alpha is below 128, for readers that ignore alpha.
std::vector<std::uint8_t> encodeIconImages(std::span<const IconImage> images);

// A cursor file of the same images: its directory is of type 2 and each
// entry holds the image's click point (one per image, inside it). Empty as
// above, or when the click points do not match the images.
std::vector<std::uint8_t> encodeCursorImages(std::span<const IconImage> images, std::span<const ClickPoint> clickPoints);
