#pragma once

#include "imaging/pixel_view.h"

#include <libimagequant.h>

#include <cstdint>
#include <vector>

// libimagequant alone, as its documentation shows it: choosing the colours
// of a ready RGBA buffer and mapping the pixels with its own remapping. The
// floor our reduction is timed against, and the reduction pixmint-cli had
// before its own error diffusion.
struct LibraryAloneSettings {
    std::int32_t speed = 3;
    std::int32_t posterization = 0;
    float dither = 1.0f;
};

struct LibraryAloneResult {
    std::vector<liq_color> palette;
    std::vector<unsigned char> indices; // empty when the library failed
};

std::vector<liq_color> opaqueRgba(const PixelView& pixels);

LibraryAloneResult reduceWithLibraryAlone(const std::vector<liq_color>& rgba, std::int32_t edge, std::int32_t colors,
                                          const LibraryAloneSettings& settings);

// R, G, B per pixel of the mapped picture.
std::vector<std::uint8_t> mappedRgb(const LibraryAloneResult& result);
