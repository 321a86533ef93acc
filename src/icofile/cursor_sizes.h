#pragma once

#include <array>
#include <cstdint>

// The sizes a cursor is made at unless told otherwise: the Windows pointer
// at 100, 150, 200, 300 and 400 % scaling. Windows scales the nearest of a
// cursor's images to the pointer size the user set.
inline constexpr std::array<std::int32_t, 5> StandardCursorSizes = {32, 48, 64, 96, 128};
// The pointer scale at which Windows asks for each of those sizes, in %.
inline constexpr std::array<std::int32_t, 5> CursorPointerScales = {100, 150, 200, 300, 400};
