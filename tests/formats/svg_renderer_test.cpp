// SVG pictures drawn by our renderer against librsvg's own command-line
// tool, rsvg-convert, drawing the same file at the same size, and the limits
// on what an SVG may load.
#include "picture_writers.h"
#include "formats/svg_renderer.h"
#include "imaging/picture_store.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// libxml2 (2.9.14) keeps an entity's value when it refuses the billion
// laughs; that leak is the library's, not ours.
extern "C" const char* __lsan_default_suppressions();
// LeakSanitizer finds this function by its name, hence the C linkage and its place outside the
// unnamed namespace. A leak is ignored when a function in its allocation stack matches the
// pattern, here xmlParseEntityValue.
extern "C" const char* __lsan_default_suppressions() { return "leak:xmlParseEntityValue\n"; }

namespace {

// Takes exactly the characters of the text, with no terminating zero, so sizes such as
// MaximumSvgBytes can be exceeded by a known count.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Straight RGBA pixels, as both our renderer and a PNG file hold them.
struct Rgba {
    // The default, 0 x 0 without pixels, is what readPng and librsvgDrawing return on failure.
    // Compared with a real drawing it counts as a difference of 256, so a failed reference cannot
    // pass for a match.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Four bytes a pixel, rows from the top without padding: pixel (x, y) starts at (y * width +
    // x) * 4, its alpha 3 bytes further.
    std::vector<std::uint8_t> pixels;
};

// Weaves the raster's separate colour and alpha planes into one. The raster must have an alpha
// entry for each pixel, as alpha is indexed here without a check.
Rgba rgbaOf(const PictureRaster& raster)
{
    Rgba rgba{raster.width, raster.height, {}};
    for (std::int32_t y = 0; y < raster.height; ++y)
        for (std::int32_t x = 0; x < raster.width; ++x) {
            const std::uint8_t* rgb = raster.pixel(x, y);
            rgba.pixels.insert(rgba.pixels.end(), {rgb[0], rgb[1], rgb[2], raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) + static_cast<std::size_t>(x)]});
        }
    return rgba;
}

Rgba readPng(const std::string& path)
{
    // libpng's simplified reader wants a zeroed structure with its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba rgba;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return rgba;
    // Asks libpng to convert whatever the file stores to 8-bit RGBA. It has to be set before the
    // buffer is sized, because PNG_IMAGE_SIZE counts the channels of this format.
    image.format = PNG_FORMAT_RGBA;
    rgba.width = static_cast<std::int32_t>(image.width);
    rgba.height = static_cast<std::int32_t>(image.height);
    rgba.pixels.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows packed without gaps, and no background is needed because alpha is
    // kept. A file that breaks off here yields the empty Rgba, not a half-filled one.
    if (png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr) == 0)
        return Rgba{};
    return rgba;
}

// What librsvg itself draws, through rsvg-convert with `options`.
Rgba librsvgDrawing(const std::string& svgPath, const std::string& options)
{
    // The reference lies beside the SVG and is overwritten by the next call for the same path, so
    // it is read only after a command that succeeded.
    const std::string pngPath = svgPath + ".reference.png";
    // Quotes keep a path with spaces in one piece for the shell, so a path must hold no single
    // quote. `options` stays unquoted because it has to split into several arguments.
    const std::string command = "rsvg-convert " + options + " -o '" + pngPath + "' '" + svgPath + "'";
    if (std::system(command.c_str()) != 0)
        return Rgba{};
    return readPng(pngPath);
}

// The largest difference of any channel once both are premultiplied, which
// is what is drawn: the colour of a pixel of alpha 1 hardly matters.
int largestPremultipliedDifference(const Rgba& one, const Rgba& other)
{
    // Pictures of different size, or a failed reference, give 256: one more than two channels can
    // differ by, so every upper limit in these tests fails.
    if (one.width != other.width || one.height != other.height || one.pixels.size() != other.pixels.size())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < one.pixels.size(); i += 4)
        for (std::size_t channel = 0; channel < 4; ++channel) {
            // Scales a colour by its alpha, rounded to the nearest level; alpha itself is compared
            // as it is. At alpha 1 a colour of 127 gives (127 + 127) / 255 = 0 and one of 128
            // gives 1, so even black against white differs by just 1 there.
            const auto premultiplied = [&](const Rgba& rgba) {
                const int alpha = rgba.pixels[i + 3];
                return channel == 3 ? alpha : (rgba.pixels[i + channel] * alpha + 127) / 255;
            };
            largest = std::max(largest, std::abs(premultiplied(one) - premultiplied(other)));
        }
    return largest;
}

