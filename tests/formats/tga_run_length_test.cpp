// Run-length TGA rows are decoded one at a time, in display order, from
// packets that run on across the file's rows; what comes out must be the
// whole picture the file describes, reduced as a whole raster would be.
#include "picture_writers.h"
#include "formats/picture_readers.h"
#include "imaging/picture_reducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::uint8_t RunLength = 10;
constexpr std::uint8_t TopDown = 0x20;
constexpr std::uint8_t RightToLeft = 0x10;
constexpr std::uint8_t EightAlphaBits = 0x08;

// Every pixel its own colour: raw packets of up to 128 pixels over many rows.
ColorRef photo(std::int32_t x, std::int32_t y) { return photoLike(x, y); }
// A flat frame four pixels wide at both ends of each row, so a run joins
// the end of every row to the start of the next, with raw packets between.
ColorRef framed(std::int32_t x, std::int32_t y)
{
    return x < 4 || x >= 9 ? makeColorRef(10, 20, 30) : photoLike(x, y);
}
// Bands of flat colour over several rows: runs of 128 start many rows in
// their middle.
ColorRef bands(std::int32_t, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(y / 23 * 40), 99, 7); }
// A pattern that mirrored or flipped alpha would show.
std::uint8_t slopedAlpha(std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x * 5 + y * 3); }

struct Layout {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    PixelPattern pattern;
};

// The picture the file describes, whole: sixteen-bit colours keep five bits
// per channel, and only a 32-bit file with alpha bits has alpha.
PictureRaster shownPicture(const Layout& layout, std::int32_t bits, bool withAlpha)
{
    PictureRaster picture;
    picture.allocate(layout.width, layout.height, withAlpha);
    const std::uint8_t kept = bits == 16 ? 0xF8 : 0xFF;
    for (std::int32_t y = 0; y < layout.height; ++y)
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const ColorRef colour = layout.pattern(x, y);
            std::uint8_t* rgb = picture.pixel(x, y);
            rgb[0] = redOf(colour) & kept;
            rgb[1] = greenOf(colour) & kept;
            rgb[2] = blueOf(colour) & kept;
            if (withAlpha)
                picture.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) + static_cast<std::size_t>(x)] =
                    slopedAlpha(x, y);
        }
    return picture;
}

TEST(TgaRunLength, EveryDepthAndOrientationGivesTheWholePicture)
{
    // Wider or taller than the working edge goes through the reducer.
    const Layout layouts[] = {
        {"photo 13 x 11", 13, 11, photo},
        {"framed 13 x 9", 13, 9, framed},
        {"bands 7 x 100", 7, 100, bands},
        {"photo 1000 x 30, reduced", 1000, 30, photo},
        {"bands 21 x 800, reduced", 21, 800, bands},
    };
    struct Depth {
        std::int32_t bits;
        std::uint8_t alphaBits;
    };
    const Depth depths[] = {{16, 0}, {24, 0}, {32, 0}, {32, EightAlphaBits}};
    for (const Layout& layout : layouts)
        for (const Depth depth : depths)
            for (const std::uint8_t origin : {std::uint8_t{0}, TopDown, RightToLeft, std::uint8_t(TopDown | RightToLeft)})
                for (const AlphaUse use : {AlphaUse::kept, AlphaUse::dropped}) {
                    SCOPED_TRACE(std::string(layout.name) + ", " + std::to_string(depth.bits) + " bits, alpha bits " +
                                 std::to_string(depth.alphaBits) + ", origin " + std::to_string(origin) +
                                 (use == AlphaUse::kept ? ", alpha kept" : ", alpha dropped"));
                    const bool fileAlpha = depth.alphaBits != 0;
                    const std::vector<std::uint8_t> file = writeTga(layout.width, layout.height, depth.bits, layout.pattern, RunLength,
                                                                    static_cast<std::uint8_t>(origin | depth.alphaBits), slopedAlpha);
                    PictureRaster expected = shownPicture(layout, depth.bits, fileAlpha);
                    const bool keepAlpha = use == AlphaUse::kept;
                    const std::int32_t width = std::min(layout.width, WorkingEdge);
                    const std::int32_t height = std::min(layout.height, WorkingEdge);
                    if (width != layout.width || height != layout.height)
                        expected = reduceRaster(expected, width, height, keepAlpha);
                    else if (!keepAlpha)
                        expected.alpha.clear();

                    WorkingOriginal picture(use);
                    ASSERT_EQ(decodeTga(file, picture), PictureStatus::loaded);
                    const PictureRaster decoded = picture.finish();
                    ASSERT_EQ(decoded.width, width);
                    ASSERT_EQ(decoded.height, height);
                    EXPECT_TRUE(decoded.rgb == expected.rgb);
                    EXPECT_TRUE(decoded.alpha == expected.alpha);
                }
}

