#include "imaging/color_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A square picture with a flag per pixel, built from functions of (x, y).
struct Fixture {
    std::int32_t size = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> masked;

    Fixture(std::int32_t edge, const std::function<ColorRef(std::int32_t, std::int32_t)>& colorAt,
            const std::function<bool(std::int32_t, std::int32_t)>& maskedAt = nullptr)
        : size(edge)
    {
        for (std::int32_t y = 0; y < edge; ++y)
            for (std::int32_t x = 0; x < edge; ++x) {
                const ColorRef color = colorAt(x, y);
                rgb.insert(rgb.end(), {redOf(color), greenOf(color), blueOf(color)});
                masked.push_back(maskedAt && maskedAt(x, y) ? 1 : 0);
            }
    }

    PixelView view() const { return {rgb, {}, size}; }
    ColorRef colorAt(std::size_t pixel) const
    {
        return makeColorRef(rgb[pixel * 3], rgb[pixel * 3 + 1], rgb[pixel * 3 + 2]);
    }
};

// Smooth shading in every channel, thousands of colours, as in a photo.
ColorRef photoLike(std::int32_t x, std::int32_t y)
{
    const auto channel = [](double value) { return static_cast<std::uint8_t>(std::lround(127.5 + 127.5 * value)); };
    return makeColorRef(channel(std::sin(x / 9.0) * std::cos(y / 13.0)), channel(std::sin((x + 2 * y) / 17.0)),
                        channel(std::cos((x - y) / 11.0)));
}

bool inDisc(std::int32_t x, std::int32_t y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 20 * 20; }

std::int32_t channelDistance(ColorRef a, ColorRef b)
{
    return std::abs(redOf(a) - redOf(b)) + std::abs(greenOf(a) - greenOf(b)) + std::abs(blueOf(a) - blueOf(b));
}

std::int32_t distanceToNearest(const std::vector<ColorRef>& palette, ColorRef color)
{
    std::int32_t nearest = channelDistance(palette.front(), color);
    for (const ColorRef entry : palette)
        nearest = std::min(nearest, channelDistance(entry, color));
    return nearest;
}

TEST(QuantizeColors, ChoosesAtMostTheColoursAskedAndMapsEveryPixelNearItsOwn)
{
    struct Case {
        const char* name;
        std::int32_t colors;
        bool withMask;
    };
    const std::vector<Case> cases = {
        {"2 colours", 2, false},   {"16 colours", 16, false},   {"256 colours", 256, false},
        {"2 colours, masked disc", 2, true}, {"16 colours, masked disc", 16, true}, {"256 colours, masked disc", 256, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fixture picture(64, photoLike, c.withMask ? inDisc : nullptr);
        for (const float dither : {0.0f, 1.0f}) {
            SCOPED_TRACE(dither);
            const QuantizedColors result = quantizeColors(picture.view(), picture.masked, c.colors, {.dither = dither});
            ASSERT_EQ(result.status, QuantizerStatus::done);
            ASSERT_LE(result.palette.size(), static_cast<std::size_t>(c.colors));
            ASSERT_EQ(result.indices.size(), picture.masked.size());
            // Without dithering each pixel takes about the nearest colour;
            // the library measures nearness its own way, hence the slack.
            std::int64_t distance = 0;
            std::int64_t nearestDistance = 0;
            for (std::size_t pixel = 0; pixel < result.indices.size(); ++pixel) {
                ASSERT_LT(result.indices[pixel], result.palette.size());
                const ColorRef chosen = result.palette[result.indices[pixel]];
                if (picture.masked[pixel] != 0) {
                    ASSERT_EQ(chosen, ColorRef{0}) << "pixel " << pixel;
                    continue;
                }
                distance += channelDistance(chosen, picture.colorAt(pixel));
                nearestDistance += distanceToNearest(result.palette, picture.colorAt(pixel));
            }
            if (dither == 0.0f) {
                EXPECT_LE(static_cast<double>(distance), 1.1 * static_cast<double>(nearestDistance));
            }
        }
    }
}

TEST(QuantizeColors, MaskedPixelsTakeNoPartInTheChoice)
{
    // Shades of red where unmasked; bright greens and blues under the mask,
    // which would claim colours of their own if they were counted.
    const Fixture picture(
        64,
        [](std::int32_t x, std::int32_t y) {
            return x < 32 ? makeColorRef(static_cast<std::uint8_t>(x * 8 + y % 8), 0, 0)
                          : makeColorRef(0, static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - y));
        },
        [](std::int32_t x, std::int32_t) { return x >= 32; });
    const QuantizedColors result = quantizeColors(picture.view(), picture.masked, 16, {});
    ASSERT_EQ(result.status, QuantizerStatus::done);
    for (const ColorRef color : result.palette) {
        EXPECT_EQ(greenOf(color), 0) << std::hex << color;
        EXPECT_EQ(blueOf(color), 0) << std::hex << color;
    }
}

// How often a pixel's index differs from its left neighbour's.
std::int32_t indexChanges(const QuantizedColors& result, std::int32_t size)
{
    std::int32_t changes = 0;
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 1; x < size; ++x) {
            const auto pixel = static_cast<std::size_t>(y * size + x);
            changes += result.indices[pixel] != result.indices[pixel - 1] ? 1 : 0;
        }
    return changes;
}

TEST(QuantizeColors, DitheringMixesNeighboursWhereFlatColoursMakeBands)
{
    // A grey ramp left to right, with a slight tint per row so that the
    // picture holds far more colours than the four asked for.
    const Fixture ramp(64, [](std::int32_t x, std::int32_t y) {
        const auto level = static_cast<std::uint8_t>(x * 4);
        return makeColorRef(level, level, static_cast<std::uint8_t>(level / 2 + y));
    });
    const QuantizedColors flat = quantizeColors(ramp.view(), ramp.masked, 4, {.dither = 0.0f});
    const QuantizedColors dithered = quantizeColors(ramp.view(), ramp.masked, 4, {.dither = 1.0f});
    ASSERT_EQ(flat.status, QuantizerStatus::done);
    ASSERT_EQ(dithered.status, QuantizerStatus::done);
    // Flat colours change at most at the three borders between the bands of
    // each row; dithering mixes the bands into each other.
    EXPECT_LE(indexChanges(flat, ramp.size), 3 * ramp.size);
    EXPECT_GT(indexChanges(dithered, ramp.size), 10 * ramp.size);
}

TEST(QuantizeColors, RefusesWhatItCannotQuantize)
{
    const Fixture picture(16, photoLike);
    const Fixture allMasked(16, photoLike, [](std::int32_t, std::int32_t) { return true; });
    const std::vector<std::uint8_t> shortMask(10, 0);
    EXPECT_EQ(quantizeColors(picture.view(), shortMask, 16, {}).status, QuantizerStatus::failed);
    EXPECT_EQ(quantizeColors(allMasked.view(), allMasked.masked, 16, {}).status, QuantizerStatus::failed);
    EXPECT_EQ(quantizeColors(picture.view(), picture.masked, 1, {}).status, QuantizerStatus::failed);
    EXPECT_EQ(quantizeColors(picture.view(), picture.masked, 257, {}).status, QuantizerStatus::failed);
    EXPECT_EQ(quantizeColors(picture.view(), picture.masked, 16, {.speed = 0}).status, QuantizerStatus::failed);
    EXPECT_EQ(quantizeColors(picture.view(), picture.masked, 16, {.dither = 1.5f}).status, QuantizerStatus::failed);
}

} // namespace
