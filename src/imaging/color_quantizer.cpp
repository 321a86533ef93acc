#include "imaging/color_quantizer.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>

// Everything this program knows about libimagequant is in this file: its
// handles, its settings and its errors. It chooses the colours; giving them
// to the pixels is our own (error_diffusion.h): the library's remapping holds
// its diffusion back wherever it judges a pixel noise or an edge, which
// leaves smooth photographic shading in bands.

namespace {

template <auto destroy>
struct LiqDeleter {
    template <typename Handle>
    void operator()(Handle* handle) const
    {
        destroy(handle);
    }
};

using LiqAttr = std::unique_ptr<liq_attr, LiqDeleter<liq_attr_destroy>>;
using LiqImage = std::unique_ptr<liq_image, LiqDeleter<liq_image_destroy>>;
using LiqResult = std::unique_ptr<liq_result, LiqDeleter<liq_result_destroy>>;

QuantizerStatus statusOf(liq_error error)
{
    switch (error) {
    case LIQ_OK:
        return QuantizerStatus::done;
    case LIQ_OUT_OF_MEMORY:
        return QuantizerStatus::outOfMemory;
    default:
        return QuantizerStatus::failed;
    }
}

QuantizedColors failure(QuantizerStatus status)
{
    QuantizedColors result;
    result.status = status;
    return result;
}

constexpr liq_color opaqueBlack{0, 0, 0, 255};

// Masked pixels are handed over as black, the colour they will take, with a
// weight of 0 in the choice of colours.
std::vector<liq_color> rgbaPixels(const PixelView& pixels, std::span<const std::uint8_t> masked)
{
    std::vector<liq_color> rgba(masked.size(), opaqueBlack);
    for (std::size_t pixel = 0; pixel < rgba.size(); ++pixel) {
        if (masked[pixel] == 0) {
            const std::uint8_t* rgb = pixels.rgb.data() + pixel * 3;
            rgba[pixel] = liq_color{rgb[0], rgb[1], rgb[2], 255};
        }
    }
    return rgba;
}

} // namespace

QuantizedColors quantizeColors(const PixelView& pixels, std::span<const std::uint8_t> masked, std::int32_t colors,
                               const QuantizerSettings& settings)
{
    const auto pixelCount = static_cast<std::size_t>(pixels.size) * static_cast<std::size_t>(pixels.size);
    const bool anyMasked = std::any_of(masked.begin(), masked.end(), [](std::uint8_t flag) { return flag != 0; });
    const bool allMasked = std::all_of(masked.begin(), masked.end(), [](std::uint8_t flag) { return flag != 0; });
    if (!holdsSquareOf(pixels, pixels.size) || masked.size() != pixelCount || allMasked ||
        !(settings.dither >= 0.0f && settings.dither <= 1.0f))
        return failure(QuantizerStatus::failed);

    const LiqAttr attr(liq_attr_create());
    if (!attr)
        return failure(QuantizerStatus::outOfMemory);
    // Quality 0 to 100 is the library's default: the best it can reach, and
    // never a refusal for missing a minimum.
    for (const liq_error error : {liq_set_max_colors(attr.get(), colors), liq_set_speed(attr.get(), settings.speed),
                                  liq_set_min_posterization(attr.get(), settings.posterization)})
        if (error != LIQ_OK)
            return failure(statusOf(error));

    const std::vector<liq_color> rgba = rgbaPixels(pixels, masked);
    const LiqImage image(liq_image_create_rgba(attr.get(), rgba.data(), pixels.size, pixels.size, 0));
    if (!image)
        return failure(QuantizerStatus::outOfMemory);
    if (anyMasked) {
        // An importance map replaces the library's own estimate of where
        // colours matter (it weighs noisy areas down), so it is only given
        // when there are pixels to leave out.
        std::vector<unsigned char> importance(pixelCount);
        std::transform(masked.begin(), masked.end(), importance.begin(),
                       [](std::uint8_t flag) { return static_cast<unsigned char>(flag != 0 ? 0 : 255); });
        for (const liq_error error : {liq_image_set_importance_map(image.get(), importance.data(), importance.size(), LIQ_COPY_PIXELS),
                                      liq_image_add_fixed_color(image.get(), opaqueBlack)})
            if (error != LIQ_OK)
                return failure(statusOf(error));
    }

    liq_result* quantized = nullptr;
    if (const liq_error error = liq_image_quantize(image.get(), attr.get(), &quantized); error != LIQ_OK)
        return failure(statusOf(error));
    const LiqResult result(quantized);
    QuantizedColors reduced;
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned int entry = 0; entry < palette->count; ++entry) {
        const liq_color color = palette->entries[entry];
        reduced.palette.push_back(makeColorRef(color.r, color.g, color.b));
    }
    reduced.indices = mapToPalette(pixels, masked, reduced.palette, settings.dither, settings.diffusion);
    if (anyMasked) {
        const auto black = std::find(reduced.palette.begin(), reduced.palette.end(), ColorRef{0});
        if (black == reduced.palette.end())
            return failure(QuantizerStatus::failed);
        const auto blackIndex = static_cast<std::uint8_t>(black - reduced.palette.begin());
        for (std::size_t pixel = 0; pixel < pixelCount; ++pixel)
            if (masked[pixel] != 0)
                reduced.indices[pixel] = blackIndex;
    }
    reduced.status = QuantizerStatus::done;
    return reduced;
}
