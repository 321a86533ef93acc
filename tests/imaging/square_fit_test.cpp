/*
 * Checks where a picture of a given size lands in a square icon, and which part of it is used,
 * under the pad, stretch and crop rules. Each table row gives the picture size, the square's edge
 * and a rule, then the two rectangles expected.
 */
#include "imaging/square_fit.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay outside the unnamed
// namespace. A rectangle {0, 51, 256, 154} prints as 256x154+0+51.
void PrintTo(const FitRect& rect, std::ostream* out)
{
    *out << rect.width << "x" << rect.height << "+" << rect.x << "+" << rect.y;
}

namespace {

TEST(FitIntoSquare, PadStretchAndCropForWideTallAndSquarePictures)
{
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::int32_t edge;
        FitRule rule;
        FitRect source;
        FitRect destination;
    };
    // Rectangles read x, y, width, height. Padding 1000 x 600 into 256 gives a height of 153.6,
    // rounded to 154, and a top band of (256 - 154) / 2 = 51. Cropping it takes 600 x 600 from x =
    // (1000 - 600) / 2 = 200.
    const Case cases[] = {
        {"wide, pad: centred between equal bands", 1000, 600, 256, FitRule::pad, {0, 0, 1000, 600}, {0, 51, 256, 154}},
        {"wide, pad at 16: the band rounded", 1000, 600, 16, FitRule::pad, {0, 0, 1000, 600}, {0, 3, 16, 10}},
        {"tall, pad: bands left and right", 300, 600, 32, FitRule::pad, {0, 0, 300, 600}, {8, 0, 16, 32}},
        {"a line, pad: never thinner than a pixel", 1000, 1, 16, FitRule::pad, {0, 0, 1000, 1}, {0, 7, 16, 1}},
        {"odd bands: the odd pixel below", 100, 45, 16, FitRule::pad, {0, 0, 100, 45}, {0, 4, 16, 7}},
        {"wide, stretch: the whole square", 1000, 600, 48, FitRule::stretch, {0, 0, 1000, 600}, {0, 0, 48, 48}},
        {"tall, stretch", 300, 600, 48, FitRule::stretch, {0, 0, 300, 600}, {0, 0, 48, 48}},
        {"wide, crop: the middle square", 1000, 600, 48, FitRule::crop, {200, 0, 600, 600}, {0, 0, 48, 48}},
        {"tall, crop: the middle square", 300, 600, 48, FitRule::crop, {0, 150, 300, 300}, {0, 0, 48, 48}},
        {"odd overhang, crop: the odd pixel cut after", 101, 100, 48, FitRule::crop, {0, 0, 100, 100}, {0, 0, 48, 48}},
        {"square, pad", 64, 64, 32, FitRule::pad, {0, 0, 64, 64}, {0, 0, 32, 32}},
        {"square, crop", 64, 64, 32, FitRule::crop, {0, 0, 64, 64}, {0, 0, 32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SquareFit fit = fitIntoSquare(c.width, c.height, c.edge, c.rule);
        EXPECT_EQ(fit.source, c.source);
        EXPECT_EQ(fit.destination, c.destination);
    }
}

} // namespace
