#pragma once

#include "imaging/picture_raster.h"
#include "formats/picture_status.h"
#include "formats/working_original.h"
#include "platform/file_reading.h"

#include <cstdint>
#include <span>

// The readers behind loading a picture file. Each one recognises its format
// by the first bytes and decodes the whole file, held in memory, into the
// working original, row by row where the format allows: loaded, overBudget
// or damaged. Every reader checks the picture's declared size against the
// pixel budget, and the data against the least the size needs, before it
// allocates.
//
// Bitmaps and TGAs may be stored uncompressed at hundreds of megabytes; their
// screen functions judge the header (the first bytes of the file) and the
// file's size, so a refused file is not read whole. `loaded` means "read on".
//
// WebP files are decoded from the whole file in memory, which libwebp's
// container parser needs to find the first frame and the colour profile.
//
// PNG, JPEG and TIFF files are also read straight from the opened file, as
// their libraries ask for the bytes, so a large file is never held beside
// its picture.

bool looksLikeBmp(std::span<const std::uint8_t> file);
PictureStatus screenBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize);
PictureStatus decodeBmp(std::span<const std::uint8_t> file, WorkingOriginal& picture);

bool looksLikeJpeg(std::span<const std::uint8_t> file);
PictureStatus decodeJpeg(std::span<const std::uint8_t> file, WorkingOriginal& picture);
PictureStatus decodeJpegFile(FileStream& file, WorkingOriginal& picture);

bool looksLikePng(std::span<const std::uint8_t> file);
PictureStatus decodePng(std::span<const std::uint8_t> file, WorkingOriginal& picture);
PictureStatus decodePngFile(FileStream& file, WorkingOriginal& picture);

bool looksLikeTga(std::span<const std::uint8_t> file);
PictureStatus screenTga(std::span<const std::uint8_t> head, std::uint64_t fileSize);
PictureStatus decodeTga(std::span<const std::uint8_t> file, WorkingOriginal& picture);

bool looksLikeTiff(std::span<const std::uint8_t> file);
PictureStatus decodeTiff(std::span<const std::uint8_t> file, WorkingOriginal& picture);
PictureStatus decodeTiffFile(FileStream& file, WorkingOriginal& picture);

bool looksLikeWebp(std::span<const std::uint8_t> file);
PictureStatus decodeWebp(std::span<const std::uint8_t> file, WorkingOriginal& picture);

// Icon and cursor files are told here but read by their own readers: the
// directory header of either kind with at least one image.
bool looksLikeIconFile(std::span<const std::uint8_t> file);
// Animated cursors likewise: a RIFF file of form ACON.
bool looksLikeAnimatedCursor(std::span<const std::uint8_t> file);
