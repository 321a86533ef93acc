/*
 * Carries a picture through libimagequant and back: pixels become opaque RGBA, the library chooses
 * a palette and one index per pixel, and the indices are expanded to RGB again. When quantizing or
 * remapping fails, palette and indices both stay empty, and mappedRgb then returns an empty
 * vector.
 */
#include "libimagequant_alone.h"

std::vector<liq_color> opaqueRgba(const PixelView& pixels)
{
    std::vector<liq_color> rgba;
    for (std::size_t pixel = 0; pixel < pixels.rgb.size() / 3; ++pixel)
        rgba.push_back({pixels.rgb[pixel * 3], pixels.rgb[pixel * 3 + 1], pixels.rgb[pixel * 3 + 2], 255});
    return rgba;
}

LibraryAloneResult reduceWithLibraryAlone(const std::vector<liq_color>& rgba, std::int32_t edge, std::int32_t colors,
                                          const LibraryAloneSettings& settings)
{
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, colors);
    liq_set_speed(attr, settings.speed);
    liq_set_min_posterization(attr, settings.posterization);
    // The image reads the caller's buffer, so rgba must hold edge * edge pixels and stay alive
    // until the image is destroyed. A gamma of 0 selects the library's default.
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), edge, edge, 0);
    liq_result* quantized = nullptr;
    LibraryAloneResult result;
    if (liq_image_quantize(image, attr, &quantized) == LIQ_OK) {
        std::vector<unsigned char> indices(rgba.size());
        liq_set_dithering_level(quantized, settings.dither);
        if (liq_write_remapped_image(quantized, image, indices.data(), indices.size()) == LIQ_OK) {
            // Remapping can still adjust the palette, so it is fetched afterwards. It belongs to
            // the quantization result and is copied before that is destroyed.
            const liq_palette* palette = liq_get_palette(quantized);
            result.palette.assign(palette->entries, palette->entries + palette->count);
            result.indices = std::move(indices);
        }
        liq_result_destroy(quantized);
    }
    liq_image_destroy(image);
    liq_attr_destroy(attr);
    return result;
}

std::vector<std::uint8_t> mappedRgb(const LibraryAloneResult& result)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(result.indices.size() * 3);
    for (const unsigned char index : result.indices)
        rgb.insert(rgb.end(), {result.palette[index].r, result.palette[index].g, result.palette[index].b});
    return rgb;
}
