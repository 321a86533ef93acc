// Truevision TGA files of image type 2 (uncompressed true colour) and 10
// (run-length encoded true colour) at 16, 24 or 32 bits per pixel.
// https://www.dca.fee.unicamp.br/~martino/disciplinas/ea978/tgaffs.pdf
#include "formats/byte_reader.h"
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t TgaHeaderSize = 18;
constexpr std::uint8_t UncompressedTrueColor = 2;
constexpr std::uint8_t RunLengthTrueColor = 10;
constexpr std::uint8_t TopToBottomBit = 0x20;
constexpr std::uint8_t RightToLeftBit = 0x10;
constexpr std::uint8_t AlphaBitsMask = 0x0F; // attribute bits per pixel: 8 for a 32-bit picture with alpha

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t imageType = 0;
    std::uint16_t colorMapLength = 0;
    std::uint8_t colorMapEntryBits = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t pixelBits = 0;
    std::uint8_t descriptor = 0;
    std::uint64_t pixelStart = 0; // where the pixels begin in the file
};

bool readHeader(ByteReader& reader, TgaHeader& header)
{
    header.idLength = reader.u8();
    header.colorMapType = reader.u8();
    header.imageType = reader.u8();
    reader.u16(); // first colour map entry
    header.colorMapLength = reader.u16();
    header.colorMapEntryBits = reader.u8();
    reader.skip(4); // x and y origin
    header.width = reader.u16();
    header.height = reader.u16();
    header.pixelBits = reader.u8();
    header.descriptor = reader.u8();
    const std::uint64_t colorMapBytes =
        header.colorMapType == 1 ? std::uint64_t{header.colorMapLength} * ((header.colorMapEntryBits + 7u) / 8) : 0;
    // The image ID and a colour map (which true-colour pixels do not use) come
    // before the pixels.
    header.pixelStart = TgaHeaderSize + header.idLength + colorMapBytes;
    return reader.ok() && (header.pixelBits == 16 || header.pixelBits == 24 || header.pixelBits == 32);
}

// A 32-bit picture whose header declares attribute bits carries alpha in
// its fourth byte; without them that byte is unused and often garbage.
bool hasAlpha(const TgaHeader& header) { return header.pixelBits == 32 && (header.descriptor & AlphaBitsMask) != 0; }

// Pixels are stored B, G, R (and A), or for 16 bits as A1 R5 G5 B5.
void storePixel(const std::uint8_t* stored, std::int32_t bytesPerPixel, std::uint8_t* rgb, std::uint8_t* alpha)
{
    if (alpha != nullptr)
        *alpha = stored[3];
    if (bytesPerPixel == 2) {
        const unsigned value = stored[0] | (unsigned{stored[1]} << 8);
        rgb[0] = static_cast<std::uint8_t>(((value >> 10) & 0x1F) << 3);
        rgb[1] = static_cast<std::uint8_t>(((value >> 5) & 0x1F) << 3);
        rgb[2] = static_cast<std::uint8_t>((value & 0x1F) << 3);
    } else {
        rgb[0] = stored[2];
        rgb[1] = stored[1];
        rgb[2] = stored[0];
    }
}

// Where one file row goes: its pixels land mirrored for a right-to-left file.
struct RowTarget {
    std::uint8_t* rgb;
    std::uint8_t* alpha; // nullptr without alpha
    std::size_t width;
    bool rightToLeft;
    std::int32_t bytesPerPixel;

    void store(const std::uint8_t* stored, std::size_t column) const
    {
        const std::size_t x = rightToLeft ? width - 1 - column : column;
        storePixel(stored, bytesPerPixel, rgb + x * 3, alpha == nullptr ? nullptr : alpha + x);
    }
};

// Sends the rows out top to bottom whatever the file's origin;
// `fillRow(fileRow, target)` decodes one row as the file numbers them.
template <typename FillRow>
bool deliverRows(const TgaHeader& header, WorkingOriginal& picture, FillRow&& fillRow)
{
    if (!picture.begin(header.width, header.height, hasAlpha(header)))
        return false;
    const bool bottomUp = (header.descriptor & TopToBottomBit) == 0;
    for (std::int32_t y = 0; y < header.height; ++y) {
        const RowTarget target{picture.rgbRow(), picture.alphaRow(), static_cast<std::size_t>(header.width),
                               (header.descriptor & RightToLeftBit) != 0, header.pixelBits / 8};
        if (!fillRow(bottomUp ? header.height - 1 - y : y, target))
            return false;
        picture.commitRow();
    }
    return true;
}

// Uncompressed pixels lie at known places.
bool deliverStoredRows(ByteReader& reader, const TgaHeader& header, WorkingOriginal& picture)
{
    const auto bytesPerPixel = static_cast<std::size_t>(header.pixelBits / 8);
    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * bytesPerPixel;
    const auto pixels = reader.take(rowBytes * static_cast<std::size_t>(header.height));
    if (pixels.empty())
        return false;
    return deliverRows(header, picture, [&](std::int32_t fileRow, const RowTarget& target) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(fileRow) * rowBytes;
        for (std::size_t column = 0; column < target.width; ++column)
            target.store(row + column * bytesPerPixel, column);
        return true;
    });
}

// One run-length packet: `length` pixels from file pixel `firstPixel` (the
// file's pixels counted in stored order, across rows), each with its own
// stored value or, when `repeated`, all with the one value.
struct Packet {
    std::size_t position = 0; // of its first byte in the file
    std::size_t firstPixel = 0;
    std::size_t length = 0;
    bool repeated = false;
    std::span<const std::uint8_t> values;

