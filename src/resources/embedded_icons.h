#pragma once

#include <cstdint>
#include <span>

// Icon files built into the program from the pixel art in resources/art.

// The icon file of fixed picture `picture` (0 to 5, 7 or 8): one image,
// 24 x 24 for the tool bar buttons, 16 x 16 for the two picture buttons.
// Empty for any other number.
std::span<const std::uint8_t> embeddedIconFile(std::int32_t picture);

// The program's own icon: 16 x 16, 32 x 32 and 48 x 48.
std::span<const std::uint8_t> applicationIconFile();
