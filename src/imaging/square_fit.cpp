/*
 * Pairs a source rectangle with a destination rectangle: stretching, or a picture already square,
 * maps whole onto whole, padding narrows the destination, and the remaining rule crops the source.
 */
#include "imaging/square_fit.h"

#include <algorithm>

namespace {

// `length` scaled by numerator / denominator, rounded to the nearest whole.
std::int32_t scaled(std::int32_t length, std::int32_t numerator, std::int32_t denominator)
{
    // Doubling both sides rounds halves up: scaled(32, 3, 64) is 256 / 128 = 2 for the exact 1.5.
    return static_cast<std::int32_t>((std::int64_t{length} * numerator * 2 + denominator) / (std::int64_t{denominator} * 2));
}

} // namespace

SquareFit fitIntoSquare(std::int32_t width, std::int32_t height, std::int32_t edge, FitRule rule)
{
    const FitRect wholePicture{0, 0, width, height};
    const FitRect wholeSquare{0, 0, edge, edge};
    if (rule == FitRule::stretch || width == height)
        return {wholePicture, wholeSquare};
    const std::int32_t longer = std::max(width, height);
    const std::int32_t shorter = std::min(width, height);
    if (rule == FitRule::pad) {
        // The shorter side keeps at least one pixel, however thin the picture.
        const std::int32_t band = std::max(1, scaled(edge, shorter, longer));
        // A 100 x 50 picture at edge 32 gets band 16 and offset 8; an odd leftover pixel falls
        // after the band.
        const std::int32_t offset = (edge - band) / 2;
        const FitRect placed = width > height ? FitRect{0, offset, edge, band} : FitRect{offset, 0, band, edge};
        return {wholePicture, placed};
    }
    const std::int32_t cut = (longer - shorter) / 2;
    const FitRect middle = width > height ? FitRect{cut, 0, shorter, shorter} : FitRect{0, cut, shorter, shorter};
    return {middle, wholeSquare};
}
