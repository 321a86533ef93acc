// Our cursors read by Windows' own cursor code: user32 under Wine, through
// a small Windows program (windows_probe.c).
#include "windows_reading.h"

#include "cli_test_support.h"
#include "picture_writers.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>

namespace {

// Every pixel differs from its neighbours, and the top left 6 x 6 are
// transparent, so a shifted or flipped image, or a lost mask, shows.
std::uint32_t patternArgb(std::int32_t x, std::int32_t y)
{
    // Both coordinates must be below 6, so the transparent part is a square in one corner. It
    // appears in a different corner after a flip along either axis.
    if (x < 6 && y < 6)
        return 0;
    // The two factors for blue differ, so swapping x and y changes it as well as red and green.
    // Pixel (6, 0) has red 30, green 0 and blue 255 - 18 = 237, which gives 0xFF1E00ED.
    return 0xFF000000u | static_cast<std::uint32_t>((x * 5) % 256) << 16 | static_cast<std::uint32_t>((y * 5) % 256) << 8 |
           static_cast<std::uint32_t>(255 - (x * 3 + y * 2) % 256);
}

std::vector<std::uint32_t> patternPixels(std::int32_t edge)
{
    // The top row comes first and pixel (x, y) is at y * edge + x. pngPixels and the probe's
    // drawings have the same order, so drawingDiffers can compare them index by index.
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < edge; ++y)
        for (std::int32_t x = 0; x < edge; ++x)
            pixels.push_back(patternArgb(x, y));
    return pixels;
}

// The colour of a 0xAARRGGBB pixel as the test pictures' writers take it.
ColorRef colorOf(std::uint32_t argb)
{
    // Each cast keeps the low byte of the shifted value. Alpha is dropped here, so the picture
    // writers take it through a second function.
    return makeColorRef(static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb));
}

void writePatternPng(const std::string& path, std::int32_t edge)
{
    writeRgbaPngFile(
        path, edge, edge, [](std::int32_t x, std::int32_t y) { return colorOf(patternArgb(x, y)); },
        [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(patternArgb(x, y) >> 24); });
}

// A PNG file's pixels as straight 0xAARRGGBB, row by row.
std::vector<std::uint32_t> pngPixels(const std::string& path)
{
    // libpng's simplified reader needs a zeroed structure with its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // An unreadable file gives no pixels. drawingDiffers then reports the mismatch in pixel
    // counts, so a missing picture cannot pass as a match.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return {};
    image.format = PNG_FORMAT_BGRA; // little-endian words of 0xAARRGGBB
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    // The row stride of 0 means tightly packed rows, top row first, which is what the vector was
    // sized for.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
        return {};
    return pixels;
}

// A cursor file of one 32-bit bitmap image written here from the format's
// description, not by our encoder: ICONDIR of type 2, one ICONDIRENTRY
// with the click point in its planes and bit count, a BITMAPINFOHEADER of
// twice the height, BGRA rows bottom up, then the AND mask.
std::vector<std::uint8_t> testWritersCursor(std::int32_t edge, ClickPoint hotspot)
{
    Bytes file;
    const auto edgeBytes = static_cast<std::uint32_t>(edge);
    // Mask rows are padded to whole 32-bit words: an edge of 32 takes 4 bytes, an edge of 48 takes
    // 8 although 6 would hold its bits.
    const std::uint32_t maskRow = (edgeBytes + 31) / 32 * 4;
    // The header, the colour rows and the mask rows. For an edge of 32 that is 40 + 4096 + 128 =
    // 4264 bytes.
    const std::uint32_t imageBytes = 40 + edgeBytes * edgeBytes * 4 + maskRow * edgeBytes;
    file.u16(0), file.u16(2), file.u16(1);
    file.u8(edgeBytes), file.u8(edgeBytes), file.u8(0), file.u8(0);
    file.u16(static_cast<std::uint32_t>(hotspot.x)), file.u16(static_cast<std::uint32_t>(hotspot.y));
    // The image starts right after the 6-byte ICONDIR and its single 16-byte entry, hence at
    // offset 22.
    file.u32(imageBytes), file.u32(22);
    // The height counts the colour rows and the mask rows together, so a 32-pixel cursor states
    // 64.
    file.u32(40), file.u32(edgeBytes), file.u32(2 * edgeBytes), file.u16(1), file.u16(32);
    // Compression, image size, two resolutions and two colour counts may all be zero. Their 24
    // bytes complete the 40-byte header.
    for (int field = 0; field < 6; ++field)
        file.u32(0);
    for (std::int32_t y = edge - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < edge; ++x)
            file.u32(patternArgb(x, y));
    for (std::int32_t y = edge - 1; y >= 0; --y)
        for (std::uint32_t byte = 0; byte < maskRow; ++byte) {
            // The leftmost pixel is the highest bit, and a set bit means transparent. In rows 0 to
            // 5 the first byte is therefore 0xFC, with pixels 0 to 5 set.
            std::uint32_t bits = 0;
            for (std::uint32_t bit = 0; bit < 8; ++bit) {
                const auto x = static_cast<std::int32_t>(byte * 8 + bit);
                // The test against edge leaves the padding bits at zero when the row is wider than
                // the picture.
                if (x < edge && (patternArgb(x, y) >> 24) == 0)
                    bits |= 0x80u >> bit;
            }
            file.u8(bits);
        }
    return file.data;
}

