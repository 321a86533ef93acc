/*
 * Routes decoded rows either straight into a raster or, when the kept size differs from theirs,
 * through the reducer. The begin functions settle this once in reducing_, which the row pointers,
 * commits and finish then follow. A caller sets any profile, begins, fills and commits each row in
 * turn, and finishes last.
 */
#include "formats/working_original.h"

#include <algorithm>
#include <cstddef>

WorkingOriginal::WorkingOriginal(AlphaUse alpha, std::int32_t edge, ReducerThread thread)
    : keepAlpha_(alpha == AlphaUse::kept), edge_(edge), thread_(thread)
{
}

PictureSize WorkingOriginal::keptSize(std::int32_t width, std::int32_t height) const
{
    // Each edge is clamped alone, so proportions can change: with an edge of 768, 3000 x 500 is
    // kept at 768 x 500.
    return {std::min(width, edge_), std::min(height, edge_)};
}

bool WorkingOriginal::begin(std::int32_t width, std::int32_t height, bool withAlpha)
{
    return begin(width, height, withAlpha, keptSize(width, height));
}

bool WorkingOriginal::begin(std::int32_t rowWidth, std::int32_t rowCount, bool withAlpha, PictureSize kept)
{
    nextRow_ = 0;
    delivered_ = {rowWidth, rowCount};
    reducing_ = kept.width != rowWidth || kept.height != rowCount;
    if (!reducing_)
        return raster_.allocate(rowWidth, rowCount, withAlpha);
    raster_ = PictureRaster{};
    return reducer_.start(rowWidth, rowCount, kept.width, kept.height, withAlpha && keepAlpha_, withAlpha, thread_);
}

std::uint8_t* WorkingOriginal::beginKeptRaster(std::int32_t width, std::int32_t height)
{
    const PictureSize kept = keptSize(width, height);
    nextRow_ = 0;
    delivered_ = {width, height};
    reducing_ = false;
    return raster_.allocate(kept.width, kept.height, false) ? raster_.rgb.data() : nullptr;
}

std::uint8_t* WorkingOriginal::rgbRow() { return reducing_ ? reducer_.rgbRow() : raster_.pixel(0, nextRow_); }

std::uint8_t* WorkingOriginal::alphaRow()
{
    if (reducing_)
        return reducer_.alphaRow();
    if (raster_.alpha.empty())
        return nullptr;
    return raster_.alpha.data() + static_cast<std::size_t>(nextRow_) * static_cast<std::size_t>(raster_.width);
}

void WorkingOriginal::commitRow()
{
    if (profile_.convertsInPlace()) {
        std::uint8_t* row = rgbRow();
        // The width must be that of the row in hand: after beginKeptRaster a picture 4000 pixels
        // wide can have raster rows of 768, and converting delivered_.width pixels would run past
        // them.
        profile_.toSrgb(row, row, reducing_ ? delivered_.width : raster_.width);
    }
    if (reducing_)
        reducer_.commitRow();
    ++nextRow_;
}

void WorkingOriginal::commitBlankRows(std::int32_t count)
{
    // A profile may turn black into a colour of its own.
    if (reducing_ && !profile_.convertsInPlace()) {
        reducer_.commitBlankRows(count);
        nextRow_ += count;
        return;
    }
    const std::int32_t width = reducing_ ? delivered_.width : raster_.width;
    for (std::int32_t row = 0; row < count; ++row) {
        // The pointers are fetched anew for each row, because commitRow moves on to the next one.
        std::fill_n(rgbRow(), static_cast<std::size_t>(width) * 3, std::uint8_t{0});
        if (alphaRow() != nullptr)
            std::fill_n(alphaRow(), width, std::uint8_t{0});
        commitRow();
    }
}

PictureRaster WorkingOriginal::finish()
{
    PictureRaster done = reducing_ ? reducer_.finish() : std::move(raster_);
    // An unreduced raster is allocated with alpha even when alpha is to be dropped, so that the
    // decoder's alpha rows have a place to go; it is released only here.
    if (!keepAlpha_)
        LargeBuffer().swap(done.alpha);
    raster_ = PictureRaster{};
    reducing_ = false;
    return done;
}
