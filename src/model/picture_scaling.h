#pragma once

#include "imaging/picture_store.h"
#include "model/icon_entry.h"

#include <cstdint>
#include <span>
#include <vector>

// How an entry's picture is sized and scaled; the window and the command-line
// tool both use these.

// The entry size a picture of this size gets: its edge when it is a square
// of 16, 24, 32, 48, 64 or 128 pixels, otherwise 32.
std::int32_t sizeForPicture(std::int32_t width, std::int32_t height);
// A copy of `source` resampled (smooth) to size x size, stretched or
// squeezed as needed (an exact copy when it already has that size);
// NoPicture when memory is short.
PictureHandle makeScaledCopy(PictureHandle source, std::int32_t size);
// The same for several sizes at once, fitted into the square by `rule` with
// the proportions of `shape` (the source's own when 0 x 0), made side by
// side on two threads (for the command-line tool); the copies come in the
// order of `sizes`, NoPicture for each that failed.
std::vector<PictureHandle> makeScaledCopies(PictureHandle source, std::span<const std::int32_t> sizes,
                                            FitRule rule = FitRule::stretch, PictureSize shape = {});
// Rebuilds the entry's scaled picture from its source at the entry's size;
// the new scaled picture, or NoPicture (entry unchanged) without a valid
// source.
PictureHandle makeScaledPicture(IconEntry& entry);
