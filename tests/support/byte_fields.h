#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian fields written into bytes a test builds, at a given place.

inline void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putLong(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    putWord(bytes, at, value & 0xFFFF);
    putWord(bytes, at + 2, value >> 16);
}
