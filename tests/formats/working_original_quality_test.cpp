// Icon images made from a large picture's working original (as loaded)
// against icon images made straight from the full picture: at most 2 levels
// apart in any channel, for every icon size.
#include "picture_writers.h"
#include "formats/picture_files.h"
#include "formats/picture_readers.h"
#include "imaging/picture_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace {

constexpr std::int32_t IconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int AllowedLevels = 2;

struct Pixel {
    std::uint8_t red, green, blue, alpha;
};
using Drawing = Pixel (*)(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

// A repeatable grain of -8 to 8 levels.
int grain(std::int32_t x, std::int32_t y)
{
    const auto hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    return static_cast<int>((hash >> 11) % 17) - 8;
}

std::uint8_t level(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

Pixel photo(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    const int across = x * 255 / width;
    const int down = y * 255 / height;
    return {level(across + grain(x, y)), level(down + grain(y, x)), level((across + down) / 2 + 40 + grain(x + 7, y)), 255};
}

Pixel white(bool on) { return on ? Pixel{255, 255, 255, 255} : Pixel{20, 30, 40, 255}; }

Pixel horizontalLines(std::int32_t, std::int32_t y, std::int32_t, std::int32_t) { return white(y % 7 == 3); }
Pixel verticalLines(std::int32_t x, std::int32_t, std::int32_t, std::int32_t) { return white(x % 5 == 1); }
Pixel diagonalLines(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) { return white((x + y) % 9 == 0 || (x + 2 * y) % 13 == 0); }
Pixel checkerboard(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) { return white((x + y) % 2 == 0); }
Pixel checkerboard2(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) { return white((x / 2 + y / 2) % 2 == 0); }

// Dark strokes two pixels wide on paper, in cells of 9 x 14 like letters of
// a small font: an upright, a top and a middle bar, and every other cell a
// bowl on the right.
Pixel text(std::int32_t x, std::int32_t y, std::int32_t, std::int32_t)
{
    const std::int32_t cx = x % 9;
    const std::int32_t cy = y % 14;
    const bool bowl = (x / 9 + y / 14) % 2 == 0 && cx >= 5 && cx < 7 && cy >= 2 && cy < 8;
    const bool stroke = cy < 11 && ((cx >= 1 && cx < 3) || ((cy == 2 || cy == 3 || cy == 6 || cy == 7) && cx >= 1 && cx < 7) || bowl);
    return stroke ? Pixel{10, 10, 30, 255} : Pixel{250, 248, 240, 255};
}

// A drawing seen through a round window with a soft rim; the clear part
// hides colours that must not bleed into the rim.
template <Drawing Inner>
Pixel throughWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    const double dx = (x - width / 2.0) / (width / 2.0);
    const double dy = (y - height / 2.0) / (height / 2.0);
    const double distance = dx * dx + dy * dy;
    Pixel pixel = Inner(x, y, width, height);
    pixel.alpha = level(static_cast<int>((1.0 - distance) * 2000));
    if (pixel.alpha == 0)
        pixel = {255, 0, 255, 0};
    return pixel;
}

PictureRaster draw(Drawing drawing, std::int32_t width, std::int32_t height, bool withAlpha)
{
    PictureRaster raster;
    raster.allocate(width, height, withAlpha);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const Pixel pixel = drawing(x, y, width, height);
            std::uint8_t* rgb = raster.pixel(x, y);
            rgb[0] = pixel.red;
            rgb[1] = pixel.green;
            rgb[2] = pixel.blue;
            if (withAlpha)
                raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    pixel.alpha;
        }
    return raster;
}

