/*
 * Merges a square picture's colours, its optional alpha and the transparency flags into one buffer
 * of four bytes per pixel.
 */
#include "icofile/rgba_rows.h"

std::vector<std::uint8_t> iconRgba(const PixelView& pixels, const std::vector<std::uint8_t>& transparent)
{
    const std::size_t count = static_cast<std::size_t>(pixels.size) * static_cast<std::size_t>(pixels.size);
    // The buffer starts zeroed, so skipping a pixel of alpha 0 below leaves all four of its bytes
    // at 0.
    std::vector<std::uint8_t> rgba(count * 4, 0);
    for (std::size_t pixel = 0; pixel < count; ++pixel) {
        const std::uint8_t alpha =
            transparent[pixel] != 0 ? std::uint8_t{0} : (pixels.alpha.empty() ? std::uint8_t{255} : pixels.alpha[pixel]);
        if (alpha == 0)
            continue;
        std::uint8_t* out = rgba.data() + pixel * 4;
        const std::uint8_t* in = pixels.rgb.data() + pixel * 3;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = alpha;
    }
    return rgba;
}
