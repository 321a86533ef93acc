// Every reader gives the working original: a picture within the working edge
// exactly as the file has it, a larger one with each longer edge reduced to
// the working edge, byte for byte what resizing the full picture gives.
#include "picture_writers.h"
#include "formats/picture_files.h"
#include "formats/picture_readers.h"
#include "support/picture_alpha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

class WorkingOriginalLoad : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }
};

using Reader = PictureStatus (*)(std::span<const std::uint8_t>, WorkingOriginal&);
using FileMaker = std::function<std::vector<std::uint8_t>(std::int32_t width, std::int32_t height)>;
// The colour a file shows at (x, y) of a width x height picture.
using Shown = ColorRef (*)(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

struct FormatCase {
    const char* name;
    Reader reader;
    FileMaker file;
    Shown shown;
};

ColorRef pattern(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) { return patternColor(x, y); }
ColorRef smallPattern(std::int32_t x, std::int32_t y) { return patternColor(x % 4, y % 4); }
ColorRef smallPatternShown(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) { return smallPattern(x, y); }
// Five bits per channel, widened by a shift.
ColorRef fiveBitPattern(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t)
{
    const ColorRef c = patternColor(x, y);
    return makeColorRef(redOf(c) & 0xF8, greenOf(c) & 0xF8, blueOf(c) & 0xF8);
}
ColorRef patternUpsideDown(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t height)
{
    return patternColor(x, height - 1 - y);
}

const FormatCase Formats[] = {
    {"bitmap, 24 bits, bottom-up", decodeBmp, [](auto w, auto h) { return writeBmp(w, h, 24, patternColor); }, pattern},
    {"bitmap, 32 bits, top-down", decodeBmp, [](auto w, auto h) { return writeBmp(w, h, 32, patternColor, true); }, pattern},
    {"bitmap, 4 bits", decodeBmp, [](auto w, auto h) { return writeBmp(w, h, 4, smallPattern); }, smallPatternShown},
    {"TGA, bottom-up", decodeTga, [](auto w, auto h) { return writeTga(w, h, 24, patternColor, 2, 0x00); }, pattern},
    {"TGA, top-down, right to left", decodeTga, [](auto w, auto h) { return writeTga(w, h, 24, patternColor, 2, 0x30); },
     pattern},
    {"TGA, 32 bits with alpha", decodeTga, [](auto w, auto h) { return writeTga(w, h, 32, patternColor, 2, 0x28); }, pattern},
    {"TGA, 16 bits, right to left", decodeTga, [](auto w, auto h) { return writeTga(w, h, 16, patternColor, 2, 0x10); },
     fiveBitPattern},
    {"TGA, run-length encoded", decodeTga, [](auto w, auto h) { return writeTga(w, h, 24, patternColor, 10, 0x00); }, pattern},
    {"TIFF, LZW strips with alpha", decodeTiff, [](auto w, auto h) { return tiffBytes(w, h, patternColor, 5, true, {}); }, pattern},
    {"TIFF, tiles", decodeTiff, [](auto w, auto h) { return tiffBytes(w, h, patternColor, 1, false, {64, 1}); }, pattern},
    {"TIFF, bottom-up strips", decodeTiff, [](auto w, auto h) { return tiffBytes(w, h, patternColor, 1, false, {0, 4}); }, patternUpsideDown},
    {"PNG with alpha", decodePng,
     [](auto w, auto h) {
         PngOptions options;
         options.channels = 4;
         options.alphaAt = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x * 3 + y); };
         return writePng(w, h, patternColor, options);
     },
     pattern},
};

// The largest channel difference between a picture and what its file
// shows, as far as it shows: a colour divided back from a premultiplied one
// is coarser the clearer its pixel is.
int largestDifferenceFromShown(PictureHandle picture, Shown shown)
{
    const std::int32_t width = pictureWidth(picture);
    const std::int32_t height = pictureHeight(picture);
    int largest = 0;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef got = readPixel(picture, x, y);
            const ColorRef want = shown(x, y, width, height);
            const int difference = std::max({std::abs(redOf(got) - redOf(want)), std::abs(greenOf(got) - greenOf(want)),
                                             std::abs(blueOf(got) - blueOf(want))});
            largest = std::max(largest, (difference * readAlpha(picture, x, y) + 254) / 255);
        }
    return largest;
}

