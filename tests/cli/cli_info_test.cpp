/*
 * Builds icon files in memory field by field and checks which remarks `info` prints when the
 * directory disagrees with the images. bitmap() and png() make the image bytes, iconOf() lays them
 * out behind a directory whose fields each case chooses freely, and an optional damage step then
 * overwrites fields of the finished file. The file is listed twice, plainly and with --verbose,
 * and remarks() filters both listings for comparison. Some expected texts carry byte counts that
 * follow from the builders, so a change to a builder's layout changes them too.
 */
#include "cli_test_support.h"
#include "support/temp_folder.h"
#include "support/byte_fields.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An all-black bitmap image, every pixel opaque, with a colour table of
// `colorsUsed` entries (all of them for 0) at 1 to 8 bits.
Bytes bitmap(std::uint32_t edge, std::uint16_t bits, std::uint32_t colorsUsed = 0)
{
    // Above 8 bits the pixels hold their colours themselves, so there is no table. At 4 bits with
    // `colorsUsed` 0 the table has 1 << 4 = 16 entries.
    const std::uint32_t tableEntries = bits > 8 ? 0 : colorsUsed != 0 ? colorsUsed : 1u << bits;
    // Rows are padded to whole 32-bit units. 16 pixels at 24 bits are 384 bits, so 48 bytes, and
    // their mask row takes 4. The image is then 40 + (48 + 4) * 16 = 872 bytes, the number the
    // slack case expects.
    const std::uint32_t xorRow = (edge * bits + 31) / 32 * 4;
    const std::uint32_t maskRow = (edge + 31) / 32 * 4;
    Bytes image(40 + 4 * tableEntries + (xorRow + maskRow) * edge, 0);
    putLong(image, 0, 40);
    putLong(image, 4, edge);
    // A bitmap in an icon counts its colour rows and its mask rows in one height, hence twice the
    // edge.
    putLong(image, 8, 2 * edge);
    putWord(image, 12, 1);
    putWord(image, 14, bits);
    putLong(image, 32, colorsUsed);
    return image;
}

// A PNG file of `edge` x `edge` pixels, RGBA or with an 8-bit palette.
Bytes png(std::uint32_t edge, bool palette)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = edge;
    image.height = edge;
    image.format = palette ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGBA;
    // More than 16 colours: libpng writes fewer bits for smaller palettes.
    constexpr std::uint32_t paletteColors = 20;
    image.colormap_entries = palette ? paletteColors : 0;
    // Three bytes per RGB entry, 60 in all. The highest value is 59 * 4 = 236, so the cast below
    // loses nothing.
    std::vector<std::uint8_t> colormap(3 * paletteColors);
    for (std::size_t i = 0; i < colormap.size(); ++i)
        colormap[i] = static_cast<std::uint8_t>(i * 4);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(PNG_IMAGE_SIZE(image)));
    // Palette pixels are indices and must stay below the number of entries; RGBA pixels take any
    // byte value.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(palette ? i % paletteColors : i % 251);
    png_alloc_size_t size = 0;
    // Without a buffer libpng only works out the size. The same arguments must go to the write
    // below, or the buffer may not fit.
    if (png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, colormap.data()) == 0)
        std::abort();
    Bytes file(size);
    if (png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, colormap.data()) == 0)
        std::abort();
    // The write sets `size` to the bytes it really used; a longer vector would add slack that the
    // cases do not expect.
    file.resize(size);
    return file;
}

// One image of a test icon: its directory fields and its bytes, followed by
// `slack` unused bytes that the directory counts too.
struct Image {
    std::uint8_t edge;
    // One byte, so a full table of 256 colours can only be given as 0, as the 8-bit image of the
    // healthy icon does.
    std::uint8_t colorCount;
    std::uint16_t bits;
    Bytes data;
    std::uint32_t slack = 0;
    std::uint16_t planes = 1;
};

// Lays out the header, one 16-byte directory entry per image, then the image data in the same
// order. The fields are copied unchecked, so a case can contradict its own image.
Bytes iconOf(const std::vector<Image>& images)
{
    Bytes file(6 + 16 * images.size(), 0);
    putWord(file, 2, 1);
    putWord(file, 4, static_cast<std::uint32_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        const std::size_t at = 6 + 16 * i;
        file[at] = image.edge;
        file[at + 1] = image.edge;
        file[at + 2] = image.colorCount;
        putWord(file, at + 4, image.planes);
        putWord(file, at + 6, image.bits);
        putLong(file, at + 8, static_cast<std::uint32_t>(image.data.size() + image.slack));
        // The data is appended at the current end, so its offset must be taken before the inserts
        // below. With a single image that is 6 + 16 = 22.
        putLong(file, at + 12, static_cast<std::uint32_t>(file.size()));
        file.insert(file.end(), image.data.begin(), image.data.end());
        file.insert(file.end(), image.slack, 0);
    }
    return file;
}

// The warning and note lines of an info listing, in order.
std::vector<std::string> remarks(const std::string& listing)
{
    std::vector<std::string> lines;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("warning: ") || line.starts_with("note: "))
            lines.push_back(line);
    return lines;
}

