#include "cli_test_support.h"
#include "qt_icon_images.h"
#include "support/environment_variable.h"
#include "support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// pixmint-cli on a system where librsvg cannot be used, shown by preloading
// a stand-in that hides it from dlopen: an SVG is a clear failure that
// leaves no icon behind, and every other picture still makes its icon.

namespace {

struct MissingLibrsvg {
    const char* name;
    const char* preload; // LD_PRELOAD for pixmint-cli
};

const MissingLibrsvg Cases[] = {
    {"librsvg not installed", PIXMINT_LIBRSVG_MISSING},
    {"librsvg without the entry points used", PIXMINT_LIBRSVG_INCOMPLETE},
};

const char* const Message = "Image could not be loaded: logo.svg: SVG pictures need librsvg (Debian package librsvg2-2)\n";
const char* const Logo = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8" fill="#1428dc"/></svg>)";

TEST(CliWithoutLibrsvg, AnSvgFailsClearlyWhileOtherPicturesStillMakeIcons)
{
    for (const MissingLibrsvg& missing : Cases) {
        SCOPED_TRACE(missing.name);
        TempFolder folder;
        writeFileBytes(folder.file("logo.svg"), {Logo, Logo + std::char_traits<char>::length(Logo)});
        writeRgbPng(folder.file("logo.png"), 48, 48, [](std::int32_t x, std::int32_t y) {
            return makeColorRef(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5), 90);
        });
        const EnvironmentVariable preload("LD_PRELOAD", missing.preload);

        const CliRun svg = runCli(folder.path(), {"create", "app.ico", "logo.svg"});
        EXPECT_EQ(svg.status, 1);
        EXPECT_EQ(svg.errors, Message);
        EXPECT_FALSE(std::filesystem::exists(folder.file("app.ico")));

        // The PNG before it loads, yet the icon is not written without the SVG.
        const CliRun both = runCli(folder.path(), {"create", "app.ico", "--size", "16", "logo.png", "--size", "32", "logo.svg"});
        EXPECT_EQ(both.status, 1);
        EXPECT_EQ(both.errors, Message);
        EXPECT_FALSE(std::filesystem::exists(folder.file("app.ico")));

        const CliRun png = runCli(folder.path(), {"create", "app.ico", "logo.png"});
        ASSERT_EQ(png.status, 0) << png.errors;
        EXPECT_EQ(png.errors, "");
        std::vector<int> edges;
        for (const QImage& image : qtImagesOf(readFileBytes(folder.file("app.ico"))))
            edges.push_back(image.width() == image.height() ? image.width() : -1);
        EXPECT_EQ(edges, (std::vector<int>{16, 20, 24, 30, 32, 36, 40, 48}));
    }
}

} // namespace
