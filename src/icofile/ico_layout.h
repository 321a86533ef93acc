#pragma once

#include "formats/ico_records.h"

#include <cstdint>

// Byte lengths of one icon image: a bitmap information header, a colour table
// for indexed depths, the XOR pixel rows and the AND mask rows, every row
// padded to whole 32-bit units. The directory's byte counts and the loops
// that write the rows both take their lengths from here, so the length an
// image declares is always the length written.
struct ImageLayout {
    std::int32_t xorRowBytes = 0;
    std::int32_t maskRowBytes = 0;
    std::int32_t colorTableBytes = 0;
    std::int32_t maskBytes = 0;
    std::int32_t imageBytes = 0;
};

// For an edge of `size` pixels at `depth` bits per pixel.
ImageLayout imageLayout(std::int32_t size, std::int32_t depth);

// The edges and depths the window offers: 16 to 128 pixels, 1 to 24 bits.
bool isIconSize(std::int32_t size);
bool isIconDepth(std::int32_t depth);

// Everything the encoder can write: any edge from 1 to 256 pixels, and 32
// bits with alpha besides the window's depths.
bool isEncodableSize(std::int32_t size);
bool isEncodableDepth(std::int32_t depth);
