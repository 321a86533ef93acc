/*
 * Builds test pictures from a colour function, wraps them in icon entries, and reads fields back
 * out of the encoded bytes. A test makes a picture first, hands its handle to an entry, encodes
 * that, and then looks at the result with the byte readers.
 */
#pragma once

#include "model/icon_entry.h"
#include "imaging/color_ref.h"
#include "imaging/picture_store.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Pictures and entries for the icon writer's tests, and readers for the
// little-endian fields of the bytes it writes.

// A size x size picture whose pixel (x, y) is colorOf(x, y).
template <typename ColorOf>
PictureHandle pictureFrom(std::int32_t size, ColorOf colorOf)
{
    // The handle passes to the caller, who has to free it.
    const PictureHandle picture = createPicture(size, size);
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x)
            setPixel(picture, x, y, colorOf(x, y));
    }
    return picture;
}

// Stores the handle without comparing the picture's real edge with size, so tests can ask for
// sizes that do not match.
inline IconEntry entryOf(PictureHandle picture, std::int32_t size, std::int32_t depth)
{
    IconEntry entry = newIconEntry();
    entry.scaledImage = picture;
    entry.size = size;
    entry.depth = depth;
    return entry;
}

inline IconEntry transparentEntryOf(PictureHandle picture, std::int32_t size, std::int32_t depth, ColorRef key,
                                    std::int32_t tolerance)
{
    IconEntry entry = entryOf(picture, size, depth);
    entry.transparencyOn = 1;
    entry.transparentColor = static_cast<std::int32_t>(key);
    entry.tolerance = tolerance;
    return entry;
}

// Bytes 20 03 give 0x0320. The range is not checked: offset + 1 must lie inside the span.
inline std::uint32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return bytes[offset] | static_cast<std::uint32_t>(bytes[offset + 1]) << 8;
}

inline std::uint32_t longAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return wordAt(bytes, offset) | wordAt(bytes, offset + 2) << 16;
}

// Returns a copy; offset + count must not pass the end.
inline std::vector<std::uint8_t> bytesAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count)
{
    const auto piece = bytes.subspan(offset, count);
    return {piece.begin(), piece.end()};
}

inline constexpr ColorRef black = makeColorRef(0, 0, 0);
inline constexpr ColorRef white = makeColorRef(255, 255, 255);
inline constexpr ColorRef red = makeColorRef(255, 0, 0);
inline constexpr ColorRef green = makeColorRef(0, 255, 0);
inline constexpr ColorRef blue = makeColorRef(0, 0, 255);
