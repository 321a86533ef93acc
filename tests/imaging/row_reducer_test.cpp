/*
 * Checks that feeding a picture to the row reducer row by row gives the same bytes as the plain
 * reducer, with the work on the caller's thread or on a helper. Both paths read one patterned
 * source: the plain one takes pointers into it, the other copies each row into a buffer the
 * reducer lends and then commits it. The calls go start, then fill and commit per row, then
 * finish. Further tests drop or restart a reducer midway, pin how many rows it buffers, and try
 * sizes it must refuse.
 */
#include "patterned_raster.h"
#include "imaging/picture_raster.h"
#include "imaging/picture_reducer.h"
#include "imaging/row_reducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Index of row y in the alpha plane, which holds one byte per pixel. Both factors are widened
// first, so the product is not computed in 32 bits.
std::size_t rowOffset(const PictureRaster& source, std::int32_t y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width);
}

// The plain reducer fed every row: the bytes the row reducer must give.
PictureRaster reducedHere(const PictureRaster& source, std::int32_t width, std::int32_t height, bool withAlpha,
                          std::int32_t rowsGiven)
{
    PictureReducer reducer;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(reducer.start(source.width, source.height, width, height, withAlpha));
    // rowsGiven may be less than the source height; finish then has to cope with a picture that
    // stopped early, and its result is still the reference.
    for (std::int32_t y = 0; y < rowsGiven; ++y)
        reducer.addRow(source.pixel(0, y), source.alpha.empty() ? nullptr : source.alpha.data() + rowOffset(source, y));
    return reducer.finish();
}

// Writes each row into the buffer the row reducer offers, as a decoder does.
PictureRaster reducedThroughRows(const PictureRaster& source, std::int32_t width, std::int32_t height,
                                 bool withAlpha, std::int32_t rowsGiven, ReducerThread thread)
{
    RowReducer reducer;
    EXPECT_TRUE(reducer.start(source.width, source.height, width, height, withAlpha, !source.alpha.empty(), thread));
    for (std::int32_t y = 0; y < rowsGiven; ++y) {
        // The row pointers are asked for again on each pass, since after a commit the next row may
        // belong in another buffer of the ring. Colour takes three bytes per pixel, alpha one.
        std::memcpy(reducer.rgbRow(), source.pixel(0, y), static_cast<std::size_t>(source.width) * 3);
        if (!source.alpha.empty())
            std::memcpy(reducer.alphaRow(), source.alpha.data() + rowOffset(source, y), static_cast<std::size_t>(source.width));
        reducer.commitRow();
    }
    return reducer.finish();
}

// One picture size, the size to reduce it to, and how many of its rows are handed over before
// finish.
struct RowCase {
    const char* name;
    std::int32_t sourceWidth, sourceHeight, width, height, rowsGiven;
};

// Row counts below, at and far beyond the helper's ring of row buffers, and
// decoders that stop early.
constexpr RowCase Cases[] = {
    {"three rows", 1100, 3, 7, 2, 3},
    {"exactly a ring of rows", 1050, 32, 9, 9, 32},
    {"many rings, shrinking by 2.6", 2000, 1500, 768, 768, 1500},
    {"a tall narrow strip (on the caller's thread)", 3, 4000, 1, 64, 4000},
    {"enlarging", 1030, 70, 1100, 100, 70},
    {"stopped after one row", 1300, 200, 64, 64, 1},
    {"stopped past a few rings", 1300, 200, 64, 64, 121},
    {"no row at all", 1300, 200, 64, 64, 0},
    {"rows wide enough for a ring of a few", 400000, 5, 768, 3, 5},
};

TEST(RowReducer, GivesTheBytesOfThePlainReducerOnEitherThread)
{
    for (const ReducerThread thread : {ReducerThread::caller, ReducerThread::helper})
        for (const bool rowsHaveAlpha : {false, true})
            for (const bool withAlpha : {false, true}) {
                // Averaging with alpha needs rows that carry it, so three of the four combinations
                // run for each thread.
                if (withAlpha && !rowsHaveAlpha)
                    continue;
                for (const RowCase& c : Cases) {
                    SCOPED_TRACE(std::string(c.name) + (thread == ReducerThread::helper ? ", helper" : ", caller") +
                                 (rowsHaveAlpha ? ", rows with alpha" : "") + (withAlpha ? ", averaged" : ""));
                    const PictureRaster source = patternedRaster(c.sourceWidth, c.sourceHeight, rowsHaveAlpha);
                    const PictureRaster expected = reducedHere(source, c.width, c.height, withAlpha, c.rowsGiven);
                    const PictureRaster reduced =
                        reducedThroughRows(source, c.width, c.height, withAlpha, c.rowsGiven, thread);
                    // Sizes come first and are fatal: comparing the bytes of differently sized
                    // pictures would say nothing useful.
                    ASSERT_EQ(reduced.width, c.width);
                    ASSERT_EQ(reduced.height, c.height);
                    // Compared inside EXPECT_TRUE so that a mismatch reports a plain false instead
                    // of printing pixel data; the 768 x 768 case alone has 1,769,472 colour bytes.
                    EXPECT_TRUE(reduced.rgb == expected.rgb);
                    EXPECT_TRUE(reduced.alpha == expected.alpha);
                }
            }
}

