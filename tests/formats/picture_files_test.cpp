/*
 * Checks what the picture loaders make of valid files: the pixels and alpha of each format, and
 * how the kind of a file is decided. Patterns are functions from a position to a colour; a writer
 * encodes a pattern into file bytes, a loader decodes them, and largestDifference compares the
 * picture with the pattern again. Lossless formats must give a difference of 0, while JPEG and
 * TIFF with alpha get a small allowance. The later tests open files by path, to show that content
 * and not the name decides, and that an opened file stays the one that is read.
 */
#include "picture_writers.h"
#include "formats/picture_files.h"
#include "support/temp_folder.h"
#include "support/picture_alpha.h"
#include "picture_status_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Registering comes first because the loaders depend on the decoders. Freeing everything
// afterwards keeps one test's pictures from reaching the next, and spares the tests from releasing
// handles.
class PictureFiles : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};


// The largest channel difference between a picture and a pattern; -1 when
// the sizes differ or the picture is missing.
int largestDifference(PictureHandle picture, std::int32_t width, std::int32_t height, const PixelPattern& expected)
{
    // Validity is tested first, so the size is asked only of a picture that exists. As -1 would
    // pass an upper limit, callers that allow a difference must also check that the result is not
    // negative.
    if (!isValidPicture(picture) || pictureWidth(picture) != width || pictureHeight(picture) != height)
        return -1;
    int largest = 0;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef got = readPixel(picture, x, y);
            const ColorRef want = expected(x, y);
            // Takes the worst single channel, not a sum: a pixel off by 3 in red and 5 in blue
            // counts as 5.
            largest = std::max({largest, std::abs(redOf(got) - redOf(want)), std::abs(greenOf(got) - greenOf(want)),
                                std::abs(blueOf(got) - blueOf(want))});
        }
    return largest;
}

// Two colours, so that a 1-bit palette holds them. Along the first row the remainders are 0, 3, 1,
// 4, 2, which gives colour, black, colour, black, black.
ColorRef twoColors(std::int32_t x, std::int32_t y) { return (x * 3 + y) % 5 < 2 ? makeColorRef(250, 10, 40) : makeColorRef(0, 0, 0); }
ColorRef sixteenColors(std::int32_t x, std::int32_t y)
{
    // The index runs from 0 to 15, one for each entry of a 4-bit palette. None of the channels
    // overflows a byte: the largest are 15 * 16 = 240, 255 and 15 * 15 = 225.
    const auto i = static_cast<std::uint8_t>((x + 2 * y) % 16);
    return makeColorRef(static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 9), static_cast<std::uint8_t>(i * i));
}
// Repeats every 10 columns and 20 rows, so there are at most 200 colours, which fit the 256
// entries of an 8-bit palette.
ColorRef manyColors(std::int32_t x, std::int32_t y) { return patternColor(x % 10, y % 20); }
// Channels of 0 or 255 survive 5-bit storage exactly whichever way it is widened.
ColorRef fullChannels(std::int32_t x, std::int32_t y)
{
    return makeColorRef((x & 1) ? 255 : 0, (y & 1) ? 255 : 0, ((x + y) % 3 == 0) ? 255 : 0);
}
// Multiples of 8 survive 5-bit storage widened by a shift.
ColorRef fiveBitColors(std::int32_t x, std::int32_t y)
{
    const ColorRef c = patternColor(x, y);
    // Clears the three low bits that 5-bit storage loses: 0xCD becomes 0xC8, which is stored as 25
    // and comes back as 25 * 8 = 200, again 0xC8.
    return makeColorRef(redOf(c) & 0xF8, greenOf(c) & 0xF8, blueOf(c) & 0xF8);
}
// Neighbouring pixels differ by only 4 levels, which JPEG keeps closely. The pattern is meant for
// pictures up to 64 pixels a side; at 64 the product is 256 and wraps to 0, a sharp edge.
ColorRef smooth(std::int32_t x, std::int32_t y)
{
    return makeColorRef(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 128);
}

// Here pixels is what the decoder must return, which may differ from what the writer was given, as
// with the grey PNGs. The alpha flag is the expected answer of pictureHasAlpha.
struct LosslessCase {
    const char* name;
    std::vector<std::uint8_t> file;
    PixelPattern pixels;
    bool alpha;
};

