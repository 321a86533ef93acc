#include "cli_test_support.h"
#include "qt_icon_images.h"
#include "support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// What `create` makes when told nothing but the pictures, and icons given as
// pictures; every icon is read back by Qt's icon reader, which we did not
// write.

namespace {

std::vector<int> edgesOf(const std::vector<QImage>& images)
{
    std::vector<int> edges;
    for (const QImage& image : images) {
        EXPECT_EQ(image.width(), image.height());
        edges.push_back(image.width());
    }
    return edges;
}

class CliDefaultsTest : public testing::Test {
protected:
    std::vector<QImage> iconRead(const std::string& name) const { return qtImagesOf(readFileBytes(folder.file(name))); }

    TempFolder folder;
};

const ColorRef blue = makeColorRef(20, 40, 220);
const ColorRef red = makeColorRef(230, 20, 20);

// A wide logo on a clear background: an opaque blue frame 40 pixels deep
// along its edges, so the bands beside it are sharp, and an opaque red disc
// in its middle.
void writeWideLogo(const std::string& path)
{
    writeRgbaPngFile(
        path, 1000, 600,
        [](std::int32_t x, std::int32_t y) {
            const bool frame = x < 40 || y < 40 || x >= 960 || y >= 560;
            return frame ? blue : red;
        },
        [](std::int32_t x, std::int32_t y) -> std::uint8_t {
            const bool frame = x < 40 || y < 40 || x >= 960 || y >= 560;
            const bool disc = (x - 500) * (x - 500) + (y - 300) * (y - 300) < 200 * 200;
            return frame || disc ? 255 : 0;
        });
}

TEST_F(CliDefaultsTest, ALogoAloneGivesEverySizeWindowsAsksForWithItsProportionsKept)
{
    writeWideLogo(folder.file("logo.png"));
    const CliRun run = runCli(folder.path(), {"create", "app.ico", "logo.png"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<QImage> images = iconRead("app.ico");
    EXPECT_EQ(edgesOf(images), (std::vector<int>{16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}));

    // At 256 the logo is 256 x 154 (600 / 1000 of the edge, rounded),
    // centred: 51 clear rows above it and 51 below.
    const QImage& large = images.back();
    ASSERT_EQ(large.width(), 256);
    for (const int x : {0, 128, 255}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(qAlpha(large.pixel(x, 50)), 0) << "the band above";
        EXPECT_EQ(large.pixel(x, 52), QColor(20, 40, 220).rgba()) << "the frame's top";
        EXPECT_EQ(large.pixel(x, 203), QColor(20, 40, 220).rgba()) << "the frame's bottom";
        EXPECT_EQ(qAlpha(large.pixel(x, 205)), 0) << "the band below";
    }
    EXPECT_EQ(large.pixel(128, 128), QColor(230, 20, 20).rgba()) << "the disc in the middle";
    EXPECT_EQ(qAlpha(large.pixel(30, 128)), 0) << "the logo's own clear background";
    // Every size is centred alike: as many clear rows above the logo as below.
    for (const QImage& image : images) {
        SCOPED_TRACE(image.width());
        const auto clearRows = [&](int from, int step) {
            int rows = 0;
            for (int y = from; qAlpha(image.pixel(image.width() / 2, y)) == 0; y += step)
                ++rows;
            return rows;
        };
        const int above = clearRows(0, 1);
        EXPECT_GT(above, 0);
        EXPECT_LE(std::abs(above - clearRows(image.height() - 1, -1)), 1);
    }
}

TEST_F(CliDefaultsTest, FitRulesForAWidePicture)
{
    writeWideLogo(folder.file("logo.png"));
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool cornerClear;    // the top-left pixel of the 32 x 32 image
        bool leftEdgeFramed; // the pixel at (0, 16) is the frame's blue
    };
    const std::vector<Case> cases = {
        {"pad: clear bands above and below", {"--fit", "pad"}, true, true},
        {"stretch: the frame fills the square", {"--fit", "stretch"}, false, true},
        // The middle 600 x 600: the frame's top and bottom stay, its sides
        // are cut off with the overhang.
        {"crop: the middle of the logo fills the square", {"--fit", "crop"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"create", "fit.ico", "--size", "32"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("logo.png");
        const CliRun run = runCli(folder.path(), arguments);
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::vector<QImage> images = iconRead("fit.ico");
        ASSERT_EQ(edgesOf(images), std::vector<int>{32});
        EXPECT_EQ(qAlpha(images[0].pixel(0, 0)) == 0, c.cornerClear);
        EXPECT_EQ(images[0].pixel(0, 16) == QColor(20, 40, 220).rgba(), c.leftEdgeFramed);
        EXPECT_EQ(qAlpha(images[0].pixel(0, 16)) == 0, !c.leftEdgeFramed);
    }
}

TEST_F(CliDefaultsTest, DroppedTransparencyIsToldAndTheWindowsColoursStay)
{
    // One kept whole, one reduced while loading: both must give the colours
    // they give when their alpha is dropped as they are read.
    writeRgbaPngFile(
        folder.file("clear.png"), 40, 40,
        [](std::int32_t x, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6), 90); },
        [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>((x * 13 + y * 5) % 256); });
    writeWideLogo(folder.file("large.png"));
    writeRgbPng(folder.file("opaque.png"), 32, 32, [](std::int32_t x, std::int32_t) { return x < 16 ? red : blue; });

    for (const char* picture : {"clear.png", "large.png"}) {
        SCOPED_TRACE(picture);
        const CliRun told = runCli(folder.path(), {"create", "told.ico", "--size", "auto", "--depth", "24", picture});
        ASSERT_EQ(told.status, 0) << told.errors;
        EXPECT_EQ(told.errors, "Transparency dropped: " + std::string(picture) +
                                   " has transparent pixels, which a 24-bit image without a mask cannot show; add "
                                   "--transparent alpha for a mask, or use --depth 32.\n");
        // --opaque is the choice the window makes, proven byte for byte by
        // the test beside the window.
        const CliRun opaque = runCli(folder.path(), {"create", "opaque.ico", "--size", "auto", "--depth", "24", "--opaque", picture});
        ASSERT_EQ(opaque.status, 0) << opaque.errors;
        EXPECT_EQ(opaque.errors, "") << "dropping it was asked for";
        EXPECT_EQ(readFileBytes(folder.file("told.ico")), readFileBytes(folder.file("opaque.ico")));
    }
    const CliRun masked = runCli(folder.path(), {"create", "masked.ico", "--depth", "8", "--transparent", "alpha", "clear.png"});
    EXPECT_EQ(masked.status, 0) << masked.errors;
    EXPECT_EQ(masked.errors.find("Transparency dropped"), std::string::npos) << masked.errors;
    const CliRun noAlpha = runCli(folder.path(), {"create", "plain.ico", "--depth", "24", "opaque.png"});
    EXPECT_EQ(noAlpha.status, 0);
    EXPECT_EQ(noAlpha.errors, "");
}

// A 16 x 16 picture in `colors` stripes, each of its own colour picked from
// `seed`: different seeds give different pictures.
void writeStripes(const std::string& path, std::int32_t edge, std::int32_t colors, std::int32_t seed)
{
    writeRgbaPngFile(
        path, edge, edge,
        [=](std::int32_t x, std::int32_t) {
            const std::int32_t stripe = x * colors / edge;
            return makeColorRef(static_cast<std::uint8_t>(stripe * 15 + seed), static_cast<std::uint8_t>(seed * 3),
                                static_cast<std::uint8_t>(255 - stripe * 7));
        },
        // A clear corner, which the image's mask keeps.
        [](std::int32_t x, std::int32_t y) -> std::uint8_t { return x < 3 && y < 3 ? 0 : 255; });
}

TEST_F(CliDefaultsTest, AnIconAsPictureKeepsItsSizesAndResamplesTheRestFromItsLargest)
{
    writeStripes(folder.file("a16.png"), 16, 16, 10);
    writeStripes(folder.file("b16.png"), 16, 200, 60);
    writeStripes(folder.file("a32.png"), 32, 16, 110);
    writeStripes(folder.file("b32.png"), 32, 200, 160);
    writeWideLogo(folder.file("logo.png"));
    // The 8-bit images come first, the 4-bit ones after: the depth decides,
    // not the order.
    const CliRun source = runCli(folder.path(), {"create", "old.ico", "--transparent", "alpha", "--size", "16", "--depth", "8",
                                                 "b16.png", "--depth", "4", "a16.png", "--size", "32", "--depth", "8", "b32.png",
                                                 "--depth", "4", "a32.png", "--opaque", "--size", "256", "--depth", "32",
                                                 "logo.png"});
    ASSERT_EQ(source.status, 0) << source.errors;
    const std::vector<QImage> old = iconRead("old.ico");
    ASSERT_EQ(edgesOf(old), (std::vector<int>{16, 16, 32, 32, 256}));

    const CliRun remade = runCli(folder.path(), {"create", "new.ico", "--preset", "minimal", "old.ico"});
    ASSERT_EQ(remade.status, 0) << remade.errors;
    EXPECT_EQ(remade.errors, "");
    const std::vector<QImage> made = iconRead("new.ico");
    ASSERT_EQ(edgesOf(made), (std::vector<int>{16, 24, 32, 48, 256}));
    EXPECT_EQ(made[0], old[0]) << "the 8-bit 16 x 16, its mask as alpha";
    EXPECT_EQ(qAlpha(made[0].pixel(1, 1)), 0);
    EXPECT_EQ(made[2], old[2]) << "the 8-bit 32 x 32";
    EXPECT_EQ(made[4], old[4]) << "the 256 x 256 PNG";

    // The others are the 256 resampled, as from the picture it was made of,
    // which is already square.
    ASSERT_EQ(runCli(folder.path(), {"extract", "old.ico", "."}).status, 0);
    const CliRun reference =
        runCli(folder.path(), {"create", "resampled.ico", "--size", "24,48", "--depth", "32", "old-4-256x256.png"});
    ASSERT_EQ(reference.status, 0) << reference.errors;
    const std::vector<QImage> resampled = iconRead("resampled.ico");
    ASSERT_EQ(edgesOf(resampled), (std::vector<int>{24, 48}));
    EXPECT_EQ(made[1], resampled[0]);
    EXPECT_EQ(made[3], resampled[1]);

    // A cursor stores its images alike; only its type word differs.
    std::vector<std::uint8_t> cursor = readFileBytes(folder.file("old.ico"));
    cursor[2] = 2;
    writeFileBytes(folder.file("old.cur"), cursor);
    const CliRun fromCursor = runCli(folder.path(), {"create", "cursor.ico", "--preset", "minimal", "old.cur"});
    ASSERT_EQ(fromCursor.status, 0) << fromCursor.errors;
    EXPECT_EQ(readFileBytes(folder.file("cursor.ico")), readFileBytes(folder.file("new.ico")));
}

// The icon file at `path` with the compressed data of image `index`, stored
// as PNG, scrambled: its directory and PNG header stay readable, so only
// decoding it shows the damage.
void damagePngImage(const std::string& path, std::size_t index)
{
    std::vector<std::uint8_t> icon = readFileBytes(path);
    const std::size_t entry = 6 + 16 * index;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < 4; ++i)
        offset |= std::size_t{icon[entry + 12 + i]} << (8 * i);
    const std::string idat = "IDAT";
    const auto data = std::search(icon.begin() + static_cast<std::ptrdiff_t>(offset), icon.end(), idat.begin(), idat.end()) + 4;
    ASSERT_LT(data + 40, icon.end());
    for (auto byte = data; byte != data + 40; ++byte)
        *byte ^= 0x5A;
    writeFileBytes(path, icon);
}

// A damaged image of an icon is left out, and the healthy ones give every
// size; only an icon without a healthy image fails, naming what is damaged.
TEST_F(CliDefaultsTest, ADamagedIconImageIsLeftOutAndTheOthersGiveItsSizes)
{
    writeWideLogo(folder.file("logo.png"));
    // A 16 x 16 bitmap and a 256 x 256 PNG; two PNGs; a lone PNG.
    ASSERT_EQ(runCli(folder.path(), {"create", "large-damaged.ico", "--size", "16,256", "--depth", "32", "logo.png"}).status, 0);
    damagePngImage(folder.file("large-damaged.ico"), 1);
    ASSERT_EQ(runCli(folder.path(), {"create", "small-damaged.ico", "--size", "16,256", "--png", "--depth", "32", "logo.png"}).status, 0);
    damagePngImage(folder.file("small-damaged.ico"), 0);
    ASSERT_EQ(runCli(folder.path(), {"create", "all-damaged.ico", "--size", "48,256", "--png", "--depth", "32", "logo.png"}).status, 0);
    damagePngImage(folder.file("all-damaged.ico"), 0);
    damagePngImage(folder.file("all-damaged.ico"), 1);
    ASSERT_EQ(runCli(folder.path(), {"create", "lone.ico", "--size", "256", "--depth", "32", "logo.png"}).status, 0);
    damagePngImage(folder.file("lone.ico"), 0);

    const std::string largeLeftOut = "large-damaged.ico: image 1 (256 x 256, PNG) is damaged and left out.\n";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* icon;
        std::vector<int> edges; // empty: it fails
        std::string errors;
    };
    const Case cases[] = {
        {"its own healthy size", {"--size", "16"}, "large-damaged.ico", {16}, largeLeftOut},
        {"a size resampled from the healthy image", {"--size", "32"}, "large-damaged.ico", {32}, largeLeftOut},
        {"the standard sizes up to the healthy image's", {}, "large-damaged.ico", {16}, largeLeftOut},
        {"a size whose own image is damaged", {"--size", "16"}, "small-damaged.ico", {16},
         "small-damaged.ico: image 0 (16 x 16, PNG) is damaged and left out.\n"},
        {"no healthy image", {"--size", "48"}, "all-damaged.ico", {},
         "Image could not be loaded: all-damaged.ico: image 0 (48 x 48, PNG) is damaged; image 1 (256 x 256, PNG) is damaged\n"},
        {"one damaged image alone", {}, "lone.ico", {}, "Image could not be loaded: lone.ico: image 0 (256 x 256, PNG) is damaged\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder.file("out.ico"));
        std::vector<std::string> arguments = {"create", "out.ico", "--depth", "32"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.icon);
        const CliRun run = runCli(folder.path(), arguments);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(run.status, c.edges.empty() ? 1 : 0);
        if (!c.edges.empty()) {
            EXPECT_EQ(edgesOf(iconRead("out.ico")), c.edges);
        }
    }
}

TEST_F(CliDefaultsTest, AnIconAtAClassicDepthIsMadeFromItsColours)
{
    writeWideLogo(folder.file("logo.png"));
    ASSERT_EQ(runCli(folder.path(), {"create", "old.ico", "--size", "64", "logo.png"}).status, 0);
    const CliRun classic = runCli(folder.path(), {"create", "classic.ico", "--size", "32", "--depth", "24", "old.ico"});
    ASSERT_EQ(classic.status, 0) << classic.errors;
    EXPECT_NE(classic.errors.find("Transparency dropped: old.ico"), std::string::npos) << classic.errors;
    const CliRun opaque = runCli(folder.path(), {"create", "opaque.ico", "--size", "32", "--depth", "24", "--opaque", "old.ico"});
    ASSERT_EQ(opaque.status, 0) << opaque.errors;
    EXPECT_EQ(opaque.errors, "") << "dropping it was asked for";
    EXPECT_EQ(readFileBytes(folder.file("opaque.ico")), readFileBytes(folder.file("classic.ico")));
    const CliRun masked =
        runCli(folder.path(), {"create", "masked.ico", "--size", "32", "--depth", "8", "--transparent", "alpha", "old.ico"});
    ASSERT_EQ(masked.status, 0) << masked.errors;
    const std::vector<QImage> images = iconRead("masked.ico");
    ASSERT_EQ(edgesOf(images), std::vector<int>{32});
    EXPECT_EQ(qAlpha(images[0].pixel(16, 2)), 0) << "the band above the logo is masked";
    EXPECT_EQ(qAlpha(images[0].pixel(16, 16)), 255) << "the disc is not";

    writeFileBytes(folder.file("broken.ico"), {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 1, 0, 0, 22, 0, 0, 0});
    const CliRun broken = runCli(folder.path(), {"create", "out.ico", "broken.ico"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.errors,
              "Image could not be loaded: broken.ico: damaged: image 0 reaches past the end of the file\n");
}

} // namespace
