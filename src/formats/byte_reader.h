#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Reads little-endian fields from a file held in memory. Every read is
// checked against the end of the bytes; after the first failed read the
// reader stays failed and every further read yields 0, so a decoder can read
// a whole header and test `ok()` once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return !failed_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return failed_ ? 0 : bytes_.size() - position_; }

    bool seek(std::uint64_t offset)
    {
        if (failed_ || offset > bytes_.size())
            return fail();
        position_ = static_cast<std::size_t>(offset);
        return true;
    }

    bool skip(std::uint64_t count) { return count == 0 ? ok() : !take(count).empty(); }

    // The next `count` bytes, or an empty span (and failure) when fewer remain.
    std::span<const std::uint8_t> take(std::uint64_t count)
    {
        if (failed_ || count > remaining()) {
            fail();
            return {};
        }
        const auto start = position_;
        position_ += static_cast<std::size_t>(count);
        return bytes_.subspan(start, static_cast<std::size_t>(count));
    }

    std::uint8_t u8()
    {
        const auto field = take(1);
        return field.empty() ? 0 : field[0];
    }

    std::uint16_t u16()
    {
        const auto field = take(2);
        return field.empty() ? 0 : static_cast<std::uint16_t>(field[0] | (field[1] << 8));
    }

    std::uint32_t u32()
    {
        const auto field = take(4);
        if (field.empty())
            return 0;
        return std::uint32_t{field[0]} | (std::uint32_t{field[1]} << 8) | (std::uint32_t{field[2]} << 16) |
               (std::uint32_t{field[3]} << 24);
    }

    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

private:
    bool fail()
    {
        failed_ = true;
        return false;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// A big-endian 32-bit value, as PNG stores its lengths and sizes.
inline std::uint32_t bigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}