// The picture as the file has it, read whole by the same reader and checked
// against what the file shows.
PictureHandle fullPicture(const FormatCase& format, const std::vector<std::uint8_t>& file)
{
    WorkingOriginal full(AlphaUse::kept, UnlimitedEdge);
    EXPECT_EQ(format.reader(file, full), PictureStatus::loaded);
    const PictureHandle picture = adoptPicture(full.finish());
    EXPECT_LE(largestDifferenceFromShown(picture, format.shown), 1);
    return picture;
}

bool samePixels(PictureHandle a, PictureHandle b)
{
    const std::size_t count = static_cast<std::size_t>(pictureWidth(a)) * static_cast<std::size_t>(pictureHeight(a));
    const bool sameAlpha = pictureHasAlpha(a) == pictureHasAlpha(b) &&
                           (!pictureHasAlpha(a) || std::equal(pictureAlphaData(a), pictureAlphaData(a) + count, pictureAlphaData(b)));
    return pictureWidth(a) == pictureWidth(b) && pictureHeight(a) == pictureHeight(b) && sameAlpha &&
           std::equal(pictureRgbData(a), pictureRgbData(a) + count * 3, pictureRgbData(b));
}

TEST_F(WorkingOriginalLoad, LargerPicturesAreTheFullPictureResized)
{
    struct Size {
        std::int32_t width, height;
    };
    for (const FormatCase& format : Formats)
        for (const Size size : {Size{1000, 31}, Size{29, 801}}) {
            SCOPED_TRACE(std::string(format.name) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            const std::vector<std::uint8_t> file = format.file(size.width, size.height);
            const PictureHandle full = fullPicture(format, file);
            ASSERT_EQ(pictureWidth(full), size.width);
            const std::int32_t width = std::min(size.width, WorkingEdge);
            const std::int32_t height = std::min(size.height, WorkingEdge);
            const PictureHandle expected = resizedCopy(full, width, height, ResizeMode::smooth);
            const PictureHandle loaded = loadPictureFromMemory(file);
            EXPECT_TRUE(samePixels(loaded, expected));
            freePicture(full);
            freePicture(expected);
            freePicture(loaded);
        }
}

TEST_F(WorkingOriginalLoad, PicturesWithinTheWorkingEdgeStayAsTheFileHasThem)
{
    for (const FormatCase& format : Formats) {
        SCOPED_TRACE(format.name);
        const std::vector<std::uint8_t> file = format.file(WorkingEdge, 37);
        const PictureHandle full = fullPicture(format, file);
        WorkingOriginal direct;
        ASSERT_EQ(format.reader(file, direct), PictureStatus::loaded);
        const PictureRaster kept = direct.finish();
        EXPECT_EQ(kept.width, WorkingEdge);
        EXPECT_TRUE(kept.rgb == findPicture(full)->rgb);
        EXPECT_TRUE(kept.alpha == findPicture(full)->alpha);
        freePicture(full);
    }
}

// The window and colour-only command-line images never see alpha: a large
// picture is reduced as the opaque picture it shows, colours unweighted.
TEST_F(WorkingOriginalLoad, DroppedAlphaReducesTheColoursAlone)
{
    for (const FormatCase& format : Formats) {
        SCOPED_TRACE(format.name);
        const std::vector<std::uint8_t> file = format.file(900, 50);
        const PictureHandle full = fullPicture(format, file);
        findPicture(full)->alpha.clear();
        const PictureHandle expected = resizedCopy(full, WorkingEdge, 50, ResizeMode::smooth);
        const PictureHandle loaded = loadPictureFromMemory(file, AlphaUse::dropped);
        EXPECT_FALSE(pictureHasAlpha(loaded));
        EXPECT_TRUE(samePixels(loaded, expected));
    }
}

// JPEG rows come from a smaller DCT scale, so they are not the full
// decode's; what a load keeps is its size, and a JPEG within the working
// edge is decoded unscaled.
TEST_F(WorkingOriginalLoad, JpegIsDecodedSmallerOnlyWhenLarger)
{
    const std::vector<std::uint8_t> within = writeJpeg(WorkingEdge, 500, patternColor, JpegKind::rgb, 90);
    WorkingOriginal full(AlphaUse::kept, UnlimitedEdge);
    ASSERT_EQ(decodeJpeg(within, full), PictureStatus::loaded);
    const PictureRaster fullRaster = full.finish();
    const PictureHandle loaded = loadPictureFromMemory(within);
    ASSERT_TRUE(isValidPicture(loaded));
    EXPECT_TRUE(findPicture(loaded)->rgb == fullRaster.rgb);

    for (const JpegKind kind : {JpegKind::rgb, JpegKind::progressive, JpegKind::grey, JpegKind::cmyk}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const PictureHandle large = loadPictureFromMemory(writeJpeg(2000, 1601, patternColor, kind, 90));
        EXPECT_EQ(pictureWidth(large), WorkingEdge);
        EXPECT_EQ(pictureHeight(large), WorkingEdge);
    }
}

} // namespace

