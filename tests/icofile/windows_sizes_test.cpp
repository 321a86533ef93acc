/*
 * Checks the fixed set of icon edges, the part of it that lies in a given range, and the choice of
 * the image shown for a wanted edge.
 */
#include "icofile/windows_sizes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowsSizes, TheSetIsEveryEdgeOfThePlacesTable)
{
    EXPECT_EQ(std::vector<std::int32_t>(WindowsIconSizes.begin(), WindowsIconSizes.end()),
              (std::vector<std::int32_t>{16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}));
    // Copies the result into a vector so that it can be compared with a list.
    const auto range = [](std::int32_t from, std::int32_t to) {
        const auto sizes = windowsSizesBetween(from, to);
        return std::vector<std::int32_t>(sizes.begin(), sizes.end());
    };
    // Both ends belong to the range: 16 and 32 are returned.
    EXPECT_EQ(range(16, 32), (std::vector<std::int32_t>{16, 20, 24, 30, 32}));
    EXPECT_EQ(range(33, 47), (std::vector<std::int32_t>{36, 40}));
    // 96 and 256 are neighbours in the set, so nothing lies between them.
    EXPECT_EQ(range(97, 255), std::vector<std::int32_t>{});
    EXPECT_EQ(range(1, 256).size(), WindowsIconSizes.size());
}

TEST(WindowsSizes, WindowsShowsTheExactEdgeElseTheNextLargerElseTheLargest)
{
    const std::vector<std::int32_t> oldSeven = {16, 24, 32, 48, 64, 128, 256};
    struct Case {
        std::int32_t wanted;
        std::vector<std::int32_t> edges;
        std::int32_t shown;
    };
    // Wanted 72 has 96, 128 and 256 above it, and the smallest of these wins. Without images the
    // answer is 0.
    const std::vector<Case> cases = {
        {20, oldSeven, 24},
        {24, oldSeven, 24},
        {96, oldSeven, 128},
        {256, oldSeven, 256},
        {72, {256, 16, 128, 96}, 96}, // the order of the images does not matter
        {96, {16, 32, 48}, 48},       // nothing larger: the largest, scaled up
        {16, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(edgeShownFor(c.wanted, c.edges), c.shown);
    }
}

} // namespace
