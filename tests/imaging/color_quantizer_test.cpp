#include "imaging/color_quantizer.h"

#include "imaging/cielab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// How far apart two colours look: their CIELAB distance.
float lookDistance(ColorRef a, ColorRef b)
{
    const LabColor labA = labFromLinear(linearFromSrgb(redOf(a), greenOf(a), blueOf(a)));
    const LabColor labB = labFromLinear(linearFromSrgb(redOf(b), greenOf(b), blueOf(b)));
    return std::sqrt(squaredDistance(labA, labB));
}

float distanceToNearest(const std::vector<ColorRef>& palette, ColorRef color)
{
    float nearest = lookDistance(palette.front(), color);
    for (const ColorRef entry : palette)
        nearest = std::min(nearest, lookDistance(entry, color));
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
            for (std::size_t pixel = 0; pixel < result.indices.size(); ++pixel) {
                ASSERT_LT(result.indices[pixel], result.palette.size());
                const ColorRef chosen = result.palette[result.indices[pixel]];
                if (picture.masked[pixel] != 0) {
                    ASSERT_EQ(chosen, ColorRef{0}) << "pixel " << pixel;
                    continue;
                }
                // Without dithering each pixel takes the colour that looks
                // nearest to its own.
                if (dither == 0.0f) {
                    ASSERT_LE(lookDistance(chosen, picture.colorAt(pixel)),
                              distanceToNearest(result.palette, picture.colorAt(pixel)) + 1e-3f)
                        << "pixel " << pixel;
                }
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

// A photograph's smooth sky above a busy ground, which claims most of the
// colours: the sky gets a handful for its whole gradient. The sky has the
// faint grain of a camera's sensor.
constexpr std::int32_t sceneEdge = 128;
constexpr std::int32_t horizon = 80;

double grain(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t hash = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                         seed * 2246822519u;
    hash = (hash ^ (hash >> 13)) * 1274126177u;
    hash ^= hash >> 16;
    return static_cast<double>(hash & 0xFFFF) / 65535.0 - 0.5;
}

ColorRef skyOverGround(std::int32_t x, std::int32_t y)
{
    const auto level = [](double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); };
    if (y < horizon) {
        const double t = y / static_cast<double>(horizon - 1);
        const double noise = 8 * grain(x, y, 1);
        return makeColorRef(level(60 + 110 * t + noise), level(100 + 100 * t + noise), level(170 + 60 * t + noise));
    }
    const double patch = grain(x / 3, y / 3, 2), speck = grain(x, y, 3), streak = grain(x / 2, y / 5, 4);
    return makeColorRef(level(90 + 120 * patch + 40 * speck), level(110 + 100 * streak + 40 * speck),
                        level(50 + 60 * patch * streak + 30 * speck));
}

// The largest colour difference, as the eye sees it from afar, between the
// two pictures' 8 x 8 windows of the sky (half a window apart): the mean of
// a window's light against the mean of the same window of the original. A
// band shows as windows of one colour where the original's change.
float worstSkyWindow(const Fixture& original, const QuantizedColors& reduced)
{
    constexpr std::int32_t window = 8;
    float worst = 0;
    // Away from the sky's ends, which lie beyond the outermost colours chosen.
    for (std::int32_t top = window; top + window <= horizon - window; top += window / 2)
        for (std::int32_t left = 0; left + window <= sceneEdge; left += window / 2) {
            LinearRgb wanted, shown;
            for (std::int32_t y = top; y < top + window; ++y)
                for (std::int32_t x = left; x < left + window; ++x) {
                    const auto pixel = static_cast<std::size_t>(y * sceneEdge + x);
                    const ColorRef a = original.colorAt(pixel), b = reduced.palette[reduced.indices[pixel]];
                    const LinearRgb lightA = linearFromSrgb(redOf(a), greenOf(a), blueOf(a));
                    const LinearRgb lightB = linearFromSrgb(redOf(b), greenOf(b), blueOf(b));
                    wanted = {wanted.red + lightA.red, wanted.green + lightA.green, wanted.blue + lightA.blue};
                    shown = {shown.red + lightB.red, shown.green + lightB.green, shown.blue + lightB.blue};
                }
            const float count = window * window;
            const LabColor labWanted = labFromLinear({wanted.red / count, wanted.green / count, wanted.blue / count});
            const LabColor labShown = labFromLinear({shown.red / count, shown.green / count, shown.blue / count});
            worst = std::max(worst, std::sqrt(squaredDistance(labWanted, labShown)));
        }
    return worst;
}

TEST(QuantizeColors, SmoothPhotographicGradientShowsNoBands)
{
    const Fixture scene(sceneEdge, skyOverGround);
    const QuantizedColors flat = quantizeColors(scene.view(), scene.masked, 16, {.dither = 0.0f});
    const QuantizedColors dithered = quantizeColors(scene.view(), scene.masked, 16, {});
    ASSERT_EQ(flat.status, QuantizerStatus::done);
    ASSERT_EQ(dithered.status, QuantizerStatus::done);
    // Flat colours leave bands whose windows are off by more than a ΔE;
    // dithering mixes the colours on each side, window by window, to well
    // under half of one.
    EXPECT_GT(worstSkyWindow(scene, flat), 1.0f);
    EXPECT_LT(worstSkyWindow(scene, dithered), 0.6f);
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
