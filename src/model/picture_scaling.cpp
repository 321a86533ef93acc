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

std::vector<PictureHandle> makeScaledCopies(PictureHandle source, std::span<const std::int32_t> sizes, FitRule rule,
                                            PictureSize shape)
{
    return smoothSquareCopies(source, sizes, rule, shape);
}

PictureHandle makeScaledPicture(IconEntry& entry)
{
    if (!isValidPicture(entry.sourceImage))
        return NoPicture;
    freePicture(entry.scaledImage);
    // A failed copy or resize leaves the entry without a scaled picture,
    // which the controls and the writer treat as an entry without a picture.
    entry.scaledImage = makeScaledCopy(entry.sourceImage, entry.size);
    return entry.scaledImage;
}
