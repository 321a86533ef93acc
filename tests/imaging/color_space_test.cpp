/*
 * Holds the colour conversions to known figures and the palette search to a plain scan. A colour
 * goes from sRGB bytes to linear light and from there to CIELAB, so a miss in the first test may
 * come from either step; the second test checks the linear step alone. The search test draws
 * random palettes, prepares a search from each and compares its answers with the smallest distance
 * over all the points.
 */
#include "imaging/cielab.h"
#include "imaging/nearest_color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(Cielab, MatchesPublishedValuesOfSrgbColours)
{
    // CIELAB of sRGB colours under D65 as colour references give them.
    struct Case {
        const char* name;
        std::uint8_t red, green, blue;
        float lightness, a, b;
    };
    const std::vector<Case> cases = {
        {"black", 0, 0, 0, 0.0f, 0.0f, 0.0f},          {"white", 255, 255, 255, 100.0f, 0.0f, 0.0f},
        {"mid grey", 128, 128, 128, 53.585f, 0.0f, 0.0f}, {"red", 255, 0, 0, 53.241f, 80.092f, 67.203f},
        {"green", 0, 255, 0, 87.735f, -86.183f, 83.179f}, {"blue", 0, 0, 255, 32.297f, 79.188f, -107.860f},
        {"a dark grey, where the curve is straight", 10, 10, 10, 2.7435f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabColor lab = labFromLinear(linearFromSrgb(c.red, c.green, c.blue));
        EXPECT_NEAR(lab.lightness, c.lightness, 0.01f);
        EXPECT_NEAR(lab.a, c.a, 0.02f);
        EXPECT_NEAR(lab.b, c.b, 0.02f);
    }
}

TEST(Cielab, LinearLightOfLevelsBetweenTheEightBitOnes)
{
    // The sRGB curve's own figures: its straight part ends at 0.04045.
    EXPECT_FLOAT_EQ(linearFromSrgbValue(0.0f), 0.0f);
    // The straight part divides by 12.92, and 0.04045 / 12.92 = 0.0031308: the value where the two
    // parts meet.
    EXPECT_NEAR(linearFromSrgbValue(0.04045f), 0.0031308f, 1e-6f);
    EXPECT_NEAR(linearFromSrgbValue(0.5f), 0.214041f, 1e-5f);
    EXPECT_FLOAT_EQ(linearFromSrgbValue(1.0f), 1.0f);
    // 51 / 255 = 0.2, so the byte and the float version must agree here.
    EXPECT_FLOAT_EQ(linearFromSrgb(51), linearFromSrgbValue(0.2f));
}

float distanceBetween(const ColorPoint& a, const ColorPoint& b)
{
    // Squared: leaving out the root keeps the order of distances.
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

TEST(NearestEntry, FindsWhatLookingAtEveryEntryFinds)
{
    // Palettes spread evenly, bunched along one axis, with repeated points,
    // and queries inside and outside them, from guesses near and far.
    std::mt19937 random(7);
    struct Case {
        const char* name;
        std::size_t entries;
        float spreadL, spreadA, spreadB;
        bool repeated;
    };
    const std::vector<Case> cases = {
        {"one entry", 1, 100, 100, 100, false},        {"two entries", 2, 100, 100, 100, false},
        {"16 spread evenly", 16, 100, 100, 100, false}, {"256 spread evenly", 256, 100, 100, 100, false},
        {"256 along the second axis", 256, 5, 100, 5, false}, {"256 with repeats", 256, 30, 30, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_real_distribution<float> l(0, c.spreadL), a(-c.spreadA / 2, c.spreadA / 2), b(-c.spreadB / 2, c.spreadB / 2);
        std::vector<ColorPoint> palette;
        // When repeats are asked for, entries 2, 5, 8 and so on copy the one before them; entry 0
        // is never a copy, so there is always one to copy from.
        for (std::size_t entry = 0; entry < c.entries; ++entry)
            palette.push_back(c.repeated && entry % 3 == 2 ? palette[entry - 1] : ColorPoint{l(random), a(random), b(random)});
        const PaletteSearch search = makePaletteSearch(palette);
        // Both ends are inclusive, hence the - 1; with one entry the only guess is 0.
        std::uniform_int_distribution<std::int32_t> guess(0, static_cast<std::int32_t>(c.entries) - 1);
        std::uniform_real_distribution<float> anywhere(-120, 120);
        for (std::int32_t query = 0; query < 2000; ++query) {
            // Even queries come from the box the palette was drawn from, odd ones from a cube that
            // reaches past it on every side.
            const ColorPoint color = query % 2 == 0 ? ColorPoint{l(random), a(random), b(random)}
                                                    : ColorPoint{anywhere(random), anywhere(random), anywhere(random)};
            float nearest = std::numeric_limits<float>::infinity();
            for (const ColorPoint& point : palette)
                nearest = std::min(nearest, distanceBetween(point, color));
            const std::uint8_t found = nearestEntry(search, color, static_cast<std::uint8_t>(guess(random)));
            ASSERT_LT(found, c.entries);
            // Distances are compared, not indices, because repeated points tie and either index is
            // right.
            ASSERT_EQ(distanceBetween(palette[found], color), nearest) << "query " << query;
        }
    }
}

} // namespace
