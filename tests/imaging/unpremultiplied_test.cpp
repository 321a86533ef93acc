// The one rule by which premultiplied colour (cairo's drawing, libtiff's
// RGBA reader) becomes straight colour again.
#include "imaging/unpremultiplied.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Unpremultiplied, EdgesOfTheRule)
{
    struct EdgeCase {
        const char* name;
        std::uint32_t color;
        std::uint32_t alpha;
        std::uint8_t expected;
    };
    const EdgeCase cases[] = {
        {"clear is black, whatever colour it claims", 200, 0, 0},
        {"opaque is the colour itself", 137, 255, 137},
        {"a half rounds up", 1, 2, 128},
        {"colour beyond its alpha is held to white, not wrapped", 200, 100, 255},
        {"the most colour an alpha of 1 allows", 1, 1, 255},
    };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(unpremultiplied(c.color, c.alpha), c.expected) << c.name;
}

// Every valid pair comes back to the level nearest its exact quotient.
TEST(Unpremultiplied, EveryValidPairRoundsToTheNearestLevel)
{
    for (std::uint32_t alpha = 1; alpha <= 255; ++alpha)
        for (std::uint32_t color = 0; color <= alpha; ++color) {
            const double exact = color * 255.0 / alpha;
            ASSERT_LE(std::abs(unpremultiplied(color, alpha) - exact), 0.5) << color << " at alpha " << alpha;
        }
}

} // namespace
