#include "imaging/error_diffusion.h"

#include "imaging/cielab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const ColorRef black = makeColorRef(0, 0, 0);
const ColorRef white = makeColorRef(255, 255, 255);

struct Patch {
    std::int32_t size;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> masked;

    Patch(std::int32_t edge, ColorRef color) : size(edge), masked(static_cast<std::size_t>(edge * edge), 0)
    {
        for (std::int32_t pixel = 0; pixel < edge * edge; ++pixel)
            rgb.insert(rgb.end(), {redOf(color), greenOf(color), blueOf(color)});
    }
    PixelView view() const { return {rgb, {}, size}; }
};

// The mean of the mapped pixels' red channel, as light or as levels.
double meanRed(const std::vector<std::uint8_t>& indices, const std::vector<ColorRef>& palette, DiffusionSpace space)
{
    double sum = 0;
    for (const std::uint8_t index : indices) {
        const std::uint8_t red = redOf(palette[index]);
        sum += space == DiffusionSpace::linearLight ? linearFromSrgb(red) : red / 255.0;
    }
    return sum / static_cast<double>(indices.size());
}

TEST(MapToPalette, EveryKernelPassesOnAllTheErrorWhenAskedTo)
{
    // A mid grey between black and white: with all the error passed on, the
    // mean of the mapped pixels is the grey itself, in the space the error
    // is carried in; anything lost or counted twice moves it.
    const Patch grey(64, makeColorRef(100, 100, 100));
    const std::vector<ColorRef> palette = {black, white};
    for (const DiffusionKernel kernel : {DiffusionKernel::floydSteinberg, DiffusionKernel::sierraLite, DiffusionKernel::sierra})
        for (const DiffusionSpace space : {DiffusionSpace::linearLight, DiffusionSpace::srgb}) {
            SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(kernel) << ", space " << static_cast<int>(space));
            const DiffusionSettings settings{.kernel = kernel, .space = space, .share = 1.0f};
            const std::vector<std::uint8_t> indices = mapToPalette(grey.view(), grey.masked, palette, 1.0f, settings);
            const double wanted = space == DiffusionSpace::linearLight ? linearFromSrgb(100) : 100 / 255.0;
            EXPECT_NEAR(meanRed(indices, palette, space), wanted, 0.005);
        }
}

TEST(MapToPalette, LevelAndLimitHoldTheErrorBack)
{
    struct Case {
        const char* name;
        float level;
        float limit;
        bool mixes;
    };
    const std::vector<Case> cases = {
        {"full level", 1.0f, 0.0f, true},
        {"level 0: each pixel its nearest colour", 0.0f, 0.0f, false},
        {"a limit far below the steps between the colours", 1.0f, 0.01f, false},
        {"a limit as large as the step between them", 1.0f, 1.0f, true},
    };
    // Light grey is nearer to white than to black, but holds a fifth of
    // black in its light.
    const Patch grey(32, makeColorRef(230, 230, 230));
    const std::vector<ColorRef> palette = {black, white};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> indices =
            mapToPalette(grey.view(), grey.masked, palette, c.level, DiffusionSettings{.limit = c.limit});
        const auto blacks = std::count(indices.begin(), indices.end(), std::uint8_t{0});
        if (c.mixes)
            EXPECT_GT(blacks, static_cast<std::ptrdiff_t>(indices.size() / 10));
        else
            EXPECT_EQ(blacks, 0);
    }
}

TEST(MapToPalette, MaskedPixelsTakeNoErrorAndPassNoneOn)
{
    // A grey the palette holds exactly, beside masked pixels of a red it
    // cannot show: had the red been mapped, its error would reach the grey.
    const ColorRef grey = makeColorRef(128, 128, 128);
    Patch picture(32, grey);
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x)
            if ((x / 4 + y / 4) % 2 == 0) {
                const auto pixel = static_cast<std::size_t>(y * 32 + x);
                picture.masked[pixel] = 1;
                picture.rgb[pixel * 3] = 255;
                picture.rgb[pixel * 3 + 1] = 0;
                picture.rgb[pixel * 3 + 2] = 0;
            }
    const std::vector<ColorRef> palette = {black, grey, white};
    const std::vector<std::uint8_t> indices = mapToPalette(picture.view(), picture.masked, palette, 1.0f, {});
    for (std::size_t pixel = 0; pixel < indices.size(); ++pixel)
        ASSERT_EQ(indices[pixel], picture.masked[pixel] != 0 ? 0 : 1) << "pixel " << pixel;
}

} // namespace
