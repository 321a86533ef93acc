#include "imaging/click_point.h"

#include "imaging/square_fit.h"

#include <algorithm>

namespace {

// `a` / `b` rounded down, for b > 0 and any sign of a.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// Along one axis: the pixel centre (at + 1/2) in the picture's part
// `sourceStart`/`sourceLength`, scaled onto `destinationStart`/`destinationLength`.
std::int32_t placed(std::int32_t at, std::int32_t sourceStart, std::int32_t sourceLength, std::int32_t destinationStart,
                    std::int32_t destinationLength, std::int32_t edge)
{
    const std::int64_t twiceCentre = 2 * (std::int64_t{at} - sourceStart) + 1;
    const std::int64_t pixel = destinationStart + floorDivide(twiceCentre * destinationLength, 2 * std::int64_t{sourceLength});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pixel, 0, edge - 1));
}

} // namespace

ClickPoint clickPointInSquare(ClickPoint point, std::int32_t width, std::int32_t height, std::int32_t edge, FitRule rule)
{
    const SquareFit fit = fitIntoSquare(width, height, edge, rule);
    return {placed(point.x, fit.source.x, fit.source.width, fit.destination.x, fit.destination.width, edge),
            placed(point.y, fit.source.y, fit.source.height, fit.destination.y, fit.destination.height, edge)};
}
