#pragma once

#include "imaging/color_ref.h"

#include <cstdint>
#include <string_view>

struct PictureRaster;

// A small bitmap font of our own for the labels of the review sheet:
// capitals (small letters are drawn as capitals), digits and the signs
// " %,.:-/<>()+", each 5 x 7 pixels on an advance of 6, enlarged by a whole
// `scale`. Other characters are drawn as blanks.
inline constexpr std::int32_t GlyphHeight = 7;
inline constexpr std::int32_t GlyphAdvance = 6;

std::int32_t textWidth(std::string_view text, std::int32_t scale);

// Draws `text` with its top-left corner at (x, y); what falls outside the
// raster is left out.
void drawText(PictureRaster& raster, std::int32_t x, std::int32_t y, std::string_view text, ColorRef color, std::int32_t scale);