// An uncompressed top-down TGA of the raster, 32 bits with alpha or 24.
std::vector<std::uint8_t> tgaOf(const PictureRaster& raster)
{
    const bool withAlpha = !raster.alpha.empty();
    const std::size_t bytesPerPixel = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> file(18 + raster.pixelCount() * bytesPerPixel);
    file[2] = 2;
    file[12] = static_cast<std::uint8_t>(raster.width);
    file[13] = static_cast<std::uint8_t>(raster.width >> 8);
    file[14] = static_cast<std::uint8_t>(raster.height);
    file[15] = static_cast<std::uint8_t>(raster.height >> 8);
    file[16] = static_cast<std::uint8_t>(bytesPerPixel * 8);
    file[17] = static_cast<std::uint8_t>(0x20 | (withAlpha ? 8 : 0));
    std::uint8_t* out = file.data() + 18;
    for (std::size_t i = 0; i < raster.pixelCount(); ++i, out += bytesPerPixel) {
        out[0] = raster.rgb[i * 3 + 2];
        out[1] = raster.rgb[i * 3 + 1];
        out[2] = raster.rgb[i * 3];
        if (withAlpha)
            out[3] = raster.alpha[i];
    }
    return file;
}

// The largest channel difference between the icon images of two pictures,
// over every icon size; alpha counts as a channel, and the colour of a
// pixel only as far as it shows (not at all where both are clear).
int worstIconDifference(PictureHandle full, PictureHandle working)
{
    int worst = 0;
    for (const std::int32_t size : IconSizes) {
        const PictureHandle expected = resizedCopy(full, size, size, ResizeMode::smooth);
        const PictureHandle got = resizedCopy(working, size, size, ResizeMode::smooth);
        EXPECT_TRUE(isValidPicture(expected) && isValidPicture(got));
        for (std::int32_t y = 0; y < size; ++y)
            for (std::int32_t x = 0; x < size; ++x) {
                const int alpha = std::max(readAlpha(expected, x, y), readAlpha(got, x, y));
                const ColorRef a = readPixel(expected, x, y);
                const ColorRef b = readPixel(got, x, y);
                const int colour = std::max({std::abs(redOf(a) - redOf(b)), std::abs(greenOf(a) - greenOf(b)),
                                             std::abs(blueOf(a) - blueOf(b))});
                worst = std::max({worst, std::abs(readAlpha(expected, x, y) - readAlpha(got, x, y)),
                                  (colour * alpha + 254) / 255});
            }
        freePicture(expected);
        freePicture(got);
    }
    return worst;
}

struct Drawn {
    const char* name;
    Drawing drawing;
    bool withAlpha;
};

constexpr Drawn Photo{"photo", photo, false};
constexpr Drawn PhotoThroughWindow{"photo through a soft round window", throughWindow<photo>, true};

constexpr Drawn Drawings[] = {
    Photo,
    {"one-pixel horizontal lines", horizontalLines, false},
    {"one-pixel vertical lines", verticalLines, false},
    {"one-pixel diagonal lines", diagonalLines, false},
    {"one-pixel checkerboard", checkerboard, false},
    {"two-pixel checkerboard", checkerboard2, false},
    {"text", text, false},
    PhotoThroughWindow,
    {"diagonal lines through a soft round window", throughWindow<diagonalLines>, true},
    {"text through a soft round window", throughWindow<text>, true},
};

struct Size {
    std::int32_t width, height;
};

std::string describe(const char* name, Size size)
{
    return std::string(name) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
}

class WorkingOriginalQuality : public testing::Test {
protected:
    void SetUp() override { registerPictureDecoders(); }
    void TearDown() override { freeAllPictures(); }

    // Every drawing at each size, loaded from an uncompressed TGA; returns
    // the largest difference found.
    static int worstOverDrawings(std::span<const Drawn> drawings, std::span<const Size> sizes)
    {
        int worst = 0;
        for (const Size size : sizes)
            for (const Drawn& drawn : drawings) {
                SCOPED_TRACE(describe(drawn.name, size));
                PictureRaster full = draw(drawn.drawing, size.width, size.height, drawn.withAlpha);
                const PictureHandle working = loadPictureFromMemory(tgaOf(full));
                EXPECT_EQ(pictureWidth(working), std::min(size.width, WorkingEdge));
                EXPECT_EQ(pictureHeight(working), std::min(size.height, WorkingEdge));
                const PictureHandle fullPicture = adoptPicture(std::move(full));
                const int difference = worstIconDifference(fullPicture, working);
                EXPECT_LE(difference, AllowedLevels);
                worst = std::max(worst, difference);
                freePicture(working);
                freePicture(fullPicture);
            }
        return worst;
    }
};

