#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

// Animated cursor files built piece by piece for the tests, right or
// wrong on purpose: RIFF chunks, an `anih` header and a tiny cursor file.

using ChunkBytes = std::vector<std::uint8_t>;

inline void appendLongTo(ChunkBytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline ChunkBytes joined(std::initializer_list<ChunkBytes> parts)
{
    ChunkBytes bytes;
    for (const ChunkBytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

inline ChunkBytes longs(std::initializer_list<std::uint32_t> values)
{
    ChunkBytes bytes;
    for (const std::uint32_t value : values)
        appendLongTo(bytes, value);
    return bytes;
}

// A chunk: its id, its length (the data's unless `length` is given), its
// data and the pad byte an odd length takes.
inline ChunkBytes chunk(std::string_view id, const ChunkBytes& data, std::optional<std::uint32_t> length = {})
{
    ChunkBytes bytes(id.begin(), id.end());
    appendLongTo(bytes, length.value_or(static_cast<std::uint32_t>(data.size())));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        bytes.push_back(0);
    return bytes;
}

// A chunk of chunks: RIFF or LIST with its form.
inline ChunkBytes form(std::string_view id, std::string_view type, const ChunkBytes& body, std::optional<std::uint32_t> length = {})
{
    return chunk(id, joined({ChunkBytes(type.begin(), type.end()), body}), length);
}

// Sets a RIFF file's length to what follows its length field.
inline void putRiffLength(ChunkBytes& file)
{
    const auto length = static_cast<std::uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i)
        file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
}

inline ChunkBytes aniHeaderChunk(std::uint32_t frames, std::uint32_t steps, std::uint32_t jiffies = 6, std::uint32_t flags = 1)
{
    return chunk("anih", longs({36, frames, steps, 0, 0, 0, 0, jiffies, flags}));
}

// A cursor file of one 1 x 1 image at 32 bits, opaque, click point 0,0.
inline ChunkBytes tinyCursor(std::uint32_t color = 0xFF336699)
{
    ChunkBytes bytes = {0, 0, 2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    appendLongTo(bytes, 48); // the image's bytes
    appendLongTo(bytes, 22); // its offset
    const ChunkBytes header = longs({40, 1, 2});
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), {1, 0, 32, 0});
    for (int field = 0; field < 6; ++field)
        appendLongTo(bytes, 0);
    appendLongTo(bytes, color);
    appendLongTo(bytes, 0); // the mask row
    return bytes;
}

// A whole animated cursor of these frames, each shown `jiffies`.
inline ChunkBytes animatedCursorOf(const std::vector<ChunkBytes>& frames, std::uint32_t jiffies = 6)
{
    ChunkBytes icons;
    for (const ChunkBytes& frame : frames) {
        const ChunkBytes icon = chunk("icon", frame);
        icons.insert(icons.end(), icon.begin(), icon.end());
    }
    const auto count = static_cast<std::uint32_t>(frames.size());
    return form("RIFF", "ACON", joined({aniHeaderChunk(count, count, jiffies), form("LIST", "fram", icons)}));
}