// The largest alpha step between horizontal neighbours: 255 for an edge
// drawn across whole pixels, a fraction of it for a blurred one.
int edgeContrast(const Rgba& rgba)
{
    int largest = 0;
    for (std::int32_t y = 0; y < rgba.height; ++y)
        for (std::int32_t x = 1; x < rgba.width; ++x) {
            // Index of this pixel's alpha byte. As x starts at 1, going back 4 bytes reaches the
            // left neighbour in the same row and never the end of the row above; a picture one
            // pixel wide has contrast 0.
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.width) + static_cast<std::size_t>(x)) * 4 + 3;
            largest = std::max(largest, std::abs(rgba.pixels[at] - rgba.pixels[at - 4]));
        }
    return largest;
}

std::string repeatedText(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Fixture of the tests that draw from files in a temporary folder. Where rsvg-convert is missing
// all of them are skipped, including those that make no comparison with it; the SvgRecognition and
// SvgRendering tests below do without the fixture and still run.
class SvgRenderer : public testing::Test {
protected:
    void SetUp() override
    {
        // The shell's own lookup: a non-zero exit means the tool is not on the path. Skipping in
        // SetUp keeps the test body from running, where each comparison would otherwise fail
        // against an empty reference.
        if (std::system("command -v rsvg-convert >/dev/null") != 0)
            GTEST_SKIP() << "rsvg-convert is missing: run scripts/install-deps.sh";
    }
    // Frees the pictures a test has adopted into the store, also when an assertion ended it early.
    void TearDown() override { freeAllPictures(); }

    // Returns the path of the written file. A name used again replaces the earlier file, as the
    // loop over units does.
    std::string write(const std::string& name, const std::string& svg)
    {
        writeFileBytes(folder_.file(name), bytesOf(svg));
        return folder_.file(name);
    }
    // Loads and draws in one step. A failed load passes its status on with an empty raster, so
    // callers must check the status before they index the raster. The path goes along with the
    // bytes since relative references start from the SVG's folder.
    static SvgRender render(const std::string& path, std::int32_t edge, FitRule fit = FitRule::pad)
    {
        const SvgLoad load = loadSvg(readFileBytes(path), path);
        return load.status == SvgStatus::ok ? renderSvg(load.document, edge, fit) : SvgRender{load.status, {}};
    }

    TempFolder folder_;
};

// Gradients, a stroke, a half-transparent group and a blur: every kind of
// pixel a logo has.
const char* const SquareLogo = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#1e90ff"/><stop offset="1" stop-color="#ff6347" stop-opacity="0.4"/></linearGradient>
    <filter id="soft"><feGaussianBlur stdDeviation="1.5"/></filter>
  </defs>
  <circle cx="24" cy="24" r="20" fill="url(#sky)" stroke="#203040" stroke-width="2"/>
  <g opacity="0.6"><path d="M10 30 L24 8 L38 30 Z" fill="#f5deb3"/></g>
  <ellipse cx="24" cy="38" rx="12" ry="3" fill="#000" filter="url(#soft)"/>
</svg>)svg";

TEST_F(SvgRenderer, EachSizeIsWhatLibrsvgDrawsAtThatSize)
{
    // One parsed document drawn at every size.
    const std::string path = write("logo.svg", SquareLogo);
    // Loaded once outside the loop, so the test also shows that one drawing leaves the document
    // fit for the next, at another size.
    const SvgLoad load = loadSvg(readFileBytes(path), path);
    ASSERT_EQ(load.status, SvgStatus::ok);
    // Sizes below, at and above the logo's own 48, so both reduction and enlargement of the vector
    // drawing are covered.
    for (const std::int32_t edge : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(edge);
        const SvgRender drawn = renderSvg(load.document, edge, FitRule::pad);
        ASSERT_EQ(drawn.status, SvgStatus::ok);
        const std::string size = std::to_string(edge);
        // The logo is square, so padding adds nothing and a plain width and height describe the
        // same drawing. One level of difference is allowed for rounding.
        EXPECT_LE(largestPremultipliedDifference(rgbaOf(drawn.raster), librsvgDrawing(path, "-w " + size + " -h " + size)), 1);
    }
}