// Each box of an icon image covers whole pixels of the working original
// whatever the picture's size, so moderate sizes test the rule as well as
// large ones; the photo is also taken at the size of a camera's.
TEST_F(WorkingOriginalQuality, IconImagesMatchThoseOfTheFullPicture)
{
    const Size sizes[] = {{1200, 900}, {900, 1200}, {1025, 1025}, {5000, 200}};
    const int worst = worstOverDrawings(Drawings, sizes);
    std::printf("largest difference of the icon images: %d levels\n", worst);
}

TEST_F(WorkingOriginalQuality, CameraSizedPhotosMatchTheFullPicture)
{
    const Drawn opaque[] = {Photo};
    const Drawn withAlpha[] = {PhotoThroughWindow};
    const Size across[] = {{4000, 3000}};
    const Size upright[] = {{3000, 4000}};
    const int worst = std::max(worstOverDrawings(opaque, across), worstOverDrawings(withAlpha, upright));
    std::printf("largest difference of the photos' icon images: %d levels\n", worst);
}

// The window drops alpha before anything is averaged: a picture with alpha
// is reduced as the opaque picture it shows.
TEST_F(WorkingOriginalQuality, ColoursAloneMatchTheFullPictureWithoutAlpha)
{
    PictureRaster full = draw(throughWindow<photo>, 1200, 900, true);
    const PictureHandle working = loadPictureFromMemory(tgaOf(full), AlphaUse::dropped);
    ASSERT_TRUE(isValidPicture(working));
    EXPECT_EQ(pictureAlphaData(working), nullptr);
    LargeBuffer().swap(full.alpha);
    const PictureHandle opaque = adoptPicture(std::move(full));
    EXPECT_LE(worstIconDifference(opaque, working), AllowedLevels);
}

// DCT scaling is a low-pass filter, not an area average, so line art stored
// as JPEG (rare, and already blurred by the format) comes out further off
// than photos: 3 levels in this table at half scale, 10 for the same text
// at 4000 x 3000. The scales in between were far worse: at 3/4, text of
// 1025 x 1025 came out 38 levels off, which the 1025 cases would show.
constexpr int AllowedForJpegLineArt = 6;

struct JpegCase {
    const char* name;
    Drawing drawing;
    Size size;
    int allowed;
};

// The colours of a drawing at a size, for a file writer.
PixelPattern coloursOf(Drawing drawing, Size size)
{
    return [drawing, size](std::int32_t x, std::int32_t y) {
        const Pixel pixel = drawing(x, y, size.width, size.height);
        return makeColorRef(pixel.red, pixel.green, pixel.blue);
    };
}

using Reader = PictureStatus (*)(std::span<const std::uint8_t>, WorkingOriginal&);

struct LoadedAgainstFull {
    int difference = 0; // of the icon images, as worstIconDifference
    PictureSize shape;  // as the load tells it
};

// A file of a picture of `size` as loaded (its working original) against
// the same file decoded whole by its reader.
LoadedAgainstFull loadedAgainstFullDecode(const std::vector<std::uint8_t>& file, Reader decode, Size size)
{
    WorkingOriginal fullDecode(AlphaUse::kept, UnlimitedEdge);
    EXPECT_EQ(decode(file, fullDecode), PictureStatus::loaded);
    const PictureHandle full = adoptPicture(fullDecode.finish());
    EXPECT_EQ(pictureWidth(full), size.width);
    const PictureLoad working = loadPictureFromMemoryWithStatus(file);
    EXPECT_EQ(pictureWidth(working.picture), std::min(size.width, WorkingEdge));
    EXPECT_EQ(pictureHeight(working.picture), std::min(size.height, WorkingEdge));
    const LoadedAgainstFull result{worstIconDifference(full, working.picture), working.shape};
    freePicture(full);
    freePicture(working.picture);
    return result;
}

