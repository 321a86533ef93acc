/*
 * Creates icons with the command line program from pictures drawn in code and compares the SHA-256
 * of each result with a recorded one. SetUp writes the source pictures into the fixture's folder,
 * some with colour counts at or just past what 4 and 8 bits hold. The test then walks a table
 * whose arguments name those files, runs the program in that folder and hashes out.ico. The
 * pictures are part of what the sums record, so a changed formula or size in SetUp or paletteColor
 * changes the icons as well.
 */
#include "cli_test_support.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The icons of these cases were written by the encoder before the code was
// split into layers, and their SHA-256 sums recorded. Moving code around
// must not change a single byte of what users get. Where colours do not fit
// the depth, the sums record the raised depth that --no-reduce keeps.

namespace {

const ColorRef red = makeColorRef(255, 0, 0);
const ColorRef blue = makeColorRef(0, 0, 255);
const ColorRef white = makeColorRef(255, 255, 255);

std::string sha256Of(const std::vector<std::uint8_t>& bytes)
{
    const QByteArray sum = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        QCryptographicHash::Sha256);
    // toHex gives lowercase digits, 64 for the 32 bytes of the sum. The sums are compared as text,
    // so the recorded ones have to be lowercase too.
    return sum.toHex().toStdString();
}

// `count` colours that differ in red, spread over the picture in blocks.
ColorRef paletteColor(std::int32_t index)
{
    // The low byte of the index sets red and its complement green, so indices 0 to 255 differ in
    // red. Index 256 has the red and green of index 0 again and differs in blue: index 0 gives (0,
    // 255, 0), index 256 gives (0, 255, 200).
    return makeColorRef(static_cast<std::uint8_t>(index & 0xFF), static_cast<std::uint8_t>(255 - (index & 0xFF)),
                        static_cast<std::uint8_t>(index >> 8 ? 200 : (index * 7) & 0xFF));
}

class GoldenIconsTest : public testing::Test {
protected:
    void SetUp() override
    {
        writeRgbPng(folder.file("gradient-256.png"), 256, 256, [](std::int32_t x, std::int32_t y) {
            return makeColorRef(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128);
        });
        writeRgbPng(folder.file("black-white-48.png"), 48, 48,
                    [](std::int32_t x, std::int32_t y) { return (x + y) % 3 == 0 ? ColorRef{0} : white; });
        writeRgbPng(folder.file("red-blue-16.png"), 16, 16,
                    [](std::int32_t x, std::int32_t) { return x < 8 ? red : blue; });
        // Blocks of 8 x 8 pixels, four to a row: the last pixel (31, 31) gives 3 + 3 * 4 = 15, so
        // exactly the indices 0 to 15 occur.
        writeRgbPng(folder.file("sixteen-32.png"), 32, 32,
                    [](std::int32_t x, std::int32_t y) { return paletteColor((x / 8 + y / 8 * 4) % 16); });
        // The first row alone already holds 17 colours, one more than 4 bits can index.
        writeRgbPng(folder.file("seventeen-24.png"), 24, 24,
                    [](std::int32_t x, std::int32_t y) { return paletteColor((x + y * 24) % 17); });
        writeRgbPng(folder.file("two-fifty-six-64.png"), 64, 64,
                    [](std::int32_t x, std::int32_t y) { return paletteColor(x / 4 + y / 4 * 16); });
        // Index 256 first occurs at (0, 8), as 0 + 8 * 32, and makes one colour more than 8 bits
        // can index.
        writeRgbPng(folder.file("two-fifty-seven-32.png"), 32, 32,
                    [](std::int32_t x, std::int32_t y) { return paletteColor((x + y * 32) % 257); });
        // The sum reaches 99 * 2 + 59 = 257, so the level wraps to 0 and 1 at the bottom of the
        // last column.
        writeRgbPng(folder.file("grey-ramp-100.png"), 100, 60, [](std::int32_t x, std::int32_t y) {
            const auto level = static_cast<std::uint8_t>((x * 2 + y) % 256);
            return makeColorRef(level, level, level);
        });
    }

