#pragma once

#include "formats/color_profile.h"
#include "imaging/picture_raster.h"
#include "imaging/picture_store.h"
#include "imaging/row_reducer.h"

#include <cstdint>
#include <limits>
#include <utility>

// Whether a load keeps a picture's alpha. The window uses colours only, and
// so does the command line for images that take nothing from alpha; a picture
// reduced while loading must then be averaged as an opaque one.
enum class AlphaUse { kept, dropped };

// No image made from a picture is larger than 256 x 256, so a picture is kept
// no larger than this on either edge (the working original); each longer
// edge is reduced to exactly this many pixels with the smooth resample. 768
// is a multiple of every icon size from 16 to 256, so every box of an icon
// image covers whole pixels of the working original, and an image made from
// it differs from one made from the full picture by rounding alone.
inline constexpr std::int32_t WorkingEdge = 768;
// For a load that must keep the picture as the file has it.
inline constexpr std::int32_t UnlimitedEdge = std::numeric_limits<std::int32_t>::max();

// Where a reader puts the picture it decodes. Rows come top to bottom and go
// straight into a raster of the picture's size when it is within the working
// edge, or through the reducer into the working original when it is larger,
// so a large picture is never held whole.
class WorkingOriginal {
public:
    explicit WorkingOriginal(AlphaUse alpha = AlphaUse::kept, std::int32_t edge = WorkingEdge,
                             ReducerThread thread = ReducerThread::caller);

    // The size a width x height picture is kept at.
    PictureSize keptSize(std::int32_t width, std::int32_t height) const;

    // The picture's embedded profile, set before its first row: RGB and grey
    // rows are converted to sRGB as they are committed, before any
    // reduction; a CMYK reader converts its rows itself through
    // colorProfile().
    void useColorProfile(ColorProfile profile) { profile_ = std::move(profile); }
    const ColorProfile& colorProfile() const { return profile_; }

    // Prepares for the rows of a width x height picture; false when memory
    // is short.
    bool begin(std::int32_t width, std::int32_t height, bool withAlpha);
    // The same for a decoder that scales while it decodes (JPEG): its rows
    // are rowWidth x rowCount, and `kept` is the size the picture keeps.
    bool begin(std::int32_t rowWidth, std::int32_t rowCount, bool withAlpha, PictureSize kept);
    // The same for a decoder that writes the kept picture itself, scaling
    // it as it decodes where it is larger (WebP): the opaque raster of a
    // width x height picture at its kept size, rows top-down without
    // padding, which the decoder fills and then commits row by row. nullptr
    // when memory is short.
    std::uint8_t* beginKeptRaster(std::int32_t width, std::int32_t height);
    // Where the next row goes: R, G, B per pixel, and its alpha (nullptr
    // when begun without alpha).
    std::uint8_t* rgbRow();
    std::uint8_t* alphaRow();
    // The row is complete; the next one follows.
    void commitRow();
    // `count` rows of zeros (black, clear when begun with alpha) committed
    // at once, as rgbRow and alphaRow filled with zeros and committed would
    // be: a tall canvas that a small frame leaves empty costs next to
    // nothing.
    void commitBlankRows(std::int32_t count);
    std::int32_t rowsCommitted() const { return nextRow_; }

    // The picture; rows never committed stay opaque black. Empty after a
    // failure.
    PictureRaster finish();
    // The picture's proportions: the size of the rows the decoder delivered,
    // before any reduction of ours, or the file's size where the decoder
    // wrote the kept picture itself.
    PictureSize deliveredShape() const { return delivered_; }

private:
    bool keepAlpha_;
    std::int32_t edge_;
    ReducerThread thread_;
    bool reducing_ = false;
    ColorProfile profile_;
    std::int32_t nextRow_ = 0;
    PictureSize delivered_;
    PictureRaster raster_; // the picture itself when it is kept whole
    RowReducer reducer_;
};
