/*
 * Works out the byte lengths of an icon image and tells which edges and depths are accepted.
 */
#include "icofile/ico_layout.h"

namespace {

// Rounds up to 32 bits, so 16 mask bits take 4 bytes, not 2.
std::int32_t paddedRowBytes(std::int32_t size, std::int32_t bitsPerPixel)
{
    return (size * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

ImageLayout imageLayout(std::int32_t size, std::int32_t depth)
{
    ImageLayout layout;
    layout.xorRowBytes = paddedRowBytes(size, depth);
    layout.maskRowBytes = paddedRowBytes(size, 1);
    // Each of the 2^depth entries takes 4 bytes.
    layout.colorTableBytes = depth <= 8 ? 4 << depth : 0;
    layout.maskBytes = size * layout.maskRowBytes;
    // For 32 pixels at 8 bits: 40 + 1024 + 1024 + 128 = 2216.
    layout.imageBytes = BitmapInfoHeaderBytes + layout.colorTableBytes + size * layout.xorRowBytes + layout.maskBytes;
    return layout;
}

bool isIconSize(std::int32_t size)
{
    return size == 16 || size == 24 || size == 32 || size == 48 || size == 64 || size == 128;
}

bool isIconDepth(std::int32_t depth) { return depth == 1 || depth == 4 || depth == 8 || depth == 24; }

bool isEncodableSize(std::int32_t size) { return size >= 1 && size <= 256; }

bool isEncodableDepth(std::int32_t depth) { return isIconDepth(depth) || depth == 32; }
