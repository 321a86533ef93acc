/*
 * Checks the review sheet by searching for what it must show, without knowing its layout. Each
 * image is extracted from the icon or cursor, drawn by the test itself over both background
 * colours at both scales, and then looked for in the finished sheet at any position. The
 * comparison is exact, so the blending and the click mark computed here must agree with the
 * program to the last unit. Further tests cover the mark for scaled images, files that cannot be
 * read, and icons with too many images for one sheet.
 */
#include "cli_test_support.h"
#include "icofile/ani_listing.h"
#include "imaging/review_sheet.h"
#include "support/byte_fields.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The review sheet, read back with libpng: every image of the icon must be
// found in it pixel for pixel, at 1:1 and as 4 x 4 blocks, over the light
// and the dark taskbar colour.

namespace {

// Four bytes per pixel, top row first, without padding. A width of 0 stands for a file that could
// not be read, so callers check it before they use the bytes.
struct Rgba {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

Rgba readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return {};
    image.format = PNG_FORMAT_RGBA;
    // The size macro reads the format as well as the dimensions, so the format must already be set
    // when this buffer is made.
    Rgba rgba{static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height),
              std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, rgba.bytes.data(), 0, nullptr) == 0)
        return {};
    return rgba;
}

// Puts red in the highest of the three bytes, so 255, 128, 0 becomes 0xFF8000. It reads three
// bytes and ignores the alpha that follows, which makes it usable on both RGB and RGBA data.
std::uint32_t packed(const std::uint8_t* rgb) { return std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2]; }

// What a reader sees of an image drawn over `background` at `scale`: each
// pixel blended by its alpha, then repeated scale x scale times, and where
// a click point is given, the mark around its block as far as it lies on
// the image.
struct Target {
    // Says which image, background and scale is meant, as this is all a failed search can report.
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    std::size_t anchor = 0; // a pixel of a colour rare in the target, where the search starts
    bool found = false;
};

// Builds the picture the sheet should contain, pixel by pixel, and then picks the pixel to search
// by. The image must have been read successfully, as an empty one would give a target without an
// anchor.
Target drawnOver(const Rgba& image, ColorRef background, std::int32_t scale, const std::string& name,
                 std::optional<ClickPoint> clickPoint = std::nullopt)
{
    Target target{name, image.width * scale, image.height * scale, {}, 0, false};
    const std::uint8_t under[3] = {redOf(background), greenOf(background), blueOf(background)};
    for (std::int32_t y = 0; y < target.height; ++y)
        for (std::int32_t x = 0; x < target.width; ++x) {
            // Integer division maps a block of the target back to one source pixel: at scale 4 the
            // columns 8 to 11 all read source column 2.
            const std::uint8_t* pixel = &image.bytes[static_cast<std::size_t>((y / scale) * image.width + x / scale) * 4];
            std::uint8_t over[3];
            // Adding 127 before dividing by 255 rounds to the nearest value. White at alpha 128
            // over black gives (255 * 128 + 127) / 255 = 128.
            for (std::size_t c = 0; c < 3; ++c)
                over[c] = static_cast<std::uint8_t>((pixel[c] * pixel[3] + under[c] * (255 - pixel[3]) + 127) / 255);
            target.pixels.push_back(packed(over));
            if (clickPoint) {
                // The ring lies outside the enlarged block. For click column 3 at scale 4 the
                // block covers columns 12 to 15, and the ring takes ClickMarkWidth columns on
                // either side of it. At click point 0,0 the left and top edges are negative, so
                // just the parts to the right and below appear.
                const std::int32_t left = clickPoint->x * scale - ClickMarkWidth;
                const std::int32_t top = clickPoint->y * scale - ClickMarkWidth;
                const std::int32_t right = (clickPoint->x + 1) * scale + ClickMarkWidth;
                const std::int32_t bottom = (clickPoint->y + 1) * scale + ClickMarkWidth;
                // Inside the outer square but not inside the inner one. The inner square is the
                // clicked pixel's own block, which keeps its colour so it stays visible.
                const bool inRing = x >= left && x < right && y >= top && y < bottom &&
                                    !(x >= left + ClickMarkWidth && x < right - ClickMarkWidth &&
                                      y >= top + ClickMarkWidth && y < bottom - ClickMarkWidth);
                if (inRing)
                    target.pixels.back() = std::uint32_t{redOf(SheetClickMark)} << 16 |
                                           std::uint32_t{greenOf(SheetClickMark)} << 8 | blueOf(SheetClickMark);
            }
        }
    // The rarest colour makes the best starting point, because few places in the sheet will then
    // need a full comparison. On a tie the first such pixel is kept.
    std::map<std::uint32_t, std::size_t> counts;
    for (const std::uint32_t pixel : target.pixels)
        ++counts[pixel];
    for (std::size_t i = 0; i < target.pixels.size(); ++i)
        if (counts[target.pixels[i]] < counts[target.pixels[target.anchor]])
            target.anchor = i;
    return target;
}

