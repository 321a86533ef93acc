/*
 * Runs pixmint-cli on SVG files written into a temporary folder and checks its exit status, its
 * messages and the icon it leaves behind. Qt reads the icons back, and the expected pixels come
 * from drawing the same SVG inside the test process with loadSvg and renderSvg, or from a second
 * icon compared byte for byte. The fixture holds the folder and the helpers that write, read and
 * draw; the free functions above it compare sizes and pixels. The tests share no files, because
 * googletest builds a new fixture, and with it a new folder, for each of them.
 */
#include "cli_test_support.h"
#include "picture_writers.h"
#include "qt_icon_images.h"
#include "formats/svg_renderer.h"
#include "support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// SVG pictures given to create: each icon image drawn from the vector at its
// own size, read back by Qt's icon reader, which we did not write.

namespace {

// An image that is not square becomes -1, so one comparison with a list of sizes checks the shape
// too: 48 x 48 gives 48, 48 x 47 gives -1.
std::vector<int> edgesOf(const std::vector<QImage>& images)
{
    std::vector<int> edges;
    for (const QImage& image : images)
        edges.push_back(image.width() == image.height() ? image.width() : -1);
    return edges;
}

// The alpha plane holds one byte per pixel, row after row, so in a raster 48 wide the pixel (2, 1)
// is at 1 * 48 + 2 = 50. The point must lie inside the raster.
std::uint8_t alphaAt(const PictureRaster& raster, std::int32_t x, std::int32_t y)
{
    return raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) + static_cast<std::size_t>(x)];
}

// The largest difference of any channel between Qt's image and a drawing;
// the colour of a fully transparent pixel does not count.
int largestDifference(const QImage& image, const PictureRaster& drawn)
{
    // The ASSERT macros need a void function, so a wrong size is recorded here and the loops then
    // keep to the area both pictures cover.
    EXPECT_EQ(image.width(), drawn.width);
    EXPECT_EQ(image.height(), drawn.height);
    int largest = 0;
    for (std::int32_t y = 0; y < std::min(image.height(), drawn.height); ++y) {
        for (std::int32_t x = 0; x < std::min(image.width(), drawn.width); ++x) {
            const QRgb read = image.pixel(x, y);
            const std::uint8_t* rgb = drawn.pixel(x, y);
            const int alpha = alphaAt(drawn, x, y);
            // Alpha is compared before clear pixels are skipped, so a pixel that is clear in the
            // drawing but has alpha 30 in the icon still counts as a difference of 30.
            largest = std::max(largest, std::abs(qAlpha(read) - alpha));
            if (alpha == 0)
                continue;
            largest = std::max({largest, std::abs(qRed(read) - rgb[0]), std::abs(qGreen(read) - rgb[1]),
                                std::abs(qBlue(read) - rgb[2])});
        }
    }
    return largest;
}

// A logo with every kind of pixel: a gradient fading out, a stroke, a
// half-transparent shape on a clear background.
const char* const SquareLogo = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#1e90ff"/><stop offset="1" stop-color="#ff6347" stop-opacity="0.4"/></linearGradient>
  </defs>
  <circle cx="24" cy="24" r="20" fill="url(#sky)" stroke="#203040" stroke-width="2"/>
  <path d="M10 30 L24 8 L38 30 Z" fill="#f5deb3" fill-opacity="0.6"/>
</svg>)svg";

// 100 x 60, filled wholly with one colour.
std::string wideSvg(const char* color)
{
    // There is no width or height on the root, so the proportions come from the viewBox alone.
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 60"><rect width="100" height="60" fill=")") +
           color + R"("/></svg>)";
}