// A decoder that fails leaves the reducer unfinished; dropping it must end
// its helper, and a reducer can be started again for the next picture.
TEST(RowReducer, HelperEndsCleanlyWhenDroppedOrRestartedMidway)
{
    const PictureRaster source = patternedRaster(1500, 300, false);
    {
        // Only 100 of the 300 rows are committed and finish is not called, so the end of this
        // block destroys a reducer that still expects rows.
        RowReducer dropped;
        ASSERT_TRUE(dropped.start(1500, 300, 100, 60, false, false, ReducerThread::helper));
        for (std::int32_t y = 0; y < 100; ++y) {
            std::memcpy(dropped.rgbRow(), source.pixel(0, y), 1500 * 3);
            dropped.commitRow();
        }
    }
    RowReducer reused;
    ASSERT_TRUE(reused.start(1500, 300, 100, 60, false, false, ReducerThread::helper));
    // What these 50 rows hold does not matter: the second start must forget them. If they counted,
    // the 300 rows that follow would land in the wrong places and the comparison at the end would
    // fail.
    for (std::int32_t y = 0; y < 50; ++y)
        reused.commitRow();
    ASSERT_TRUE(reused.start(1500, 300, 100, 60, false, false, ReducerThread::helper));
    for (std::int32_t y = 0; y < 300; ++y) {
        std::memcpy(reused.rgbRow(), source.pixel(0, y), 1500 * 3);
        reused.commitRow();
    }
    EXPECT_TRUE(reused.finish().rgb == reducedHere(source, 100, 60, false, 300).rgb);
}

// The helper's ring is bounded in bytes, so a picture of very wide rows
// cannot make it take gigabytes: a few MiB, at least two rows for the helper
// to work beside the decoder, never more rows than the picture has.
TEST(RowReducer, BuffersAFewMebibytesOfRowsAtMost)
{
    struct RingCase {
        const char* name;
        std::int32_t sourceWidth, sourceHeight;
        bool rowsHaveAlpha;
        ReducerThread thread;
        std::int32_t rows;
    };
    // With alpha a pixel takes four bytes, so a row of 2^20 pixels is 4 MiB and two make exactly 8
    // MiB. One pixel more per row pushes two rows past that, and the expected count falls to 1.
    // Rows of 4000 pixels are small enough for the full 32, unless the picture has fewer.
    constexpr RingCase Rings[] = {
        {"the caller's thread", 4000, 3000, true, ReducerThread::caller, 1},
        {"a photo's rows", 4000, 3000, false, ReducerThread::helper, 32},
        {"rows of 2^20 pixels with alpha", 1 << 20, 64, true, ReducerThread::helper, 2},
        {"rows too wide for two", (1 << 20) + 1, 64, true, ReducerThread::helper, 1},
        {"a picture of five rows", 4000, 5, false, ReducerThread::helper, 5},
        {"rows too narrow to hand over", 1023, 3000, false, ReducerThread::helper, 1},
        {"a picture of one row", 1 << 20, 1, false, ReducerThread::helper, 1},
    };
    for (const RingCase& c : Rings) {
        SCOPED_TRACE(c.name);
        RowReducer reducer;
        ASSERT_TRUE(reducer.start(c.sourceWidth, c.sourceHeight, 768, 1, false, c.rowsHaveAlpha, c.thread));
        // The count is settled by start alone; no row is given before it is read.
        EXPECT_EQ(reducer.bufferedRows(), c.rows);
    }
}

TEST(RowReducer, RefusesSizesThatAreNotPositive)
{
    RowReducer reducer;
    // A zero source width and a negative target width, one for each kind of thread.
    EXPECT_FALSE(reducer.start(0, 10, 5, 5, false, false, ReducerThread::helper));
    EXPECT_FALSE(reducer.start(10, 10, -1, 5, true, true, ReducerThread::caller));
}

} // namespace
