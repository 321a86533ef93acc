/*
 * Tests a reducer that takes a picture one row at a time and hands back the scaled raster at the
 * end. Its calls go in the order start, addRow for the rows from the top down, then finish. Two
 * references judge the result: resizing the whole raster through the picture store, which must
 * match byte for byte, and an area average in double, which must match within rounding. Patterned
 * rasters feed both, with and without alpha.
 */
#include "patterned_raster.h"
#include "imaging/picture_raster.h"
#include "imaging/picture_reducer.h"
#include "imaging/picture_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// rowsGiven may be less than the source height: finish is called regardless, which is how the test
// of missing rows gets its result. The alpha pointer is null when the source has no alpha,
// matching the flag given to start.
PictureRaster reduceRowByRow(const PictureRaster& source, std::int32_t width, std::int32_t height, std::int32_t rowsGiven)
{
    const bool withAlpha = !source.alpha.empty();
    PictureReducer reducer;
    EXPECT_TRUE(reducer.start(source.width, source.height, width, height, withAlpha));
    for (std::int32_t y = 0; y < rowsGiven; ++y)
        reducer.addRow(source.pixel(0, y), withAlpha ? source.alpha.data() + static_cast<std::size_t>(y) * source.width : nullptr);
    EXPECT_EQ(reducer.rowsAdded(), rowsGiven);
    return reducer.finish();
}

// The exact box average of one destination pixel, computed plainly in
// double: colours weighted by alpha when there is alpha. Index 3 is alpha.
std::array<double, 4> areaAverage(const PictureRaster& source, std::int32_t width, std::int32_t height, std::int32_t x,
                                  std::int32_t y)
{
    const double scaleX = static_cast<double>(source.width) / width;
    const double scaleY = static_cast<double>(source.height) / height;
    std::array<double, 4> sums{};
    for (auto sy = static_cast<std::int32_t>(y * scaleY); sy < std::min<double>((y + 1) * scaleY, source.height); ++sy)
        for (auto sx = static_cast<std::int32_t>(x * scaleX); sx < std::min<double>((x + 1) * scaleX, source.width); ++sx) {
            // The overlap of the source pixel with the destination pixel, width times height.
            // Going from 1000 to 256 across, scaleX is 3.90625, so destination column 0 takes
            // source columns 0 to 2 whole and 0.90625 of column 3.
            const double cover = (std::min((x + 1) * scaleX, sx + 1.0) - std::max(x * scaleX, double(sx))) *
                                 (std::min((y + 1) * scaleY, sy + 1.0) - std::max(y * scaleY, double(sy)));
            // Without alpha each pixel weighs 255, which cancels in the division below and leaves
            // a plain mean.
            const double alpha = source.alpha.empty() ? 255 : source.alpha[static_cast<std::size_t>(sy) * source.width + sx];
            for (std::size_t c = 0; c < 3; ++c)
                sums[c] += cover * alpha * source.pixel(sx, sy)[c];
            sums[3] += cover * alpha;
        }
    // This has to come before sums[3] is turned into the mean alpha, as the colours need the
    // undivided weight. Over a fully clear area that weight is 0, and the colours are set to 0
    // instead of dividing by it.
    for (std::size_t c = 0; c < 3; ++c)
        sums[c] = sums[3] > 0 ? sums[c] / sums[3] : 0;
    sums[3] /= scaleX * scaleY;
    return sums;
}

struct ReduceCase {
    const char* name;
    std::int32_t sourceWidth, sourceHeight, width, height;
};

constexpr ReduceCase Cases[] = {
    {"whole factor 4", 64, 48, 16, 12},
    {"odd ratio 1000x733 to 256x187", 1000, 733, 256, 187},
    {"odd ratio 1025x1025 to 1024x1024", 1025, 1025, 1024, 1024},
    {"a 5000-pixel strip to 1024", 5000, 3, 1024, 1},
    {"one column", 1, 301, 1, 17},
    {"one row", 299, 1, 13, 1},
    {"to a single pixel", 97, 61, 1, 1},
    {"shrink across, enlarge down", 300, 7, 32, 48},
    {"enlarge both", 5, 3, 48, 48},
};

