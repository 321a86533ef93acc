/*
 * Checks how a row of pixel values becomes bytes at 1, 4 and 8 bits per pixel, leftmost pixel in
 * the highest bits. The fixed tables pin exact bytes, while the random rows are compared with
 * binaryDigitsValue, which reads a string of digits and is therefore tested on its own first. Rows
 * that do not fill a multiple of four bytes end in zero bytes.
 */
#include "icofile/row_packing.h"

#include "binary_digits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BinaryDigitsValue, ReadsMostSignificantDigitFirst)
{
    struct Case {
        std::string digits;
        std::uint32_t value;
    };
    // A character other than 1 counts as a zero but keeps its place, so "1x1" reads as 101, which
    // is 5.
    const Case cases[] = {
        {"101", 5}, {"00000101", 5}, {"10000000", 128}, {"11111111", 255}, {"", 0}, {"1x1", 5},
    };
    for (const Case& c : cases) {
        // The quotes keep the empty string visible in a failure message.
        SCOPED_TRACE("\"" + c.digits + "\"");
        EXPECT_EQ(binaryDigitsValue(c.digits), c.value);
    }
}

TEST(PackBitRow, LeftmostPixelInBit7ThenZeroBytesToTheRowLength)
{
    struct Case {
        std::string name;
        Bytes values;
        Bytes row;
    };
    Bytes leftBlackRightWhite(16, 0);
    std::fill(leftBlackRightWhite.begin() + 8, leftBlackRightWhite.end(), 1);
    Bytes firstAndLastOf24(24, 0);
    firstAndLastOf24.front() = 1;
    firstAndLastOf24.back() = 1;
    // 24 pixels fill three bytes: pixel 0 is bit 7 of the first (0x80), pixel 23 is bit 0 of the
    // third (0x01), and one zero byte completes four. 32 pixels need no padding, 48 need two
    // bytes.
    const Case cases[] = {
        {"16 pixels, right half set", leftBlackRightWhite, {0x00, 0xFF, 0x00, 0x00}},
        {"24 pixels, first and last set", firstAndLastOf24, {0x80, 0x00, 0x01, 0x00}},
        {"32 pixels, all set", Bytes(32, 1), {0xFF, 0xFF, 0xFF, 0xFF}},
        {"48 pixels, all set", Bytes(48, 1), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(3, 0xAA); // rows are appended behind what is there
        packBitRow(c.values, out);
        // Padding counts from the row's own start: padding the whole vector to a multiple of four
        // would turn 3 + 2 data bytes into 8, not the 7 expected for 16 pixels.
        ASSERT_EQ(out.size(), 3 + c.row.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), Bytes(3, 0xAA));
        EXPECT_EQ(Bytes(out.begin() + 3, out.end()), c.row);
    }
}

TEST(PackIndexRow, FourBitsPutTheLeftPixelInTheHighHalf)
{
    Bytes out;
    packIndexRow(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, 4, out);
    EXPECT_EQ(out, (Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}));
}

// Each packed byte must be the value of its pixels' digits, the left pixel
// first: 1 bit gives one digit per pixel, 4 bits four digits with leading zeros.
TEST(PackIndexRow, BytesAreTheValuesOfTheirDigitGroups)
{
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const std::int32_t depth : {1, 4}) {
        for (const std::int32_t size : {16, 24, 48, 128}) {
            SCOPED_TRACE(std::to_string(size) + " pixels at " + std::to_string(depth) + " bits");
            Bytes indices(static_cast<std::size_t>(size));
            std::string digits;
            for (std::uint8_t& index : indices) {
                index = static_cast<std::uint8_t>(random() % (1u << depth));
                // Highest bit first, so index 5 at 4 bits adds "0101".
                for (std::int32_t bit = depth - 1; bit >= 0; --bit)
                    digits += (index >> bit & 1) != 0 ? '1' : '0';
            }
            Bytes out;
            packIndexRow(indices, depth, out);
            // Divides without remainder, as each size is a multiple of 8.
            const std::size_t dataBytes = digits.size() / 8;
            // Must stop the test here, or the loop below would read past the end of a short row.
            ASSERT_GE(out.size(), dataBytes);
            for (std::size_t k = 0; k < dataBytes; ++k)
                EXPECT_EQ(out[k], binaryDigitsValue(std::string_view(digits).substr(8 * k, 8))) << "byte " << k;
            EXPECT_EQ(out.size() % 4, 0u);
            for (std::size_t k = dataBytes; k < out.size(); ++k)
                EXPECT_EQ(out[k], 0) << "padding byte " << k;
        }
    }
}

TEST(PackIndexRow, EightBitsAreOneBytePerPixel)
{
    Bytes out;
    packIndexRow(Bytes{0, 253, 254, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 8, out);
    EXPECT_EQ(out, (Bytes{0, 253, 254, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

} // namespace
