#include "cli_test_support.h"
#include "icofile/windows_sizes.h"
#include "support/temp_folder.h"
#include "windows_reading.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Windows' own icon code, run under Wine by a small program of ours built
// with mingw-w64 (windows_probe.c), reads the icons `create` makes by
// default: LookupIconIdFromDirectoryEx picks the image for each size, and
// DrawIconEx draws it on black and on white. Built only where Wine and
// mingw-w64 are installed (scripts/install-deps.sh installs them).

namespace {

struct Rgba {
    std::int32_t edge = 0;
    std::vector<std::uint8_t> bytes;
};

Rgba readSquarePng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0 || image.width != image.height)
        return {};
    image.format = PNG_FORMAT_RGBA;
    Rgba rgba{static_cast<std::int32_t>(image.width), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, rgba.bytes.data(), 0, nullptr) == 0)
        return {};
    return rgba;
}

// The largest difference between what Windows drew over `background` (R, G,
// B bytes) and the expected RGBA pixels blended over it.
int largestDifference(const std::vector<std::uint8_t>& drawn, const Rgba& expected, int background)
{
    if (drawn.size() != expected.bytes.size() / 4 * 3)
        return 256;
    int largest = 0;
    for (std::size_t pixel = 0; pixel < drawn.size() / 3; ++pixel) {
        const std::uint8_t* rgba = &expected.bytes[pixel * 4];
        for (std::size_t c = 0; c < 3; ++c) {
            const int over = (rgba[c] * rgba[3] + background * (255 - rgba[3]) + 127) / 255;
            largest = std::max(largest, std::abs(over - drawn[pixel * 3 + c]));
        }
    }
    return largest;
}

class CliWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!windowsProbeBuilt())
            GTEST_SKIP() << "Wine or mingw-w64 was not found when the build was configured; scripts/install-deps.sh "
                            "installs them";
    }

    // Which image Windows takes for each size ("size" -> the edge of the
    // image it took), its drawings left in the folder.
    std::map<std::int32_t, std::int32_t> askWindows(const std::string& icon, std::span<const std::int32_t> sizes) const
    {
        std::vector<std::string> arguments = {"choose", icon, "."};
        for (const std::int32_t size : sizes)
            arguments.push_back(std::to_string(size));
        const CliRun run = runWindowsProbe(folder.path(), arguments);
        EXPECT_EQ(run.status, 0) << run.errors;
        std::map<std::int32_t, std::int32_t> taken;
        std::istringstream lines(run.out);
        for (std::int32_t size = 0, index = 0, width = 0, height = 0; lines >> size >> index >> width >> height;)
            taken[size] = width == height ? width : -1;
        return taken;
    }

    std::vector<std::uint8_t> drawing(std::int32_t size, const char* background) const
    {
        return readFileBytes(folder.file(std::to_string(size) + "-" + background + ".rgb"));
    }

    TempFolder folder;
};

// A logo with soft edges, a gradient and a half-transparent disc.
const char* const Logo = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#1e90ff"/><stop offset="1" stop-color="#ff6347"/></linearGradient></defs>
  <rect x="3" y="3" width="42" height="42" rx="9" fill="url(#g)"/>
  <circle cx="24" cy="24" r="11" fill="#ffffff" fill-opacity="0.6" stroke="#203040" stroke-width="2"/>
</svg>)svg";

TEST_F(CliWindowsTest, WindowsTakesAnImageOfExactlyEachSizeAndDrawsItAsLibrsvgDrawsTheSvg)
{
    writeFileBytes(folder.file("logo.svg"), std::vector<std::uint8_t>(Logo, Logo + std::char_traits<char>::length(Logo)));
    writeRgbaPngFile(
        folder.file("photo.png"), 1024, 1024,
        [](std::int32_t x, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(x / 4), static_cast<std::uint8_t>(y / 4), 90); },
        [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>((x + y) / 8 % 256); });
    ASSERT_EQ(runCli(folder.path(), {"create", "svg.ico", "logo.svg"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "png.ico", "photo.png"}).status, 0);

    for (const char* icon : {"svg.ico", "png.ico"}) {
        SCOPED_TRACE(icon);
        const std::map<std::int32_t, std::int32_t> taken = askWindows(icon, WindowsIconSizes);
        ASSERT_EQ(taken.size(), WindowsIconSizes.size());
        ASSERT_EQ(runCli(folder.path(), {"extract", icon, "."}).status, 0);
        for (std::size_t index = 0; index < WindowsIconSizes.size(); ++index) {
            const std::int32_t size = WindowsIconSizes[index];
            SCOPED_TRACE(size);
            EXPECT_EQ(taken.at(size), size);
            // What the icon holds, and for the SVG what librsvg's own tool
            // draws at that size.
            const std::string stem = std::string(icon).substr(0, 3);
            const std::string sizeText = std::to_string(size);
            const Rgba stored = readSquarePng(folder.file(stem + "-" + std::to_string(index) + "-" + sizeText + "x" + sizeText + ".png"));
            ASSERT_EQ(stored.edge, size);
            EXPECT_LE(largestDifference(drawing(size, "black"), stored, 0), 1);
            EXPECT_LE(largestDifference(drawing(size, "white"), stored, 255), 1);
            if (stem == "svg") {
                ASSERT_EQ(runProgram(folder.path(), {"/usr/bin/rsvg-convert", "-w", sizeText, "-h", sizeText, "logo.svg", "-o",
                                                     "rsvg.png"})
                              .status,
                          0);
                const Rgba librsvg = readSquarePng(folder.file("rsvg.png"));
                EXPECT_LE(largestDifference(drawing(size, "black"), librsvg, 0), 2);
                EXPECT_LE(largestDifference(drawing(size, "white"), librsvg, 255), 2);
            }
        }
    }
}

// The old default sizes give an exact image in 11 of the 21 places and
// scales; the sizes of the set in all of them.
TEST_F(CliWindowsTest, ExactImagesInTheTableOfPlacesOldSizesAgainstTheSet)
{
    writeRgbaPngFile(
        folder.file("logo.png"), 256, 256, [](std::int32_t, std::int32_t) { return makeColorRef(30, 120, 90); },
        [](std::int32_t, std::int32_t) -> std::uint8_t { return 255; });
    ASSERT_EQ(runCli(folder.path(), {"create", "old.ico", "--size", "16,24,32,48,64,128,256", "logo.png"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "new.ico", "logo.png"}).status, 0);
    for (const auto& [icon, exact] : {std::pair{"old.ico", 11}, std::pair{"new.ico", 21}}) {
        SCOPED_TRACE(icon);
        const std::map<std::int32_t, std::int32_t> taken = askWindows(icon, WindowsIconSizes);
        int exactPlaces = 0;
        for (const IconPlace& place : WindowsIconPlaces)
            for (const std::int32_t edge : place.edges)
                exactPlaces += taken.at(edge) == edge ? 1 : 0;
        EXPECT_EQ(exactPlaces, exact);
    }
}

} // namespace