// Marks each target found somewhere in the sheet, in one pass over it.
void findInSheet(const Rgba& sheet, std::vector<Target>& targets)
{
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i < sheet.bytes.size(); i += 4)
        pixels.push_back(packed(&sheet.bytes[i]));
    // Several targets can share an anchor colour, hence a multimap. It holds pointers into the
    // vector, which must not grow while the search runs.
    std::multimap<std::uint32_t, Target*> byAnchor;
    for (Target& target : targets)
        byAnchor.emplace(target.pixels[target.anchor], &target);
    // Checks the borders first, since a position worked out from an anchor can lie partly outside
    // the sheet. Signed 64-bit values let it be negative without wrapping around.
    const auto matchesAt = [&](const Target& target, std::int64_t left, std::int64_t top) {
        if (left < 0 || top < 0 || left + target.width > sheet.width || top + target.height > sheet.height)
            return false;
        for (std::int32_t y = 0; y < target.height; ++y)
            for (std::int32_t x = 0; x < target.width; ++x)
                if (pixels[static_cast<std::size_t>((top + y) * sheet.width + left + x)] !=
                    target.pixels[static_cast<std::size_t>(y * target.width + x)])
                    return false;
        return true;
    };
    for (std::int64_t at = 0; at < static_cast<std::int64_t>(pixels.size()); ++at) {
        const auto [first, last] = byAnchor.equal_range(pixels[static_cast<std::size_t>(at)]);
        for (auto it = first; it != last; ++it) {
            Target& target = *it->second;
            const auto anchor = static_cast<std::int64_t>(target.anchor);
            // Steps back from the anchor to the target's top left corner. For a target 64 wide
            // with anchor 130, the anchor is at column 2 of row 2, so the corner lies two columns
            // left and two rows up. Targets already found are not compared again.
            if (!target.found)
                target.found = matchesAt(target, at % sheet.width - anchor % target.width,
                                         at / sheet.width - anchor / target.width);
        }
    }
}

// Looks for the colour anywhere in the sheet and ignores alpha. It also returns false for a sheet
// that could not be read, so a caller that expects false has to check the sheet first.
bool hasColor(const Rgba& sheet, ColorRef color)
{
    const std::uint32_t wanted = std::uint32_t{redOf(color)} << 16 | std::uint32_t{greenOf(color)} << 8 | blueOf(color);
    for (std::size_t i = 0; i < sheet.bytes.size(); i += 4)
        if (packed(&sheet.bytes[i]) == wanted)
            return true;
    return false;
}

// Soft-edged rings of changing colour, so that no two sizes look alike
// and the blending over each background shows; `tint` makes another.
void writeRings(const std::filesystem::path& path, std::uint8_t tint)
{
    writeRgbaPngFile(
        path, 256, 256,
        [tint](std::int32_t x, std::int32_t y) {
            // The sum is cut to 8 bits, so the tint shifts the blue values around the range and
            // two pictures of different tint differ at each pixel.
            return makeColorRef(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>((x ^ y) + tint));
        },
        [](std::int32_t x, std::int32_t y) -> std::uint8_t {
            // Works with the squared distance from the centre. Alpha is 255 in the middle and
            // falls to 255 - 14400 / 64 = 30 at radius 120, beyond which it is 0, so nearly all
            // visible pixels depend on the background.
            const std::int32_t distance = (x - 128) * (x - 128) + (y - 128) * (y - 128);
            return distance > 120 * 120 ? 0 : static_cast<std::uint8_t>(255 - distance / 64);
        });
}

// The paths `extract` wrote, one a line.
std::vector<std::string> extractedPaths(const std::string& out)
{
    std::vector<std::string> paths;
    // Each turn starts just after the previous newline, so the text has to end in one. For two
    // lines of six characters, newline included, the starts are 0 and 6, and 12 ends the loop.
    // Empty output gives an empty list.
    for (std::size_t start = 0; start < out.size(); start = out.find('\n', start) + 1)
        paths.push_back(out.substr(start, out.find('\n', start) - start));
    return paths;
}

