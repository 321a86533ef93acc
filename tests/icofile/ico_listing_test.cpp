/*
 * Builds icon files in memory field by field, passes them to inspectIcon, and compares the listing
 * or the error with what was put in. The helpers stack up: one makes a bitmap or PNG image,
 * iconFile puts a directory in front, and threeImageIcon gives the sample that several tests read,
 * cut short or damage at fixed offsets. Later tests feed in stored crash inputs, the project's own
 * encoder output, and small bitmaps that the listing and the decoder must judge alike. Each test
 * makes its own file, so their order does not matter.
 */
#include "icofile/ico_encoder.h"
#include "icofile/ico_listing.h"
#include "formats/picture_files.h"
#include "imaging/picture_pixels.h"
#include "support/byte_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites four bytes in place, highest first, as PNG stores numbers: 16384 becomes 00 00 40 00.
// The vector must already reach at + 3, since nothing here grows it or checks the range.
void putBigLong(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A bitmap icon image whose mask marks the given pixels; the padding bits at
// the end of each mask row are set too, as they must not be counted.
Bytes bitmapImage(int size, int bitsPerPixel, const std::vector<std::pair<int, int>>& maskedPixels)
{
    // Four bytes for each of 2^bitsPerPixel colours: 8 at 1 bit, 64 at 4 bits, 1024 at 8 bits.
    // Deeper images have no table.
    const int tableBytes = bitsPerPixel <= 8 ? 4 << bitsPerPixel : 0;
    // Adding 31 before dividing rounds up to whole 32-bit units: 9 pixels at 4 bits are 36 bits,
    // so (36 + 31) / 32 * 4 = 8 bytes.
    const int xorRow = (size * bitsPerPixel + 31) / 32 * 4;
    const int maskRow = (size + 31) / 32 * 4;
    const int maskStart = 40 + tableBytes + xorRow * size;
    Bytes image(static_cast<std::size_t>(maskStart + maskRow * size), 0);
    putLong(image, 0, 40);
    putLong(image, 4, static_cast<std::uint32_t>(size));
    // The height field of an icon bitmap counts the colour rows and the mask rows together, hence
    // twice the size.
    putLong(image, 8, static_cast<std::uint32_t>(2 * size));
    putWord(image, 12, 1);
    putWord(image, 14, static_cast<std::uint32_t>(bitsPerPixel));
    // At size 20 a mask row has 4 bytes, so bits 20 to 31 are set here. A size that is a multiple
    // of 32 has no padding and the inner loop does nothing.
    for (int y = 0; y < size; ++y)
        for (int x = size; x < maskRow * 8; ++x)
            image[static_cast<std::size_t>(maskStart + y * maskRow + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    // The leftmost pixel is the highest bit: x = 23 sets 0x80 >> 7 = 0x01 in byte 2 of its row.
    // Here y counts rows as stored, without turning them upside down, and pairs must lie inside
    // the size because nothing checks them.
    for (const auto& [x, y] : maskedPixels)
        image[static_cast<std::size_t>(maskStart + y * maskRow + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return image;
}

// What a directory entry claims, written as given and never compared with the image itself. The
// width also serves as the height.
struct DirectoryFields {
    std::uint8_t width;
    std::uint8_t colorCount;
    std::uint16_t bitsPerPixel;
};

Bytes iconFile(const std::vector<std::pair<DirectoryFields, Bytes>>& images)
{
    // Room for the 6-byte header and all 16-byte entries is made first, so the images can be
    // appended without moving the directory.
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
        // The file's length at this moment is where the image will start, so this must come before
        // the insert. With three images the first offset is 6 + 3 * 16 = 54.
        putLong(file, at + 12, static_cast<std::uint32_t>(file.size()));
        file.insert(file.end(), image.begin(), image.end());
    }
    return file;
}

// Appends where putBigLong overwrites, so PNG chunks can be written in sequence.
void putBigEndian(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The signature, an IHDR and an IEND: all the listing reads of a PNG
// (it checks no checksums and decodes no pixels).
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // IHDR holds 13 bytes of data: two 4-byte edges and five single bytes. After 8 signature
    // bytes, this length and the chunk name, the width lands at 16 and the height at 20.
    putBigEndian(png, 13);
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    putBigEndian(png, width);
    putBigEndian(png, height);
    // Bit depth 8 and colour type 6, which is RGBA, then the compression, filter and interlace
    // methods.
    png.insert(png.end(), {8, 6, 0, 0, 0});
    // The first zero fills the IHDR checksum field, the second is the length of the empty IEND
    // chunk.
    putBigEndian(png, 0);
    putBigEndian(png, 0);
    png.insert(png.end(), {'I', 'E', 'N', 'D'});
    putBigEndian(png, 0);
    return png;
}

const Bytes pngImage = pngHeaderOnly(256, 256);

// The images start at 54, 54 + 872 = 926 and 926 + 240 = 1166. The damage cases below patch bytes
// at these offsets, so a change of size, depth or order here means changing them too.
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
    // These two stop the test on failure, because indexing a shorter list below would read past
    // its end.
    ASSERT_EQ(inspection.error, IcoInspectError::none);
    ASSERT_EQ(inspection.images.size(), 3u);

    const IcoImageFacts& first = inspection.images[0];
    EXPECT_EQ(first.width, 16);
    EXPECT_EQ(first.height, 16);
    EXPECT_EQ(first.bitsPerPixel, 24);
    EXPECT_EQ(first.colorCount, 0);
    // 40 header bytes + 16 rows of 48 + 16 mask rows of 4; there is no table at 24 bits.
    EXPECT_EQ(first.byteCount, 872u);
    EXPECT_EQ(first.offset, 54u);
    EXPECT_FALSE(first.storedAsPng);
    // Each of the 16 mask rows also carries 16 set padding bits, so a count over whole rows would
    // give 259.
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
    // The rows end in the first mask byte (1, 7), in a later one (9, 20), or one bit short of a
    // full row (255). All fit the one-byte width field.
    for (const int size : {1, 7, 9, 20, 255}) {
        SCOPED_TRACE(size);
        std::vector<std::pair<int, int>> firstAndLastOfEachRow;
        for (int y = 0; y < size; ++y)
            firstAndLastOfEachRow.insert(firstAndLastOfEachRow.end(), {{0, y}, {size - 1, y}});
        const Bytes file = iconFile({{{static_cast<std::uint8_t>(size), 0, 4}, bitmapImage(size, 4, firstAndLastOfEachRow)}});
        const IcoInspection inspection = inspectIcon(file);
        ASSERT_EQ(inspection.error, IcoInspectError::none);
        // At size 1 the first and last pixel are the same one, and setting its bit twice still
        // counts once.
        EXPECT_EQ(inspection.images[0].maskedPixels, size == 1 ? 1 : 2 * size);
    }
}

// The most entries a directory can hold, all naming one 256 x 256 image:
// every entry reports it, and listing costs no more than the file is long.
TEST(InspectIcon, EntriesSharingOneImageAllReportIt)
{
    // The count is a 16-bit field, so this is its largest value.
    constexpr std::uint32_t entries = 0xFFFF;
    const Bytes image = bitmapImage(256, 1, {{0, 0}, {255, 255}, {100, 7}});
    Bytes file(6 + 16 * entries, 0);
    putWord(file, 2, 1);
    putWord(file, 4, entries);
    // The width and height bytes stay 0, meaning 256. The file does not grow inside this loop, so
    // every entry gets the same offset, the place where the image is appended afterwards.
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
    // The first and last entries stand for the rest, which would show an error that builds up
    // along the directory.
    for (const IcoImageFacts& facts : {inspection.images.front(), inspection.images.back()}) {
        EXPECT_EQ(facts.width, 256);
        EXPECT_EQ(facts.offset, 6 + 16 * entries);
        EXPECT_EQ(facts.maskedPixels, 3);
    }
}

TEST(InspectIcon, EveryCutShortCopyFailsCleanly)
{
    const Bytes file = threeImageIcon();
    // The full length is left out, as that file is valid. Losing just the last byte must already
    // fail, because the PNG ends the file and its entry still claims that byte.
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
        // Changes a fresh copy of the sample in place. The lambdas capture nothing, which is what
        // lets them convert to a plain function pointer.
        void (*damage)(Bytes&);
        IcoInspectError error;
        // Index of the image at fault, counted from 0, or -1 when the header or directory as a
        // whole is refused.
        std::int32_t failedImage;
    };
    // Offsets read as a start plus a field: 6 + 16 + 12 is the offset field of entry 1, and 54 +
    // 14 the bits per pixel of image 0. The values near 4 GiB catch 32-bit sums that wrap:
    // 0xFFFFFFF0 + 240 would become 224 and seem to lie inside the file. A byte count of 871 is
    // one less than image 0 needs.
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
        {"huge height", [](Bytes& f) { putLong(f, 54 + 8, 0x7FFFFFFE); }, IcoInspectError::imageTooLarge, 0},
        {"width of 257", [](Bytes& f) { putLong(f, 54 + 4, 257); }, IcoInspectError::imageTooLarge, 0},
        {"run-length compressed", [](Bytes& f) { putLong(f, 54 + 872 + 16, 1); }, IcoInspectError::badBitmapHeader, 1},
        {"bit fields at 24 bits", [](Bytes& f) { putLong(f, 54 + 16, 3); }, IcoInspectError::badBitmapHeader, 0},
        {"header size beyond the image", [](Bytes& f) { putLong(f, 54, 0x10000); }, IcoInspectError::imageCutShort, 0},
        {"more colours used than the depth has", [](Bytes& f) { putLong(f, 54 + 872 + 32, 3); }, IcoInspectError::badBitmapHeader, 1},
        {"image too short for its mask", [](Bytes& f) { putLong(f, 6 + 8, 871); }, IcoInspectError::imageCutShort, 0},
        {"bitmap grows to 32 bits in place", [](Bytes& f) { putWord(f, 54 + 14, 32); }, IcoInspectError::imageCutShort, 0},
        // The PNG starts at 54 + 872 + 240; its IHDR fields at 16 and 20.
        {"PNG claiming 16384 x 8192", [](Bytes& f) { putBigLong(f, 1166 + 16, 16384); putBigLong(f, 1166 + 20, 8192); },
         IcoInspectError::imageTooLarge, 2},
        {"PNG 257 pixels high", [](Bytes& f) { putBigLong(f, 1166 + 20, 257); }, IcoInspectError::imageTooLarge, 2},
        {"PNG of width 0", [](Bytes& f) { putBigLong(f, 1166 + 16, 0); }, IcoInspectError::badPngHeader, 2},
        {"PNG whose first chunk is no IHDR", [](Bytes& f) { f[1166 + 12] = 'X'; }, IcoInspectError::badPngHeader, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = threeImageIcon();
        c.damage(file);
        const IcoInspection inspection = inspectIcon(file);
        EXPECT_EQ(inspection.error, c.error);
        EXPECT_EQ(inspection.failedImage, c.failedImage);
        // One bad image empties the whole list, even when the images before it were good.
        EXPECT_TRUE(inspection.images.empty());
    }
}

// Inputs that once crashed a reader, whichever fuzzer found them, must be
// listed or refused cleanly, and what is listed must lie within the file.
TEST(InspectIcon, KnownCrashersAreListedOrRefusedCleanly)
{
    // Counts the files tried, so that an empty folder fails the test and does not pass for want of
    // input.
    std::size_t replayed = 0;
    for (const auto& item : std::filesystem::directory_iterator(PIXMINT_CRASHERS_DIR)) {
        if (!item.is_regular_file() || item.path().extension() == ".md")
            continue;
        SCOPED_TRACE(item.path().filename().string());
        std::ifstream in(item.path(), std::ios::binary);
        // Braces are needed: with parentheses this line would declare a function and not a vector.
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const IcoInspection inspection = inspectIcon(file);
        // Success and a non-empty list must go together, so a listing without images or an error
        // with some is a failure.
        EXPECT_EQ(inspection.error == IcoInspectError::none, !inspection.images.empty());
        // Adding in 64 bits keeps a large offset and byte count from wrapping round to a small sum
        // that would pass.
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
    // The order fixes the indexes: the PNG is image 1 in the listing.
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
    // A PNG states its depth per channel: type 6 has four channels of 8 bits, which makes 32 bits
    // per pixel.
    EXPECT_EQ(png.imageBits, 8);
    EXPECT_EQ(png.pngColorType, 6);
    EXPECT_EQ(inspectionWarnings(inspection), std::vector<IcoWarning>{});
}

} // namespace

namespace {

// A 2 x 2 bitmap image whose pixels all hold `pixel` (its low bytes first),
// with a header of `headerSize` bytes; `masks` go where the header says:
// inside a longer header, or after a 40-byte one with bit fields.
struct BitmapFields {
    const char* name;
    std::uint32_t headerSize;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression;
    // 0 means a full table for the depth, as in the file format.
    std::uint32_t colorsUsed;
    // In the order red, green, blue and, where given, alpha.
    std::vector<std::uint32_t> masks;
    // Written only at 8 bits and deeper; shallower rows stay zero and so point at colour 0.
    std::uint32_t pixel;
    // The verdict expected from the listing and the decoder alike.
    bool readable;
};

Bytes bitmapFromFields(const BitmapFields& fields)
{
    Bytes image(fields.headerSize, 0);
    putLong(image, 0, fields.headerSize);
    putLong(image, 4, 2);
    // Two colour rows and two mask rows.
    putLong(image, 8, 4);
    putWord(image, 12, 1);
    putWord(image, 14, fields.bitsPerPixel);
    putLong(image, 16, fields.compression);
    putLong(image, 32, fields.colorsUsed);
    // A 40-byte header has no room of its own for masks, so they extend the image. Longer headers
    // keep their size and take the masks from byte 40 on.
    if (fields.headerSize == 40)
        image.resize(40 + 4 * fields.masks.size());
    // The size check drops masks that do not fit: a 44-byte header takes only the first, while the
    // 124-byte one takes all four.
    for (std::size_t i = 0; i < fields.masks.size() && 40 + 4 * i + 4 <= image.size(); ++i)
        putLong(image, 40 + 4 * i, fields.masks[i]);
    if (fields.bitsPerPixel <= 8) {
        // The table is as long as the header claims: 3 entries for 3 colours used, 16 for none
        // stated at 4 bits. All are red, so whichever index a pixel holds gives the same colour.
        const std::uint32_t entries = fields.colorsUsed != 0 ? fields.colorsUsed : 1u << fields.bitsPerPixel;
        for (std::uint32_t i = 0; i < entries; ++i)
            image.insert(image.end(), {0, 0, 0xFF, 0}); // red, as B, G, R, unused
    }
    const std::size_t stride = (2 * std::size_t{fields.bitsPerPixel} + 31) / 32 * 4;
    for (int row = 0; row < 2; ++row) {
        Bytes rowBytes(stride, 0);
        // Low byte first: 0xFF0000 at 24 bits is stored as 00 00 FF, which is red in B, G, R
        // order. Two such pixels fill 6 bytes of an 8-byte row.
        for (std::size_t x = 0; x < 2 && fields.bitsPerPixel >= 8; ++x)
            for (std::size_t b = 0; b < fields.bitsPerPixel / 8u; ++b)
                rowBytes[x * fields.bitsPerPixel / 8 + b] = static_cast<std::uint8_t>(fields.pixel >> (8 * b));
        image.insert(image.end(), rowBytes.begin(), rowBytes.end());
    }
    image.insert(image.end(), 8, 0); // two AND rows: every pixel opaque
    return image;
}

// Whatever the listing accepts, the decoder behind extract can decode, and
// the other way round: both read the bitmap header by the same rules.
TEST(InspectIcon, AcceptsExactlyTheBitmapsTheDecoderReads)
{
    // In the readable cases each pixel value is full red under that case's own masks, such as
    // 0xF800 for 5-6-5, so one expected colour serves them all.
    const std::vector<BitmapFields> cases = {
        {"24 bits", 40, 24, 0, 0, {}, 0xFF0000, true},
        {"32 bits, B G R A", 40, 32, 0, 0, {}, 0xFFFF0000, true},
        {"32 bits with bit fields after the header", 40, 32, 3, 0, {0x0000FF00, 0x00FF0000, 0xFF000000}, 0x0000FF00, true},
        {"16 bits 5-6-5 with bit fields", 40, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, 0xF800, true},
        {"32 bits, masks and alpha inside a V5 header", 124, 32, 3, 0, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         0xFFFF0000, true},
        {"4 bits with 3 colours used", 40, 4, 0, 3, {}, 0, true},
        {"8 bits, full table", 40, 8, 0, 0, {}, 0, true},
        {"bit fields at 24 bits", 40, 24, 3, 0, {0xFF0000, 0xFF00, 0xFF}, 0xFF0000, false},
        {"bit fields with a gap in the red mask", 40, 32, 3, 0, {0x00F0F000, 0x00000F00, 0x000000FF}, 0, false},
        {"bit fields after a 44-byte header", 44, 32, 3, 0, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0, false},
        {"bit fields cut off by the end of the image", 40, 32, 3, 0, {0x00FF0000}, 0, false},
        {"run-length 8 bits", 40, 8, 1, 0, {}, 0, false},
        {"run-length 4 bits", 40, 4, 2, 0, {}, 0, false},
        {"JPEG inside", 40, 24, 4, 0, {}, 0, false},
        {"PNG inside", 40, 32, 5, 0, {}, 0, false},
        {"more colours used than 4 bits have", 40, 4, 0, 17, {}, 0, false},
    };
    for (const BitmapFields& fields : cases) {
        SCOPED_TRACE(fields.name);
        Bytes image = bitmapFromFields(fields);
        // The helper has already appended pixel rows after the single mask, and those would be
        // taken for the other two. Cutting to 44 bytes removes them.
        if (!fields.masks.empty() && fields.masks.size() < 3)
            image.resize(40 + 4 * fields.masks.size()); // the masks are the last bytes there are
        const Bytes file = iconFile({{{2, 0, fields.bitsPerPixel}, image}});
        const IcoInspection inspection = inspectIcon(file);
        // The decoder gets the bare image, while the listing gets it wrapped in a file with a
        // directory.
        const PictureHandle decoded = readIconBitmap(image);
        EXPECT_EQ(inspection.error == IcoInspectError::none, fields.readable) << "listing";
        EXPECT_EQ(decoded != NoPicture, fields.readable) << "decoder";
        // The checks above do not stop the test, so a failed decode must be kept away from the
        // pixel reads.
        if (fields.readable && decoded != NoPicture) {
            EXPECT_EQ(readPixel(decoded, 1, 1), makeColorRef(255, 0, 0));
            EXPECT_EQ(readAlpha(decoded, 1, 1), 255);
            // The helper adds no spare bytes, so the size worked out from the header must match
            // exactly.
            EXPECT_EQ(inspection.images[0].bytesNeeded, image.size());
        }
        freePicture(decoded);
    }
}

} // namespace