// A JPEG as loaded (decoded at a smaller DCT scale, then reduced) against
// the same file decoded at full size.
TEST_F(WorkingOriginalQuality, ReducedJpegMatchesTheFullDecode)
{
    // 4000 x 3000 and 2048 x 1536 decode at 1/2, 3072 x 3072 at 1/4 (6144 x
    // 6144 at 1/8 gave 2 levels too, but costs the tests too much); 1025 x
    // 1025 and 5000 x 200 need the full scale.
    const JpegCase cases[] = {
        {"photo", photo, {4000, 3000}, AllowedLevels},
        {"photo", photo, {3072, 3072}, AllowedLevels},
        {"photo", photo, {1025, 1025}, AllowedLevels},
        {"photo", photo, {5000, 200}, AllowedLevels},
        {"text", text, {2048, 1536}, AllowedForJpegLineArt},
        {"text", text, {1025, 1025}, AllowedForJpegLineArt},
        {"one-pixel diagonal lines", diagonalLines, {1025, 1025}, AllowedForJpegLineArt},
        {"one-pixel checkerboard", checkerboard, {1536, 2048}, AllowedForJpegLineArt},
        {"two-pixel checkerboard", checkerboard2, {2048, 1536}, AllowedForJpegLineArt},
    };
    int worstPhoto = 0;
    int worstLineArt = 0;
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(describe(c.name, c.size));
        const std::vector<std::uint8_t> file = writeJpeg(c.size.width, c.size.height, coloursOf(c.drawing, c.size), JpegKind::rgb, 90);
        const int difference = loadedAgainstFullDecode(file, decodeJpeg, c.size).difference;
        EXPECT_LE(difference, c.allowed);
        int& worst = c.allowed == AllowedLevels ? worstPhoto : worstLineArt;
        worst = std::max(worst, difference);
    }
    std::printf("largest difference of the JPEG icon images: photos %d levels, line art %d levels\n", worstPhoto,
                worstLineArt);
}

// A large WebP without alpha is scaled by libwebp while it decodes: a lossy
// one as luma and chroma, before they become RGB, a lossless one as RGB.
// Lossy line art comes out 3 and 4 levels off the whole decode in this
// table, photos and lossless pictures within the usual 2.
constexpr int AllowedForLossyWebpLineArt = 4;

// A WebP as loaded against the same file decoded whole, as the JPEG above.
TEST_F(WorkingOriginalQuality, WebpScaledWhileDecodingMatchesTheFullDecode)
{
    struct WebpCase {
        const char* name;
        Drawing drawing;
        Size size;
        bool lossless;
        int allowed;
    };
    // 1536 x 1600 is about the least reduced lossy picture libwebp scales;
    // 5000 x 200 keeps its height. No lossless photo: the photo's grain
    // takes libwebp seconds to encode losslessly even at 800 x 600.
    const WebpCase cases[] = {
        {"lossy photo", photo, {4000, 3000}, false, AllowedLevels},
        {"lossy photo", photo, {1536, 1600}, false, AllowedLevels},
        {"lossy text", text, {2048, 1536}, false, AllowedForLossyWebpLineArt},
        {"lossy one-pixel diagonal lines", diagonalLines, {1536, 2048}, false, AllowedForLossyWebpLineArt},
        {"lossless text", text, {1025, 1025}, true, AllowedLevels},
        {"lossless one-pixel checkerboard", checkerboard, {5000, 200}, true, AllowedLevels},
    };
    int worst = 0;
    for (const WebpCase& c : cases) {
        SCOPED_TRACE(describe(c.name, c.size));
        const std::vector<std::uint8_t> file = writeWebp(c.size.width, c.size.height, coloursOf(c.drawing, c.size), {c.lossless, {}, {}});
        const LoadedAgainstFull loaded = loadedAgainstFullDecode(file, decodeWebp, c.size);
        EXPECT_LE(loaded.difference, c.allowed);
        // The load tells the file's size, not the size libwebp scaled to.
        EXPECT_EQ(loaded.shape.width, c.size.width);
        EXPECT_EQ(loaded.shape.height, c.size.height);
        worst = std::max(worst, loaded.difference);
    }
    std::printf("largest difference of the WebP icon images: %d levels\n", worst);
}

} // namespace