// A complete one-image icon file (16 x 16, 24 bits, with its mask) of
// `type`: 1 an icon, 2 a cursor.
std::vector<std::uint8_t> oneImageIcon(std::uint16_t type)
{
    Bytes icon;
    icon.u16(0);
    icon.u16(type);
    icon.u16(1);
    // Four one-byte fields in one number: stored little-endian it is 10 10 00 00, so width 16,
    // height 16, colour count 0 and the reserved byte 0.
    icon.u32(0x00001010);
    icon.u16(1);
    icon.u16(24);
    // The bytes of the image: a 40-byte header, 16 rows of 48 colour bytes, and 16 mask rows whose
    // 16 bits are padded to 4 bytes, 872 in all.
    icon.u32(40 + 16 * 16 * 3 + 16 * 4);
    // The image follows the 6-byte header and the single 16-byte directory entry.
    icon.u32(22);
    icon.u32(40);
    icon.u32(16);
    // The height in an icon's bitmap header counts the colour rows and the mask rows together,
    // hence twice 16.
    icon.u32(32);
    icon.u16(1);
    icon.u16(24);
    // The six remaining 32-bit fields, from compression to the important colours, complete the
    // 40-byte header.
    for (int i = 0; i < 6; ++i)
        icon.u32(0);
    icon.data.resize(icon.data.size() + 16 * 16 * 3 + 16 * 4, 0x33);
    return icon.data;
}

TEST_F(PictureFiles, LosslessFormatsDecodePixelForPixel)
{
    const std::int32_t w = 19, h = 7; // rows whose length is not a multiple of 4 bytes
    // The numbers are the channels and the bits per channel, and the flag asks for interlacing.
    PngOptions grey{1}, greyAlpha{2}, deep{3, 16}, rgbaInterlaced{4, 8, true};
    // The grey writer is given the coloured pattern, and the file is expected to carry its red
    // channel, which decoding then repeats in all three.
    auto greyPattern = [](std::int32_t x, std::int32_t y) {
        const auto v = redOf(patternColor(x, y));
        return makeColorRef(v, v, v);
    };
    // The last argument of writeTga is the descriptor byte: 0x20 means top-down, 0x10
    // right-to-left, and the low four bits count the alpha bits. So 0x28 has 8 alpha bits, while
    // the 32-bit run-length case with 0x20 has none and must report no alpha, as must the 32-bit
    // bitmap.
    const std::vector<LosslessCase> cases = {
        {"bmp 1 bit", writeBmp(w, h, 1, twoColors), twoColors, false},
        {"bmp 4 bits", writeBmp(w, h, 4, sixteenColors), sixteenColors, false},
        {"bmp 8 bits", writeBmp(w, h, 8, manyColors), manyColors, false},
        {"bmp 16 bits 5-5-5", writeBmp(w, h, 16, fullChannels), fullChannels, false},
        {"bmp 24 bits", writeBmp(w, h, 24, patternColor), patternColor, false},
        {"bmp 32 bits", writeBmp(w, h, 32, patternColor), patternColor, false},
        {"bmp 24 bits top-down", writeBmp(w, h, 24, patternColor, true), patternColor, false},
        {"tga 24 bits bottom-up", writeTga(w, h, 24, patternColor, 2, 0x00), patternColor, false},
        {"tga 32 bits top-down, 8 alpha bits kept", writeTga(w, h, 32, patternColor, 2, 0x28), patternColor, true},
        {"tga 16 bits", writeTga(w, h, 16, fiveBitColors, 2, 0x20), fiveBitColors, false},
        {"tga 24 bits right-to-left", writeTga(w, h, 24, patternColor, 2, 0x10), patternColor, false},
        {"tga run-length 24 bits", writeTga(w, h, 24, sixteenColors, 10, 0x00), sixteenColors, false},
        {"tga run-length 32 bits top-down", writeTga(w, h, 32, twoColors, 10, 0x20), twoColors, false},
        {"png rgb", writePng(w, h, patternColor), patternColor, false},
        {"png 16 bits", writePng(w, h, patternColor, deep), patternColor, false},
        {"png grey", writePng(w, h, patternColor, grey), greyPattern, false},
        {"png grey with alpha", writePng(w, h, patternColor, greyAlpha), greyPattern, true},
        {"png rgba interlaced", writePng(w, h, patternColor, rgbaInterlaced), patternColor, true},
    };
    for (const LosslessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureHandle picture = loadPictureFromMemory(c.file);
        ASSERT_GT(picture, 0);
        // Exactly 0 also rules out the -1 for a picture of the wrong size.
        EXPECT_EQ(largestDifference(picture, w, h, c.pixels), 0);
        EXPECT_EQ(pictureHasAlpha(picture), c.alpha);
    }
}

