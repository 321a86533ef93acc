/*
 * Checks where a point clicked in a picture lands once the picture has been fitted into a square
 * by padding, stretching or cropping. The expected points take the pixel's centre, scale it, round
 * down, shift it by the band or the cut, and stay within 0 to edge - 1.
 */
#include "imaging/click_point.h"

#include <gtest/gtest.h>

namespace {

TEST(ClickPointInSquare, TheCentreOfThePictureSPixelScaledAfterTheFit)
{
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::int32_t edge;
        FitRule rule;
        ClickPoint point;
        ClickPoint expected;
    };
    // 100 x 50 padded into 32 scales by 0.32 to 32 x 16, leaving a band of 8 above. Cropped, it
    // scales by 0.64 to 64 x 32 and loses 16 on each side: x = 30 gives 30.5 x 0.64 = 19.52, so 19
    // - 16 = 3.
    const Case cases[] = {
        {"same size: the same pixel", 48, 48, 48, FitRule::pad, {7, 40}, {7, 40}},
        {"48 to 32: 5.5 x 2/3 rounds down to 3", 48, 48, 32, FitRule::pad, {5, 5}, {3, 3}},
        {"48 to 32: the last pixel stays the last", 48, 48, 32, FitRule::pad, {47, 47}, {31, 31}},
        {"48 to 128: the first pixel's centre is pixel 1", 48, 48, 128, FitRule::pad, {0, 0}, {1, 1}},
        {"wide, pad: the band's offset added", 100, 50, 32, FitRule::pad, {0, 0}, {0, 8}},
        {"wide, pad: the far corner", 100, 50, 32, FitRule::pad, {99, 49}, {31, 23}},
        {"wide, stretch: each axis its own scale", 100, 50, 32, FitRule::stretch, {50, 25}, {16, 16}},
        {"wide, crop: the cut-off left clamped to the edge", 100, 50, 32, FitRule::crop, {0, 0}, {0, 0}},
        {"wide, crop: the middle moved by the cut", 100, 50, 32, FitRule::crop, {30, 10}, {3, 6}},
        {"wide, crop: the cut-off right clamped", 100, 50, 32, FitRule::crop, {99, 49}, {31, 31}},
        {"outside the picture: clamped", 16, 16, 32, FitRule::pad, {500, 40}, {31, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClickPoint got = clickPointInSquare(c.point, c.width, c.height, c.edge, c.rule);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
    }
}

} // namespace
