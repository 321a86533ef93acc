#pragma once

#include "icofile/icon_image.h"
#include "imaging/color_quantizer.h"

#include <cstdint>
#include <vector>

// The pixels of an indexed image whose colours do not fit its table, brought
// down to at most 2^depth colours, with its mask carried in their alpha.
struct ReducedPixels {
    QuantizerStatus status = QuantizerStatus::failed;
    std::vector<std::uint8_t> rgb;   // R, G, B per pixel, top row first; black where masked
    std::vector<std::uint8_t> alpha; // 0 where masked, 255 elsewhere
    std::int32_t colorsBefore = 0;   // distinct colours, masked pixels counted as black
    std::int32_t colorsAfter = 0;
};

// Reduces the colours of `image` (1, 4 or 8 bits) for its table. Masked
// pixels (colour key or alpha) take no part in choosing the colours and are
// written as ever: black, with mask bit 1. When the other pixels fit the
// table beside black, their colours are kept exactly.
ReducedPixels reduceColors(const IconImage& image, const QuantizerSettings& settings);

// `image` with the reduced pixels in place of its own. The mask is read from
// their alpha, so it is the one `image` had, whatever colour the key now
// matches. `reduced` must outlive the result.
IconImage withReducedPixels(const IconImage& image, const ReducedPixels& reduced);
