#include "cli_test_support.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The default icon, bitmaps below 64 pixels and PNG images from 64 up, read
// by three readers we did not write: Pillow, icotool and ImageMagick
// (Debian's python3-pil, icoutils and imagemagick, which
// scripts/install-deps.sh installs). Each must give every image with the
// pixels `extract` gives; Pillow compares them.

namespace {

TEST(CliReaders, PillowIcotoolAndImageMagickReadEveryImageOfTheDefaultIcon)
{
    TempFolder folder;
    writeRgbaPngFile(
        folder.file("logo.png"), 300, 300,
        [](std::int32_t x, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 160); },
        [](std::int32_t x, std::int32_t y) {
            return static_cast<std::uint8_t>((x - 150) * (x - 150) + (y - 150) * (y - 150) < 140 * 140 ? 255 - x / 2 : 0);
        });
    ASSERT_EQ(runCli(folder.path(), {"create", "app.ico", "logo.png"}).status, 0);
    std::filesystem::create_directory(folder.file("ours"));
    std::filesystem::create_directory(folder.file("icotool"));
    ASSERT_EQ(runCli(folder.path(), {"extract", "app.ico", "ours"}).status, 0);
    const CliRun icotool = runProgram(folder.path(), {"/usr/bin/icotool", "--extract", "--output=icotool", "app.ico"});
    ASSERT_EQ(icotool.status, 0) << "run scripts/install-deps.sh: " << icotool.errors;
    const CliRun magick = runProgram(folder.path(), {"/usr/bin/convert-im6.q16", "app.ico", "magick-%d.png"});
    ASSERT_EQ(magick.status, 0) << "run scripts/install-deps.sh: " << magick.errors;

    // One line per image: its size, then whether each reader gave its pixels.
    const CliRun compared = runProgram(folder.path(), {"/usr/bin/python3", "-c", R"py(
import glob
from PIL import Image
def pixels(path):
    return Image.open(path).convert('RGBA').tobytes()
icon = Image.open('app.ico')
sizes = sorted(icon.ico.sizes())
icotool = sorted(glob.glob('icotool/*.png'), key=lambda p: Image.open(p).size)
magick = sorted(glob.glob('magick-*.png'), key=lambda p: Image.open(p).size)
for index, size in enumerate(sizes):
    ours = pixels(glob.glob('ours/app-%d-%dx%d.png' % (index, size[0], size[1]))[0])
    print(size[0], icon.ico.getimage(size).convert('RGBA').tobytes() == ours,
          pixels(icotool[index]) == ours, pixels(magick[index]) == ours)
)py"});
    ASSERT_EQ(compared.status, 0) << compared.errors;
    std::string expected;
    for (const int size : {16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256})
        expected += std::to_string(size) + " True True True\n";
    EXPECT_EQ(compared.out, expected);
}

} // namespace