TEST(PictureReducer, RowByRowGivesTheBytesOfTheWholeRasterResize)
{
    for (const bool withAlpha : {false, true})
        for (const ReduceCase& c : Cases) {
            SCOPED_TRACE(std::string(c.name) + (withAlpha ? ", with alpha" : ""));
            PictureRaster source = patternedRaster(c.sourceWidth, c.sourceHeight, withAlpha);
            // Reduce first: the next line moves the source into the store, after which its pixels
            // can't be relied on here.
            const PictureRaster reduced = reduceRowByRow(source, c.width, c.height, c.sourceHeight);
            const PictureHandle whole = adoptPicture(std::move(source));
            ASSERT_TRUE(resizePicture(whole, c.width, c.height, ResizeMode::smooth));
            EXPECT_EQ(reduced.width, c.width);
            EXPECT_EQ(reduced.height, c.height);
            EXPECT_TRUE(reduced.rgb == findPicture(whole)->rgb);
            EXPECT_TRUE(reduced.alpha == findPicture(whole)->alpha);
            freePicture(whole);
        }
}

TEST(PictureReducer, ShrinkingGivesTheAreaAverage)
{
    for (const bool withAlpha : {false, true})
        for (const ReduceCase& c : Cases) {
            // The box average describes shrinking only, so the last two cases are left out.
            if (c.width > c.sourceWidth || c.height > c.sourceHeight)
                continue;
            SCOPED_TRACE(std::string(c.name) + (withAlpha ? ", with alpha" : ""));
            const PictureRaster source = patternedRaster(c.sourceWidth, c.sourceHeight, withAlpha);
            const PictureRaster reduced = reduceRowByRow(source, c.width, c.height, c.sourceHeight);
            for (std::int32_t y = 0; y < c.height; ++y)
                for (std::int32_t x = 0; x < c.width; ++x) {
                    const std::array<double, 4> expected = areaAverage(source, c.width, c.height, x, y);
                    const double alpha = withAlpha ? reduced.alpha[static_cast<std::size_t>(y) * c.width + x] : 255;
                    // Rounding to a whole byte is off by up to 0.5; the rest leaves a little room
                    // for the reducer's arithmetic.
                    ASSERT_NEAR(alpha, expected[3], 0.51) << "alpha at " << x << "," << y;
                    // Colours of nearly clear pixels are divided by a tiny
                    // alpha; only visible ones are held to the exact mean.
                    if (expected[3] < 8)
                        continue;
                    for (std::size_t channel = 0; channel < 3; ++channel)
                        ASSERT_NEAR(reduced.pixel(x, y)[channel], expected[channel], 0.51)
                            << "at " << x << "," << y << " channel " << channel;
                }
        }
}

// A decoder that stops early leaves the rest of its raster black; the
// reducer makes the same of the rows it never got.
TEST(PictureReducer, RowsNeverGivenCountAsOpaqueBlack)
{
    for (const bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha ? "with alpha" : "without alpha");
        PictureRaster source = patternedRaster(90, 70, withAlpha);
        // With 70 rows going to 16, each destination row spans 4.375 source rows, so row 9 covers
        // 39.375 to 43.75 and mixes the last given row with missing ones.
        const PictureRaster reduced = reduceRowByRow(source, 16, 16, 40);
        std::fill(source.rgb.begin() + 40 * 90 * 3, source.rgb.end(), std::uint8_t{0});
        if (withAlpha)
            std::fill(source.alpha.begin() + 40 * 90, source.alpha.end(), std::uint8_t{255});
        const PictureHandle whole = adoptPicture(std::move(source));
        ASSERT_TRUE(resizePicture(whole, 16, 16, ResizeMode::smooth));
        EXPECT_TRUE(reduced.rgb == findPicture(whole)->rgb);
        EXPECT_TRUE(reduced.alpha == findPicture(whole)->alpha);
        freePicture(whole);
    }
}

TEST(PictureReducer, RefusesSizesThatAreNotPositive)
{
    PictureReducer reducer;
    EXPECT_FALSE(reducer.start(0, 10, 5, 5, false));
    EXPECT_FALSE(reducer.start(10, 10, 5, -1, true));
    // After refused starts, finish must still be callable and give an empty raster.
    EXPECT_TRUE(reducer.finish().rgb.empty());
}

} // namespace