TEST_F(PictureFiles, PalettePngsExpandAndTakeAlphaFromTheirTransparencyChunk)
{
    // Three colours need at least 2 bits per index, which is why the depths below start there.
    const std::vector<ColorRef> palette = {makeColorRef(1, 2, 3), makeColorRef(200, 100, 0), makeColorRef(9, 99, 199)};
    auto expected = [&](std::int32_t x, std::int32_t y) { return palette[static_cast<std::size_t>((x + y) % 3)]; };
    for (const std::int32_t bits : {2, 4, 8})
        for (const bool transparency : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, tRNS " << transparency);
            // At a width of 11 the 2-bit and 4-bit rows end inside a byte (22 and 44 bits), so the
            // unused bits at a row's end must be skipped.
            const PictureHandle picture = loadPictureFromMemory(writePalettePng(11, 5, bits, palette, transparency));
            EXPECT_EQ(largestDifference(picture, 11, 5, expected), 0);
            // Alpha is read below only once the picture is known to have it.
            ASSERT_EQ(pictureHasAlpha(picture), transparency);
            if (transparency) {
                // Only the first palette entry is made clear, at (0, 0) and (3, 0).
                EXPECT_EQ(readAlpha(picture, 0, 0), 0);
                EXPECT_EQ(readAlpha(picture, 3, 0), 0);
                EXPECT_EQ(readAlpha(picture, 1, 0), 255);
            }
        }
}

TEST_F(PictureFiles, FullyTransparentPngPixelsKeepTheirStoredColours)
{
    PngOptions clear{4};
    // The left four columns are clear and the right four opaque, so each row holds both.
    clear.alphaAt = [](std::int32_t x, std::int32_t) { return static_cast<std::uint8_t>(x < 4 ? 0 : 255); };
    const PictureHandle picture = loadPictureFromMemory(writePng(8, 3, patternColor, clear));
    // Compares the clear pixels too, so a loader that blackened them or multiplied the colours by
    // alpha would fail here.
    EXPECT_EQ(largestDifference(picture, 8, 3, patternColor), 0);
    EXPECT_EQ(readAlpha(picture, 0, 0), 0);
    EXPECT_EQ(readAlpha(picture, 7, 2), 255);
}

TEST_F(PictureFiles, JpegDecodesToRgbFromEveryColourModel)
{
    struct JpegCase {
        const char* name;
        JpegKind kind;
    };
    for (const JpegCase& c : {JpegCase{"rgb", JpegKind::rgb}, JpegCase{"progressive", JpegKind::progressive},
                              JpegCase{"cmyk", JpegKind::cmyk}}) {
        SCOPED_TRACE(c.name);
        const PictureHandle picture = loadPictureFromMemory(writeJpeg(48, 40, smooth, c.kind));
        const int difference = largestDifference(picture, 48, 40, smooth);
        // Needed beside the upper limit, which the -1 for a missing or wrongly sized picture would
        // pass.
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, 6);
    }
    // Grey has a test of its own because its pixels cannot match the coloured pattern: the three
    // channels must be equal and close to the pattern's red, x * 4. At x = 10, values from 36 to
    // 44 pass.
    const PictureHandle grey = loadPictureFromMemory(writeJpeg(16, 16, smooth, JpegKind::grey));
    ASSERT_GT(grey, 0);
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            const ColorRef c = readPixel(grey, x, y);
            ASSERT_EQ(redOf(c), greenOf(c));
            ASSERT_EQ(redOf(c), blueOf(c));
            ASSERT_NEAR(redOf(c), x * 4, 4);
        }
}

