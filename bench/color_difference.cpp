#include "color_difference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Linear {
    double red = 0;
    double green = 0;
    double blue = 0;
};

double linearFromSrgb(std::uint8_t level)
{
    const double c = level / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// σ = 1, cut at three σ, weights summing to 1.
std::array<double, 7> gaussianWeights()
{
    std::array<double, 7> weights{};
    double sum = 0;
    for (std::int32_t i = -3; i <= 3; ++i) {
        weights[static_cast<std::size_t>(i + 3)] = std::exp(-0.5 * i * i);
        sum += weights[static_cast<std::size_t>(i + 3)];
    }
    for (double& weight : weights)
        weight /= sum;
    return weights;
}

std::vector<Linear> blurredLinear(const PixelView& pixels)
{
    static const std::array<double, 7> weights = gaussianWeights();
    const std::int32_t size = pixels.size;
    const auto at = [size](std::int32_t x, std::int32_t y) { return static_cast<std::size_t>(y * size + x); };
    std::vector<Linear> image(static_cast<std::size_t>(size * size));
    for (std::size_t pixel = 0; pixel < image.size(); ++pixel)
        image[pixel] = {linearFromSrgb(pixels.rgb[pixel * 3]), linearFromSrgb(pixels.rgb[pixel * 3 + 1]),
                        linearFromSrgb(pixels.rgb[pixel * 3 + 2])};
    const auto pass = [&](const std::vector<Linear>& from, bool horizontal) {
        std::vector<Linear> to(from.size());
        for (std::int32_t y = 0; y < size; ++y)
            for (std::int32_t x = 0; x < size; ++x) {
                Linear sum;
                for (std::int32_t i = -3; i <= 3; ++i) {
                    const std::int32_t sx = horizontal ? std::clamp(x + i, 0, size - 1) : x;
                    const std::int32_t sy = horizontal ? y : std::clamp(y + i, 0, size - 1);
                    const double weight = weights[static_cast<std::size_t>(i + 3)];
                    const Linear& source = from[at(sx, sy)];
                    sum = {sum.red + weight * source.red, sum.green + weight * source.green, sum.blue + weight * source.blue};
                }
                to[at(x, y)] = sum;
            }
        return to;
    };
    return pass(pass(image, true), false);
}

struct Lab {
    double lightness = 0;
    double a = 0;
    double b = 0;
};

// sRGB primaries and the D65 white.
Lab labFromLinear(const Linear& color)
{
    const double x = (0.4124564 * color.red + 0.3575761 * color.green + 0.1804375 * color.blue) / 0.95047;
    const double y = 0.2126729 * color.red + 0.7151522 * color.green + 0.0721750 * color.blue;
    const double z = (0.0193339 * color.red + 0.1191920 * color.green + 0.9503041 * color.blue) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

} // namespace

double blurredMeanDeltaE(const PixelView& first, const PixelView& second)
{
    const std::vector<Linear> a = blurredLinear(first);
    const std::vector<Linear> b = blurredLinear(second);
    double sum = 0;
    for (std::size_t pixel = 0; pixel < a.size(); ++pixel) {
        const Lab labA = labFromLinear(a[pixel]);
        const Lab labB = labFromLinear(b[pixel]);
        sum += std::hypot(labA.lightness - labB.lightness, labA.a - labB.a, labA.b - labB.b);
    }
    return sum / static_cast<double>(a.size());
}
