#pragma once

#include "imaging/fit_rule.h"

#include <cstdint>

// A cursor's click point (its hot spot): the pixel that is the pointer's
// position, counted from the top left.
struct ClickPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ClickPoint&) const = default;
};

// The pixel of an edge x edge image, made from a width x height picture by
// `rule`, that covers the centre of the picture's pixel `point`. A point the
// fit cuts off, or outside the picture, lands on the nearest edge pixel.
ClickPoint clickPointInSquare(ClickPoint point, std::int32_t width, std::int32_t height, std::int32_t edge, FitRule rule);
