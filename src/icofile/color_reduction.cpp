#include "icofile/color_reduction.h"

#include "icofile/transparency.h"
#include "imaging/distinct_colors.h"

#include <algorithm>

ReducedPixels reduceColors(const IconImage& image, const QuantizerSettings& settings)
{
    ReducedPixels reduced;
    if (!holdsSquareOf(image.pixels, image.size) || image.depth < 1 || image.depth > 8)
        return reduced;
    const std::vector<std::uint8_t> masked = transparencyFlags(image, image.pixels);
    reduced.rgb.assign(image.pixels.rgb.begin(), image.pixels.rgb.end());
    reduced.alpha.resize(masked.size());
    for (std::size_t pixel = 0; pixel < masked.size(); ++pixel) {
        reduced.alpha[pixel] = masked[pixel] != 0 ? 0 : 255;
        if (masked[pixel] != 0)
            std::fill_n(reduced.rgb.begin() + static_cast<std::ptrdiff_t>(pixel * 3), 3, 0);
    }
    const PixelView written{reduced.rgb, {}, image.size};
    reduced.colorsBefore = countDistinctColors(written);
    const std::int32_t tableColors = 1 << image.depth;
    if (reduced.colorsBefore > tableColors) {
        const QuantizedColors quantized = quantizeColors(image.pixels, masked, tableColors, settings);
        if (quantized.status != QuantizerStatus::done) {
            reduced.status = quantized.status;
            return reduced;
        }
        for (std::size_t pixel = 0; pixel < masked.size(); ++pixel) {
            const ColorRef color = quantized.palette[quantized.indices[pixel]];
            reduced.rgb[pixel * 3] = redOf(color);
            reduced.rgb[pixel * 3 + 1] = greenOf(color);
            reduced.rgb[pixel * 3 + 2] = blueOf(color);
        }
    }
    reduced.colorsAfter = countDistinctColors(written);
    reduced.status = QuantizerStatus::done;
    return reduced;
}

IconImage withReducedPixels(const IconImage& image, const ReducedPixels& reduced)
{
    IconImage written = image;
    written.pixels = PixelView{reduced.rgb, reduced.alpha, image.size};
    written.transparent = false;
    written.maskFromAlpha = true;
    return written;
}
