/*
 * Tests the resizing of pictures that are held in a store and reached by handle: in place, as a
 * copy, and as a set of square copies. Smooth results are held to an area average, to colours
 * worked out by hand, or to a second route that must give the same bytes; raw ones are held to
 * exact blocks. Resizing in place replaces the pixels, so tests that compare with the original
 * copy its raster first.
 */
#include "patterned_raster.h"
#include "imaging/picture_raster.h"
#include "imaging/picture_store.h"
#include "support/picture_alpha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

PictureHandle makePatterned(std::int32_t width, std::int32_t height, bool withAlpha = false)
{
    return adoptPicture(patternedRaster(width, height, withAlpha));
}

// The plain definition of a box shrink: every destination pixel is the mean
// of the source area it covers, each source pixel weighted by its overlap.
double areaAverage(const PictureRaster& source, std::int32_t width, std::int32_t height, std::int32_t x,
                   std::int32_t y, std::int32_t channel)
{
    const double scaleX = static_cast<double>(source.width) / width;
    const double scaleY = static_cast<double>(source.height) / height;
    const double left = x * scaleX, right = (x + 1) * scaleX;
    const double top = y * scaleY, bottom = (y + 1) * scaleY;
    double sum = 0;
    for (auto sy = static_cast<std::int32_t>(top); sy < std::min<double>(bottom, source.height); ++sy) {
        // The part of source row sy that lies inside the destination pixel. Going from 100 to 32,
        // the scale is 3.125 and destination pixel 1 spans 3.125 to 6.25: source pixel 3 counts
        // 0.875, pixels 4 and 5 count 1 each, and pixel 6 counts 0.25.
        const double coverY = std::min(bottom, sy + 1.0) - std::max(top, static_cast<double>(sy));
        for (auto sx = static_cast<std::int32_t>(left); sx < std::min<double>(right, source.width); ++sx) {
            const double coverX = std::min(right, sx + 1.0) - std::max(left, static_cast<double>(sx));
            sum += coverX * coverY * source.pixel(sx, sy)[channel];
        }
    }
    // The overlaps add up to scaleX * scaleY, the area of one destination pixel, so this turns the
    // sum into a mean.
    return sum / (scaleX * scaleY);
}

struct ShrinkCase {
    const char* name;
    std::int32_t sourceWidth, sourceHeight, width, height;
};

TEST(SmoothResize, ShrinkMatchesTheAreaAverageReference)
{
    const ShrinkCase cases[] = {
        {"whole factor 4", 64, 64, 16, 16},
        {"fractional, non-square 100x50 to 32x32", 100, 50, 32, 32},
        {"12 megapixels to 16x16", 4000, 3000, 16, 16},
        {"one axis only", 90, 32, 32, 32},
    };
    for (const ShrinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureHandle picture = makePatterned(c.sourceWidth, c.sourceHeight);
        // A copy, not a reference: the resize below replaces the pixels that the expected averages
        // are computed from.
        const PictureRaster original = *findPicture(picture);
        ASSERT_TRUE(resizePicture(picture, c.width, c.height, ResizeMode::smooth));
        ASSERT_EQ(pictureWidth(picture), c.width);
        ASSERT_EQ(pictureHeight(picture), c.height);
        const PictureRaster& resized = *findPicture(picture);
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x)
                for (std::int32_t channel = 0; channel < 3; ++channel)
                    ASSERT_NEAR(resized.pixel(x, y)[channel], areaAverage(original, c.width, c.height, x, y, channel), 1.0)
                        << "at " << x << "," << y << " channel " << channel;
        freePicture(picture);
    }
}

