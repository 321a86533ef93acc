/*
 * Decides which pixels of an icon image are transparent, by low alpha or by closeness to a key
 * colour, and makes room for black in its colour table. The alpha rule wins when both are switched
 * on. The colour table step goes by the key colour alone and does not look at the flags.
 */
#include "icofile/transparency.h"

#include "imaging/color_match.h"

#include <algorithm>

bool pixelIsTransparent(const IconImage& image, ColorRef color)
{
    return image.transparent && matchesTransparentColor(color, image.transparentColor, image.tolerance);
}

std::vector<std::uint8_t> transparencyFlags(const IconImage& image, const PixelView& pixels)
{
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(pixels.size) * static_cast<std::size_t>(pixels.size), 0);
    if (image.maskFromAlpha) {
        // A picture without alpha counts as fully opaque here, even if a key colour is set.
        if (!pixels.alpha.empty())
            for (std::size_t pixel = 0; pixel < flags.size(); ++pixel)
                flags[pixel] = pixels.alpha[pixel] < OpaqueAlphaThreshold ? 1 : 0;
        return flags;
    }
    if (!image.transparent)
        return flags;
    std::size_t pixel = 0;
    for (std::int32_t y = 0; y < pixels.size; ++y) {
        for (std::int32_t x = 0; x < pixels.size; ++x)
            flags[pixel++] = pixelIsTransparent(image, colorAt(pixels, x, y)) ? 1 : 0;
    }
    return flags;
}

void clearFirstTransparentSlot(std::vector<ColorRef>& palette, const IconImage& image)
{
    if (std::find(palette.begin(), palette.end(), ColorRef{0}) != palette.end())
        return;
    const auto transparent =
        std::find_if(palette.begin(), palette.end(), [&image](ColorRef slot) { return pixelIsTransparent(image, slot); });
    // At most one slot changes; without a match the table stays as it was.
    if (transparent != palette.end())
        *transparent = 0;
}
