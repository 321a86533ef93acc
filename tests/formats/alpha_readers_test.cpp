#include "imaging/picture_store.h"
#include "formats/picture_files.h"
#include "support/picture_alpha.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

// Pictures with alpha written by another program (tests/data/alpha/README.md
// says how): every reader that meets alpha keeps it, with the colours as
// they look, not blended with black.

namespace {

struct Rgba {
    std::uint8_t red, green, blue, alpha;
};
using Pixels = std::array<Rgba, 8>; // 4 x 2, row by row from the top

constexpr Pixels colour = {{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {255, 255, 255, 64},
                            {32, 64, 96, 192}, {16, 16, 16, 255}, {128, 128, 128, 128}, {240, 224, 208, 1}}};
constexpr Pixels grey = {{{200, 200, 200, 255}, {80, 80, 80, 128}, {0, 0, 0, 0}, {255, 255, 255, 64},
                          {32, 32, 32, 192}, {16, 16, 16, 255}, {128, 128, 128, 128}, {240, 240, 240, 1}}};
constexpr Pixels binaryPalette = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 0}, {255, 255, 255, 0},
                                   {32, 64, 96, 255}, {16, 16, 16, 255}, {128, 128, 128, 255}, {255, 255, 255, 0}}};

struct Case {
    const char* file;
    const Pixels& expected;
    bool premultipliedOnDisk; // colours come back through a division by alpha, so only near
};

TEST(AlphaReaders, KeepTheAlphaOfFilesThatHaveIt)
{
    registerPictureDecoders();
    const Case cases[] = {
        {"rgba.png", colour, false},         {"grey-alpha.png", grey, false},
        {"palette-trns.png", binaryPalette, false}, {"rgba.tga", colour, false},
        {"rgba-v5.bmp", colour, false},      {"unassociated.tif", colour, true},
        {"associated.tif", colour, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PictureHandle picture = loadPictureFile(std::filesystem::path(PIXMINT_ALPHA_DIR) / c.file);
        ASSERT_GT(picture, 0);
        ASSERT_EQ(pictureWidth(picture), 4);
        ASSERT_EQ(pictureHeight(picture), 2);
        ASSERT_TRUE(pictureHasAlpha(picture));
        for (std::int32_t i = 0; i < 8; ++i) {
            const std::int32_t x = i % 4;
            const std::int32_t y = i / 4;
            const Rgba& want = c.expected[static_cast<std::size_t>(i)];
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(readAlpha(picture, x, y), want.alpha);
            if (want.alpha == 0)
                continue; // the colour under a clear pixel is the writer's choice
            // Colours stored premultiplied lose precision at low alpha.
            const int slack = c.premultipliedOnDisk ? 255 / want.alpha + 1 : 0;
            const ColorRef got = readPixel(picture, x, y);
            EXPECT_NEAR(redOf(got), want.red, slack);
            EXPECT_NEAR(greenOf(got), want.green, slack);
            EXPECT_NEAR(blueOf(got), want.blue, slack);
        }
        freePicture(picture);
    }
}

} // namespace
