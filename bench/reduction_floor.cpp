// The cost of making a reduced 8-bit 256 x 256 icon image, against
// libimagequant alone choosing the colours of the same pixels and mapping
// them with its own remapping: counting the colours, reducing them (the
// library's choice of colours, our error diffusion) and encoding the image
// with its table, against the library with the same settings given a ready
// RGBA buffer. Timed for every picture of the colour reduction benchmark.
// Goal: at most 1.5 x the library's time for each; exits 1 when it is
// missed or a picture cannot be read.
// Usage: reduction_floor [runs]
#include "libimagequant_alone.h"
#include "reduction_pictures.h"

#include "formats/picture_files.h"
#include "icofile/color_count.h"
#include "icofile/color_reduction.h"
#include "icofile/ico_encoder.h"
#include "imaging/picture_pixels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t edge = 256;
constexpr double goal = 1.5;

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

} // namespace

int main(int argc, char* argv[])
{
    const std::int32_t runs = argc > 1 ? std::stoi(argv[1]) : 9;
    registerPictureDecoders();
    bool met = true;
    double worst = 0;
    for (const BenchPicture& picture : benchPictures()) {
        const PictureHandle square = benchPictureSquares(picture, std::vector<std::int32_t>{edge}).front();
        const PixelView pixels = picturePixels(square, edge);
        if (pixels.rgb.empty()) {
            std::printf("%s: could not be read\n", picture.name.c_str());
            met = false;
            continue;
        }
        const std::vector<liq_color> rgba = opaqueRgba(pixels);
        std::vector<double> ours;
        std::vector<double> alone;
        std::size_t bytes = 0;
        for (std::int32_t run = 0; run < runs; ++run) {
            ours.push_back(secondsOf([&] { bytes = makeReducedImage(pixels); }));
            alone.push_back(secondsOf([&] { reduceWithLibraryAlone(rgba, edge, 256, {}); }));
        }
        const double ratio = median(ours) / median(alone);
        worst = std::max(worst, ratio);
        met = met && ratio <= goal && bytes > 0;
        std::printf("%-14s reduced and encoded %6.1f ms (%zu bytes); libimagequant alone %6.1f ms; ratio %.2f\n",
                    picture.name.c_str(), 1000 * median(ours), bytes, 1000 * median(alone), ratio);
        freePicture(square);
    }
    std::printf("256 x 256 at 8 bits, medians of %d runs: worst ratio %.2f (goal at most %.1f): %s\n", runs, worst, goal,
                met ? "ok" : "FAILED");
    return met ? 0 : 1;
}
