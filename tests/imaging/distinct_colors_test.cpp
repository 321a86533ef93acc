/*
 * Compares the colour count of a square picture with the size of a set filled from the same
 * pixels. Each case gives its colours as a function of x and y; the loop appends them as packed
 * RGB bytes and inserts them in the set in the same step, so no expected count has to be written
 * by hand.
 */
#include "imaging/distinct_colors.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

TEST(CountDistinctColors, CountsEachColourOnceHoweverOftenItComes)
{
    struct Case {
        const char* name;
        std::int32_t edge;
        std::function<ColorRef(std::int32_t x, std::int32_t y)> colorAt;
    };
    const std::vector<Case> cases = {
        {"one pixel", 1, [](std::int32_t, std::int32_t) { return ColorRef{0}; }},
        {"all white", 16, [](std::int32_t, std::int32_t) { return makeColorRef(255, 255, 255); }},
        // Neighbours in the colours' order, across every boundary of 64.
        {"a run of consecutive colours", 64, [](std::int32_t x, std::int32_t y) { return static_cast<ColorRef>(y * 64 + x); }},
        {"colours repeated in a pattern", 48,
         [](std::int32_t x, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(x % 7 * 30), 0, static_cast<std::uint8_t>(y % 5)); }},
        {"every pixel its own colour", 128,
         [](std::int32_t x, std::int32_t y) {
             // x and y stay below 128, so doubling them reaches 254 at most and no byte wraps: red
             // and green alone tell all 128 * 128 = 16384 pixels apart.
             return makeColorRef(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2), static_cast<std::uint8_t>(x ^ y));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> rgb;
        std::set<ColorRef> distinct;
        for (std::int32_t y = 0; y < c.edge; ++y)
            for (std::int32_t x = 0; x < c.edge; ++x) {
                const ColorRef color = c.colorAt(x, y);
                rgb.insert(rgb.end(), {redOf(color), greenOf(color), blueOf(color)});
                distinct.insert(color);
            }
        EXPECT_EQ(countDistinctColors(PixelView{rgb, {}, c.edge}), static_cast<std::int32_t>(distinct.size()));
    }
}

} // namespace
