/*
 * Creates single-image icons of 1, 4 and 8 bits and checks their pixels in two independent ways.
 * The fixture writes the source pictures, create() runs the command and output() fetches the icon
 * it left. indexedBitmapOf() then decodes the table and indices straight from the bytes, while
 * qtImageOf() gives what Qt shows, and the tests compare the two. The functions that paint the
 * pictures also tell which pixels must be masked or which colours must survive, so picture and
 * expectation cannot drift apart. The output file has one fixed name, so it has to be read before
 * the next create().
 */
#include "cli_test_support.h"
#include "icofile/ico_listing.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

// Pictures with more colours than their depth holds, reduced by pixmint-cli
// and read back by Qt's icon reader, which we did not write.

namespace {

// Edge of every icon here. The disc and ring below are centred on 24, half of it, and
// indexedBitmapOf() relies on it instead of reading the size from the header.
constexpr std::int32_t edge = 48;
// The same colour as the key ff00ff that the tests pass to --transparent.
const ColorRef magenta = makeColorRef(255, 0, 255);

// Smooth shading in every channel, thousands of colours, as in a photo.
ColorRef photoLike(std::int32_t x, std::int32_t y)
{
    // Maps -1 to 0 and 1 to 255. Sines, cosines and their products stay within that range, so the
    // cast cannot wrap.
    const auto channel = [](double value) { return static_cast<std::uint8_t>(std::lround(127.5 + 127.5 * value)); };
    return makeColorRef(channel(std::sin(x / 9.0) * std::cos(y / 13.0)), channel(std::sin((x + 2 * y) / 17.0)),
                        channel(std::cos((x - y) / 11.0)));
}

// Compares squared distances, which avoids a root: a radius of 21 around the centre. It sets the
// logo's alpha and later tells which pixels must be masked.
bool insideLogo(std::int32_t x, std::int32_t y) { return (x - 24) * (x - 24) + (y - 24) * (y - 24) < 21 * 21; }

// A disc filled with a diagonal gradient around a white ring, on a clear
// background: a logo whose mask comes from its alpha.
ColorRef logoColor(std::int32_t x, std::int32_t y)
{
    // Holds the squared distance from the centre, so the ring covers radii between 10 and 13.
    const std::int32_t ring = (x - 24) * (x - 24) + (y - 24) * (y - 24);
    if (ring > 10 * 10 && ring < 13 * 13)
        return makeColorRef(255, 255, 255);
    // With x and y up to 47 the channels reach at most 228 and 171, and blue falls no lower than
    // 106, so no cast wraps.
    return makeColorRef(static_cast<std::uint8_t>(40 + x * 4), static_cast<std::uint8_t>(30 + y * 3),
                        static_cast<std::uint8_t>(200 - x * 2));
}

// The photo with magenta blocks that the colour key makes transparent.
bool keyedBlock(std::int32_t x, std::int32_t y) { return (x / 8 + y / 8) % 3 == 0; }
ColorRef keyedColor(std::int32_t x, std::int32_t y) { return keyedBlock(x, y) ? magenta : photoLike(x, y); }

// The one image of an icon file, read by Qt.
QImage qtImageOf(const std::vector<std::uint8_t>& icon)
{
    // The buffer works on this array without owning it, so the array must live until the read is
    // done.
    QByteArray bytes(reinterpret_cast<const char*>(icon.data()), static_cast<qsizetype>(icon.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    // A failed read gives a null image, which stays null when converted and has width 0.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The colour table and pixel indices of the one indexed image of an icon,
// read from its bytes: bitmap header, table, rows bottom first.
struct IndexedBitmap {
    std::vector<ColorRef> table;
    std::vector<std::vector<std::int32_t>> indices; // [y][x], top row first
};

// Starts at the highest byte and shifts it up, so the bytes 28 00 00 00 give 40. An offset past
// the end throws through at() instead of reading beyond the data.
std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t byte = 4; byte-- > 0;)
        value = value << 8 | bytes.at(at + byte);
    return value;
}

// Expects an icon with one image of `edge` pixels, at most 8 bits deep, with a full table of 1 <<
// depth entries; none of this is checked here.
IndexedBitmap indexedBitmapOf(const std::vector<std::uint8_t>& icon, std::int32_t depth)
{
    // The offset field lies 12 bytes into the first directory entry, which follows the 6-byte
    // header: 6 + 12 = 18.
    const std::size_t imageOffset = littleEndian32(icon, 18);
    const std::size_t tableOffset = imageOffset + 40;
    IndexedBitmap bitmap;
    for (std::size_t entry = 0; entry < (std::size_t{1} << depth); ++entry) {
        const std::size_t at = tableOffset + entry * 4;
        // Table entries are stored as blue, green, red and a reserved byte, hence the descending
        // order.
        bitmap.table.push_back(makeColorRef(icon.at(at + 2), icon.at(at + 1), icon.at(at)));
    }
    // Rows are padded to 32-bit units. At 1 bit, 48 pixels need 6 bytes but take 8; at 4 bits they
    // fill 24 exactly.
    const std::size_t rowBytes = (static_cast<std::size_t>(edge * depth) + 31) / 32 * 4;
    const std::size_t rowsOffset = tableOffset + bitmap.table.size() * 4;
    for (std::int32_t y = 0; y < edge; ++y) {
        std::vector<std::int32_t>& row = bitmap.indices.emplace_back();
        // The bottom row comes first in the file, so y = 0 is found in the last one, number 47.
        const std::size_t rowStart = rowsOffset + static_cast<std::size_t>(edge - 1 - y) * rowBytes;
        for (std::int32_t x = 0; x < edge; ++x) {
            const auto bit = static_cast<std::size_t>(x * depth);
            const std::uint8_t byte = icon.at(rowStart + bit / 8);
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so
            // it is in byte 1 with shift 8 - 4 - 4 = 0, the low half.
            const auto shift = static_cast<std::int32_t>(8 - depth - static_cast<std::int32_t>(bit % 8));
            row.push_back((byte >> shift) & ((1 << depth) - 1));
        }
    }
    return bitmap;
}

// Gives each test its own folder holding the three source pictures. Only the photo is larger than
// the icon; the others match its edge, so their pixels keep their places and can be checked by
// coordinate.
class CliReductionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Twice the icon's edge, so that scaling averages it as for any photo.
        writeRgbPng(folder.file("photo.png"), 2 * edge, 2 * edge, photoLike);
        writeRgbaPngFile(folder.file("logo.png"), edge, edge, logoColor,
                         [](std::int32_t x, std::int32_t y) { return insideLogo(x, y) ? 255 : 0; });
        writeRgbPng(folder.file("keyed.png"), edge, edge, keyedColor);
    }