class CliSvgTest : public testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so without the library these tests count
    // as skipped and not as failed.
    void SetUp() override
    {
        if (!svgLibraryAvailable())
            GTEST_SKIP() << "librsvg is missing: run scripts/install-deps.sh";
    }

    void write(const std::string& name, const std::string& svg) { writeFileBytes(folder.file(name), {svg.begin(), svg.end()}); }
    std::vector<QImage> iconRead(const std::string& name) const { return qtImagesOf(readFileBytes(folder.file(name))); }
    // The expected picture, drawn in this process from the same file the program reads. The
    // default fit is pad, so a test that uses another fit must pass it. A failed load or drawing
    // is recorded, but does not stop the caller.
    PictureRaster drawn(const std::string& name, std::int32_t edge, FitRule fit = FitRule::pad) const
    {
        const SvgLoad load = loadSvg(readFileBytes(folder.file(name)), folder.file(name));
        EXPECT_EQ(load.status, SvgStatus::ok);
        SvgRender render = renderSvg(load.document, edge, fit);
        EXPECT_EQ(render.status, SvgStatus::ok);
        // A member of a local is not moved by a plain return; without std::move the raster would
        // be copied.
        return std::move(render.raster);
    }

    TempFolder folder;
};

TEST_F(CliSvgTest, ASvgLogoGivesEverySizeWindowsAsksForEachDrawnAtItsSize)
{
    write("logo.svg", SquareLogo);
    const CliRun run = runCli(folder.path(), {"create", "app.ico", "logo.svg"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<QImage> images = iconRead("app.ico");
    // No --size is given, so this is the default list for an SVG. The ASSERT matters because each
    // width found is then used as the edge to draw at.
    ASSERT_EQ(edgesOf(images), (std::vector<int>{16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}));
    for (const QImage& image : images) {
        SCOPED_TRACE(image.width());
        EXPECT_LE(largestDifference(image, drawn("logo.svg", image.width())), 1);
    }
}

TEST_F(CliSvgTest, AWideSvgIsPaddedWithTransparentBands)
{
    write("wide.svg", wideSvg("#1428dc"));
    const CliRun run = runCli(folder.path(), {"create", "app.ico", "--size", "32,256", "wide.svg"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<QImage> images = iconRead("app.ico");
    ASSERT_EQ(edgesOf(images), (std::vector<int>{32, 256}));
    // At 256 the drawing is 256 x 154, centred: 51 clear rows above and below.
    const QImage& large = images.back();
    // The left, middle and right columns show that the bands and the drawing run over the whole
    // width. 256 * 60 / 100 = 153.6 becomes 154 rows, so the drawing fills rows 51 to 51 + 154 - 1
    // = 204.
    for (const int x : {0, 128, 255}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(qAlpha(large.pixel(x, 50)), 0) << "the band above";
        EXPECT_EQ(large.pixel(x, 51), QColor(0x14, 0x28, 0xdc).rgba()) << "the drawing's top row";
        EXPECT_EQ(large.pixel(x, 204), QColor(0x14, 0x28, 0xdc).rgba()) << "the drawing's bottom row";
        EXPECT_EQ(qAlpha(large.pixel(x, 205)), 0) << "the band below";
    }
    // At 32 no rows are spelled out; the padded drawing made in this process says where the bands
    // lie.
    EXPECT_LE(largestDifference(images.front(), drawn("wide.svg", 32)), 1);
}

TEST_F(CliSvgTest, EachSvgGivesItsOwnSizes)
{
    write("small.svg", wideSvg("#ff0000"));
    write("logo.svg", SquareLogo);
    // Options count for the picture that follows them: stretch with 16 and 24 belongs to
    // small.svg, pad with 32, 48 and 256 to logo.svg.
    const CliRun run = runCli(folder.path(), {"create", "app.ico", "--fit", "stretch", "--size", "16,24", "small.svg",
                                              "--fit", "pad", "--size", "32,48,256", "logo.svg"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<QImage> images = iconRead("app.ico");
    ASSERT_EQ(edgesOf(images), (std::vector<int>{16, 24, 32, 48, 256}));
    // The first two images come from small.svg. Stretched, the 100 x 60 rectangle reaches opposite
    // corners of the square; padded, those corners would be clear.
    for (const QImage& image : {images[0], images[1]})
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
            EXPECT_EQ(image.pixel(corner), QColor(255, 0, 0).rgba()) << image.width();
    // From index 2 on the images come from logo.svg, which is drawn with the default pad.
    for (std::size_t i = 2; i < images.size(); ++i)
        EXPECT_LE(largestDifference(images[i], drawn("logo.svg", images[i].width())), 1) << images[i].width();
}

// At 1-24 bits a drawing is treated exactly as a raster picture of its size:
// the same icon as from a PNG of the same drawing, the same notice.
TEST_F(CliSvgTest, AClassicDepthGivesWhatTheSameDrawingAsAPictureGives)
{
    write("logo.svg", SquareLogo);
    const PictureRaster drawing = drawn("logo.svg", 48);
    // The PNG is made at 48 x 48, the very size asked for below, so no scaling can make the two
    // icons differ.
    writeRgbaPngFile(
        folder.file("logo.png"), 48, 48,
        [&](std::int32_t x, std::int32_t y) {
            const std::uint8_t* rgb = drawing.pixel(x, y);
            return makeColorRef(rgb[0], rgb[1], rgb[2]);
        },
        [&](std::int32_t x, std::int32_t y) { return alphaAt(drawing, x, y); });
    const std::vector<std::vector<std::string>> optionSets = {
        {"--depth", "8"}, {"--depth", "4"}, {"--depth", "24", "--transparent", "alpha"}, {"--depth", "8", "--no-reduce"}};
    for (const std::vector<std::string>& options : optionSets) {
        // Adding the third option tells the two runs at depth 8 apart: the traces read "8", "4",
        // "24 --transparent" and "8 --no-reduce".
        SCOPED_TRACE(options[1] + (options.size() > 2 ? " " + options[2] : ""));
        const auto create = [&](const std::string& icon, const std::string& picture) {
            std::vector<std::string> arguments = {"create", icon, "--size", "48"};
            // The options go in before the picture, since they apply to the one named after them.
            arguments.insert(arguments.end(), options.begin(), options.end());
            arguments.push_back(picture);
            CliRun run = runCli(folder.path(), arguments);
            EXPECT_EQ(run.status, 0) << run.errors;
            return run;
        };
        const CliRun fromSvg = create("svg.ico", "logo.svg");
        const CliRun fromPng = create("png.ico", "logo.png");
        EXPECT_EQ(readFileBytes(folder.file("svg.ico")), readFileBytes(folder.file("png.ico")));
        std::string pngNotices = fromPng.errors;
        // The notices name the picture, so the name is swapped before comparing. Both names have 8
        // characters, and the loop ends because the new name does not contain the old one.
        for (std::size_t at; (at = pngNotices.find("logo.png")) != std::string::npos;)
            pngNotices.replace(at, 8, "logo.svg");
        EXPECT_EQ(fromSvg.errors, pngNotices);
    }
    // The loop overwrites svg.ico on each pass, so this reads the icon of the last option set,
    // depth 8 with --no-reduce.
    const std::vector<QImage> images = iconRead("svg.ico");
    ASSERT_EQ(edgesOf(images), std::vector<int>{48});
}

TEST_F(CliSvgTest, AnSvgThatCannotBeDrawnIsAClearFailure)
{
    // The rectangle has a size but the root has none, and the size of the content does not stand
    // in for it.
    write("nosize.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)");
    const CliRun run = runCli(folder.path(), {"create", "app.ico", "nosize.svg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "Image could not be loaded: nosize.svg: the SVG file has neither a viewBox nor a width and height\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("app.ico")));
}

TEST_F(CliSvgTest, SvgFilesAreTakenWhateverComesBeforeTheirRoot)
{
    // A licence of 4.9 KB first, plain and compressed: the icon is what the
    // drawing without it gives.
    std::string licence = "<?xml version=\"1.0\"?>\n<!--\n";
    // 80 lines of 61 bytes make 4880, so a look at only the first 4096 bytes would meet no svg
    // element.
    for (int i = 0; i < 80; ++i)
        licence += "Permission is hereby granted, free of charge, to any person.\n";
    licence += "-->\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
    write("logo.svg", SquareLogo);
    write("licensed.svg", licence + SquareLogo);
    writeFileBytes(folder.file("licensed.svgz"), gzipped(licence + SquareLogo));
    ASSERT_EQ(runCli(folder.path(), {"create", "plain.ico", "logo.svg"}).status, 0);
    for (const std::string name : {"licensed.svg", "licensed.svgz"}) {
        SCOPED_TRACE(name);
        const CliRun run = runCli(folder.path(), {"create", "app.ico", name});
        // Both passes write app.ico. Stopping here on a failure keeps the second pass from
        // comparing the icon left by the first.
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(readFileBytes(folder.file("app.ico")), readFileBytes(folder.file("plain.ico")));
    }
}

TEST_F(CliSvgTest, ACompressedSvgCutShortIsDamaged)
{
    std::vector<std::uint8_t> cut = gzipped(SquareLogo);
    // Two thirds keep the gzip header at the start but lose the end of the data and the closing
    // checksum and length.
    cut.resize(cut.size() * 2 / 3);
    writeFileBytes(folder.file("cut.svgz"), cut);
    const CliRun run = runCli(folder.path(), {"create", "app.ico", "cut.svgz"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "Image could not be loaded: cut.svgz: the compressed SVG file is damaged\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("app.ico")));
}

TEST_F(CliSvgTest, AnImageNamingANamedPipeIsLeftOutAtOnce)
{
    // Opening the pipe would wait for a writer for ever; the icon is the
    // drawing without the image, as for an image that is missing.
    const std::string square = R"(<rect x="4" y="4" width="40" height="40" fill="#3465a4"/>)";
    // The two files differ only in the image they name, so any difference between the icons comes
    // from how that name is handled.
    const auto withImage = [&](const std::string& href) {
        return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="48" height="48">)" + square +
            R"(<image width="48" height="48" xlink:href=")" + href + R"("/></svg>)";
    };
    // Nothing ever opens this pipe for writing. Should the program block on it, runCli kills it
    // after a minute and the status is -1.
    ASSERT_EQ(mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
    write("piped.svg", withImage("pipe.png"));
    write("missing.svg", withImage("missing.png"));
    const CliRun piped = runCli(folder.path(), {"create", "piped.ico", "piped.svg"});
    ASSERT_EQ(piped.status, 0) << piped.errors;
    ASSERT_EQ(runCli(folder.path(), {"create", "missing.ico", "missing.svg"}).status, 0);
    EXPECT_EQ(readFileBytes(folder.file("piped.ico")), readFileBytes(folder.file("missing.ico")));
}

TEST_F(CliSvgTest, ACallerIgnoringEndedChildrenGetsTheSameIcon)
{
    // Ignoring SIGCHLD carries over into pixmint-cli, whose drawing child
    // would then be reaped before it could be asked how it ended.
    write("logo.svg", SquareLogo);
    ASSERT_EQ(runCli(folder.path(), {"create", "usual.ico", "logo.svg"}).status, 0);
    // An ignored signal stays ignored across exec, so env can set it for the program alone and
    // leave this process able to wait for its children. The cd is needed because the file names
    // are relative, and the quotes keep a path with spaces whole.
    const std::string command = "cd '" + folder.path().string() + "' && env --ignore-signal=CHLD '" PIXMINT_CLI_PATH "' create ignoring.ico logo.svg";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFileBytes(folder.file("ignoring.ico")), readFileBytes(folder.file("usual.ico")));
}

} // namespace