TEST(SmoothResize, EnlargingStaysWithinTheNeighboursAndKeepsFlatAreasFlat)
{
    const PictureHandle picture = createPicture(2, 1, makeColorRef(0, 0, 0));
    setPixel(picture, 1, 0, makeColorRef(200, 100, 50));
    ASSERT_TRUE(resizePicture(picture, 8, 3, ResizeMode::smooth));
    for (std::int32_t y = 0; y < 3; ++y) {
        // The centres of the outermost columns lie outside the two source pixels' centres, at
        // 0.125 and 1.875 against 0.5 and 1.5, so there is nothing to blend with and the source
        // colours stay exact.
        EXPECT_EQ(readPixel(picture, 0, y), makeColorRef(0, 0, 0));
        EXPECT_EQ(readPixel(picture, 7, y), makeColorRef(200, 100, 50));
        for (std::int32_t x = 1; x < 8; ++x)
            EXPECT_GE(redOf(readPixel(picture, x, y)), redOf(readPixel(picture, x - 1, y))) << "not monotone at " << x;
    }
    // Columns 3 and 4 lie on either side of the middle. Copying the nearest pixel would give 0 for
    // columns 0 to 3 and 200 for 4 to 7, which passes the monotone check; these two lines demand a
    // real blend.
    EXPECT_GT(redOf(readPixel(picture, 3, 0)), 0);
    EXPECT_LT(redOf(readPixel(picture, 4, 0)), 200);
    freePicture(picture);
}

TEST(SmoothResize, ShrinksOneAxisWhileEnlargingTheOther)
{
    const PictureHandle picture = createPicture(4, 2, makeColorRef(10, 20, 30));
    // Columns 0 and 1 share one colour and 2 and 3 the other, so halving the width averages equal
    // values; both rows are alike, so stretching the height has nothing to blend. The results can
    // therefore be compared exactly.
    fillRect(picture, 2, 0, 2, 2, makeColorRef(30, 40, 50));
    ASSERT_TRUE(resizePicture(picture, 2, 6, ResizeMode::smooth));
    for (std::int32_t y = 0; y < 6; ++y) {
        EXPECT_EQ(readPixel(picture, 0, y), makeColorRef(10, 20, 30));
        EXPECT_EQ(readPixel(picture, 1, y), makeColorRef(30, 40, 50));
    }
    freePicture(picture);
}

TEST(Resize, SameSizeLeavesEveryPixelAlone)
{
    for (const ResizeMode mode : {ResizeMode::smooth, ResizeMode::raw}) {
        const PictureHandle picture = makePatterned(13, 7, true);
        const PictureRaster before = *findPicture(picture);
        ASSERT_TRUE(resizePicture(picture, 13, 7, mode));
        EXPECT_EQ(findPicture(picture)->rgb, before.rgb);
        EXPECT_EQ(findPicture(picture)->alpha, before.alpha);
        freePicture(picture);
    }
}

TEST(Resize, RefusesBadSizesAndHandlesAndKeepsThePicture)
{
    const PictureHandle picture = makePatterned(5, 5);
    EXPECT_FALSE(resizePicture(picture, 0, 5, ResizeMode::smooth));
    EXPECT_FALSE(resizePicture(picture, 5, -1, ResizeMode::raw));
    EXPECT_EQ(pictureWidth(picture), 5);
    EXPECT_FALSE(resizePicture(NoPicture, 5, 5, ResizeMode::smooth));
    freePicture(picture);
    EXPECT_FALSE(resizePicture(picture, 3, 3, ResizeMode::smooth));
}

TEST(RawResize, WholeFactorsGiveExactBlocks)
{
    for (const std::int32_t factor : {1, 2, 4, 6, 8}) {
        SCOPED_TRACE(factor);
        const PictureHandle picture = makePatterned(11, 5, true);
        const PictureRaster source = *findPicture(picture);
        ASSERT_TRUE(resizePicture(picture, 11 * factor, 5 * factor, ResizeMode::raw));
        for (std::int32_t y = 0; y < 5 * factor; ++y)
            for (std::int32_t x = 0; x < 11 * factor; ++x) {
                // Integer division maps each block back to its source pixel: with factor 4,
                // columns 0 to 3 read source column 0, and column 43 reads column 10, the last.
                // Factor 1 expects the picture unchanged.
                const std::uint8_t* expected = source.pixel(x / factor, y / factor);
                ASSERT_EQ(readPixel(picture, x, y), makeColorRef(expected[0], expected[1], expected[2]));
                ASSERT_EQ(readAlpha(picture, x, y), source.alpha[static_cast<std::size_t>(y / factor * 11 + x / factor)]);
            }
        freePicture(picture);
    }
}