TEST_F(PictureFiles, TiffDecodesEveryCompressionButOldJpegAndDeflate)
{
    TempFolder folder;
    struct TiffCase {
        const char* name;
        std::uint16_t compression;
        bool withAlpha;
        bool loads;
    };
    const TiffCase cases[] = {
        {"uncompressed", 1, false, true},
        {"LZW", 5, false, true},
        {"Adobe Deflate (8)", 8, false, true},
        {"PackBits with alpha", 32773, true, true},
        {"Deflate (32946)", 32946, false, false},
    };
    for (const TiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(std::string(c.name) + ".tif");
        writeTiff(path, 13, 9, patternColor, c.compression, c.withAlpha);
        const PictureHandle picture = loadPictureFile(path);
        // A compression that is not supported must fail the load, and there are then no pixels to
        // compare.
        if (!c.loads) {
            EXPECT_EQ(picture, FailedPicture);
            continue;
        }
        // Unassociated alpha comes back with the colours as stored, not
        // darkened; libtiff's premultiplication is undone, which at alpha 16
        // (x = 1) costs up to 8 levels. Clear pixels (x = 0) are black.
        auto expected = [&](std::int32_t x, std::int32_t y) {
            return c.withAlpha && x == 0 ? ColorRef{0} : patternColor(x, y);
        };
        // At alpha 16 a stored step is worth about 255 / 16, or 16 levels, so rounding can cost
        // half of that. A channel of 200 becomes 200 * 16 / 255, rounded to 13, and comes back as
        // 13 * 255 / 16 = 207.
        EXPECT_LE(largestDifference(picture, 13, 9, expected), c.withAlpha ? 8 : 0);
        EXPECT_GE(largestDifference(picture, 13, 9, expected), 0);
        // Holds for the files written without alpha as well: their pictures have an alpha channel
        // too, which reads 255 at the pixel checked below.
        ASSERT_TRUE(pictureHasAlpha(picture));
        EXPECT_EQ(readAlpha(picture, 2, 0), c.withAlpha ? 32 : 255);
    }
}

TEST_F(PictureFiles, TheContentDecidesNeverTheName)
{
    TempFolder folder;
    const std::string pngNamedJpg = folder.file("picture.jpg");
    writeFileBytes(pngNamedJpg, writePng(5, 4, patternColor));
    EXPECT_EQ(largestDifference(loadPictureFile(pngNamedJpg), 5, 4, patternColor), 0);

    const std::string textNamedBmp = folder.file("notes.bmp");
    const std::string text = "Remember to buy milk.\n";
    writeFileBytes(textNamedBmp, {text.begin(), text.end()});
    EXPECT_EQ(loadPictureFile(textNamedBmp), FailedPicture);

    // "BM" followed by what a TGA reader would take: only the bitmap reader
    // may try it, and it fails.
    auto bmThenTga = writeTga(4, 4, 24, patternColor, 2, 0);
    // In a TGA these two bytes are the length of the ID field and the colour map type. The image
    // type in byte 2 stays 2, so the rest still looks like a TGA.
    bmThenTga[0] = 'B';
    bmThenTga[1] = 'M';
    EXPECT_EQ(loadPictureFromMemory(bmThenTga), FailedPicture);

    const std::vector<std::uint8_t> icon = oneImageIcon(1);
    const std::string iconPath = folder.file("app.ico");
    writeFileBytes(iconPath, icon);
    // Shows that the icon reader accepts these bytes, so the refusal below comes from
    // loadPictureFile not taking icons and not from a broken fixture.
    ASSERT_GT(readIconPicture(icon), 0) << "the fixture is a readable icon";
    EXPECT_EQ(loadPictureFile(iconPath), FailedPicture);
}

