/*
 * Turns each picture into linear light, blurs it in two one-dimensional passes, converts both
 * results to Lab and averages the distance pixel by pixel. Both views need the same size and at
 * least one pixel, because the first one's pixel count indexes the second and divides the sum.
 */
#include "color_difference.h"

#include "imaging/cielab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// σ = 1, cut at three σ, weights summing to 1.
std::array<double, 7> gaussianWeights()
{
    std::array<double, 7> weights{};
    double sum = 0;
    for (std::int32_t i = -3; i <= 3; ++i) {
        // The Gaussian's constant factor is left out, since dividing by the sum cancels it: the
        // centre's 1 over a sum of about 2.506 becomes 0.399.
        weights[static_cast<std::size_t>(i + 3)] = std::exp(-0.5 * i * i);
        sum += weights[static_cast<std::size_t>(i + 3)];
    }
    for (double& weight : weights)
        weight /= sum;
    return weights;
}

struct Light {
    double red = 0;
    double green = 0;
    double blue = 0;
};

std::vector<Light> blurredLinear(const PixelView& pixels)
{
    static const std::array<double, 7> weights = gaussianWeights();
    const std::int32_t size = pixels.size;
    const auto at = [size](std::int32_t x, std::int32_t y) { return static_cast<std::size_t>(y * size + x); };
    std::vector<Light> image(static_cast<std::size_t>(size * size));
    for (std::size_t pixel = 0; pixel < image.size(); ++pixel)
        image[pixel] = {linearFromSrgb(pixels.rgb[pixel * 3]), linearFromSrgb(pixels.rgb[pixel * 3 + 1]),
                        linearFromSrgb(pixels.rgb[pixel * 3 + 2])};
    // A Gaussian splits into a row pass and a column pass, 14 reads a pixel instead of 49. Each
    // pass writes to a new vector, because blurring in place would mix in neighbours already
    // blurred.
    const auto pass = [&](const std::vector<Light>& from, bool horizontal) {
        std::vector<Light> to(from.size());
        for (std::int32_t y = 0; y < size; ++y)
            for (std::int32_t x = 0; x < size; ++x) {
                Light sum;
                for (std::int32_t i = -3; i <= 3; ++i) {
                    // At x = 0 the offsets -3 to 0 all read column 0, so the weights still sum to
                    // 1 at the edges.
                    const std::int32_t sx = horizontal ? std::clamp(x + i, 0, size - 1) : x;
                    const std::int32_t sy = horizontal ? y : std::clamp(y + i, 0, size - 1);
                    const double weight = weights[static_cast<std::size_t>(i + 3)];
                    const Light& source = from[at(sx, sy)];
                    sum = {sum.red + weight * source.red, sum.green + weight * source.green, sum.blue + weight * source.blue};
                }
                to[at(x, y)] = sum;
            }
        return to;
    };
    return pass(pass(image, true), false);
}

LabColor labOf(const Light& light)
{
    return labFromLinear({static_cast<float>(light.red), static_cast<float>(light.green), static_cast<float>(light.blue)});
}

} // namespace

double blurredMeanDeltaE(const PixelView& first, const PixelView& second)
{
    const std::vector<Light> a = blurredLinear(first);
    const std::vector<Light> b = blurredLinear(second);
    double sum = 0;
    // The root is taken for each pixel before summing, which gives a mean of distances and not a
    // root mean square.
    for (std::size_t pixel = 0; pixel < a.size(); ++pixel)
        sum += std::sqrt(static_cast<double>(squaredDistance(labOf(a[pixel]), labOf(b[pixel]))));
    return sum / static_cast<double>(a.size());
}