TEST(SmoothResize, AlphaIsResampledBesideTheColours)
{
    const PictureHandle picture = createPicture(2, 2);
    PictureRaster& raster = *findPicture(picture);
    // One alpha byte per pixel, row by row, so the opaque pixels sit on one diagonal. The mean is
    // 2 * 255 / 4 = 127.5, and the tolerance of 1 below accepts either rounding.
    raster.alpha = {0, 255, 255, 0};
    ASSERT_TRUE(resizePicture(picture, 1, 1, ResizeMode::smooth));
    ASSERT_TRUE(pictureHasAlpha(picture));
    EXPECT_NEAR(readAlpha(picture, 0, 0), 128, 1);
    freePicture(picture);
}

// A red disc on transparent black: averaging the colours as they are would
// pull the black under the clear pixels into the disc's rim.
TEST(SmoothResize, AlphaEdgesGetNoDarkFringe)
{
    for (const std::int32_t size : {16, 24, 48, 100}) {
        SCOPED_TRACE(size);
        PictureRaster raster;
        raster.allocate(200, 200, true);
        for (std::int32_t y = 0; y < 200; ++y)
            for (std::int32_t x = 0; x < 200; ++x) {
                const bool inside = (x - 100) * (x - 100) + (y - 100) * (y - 100) < 80 * 80;
                raster.pixel(x, y)[0] = inside ? 255 : 0;
                raster.alpha[static_cast<std::size_t>(y * 200 + x)] = inside ? 255 : 0;
            }
        const PictureHandle picture = adoptPicture(std::move(raster));
        const PictureHandle scaled = resizedCopy(picture, size, size, ResizeMode::smooth);
        std::int32_t rimPixels = 0;
        for (std::int32_t y = 0; y < size; ++y)
            for (std::int32_t x = 0; x < size; ++x) {
                const std::uint8_t alpha = readAlpha(scaled, x, y);
                if (alpha == 0)
                    continue;
                rimPixels += alpha < 255 ? 1 : 0;
                // Exact equality is possible because clear source pixels weigh nothing: each
                // average runs over pure red alone, however small the alpha.
                ASSERT_EQ(readPixel(scaled, x, y), makeColorRef(255, 0, 0)) << x << "," << y << " alpha " << int(alpha);
            }
        // Without partly covered pixels the loop above would prove nothing about the rim.
        EXPECT_GT(rimPixels, 0) << "the edge is smooth, not cut";
        freePicture(picture);
        freePicture(scaled);
    }
}