TEST(CliSheet, EveryImageIsFoundInTheSheetAtOneToOneAndEnlarged)
{
    TempFolder folder;
    writeRings(folder.file("logo.png"), 0);
    // The logo goes in twice, first at the default sizes and depth, then as one 8-bit image of 16
    // x 16. The icon thus holds two images of the same size that differ in depth, and both have to
    // appear.
    ASSERT_EQ(runCli(folder.path(), {"create", "app.ico", "logo.png", "--size", "16", "--depth", "8", "logo.png"}).status, 0);
    const CliRun sheet = runCli(folder.path(), {"sheet", "app.ico", "sheet.png"});
    ASSERT_EQ(sheet.status, 0) << sheet.errors;
    // Joining the two streams checks in one step that a successful run prints nothing at all.
    EXPECT_EQ(sheet.out + sheet.errors, "");
    const CliRun extract = runCli(folder.path(), {"extract", "app.ico", "."});
    ASSERT_EQ(extract.status, 0) << extract.errors;

    std::vector<Target> targets;
    for (const std::string& path : extractedPaths(extract.out)) {
        const Rgba image = readPng(folder.file(path));
        ASSERT_GT(image.width, 0) << path;
        // Two scales over two backgrounds make four targets for each image, hence the factor 4 in
        // the count below.
        for (const std::int32_t scale : {1, 4}) {
            targets.push_back(drawnOver(image, SheetLight, scale, path + " on light at " + std::to_string(scale)));
            targets.push_back(drawnOver(image, SheetDark, scale, path + " on dark at " + std::to_string(scale)));
        }
    }
    ASSERT_EQ(targets.size(), 15u * 4u) << "the 14 sizes and the 8-bit 16";
    const Rgba drawn = readPng(folder.file("sheet.png"));
    // Also protects the colour check further down, which an unreadable sheet would pass without
    // having been tested.
    ASSERT_GT(drawn.width, 0);
    findInSheet(drawn, targets);
    for (const Target& target : targets)
        EXPECT_TRUE(target.found) << target.name;
    EXPECT_FALSE(hasColor(drawn, SheetScaledMark)) << "every place has its exact size";

    // These seven sizes leave out others from the default set, such as 20 and 40, so the sheet has
    // places that must be filled with a scaled image.
    ASSERT_EQ(runCli(folder.path(), {"create", "old.ico", "--size", "16,24,32,48,64,128,256", "logo.png"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"sheet", "old.ico", "old.png"}).status, 0);
    EXPECT_TRUE(hasColor(readPng(folder.file("old.png")), SheetScaledMark)) << "places that get a scaled image are marked";

    const CliRun notAnIcon = runCli(folder.path(), {"sheet", "logo.png", "none.png"});
    EXPECT_EQ(notAnIcon.status, 1);
    EXPECT_EQ(notAnIcon.errors, "logo.png is not a readable icon file; run 'pixmint-cli info' on it for the reason.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.png")));
}

