/*
 * Feeds the picture loaders input that lies about its size, breaks off early or is no picture at
 * all, and checks that they refuse it or give a picture of the right size. Small builders either
 * write a bare header or take a valid 4 x 4 file and overwrite its size fields, leaving the pixel
 * data as it was. Most cases are loaded from memory; the tests on paths and on the saved corpus go
 * through real files instead.
 */
#include "hostile_files.h"
#include "picture_writers.h"
#include "formats/picture_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

namespace {

// The decoders are registered before each test body runs, and all pictures are freed after it, so
// the tests drop the handles they get without freeing them.
class MalformedFiles : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // The shifts are 24, 16, 8 and 0, and the cast keeps the lowest byte each time: 1000000, which
    // is 0x000F4240, becomes 00 0F 42 40.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG that is only a signature, an IHDR claiming the given size and IEND,
// with correct checksums, so that only the size can make it fail.
std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A chunk's length counts its data alone, while its checksum covers the type and the data, so
    // those two are joined in one buffer first.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        putBigEndian(file, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        file.insert(file.end(), typed.begin(), typed.end());
        putBigEndian(file, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    std::vector<std::uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace 0. With the two
    // sizes this makes the 13 bytes an IHDR must have.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IEND", {});
    return file;
}

// A little-endian TIFF directory for an 8-bit RGB picture of the given size,
// its single strip claiming far more bytes than the file has.
std::vector<std::uint8_t> tiffHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    Bytes file;
    file.u8('I');
    file.u8('I');
    file.u16(42);
    // The directory starts right after this 8-byte header.
    file.u32(8);
    // Each row is tag, type (3 for 16 bits, 4 for 32), count and value, in the ascending tag order
    // TIFF asks for. A 16-bit value written as 32 bits little-endian still lands in the first two
    // bytes, where it belongs.
    const std::uint32_t entries[][4] = {
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 2},
        {273, 4, 1, 200},   {277, 3, 1, 3},      {278, 4, 1, height}, {279, 4, 1, 0xFFFFFFF0u},
    };
    file.u16(static_cast<std::uint32_t>(std::size(entries)));
    for (const auto& entry : entries) {
        file.u16(entry[0]);
        file.u16(entry[1]);
        file.u32(entry[2]);
        file.u32(entry[3]);
    }
    file.u32(0);
    // The directory ends at 8 + 2 + 9 * 12 + 4 = 122, so the strip at offset 200 lies clear of it
    // and really has 60 bytes.
    file.data.resize(260, 0x55);
    return file.data;
}

// Overwrites the little-endian width at byte 18 and height at byte 22. Both are signed in the
// file, so 0xFFFFFFFC claims a width of -4, and 0x80000000 a height that has no positive
// counterpart in 32 bits.
std::vector<std::uint8_t> bmpClaiming(std::uint32_t width, std::uint32_t height)
{
    auto file = writeBmp(4, 4, 24, patternColor);
    for (int i = 0; i < 4; ++i) {
        file[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (8 * i));
        file[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(height >> (8 * i));
    }
    return file;
}

// Bytes 12 to 15 hold the width and height, low byte first. Type 2 is uncompressed true colour and
// type 10 its run-length form.
std::vector<std::uint8_t> tgaClaiming(std::uint16_t width, std::uint16_t height, std::uint8_t type)
{
    auto file = writeTga(4, 4, 24, patternColor, type, 0);
    file[12] = static_cast<std::uint8_t>(width);
    file[13] = static_cast<std::uint8_t>(width >> 8);
    file[14] = static_cast<std::uint8_t>(height);
    file[15] = static_cast<std::uint8_t>(height >> 8);
    return file;
}

// Also used for the whole files of the cut-short test, which must load before they are cut.
struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> file;
};

