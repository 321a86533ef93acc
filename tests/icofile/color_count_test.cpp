#include "icofile/color_count.h"

#include "icofile/icon_test_pictures.h"
#include "imaging/picture_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The pixels of a 32 x 32 picture showing `colors` in row order; the pixels
// behind the list repeat its last colour.
PixelView pixelsShowing(const std::vector<ColorRef>& colors)
{
    const PictureHandle picture = pictureFrom(32, [&](std::int32_t x, std::int32_t y) {
        const auto index = static_cast<std::size_t>(y * 32 + x);
        return colors[std::min(index, colors.size() - 1)];
    });
    return picturePixels(picture, 32);
}

// `count` distinct colours, none of them black.
std::vector<ColorRef> nonBlackColors(std::int32_t count)
{
    std::vector<ColorRef> colors;
    for (std::int32_t index = 1; index <= count; ++index)
        colors.push_back(makeColorRef(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8), 9));
    return colors;
}

std::vector<ColorRef> withBlackAt(std::vector<ColorRef> colors, std::size_t position)
{
    colors.insert(colors.begin() + static_cast<std::ptrdiff_t>(position), black);
    return colors;
}

TEST(RequiredDepthOf, SmallestDepthWhoseTableHoldsTheColours)
{
    struct Case {
        std::string name;
        std::vector<ColorRef> colors;
        std::int32_t depth;
    };
    const std::vector<ColorRef> fullTable = nonBlackColors(256);
    const Case cases[] = {
        {"all black", {black}, 1},
        {"black and white", {black, white}, 1},
        {"two colours other than black", {white, red}, 1},
        {"three colours other than black", {white, red, green}, 4},
        {"15 colours and black", withBlackAt(nonBlackColors(15), 7), 4},
        {"16 colours", nonBlackColors(16), 4},
        {"17 colours", nonBlackColors(17), 8},
        {"255 colours and black", withBlackAt(nonBlackColors(255), 0), 8},
        {"256 colours", fullTable, 8},
        {"257 colours", nonBlackColors(257), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(requiredDepthOf(pixelsShowing(c.colors)), c.depth);
    }
}

// Black takes no slot of its own while the table has a free one, but when the
// other colours fill a table of 2, 16 or 256 it needs the next depth, wherever
// it appears in the picture.
TEST(RequiredDepthOf, BlackBesideAFullTableNeedsTheNextDepth)
{
    struct Case {
        std::int32_t filling;
        std::int32_t depth;
    };
    const Case cases[] = {{2, 4}, {16, 8}, {256, 24}};
    for (const Case& c : cases) {
        const std::vector<ColorRef> colors = nonBlackColors(c.filling);
        for (const std::size_t blackAt : {std::size_t{0}, colors.size() - 1, colors.size()}) {
            SCOPED_TRACE(std::to_string(c.filling) + " colours, black at " + std::to_string(blackAt));
            EXPECT_EQ(requiredDepthOf(pixelsShowing(withBlackAt(colors, blackAt))), c.depth);
        }
    }
}

TEST(RequiredDepthOf, NothingIsRequiredWithoutAReadablePicture)
{
    const PictureHandle released = createPicture(32, 32);
    freePicture(released);
    EXPECT_EQ(requiredDepthOf(picturePixels(NoPicture, 32)), 0);
    EXPECT_EQ(requiredDepthOf(picturePixels(released, 32)), 0);
    EXPECT_EQ(requiredDepthOf(picturePixels(createPicture(16, 16), 32)), 0) << "a picture of another size";
    PixelView cutShort = pixelsShowing({white, red, green});
    cutShort.rgb = cutShort.rgb.first(cutShort.rgb.size() - 3);
    EXPECT_EQ(requiredDepthOf(cutShort), 0) << "rows shorter than the edge says";
}

TEST(RaisedDepth, RaisesToTheRequiredDepthAndNeverLowers)
{
    struct Case {
        std::int32_t depth;
        std::int32_t required;
        std::int32_t raised;
    };
    const Case cases[] = {
        {1, 0, 1},  {24, 0, 24}, {1, 1, 1},  {24, 1, 24}, {1, 4, 4},   {4, 4, 4},   {8, 4, 8},
        {1, 8, 8},  {4, 8, 8},   {24, 8, 24}, {1, 24, 24}, {4, 24, 24}, {8, 24, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " with " + std::to_string(c.required) + " required");
        EXPECT_EQ(raisedDepth(c.depth, c.required), c.raised);
    }
}

} // namespace
