#include "imaging/picture_raster.h"
#include "imaging/picture_reducer.h"
#include "imaging/picture_store.h"

#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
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

// The source resampled at width x height, or an exact copy at its own size;
// empty when memory is short.
PictureRaster resizedRaster(const PictureRaster& source, std::int32_t width, std::int32_t height, ResizeMode mode)
{
    PictureRaster resized;
    try {
        if (source.width == width && source.height == height)
            resized = source;
        else if (!resampleInto(source, width, height, mode, resized))
            return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
    return resized;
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
    return adoptPicture(resizedRaster(*raster, width, height, mode));
}

std::vector<PictureHandle> smoothSquareCopies(PictureHandle picture, std::span<const std::int32_t> edges)
{
    std::vector<PictureRaster> copies(edges.size());
    if (const PictureRaster* source = findPicture(picture)) {
        // Each copy only reads the source, so a second thread makes every
        // other one.
        const auto makeEveryOther = [&](std::size_t first) {
            for (std::size_t i = first; i < edges.size(); i += 2)
                if (edges[i] > 0)
                    copies[i] = resizedRaster(*source, edges[i], edges[i], ResizeMode::smooth);
        };
        std::thread helper;
        try {
            if (edges.size() > 1)
                helper = std::thread(makeEveryOther, 1);
        } catch (const std::system_error&) {
            // No thread to be had: this one makes them all.
        }
        makeEveryOther(0);
        if (helper.joinable())
            helper.join();
        else
            makeEveryOther(1);
    }
    std::vector<PictureHandle> handles;
    handles.reserve(copies.size());
    for (PictureRaster& copy : copies)
        handles.push_back(adoptPicture(std::move(copy)));
    return handles;
}