TEST_F(SvgRenderer, SmallSvgIsDrawnSharpAtLargeSizesNotEnlarged)
{
    // Hard vertical edges at whole units: at 256 each lands between pixels
    // 5.33 wide, so a sharp drawing steps by most of 255 somewhere.
    const std::string path = write("small.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48">
      <rect x="6" y="6" width="36" height="36" fill="#336699"/></svg>)");
    const SvgRender drawn = render(path, 256);
    ASSERT_EQ(drawn.status, SvgStatus::ok);
    const Rgba sharp = rgbaOf(drawn.raster);
    EXPECT_LE(largestPremultipliedDifference(sharp, librsvgDrawing(path, "-w 256 -h 256")), 1);

    // Not const, because its raster is moved into the picture store below.
    SvgRender small = render(path, 48);
    ASSERT_EQ(small.status, SvgStatus::ok);
    // The counterexample: the SVG drawn at its own 48 and then enlarged as a bitmap, which is what
    // the renderer must not do. Neither handle is freed here; TearDown does that.
    const PictureHandle enlarged = resizedCopy(adoptPicture(std::move(small.raster)), 256, 256, ResizeMode::smooth);
    ASSERT_TRUE(isValidPicture(enlarged));
    const Rgba blurred = rgbaOf(*findPicture(enlarged));
    // The rectangle's left edge falls at 6 * 256 / 48 = 32 and its right edge at 42 * 256 / 48 =
    // 224, both whole pixels, so alpha steps from 0 to 255 between two neighbours.
    EXPECT_EQ(edgeContrast(sharp), 255);
    EXPECT_LT(edgeContrast(blurred), 160) << "the enlarged 48 is expected to be soft";
    // Guards the comparison itself: were the two drawings nearly alike, matching librsvg would not
    // rule out an enlarged bitmap.
    EXPECT_GE(largestPremultipliedDifference(sharp, blurred), 64);
}

