#pragma once

#include "imaging/color_ref.h"
#include "imaging/square_fit.h"

#include <cstdint>
#include <span>
#include <vector>

// The picture store: in-memory RGB rasters (with optional alpha kept beside
// the colours) referred to by handles. -1 means no picture, 0 a failed load;
// live pictures have handles above 0. Handles are never reused, so a freed
// handle stays invalid. (0, 0) is the top-left pixel.
using PictureHandle = std::int32_t;
inline constexpr PictureHandle NoPicture = -1;
inline constexpr PictureHandle FailedPicture = 0;

enum class ResizeMode { smooth, raw };

// A new picture of the given size filled with `fill`; NoPicture when the size
// is not positive or the memory cannot be had.
PictureHandle createPicture(std::int32_t width, std::int32_t height, ColorRef fill = 0);
bool isValidPicture(PictureHandle picture);
std::int32_t pictureWidth(PictureHandle picture);
std::int32_t pictureHeight(PictureHandle picture);

// Pixel access; coordinates outside the picture read 0 and write nothing.
ColorRef readPixel(PictureHandle picture, std::int32_t x, std::int32_t y);
void setPixel(PictureHandle picture, std::int32_t x, std::int32_t y, ColorRef color);
std::uint8_t readAlpha(PictureHandle picture, std::int32_t x, std::int32_t y);
void fillRect(PictureHandle picture, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, ColorRef color);

// The rows of a picture as packed R, G, B bytes, top row first, width * 3
// bytes per row; nullptr for an invalid handle. Alpha (nullptr when absent)
// is one byte per pixel in the same order.
const std::uint8_t* pictureRgbData(PictureHandle picture);
const std::uint8_t* pictureAlphaData(PictureHandle picture);

// An independent copy, or NoPicture.
PictureHandle copyPicture(PictureHandle picture);
// Resamples in place; a picture already of the requested size is untouched.
bool resizePicture(PictureHandle picture, std::int32_t width, std::int32_t height, ResizeMode mode);
// The same as copying and then resizing the copy, without the full-size
// copy in between; NoPicture on failure.
PictureHandle resizedCopy(PictureHandle picture, std::int32_t width, std::int32_t height, ResizeMode mode);
// A picture's size; passed to the copies below, the size its file has,
// whose proportions decide how it fits a square even when the picture was
// kept reduced (0 x 0: the picture's own size).
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
// Smooth copies at edge x edge for each of `edges`, in that order, fitted
// into the square by `rule` (the part a padded picture leaves uncovered is
// transparent), made side by side on the caller's thread and a helper that
// only reads the source (for the command-line tool; the window makes its
// copies one at a time on its one thread); NoPicture for a copy that failed.
std::vector<PictureHandle> smoothSquareCopies(PictureHandle picture, std::span<const std::int32_t> edges,
                                              FitRule rule = FitRule::stretch, PictureSize full = {});
// Whether any pixel's alpha is below 255.
bool hasTranslucentPixel(PictureHandle picture);
// Leaves the colours alone: the picture is opaque from then on.
void discardAlpha(PictureHandle picture);
// Freeing NoPicture, FailedPicture or an already freed handle does nothing.
void freePicture(PictureHandle picture);
void freeAllPictures();

// Store access for the picture readers and the resampling, which work on
// the raster itself (imaging/picture_raster.h).
struct PictureRaster;
PictureRaster* findPicture(PictureHandle picture);
// Takes a decoded raster into the store; NoPicture for an empty raster.
PictureHandle adoptPicture(PictureRaster&& raster);