// Does the same for a cursor and an animated cursor, whose images each have a click point. The
// mark is expected on the enlarged copies, while the copies at 1:1 must stay unmarked.
TEST(CliSheet, ACursorsImagesAreFoundWithTheirClickPointsMarkedWhenEnlarged)
{
    TempFolder folder;
    writeRings(folder.file("logo.png"), 0);
    // The tint sets this picture apart from the first, so a sheet that drew the wrong frame would
    // not match.
    writeRings(folder.file("other.png"), 90);
    ASSERT_EQ(runCli(folder.path(), {"create", "arrow.cur", "--hotspot", "200,60", "logo.png"}).status, 0);
    // Frames of other pictures and other click points, one at the corner.
    ASSERT_EQ(runCli(folder.path(), {"create", "busy.ani", "--size", "32,48", "--hotspot", "90,250", "logo.png", "--hotspot", "0,0",
                                     "other.png"})
                  .status,
              0);
    for (const std::string name : {"arrow.cur", "busy.ani"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> file = readFileBytes(folder.file(name));
        std::vector<ClickPoint> clickPoints; // in the order extract writes the images
        // A plain cursor yields no frames here and is then inspected as a single file. Both
        // branches give a vector by value, which the loop keeps alive while it runs.
        const AniListing animation = listAnimatedCursor(file);
        for (const IcoInspection& frame :
             animation.frames.empty() ? std::vector<IcoInspection>{inspectIcon(file, CursorFiles::taken)} : animation.frames)
            for (const IcoImageFacts& image : frame.images)
                clickPoints.push_back(image.clickPoint);
        const CliRun sheet = runCli(folder.path(), {"sheet", name, "sheet.png"});
        ASSERT_EQ(sheet.status, 0) << sheet.errors;
        const CliRun extract = runCli(folder.path(), {"extract", name, "."});
        ASSERT_EQ(extract.status, 0) << extract.errors;
        const std::vector<std::string> paths = extractedPaths(extract.out);
        // Paths and click points are paired by index below, so their number and order have to
        // agree. The animation has two pictures at two sizes, which makes 4.
        ASSERT_EQ(paths.size(), clickPoints.size());
        ASSERT_EQ(paths.size(), name == "arrow.cur" ? 5u : 4u);

        std::vector<Target> targets;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Rgba image = readPng(folder.file(paths[i]));
            ASSERT_GT(image.width, 0) << paths[i];
            for (const auto& [background, shade] : {std::pair{SheetLight, "light"}, std::pair{SheetDark, "dark"}}) {
                targets.push_back(drawnOver(image, background, 1, paths[i] + " on " + shade + " at 1"));
                targets.push_back(drawnOver(image, background, 4, paths[i] + " on " + shade + " at 4, marked", clickPoints[i]));
            }
        }
        // The sheet file is overwritten in each round, so it is read here, after the run for the
        // current name.
        findInSheet(readPng(folder.file("sheet.png")), targets);
        for (const Target& target : targets)
            EXPECT_TRUE(target.found) << target.name;
    }

    // Taking 100 bytes off the end leaves the beginning intact. The file is still recognised as an
    // animated cursor, as the wording of the message shows, but can no longer be read as one.
    const std::vector<std::uint8_t> animated = readFileBytes(folder.file("busy.ani"));
    writeFileBytes(folder.file("cut.ani"), std::vector<std::uint8_t>(animated.begin(), animated.end() - 100));
    const CliRun cut = runCli(folder.path(), {"sheet", "cut.ani", "cut.png"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.errors, "cut.ani is not a readable animated cursor; run 'pixmint-cli info' on it for the reason.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("cut.png")));
}

// An icon of `count` directory entries that all name the same 256 x 256
// PNG image: a small file that asks for a great many images.
std::vector<std::uint8_t> manyEntries(std::uint16_t count, const std::vector<std::uint8_t>& png)
{
    // Room for the 6-byte header and 16 bytes per entry, all zero to start with. The width and
    // height bytes are left at zero, which the icon format reads as 256.
    std::vector<std::uint8_t> icon(6 + 16 * std::size_t{count}, 0);
    putWord(icon, 2, 1);
    putWord(icon, 4, count);
    for (std::size_t entry = 0; entry < count; ++entry) {
        putWord(icon, 6 + 16 * entry + 4, 1);
        putWord(icon, 6 + 16 * entry + 6, 32);
        putLong(icon, 6 + 16 * entry + 8, static_cast<std::uint32_t>(png.size()));
        // The vector still holds just the directory, so its size is the position where the PNG
        // will start; with 4000 entries that is 6 + 64000 = 64006. The PNG must therefore be
        // appended after the loop.
        putLong(icon, 6 + 16 * entry + 12, static_cast<std::uint32_t>(icon.size()));
    }
    icon.insert(icon.end(), png.begin(), png.end());
    return icon;
}

// Two separate limits are tested: the number of images, and the size of the sheet they would make.
// Both have to stop the run before a file is written.
TEST(CliSheet, AnIconOfMoreImagesThanASheetHoldsIsRefused)
{
    TempFolder folder;
    writeRgbaPngFile(
        folder.file("logo.png"), 256, 256, [](std::int32_t x, std::int32_t y) { return makeColorRef(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0); },
        [](std::int32_t, std::int32_t) -> std::uint8_t { return 255; });
    writeFileBytes(folder.file("many.ico"), manyEntries(4000, readFileBytes(folder.file("logo.png"))));
    // 255 images are within the count limit, so this icon gets as far as the size check. The
    // enlarged copies over two backgrounds alone would take 255 * 256 * 256 * 16 * 2 pixels, about
    // 535 million.
    writeFileBytes(folder.file("tall.ico"), manyEntries(255, readFileBytes(folder.file("logo.png"))));
    const CliRun many = runCli(folder.path(), {"sheet", "many.ico", "many.png"});
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.errors, "many.ico has 4000 images; a sheet shows at most 255.\n");
    // 255 images of 256 x 256 would make a sheet of more than 500 million pixels.
    const CliRun tall = runCli(folder.path(), {"sheet", "tall.ico", "tall.png"});
    EXPECT_EQ(tall.status, 1);
    EXPECT_EQ(tall.errors, "The sheet of tall.ico would be too large to make.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("many.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("tall.png")));
}

} // namespace
