#pragma once

#include <tiffio.h>

#include <cstdint>

// Whether every strip or tile of the TIFF's current directory holds, within
// a file of `fileSize` bytes, at least the data the pixels it claims need
// under its compression: libtiff allocates a strip's or tile's buffer from
// the size the directory claims, before it reads a byte of it. Asked once
// libtiff's RGBA reader has been begun, as that may change the size a strip
// decodes to (JPEG's YCbCr is decoded to RGB).
bool holdsDataForEveryPiece(TIFF* tiff, std::uint64_t fileSize);
