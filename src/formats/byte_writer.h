#pragma once

#include <cstdint>
#include <vector>

// Appends integers in the file's little-endian order, one byte at a time, so
// the result does not depend on the machine's own byte order. The writing
// half of formats/byte_reader.h.
inline void appendByte(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

inline void appendWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    appendByte(out, value);
    appendByte(out, value >> 8);
}

inline void appendLong(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    appendWord(out, value);
    appendWord(out, value >> 16);
}
