/*
 * Brings the pixels of an indexed image within its colour table and carries the mask along as
 * alpha. reduceColors blackens the masked pixels and counts the colours; a count above the table's
 * size sends the original pixels and the mask flags to the quantizer. withReducedPixels then wraps
 * the result as an image whose mask is read from that alpha.
 */
#include "icofile/color_reduction.h"

#include "icofile/transparency.h"
#include "imaging/distinct_colors.h"

#include <algorithm>
#include <utility>

ReducedPixels reduceColors(const IconImage& image, const QuantizerSettings& settings)
{
    ReducedPixels reduced;
    // A refused image keeps the default status, failed, and empty vectors.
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
    reduced.colorsBefore = countDistinctColors(PixelView{reduced.rgb, {}, image.size});
    reduced.colorsAfter = reduced.colorsBefore;
    reduced.status = QuantizerStatus::done;
    const std::int32_t tableColors = 1 << image.depth;
    // At depth 4 the table holds 16 colours: a count of 16, with the black of masked pixels
    // included, returns here unchanged, and 17 goes on to the quantizer.
    if (reduced.colorsBefore <= tableColors)
        return reduced;

    const QuantizedColors quantized = quantizeColors(image.pixels, masked, tableColors, settings);
    reduced.status = quantized.status;
    // On this path rgb still holds the unreduced colours, so callers must look at the status
    // first.
    if (quantized.status != QuantizerStatus::done)
        return reduced;
    std::vector<bool> used(quantized.palette.size(), false);
    for (std::size_t pixel = 0; pixel < masked.size(); ++pixel) {
        const std::uint8_t index = quantized.indices[pixel];
        used[index] = true;
        const ColorRef color = quantized.palette[index];
        reduced.rgb[pixel * 3] = redOf(color);
        reduced.rgb[pixel * 3 + 1] = greenOf(color);
        reduced.rgb[pixel * 3 + 2] = blueOf(color);
    }
    // Two entries may round to one colour.
    std::vector<ColorRef> usedColors;
    for (std::size_t entry = 0; entry < used.size(); ++entry)
        if (used[entry])
            usedColors.push_back(quantized.palette[entry]);
    reduced.colorsAfter = countDistinctColors(std::move(usedColors));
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
