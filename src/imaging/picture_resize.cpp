/*
 * Resamples pictures to a new size: in place, into a new picture, or as a set of square copies.
 * The public functions look the raster up by handle and work on rasters from there; smooth mode
 * runs through the reducer, raw mode through a nearest-pixel copy. An empty raster stands for
 * failure on the way and becomes NoPicture when it is adopted. The helper thread does not touch
 * the store, which is used before it starts and after it has been joined.
 */
#include "imaging/picture_raster.h"
#include "imaging/picture_reducer.h"
#include "imaging/picture_store.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Takes for destination column x the source column x * sourceWidth / width, rounded down, and rows
// likewise: 5 columns shrunk to 2 take columns 0 and 2. As x stays below width, the index stays
// below sourceWidth. The product is formed in 64 bits because that of two 32-bit sizes can
// overflow.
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
    // The new raster gets alpha just when the source has it, and alpha goes through the same index
    // mapping as the colours, so the two stay aligned.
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

// A rectangle of the picture as its file has it (full x full units) in
// pixels of the raster kept of it, which may have been reduced while loading.
FitRect inRasterPixels(const FitRect& rect, const PictureRaster& raster, PictureSize full)
{
    // Rounds at * rasterLength / fullLength to the nearest pixel: 334 of 1000 in a raster of 250
    // is 83.5 and gives 84. The full length maps exactly to the raster length, so an uncropped
    // rectangle covers the whole raster.
    const auto along = [](std::int32_t at, std::int32_t rasterLength, std::int32_t fullLength) {
        return static_cast<std::int32_t>((std::int64_t{at} * rasterLength * 2 + fullLength) / (std::int64_t{fullLength} * 2));
    };
    const std::int32_t left = along(rect.x, raster.width, full.width);
    const std::int32_t top = along(rect.y, raster.height, full.height);
    // A narrow rectangle can round to nothing, a size the reducer refuses, so at least one pixel
    // is kept: 500 to 520 of 1000 in a raster of 10 gives 5 and 5, and right becomes 6.
    const std::int32_t right = std::max(left + 1, along(rect.x + rect.width, raster.width, full.width));
    const std::int32_t bottom = std::max(top + 1, along(rect.y + rect.height, raster.height, full.height));
    return {left, top, right - left, bottom - top};
}

// The source resampled into an edge x edge square by the fit rule, the part
// the square leaves uncovered transparent; empty when memory is short.
PictureRaster fittedRaster(const PictureRaster& source, std::int32_t edge, FitRule rule, PictureSize full)
{
    if (full.width <= 0 || full.height <= 0)
        full = {source.width, source.height};
    const SquareFit fit = fitIntoSquare(full.width, full.height, edge, rule);
    const FitRect& to = fit.destination;
    const FitRect from = inRasterPixels(fit.source, source, full);
    // With neither crop nor padding the square needs no assembling. An opaque source then stays
    // without alpha, and one already edge x edge is copied exactly.
    if (to == FitRect{0, 0, edge, edge} && from == FitRect{0, 0, source.width, source.height})
        return resizedRaster(source, edge, edge, ResizeMode::smooth);
    try {
        const bool withAlpha = !source.alpha.empty();
        PictureReducer reducer;
        if (!reducer.start(from.width, from.height, to.width, to.height, withAlpha))
            return {};
        const auto sourceWidth = static_cast<std::size_t>(source.width);
        for (std::int32_t y = from.y; y < from.y + from.height; ++y)
            reducer.addRow(source.pixel(from.x, y),
                           withAlpha ? source.alpha.data() + static_cast<std::size_t>(y) * sourceWidth + static_cast<std::size_t>(from.x)
                                     : nullptr);
        const PictureRaster part = reducer.finish();
        PictureRaster square;
        if (part.rgb.empty() || !square.allocate(edge, edge, true))
            return {};
        std::fill(square.alpha.begin(), square.alpha.end(), std::uint8_t{0});
        const auto partWidth = static_cast<std::size_t>(part.width);
        for (std::int32_t y = 0; y < part.height; ++y) {
            const std::uint8_t* rgb = part.pixel(0, y);
            std::copy(rgb, rgb + partWidth * 3, square.pixel(to.x, to.y + y));
            std::uint8_t* alpha = square.alpha.data() + static_cast<std::size_t>(to.y + y) * static_cast<std::size_t>(edge) +
                                  static_cast<std::size_t>(to.x);
            // An opaque part has no alpha of its own, but the square's alpha was just cleared, so
            // 255 must be written or the picture would be invisible.
            if (part.alpha.empty())
                std::fill(alpha, alpha + partWidth, std::uint8_t{255});
            else
                std::copy(part.alpha.data() + static_cast<std::size_t>(y) * partWidth,
                          part.alpha.data() + static_cast<std::size_t>(y + 1) * partWidth, alpha);
        }
        return square;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace

bool resizePicture(PictureHandle picture, std::int32_t width, std::int32_t height, ResizeMode mode)
{
    PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || width <= 0 || height <= 0)
        return false;
    if (raster->width == width && raster->height == height)
        return true;
    // Resampled beside the old raster, so a false result leaves the picture as it was; on success
    // the handle stays the same.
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

std::vector<PictureHandle> smoothSquareCopies(PictureHandle picture, std::span<const std::int32_t> edges, FitRule rule,
                                              PictureSize full)
{
    // One slot per edge, made before the helper starts, so the two threads write to different
    // elements of a vector that does not move.
    std::vector<PictureRaster> copies(edges.size());
    if (const PictureRaster* source = findPicture(picture)) {
        // Each copy only reads the source, so a second thread makes every
        // other one.
        const auto makeEveryOther = [&](std::size_t first) {
            // Starting at 0 or 1 in steps of 2 splits five edges into 0, 2, 4 and 1, 3. An edge of
            // 0 or less leaves its raster empty and ends as NoPicture.
            for (std::size_t i = first; i < edges.size(); i += 2)
                if (edges[i] > 0)
                    copies[i] = fittedRaster(*source, edges[i], rule, full);
        };
        std::thread helper;
        try {
            if (edges.size() > 1)
                helper = std::thread(makeEveryOther, 1);
        } catch (const std::system_error&) {
            // No thread to be had: this one makes them all.
        }
        makeEveryOther(0);
        // A helper that never started is not joinable, and its share is made here; for a single
        // edge that loop does nothing. The join must come before the copies are read below.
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
