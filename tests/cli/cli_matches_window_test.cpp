#include "cli_test_support.h"
#include "entries/color_count.h"
#include "entries/icon_entry.h"
#include "entries/picture_loading.h"
#include "icofile/ico_encoder.h"
#include "platform/picture_store.h"
#include "platform/pictures/picture_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WindowChoice {
    std::string picture;
    std::int32_t size; // 0: keep the size the picture gives on loading
    std::int32_t depth;
    std::int32_t transparencyOn;
    ColorRef transparentColor;
    std::int32_t tolerance;
};

// One entry as the window makes it: the loaded picture sets the size, a
// chosen size option replaces it, the scaled copy is made from the source,
// and the control refresh raises the chosen depth to what the colours need.
IconEntry entryTheWindowMakes(const TempFolder& folder, const WindowChoice& choice)
{
    IconEntry entry = newIconEntry();
    entry.sourceImage = loadPictureFile(folder.file(choice.picture));
    EXPECT_TRUE(isValidPicture(entry.sourceImage)) << choice.picture;
    entry.size = choice.size != 0 ? choice.size : sizeForPicture(pictureWidth(entry.sourceImage), pictureHeight(entry.sourceImage));
    entry.scaledImage = makeScaledCopy(entry.sourceImage, entry.size);
    entry.depth = raisedDepth(choice.depth, requiredDepthOf(entry.scaledImage, entry.size));
    entry.transparencyOn = choice.transparencyOn;
    entry.transparentColor = static_cast<std::int32_t>(choice.transparentColor);
    entry.tolerance = choice.tolerance;
    return entry;
}

TEST(CliMatchesWindow, SamePicturesGiveByteIdenticalIcons)
{
    registerPictureDecoders();
    TempFolder folder;
    // Smooth gradients with a few hundred colours, so that scaling averages
    // pixels and the colour count decides the depth.
    writeRgbPng(folder.file("wide.png"), 100, 60, [](std::int32_t x, std::int32_t y) {
        return makeColorRef(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 40);
    });
    writeRgbPng(folder.file("stripes-48.png"), 48, 48, [](std::int32_t x, std::int32_t y) {
        return (x / 6 + y / 6) % 3 == 0 ? makeColorRef(250, 10, 10) : makeColorRef(static_cast<std::uint8_t>(x), 200, 30);
    });

    const std::vector<WindowChoice> choices = {
        {"wide.png", 0, 24, 0, 0, 0},
        {"wide.png", 128, 24, 0, 0, 0},
        {"wide.png", 16, 1, 0, 0, 0},
        {"stripes-48.png", 0, 8, 1, makeColorRef(250, 10, 10), 3},
        {"stripes-48.png", 24, 4, 1, makeColorRef(250, 10, 10), 3},
        {"stripes-48.png", 64, 4, 0, makeColorRef(250, 10, 10), 3},
    };
    std::vector<IconEntry> icon;
    for (const WindowChoice& choice : choices)
        icon.push_back(entryTheWindowMakes(folder, choice));
    const std::vector<std::uint8_t> windowBytes = encodeIcon(icon);
    ASSERT_FALSE(windowBytes.empty());

    const CliRun run = runCli(folder.path(), {"create", "out.ico", "wide.png", "--size", "128", "wide.png", "--size", "16",
                                              "--depth", "1", "wide.png", "--size", "auto", "--depth", "8", "--transparent",
                                              "fa0a0a", "--tolerance", "3", "stripes-48.png", "--size", "24", "--depth", "4",
                                              "stripes-48.png", "--size", "64", "--opaque", "stripes-48.png"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readFileBytes(folder.file("out.ico")), windowBytes);

    for (const IconEntry& entry : icon) {
        freePicture(entry.sourceImage);
        freePicture(entry.scaledImage);
    }
}

} // namespace
