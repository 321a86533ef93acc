#include "icofile/ico_encoder.h"
#include "icofile/ico_listing.h"
#include "imaging/picture_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void putWord(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putLong(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    putWord(bytes, at, value & 0xFFFF);
    putWord(bytes, at + 2, value >> 16);
}

// A bitmap icon image whose mask marks the given pixels; the padding bits at
// the end of each mask row are set too, as they must not be counted.
Bytes bitmapImage(int size, int bitsPerPixel, const std::vector<std::pair<int, int>>& maskedPixels)
{
    const int tableBytes = bitsPerPixel <= 8 ? 4 << bitsPerPixel : 0;
    const int xorRow = (size * bitsPerPixel + 31) / 32 * 4;
    const int maskRow = (size + 31) / 32 * 4;
    const int maskStart = 40 + tableBytes + xorRow * size;
    Bytes image(static_cast<std::size_t>(maskStart + maskRow * size), 0);
    putLong(image, 0, 40);
    putLong(image, 4, static_cast<std::uint32_t>(size));
    putLong(image, 8, static_cast<std::uint32_t>(2 * size));
    putWord(image, 12, 1);
    putWord(image, 14, static_cast<std::uint32_t>(bitsPerPixel));
    for (int y = 0; y < size; ++y)
        for (int x = size; x < maskRow * 8; ++x)
            image[static_cast<std::size_t>(maskStart + y * maskRow + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (const auto& [x, y] : maskedPixels)
        image[static_cast<std::size_t>(maskStart + y * maskRow + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return image;
}

struct DirectoryFields {
    std::uint8_t width;
    std::uint8_t colorCount;
    std::uint16_t bitsPerPixel;
};

Bytes iconFile(const std::vector<std::pair<DirectoryFields, Bytes>>& images)
{
    Bytes file(6 + 16 * images.size(), 0);
    putWord(file, 2, 1);
    putWord(file, 4, static_cast<std::uint32_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& [fields, image] = images[i];
        const std::size_t at = 6 + 16 * i;
        file[at] = fields.width;
        file[at + 1] = fields.width;
        file[at + 2] = fields.colorCount;
        putWord(file, at + 4, 1);
        putWord(file, at + 6, fields.bitsPerPixel);
        putLong(file, at + 8, static_cast<std::uint32_t>(image.size()));
        putLong(file, at + 12, static_cast<std::uint32_t>(file.size()));
        file.insert(file.end(), image.begin(), image.end());
    }
    return file;
}

const Bytes pngImage = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};

Bytes threeImageIcon()
{
    return iconFile({
        {{16, 0, 24}, bitmapImage(16, 24, {{0, 0}, {15, 0}, {7, 15}})},
        {{24, 2, 1}, bitmapImage(24, 1, {{23, 23}})},
        {{0, 0, 32}, pngImage},
    });
}

TEST(InspectIcon, ListsDirectoryFieldsAndCountsMaskedPixels)
{
    const Bytes file = threeImageIcon();
    const IcoInspection inspection = inspectIcon(file);
    ASSERT_EQ(inspection.error, IcoInspectError::none);
    ASSERT_EQ(inspection.images.size(), 3u);

    const IcoImageFacts& first = inspection.images[0];
    EXPECT_EQ(first.width, 16);
    EXPECT_EQ(first.height, 16);
    EXPECT_EQ(first.bitsPerPixel, 24);
    EXPECT_EQ(first.colorCount, 0);
    EXPECT_EQ(first.byteCount, 872u);
    EXPECT_EQ(first.offset, 54u);
    EXPECT_FALSE(first.storedAsPng);
    EXPECT_EQ(first.maskedPixels, 3);

    const IcoImageFacts& second = inspection.images[1];
    EXPECT_EQ(second.colorCount, 2);
    EXPECT_EQ(second.byteCount, 240u);
    EXPECT_EQ(second.offset, 54u + 872u);
    EXPECT_EQ(second.maskedPixels, 1);

    const IcoImageFacts& third = inspection.images[2];
    EXPECT_EQ(third.width, 256) << "a width byte of 0 means 256";
    EXPECT_TRUE(third.storedAsPng);
}

// A row of a width that is no multiple of 8 ends inside a mask byte: only the
// pixels' bits count, never the padding bits after them.
TEST(InspectIcon, CountsMaskBitsOfRowsEndingInsideAByte)
{
    for (const int size : {1, 7, 9, 20, 255}) {
        SCOPED_TRACE(size);
        std::vector<std::pair<int, int>> firstAndLastOfEachRow;
        for (int y = 0; y < size; ++y)
            firstAndLastOfEachRow.insert(firstAndLastOfEachRow.end(), {{0, y}, {size - 1, y}});
        const Bytes file = iconFile({{{static_cast<std::uint8_t>(size), 0, 4}, bitmapImage(size, 4, firstAndLastOfEachRow)}});
        const IcoInspection inspection = inspectIcon(file);
        ASSERT_EQ(inspection.error, IcoInspectError::none);
        EXPECT_EQ(inspection.images[0].maskedPixels, size == 1 ? 1 : 2 * size);
    }
}

// The most entries a directory can hold, all naming one 256 x 256 image:
// every entry reports it, and listing costs no more than the file is long.
TEST(InspectIcon, EntriesSharingOneImageAllReportIt)
{
    constexpr std::uint32_t entries = 0xFFFF;
    const Bytes image = bitmapImage(256, 1, {{0, 0}, {255, 255}, {100, 7}});
    Bytes file(6 + 16 * entries, 0);
    putWord(file, 2, 1);
    putWord(file, 4, entries);
    for (std::size_t at = 6; at < file.size(); at += 16) {
        putWord(file, at + 4, 1);
        putWord(file, at + 6, 1);
        putLong(file, at + 8, static_cast<std::uint32_t>(image.size()));
        putLong(file, at + 12, static_cast<std::uint32_t>(file.size()));
    }
    file.insert(file.end(), image.begin(), image.end());

    const IcoInspection inspection = inspectIcon(file);
    ASSERT_EQ(inspection.error, IcoInspectError::none);
    ASSERT_EQ(inspection.images.size(), entries);
    for (const IcoImageFacts& facts : {inspection.images.front(), inspection.images.back()}) {
        EXPECT_EQ(facts.width, 256);
        EXPECT_EQ(facts.offset, 6 + 16 * entries);
        EXPECT_EQ(facts.maskedPixels, 3);
    }
}

TEST(InspectIcon, EveryCutShortCopyFailsCleanly)
{
    const Bytes file = threeImageIcon();
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        // A copy of exactly that length, so reading past it is caught by the sanitizer.
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(inspectIcon(cut).error, IcoInspectError::none);
    }
}

TEST(InspectIcon, NamesWhatIsWrong)
{
    struct Case {
        const char* name;
        void (*damage)(Bytes&);
        IcoInspectError error;
        std::int32_t failedImage;
    };
    const std::vector<Case> cases = {
        {"a cursor, not an icon", [](Bytes& f) { putWord(f, 2, 2); }, IcoInspectError::notAnIcon, -1},
        {"reserved word set", [](Bytes& f) { putWord(f, 0, 1); }, IcoInspectError::notAnIcon, -1},
        {"no images", [](Bytes& f) { putWord(f, 4, 0); }, IcoInspectError::noImages, -1},
        {"more images counted than listed", [](Bytes& f) { putWord(f, 4, 0xFFFF); }, IcoInspectError::directoryCutShort, -1},
        {"offset near 4 GiB", [](Bytes& f) { putLong(f, 6 + 16 + 12, 0xFFFFFFF0); }, IcoInspectError::imageOutsideFile, 1},
        {"byte count near 4 GiB", [](Bytes& f) { putLong(f, 6 + 8, 0xFFFFFFFF); }, IcoInspectError::imageOutsideFile, 0},
        {"unknown bits per pixel", [](Bytes& f) { putWord(f, 54 + 14, 3); }, IcoInspectError::badBitmapHeader, 0},
        {"zero width", [](Bytes& f) { putLong(f, 54 + 4, 0); }, IcoInspectError::badBitmapHeader, 0},
        {"negative width", [](Bytes& f) { putLong(f, 54 + 4, 0xFFFFFFF0); }, IcoInspectError::badBitmapHeader, 0},
        {"huge height", [](Bytes& f) { putLong(f, 54 + 8, 0x7FFFFFFE); }, IcoInspectError::badBitmapHeader, 0},
        {"header size beyond the image", [](Bytes& f) { putLong(f, 54, 0x10000); }, IcoInspectError::imageCutShort, 0},
        {"more colours used than the depth has", [](Bytes& f) { putLong(f, 54 + 872 + 32, 3); }, IcoInspectError::badBitmapHeader, 1},
        {"image too short for its mask", [](Bytes& f) { putLong(f, 6 + 8, 871); }, IcoInspectError::imageCutShort, 0},
        {"bitmap grows to 32 bits in place", [](Bytes& f) { putWord(f, 54 + 14, 32); }, IcoInspectError::imageCutShort, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = threeImageIcon();
        c.damage(file);
        const IcoInspection inspection = inspectIcon(file);
        EXPECT_EQ(inspection.error, c.error);
        EXPECT_EQ(inspection.failedImage, c.failedImage);
        EXPECT_TRUE(inspection.images.empty());
    }
}

// Inputs that once crashed a reader, whichever fuzzer found them, must be
// listed or refused cleanly, and what is listed must lie within the file.
TEST(InspectIcon, KnownCrashersAreListedOrRefusedCleanly)
{
    std::size_t replayed = 0;
    for (const auto& item : std::filesystem::directory_iterator(PIXMINT_CRASHERS_DIR)) {
        if (!item.is_regular_file() || item.path().extension() == ".md")
            continue;
        SCOPED_TRACE(item.path().filename().string());
        std::ifstream in(item.path(), std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const IcoInspection inspection = inspectIcon(file);
        EXPECT_EQ(inspection.error == IcoInspectError::none, !inspection.images.empty());
        for (const IcoImageFacts& facts : inspection.images)
            EXPECT_LE(std::uint64_t{facts.offset} + facts.byteCount, file.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0u) << "the crasher folder is empty";
}

} // namespace

namespace {

// An icon of our own encoder: a 16 x 16 32-bit bitmap and a 256 x 256 PNG.
Bytes modernIcon()
{
    std::vector<IconImage> images;
    for (const std::int32_t size : {16, 256}) {
        IconImage image;
        image.size = size;
        image.depth = 32;
        image.pixels = picturePixels(createPicture(size, size, makeColorRef(10, 20, 30)), size);
        image.storage = size == 256 ? ImageStorage::png : ImageStorage::bitmap;
        images.push_back(image);
    }
    return encodeIconImages(images);
}

TEST(InspectIcon, ListsPngImagesAndWarnsAboutNothingInAGoodIcon)
{
    const Bytes file = modernIcon();
    const IcoInspection inspection = inspectIcon(file);
    ASSERT_EQ(inspection.error, IcoInspectError::none);
    ASSERT_EQ(inspection.images.size(), 2u);
    const IcoImageFacts& png = inspection.images[1];
    EXPECT_TRUE(png.storedAsPng);
    EXPECT_EQ(png.imageWidth, 256);
    EXPECT_EQ(png.imageHeight, 256);
    EXPECT_EQ(png.imageBits, 8);
    EXPECT_EQ(png.pngColorType, 6);
    EXPECT_EQ(inspectionWarnings(inspection), std::vector<std::string>{});
}

TEST(InspectIcon, WarnsAboutEveryFieldThatDisagreesWithItsImage)
{
    const Bytes good = modernIcon();
    const std::size_t first = 6;       // directory entry of the 16 x 16 bitmap
    const std::size_t second = 6 + 16; // and of the PNG
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"width", [&](Bytes& f) { f[first] = 32; }, "image 0: the directory says 32 x 16, the bitmap is 16 x 16"},
        {"PNG height", [&](Bytes& f) { f[second + 1] = 128; }, "image 1: the directory says 256 x 128, the PNG is 256 x 256"},
        {"colour count", [&](Bytes& f) { f[first + 2] = 16; }, "image 0: the directory says 16 colours, should be 0 for this image"},
        {"planes", [&](Bytes& f) { putWord(f, first + 4, 3); }, "image 0: the directory says 3 colour planes, icons have 1"},
        {"bit count", [&](Bytes& f) { putWord(f, first + 6, 24); }, "image 0: the directory says 24 bits per pixel, the bitmap has 32"},
        {"PNG bit count", [&](Bytes& f) { putWord(f, second + 6, 8); }, "image 1: the directory says 8 bits per pixel, the PNG has 32"},
        {"byte count", [&](Bytes& f) { putLong(f, first + 8, 1200); }, "image 0: the directory declares 1200 bytes, the bitmap needs 1128"},
        {"overlap", [&](Bytes& f) { putLong(f, first + 8, 1128 + 10); }, "image 1: its data overlaps image 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        c.damage(file);
        const IcoInspection inspection = inspectIcon(file);
        ASSERT_EQ(inspection.error, IcoInspectError::none);
        const std::vector<std::string> warnings = inspectionWarnings(inspection);
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end())
            << (warnings.empty() ? std::string("no warnings") : warnings.front());
    }
}

} // namespace
