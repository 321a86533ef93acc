#include "imaging/color_match.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The product is taken in double precision on purpose: 2.55 is stored just
// below its value, so 100 % gives 254, not 255, and the preview and the
// written icon must round the same way. Tolerances beyond 0-100 are clamped
// to -1-100, which keeps every result of the formula and keeps the
// conversion to an integer in range.
std::int32_t spreadOf(std::int32_t tolerance)
{
    return static_cast<std::int32_t>(std::clamp(tolerance, -1, 100) * 2.55);
}

// Channels lie in 0-255, so clipping the window to that range changes
// nothing and the test is a plain distance.
bool channelInWindow(std::int32_t pixel, std::int32_t key, std::int32_t spread)
{
    return std::abs(pixel - key) <= spread + 1;
}

} // namespace

bool matchesTransparentColor(ColorRef pixel, ColorRef key, std::int32_t tolerance)
{
    const std::int32_t spread = spreadOf(tolerance);
    return channelInWindow(redOf(pixel), redOf(key), spread) && channelInWindow(greenOf(pixel), greenOf(key), spread) &&
           channelInWindow(blueOf(pixel), blueOf(key), spread);
}
