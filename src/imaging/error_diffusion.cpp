#include "imaging/error_diffusion.h"

#include "imaging/cielab.h"
#include "imaging/nearest_color.h"

#include <algorithm>
#include <array>

namespace {

struct Tap {
    std::int32_t dx; // towards the scan's direction
    std::int32_t dy;
    float weight;
};

constexpr std::array<Tap, 4> floydSteinbergTaps = {{{1, 0, 7 / 16.0f}, {-1, 1, 3 / 16.0f}, {0, 1, 5 / 16.0f}, {1, 1, 1 / 16.0f}}};
constexpr std::array<Tap, 3> sierraLiteTaps = {{{1, 0, 2 / 4.0f}, {-1, 1, 1 / 4.0f}, {0, 1, 1 / 4.0f}}};
constexpr std::array<Tap, 10> sierraTaps = {{{1, 0, 5 / 32.0f},
                                             {2, 0, 3 / 32.0f},
                                             {-2, 1, 2 / 32.0f},
                                             {-1, 1, 4 / 32.0f},
                                             {0, 1, 5 / 32.0f},
                                             {1, 1, 4 / 32.0f},
                                             {2, 1, 2 / 32.0f},
                                             {-1, 2, 2 / 32.0f},
                                             {0, 2, 3 / 32.0f},
                                             {1, 2, 2 / 32.0f}}};

std::span<const Tap> tapsOf(DiffusionKernel kernel)
{
    switch (kernel) {
    case DiffusionKernel::sierraLite:
        return sierraLiteTaps;
    case DiffusionKernel::sierra:
        return sierraTaps;
    default:
        return floydSteinbergTaps;
    }
}

// The rows of error still to be taken: the current one and the two below,
// two columns wider on each side than the picture, so that no tap needs a
// test for the edges.
constexpr std::size_t margin = 2;
constexpr std::int32_t rowsAhead = 3;

// How far beyond what the screen can show a pixel's colour may be pushed by
// the error it takes. Far enough that a neighbourhood of sparse dots (a dark
// grey in black and white) repays its debt instead of coming out lighter;
// not so far that a colour no mix of the palette reaches piles up error and
// smears it across the picture.
constexpr float overshoot = 0.5f;

using Channels = std::array<float, 3>;

Channels inSpace(const CielabTables& tables, DiffusionSpace space, std::uint8_t red, std::uint8_t green,
                 std::uint8_t blue)
{
    if (space == DiffusionSpace::linearLight)
        return {tables.linearLevels[red], tables.linearLevels[green], tables.linearLevels[blue]};
    return {red / 255.0f, green / 255.0f, blue / 255.0f};
}

ColorPoint searchPoint(const CielabTables& tables, const DiffusionSettings& settings, const Channels& color)
{
    if (settings.nearest == NearestBy::diffusionSpace)
        return color;
    const LinearRgb light = settings.space == DiffusionSpace::linearLight
                                ? LinearRgb{color[0], color[1], color[2]}
                                : LinearRgb{linearFromSrgbValue(color[0]), linearFromSrgbValue(color[1]),
                                            linearFromSrgbValue(color[2])};
    const LabColor lab = labFromLinear(tables, light);
    return {lab.lightness, lab.a, lab.b};
}

} // namespace

std::vector<std::uint8_t> mapToPalette(const PixelView& pixels, std::span<const std::uint8_t> masked,
                                       std::span<const ColorRef> palette, float level, const DiffusionSettings& settings)
{
    const std::int32_t size = pixels.size;
    const CielabTables& tables = cielabTables();
    std::vector<Channels> entries;
    std::vector<ColorPoint> points;
    for (const ColorRef color : palette) {
        entries.push_back(inSpace(tables, settings.space, redOf(color), greenOf(color), blueOf(color)));
        points.push_back(searchPoint(tables, settings, entries.back()));
    }
    const PaletteSearch search = makePaletteSearch(points);
    const float carried = std::clamp(level, 0.0f, 1.0f) * settings.share;
    const std::span<const Tap> taps = tapsOf(settings.kernel);
    const std::size_t rowWidth = static_cast<std::size_t>(size) + 2 * margin;
    std::vector<Channels> errors(rowWidth * rowsAhead, Channels{});

    std::vector<std::uint8_t> indices(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    std::uint8_t previous = 0;
    for (std::int32_t y = 0; y < size; ++y) {
        // Row y + k of the error at column x is rows[k][x]. The rows past
        // the last are written to and never read.
        std::array<Channels*, rowsAhead> rows{};
        for (std::size_t k = 0; k < rowsAhead; ++k)
            rows[k] = errors.data() + (static_cast<std::size_t>(y) + k) % rowsAhead * rowWidth + margin;
        // The row two below takes the place of the one finished last.
        std::fill_n(rows[rowsAhead - 1] - margin, rowWidth, Channels{});
        const bool leftwards = y % 2 == 1;
        for (std::int32_t step = 0; step < size; ++step) {
            const std::int32_t x = leftwards ? size - 1 - step : step;
            const std::size_t pixel = pixelIndex(pixels, x, y);
            if (masked[pixel] != 0)
                continue;
            const std::uint8_t* rgb = pixels.rgb.data() + pixel * 3;
            Channels wanted = inSpace(tables, settings.space, rgb[0], rgb[1], rgb[2]);
            const Channels& owed = rows[0][x];
            for (std::size_t channel = 0; channel < 3; ++channel) {
                const float error = settings.limit > 0 ? std::clamp(owed[channel], -settings.limit, settings.limit)
                                                       : owed[channel];
                wanted[channel] = std::clamp(wanted[channel] + carried * error, -overshoot, 1.0f + overshoot);
            }
            const std::uint8_t entry = nearestEntry(search, searchPoint(tables, settings, wanted), previous);
            indices[pixel] = entry;
            previous = entry;
            if (carried == 0)
                continue;
            const Channels& given = entries[entry];
            const Channels error = {wanted[0] - given[0], wanted[1] - given[1], wanted[2] - given[2]};
            for (const Tap& tap : taps) {
                Channels& target = rows[static_cast<std::size_t>(tap.dy)][leftwards ? x - tap.dx : x + tap.dx];
                for (std::size_t channel = 0; channel < 3; ++channel)
                    target[channel] += tap.weight * error[channel];
            }
        }
    }
    return indices;
}