// Tries the comparison itself on files that never pass through our command line tool, so a failure
// here points at the probe or the reading and not at our encoder.
TEST(WindowsCursorReading, ACursorOfTheTestsOwnWriterPassesAndOneWithAWrongClickPointFails)
{
    TempFolder folder;
    writeFileBytes(folder.file("right.cur"), testWritersCursor(32, {9, 4}));
    writeFileBytes(folder.file("wrong.cur"), testWritersCursor(32, {4, 9}));
    // The empty third member is the list of step times. It makes windowsCursorDiffers skip that
    // check, as a still cursor has no delay to compare.
    const ExpectedCursor expected{32, {9, 4}, {}, {patternPixels(32)}};
    EXPECT_EQ(windowsCursorDiffers(folder.path() / "right.cur", expected), "");
    // Both files hold the same pixels and differ only in the click point, so the message must name
    // it and not just be non-empty.
    EXPECT_NE(windowsCursorDiffers(folder.path() / "wrong.cur", expected).find("click point"), std::string::npos);
}

TEST(WindowsCursorReading, APngCursorAt32And48HasItsClickPointRoundedDownAndItsPixels)
{
    TempFolder folder;
    writePatternPng(folder.file("arrow.png"), 48);
    ASSERT_EQ(runCli(folder.path(), {"create", "arrow.cur", "--size", "32,48", "--hotspot", "5,8", "arrow.png"}).status, 0);
    // The 32-pixel image is scaled down from the 48-pixel picture, so its exact pixels are not
    // known in advance. The extracted PNG supplies them.
    ASSERT_EQ(runCli(folder.path(), {"extract", "arrow.cur"}).status, 0);
    // 5.5 and 8.5 times 32/48 are 3.67 and 5.67.
    EXPECT_EQ(windowsCursorDiffers(folder.path() / "arrow.cur", {32, {3, 5}, {}, {pngPixels(folder.file("arrow-0-32x32.png"))}}), "");
    // At 48 the image has the source's own size, so it must match the pattern itself, without
    // going through our extraction.
    EXPECT_EQ(windowsCursorDiffers(folder.path() / "arrow.cur", {48, {5, 8}, {}, {patternPixels(48)}}), "");

    // Stored as PNG, which Windows' code reads in cursors as in icons.
    ASSERT_EQ(runCli(folder.path(), {"create", "png.cur", "--size", "48", "--png", "--hotspot", "5,8", "arrow.png"}).status, 0);
    EXPECT_EQ(windowsCursorDiffers(folder.path() / "png.cur", {48, {5, 8}, {}, {patternPixels(48)}}), "");

    // A classic 8-bit cursor, its colours reduced and its mask from alpha.
    ASSERT_EQ(runCli(folder.path(), {"create", "classic.cur", "--size", "32", "--depth", "8", "--transparent", "alpha",
                                     "--hotspot", "5,8", "arrow.png"})
                  .status,
              0);
    // Reducing to 8 bits changes the colours, so the expected pixels are again the extracted ones
    // and not the pattern.
    ASSERT_EQ(runCli(folder.path(), {"extract", "classic.cur"}).status, 0);
    EXPECT_EQ(windowsCursorDiffers(folder.path() / "classic.cur", {32, {3, 5}, {}, {pngPixels(folder.file("classic-0-32x32.png"))}}), "");
}

