/*
 * Checks the byte counts that imageLayout gives for one icon image against tables worked out by
 * hand. The first test covers pixel rows and the mask for six sizes, the second the colour table
 * and the whole image for nine pairs of size and depth. The tests share no state.
 */
#include "icofile/ico_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeRows {
    std::int32_t size;
    std::int32_t rowBytes1;
    std::int32_t rowBytes4;
    std::int32_t rowBytes8;
    std::int32_t rowBytes24;
    std::int32_t maskRowBytes;
    std::int32_t maskBytes;
};

TEST(ImageLayout, RowLengthsPadToWholeLongsForEverySize)
{
    // Rows round up to 4 bytes: 48 pixels at 1 bit fill 6 bytes and are stored as 8.
    const SizeRows cases[] = {
        {16, 4, 8, 16, 48, 4, 64},       {24, 4, 12, 24, 72, 4, 96},     {32, 4, 16, 32, 96, 4, 128},
        {48, 8, 24, 48, 144, 8, 384},    {64, 8, 32, 64, 192, 8, 512},  {128, 16, 64, 128, 384, 16, 2048},
    };
    for (const SizeRows& rows : cases) {
        SCOPED_TRACE("size " + std::to_string(rows.size));
        EXPECT_EQ(imageLayout(rows.size, 1).xorRowBytes, rows.rowBytes1);
        EXPECT_EQ(imageLayout(rows.size, 4).xorRowBytes, rows.rowBytes4);
        EXPECT_EQ(imageLayout(rows.size, 8).xorRowBytes, rows.rowBytes8);
        EXPECT_EQ(imageLayout(rows.size, 24).xorRowBytes, rows.rowBytes24);
        // The mask holds one bit per pixel at whatever depth, so the four depths must agree.
        for (const std::int32_t depth : {1, 4, 8, 24}) {
            EXPECT_EQ(imageLayout(rows.size, depth).maskRowBytes, rows.maskRowBytes);
            EXPECT_EQ(imageLayout(rows.size, depth).maskBytes, rows.maskBytes);
        }
    }
}

TEST(ImageLayout, ImageBytesAddHeaderTableRowsAndMask)
{
    struct Case {
        std::int32_t size;
        std::int32_t depth;
        std::int32_t colorTableBytes;
        std::int32_t imageBytes;
    };
    // For 16 at 4 bits: 40 header + 64 table + 16 * 8 rows + 16 * 4 mask = 296.
    const Case cases[] = {
        {16, 1, 8, 176},    {16, 4, 64, 296},   {16, 8, 1024, 1384},      {16, 24, 0, 872},
        {24, 1, 8, 240},    {24, 4, 64, 488},   {48, 1, 8, 40 + 8 + 768}, {128, 8, 1024, 40 + 1024 + 16384 + 2048},
        {128, 24, 0, 40 + 49152 + 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.depth) + " bits");
        EXPECT_EQ(imageLayout(c.size, c.depth).colorTableBytes, c.colorTableBytes);
        EXPECT_EQ(imageLayout(c.size, c.depth).imageBytes, c.imageBytes);
    }
}

} // namespace