TEST_F(SvgRenderer, WideSvgFillsTheSquareByEachFitRule)
{
    // 2:1, so every placement is in whole pixels at these sizes. The
    // document's own preserveAspectRatio must not pad or cut it a second time.
    const std::string path = write("wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100" preserveAspectRatio="xMinYMin slice">
      <rect width="200" height="100" fill="#ffcc00"/><circle cx="50" cy="50" r="40" fill="#0044aa" fill-opacity="0.7"/>
      <rect x="150" y="10" width="40" height="80" fill="#aa0044"/></svg>)");
    struct Case {
        const char* name;
        FitRule fit;
        std::int32_t edge;
        std::string librsvgOptions;
    };
    // The options spell out each rule's arithmetic for the 2:1 drawing. Pad at 64 draws 64 x 32
    // and leaves (64 - 32) / 2 = 16 rows above it; crop at 64 draws 128 x 64 and shifts it left by
    // (128 - 64) / 2 = 32.
    const std::vector<Case> cases = {
        {"pad at 64: a 64 x 32 band in the middle", FitRule::pad, 64, "-w 64 -h 32 --page-width 64 --page-height 64 --top 16"},
        {"pad at 16", FitRule::pad, 16, "-w 16 -h 8 --page-width 16 --page-height 16 --top 4"},
        {"stretch at 64: squashed sideways", FitRule::stretch, 64, "-w 64 -h 64"},
        {"crop at 64: the middle 64 of a 128 x 64", FitRule::crop, 64, "-w 128 -h 64 --page-width 64 --page-height 64 --left=-32"},
        {"crop at 256", FitRule::crop, 256, "-w 512 -h 256 --page-width 256 --page-height 256 --left=-128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SvgRender drawn = render(path, c.edge, c.fit);
        ASSERT_EQ(drawn.status, SvgStatus::ok);
        EXPECT_LE(largestPremultipliedDifference(rgbaOf(drawn.raster), librsvgDrawing(path, c.librsvgOptions)), 1);
    }
    const SvgRender padded = render(path, 64, FitRule::pad);
    EXPECT_EQ(padded.raster.alpha[0], 0) << "the band above the drawing stays transparent";
    // Row 32, column 0: within the drawn rows 16 to 47, where the opaque yellow rectangle reaches
    // the left edge.
    EXPECT_EQ(padded.raster.alpha[32 * 64], 255);
}

TEST_F(SvgRenderer, SemiTransparentPixelsKeepAlphaAndRoundToTheNearestStraightColour)
{
    // Dark colours at low opacity: their premultiplied values are a few
    // levels, where truncating instead of rounding shows most. Cairo's own
    // PNG writer rounds the same way, so the straight bytes must be equal.
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)";
    // Sixteen columns, each one pixel wide and of one colour: red climbs from 3 to 243, blue falls
    // from 250 to 115, and opacity goes from 0.02 to 0.92.
    for (int i = 0; i < 16; ++i)
        svg += "<rect x=\"" + std::to_string(i) + "\" width=\"1\" height=\"16\" fill=\"rgb(" + std::to_string(3 + i * 16) + ",7," +
            std::to_string(250 - i * 9) + ")\" fill-opacity=\"" + std::to_string(0.02 + i * 0.06) + "\"/>";
    const std::string path = write("fading.svg", svg + "</svg>");
    const SvgRender drawn = render(path, 16);
    ASSERT_EQ(drawn.status, SvgStatus::ok);
    const Rgba ours = rgbaOf(drawn.raster);
    const Rgba librsvg = librsvgDrawing(path, "-w 16 -h 16");
    // Compares the straight bytes exactly, without the premultiplied tolerance of the other tests,
    // which would hide an error in turning premultiplied colour back to straight.
    EXPECT_EQ(ours.pixels, librsvg.pixels);
    // Column 0 has an alpha of about 0.02 * 255 = 5 and column 15 of about 0.92 * 255 = 235, so
    // both ends of the range were really drawn and not made opaque or dropped.
    EXPECT_LT(ours.pixels[3], 10);
    EXPECT_GT(ours.pixels[15 * 4 + 3], 200);
}

