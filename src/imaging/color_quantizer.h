#pragma once

#include "imaging/color_ref.h"
#include "imaging/error_diffusion.h"
#include "imaging/pixel_view.h"

#include <cstdint>
#include <span>
#include <vector>

// How the colours are chosen (by libimagequant) and given to the pixels (by
// our own error diffusion). The defaults did best in a sweep over these
// settings (bench/reduction-vs-imagemagick.sh BUILD sweep): the palettes of
// speeds 1, 3 and 6 come out alike, and posterization only adds error.
struct QuantizerSettings {
    std::int32_t speed = 3;         // 1 (slowest, most thorough) to 10
    std::int32_t posterization = 0; // low bits dropped from each channel of the chosen colours, 0 to 4
    float dither = 1.0f;            // error diffusion, 0 (flat colours) to 1
    DiffusionSettings diffusion = {};
};

enum class QuantizerStatus { done, outOfMemory, failed };

struct QuantizedColors {
    QuantizerStatus status = QuantizerStatus::failed;
    std::vector<ColorRef> palette;
    std::vector<std::uint8_t> indices; // into palette, one per pixel, top row first
};

// Chooses at most `colors` (2 to 256) colours for the pixels that `masked`
// (one flag per pixel, top row first) leaves unflagged, and gives every pixel
// the index of one of them. Masked pixels take no part in the choice; when
// there are any, black is one of the colours and they all take it. At least
// one pixel must be unmasked.
QuantizedColors quantizeColors(const PixelView& pixels, std::span<const std::uint8_t> masked, std::int32_t colors,
                               const QuantizerSettings& settings);
