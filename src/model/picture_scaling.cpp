#include "model/picture_scaling.h"

#include "icofile/ico_layout.h"

std::int32_t sizeForPicture(std::int32_t width, std::int32_t height)
{
    return width == height && isIconSize(width) ? width : 32;
}

PictureHandle makeScaledCopy(PictureHandle source, std::int32_t size)
{
    return resizedCopy(source, size, size, ResizeMode::smooth);
}