// A 4 x 3 top-down 24-bit file around the given packet bytes.
std::vector<std::uint8_t> fileOfPackets(const std::vector<std::uint8_t>& packets)
{
    std::vector<std::uint8_t> file = writeTga(4, 3, 24, photo, RunLength, TopDown);
    file.resize(18 + 3); // the header and its three-byte ID
    file.insert(file.end(), packets.begin(), packets.end());
    return file;
}

TEST(TgaRunLength, DamagedFilesAreJudgedBeforeAnyRowGoesOut)
{
    // Three raw pixels, a run of six across all three rows, three raw
    // pixels: the last row is all there is after the run.
    const std::vector<std::uint8_t> whole = {2,    1, 1, 1, 2, 2, 2, 3, 3, 3, // raw 3
                                             0x85, 4, 4, 4,                   // run of 6
                                             2,    5, 5, 5, 6, 6, 6, 7, 7, 7}; // raw 3
    std::vector<std::uint8_t> runPastTheEnd = whole;
    runPastTheEnd[14] = 3; // the last raw packet claims four pixels, one too many
    std::vector<std::uint8_t> runOf128PastTheEnd(whole.begin(), whole.begin() + 14);
    runOf128PastTheEnd.insert(runOf128PastTheEnd.end(), {0xFF, 9, 9, 9});
    std::vector<std::uint8_t> bigPhoto = writeTga(1000, 30, 24, photo, RunLength, 0);
    bigPhoto.pop_back();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        PictureStatus expected;
    };
    const Case cases[] = {
        {"whole", fileOfPackets(whole), PictureStatus::loaded},
        {"with bytes after the last packet", fileOfPackets([&] {
             auto more = whole;
             more.insert(more.end(), {0x81, 8, 8, 8});
             return more;
         }()),
         PictureStatus::loaded},
        {"cut inside the last packet's values", fileOfPackets({whole.begin(), whole.end() - 1}), PictureStatus::damaged},
        {"cut after the last packet's head", fileOfPackets({whole.begin(), whole.begin() + 15}), PictureStatus::damaged},
        {"cut before the last packet", fileOfPackets({whole.begin(), whole.begin() + 14}), PictureStatus::damaged},
        {"raw packet past the last pixel", fileOfPackets(runPastTheEnd), PictureStatus::damaged},
        {"run of 128 past the last pixel", fileOfPackets(runOf128PastTheEnd), PictureStatus::damaged},
        {"1000 x 30 cut by its last byte", bigPhoto, PictureStatus::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingOriginal picture;
        EXPECT_EQ(decodeTga(c.file, picture), c.expected);
        if (c.expected == PictureStatus::damaged) {
            EXPECT_EQ(picture.rowsCommitted(), 0);
            continue;
        }
        const PictureRaster decoded = picture.finish();
        ASSERT_EQ(decoded.rgb.size(), 36u);
        const std::uint8_t rows[3][4] = {{1, 2, 3, 4}, {4, 4, 4, 4}, {4, 5, 6, 7}}; // each pixel's grey level
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(decoded.pixel(x, y)[0], rows[y][x]) << x << ", " << y;
    }
}

} // namespace
