/*
 * Feeds animated WebP files, built in memory by the test writer, to the animation reader and
 * checks the status and frames it returns. One test covers durations, canvas size, alpha and
 * colours of a small animation; the other covers the two limits, a still picture and a truncated
 * header.
 */
#include "formats/webp_animation.h"

#include "picture_writers.h"

#include <gtest/gtest.h>

#include <array>

namespace {

ColorRef frameColor(std::int32_t x, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 9), 200); }

TEST(WebpAnimation, EachFrameComesOnItsCanvasWithItsDuration)
{
    const std::array<std::int32_t, 3> milliseconds = {40, 250, 90};
    const std::vector<std::uint8_t> file = writeAnimatedWebp(
        20, 10, 3, frameColor, [](std::int32_t x, std::int32_t) { return static_cast<std::uint8_t>(x < 2 ? 0 : 255); }, milliseconds);
    ASSERT_TRUE(isAnimatedWebp(file));
    const WebpAnimation animation = readWebpAnimation(file, 16);
    ASSERT_EQ(animation.status, PictureStatus::loaded);
    // This has to stop the test on failure, as the loop indexes the three durations by frame
    // number.
    ASSERT_EQ(animation.frames.size(), 3u);
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        const PictureRaster& raster = animation.frames[i].raster;
        EXPECT_EQ(animation.frames[i].milliseconds, milliseconds[i]);
        ASSERT_EQ(raster.width, 20);
        ASSERT_EQ(raster.height, 10);
        // Both samples lie in the top row: x = 0 is in the clear strip (x < 2), x = 5 in the
        // opaque part.
        EXPECT_EQ(raster.alpha[0], 0);
        EXPECT_EQ(raster.alpha[5], 255);
    }
    // The writer shifts each frame's pattern by 7 pixels: no frame repeats another.
    EXPECT_NE(animation.frames[0].raster.rgb, animation.frames[1].raster.rgb);
    EXPECT_NE(animation.frames[1].raster.rgb, animation.frames[2].raster.rgb);
}

TEST(WebpAnimation, MoreFramesOrPixelsThanAllowedAreOverBudgetAndAStillPictureIsNoAnimation)
{
    const std::vector<std::uint8_t> three = writeAnimatedWebp(20, 10, 3, frameColor, {});
    EXPECT_EQ(readWebpAnimation(three, 2).status, PictureStatus::overBudget);
    // 1024 x 1024 pixels 17 times pass 2^24 pixels; the writer shifts each
    // frame's stripes by one, so that no frame repeats another.
    const std::vector<std::uint8_t> large = writeAnimatedWebp(
        1024, 1024, 17, [](std::int32_t x, std::int32_t) { return makeColorRef(static_cast<std::uint8_t>(x / 7 * 40), 0, 0); }, {});
    // 16 frames of 2^20 pixels make exactly 2^24, so the 17th passes it. The frame limit of 1024
    // is far off, which leaves the pixel count as the only reason to refuse.
    EXPECT_EQ(readWebpAnimation(large, 1024).status, PictureStatus::overBudget);
    EXPECT_FALSE(isAnimatedWebp(writeWebp(8, 8, frameColor)));
    EXPECT_EQ(readWebpAnimation(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}, 16).status, PictureStatus::damaged);
}

} // namespace