TEST_F(MalformedFiles, AbsurdSizesAndOverrunsAreRefused)
{
    auto tgaRunPastTheEnd = writeTga(4, 1, 24, [](auto, auto) { return makeColorRef(1, 2, 3); }, 10, 0);
    // The top bit marks a run and the low seven bits hold its length less one, so 9 means 10
    // pixels.
    tgaRunPastTheEnd[18 + 3] = 0x80 | 9; // the one run now covers 10 pixels of 4
    auto wrongPngSignature = writePng(4, 4, patternColor);
    wrongPngSignature[1] = 'Q';
    // The bitmap case puts the budget at 16384 x 8192 = 134217728 pixels. The 16000 x 8000 TGAs,
    // at 128000000, stay below it, so they have to be refused for their missing data rather than
    // for their size.
    const std::vector<RefusedCase> cases = {
        {"empty", {}},
        {"wrong PNG signature", wrongPngSignature},
        {"png 1000000 x 1000000", pngHeaderOnly(1000000, 1000000)},
        {"png 20000 x 20000, beyond the pixel budget", pngHeaderOnly(20000, 20000)},
        {"png 0 x 5", pngHeaderOnly(0, 5)},
        {"jpeg 65535 x 65535", jpegClaiming(writeJpeg(16, 16, patternColor), 65535, 65535)},
        {"bmp 1073741824 x 1073741824", bmpClaiming(1u << 30, 1u << 30)},
        {"bmp 16384 x 8193, one row over the budget", bmpClaiming(16384, 8193)},
        {"bmp with a negative width", bmpClaiming(0xFFFFFFFCu, 4)},
        {"bmp top-down with the lowest height", bmpClaiming(4, 0x80000000u)},
        {"tga 65535 x 65535", tgaClaiming(65535, 65535, 2)},
        {"tga 16000 x 8000 with four pixels of data", tgaClaiming(16000, 8000, 2)},
        {"run-length tga 16000 x 8000 with four pixels of data", tgaClaiming(16000, 8000, 10)},
        {"tga run past the last pixel", tgaRunPastTheEnd},
        {"tiff 100000 x 100000", tiffHeaderOnly(100000, 100000)},
        {"jpeg with 379 progressive scans", writeJpegWithManyScans(64, 64)},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadPictureFromMemory(c.file), FailedPicture);
    }
    // The same picture in a dozen scans loads: only the scan count decides.
    EXPECT_GT(loadPictureFromMemory(writeJpeg(64, 64, patternColor, JpegKind::progressive)), 0);
}

TEST_F(MalformedFiles, CutShortFilesFailOrKeepTheirSize)
{
    PngOptions interlacedAlpha{4, 8, true};
    const std::vector<RefusedCase> whole = {
        {"png", writePng(64, 48, patternColor)},
        {"interlaced png with alpha", writePng(64, 48, patternColor, interlacedAlpha)},
        {"jpeg", writeJpeg(64, 48, patternColor)},
        {"progressive jpeg", writeJpeg(64, 48, patternColor, JpegKind::progressive)},
        {"bmp", writeBmp(64, 48, 24, patternColor)},
        {"bmp 4 bits", writeBmp(64, 48, 4, [](auto x, auto y) { return makeColorRef(static_cast<std::uint8_t>((x + y) % 16), 0, 0); })},
        {"tga", writeTga(64, 48, 24, patternColor, 2, 0)},
        {"run-length tga", writeTga(64, 48, 32, [](auto x, auto) { return makeColorRef(static_cast<std::uint8_t>(x / 8), 0, 0); }, 10, 0x20)},
        {"tiff", tiffBytes(64, 48, patternColor, 5)},
    };
    for (const RefusedCase& c : whole) {
        // Without this check a writer that made unreadable files would let every cut below pass.
        ASSERT_GT(loadPictureFromMemory(c.file), 0) << c.name << " loads whole";
        // From a cut inside the signature or header to the loss of the last byte alone. No length
        // may exceed the file's own, as the copy below would then run past its end.
        for (const std::size_t keep : {std::size_t{3}, std::size_t{20}, c.file.size() / 3, c.file.size() / 2, c.file.size() - 1}) {
            SCOPED_TRACE(testing::Message() << c.name << " cut to " << keep << " bytes");
            const std::vector<std::uint8_t> cut(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(keep));
            const PictureHandle picture = loadPictureFromMemory(cut);
            // Both outcomes are allowed, but a picture that does load must have the size its
            // header claims, not one shrunk to the rows that were found.
            if (picture != FailedPicture) {
                EXPECT_EQ(pictureWidth(picture), 64);
                EXPECT_EQ(pictureHeight(picture), 48);
            }
        }
    }
}

TEST_F(MalformedFiles, PathsThatAreNoFilesFail)
{
    TempFolder folder;
    writeFileBytes(folder.file("empty.png"), {});
    EXPECT_EQ(loadPictureFile(folder.file("empty.png")), FailedPicture);
    // The folder exists but is not a file that can be read.
    EXPECT_EQ(loadPictureFile(folder.path().string()), FailedPicture);
    EXPECT_EQ(loadPictureFile(folder.file("missing.png")), FailedPicture);
    EXPECT_EQ(loadPictureFile(""), FailedPicture);
}

// Inputs that once crashed or hung a reader, kept so they stay fixed. Each
// must load or fail cleanly (the sanitizer build checks "cleanly").
TEST_F(MalformedFiles, KnownCrashersLoadOrFailCleanly)
{
    const std::filesystem::path folder = PIXMINT_CRASHERS_DIR;
    std::size_t replayed = 0;
    // Only the folder's top level is walked, so inputs in subfolders are not replayed. Notes
    // ending in .md are skipped.
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (!item.is_regular_file() || item.path().extension() == ".md")
            continue;
        SCOPED_TRACE(item.path().filename().string());
        const PictureHandle picture = loadPictureFile(item.path().string());
        EXPECT_TRUE(picture == FailedPicture || isValidPicture(picture));
        // Counted so that a folder without inputs fails the test instead of passing with nothing
        // tried.
        ++replayed;
    }
    EXPECT_GT(replayed, 0u) << "the corpus folder is empty";
}

} // namespace