TEST(WindowsCursorReading, AnSvgCursorAtTheFiveDefaultSizesHasItsClickPointScaledToEach)
{
    TempFolder folder;
    writeFileBytes(folder.file("pointer.svg"),
                   [] {
                       const std::string svg =
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 64 64">)"
                           R"(<path d="M0 0 L60 30 L30 60 Z" fill="#2060c0" stroke="#ffffff" stroke-width="3"/></svg>)";
                       return std::vector<std::uint8_t>(svg.begin(), svg.end());
                   }());
    // The click point is given in the picture's 32 x 32 size, not in its 64 x 64 viewBox. No
    // --size is passed, which leaves the choice of sizes to the tool.
    ASSERT_EQ(runCli(folder.path(), {"create", "pointer.cur", "--hotspot", "10,20", "pointer.svg"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"extract", "pointer.cur"}).status, 0);
    struct Size {
        std::int32_t edge;
        ClickPoint hotspot; // floor((10.5, 20.5) x edge / 32)
    };
    // The half pixel shows at 64: 10.5 x 2 is 21, where scaling the bare 10 would give 20. The
    // order must also be that of the images in the file, since the index becomes part of the
    // extracted name.
    const Size sizes[] = {{32, {10, 20}}, {48, {15, 30}}, {64, {21, 41}}, {96, {31, 61}}, {128, {42, 82}}};
    for (std::size_t index = 0; index < std::size(sizes); ++index) {
        const Size& size = sizes[index];
        // For the third size this is pointer-2-64x64.png.
        const std::string extracted = "pointer-" + std::to_string(index) + "-" + std::to_string(size.edge) + "x" +
                                      std::to_string(size.edge) + ".png";
        EXPECT_EQ(windowsCursorDiffers(folder.path() / "pointer.cur", {size.edge, size.hotspot, {}, {pngPixels(folder.file(extracted))}}), "");
    }
}

TEST(WindowsCursorReading, AnAnimatedCursorOfFourPicturesShowsEachForItsDelay)
{
    TempFolder folder;
    const std::array<std::uint32_t, 4> colors = {0xFFC02020, 0xFF20C020, 0xFF2020C0, 0xFFC0C020};
    std::vector<std::vector<std::uint32_t>> steps;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Pixels right of the diagonal take the frame's own colour, so frames can be told apart.
        // The others keep the pattern, including part of its transparent corner.
        const auto pixel = [&](std::int32_t x, std::int32_t y) { return x > y ? colors[i] : patternArgb(x, y); };
        writeRgbaPngFile(folder.file("frame" + std::to_string(i) + ".png"), 32, 32,
                         [&](std::int32_t x, std::int32_t y) { return colorOf(pixel(x, y)); },
                         [&](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(pixel(x, y) >> 24); });
        steps.emplace_back();
        for (std::int32_t y = 0; y < 32; ++y)
            for (std::int32_t x = 0; x < 32; ++x)
                steps.back().push_back(pixel(x, y));
    }
    // --delay applies to the pictures named after it, so frame2 and frame3 get 250 ms while the
    // first two keep the default.
    ASSERT_EQ(runCli(folder.path(), {"create", "busy.ani", "--size", "32", "--hotspot", "16,16", "frame0.png", "frame1.png",
                                     "--delay", "250", "frame2.png", "frame3.png"})
                  .status,
              0);
    // 100 ms are 6 jiffies, 250 ms 15.
    EXPECT_EQ(windowsCursorDiffers(folder.path() / "busy.ani", {32, {16, 16}, {6, 6, 15, 15}, steps}), "");
}

TEST(WindowsCursorReading, AnAnimatedCursorOfAnAnimatedWebpHasItsFramesAndDurations)
{
    TempFolder folder;
    // At 60 jiffies a second these are exactly 6, 12 and 21 jiffies, so no rounding enters the
    // comparison.
    const std::array<std::int32_t, 3> milliseconds = {100, 200, 350};
    writeFileBytes(folder.file("spin.webp"),
                   writeAnimatedWebp(
                       32, 32, 3, [](std::int32_t x, std::int32_t y) { return colorOf(patternArgb(x % 32, y)); },
                       [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x < 4 && y < 4 ? 0 : 255); }, milliseconds));
    // Neither a click point nor a size is given: the test expects 0,0 and the animation's own 32
    // pixels.
    ASSERT_EQ(runCli(folder.path(), {"create", "spin.ani", "spin.webp"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"extract", "spin.ani"}).status, 0);
    std::vector<std::vector<std::uint32_t>> steps;
    for (int frame = 0; frame < 3; ++frame)
        steps.push_back(pngPixels(folder.file("spin-" + std::to_string(frame) + "-0-32x32.png")));
    // Each frame of the animation its own, not the first one three times.
    EXPECT_NE(steps[0], steps[1]);
    // Pictures that could not be read would both be empty, hence equal, and fail here too.
    EXPECT_NE(steps[1], steps[2]);
    EXPECT_EQ(windowsCursorDiffers(folder.path() / "spin.ani", {32, {0, 0}, {6, 12, 21}, steps}), "");
}

} // namespace
