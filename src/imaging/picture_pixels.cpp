/*
 * Wraps a stored picture's buffers in a view, provided both its sides equal the requested size.
 */
#include "imaging/picture_pixels.h"

PixelView picturePixels(PictureHandle picture, std::int32_t size)
{
    if (size <= 0 || pictureWidth(picture) != size || pictureHeight(picture) != size)
        return {};
    const auto count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    const std::uint8_t* alpha = pictureAlphaData(picture);
    // A picture without alpha gets an empty alpha span.
    return {{pictureRgbData(picture), count * 3}, {alpha, alpha == nullptr ? 0 : count}, size};
}