    CliRun create(const std::vector<std::string>& options, const std::string& picture)
    {
        std::vector<std::string> arguments = {"create", "out.ico", "--size", std::to_string(edge)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(picture);
        return runCli(folder.path(), arguments);
    }

    std::vector<std::uint8_t> output() const { return readFileBytes(folder.file("out.ico")); }

    TempFolder folder;
};

// Runs each picture, with and without a mask, at each indexed depth, and checks message, table,
// mask and pixels together.
TEST_F(CliReductionTest, ReducedImagesHoldTheirTableAndKeepTheirMask)
{
    struct Picture {
        const char* file;
        std::vector<std::string> maskOptions;
        // Tells for icon coordinates whether the pixel must be transparent.
        bool (*masked)(std::int32_t x, std::int32_t y);
    };
    const std::vector<Picture> pictures = {
        {"photo.png", {}, [](std::int32_t, std::int32_t) { return false; }},
        {"logo.png", {"--transparent", "alpha"}, [](std::int32_t x, std::int32_t y) { return !insideLogo(x, y); }},
        {"keyed.png", {"--transparent", "ff00ff"}, keyedBlock},
    };
    for (const Picture& picture : pictures) {
        for (const std::int32_t depth : {1, 4, 8}) {
            SCOPED_TRACE(std::string(picture.file) + " at " + std::to_string(depth) + " bits");
            std::vector<std::string> options = {"--depth", std::to_string(depth)};
            options.insert(options.end(), picture.maskOptions.begin(), picture.maskOptions.end());
            const CliRun run = create(options, picture.file);
            ASSERT_EQ(run.status, 0) << run.errors;
            EXPECT_NE(run.errors.find(" colours reduced to "), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find("for the " + std::to_string(depth) + "-bit 48x48 image of " + picture.file),
                      std::string::npos) << run.errors;

            const std::vector<std::uint8_t> icon = output();
            const IcoInspection inspection = inspectIcon(icon);
            ASSERT_EQ(inspection.error, IcoInspectError::none);
            ASSERT_EQ(inspection.images.size(), 1u);
            EXPECT_EQ(inspection.images[0].bitsPerPixel, depth);

            const IndexedBitmap bitmap = indexedBitmapOf(icon, depth);
            const QImage read = qtImageOf(icon);
            // Also catches a failed read, before any pixel is asked for.
            ASSERT_EQ(read.width(), edge);
            std::set<ColorRef> opaqueColors;
            std::int64_t maskedPixels = 0;
            for (std::int32_t y = 0; y < edge; ++y) {
                for (std::int32_t x = 0; x < edge; ++x) {
                    const auto index = bitmap.indices[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                    const ColorRef entry = bitmap.table[static_cast<std::size_t>(index)];
                    const QRgb pixel = read.pixel(x, y);
                    if (picture.masked(x, y)) {
                        ++maskedPixels;
                        ASSERT_EQ(qAlpha(pixel), 0) << x << ", " << y;
                        // Masked pixels must be black in the table too: classic icon drawing XORs
                        // the colour onto the background, so any other colour would show through
                        // the mask.
                        ASSERT_EQ(entry, ColorRef{0}) << x << ", " << y;
                        continue;
                    }
                    ASSERT_EQ(qAlpha(pixel), 255) << x << ", " << y;
                    const ColorRef shown = makeColorRef(static_cast<std::uint8_t>(qRed(pixel)),
                                                        static_cast<std::uint8_t>(qGreen(pixel)),
                                                        static_cast<std::uint8_t>(qBlue(pixel)));
                    ASSERT_EQ(shown, entry) << x << ", " << y;
                    opaqueColors.insert(shown);
                }
            }
            EXPECT_EQ(inspection.images[0].maskedPixels, maskedPixels);
            // Black takes a slot when there are masked pixels.
            const std::size_t tableColors = std::size_t{1} << depth;
            // At 1 bit with masked pixels, black fills one of the two slots, so one other opaque
            // colour is left. If opaque pixels use black as well, the slot is shared and not
            // counted twice.
            EXPECT_LE(opaqueColors.size() + (maskedPixels > 0 && !opaqueColors.contains(0) ? 1 : 0), tableColors);
            // Guards against a reduction that collapses to a few colours: at least 8 of 16 must
            // appear at 4 bits, 128 of 256 at 8.
            EXPECT_GE(opaqueColors.size(), tableColors / 2) << "the table is not put to use";
        }
    }
}

// Dithering scatters neighbouring pixels over different entries, so the number of index changes
// along the rows tells a dithered image from a flat one.
TEST_F(CliReductionTest, DitherZeroGivesFlatColours)
{
    // How often a pixel's index differs from its left neighbour's.
    const auto changes = [](const IndexedBitmap& bitmap) {
        std::int32_t count = 0;
        for (const std::vector<std::int32_t>& row : bitmap.indices)
            for (std::size_t x = 1; x < row.size(); ++x)
                count += row[x] != row[x - 1] ? 1 : 0;
        return count;
    };
    ASSERT_EQ(create({"--depth", "4"}, "photo.png").status, 0);
    const std::vector<std::uint8_t> dithered = output();
    const CliRun flatRun = create({"--depth", "4", "--dither", "0"}, "photo.png");
    ASSERT_EQ(flatRun.status, 0) << flatRun.errors;
    const std::vector<std::uint8_t> flat = output();
    EXPECT_NE(flat, dithered);
    // The dithered image must change more than one and a half times as often: 600 changes in the
    // flat one call for at least 901.
    EXPECT_LT(changes(indexedBitmapOf(flat, 4)) * 3 / 2, changes(indexedBitmapOf(dithered, 4)));
}

TEST_F(CliReductionTest, MaskedColoursNeedNoReductionWhenTheRestFits)
{
    // Ten opaque colours beside a noisy background near the key, which the
    // tolerance masks: too many colours for 4 bits when all are counted, but
    // masked pixels take no part, and the ten fit beside black exactly.
    const auto color = [](std::int32_t x, std::int32_t y) {
        // The left half has ten reds, 20 to 200. The right half has 20 greens, 0 to 19, next to
        // full red and blue. That makes 30 colours, too many for 16 entries, but the ten and black
        // need only 11.
        return x < 24 ? makeColorRef(static_cast<std::uint8_t>(20 + 20 * ((x + y) % 10)), 120, 60)
                      : makeColorRef(255, static_cast<std::uint8_t>((x * 7 + y) % 20), 255);
    };
    writeRgbPng(folder.file("noisy-key.png"), edge, edge, color);
    const CliRun run = create({"--depth", "4", "--transparent", "ff00ff", "--tolerance", "10"}, "noisy-key.png");
    ASSERT_EQ(run.status, 0) << run.errors;
    // A reduction would be reported here, so silence shows that none took place.
    EXPECT_EQ(run.errors, "");
    const std::vector<std::uint8_t> icon = output();
    ASSERT_EQ(inspectIcon(icon).images.at(0).bitsPerPixel, 4);
    const QImage read = qtImageOf(icon);
    for (std::int32_t y = 0; y < edge; ++y)
        for (std::int32_t x = 0; x < edge; ++x) {
            const QRgb pixel = read.pixel(x, y);
            if (x >= 24) {
                ASSERT_EQ(qAlpha(pixel), 0) << x << ", " << y;
            } else {
                // The painting function gives the expected colour, compared exactly because the
                // picture already has the icon's size and is not scaled.
                const ColorRef expected = color(x, y);
                ASSERT_EQ(qAlpha(pixel), 255) << x << ", " << y;
                ASSERT_EQ(qRed(pixel), redOf(expected)) << x << ", " << y;
                ASSERT_EQ(qGreen(pixel), greenOf(expected)) << x << ", " << y;
                ASSERT_EQ(qBlue(pixel), blueOf(expected)) << x << ", " << y;
            }
        }
}

} // namespace
