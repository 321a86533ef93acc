#pragma once

#include "support/byte_fields.h"

#include <cstdint>
#include <vector>

// A Windows bitmap header of 24 bits claiming `width` x `height`, without
// any pixels: a tiny file claiming a picture of any size.
inline std::vector<std::uint8_t> bitmapHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    putLong(file, 10, 54);
    putLong(file, 14, 40);
    putLong(file, 18, width);
    putLong(file, 22, height);
    putWord(file, 26, 1);
    putWord(file, 28, 24);
    return file;
}
