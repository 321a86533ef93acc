#include "imaging/picture_raster.h"
#include "imaging/picture_reducer.h"
#include "imaging/picture_store.h"

#include <cstddef>
#include <vector>

namespace {

void resampleNearest(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                     std::int32_t channels, std::int32_t width, std::int32_t height, std::uint8_t* destination)
{
    const auto bytes = static_cast<std::size_t>(channels);
    std::vector<std::size_t> columnOffsets(static_cast<std::size_t>(width));
    for (std::int32_t x = 0; x < width; ++x)
        columnOffsets[static_cast<std::size_t>(x)] =
            static_cast<std::size_t>(std::int64_t{x} * sourceWidth / width) * bytes;
    std::uint8_t* out = destination;
    for (std::int32_t y = 0; y < height; ++y) {
        const auto sourceY = static_cast<std::size_t>(std::int64_t{y} * sourceHeight / height);
        const std::uint8_t* row = source + sourceY * static_cast<std::size_t>(sourceWidth) * bytes;
        for (const std::size_t offset : columnOffsets)
            for (std::size_t c = 0; c < bytes; ++c)
                *out++ = row[offset + c];
    }
}

// The source resampled into a new raster; false when memory is short.
bool resampleInto(const PictureRaster& source, std::int32_t width, std::int32_t height, ResizeMode mode,
                  PictureRaster& resized)
{
    if (mode == ResizeMode::smooth) {
        resized = reduceRaster(source, width, height, true);
        return !resized.rgb.empty();
    }
    if (!resized.allocate(width, height, !source.alpha.empty()))
        return false;
    resampleNearest(source.rgb.data(), source.width, source.height, 3, width, height, resized.rgb.data());
    if (!source.alpha.empty())
        resampleNearest(source.alpha.data(), source.width, source.height, 1, width, height, resized.alpha.data());
    return true;
}

} // namespace

bool resizePicture(PictureHandle picture, std::int32_t width, std::int32_t height, ResizeMode mode)
{
    PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || width <= 0 || height <= 0)
        return false;
    if (raster->width == width && raster->height == height)
        return true;
    PictureRaster resized;
    if (!resampleInto(*raster, width, height, mode, resized))
        return false;
    *raster = std::move(resized);
    return true;
}

PictureHandle resizedCopy(PictureHandle picture, std::int32_t width, std::int32_t height, ResizeMode mode)
{
    const PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || width <= 0 || height <= 0)
        return NoPicture;
    if (raster->width == width && raster->height == height)
        return copyPicture(picture);
    PictureRaster resized;
    if (!resampleInto(*raster, width, height, mode, resized))
        return NoPicture;
    return adoptPicture(std::move(resized));
}
