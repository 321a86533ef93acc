#pragma once

#include "icofile/icon_image.h"
#include "imaging/color_ref.h"
#include "imaging/pixel_view.h"

#include <cstdint>
#include <vector>

// Whether a pixel of this colour is transparent in the written image: the
// image uses transparency and the colour matches its transparent colour.
bool pixelIsTransparent(const IconImage& image, ColorRef color);

// One flag per pixel, row by row from the top, 1 where the pixel is
// transparent: it matches the colour key or, for a mask from alpha, its
// alpha is below the threshold. The XOR rows and the mask both read these
// flags, so they agree pixel for pixel and each pixel is tested once.
std::vector<std::uint8_t> transparencyFlags(const IconImage& image, const PixelView& pixels);

// Frees a slot for black in a colour table that has none, before sorting:
// when no slot holds 0, the first slot (in collection order) whose colour is
// transparent becomes 0. Every pixel of that colour is transparent and takes
// the black slot, so no opaque pixel loses its colour.
void clearFirstTransparentSlot(std::vector<ColorRef>& palette, const IconImage& image);
