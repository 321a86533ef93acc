#pragma once

#include "imaging/fit_rule.h"

#include <cstdint>

struct FitRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const FitRect&) const = default;
};

// Which part of the picture lands where in the square: `source` in the
// picture's own units, `destination` in pixels of the edge x edge square.
struct SquareFit {
    FitRect source;
    FitRect destination;
    bool operator==(const SquareFit&) const = default;
};

// The fit of a width x height picture (both positive) into an edge x edge
// square. A vector picture may pass its size in finer units than pixels;
// the source rectangle comes back in the same units.
SquareFit fitIntoSquare(std::int32_t width, std::int32_t height, std::int32_t edge, FitRule rule);