// A run of blank rows committed at once gives the very bytes of the same
// rows written with zeros and committed one by one: reduced or kept whole,
// with alpha kept or dropped, on the caller's thread and on a helper, with
// the run at the top, in the middle and at the bottom.
TEST(WorkingOriginalBlankRows, GiveTheBytesOfZeroRowsCommittedOneByOne)
{
    struct BlankCase {
        const char* name;
        std::int32_t width;
        std::int32_t height;
    };
    const BlankCase cases[] = {
        {"tall and narrow, reduced", 24, 20000},
        {"reduced ten times, each row of the result its own ten", 24, 7680},
        {"wide enough for the helper, reduced", 2000, 1700},
        {"within the working edge", 300, 200},
    };
    const auto fill = [](WorkingOriginal& picture, std::int32_t width, std::int32_t y) {
        std::uint8_t* rgb = picture.rgbRow();
        std::uint8_t* alpha = picture.alphaRow();
        for (std::int32_t x = 0; x < width; ++x) {
            const ColorRef colour = patternColor(x, y);
            rgb[x * 3] = redOf(colour);
            rgb[x * 3 + 1] = greenOf(colour);
            rgb[x * 3 + 2] = blueOf(colour);
            alpha[x] = static_cast<std::uint8_t>(x * 7 + y);
        }
        picture.commitRow();
    };
    for (const BlankCase& c : cases)
        for (const AlphaUse use : {AlphaUse::kept, AlphaUse::dropped})
            for (const ReducerThread thread : {ReducerThread::caller, ReducerThread::helper}) {
                SCOPED_TRACE(testing::Message() << c.name << (use == AlphaUse::kept ? ", alpha kept" : ", alpha dropped")
                                                << (thread == ReducerThread::helper ? ", helper" : ", caller"));
                // Blank above a third, in the middle fifth and below four fifths.
                const auto blank = [&](std::int32_t y) { return y < c.height / 3 || (y >= c.height / 2 && y < c.height * 7 / 10) || y >= c.height * 4 / 5; };
                WorkingOriginal oneByOne(use, WorkingEdge, thread);
                WorkingOriginal atOnce(use, WorkingEdge, thread);
                ASSERT_TRUE(oneByOne.begin(c.width, c.height, true));
                ASSERT_TRUE(atOnce.begin(c.width, c.height, true));
                for (std::int32_t y = 0; y < c.height;) {
                    if (!blank(y)) {
                        fill(oneByOne, c.width, y);
                        fill(atOnce, c.width, y++);
                        continue;
                    }
                    std::int32_t run = 0;
                    for (; y + run < c.height && blank(y + run); ++run) {
                        std::fill_n(oneByOne.rgbRow(), c.width * 3, std::uint8_t{0});
                        std::fill_n(oneByOne.alphaRow(), c.width, std::uint8_t{0});
                        oneByOne.commitRow();
                    }
                    atOnce.commitBlankRows(run);
                    y += run;
                }
                EXPECT_EQ(atOnce.rowsCommitted(), c.height);
                const PictureRaster expected = oneByOne.finish();
                const PictureRaster got = atOnce.finish();
                ASSERT_EQ(got.width, expected.width);
                ASSERT_EQ(got.height, expected.height);
                EXPECT_TRUE(std::equal(got.rgb.begin(), got.rgb.end(), expected.rgb.begin(), expected.rgb.end()));
                EXPECT_TRUE(std::equal(got.alpha.begin(), got.alpha.end(), expected.alpha.begin(), expected.alpha.end()));
                EXPECT_GT(std::count(got.rgb.begin(), got.rgb.end(), 0), 0) << "the blank rows show";
            }
}