TEST_F(SvgRenderer, AbsoluteUnitsAreTakenAtNinetySixPixelsAnInch)
{
    // As CSS, browsers and rsvg-convert take them: 1pt is 4/3 pixels, and
    // a document 12.7 mm (half an inch) wide is 48 pixels wide.
    struct Case {
        const char* name;
        const char* svg;
    };
    // Each document comes to 48 x 48 pixels: 0.5 in is 48 and 3 pc is 3 * 16. The 3pt stroke is 4
    // pixels wide, the 1pc radius 16 and the 0.05in stroke 4.8.
    const Case cases[] = {
        {"a stroke in points", R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
           <rect x="8" y="8" width="32" height="32" fill="none" stroke="#204a87" stroke-width="3pt"/></svg>)"},
        {"a size in millimetres around lengths in pixels", R"(<svg xmlns="http://www.w3.org/2000/svg" width="12.7mm" height="12.7mm">
           <rect width="24" height="48" fill="#cc0000"/></svg>)"},
        {"inches and picas", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0.5in" height="3pc">
           <circle cx="24" cy="24" r="1pc" fill="none" stroke="#4e9a06" stroke-width="0.05in"/></svg>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("units.svg", c.svg);
        const SvgRender drawn = render(path, 256);
        ASSERT_EQ(drawn.status, SvgStatus::ok);
        EXPECT_LE(largestPremultipliedDifference(rgbaOf(drawn.raster), librsvgDrawing(path, "-w 256 -h 256")), 1);
    }
    // The 24 pixels of the second case are half of the 48: 128 columns.
    const SvgRender half = render(write("half.svg", cases[1].svg), 256);
    ASSERT_EQ(half.status, SvgStatus::ok);
    // Columns 127 and 128 of row 100 are the last inside the rectangle and the first outside it. A
    // wrong scale for millimetres would move that edge.
    EXPECT_EQ(half.raster.alpha[100 * 256 + 127], 255);
    EXPECT_EQ(half.raster.alpha[100 * 256 + 128], 0);
}

TEST_F(SvgRenderer, ReferencesReachOnlyTheSvgsOwnFolderAndBelow)
{
    // A PNG beside the SVG is drawn; the same PNG one folder up, reached by
    // a relative or an absolute reference, or a system file, is not.
    // A folder name that a URL would have to escape.
    const std::filesystem::path art = folder_.path() / "art work #1";
    std::filesystem::create_directories(art / "parts");
    // Written without an alpha channel and as large as the SVG, so a picture that is drawn makes
    // the centre pixel fully opaque.
    const std::vector<std::uint8_t> png = writePng(8, 8, photoLike);
    writeFileBytes((art / "parts" / "inside.png").string(), png);
    // The very bytes of the inside picture, so only its place can decide whether it is drawn.
    writeFileBytes(folder_.file("outside.png"), png);
    // Opening it would wait for a writer for ever.
    ASSERT_EQ(mkfifo((art / "pipe.png").c_str(), 0600), 0);
    const std::string outsideUrl = "file://" + folder_.file("outside.png");
    struct Case {
        const char* name;
        std::string href;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"in a folder below", "parts/inside.png", true},
        {"a named pipe beside it", "pipe.png", false},
        {"one folder up", "../outside.png", false},
        {"absolute file URL outside", outsideUrl, false},
        {"system file", "file:///etc/passwd", false},
        {"network", "http://127.0.0.1:9/picture.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (art / "icon.svg").string();
        // Rewritten for every case at the same path; beyond the reference nothing is painted, so
        // any alpha comes from the referenced picture.
        writeFileBytes(path, bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="8">
          <image width="8" height="8" xlink:href=")" + c.href + R"("/></svg>)"));
        const SvgRender drawn = render(path, 8);
        // A reference that is refused does not fail the drawing: the status stays ok and the
        // picture is merely left out.
        ASSERT_EQ(drawn.status, SvgStatus::ok);
        EXPECT_EQ(drawn.raster.alpha[4 * 8 + 4], c.drawn ? 255 : 0);
    }
}

TEST_F(SvgRenderer, ExternalEntitiesAreNotLoaded)
{
    // The entity's text would draw a red square; the same text as an
    // internal entity shows that entities themselves work.
    const std::string square = R"(<rect width="8" height="8" fill="red"/>)";
    writeFileBytes(folder_.file("square.xml"), bytesOf(square));
    // Puts the declaration after the entity's name, so the two documents differ only in where the
    // entity's text comes from: a quoted literal or a SYSTEM address.
    const auto svgWithEntity = [](const std::string& declaration) {
        return R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY square )" + declaration +
            R"(>]><svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">&square;</svg>)";
    };
    // Single quotes around the literal, because the square's markup itself holds double quotes.
    const std::string internal = write("internal.svg", svgWithEntity("'" + square + "'"));
    const std::string external = write("external.svg", svgWithEntity("SYSTEM \"file://" + folder_.file("square.xml") + "\""));
    const SvgRender withInternal = render(internal, 8);
    ASSERT_EQ(withInternal.status, SvgStatus::ok);
    EXPECT_EQ(withInternal.raster.alpha[0], 255);
    const SvgRender withExternal = render(external, 8);
    // The order matters: a refused file has an empty raster, and the status test keeps alpha[0]
    // from being read then.
    EXPECT_TRUE(withExternal.status != SvgStatus::ok || withExternal.raster.alpha[0] == 0)
        << "refused or drawn without the entity";
}