TEST_F(PictureFiles, EveryKindIsToldOnceFromOneTableOfSignatures)
{
    TempFolder folder;
    const std::string svg = "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    const std::string text = "Remember to buy milk.\n";
    auto bmThenTga = writeTga(4, 4, 24, patternColor, 2, 0);
    bmThenTga[0] = 'B';
    bmThenTga[1] = 'M';
    struct KindCase {
        const char* name;
        std::vector<std::uint8_t> file;
        PictureKind kind;
        // Also the answer expected from the plain loaders further down, which take rasters alone
        // in the same way.
        PictureStatus forTheWindow; // who takes rasters alone
        PictureStatus forAll;
    };
    const KindCase cases[] = {
        {"bitmap", writeBmp(4, 4, 24, patternColor), PictureKind::bmp, PictureStatus::loaded, PictureStatus::loaded},
        {"JPEG", writeJpeg(8, 8, patternColor), PictureKind::jpeg, PictureStatus::loaded, PictureStatus::loaded},
        {"PNG", writePng(4, 4, patternColor), PictureKind::png, PictureStatus::loaded, PictureStatus::loaded},
        {"TGA", writeTga(4, 4, 24, patternColor, 2, 0), PictureKind::tga, PictureStatus::loaded, PictureStatus::loaded},
        {"TIFF", tiffBytes(4, 4, patternColor, 1), PictureKind::tiff, PictureStatus::loaded, PictureStatus::loaded},
        {"WebP", writeWebp(4, 4, patternColor), PictureKind::webp, PictureStatus::loaded, PictureStatus::loaded},
        {"icon", oneImageIcon(1), PictureKind::icon, PictureStatus::notTaken, PictureStatus::loaded},
        // Byte 2 of a cursor is 2, a TGA's image type: the icon row comes first.
        {"cursor", oneImageIcon(2), PictureKind::icon, PictureStatus::notTaken, PictureStatus::loaded},
        {"SVG", {svg.begin(), svg.end()}, PictureKind::svg, PictureStatus::notTaken, PictureStatus::loaded},
        {"text", {text.begin(), text.end()}, PictureKind::unknown, PictureStatus::unknownFormat, PictureStatus::unknownFormat},
        // Its header is judged as a bitmap's, and no other reader is tried.
        {"BM before a TGA", bmThenTga, PictureKind::bmp, PictureStatus::damaged, PictureStatus::damaged},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name has no extension and is the same for each case, so it can give no hint of the
        // kind.
        const std::string path = folder.file("picture");
        writeFileBytes(path, c.file);
        const PictureFile window = openPictureFile(path, PictureKinds::rasters);
        // The kind must be told even when the status is notTaken, as for an icon opened with
        // rasters only.
        EXPECT_EQ(window.kind, c.kind);
        // Comparing the names makes a failure print words instead of bare numbers.
        EXPECT_STREQ(pictureStatusName(window.status), pictureStatusName(c.forTheWindow));
        const PictureFile all = openPictureFile(path, PictureKinds::all);
        EXPECT_EQ(all.kind, c.kind);
        EXPECT_STREQ(pictureStatusName(all.status), pictureStatusName(c.forAll));
        // Loading, from the file or from memory, decides alike.
        const PictureLoad fromFile = loadPictureFileWithStatus(path);
        const PictureLoad fromMemory = loadPictureFromMemoryWithStatus(c.file);
        EXPECT_EQ(fromFile.kind, c.kind);
        EXPECT_EQ(fromMemory.kind, c.kind);
        // An icon or SVG is recognised here but gives no picture, so the kind must match while the
        // handle is not valid.
        EXPECT_EQ(isValidPicture(fromFile.picture), c.forTheWindow == PictureStatus::loaded);
        EXPECT_EQ(isValidPicture(fromMemory.picture), c.forTheWindow == PictureStatus::loaded);
    }
}

// The kind is decided on the opened file, and that file is read: a picture
// replaced under its name after the decision is still read as it was, by
// every pass over it.
TEST_F(PictureFiles, AFileReplacedAfterItsKindIsDecidedIsStillReadAsItWas)
{
    TempFolder folder;
    const std::string path = folder.file("picture");
    // Writes the new bytes beside the old file and renames them over it. Writing to the path
    // directly would change the very file that is open, and the test would prove nothing.
    const auto replace = [&](const std::vector<std::uint8_t>& bytes) {
        writeFileBytes(folder.file("new"), bytes);
        std::filesystem::rename(folder.file("new"), path);
    };
    PngOptions rgba{4};
    writeFileBytes(path, writePng(6, 5, patternColor, rgba));
    PictureFile png = openPictureFile(path, PictureKinds::all);
    // Differs from the PNG in kind, size and colours, so reading it by mistake fails each check
    // below.
    replace(writeBmp(9, 9, 24, twoColors));
    // Decodes the same opened file twice, so the second pass has to begin at the start of the file
    // again and not where the first one stopped.
    for (const AlphaUse alpha : {AlphaUse::kept, AlphaUse::dropped}) {
        const PictureLoad load = decodePictureFile(png, alpha);
        EXPECT_EQ(load.kind, PictureKind::png);
        EXPECT_EQ(largestDifference(load.picture, 6, 5, patternColor), 0);
        EXPECT_EQ(pictureHasAlpha(load.picture), alpha == AlphaUse::kept);
    }

    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    writeFileBytes(path, {svg.begin(), svg.end()});
    // Opened for all kinds, because an SVG is not taken when only rasters are asked for.
    PictureFile drawing = openPictureFile(path, PictureKinds::all);
    replace(writePng(4, 4, patternColor));
    ASSERT_EQ(drawing.kind, PictureKind::svg);
    const FileContents bytes = readPictureFile(drawing, 1000);
    // The whole text is compared, so neither bytes of the PNG now under that name nor a shortened
    // drawing would pass.
    EXPECT_EQ(std::string(bytes.bytes.begin(), bytes.bytes.end()), svg);
}

} // namespace
