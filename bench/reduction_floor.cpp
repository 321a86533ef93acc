// The cost of making a reduced 8-bit 256 x 256 icon image, against
// libimagequant alone choosing the colours of the same pixels and mapping
// them, which no reduction through it can beat: counting the colours,
// reducing them, and encoding the image with its table, against the library
// with the same settings given a ready RGBA buffer. Goal: at most 1.2 x the
// library's time; exits 1 when it is missed.
// Usage: reduction_floor [runs]
#include "reduction_pictures.h"

#include "icofile/color_count.h"
#include "icofile/color_reduction.h"
#include "icofile/ico_encoder.h"
#include "imaging/picture_pixels.h"
#include "model/picture_scaling.h"

#include <libimagequant.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t edge = 256;

double secondsOf(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What pixmint-cli does with a scaled picture of too many colours at 8 bits.
std::size_t makeReducedImage(const PixelView& pixels)
{
    const IconImage image{edge, 8, pixels};
    if (requiredDepthOf(pixels) <= 8)
        return 0;
    const ReducedPixels reduced = reduceColors(image, QuantizerSettings{});
    const IconImage written = withReducedPixels(image, reduced);
    return encodeIconImages({&written, 1}).size();
}

// libimagequant alone, as its documentation shows it, with our settings.
std::size_t quantizeAlone(const std::vector<liq_color>& rgba)
{
    const QuantizerSettings settings;
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, 256);
    liq_set_speed(attr, settings.speed);
    liq_set_min_posterization(attr, settings.posterization);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), edge, edge, 0);
    liq_result* result = nullptr;
    std::vector<unsigned char> indices(rgba.size());
    std::size_t colors = 0;
    if (liq_image_quantize(image, attr, &result) == LIQ_OK) {
        liq_set_dithering_level(result, settings.dither);
        liq_write_remapped_image(result, image, indices.data(), indices.size());
        colors = liq_get_palette(result)->count;
        liq_result_destroy(result);
    }
    liq_image_destroy(image);
    liq_attr_destroy(attr);
    return colors;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::int32_t runs = argc > 1 ? std::stoi(argv[1]) : 15;
    std::vector<BenchPicture> pictures = makeBenchPictures();
    const PictureHandle scaled = makeScaledCopy(pictures.front().picture, edge);
    const PixelView pixels = picturePixels(scaled, edge);
    std::vector<liq_color> rgba;
    for (std::size_t pixel = 0; pixel < pixels.rgb.size() / 3; ++pixel)
        rgba.push_back({pixels.rgb[pixel * 3], pixels.rgb[pixel * 3 + 1], pixels.rgb[pixel * 3 + 2], 255});

    std::vector<double> ours;
    std::vector<double> alone;
    std::size_t bytes = 0, colors = 0;
    for (std::int32_t run = 0; run < runs; ++run) {
        ours.push_back(secondsOf([&] { bytes = makeReducedImage(pixels); }));
        alone.push_back(secondsOf([&] { colors = quantizeAlone(rgba); }));
    }
    const double ratio = median(ours) / median(alone);
    std::printf("%s at %dx%d, 8 bits: reduced and encoded %.1f ms (%zu bytes); libimagequant alone %.1f ms (%zu "
                "colours); ratio %.2f (goal at most 1.2), medians of %d runs: %s\n",
                pictures.front().name.c_str(), edge, edge, 1000 * median(ours), bytes, 1000 * median(alone), colors,
                ratio, runs, ratio <= 1.2 ? "ok" : "FAILED");
    return ratio <= 1.2 && bytes > 0 ? 0 : 1;
}
