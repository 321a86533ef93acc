#pragma once

#include "icofile/ico_listing.h"
#include "imaging/picture_store.h"
#include "platform/file_reading.h"

#include <iosfwd>
#include <string>

// The whole icon file at `path`, for the commands that read an icon file.
// When it cannot be read, says why on `errors` and returns contents whose
// failure is set.
FileContents readIconFile(const std::string& path, std::ostream& errors);

// Whether the file at `path` begins like an icon or cursor file: a
// directory header of either kind with at least one image. Reads those
// bytes alone; false when the file cannot be read.
bool startsLikeIconFile(const std::string& path);

// One image the listing found in `iconFile`, decoded at its own size with
// its transparency (a bitmap's mask or alpha, a PNG's alpha) as alpha;
// NoPicture when it cannot be decoded.
PictureHandle decodeListedImage(std::span<const std::uint8_t> iconFile, const IcoImageFacts& facts);
