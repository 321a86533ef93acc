// TIFF files are read straight from the opened file and, for the fuzzers and
// pictures already in memory, from memory: both ways must give the same
// picture and refuse the same files for the same reason.
#include "file_and_memory.h"
#include "hostile_files.h"
#include "picture_writers.h"
#include "formats/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TiffReader : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

struct TiffCase {
    std::string name;
    std::vector<std::uint8_t> file;
    const char* expected;
};

// The file with `count` bytes from `at` on set to 0xFF.
std::vector<std::uint8_t> overwritten(std::vector<std::uint8_t> file, std::size_t at, std::size_t count)
{
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(at), count, std::uint8_t{0xFF});
    return file;
}

std::uint32_t littleEndian(const std::vector<std::uint8_t>& file, std::size_t at, std::size_t bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = bytes; i-- > 0;)
        value = value << 8 | file.at(at + i);
    return value;
}

// The little-endian file with its last strip's byte count set to 1.
std::vector<std::uint8_t> lastStripOfOneByte(std::vector<std::uint8_t> file)
{
    const std::size_t directory = littleEndian(file, 4, 4);
    for (std::size_t entry = directory + 2; entry < directory + 2 + 12 * littleEndian(file, directory, 2); entry += 12) {
        if (littleEndian(file, entry, 2) != 279)
            continue;
        const std::size_t valueBytes = littleEndian(file, entry + 2, 2) == 3 ? 2 : 4;
        const std::size_t last = littleEndian(file, entry + 8, 4) + valueBytes * (littleEndian(file, entry + 4, 4) - 1);
        std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(last), valueBytes, std::uint8_t{0});
        file.at(last) = 1;
        return file;
    }
    throw std::invalid_argument("no strip byte counts");
}

std::vector<TiffCase> tiffCases()
{
    // Larger than the opened file's read buffer, and reduced while decoding.
    const std::vector<std::uint8_t> large = tiffBytes(1500, 1100, photoLike, 5);
    return {
        {"uncompressed strips", tiffBytes(37, 21, photoLike, 1), "loaded"},
        {"LZW strips with alpha", tiffBytes(37, 21, photoLike, 5, true), "loaded"},
        {"PackBits tiles of 16", tiffBytes(70, 50, photoLike, 32773, false, {16, 1}), "loaded"},
        // 768 bytes a tile, which libtiff's own reading buffer never fits.
        {"uncompressed tiles of 16, cut at the edges", tiffBytes(70, 50, photoLike, 1, false, {16, 1}), "loaded"},
        {"bottom-up strips", tiffBytes(37, 21, photoLike, 1, false, {0, 4}), "loaded"},
        {"LZW strips, 1500 x 1100", large, "loaded"},
        {"uncompressed tiles of 256 with alpha, 1300 x 900", tiffBytes(1300, 900, photoLike, 1, true, {256, 1}), "loaded"},
        {"Deflate (32946)", tiffBytes(37, 21, photoLike, 32946), "damaged"},
        {"header claiming 20000 x 20000", tiffClaiming(20000, 20000, 5), "overBudget"},
        // What a damaged strip still gives is kept, as is the data of a strip
        // that claims more than the file holds.
        {"strip running past the end of the file", tiffClaiming(4, 4, 1), "loaded"},
        {"LZW data overwritten in the middle", overwritten(large, large.size() / 3, 4096), "loaded"},
        // Every strip must hold the data of its own rows, not only all of
        // them together.
        {"LZW, the last strip of one byte", lastStripOfOneByte(large), "damaged"},
        // libtiff writes the directory after the pixels, so a cut loses it.
        {"cut by one byte", std::vector<std::uint8_t>(large.begin(), large.end() - 1), "damaged"},
    };
}

TEST_F(TiffReader, FileAndMemoryGiveTheSamePictureOrStatus)
{
    for (const TiffCase& c : tiffCases()) {
        SCOPED_TRACE(c.name);
        expectFileAndMemoryAgree(c.file, c.expected);
    }
}

// A strip of few bits whose rows would take far more at 32 bits a pixel
// than it decodes to is converted in parts, from the file's end when it is
// stored bottom-up: every pixel is where the file has it.
TEST_F(TiffReader, LargeStripsOfFewBitsComeInParts)
{
    // 17 MB at 32 bits a pixel, one strip decoding to 540 KB: two parts.
    constexpr std::int32_t Width = 2048;
    constexpr std::int32_t Height = 2100;
    const auto blackAt = [](std::int32_t x, std::int32_t y) { return x == y % Width || (x / 8 + y) % 5 == 0; };
    constexpr std::uint16_t AdobeDeflate = 8;
    for (const std::uint16_t orientation : std::initializer_list<std::uint16_t>{1, 4}) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        const PictureHandle picture =
            loadPictureFromMemory(bilevelTiffBytes(Width, Height, AdobeDeflate, orientation, blackAt), AlphaUse::kept, UnlimitedEdge);
        ASSERT_TRUE(isValidPicture(picture));
        ASSERT_EQ(pictureWidth(picture), Width);
        ASSERT_EQ(pictureHeight(picture), Height);
        const std::uint8_t* rgb = pictureRgbData(picture);
        std::int32_t misplaced = 0;
        for (std::int32_t y = 0; y < Height; ++y)
            for (std::int32_t x = 0; x < Width; ++x, rgb += 3)
                misplaced += (rgb[0] == 0) != blackAt(x, y);
        EXPECT_EQ(misplaced, 0);
        freePicture(picture);
    }
}

} // namespace
