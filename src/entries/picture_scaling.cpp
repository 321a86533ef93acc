/*
 * Chooses an icon size for a picture and makes square copies.
 */
#include "entries/picture_loading.h"

#include <algorithm>
#include <array>

std::int32_t sizeForPicture(std::int32_t width, std::int32_t height)
{
    constexpr std::array<std::int32_t, 6> iconSizes = {16, 24, 32, 48, 64, 128};
    // 48 x 48 gives 48, but 48 x 32 and 256 x 256 give 32.
    const bool iconSquare = width == height && std::find(iconSizes.begin(), iconSizes.end(), width) != iconSizes.end();
    return iconSquare ? width : 32;
}

PictureHandle makeScaledCopy(PictureHandle source, std::int32_t size)
{
    return resizedCopy(source, size, size, ResizeMode::smooth);
}