    const std::uint8_t* stored(std::size_t pixel, std::size_t bytesPerPixel) const
    {
        return values.data() + (repeated ? 0 : (pixel - firstPixel) * bytesPerPixel);
    }
};

// Reads packets from the reader's place, the first one starting at file
// pixel `firstPixel`, and hands each to `visit` until pixel `endPixel` is
// covered. False when the file is cut short or a packet runs past the
// picture's last pixel.
template <typename Visit>
bool walkPackets(ByteReader& reader, const TgaHeader& header, std::size_t firstPixel, std::size_t endPixel, Visit&& visit)
{
    const auto bytesPerPixel = static_cast<std::size_t>(header.pixelBits / 8);
    const std::size_t pixelCount = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    Packet packet;
    for (packet.firstPixel = firstPixel; packet.firstPixel < endPixel; packet.firstPixel += packet.length) {
        packet.position = reader.position();
        const std::uint8_t head = reader.u8();
        packet.length = (head & 0x7Fu) + 1u;
        if (!reader.ok() || packet.length > pixelCount - packet.firstPixel)
            return false;
        packet.repeated = (head & 0x80) != 0;
        packet.values = reader.take((packet.repeated ? 1 : packet.length) * bytesPerPixel);
        if (packet.values.empty())
            return false;
        visit(packet);
    }
    return true;
}

// Where a file row's first pixel lies: in the packet at `packetPosition`,
// after `earlierPixels` of its pixels that belong to earlier rows.
struct RowStart {
    std::size_t packetPosition = 0;
    std::uint8_t earlierPixels = 0;
};

// Packets run on from one row into the next and rows go out in a different
// order from the file's, so the whole file is walked (and judged) first,
// noting where each file row begins, before any row is decoded.
bool findRowStarts(ByteReader& reader, const TgaHeader& header, std::vector<RowStart>& rows)
{
    const auto width = static_cast<std::size_t>(header.width);
    rows.assign(static_cast<std::size_t>(header.height), {});
    std::size_t row = 0;
    return walkPackets(reader, header, 0, width * rows.size(), [&](const Packet& packet) {
        for (; row < rows.size() && row * width < packet.firstPixel + packet.length; ++row)
            rows[row] = {packet.position, static_cast<std::uint8_t>(row * width - packet.firstPixel)};
    });
}

// Each row is decoded from the packet holding its first pixel, so no more
// than a row of the picture is held at a time.
bool deliverRunLengthRows(ByteReader& reader, const TgaHeader& header, WorkingOriginal& picture)
{
    std::vector<RowStart> rows;
    if (!findRowStarts(reader, header, rows))
        return false;
    const auto bytesPerPixel = static_cast<std::size_t>(header.pixelBits / 8);
    return deliverRows(header, picture, [&](std::int32_t fileRow, const RowTarget& target) {
        const std::size_t rowStart = static_cast<std::size_t>(fileRow) * target.width;
        const std::size_t rowEnd = rowStart + target.width;
        const RowStart& start = rows[static_cast<std::size_t>(fileRow)];
        return reader.seek(start.packetPosition) &&
               walkPackets(reader, header, rowStart - start.earlierPixels, rowEnd, [&](const Packet& packet) {
                   const std::size_t last = std::min(packet.firstPixel + packet.length, rowEnd);
                   for (std::size_t pixel = std::max(packet.firstPixel, rowStart); pixel < last; ++pixel)
                       target.store(packet.stored(pixel, bytesPerPixel), pixel - rowStart);
               });
    });
}

// The fewest bytes that can hold the pixels (runs of 128 for type 10), so a
// tiny file cannot set us decoding a huge picture.
std::uint64_t smallestPixelData(const TgaHeader& header)
{
    const std::uint64_t count = static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height);
    const std::uint64_t bytesPerPixel = header.pixelBits / 8u;
    if (header.imageType == UncompressedTrueColor)
        return count * bytesPerPixel;
    return (count + 127) / 128 * (1 + bytesPerPixel);
}

// Reads and judges the header: the picture must fit the pixel budget, and a
// file of `fileSize` bytes must hold at least the least data its pixels need.
PictureStatus readCheckedHeader(ByteReader& reader, std::uint64_t fileSize, TgaHeader& header)
{
    if (!readHeader(reader, header))
        return PictureStatus::damaged;
    if (!fitsPixelBudget(header.width, header.height))
        return PictureStatus::overBudget;
    return header.pixelStart > fileSize || fileSize - header.pixelStart < smallestPixelData(header)
               ? PictureStatus::damaged
               : PictureStatus::loaded;
}

} // namespace

bool looksLikeTga(std::span<const std::uint8_t> file)
{
    return file.size() >= TgaHeaderSize && (file[2] == UncompressedTrueColor || file[2] == RunLengthTrueColor);
}

PictureStatus screenTga(std::span<const std::uint8_t> head, std::uint64_t fileSize)
{
    ByteReader reader(head);
    TgaHeader header;
    return readCheckedHeader(reader, fileSize, header);
}

PictureStatus decodeTga(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    ByteReader reader(file);
    TgaHeader header;
    const PictureStatus headerStatus = readCheckedHeader(reader, file.size(), header);
    if (headerStatus != PictureStatus::loaded)
        return headerStatus;
    if (!reader.seek(header.pixelStart))
        return PictureStatus::damaged;
    if (header.imageType == UncompressedTrueColor)
        return deliverStoredRows(reader, header, picture) ? PictureStatus::loaded : PictureStatus::damaged;
    return deliverRunLengthRows(reader, header, picture) ? PictureStatus::loaded : PictureStatus::damaged;
}