// With every pixel opaque, weighting by alpha changes nothing: the colours
// come out byte for byte as those of the same picture without alpha, shrunk,
// enlarged or both, and the alpha stays opaque. Squares of every fit rule
// take the same path as icon images do; the strip shrunk to one pixel sums
// spans too long for 32 bits.
TEST(SmoothResize, OpaqueAlphaScalesExactlyLikeNoAlpha)
{
    struct Size {
        std::int32_t width, height;
    };
    // patternedRaster fills the colours the same way with or without alpha, so overwriting the
    // alpha with 255 leaves the alpha channel itself as the only difference from the plain
    // picture.
    const auto opaqueTwin = [](Size size) {
        PictureRaster raster = patternedRaster(size.width, size.height, true);
        std::fill(raster.alpha.begin(), raster.alpha.end(), std::uint8_t{255});
        return adoptPicture(std::move(raster));
    };
    // The plain result may have an alpha of its own, as pad needs for its clear bands; then the
    // two alphas must match. Otherwise the opaque result must stay at 255 everywhere.
    const auto expectSameBytes = [](PictureHandle plain, PictureHandle opaque) {
        const PictureRaster& expected = *findPicture(plain);
        const PictureRaster& got = *findPicture(opaque);
        EXPECT_TRUE(got.rgb == expected.rgb);
        if (expected.alpha.empty())
            EXPECT_TRUE(std::all_of(got.alpha.begin(), got.alpha.end(), [](std::uint8_t a) { return a == 255; }));
        else
            EXPECT_TRUE(got.alpha == expected.alpha);
    };
    const std::vector<std::int32_t> edges{16, 24, 32, 48, 100, 128, 256};
    // The sources are wide and tall, tiny and large. The 40000 x 2 strip going to 1 x 1 adds up
    // 80000 pixels: colour times alpha can reach 80000 * 255 * 255 = 5202000000, more than 32 bits
    // hold.
    for (const Size source : {Size{9, 7}, Size{7, 9}, Size{97, 61}, Size{33, 9}, Size{1000, 733}, Size{40000, 2}}) {
        const PictureHandle plain = makePatterned(source.width, source.height);
        const PictureHandle opaque = opaqueTwin(source);
        for (const auto& [rule, ruleName] : {std::pair{FitRule::pad, "pad"}, std::pair{FitRule::stretch, "stretch"},
                                             std::pair{FitRule::crop, "crop"}}) {
            const std::vector<PictureHandle> plainSquares = smoothSquareCopies(plain, edges, rule);
            const std::vector<PictureHandle> opaqueSquares = smoothSquareCopies(opaque, edges, rule);
            for (std::size_t i = 0; i < edges.size(); ++i) {
                SCOPED_TRACE(testing::Message() << source.width << "x" << source.height << " to " << edges[i]
                                                << ", " << ruleName);
                expectSameBytes(plainSquares[i], opaqueSquares[i]);
                freePicture(plainSquares[i]);
                freePicture(opaqueSquares[i]);
            }
        }
        // These targets scale the two axes by different amounts: 9 x 7 to 256 x 48 enlarges both,
        // 1000 x 733 to 40 x 24 shrinks both, and 40000 x 2 to 256 x 48 shrinks across while
        // enlarging down.
        for (const Size to : {Size{256, 48}, Size{40, 24}, Size{5, 30}, Size{1, 1}}) {
            SCOPED_TRACE(testing::Message() << source.width << "x" << source.height << " to " << to.width << "x"
                                            << to.height);
            const PictureHandle plainCopy = resizedCopy(plain, to.width, to.height, ResizeMode::smooth);
            const PictureHandle opaqueCopy = resizedCopy(opaque, to.width, to.height, ResizeMode::smooth);
            expectSameBytes(plainCopy, opaqueCopy);
            freePicture(plainCopy);
            freePicture(opaqueCopy);
        }
        freePicture(plain);
        freePicture(opaque);
    }
}

// Colours weighted by alpha: two pixels, opaque blue and a quarter-covered
// white, shrink to one pixel of their covered-area mean.
TEST(SmoothResize, ColoursAreAveragedByCoverage)
{
    const PictureHandle picture = createPicture(2, 1, makeColorRef(0, 0, 255));
    setPixel(picture, 1, 0, makeColorRef(255, 255, 255));
    findPicture(picture)->alpha = {255, 64};
    ASSERT_TRUE(resizePicture(picture, 1, 1, ResizeMode::smooth));
    // Alpha (255 + 64) / 2; colour (255 * c0 + 64 * c1) / (255 + 64).
    EXPECT_NEAR(readAlpha(picture, 0, 0), 160, 1);
    // 64 * 255 / 319 is about 51; a mean that ignored alpha would give about 128 and fail.
    EXPECT_NEAR(redOf(readPixel(picture, 0, 0)), 64 * 255 / 319.0, 1);
    // Both pixels have blue 255, so no weighting can move it, and rounding must not either.
    EXPECT_EQ(blueOf(readPixel(picture, 0, 0)), 255);
    freePicture(picture);
}

} // namespace

