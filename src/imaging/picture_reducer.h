#pragma once

#include "imaging/picture_raster.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The smooth resample (an area average when shrinking, a linear stretch when
// enlarging) fed one source row at a time, top to bottom, so a decoder can
// shrink a picture while it decodes it and never hold it at full size. It
// keeps only the destination rows that the current source row still adds to
// (two when shrinking). With alpha, colours are averaged weighted by their
// alpha and divided back at the end, so the colour hidden under a transparent
// pixel does not bleed into its neighbours; over opaque pixels this gives
// exactly the bytes of the same picture without alpha. Resizing a whole raster in smooth
// mode is this reducer fed every row, so both give the same bytes.
class PictureReducer {
public:
    // Prepares to turn a sourceWidth x sourceHeight picture into width x
    // height; false (and nothing held) for a size that is not positive or
    // when memory is short.
    bool start(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t width, std::int32_t height,
               bool withAlpha);
    // The next source row: sourceWidth pixels of R, G, B and, when started
    // with alpha, sourceWidth alpha bytes beside them (ignored otherwise).
    // Rows beyond the source height are ignored.
    void addRow(const std::uint8_t* rgb, const std::uint8_t* alpha);
    // `count` rows of zeros (black, and clear with alpha), giving what as
    // many calls of addRow would. Zeros leave the sums of a destination row
    // as they are, so only the rows that begin or end one take any time.
    void addBlankRows(std::int32_t count);
    std::int32_t rowsAdded() const { return nextSourceRow_; }
    // The resampled picture. Source rows never added count as opaque black,
    // as in a raster that a decoder left unfinished.
    PictureRaster finish();

    // How one destination index along an axis is made: `count` source
    // indices from `firstSource`. The first and the last carry their own
    // weights, those in between share one; a box filter and a linear stretch
    // both fit this, so the weights of an axis take memory in proportion to
    // the destination only.
    struct Span {
        std::int32_t firstSource = 0;
        std::int32_t count = 0;
        float firstWeight = 1;
        float innerWeight = 0;
        float lastWeight = 0;

        float weight(std::int32_t k) const { return k == 0 ? firstWeight : k == count - 1 ? lastWeight : innerWeight; }
        std::int32_t lastSource() const { return firstSource + count - 1; }
    };

private:

    void addNarrowedRow(std::int32_t sourceRow);

    std::int32_t sourceWidth_ = 0;
    std::int32_t sourceHeight_ = 0;
    bool withAlpha_ = false;
    std::size_t valuesPerPixel_ = 3;
    std::vector<Span> columns_;
    std::vector<float> opaqueColumnAlpha_; // a fully opaque row's alpha, narrowed
    bool int32Sums_ = true; // every span's bytes sum within a 32-bit int
    std::vector<Span> rows_;
    std::vector<float> narrowed_;
    // Accumulators of the open destination rows, row d at d % ringRows_.
    std::vector<float> ring_;
    std::size_t ringRows_ = 0;
    std::int32_t nextSourceRow_ = 0;
    std::int32_t firstOpenRow_ = 0;  // destination rows before it are done
    std::int32_t firstUnopenedRow_ = 0; // destination rows from it have no source row yet
    PictureRaster destination_;
};

// `source` resampled (smooth) to width x height by feeding every row to a
// reducer; with alpha only when `withAlpha` and the source has it. Empty
// when memory is short.
PictureRaster reduceRaster(const PictureRaster& source, std::int32_t width, std::int32_t height, bool withAlpha);
