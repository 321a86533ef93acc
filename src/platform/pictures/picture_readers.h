#pragma once

#include "platform/picture_raster.h"

#include <cstdint>
#include <span>

// The readers behind loading a picture file. Each one recognises its format
// by the first bytes and decodes the whole file, held in memory, into a
// raster; false when the file cannot be decoded. Every reader checks the
// picture size against the pixel budget before it allocates.

bool looksLikeBmp(std::span<const std::uint8_t> file);
bool decodeBmp(std::span<const std::uint8_t> file, PictureRaster& picture);

bool looksLikeJpeg(std::span<const std::uint8_t> file);
bool decodeJpeg(std::span<const std::uint8_t> file, PictureRaster& picture);

bool looksLikePng(std::span<const std::uint8_t> file);
bool decodePng(std::span<const std::uint8_t> file, PictureRaster& picture);

bool looksLikeTga(std::span<const std::uint8_t> file);
bool decodeTga(std::span<const std::uint8_t> file, PictureRaster& picture);

bool looksLikeTiff(std::span<const std::uint8_t> file);
bool decodeTiff(std::span<const std::uint8_t> file, PictureRaster& picture);
