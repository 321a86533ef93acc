#pragma once

#include "imaging/color_ref.h"

#include <cstdint>

// True when every channel of `pixel` lies within the tolerance window around the
// same channel of `key`. The window reaches one step further than the
// spread of `tolerance` percent, both ends included; bits 24-31 are ignored.
// The preview and the icon writer both ask this, so they agree pixel for pixel.
bool matchesTransparentColor(ColorRef pixel, ColorRef key, std::int32_t tolerance);