    TempFolder folder;
};

TEST_F(GoldenIconsTest, IconsStayByteIdentical)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* sha256;
    };
    const std::vector<Case> cases = {
        {"a photo shrunk to every size at 24 bits",
         {"--size", "128,64,48,32,24,16", "gradient-256.png"},
         "03643f807d3001ecb11c1ceb8010cd3573a4ac030861e9ba8dd1e0daba992ddc"},
        {"sizes picked from the pictures", {"black-white-48.png", "gradient-256.png", "grey-ramp-100.png"}, "8333bdabd414f1bbc82cae7372f23afa888de75579f696f3c6dfc91a5b03c026"},
        {"1 bit, rows narrower than 32 bits", {"--depth", "1", "--size", "24,16,48", "black-white-48.png"}, "cf350880d33087af8bdebcfc3b0d6a2e500bb8a7dc23032463efcd21b87586e0"},
        {"4 bits holding exactly 16 colours", {"--depth", "4", "sixteen-32.png"}, "7d2f5f48a456a1ea3ab716b3d4a41ffb57abf64b6c5d2f1e23cd9b7b61227bf4"},
        {"17 colours raised from 4 to 8 bits", {"--no-reduce", "--depth", "4", "seventeen-24.png"}, "b6783c4292fdbfab00d4e93a34b25aa25ac80aef3cbc045f7907e81249294283"},
        {"8 bits holding exactly 256 colours", {"--depth", "8", "two-fifty-six-64.png"}, "2d10cab60968a50bc8d9fcb622739ada55068973ddef7d4e7b6961f4986349ff"},
        {"257 colours raised from 8 to 24 bits", {"--no-reduce", "--depth", "8", "two-fifty-seven-32.png"}, "7175340fdd1bdeb926a7568ad76ae026c512af05076923f7d20d67f325fd8a6b"},
        {"an exact transparent colour at every depth",
         {"--transparent", "FF0000", "--depth", "1", "red-blue-16.png", "--depth", "4", "red-blue-16.png", "--depth",
          "8", "red-blue-16.png", "--depth", "24", "red-blue-16.png"},
         "e3604f358a089d3ef9d7e12938ef094dffc916366f3f77faf4c40d5c3d673e27"},
        {"a tolerance around a grey, shrunk and enlarged",
         {"--transparent", "808080", "--tolerance", "20", "--depth", "8", "--size", "48,128", "grey-ramp-100.png",
          "--depth", "24", "--size", "32", "grey-ramp-100.png"},
         "ecdcff6d2ba31019b1897dea877280a1a3a796e0a6ab8cdd78985d75d34bea9d"},
        {"full tolerance hides everything", {"--transparent", "000000", "--tolerance", "100", "sixteen-32.png"}, "eb8ea41822350e5f40bac2aef19ec7a4c40561ce6637948b3fa6db7835c1fded"},
        {"many images of mixed depths and keys",
         {"--no-reduce", "--size", "16,24,32,48,64,128", "--depth", "1", "black-white-48.png", "--depth", "4",
          "sixteen-32.png", "--transparent", "0000FF", "--depth", "8", "red-blue-16.png", "--opaque", "--depth", "24",
          "gradient-256.png"},
         "504935aab40b64df748e9265cd8b40090599b46b1869af6fff1780162220efde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sums were recorded under the window's defaults, named here.
        std::vector<std::string> arguments = {"create", "out.ico", "--size", "auto", "--depth", "24"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliRun run = runCli(folder.path(), arguments);
        // The cases share the name out.ico, so a failed run must not get as far as the hash, where
        // the icon of an earlier case could be read. This assertion ends the whole test, while a
        // differing sum lets the remaining cases run.
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(sha256Of(readFileBytes(folder.file("out.ico"))), c.sha256);
    }
}

} // namespace