// Only a disagreement that changes what a reader shows or reads is a
// warning; fields real icons leave 0 or round up are notes, shown with
// --verbose alone.
TEST(CliInfo, WarnsAboutMisleadingFieldsAndNotesHarmlessOnesWhenVerbose)
{
    const Bytes rgbaPng = png(48, false);
    const Bytes palettePng = png(48, true);
    const std::string pngBytes = std::to_string(rgbaPng.size());
    struct Case {
        const char* name;
        std::vector<Image> images;
        // Changes the finished file for faults that iconOf() cannot produce; null leaves the file
        // as built.
        std::function<void(Bytes&)> damage;
        std::vector<std::string> warnings;
        std::vector<std::string> notes;
    };
    // Two cases patch the directory afterwards. The cut PNG has the size field of entry 0, at 6 +
    // 8, lowered by 12, the length of the closing IEND chunk. The overlap case sets the offset
    // field of entry 1, at 6 + 16 + 12, to 6 + 2 * 16 = 38, where the data of image 0 starts.
    const std::vector<Case> cases = {
        {"a healthy icon",
         {{16, 16, 4, bitmap(16, 4)}, {32, 0, 32, bitmap(32, 32)}, {48, 0, 32, rgbaPng}, {16, 0, 8, bitmap(16, 8)}},
         nullptr, {}, {}},
        {"bit and colour counts left 0",
         {{16, 0, 0, bitmap(16, 4)}, {32, 0, 0, bitmap(32, 32)}, {48, 0, 0, rgbaPng}},
         nullptr, {},
         {"note: image 0: the directory says 0 bits per pixel, the bitmap has 4",
          "note: image 0: the directory says 0 colours, the bitmap's colour table has 16",
          "note: image 1: the directory says 0 bits per pixel, the bitmap has 32",
          "note: image 2: the directory says 0 bits per pixel, the PNG has 32"}},
        {"slack after the images",
         {{16, 0, 24, bitmap(16, 24), 16}, {48, 0, 32, rgbaPng, 5}},
         nullptr, {},
         {"note: image 0: the directory declares 888 bytes, the bitmap needs 872",
          "note: image 1: the directory declares " + std::to_string(rgbaPng.size() + 5) + " bytes, the PNG takes " + pngBytes}},
        {"a palette PNG said to have 32 bits", {{48, 0, 32, palettePng}}, nullptr, {},
         {"note: image 0: the directory says 32 bits per pixel, the PNG has 8"}},
        {"colour counts of images without a table",
         {{16, 16, 24, bitmap(16, 24)}, {48, 4, 8, palettePng}},
         nullptr, {"warning: image 0: the directory says 16 colours, the bitmap has no colour table"},
         {"note: image 1: the directory says 4 colours, should be 0 for a PNG image"}},
        {"colour counts against the colour table",
         {{16, 2, 4, bitmap(16, 4)}, {16, 16, 8, bitmap(16, 8, 16)}, {16, 16, 8, bitmap(16, 8)}},
         nullptr,
         {"warning: image 0: the directory says 2 colours, the bitmap's colour table has 16",
          "warning: image 2: the directory says 16 colours, the bitmap's colour table has 256"},
         {}},
        {"two colour planes", {{16, 0, 24, bitmap(16, 24), 0, 2}}, nullptr, {},
         {"note: image 0: the directory says 2 colour planes, icons have 1"}},
        {"edges other than the image's", {{32, 0, 24, bitmap(16, 24)}, {16, 0, 32, rgbaPng}}, nullptr,
         {"warning: image 0: the directory says 32 x 32, the bitmap is 16 x 16",
          "warning: image 1: the directory says 16 x 16, the PNG is 48 x 48"},
         {}},
        {"a PNG cut short by its byte count", {{48, 0, 32, rgbaPng}},
         [&](Bytes& file) { putLong(file, 6 + 8, static_cast<std::uint32_t>(rgbaPng.size() - 12)); },
         {"warning: image 0: the PNG goes on past the " + std::to_string(rgbaPng.size() - 12) +
          " bytes the directory declares"},
         {}},
        {"two entries naming the same bytes", {{16, 0, 24, bitmap(16, 24)}, {16, 0, 24, bitmap(16, 24)}},
         [](Bytes& file) { putLong(file, 6 + 16 + 12, 6 + 2 * 16); },
         {"warning: image 1: its data overlaps image 0"}, {}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = iconOf(c.images);
        if (c.damage)
            c.damage(file);
        writeFileBytes(folder.file("icon.ico"), file);
        const CliRun brief = runCli(folder.path(), {"info", "icon.ico"});
        // Remarks do not make the command fail: status 0 is expected even for the cases with
        // warnings.
        ASSERT_EQ(brief.status, 0) << brief.errors;
        EXPECT_EQ(remarks(brief.out), c.warnings);
        const CliRun verbose = runCli(folder.path(), {"info", "--verbose", "icon.ico"});
        ASSERT_EQ(verbose.status, 0) << verbose.errors;
        // The verbose listing must repeat the warnings of the brief one and put the notes after
        // them, whatever image each belongs to.
        std::vector<std::string> all = c.warnings;
        all.insert(all.end(), c.notes.begin(), c.notes.end());
        EXPECT_EQ(remarks(verbose.out), all) << "warnings first, then notes";
    }
}

} // namespace
