#pragma once

#include "imaging/color_ref.h"
#include "imaging/pixel_view.h"

#include <cstdint>
#include <span>
#include <vector>

// How a picture's pixels are given palette colours. The defaults did best
// on photographs and drawings alike (bench/reduction-vs-imagemagick.sh
// BUILD sweep).
enum class DiffusionKernel {
    floydSteinberg, // four neighbours
    sierraLite,     // three neighbours
    sierra,         // ten neighbours over three rows
};

enum class DiffusionSpace {
    linearLight, // the error as light, which is how neighbouring pixels mix
    srgb,        // the error in the file's encoded levels
};

enum class NearestBy {
    cielab,         // the colour that looks nearest
    diffusionSpace, // the nearest in the space the error is carried in
};

struct DiffusionSettings {
    DiffusionKernel kernel = DiffusionKernel::floydSteinberg;
    DiffusionSpace space = DiffusionSpace::linearLight;
    NearestBy nearest = NearestBy::cielab;
    // The part of each pixel's error passed on at dithering level 1. All of
    // it leaves a grain that the eye does not average away entirely.
    float share = 0.9f;
    // The largest error a pixel takes from its neighbours, per channel on a
    // scale of 0 to 1; 0 for no limit.
    float limit = 0.0f;
};

// The index of a palette colour for every pixel, rows scanned alternately
// left to right and right to left, with `level` (0, flat colours, to 1) of
// the diffused error. Masked pixels (a flag per pixel, top row first) take
// no error and pass none on; their indices are left 0. `palette` holds 1 to
// 256 colours.
std::vector<std::uint8_t> mapToPalette(const PixelView& pixels, std::span<const std::uint8_t> masked,
                                       std::span<const ColorRef> palette, float level, const DiffusionSettings& settings);