TEST_F(SvgRenderer, RefusesWhatCannotBeDrawn)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::int32_t edge;
        SvgStatus expected;
    };
    // Each entity holds ten references to the one before it, so a10 stands for 10 to the power of
    // 10 copies of \"laugh\", some 50 GB of text from a file of well under 2 KB.
    std::string billionLaughs = R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a0 "laugh">)";
    for (int i = 1; i <= 10; ++i)
        billionLaughs += "<!ENTITY a" + std::to_string(i) + " \"" + std::string() +
            [&] {
                std::string refs;
                for (int j = 0; j < 10; ++j)
                    refs += "&a" + std::to_string(i - 1) + ";";
                return refs;
            }() + "\">";
    billionLaughs += R"(]><svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><text>&a10;</text></svg>)";
    const std::string tiny = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
    std::string manyElements = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)";
    // Counts from 0 up to and including the limit, which makes one <g/> more than allowed even
    // before the root is counted.
    for (std::size_t i = 0; i <= MaximumSvgElements; ++i)
        manyElements += "<g/>";
    manyElements += "</svg>";
    std::vector<std::uint8_t> cutGzip = gzipped(tiny);
    cutGzip.resize(cutGzip.size() / 2);
    std::vector<std::uint8_t> wrongCheckSum = gzipped(tiny);
    // A gzip stream ends with a 4-byte check sum and a 4-byte length, so the fifth byte from the
    // end is the last of the check sum. The compressed data itself stays intact.
    wrongCheckSum[wrongCheckSum.size() - 5] ^= 0xFF;
    // The spaces after the root are allowed in XML, so size alone condemns those two files; the
    // compressed one is small and passes the limit only as it inflates. The two edge cases load
    // well and are refused by renderSvg.
    const std::vector<Case> cases = {
        {"not XML", bytesOf("just words"), 16, SvgStatus::damaged},
        {"unclosed element", bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect)"), 16, SvgStatus::damaged},
        {"billion laughs", bytesOf(billionLaughs), 16, SvgStatus::damaged},
        {"no size at all", bytesOf(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%"/>)"), 16, SvgStatus::noSize},
        {"larger than the file limit", bytesOf(tiny + std::string(MaximumSvgBytes, ' ')), 16, SvgStatus::tooLarge},
        {"inflating beyond the file limit", gzipped(tiny + std::string(MaximumSvgBytes, ' ')), 16, SvgStatus::tooLarge},
        {"more elements than the limit", bytesOf(manyElements), 16, SvgStatus::tooLarge},
        {"gzip cut short", cutGzip, 16, SvgStatus::compressedDamaged},
        {"gzip with a wrong check sum", wrongCheckSum, 16, SvgStatus::compressedDamaged},
        {"edge zero", bytesOf(tiny), 0, SvgStatus::tooLarge},
        {"edge beyond the limit", bytesOf(tiny), MaximumSvgEdge + 1, SvgStatus::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SvgLoad load = loadSvg(c.file, {});
        // Drawing is tried only after a good load, so the status compared is that of the first
        // stage to refuse.
        EXPECT_EQ(load.status == SvgStatus::ok ? renderSvg(load.document, c.edge, FitRule::pad).status : load.status, c.expected);
    }
}