namespace {

TEST(ResizedCopy, EqualsCopyThenResizeAndLeavesTheSourceAlone)
{
    const PictureHandle source = makePatterned(37, 23, true);
    const PictureRaster original = *findPicture(source);
    for (const ResizeMode mode : {ResizeMode::smooth, ResizeMode::raw})
        for (const auto& [width, height] : {std::pair{16, 16}, std::pair{37, 23}, std::pair{80, 10}}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height);
            const PictureHandle direct = resizedCopy(source, width, height, mode);
            const PictureHandle viaCopy = copyPicture(source);
            ASSERT_TRUE(resizePicture(viaCopy, width, height, mode));
            // At 37 x 23, the source's own size, no scaling is needed, yet the caller must still
            // get a picture of its own, as the copy is freed while the source is used again.
            ASSERT_NE(direct, source);
            EXPECT_EQ(findPicture(direct)->rgb, findPicture(viaCopy)->rgb);
            EXPECT_EQ(findPicture(direct)->alpha, findPicture(viaCopy)->alpha);
            freePicture(direct);
            freePicture(viaCopy);
        }
    EXPECT_EQ(findPicture(source)->rgb, original.rgb);
    EXPECT_EQ(resizedCopy(source, 0, 4, ResizeMode::smooth), NoPicture);
    freePicture(source);
}

} // namespace

namespace {

// The copies made side by side are those made one at a time, in the order
// asked, including an exact copy at the source's own size.
TEST(SmoothSquareCopies, EqualResizedCopiesInTheirOrder)
{
    const PictureHandle source = makePatterned(48, 48, true);
    // The edges are unsorted, so copies returned in order of size would fail. 48 is the source's
    // own size, 1 the smallest square, and 0 an edge that gets no picture.
    const std::vector<std::int32_t> edges{128, 48, 16, 33, 1, 0};
    const std::vector<PictureHandle> copies = smoothSquareCopies(source, edges);
    ASSERT_EQ(copies.size(), edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE(edges[i]);
        const PictureHandle oneByOne = resizedCopy(source, edges[i], edges[i], ResizeMode::smooth);
        // A refused edge still takes its place in the result as NoPicture, so the later indices
        // keep matching; there is nothing to compare or free for it.
        if (oneByOne == NoPicture) {
            EXPECT_EQ(copies[i], NoPicture);
            continue;
        }
        ASSERT_NE(copies[i], source);
        EXPECT_EQ(findPicture(copies[i])->rgb, findPicture(oneByOne)->rgb);
        EXPECT_EQ(findPicture(copies[i])->alpha, findPicture(oneByOne)->alpha);
        freePicture(copies[i]);
        freePicture(oneByOne);
    }
    freePicture(source);
    // With the source freed, the result still has one entry per edge, each NoPicture, rather than
    // being empty.
    EXPECT_EQ(smoothSquareCopies(source, edges), std::vector<PictureHandle>(edges.size(), NoPicture));
}

} // namespace

