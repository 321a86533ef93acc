#include "imaging/picture_pixels.h"

PicturePixels picturePixels(PictureHandle picture, std::int32_t size)
{
    if (size <= 0 || pictureWidth(picture) != size || pictureHeight(picture) != size)
        return {};
    return {pictureRgbData(picture), pictureAlphaData(picture), size};
}