TEST(SvgRecognition, TellsSvgDocumentsByTheirContent)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool svg;
    };
    const std::string plain = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
    // 80 lines of 61 bytes and the comment marks make 4889 bytes before the root element.
    const std::string licence = "<!--\n" + repeatedText("Permission is hereby granted, free of charge, to any person.\n", 80) + "-->\n";
    std::vector<std::uint8_t> cutGzip = gzipped(licence + plain + repeatedText("<rect width=\"1\" height=\"1\"/>", 2000) + "</svg>");
    cutGzip.resize(cutGzip.size() / 2);
    // The stream's check sum, which inflating meets last.
    std::vector<std::uint8_t> corruptGzip = gzipped(plain);
    // The same damage for which loadSvg reports compressedDamaged; recognition still answers yes,
    // as it goes by the text at the start.
    corruptGzip[corruptGzip.size() - 5] ^= 0xFF;
    // Comments that end where "<svg " does, or one byte later, fill the
    // bytes looked at.
    const auto prologOf = [](std::size_t bytes) { return "<!--" + std::string(bytes - 7, 'x') + "-->"; };
    // The root element decides, not the mere presence of \"<svg\": it must be found behind
    // whatever may precede it, even where a literal, a comment or an instruction holds the
    // characters that would end the doctype.
    const std::vector<Case> cases = {
        {"bare root", bytesOf(plain), true},
        {"declaration, comment and doctype first", bytesOf("<?xml version=\"1.0\"?>\n<!-- logo -->\n<!DOCTYPE svg>\n" + plain), true},
        {"byte order mark and white space", bytesOf("\xEF\xBB\xBF  \n" + plain), true},
        {"gzip-compressed", gzipped(plain), true},
        {"a licence of 4.9 KB first", bytesOf("<?xml version=\"1.0\"?>\n" + licence + plain), true},
        {"the same compressed", gzipped("<?xml version=\"1.0\"?>\n" + licence + plain), true},
        {"a prolog and <svg filling the bytes looked at", bytesOf(prologOf(SvgSniffedBytes - 5) + plain), true},
        {"a prolog one byte longer", bytesOf(prologOf(SvgSniffedBytes - 4) + plain), false},
        {"doctype with an internal subset", bytesOf("<!DOCTYPE svg [<!ENTITY a \"b\">]>\n" + plain), true},
        {"an internal subset holding ]> in a literal and a comment",
         bytesOf("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" 'x>y' [<!ENTITY a ']>'><!-- ]> --><?pi ]>?>]>" + plain), true},
        {"a processing instruction of 20 KB", bytesOf("<?pi " + std::string(20000, '>') + "?>" + plain), true},
        {"gzip cut short after the start", cutGzip, true},
        {"gzip with a wrong check sum", corruptGzip, true},
        {"other XML", bytesOf("<?xml version=\"1.0\"?><html><svg/></html>"), false},
        {"text mentioning svg", bytesOf("see <svg> elements"), false},
        {"element named svgx", bytesOf("<svgx/>"), false},
        {"a comment that never ends", bytesOf("<!-- " + plain), false},
        {"a doctype that never ends", bytesOf("<!DOCTYPE svg [ " + plain), false},
        {"gzip of other text", gzipped("hello"), false},
        {"gzip cut inside its header", {0x1F, 0x8B, 0x08}, false},
        {"PNG", writePng(4, 4, photoLike), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looksLikeSvg(c.file), c.svg);
        // Cut as a caller would that reads only the first SvgSniffedBytes of a file; for a
        // compressed file these are compressed bytes. The minimum keeps the span within shorter
        // files.
        const std::span<const std::uint8_t> start(c.file.data(), std::min(c.file.size(), SvgSniffedBytes));
        EXPECT_EQ(looksLikeSvg(start), c.svg) << "the file's start alone tells";
    }
}

TEST(SvgRecognition, KnownCrashersAreToldAndInflatedCleanly)
{
    // Each file of the crasher folder, as svg_text_fuzzer feeds it.
    std::size_t replayed = 0;
    for (const auto& item : std::filesystem::directory_iterator(PIXMINT_CRASHERS_DIR)) {
        // Subfolders and notes are no crashers and must not count as replayed.
        if (!item.is_regular_file() || item.path().extension() == ".md")
            continue;
        SCOPED_TRACE(item.path().filename().string());
        const std::vector<std::uint8_t> file = readFileBytes(item.path().string());
        const std::span<const std::uint8_t> start(file.data(), std::min(file.size(), SvgSniffedBytes));
        // No right answer is known for these files, so the test asks just that the whole file and
        // its start are told alike.
        EXPECT_EQ(looksLikeSvg(file), looksLikeSvg(start));
        // One byte above the limit lets a text that is too long be told from one that just fits;
        // the output must stop at that cap whatever the stream claims.
        const InflatedText inflated = inflateGzip(file, MaximumSvgBytes + 1);
        EXPECT_LE(inflated.bytes.size(), MaximumSvgBytes + 1);
        ++replayed;
    }
    // Without this an empty folder would pass with nothing tested.
    EXPECT_GT(replayed, 0u) << "the crasher folder is empty";
}

TEST(SvgRendering, GzipCompressedSvgIsDrawn)
{
    const SvgLoad load =
        loadSvg(gzipped(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#102030"/></svg>)"), {});
    ASSERT_EQ(load.status, SvgStatus::ok);
    const SvgRender drawn = renderSvg(load.document, 8, FitRule::pad);
    ASSERT_EQ(drawn.status, SvgStatus::ok);
    EXPECT_EQ(drawn.raster.alpha[0], 255);
    // Blue of the last pixel, 0x30 from #102030. With the alpha of the first pixel above it shows
    // that the 4-unit square fills all 8 x 8 pixels, corner to corner.
    EXPECT_EQ(drawn.raster.pixel(7, 7)[2], 0x30);
}

} // namespace