namespace {

// The rows and columns of `raster` from (x, y) on, as a picture of its own.
PictureHandle cutOut(const PictureRaster& raster, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // The part gets an alpha channel only if the raster has one. The caller must keep the cut
    // within the raster, as no bounds are checked here, and has to free the returned handle.
    PictureRaster part;
    part.allocate(width, height, !raster.alpha.empty());
    for (std::int32_t row = 0; row < height; ++row)
        for (std::int32_t column = 0; column < width; ++column) {
            std::copy_n(raster.pixel(x + column, y + row), 3, part.pixel(column, row));
            if (!raster.alpha.empty())
                part.alpha[static_cast<std::size_t>(row * width + column)] =
                    raster.alpha[static_cast<std::size_t>((y + row) * raster.width + x + column)];
        }
    return adoptPicture(std::move(part));
}

// Pixels of `square` from row `top` on equal the whole of `part`, placed at
// column `left`, fully opaque when `part` has no alpha.
void expectPlaced(const PictureRaster& square, const PictureRaster& part, std::int32_t left, std::int32_t top)
{
    // A failing ASSERT ends only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. `square` must have an alpha channel, since it is indexed below without a check
    // for one.
    for (std::int32_t y = 0; y < part.height; ++y)
        for (std::int32_t x = 0; x < part.width; ++x) {
            SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
            ASSERT_TRUE(std::equal(part.pixel(x, y), part.pixel(x, y) + 3, square.pixel(left + x, top + y)));
            const std::uint8_t alpha = part.alpha.empty() ? 255 : part.alpha[static_cast<std::size_t>(y * part.width + x)];
            ASSERT_EQ(square.alpha[static_cast<std::size_t>((top + y) * square.width + left + x)], alpha);
        }
}

std::int32_t clearPixels(const PictureRaster& square)
{
    return static_cast<std::int32_t>(std::count(square.alpha.begin(), square.alpha.end(), 0));
}

TEST(SmoothSquareCopies, PadCentresThePictureAndCropCutsItsMiddle)
{
    const PictureHandle wide = makePatterned(40, 20);
    const std::vector<std::int32_t> edge{16};

    // 40 x 20 fitted into 16 becomes 16 x 8, and (16 - 8) / 2 = 4 is its first row. The source has
    // no alpha, so the clear pixels counted below can only be the bands.
    const PictureHandle padded = smoothSquareCopies(wide, edge, FitRule::pad).at(0);
    const PictureHandle shrunk = resizedCopy(wide, 16, 8, ResizeMode::smooth);
    ASSERT_NO_FATAL_FAILURE(expectPlaced(*findPicture(padded), *findPicture(shrunk), 0, 4));
    EXPECT_EQ(clearPixels(*findPicture(padded)), 16 * 8) << "four clear rows above, four below";

    // The picture's file was 80 x 20, kept at 40 x 20: the file's
    // proportions decide the band, a quarter of the square.
    const PictureHandle fromFile = smoothSquareCopies(wide, edge, FitRule::pad, {80, 20}).at(0);
    const PictureHandle quarter = resizedCopy(wide, 16, 4, ResizeMode::smooth);
    ASSERT_NO_FATAL_FAILURE(expectPlaced(*findPicture(fromFile), *findPicture(quarter), 0, 6));
    EXPECT_EQ(clearPixels(*findPicture(fromFile)), 16 * 12);

    const PictureHandle cropped = smoothSquareCopies(wide, edge, FitRule::crop).at(0);
    // The largest middle square is 20 x 20 and starts at column (40 - 20) / 2 = 10. Cutting it out
    // first and shrinking it afterwards must give what the crop rule gives in one call.
    const PictureHandle middle = cutOut(*findPicture(wide), 10, 0, 20, 20);
    const PictureHandle middleShrunk = resizedCopy(middle, 16, 16, ResizeMode::smooth);
    ASSERT_NO_FATAL_FAILURE(expectPlaced(*findPicture(cropped), *findPicture(middleShrunk), 0, 0));

    const PictureHandle tall = makePatterned(20, 40, true);
    const PictureHandle tallPadded = smoothSquareCopies(tall, edge, FitRule::pad).at(0);
    const PictureHandle tallShrunk = resizedCopy(tall, 8, 16, ResizeMode::smooth);
    // The upright case: 8 columns wide, starting at column (16 - 8) / 2 = 4. Clear pixels are not
    // counted here, as the source's own alpha already holds some, such as the 0 at (0, 0).
    ASSERT_NO_FATAL_FAILURE(expectPlaced(*findPicture(tallPadded), *findPicture(tallShrunk), 4, 0));
    freeAllPictures();
}

} // namespace
