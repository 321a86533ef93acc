#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Appends one row of colour-table indices at `depth` 1, 4 or 8 bits per
// pixel: the leftmost pixel in the highest bits of the first byte, then zero
// bytes up to the row length of the image layout.
void packIndexRow(std::span<const std::uint8_t> indices, std::int32_t depth, std::vector<std::uint8_t>& out);

// Appends one row of values 0 or 1 at one bit per pixel: the 1-bit XOR rows
// and the AND mask rows.
void packBitRow(std::span<const std::uint8_t> values, std::vector<std::uint8_t>& out);
