#pragma once

#include "formats/byte_reader.h"
#include "formats/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

// The fixed records of an icon file, named after the published format:
// ICONDIR, then one ICONDIRENTRY per image, and for each image stored as a
// bitmap a BITMAPINFOHEADER (its height counts the XOR and the AND rows).
// https://learn.microsoft.com/previous-versions/ms997538(v=msdn.10)
// Each record lists its fields once, in file order (fieldsOf below); reading,
// writing and the size checks all go through that list, so they cannot
// disagree about a field's width or place.

// ICONDIR
struct IconDirectoryHeader {
    std::uint16_t reserved = 0;
    std::uint16_t type = 0; // 1 for icons, 2 for cursors
    std::uint16_t count = 0;
};
inline constexpr std::int32_t IconHeaderBytes = 6;
inline constexpr std::uint16_t IconResourceType = 1;
// A cursor file has the same records; its entries' planes and bit count
// hold the hot spot instead.
inline constexpr std::uint16_t CursorResourceType = 2;

// ICONDIRENTRY; an edge of 256 does not fit its byte and is stored as 0.
struct IconDirectoryEntry {
    std::uint8_t width = 0;
    std::uint8_t height = 0; // of the picture, not of XOR + AND
    std::uint8_t colorCount = 0;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInRes = 0;
    std::uint32_t imageOffset = 0;
};
inline constexpr std::int32_t DirectoryEntryBytes = 16;

// BITMAPINFOHEADER
struct BitmapInfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};
inline constexpr std::int32_t BitmapInfoHeaderBytes = 40;

template <class Header>
constexpr auto fieldsOf(Header& header)
    requires std::is_same_v<std::remove_const_t<Header>, IconDirectoryHeader>
{
    return std::tie(header.reserved, header.type, header.count);
}

template <class Entry>
constexpr auto fieldsOf(Entry& entry)
    requires std::is_same_v<std::remove_const_t<Entry>, IconDirectoryEntry>
{
    return std::tie(entry.width, entry.height, entry.colorCount, entry.reserved, entry.planes, entry.bitCount,
                    entry.bytesInRes, entry.imageOffset);
}

template <class Info>
constexpr auto fieldsOf(Info& info)
    requires std::is_same_v<std::remove_const_t<Info>, BitmapInfoHeader>
{
    return std::tie(info.size, info.width, info.height, info.planes, info.bitCount, info.compression, info.sizeImage,
                    info.xPelsPerMeter, info.yPelsPerMeter, info.colorsUsed, info.colorsImportant);
}

// The bytes a record takes in the file: its fields' widths added up.
template <class Record>
constexpr std::int32_t recordBytes()
{
    Record record{};
    return std::apply([](const auto&... field) { return static_cast<std::int32_t>((sizeof(field) + ...)); },
                      fieldsOf(record));
}

static_assert(recordBytes<IconDirectoryHeader>() == IconHeaderBytes);
static_assert(recordBytes<IconDirectoryEntry>() == DirectoryEntryBytes);
static_assert(recordBytes<BitmapInfoHeader>() == BitmapInfoHeaderBytes);

inline void readField(ByteReader& reader, std::uint8_t& field) { field = reader.u8(); }
inline void readField(ByteReader& reader, std::uint16_t& field) { field = reader.u16(); }
inline void readField(ByteReader& reader, std::uint32_t& field) { field = reader.u32(); }
inline void readField(ByteReader& reader, std::int32_t& field) { field = reader.i32(); }

inline void appendField(std::vector<std::uint8_t>& out, std::uint8_t field) { appendByte(out, field); }
inline void appendField(std::vector<std::uint8_t>& out, std::uint16_t field) { appendWord(out, field); }
inline void appendField(std::vector<std::uint8_t>& out, std::uint32_t field) { appendLong(out, field); }
inline void appendField(std::vector<std::uint8_t>& out, std::int32_t field)
{
    appendLong(out, static_cast<std::uint32_t>(field));
}

// Reads one record at the reader's position. Like every read of the reader,
// a record cut short leaves the reader failed and the missing fields 0.
template <class Record>
Record readRecord(ByteReader& reader)
{
    Record record{};
    std::apply([&reader](auto&... field) { (readField(reader, field), ...); }, fieldsOf(record));
    return record;
}

template <class Record>
void appendRecord(std::vector<std::uint8_t>& out, const Record& record)
{
    std::apply([&out](const auto&... field) { (appendField(out, field), ...); }, fieldsOf(record));
}
