/*
 * Interleaves a stored picture's separate colour and alpha planes into one RGBA buffer, which the
 * PNG writer encodes in memory.
 */
#include "formats/picture_png.h"

#include "formats/png_writer.h"

std::vector<std::uint8_t> writePicturePng(PictureHandle picture)
{
    if (!isValidPicture(picture))
        return {};
    const std::int32_t width = pictureWidth(picture);
    const std::int32_t height = pictureHeight(picture);
    // Widened before multiplying, since 50000 x 50000 would already overflow 32-bit signed
    // arithmetic.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint8_t* rgb = pictureRgbData(picture);
    const std::uint8_t* alpha = pictureAlphaData(picture);
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t pixel = 0; pixel < count; ++pixel) {
        // Both planes are tightly packed, without row padding: pixel 2 takes rgb[6..8] and
        // alpha[2] into rgba[8..11].
        rgba[pixel * 4] = rgb[pixel * 3];
        rgba[pixel * 4 + 1] = rgb[pixel * 3 + 1];
        rgba[pixel * 4 + 2] = rgb[pixel * 3 + 2];
        rgba[pixel * 4 + 3] = alpha == nullptr ? 255 : alpha[pixel];
    }
    return writeRgbaPng(rgba.data(), width, height);
}
