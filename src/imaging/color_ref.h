#pragma once

#include <cstdint>

// A colour as one 32-bit value 0x00BBGGRR: red in bits 0-7, green in bits
// 8-15, blue in bits 16-23. Bits 24-31 carry no meaning.
using ColorRef = std::uint32_t;

constexpr ColorRef makeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return ColorRef{red} | (ColorRef{green} << 8) | (ColorRef{blue} << 16);
}

constexpr std::uint8_t redOf(ColorRef color) { return static_cast<std::uint8_t>(color & 0xFF); }
constexpr std::uint8_t greenOf(ColorRef color) { return static_cast<std::uint8_t>((color >> 8) & 0xFF); }
constexpr std::uint8_t blueOf(ColorRef color) { return static_cast<std::uint8_t>((color >> 16) & 0xFF); }
