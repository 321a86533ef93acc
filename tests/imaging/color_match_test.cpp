/*
 * Checks when a pixel counts as the transparent key colour: each of its three channels must lie
 * within a window around the key's, whose width grows with the tolerance in percent. One test pins
 * both ends of the window for chosen colours, the other the width itself for a range of
 * tolerances.
 */
#include "imaging/color_match.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MatchCase {
    std::string name;
    ColorRef pixel;
    ColorRef key;
    std::int32_t tolerance;
    bool matches;
};

TEST(MatchesTransparentColor, WindowIsOneStepWiderThanTheSpreadWithInclusiveEnds)
{
    const ColorRef red = makeColorRef(255, 0, 0);
    const ColorRef black = makeColorRef(0, 0, 0);
    const ColorRef grey = makeColorRef(100, 100, 100);
    // Tolerance 10 gives a spread of 25 and so a reach of 26: grey 100 matches from 74 to 126.
    // Tolerance 50 reaches 128, so red 200 matches down to 72 and green 0 up to 128. Tolerance 100
    // reaches 255, the whole channel. The colour sits in the low 24 bits, and what is set above
    // them must not change the result.
    const MatchCase cases[] = {
        {"tolerance 0, red key, neighbour in two channels", makeColorRef(254, 1, 0), red, 0, true},
        {"tolerance 0, red key, two steps in red", makeColorRef(253, 0, 0), red, 0, false},
        {"tolerance 0, red key, two steps in blue", makeColorRef(255, 0, 2), red, 0, false},
        {"tolerance 0, black key, one step in every channel", makeColorRef(1, 1, 1), black, 0, true},
        {"tolerance 0, black key, two steps in red", makeColorRef(2, 0, 0), black, 0, false},
        {"tolerance 0, the key itself", grey, grey, 0, true},
        {"tolerance 10, lowest red", makeColorRef(74, 100, 100), grey, 10, true},
        {"tolerance 10, highest in all", makeColorRef(126, 126, 126), grey, 10, true},
        {"tolerance 10, red below", makeColorRef(73, 100, 100), grey, 10, false},
        {"tolerance 10, green above", makeColorRef(100, 127, 100), grey, 10, false},
        {"tolerance 10, blue below", makeColorRef(100, 100, 73), grey, 10, false},
        {"tolerance 50, lowest red", makeColorRef(72, 128, 128), makeColorRef(200, 0, 0), 50, true},
        {"tolerance 50, red below", makeColorRef(71, 0, 0), makeColorRef(200, 0, 0), 50, false},
        {"tolerance 50, green above", makeColorRef(200, 129, 0), makeColorRef(200, 0, 0), 50, false},
        {"tolerance 100, opposite corners", makeColorRef(255, 255, 255), black, 100, true},
        {"tolerance 100, opposite corners reversed", black, makeColorRef(255, 255, 255), 100, true},
        {"high byte of the pixel ignored", 0xFF000000 | red, red, 0, true},
        {"high byte of the key ignored", makeColorRef(254, 1, 0), 0x7F000000 | red, 0, true},
        {"high byte set and still too far", 0xFF000000 | makeColorRef(253, 0, 0), red, 0, false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchesTransparentColor(c.pixel, c.key, c.tolerance), c.matches);
    }
}

// The spread is the truncated product tolerance x 2.55 in double precision:
// a pixel at key + spread + 1 in one channel matches, one step further does not.
TEST(MatchesTransparentColor, SpreadFollowsTheTruncatedProduct)
{
    struct Spread {
        std::int32_t tolerance;
        std::int32_t spread;
    };
    // 25 x 2.55 = 63.75 is cut to 63. For 100 the double product falls just short of 255, so the
    // spread is 254; exact arithmetic would give 255.
    const Spread spreads[] = {{0, 0},    {1, 2},    {2, 5},    {10, 25},  {20, 51},
                              {25, 63},  {50, 127}, {75, 191}, {99, 252}, {100, 254}};
    for (const Spread& s : spreads) {
        SCOPED_TRACE("tolerance " + std::to_string(s.tolerance));
        // The largest spread, 254, gives 255, which still fits the byte.
        const auto inside = static_cast<std::uint8_t>(s.spread + 1);
        // With a black key the channel's value is itself the distance from the key.
        EXPECT_TRUE(matchesTransparentColor(makeColorRef(0, inside, 0), 0, s.tolerance));
        // At tolerance 100 there is no value further out: 256 would wrap to 0 in the cast and
        // match the key.
        if (s.spread + 2 <= 255) {
            const auto outside = static_cast<std::uint8_t>(s.spread + 2);
            EXPECT_FALSE(matchesTransparentColor(makeColorRef(0, 0, outside), 0, s.tolerance));
        }
    }
}

} // namespace
