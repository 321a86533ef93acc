#pragma once

#include "icofile/ico_listing.h"
#include "imaging/picture_store.h"
#include "platform/file_reading.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// Far beyond any real icon (255 images of 256 x 256 at 32 bits take 70 MB),
// yet small enough to hold in memory.
inline constexpr std::uint64_t MaximumIconBytes = std::uint64_t{256} << 20;

// Why an icon file's bytes could not be read, in the words used for
// pictures, with the icon's own size limit.
std::string iconReadFailure(ReadFailure failure);

// The whole icon file at `path`, for the commands that read an icon file.
// When it cannot be read, says why on `errors` and returns contents whose
// failure is set.
FileContents readIconFile(const std::string& path, std::ostream& errors);

// One image the listing found in `iconFile`, decoded at its own size with
// its transparency (a bitmap's mask or alpha, a PNG's alpha) as alpha;
// NoPicture when it cannot be decoded.
PictureHandle decodeListedImage(std::span<const std::uint8_t> iconFile, const IcoImageFacts& facts);
// The image as a message names it: "image 1 (256 x 256, PNG)", numbered as
// `info` lists them.
std::string listedImageName(const IcoImageFacts& facts, std::size_t index);
