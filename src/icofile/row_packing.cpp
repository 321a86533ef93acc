/*
 * Turns one row of small values into padded bytes and appends it to a buffer, so successive calls
 * build an image row by row.
 */
#include "icofile/row_packing.h"

#include "icofile/ico_layout.h"

void packIndexRow(std::span<const std::uint8_t> indices, std::int32_t depth, std::vector<std::uint8_t>& out)
{
    // The padded length is measured from here, since `out` may already hold earlier rows.
    const std::size_t rowStart = out.size();
    const auto size = static_cast<std::int32_t>(indices.size());
    const auto rowBytes = static_cast<std::size_t>(imageLayout(size, depth).xorRowBytes);
    if (depth == 8) { // one byte per pixel: nothing to pack
        out.insert(out.end(), indices.begin(), indices.end());
        out.resize(rowStart + rowBytes, 0);
        return;
    }
    const std::int32_t pixelsPerByte = 8 / depth;
    const auto valueMask = static_cast<std::uint8_t>((1 << depth) - 1);
    std::uint8_t byte = 0;
    std::int32_t pixelsInByte = 0;
    for (const std::uint8_t index : indices) {
        // At depth 4 the shifts are 4, then 0, so indices 10 and 3 become 0xA3; the mask keeps an
        // oversized index out of its neighbours' bits.
        byte = static_cast<std::uint8_t>(byte | (index & valueMask) << (8 - depth * (pixelsInByte + 1)));
        if (++pixelsInByte == pixelsPerByte) {
            out.push_back(byte);
            byte = 0;
            pixelsInByte = 0;
        }
    }
    // Five pixels at depth 1 leave a started byte whose low three bits stay 0.
    if (pixelsInByte > 0)
        out.push_back(byte);
    out.resize(rowStart + rowBytes, 0);
}

void packBitRow(std::span<const std::uint8_t> values, std::vector<std::uint8_t>& out)
{
    // A 1-bit row is laid out exactly like a mask row.
    packIndexRow(values, 1, out);
}
