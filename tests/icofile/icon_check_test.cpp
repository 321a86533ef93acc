#include "icofile/icon_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

IcoImageFacts bitmap(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    IcoImageFacts facts;
    facts.width = facts.imageWidth = width;
    facts.height = facts.imageHeight = height;
    facts.bitsPerPixel = facts.imageBits = bits;
    return facts;
}

TEST(ImageShownFor, TheDeepestSquareImageOfTheEdgeWindowsDraws)
{
    const std::vector<IcoImageFacts> images = {bitmap(32, 32, 8), bitmap(48, 24, 32), bitmap(32, 32, 32), bitmap(64, 64, 4),
                                               bitmap(32, 32, 32)};
    struct Case {
        std::int32_t edge;
        std::int32_t shown;
    };
    const std::vector<Case> cases = {
        {32, 2},  // the deeper of the 32s, the first of the equal ones
        {24, 2},  // the next larger square, not the 48 x 24
        {40, 3},  // larger still
        {96, 3},  // nothing larger: the largest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(imageShownFor(c.edge, images), c.shown);
    }
    EXPECT_EQ(imageShownFor(16, {bitmap(16, 8, 32)}), -1) << "no square image";
}

} // namespace
