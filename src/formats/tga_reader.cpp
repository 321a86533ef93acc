// Truevision TGA files of image type 2 (uncompressed true colour) and 10
// (run-length encoded true colour) at 16, 24 or 32 bits per pixel.
// https://www.dca.fee.unicamp.br/~martino/disciplinas/ea978/tgaffs.pdf
#include "formats/byte_reader.h"
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"

#include <algorithm>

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
        const unsigned value = stored[0] | (stored[1] << 8);
        rgb[0] = static_cast<std::uint8_t>(((value >> 10) & 0x1F) << 3);
        rgb[1] = static_cast<std::uint8_t>(((value >> 5) & 0x1F) << 3);
        rgb[2] = static_cast<std::uint8_t>((value & 0x1F) << 3);
    } else {
        rgb[0] = stored[2];
        rgb[1] = stored[1];
        rgb[2] = stored[0];
    }
}

// Uncompressed pixels lie at known places, so the rows go out top to bottom
// whatever the origin.
bool deliverStoredRows(ByteReader& reader, const TgaHeader& header, WorkingOriginal& picture)
{
    const auto bytesPerPixel = static_cast<std::size_t>(header.pixelBits / 8);
    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * bytesPerPixel;
    const auto pixels = reader.take(rowBytes * static_cast<std::size_t>(header.height));
    if (pixels.empty() || !picture.begin(header.width, header.height, hasAlpha(header)))
        return false;
    const bool bottomUp = (header.descriptor & TopToBottomBit) == 0;
    const bool rightToLeft = (header.descriptor & RightToLeftBit) != 0;
    for (std::int32_t y = 0; y < header.height; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(bottomUp ? header.height - 1 - y : y) * rowBytes;
        std::uint8_t* rgb = picture.rgbRow();
        std::uint8_t* alpha = picture.alphaRow();
        for (std::int32_t x = 0; x < header.width; ++x) {
            const auto stored = static_cast<std::size_t>(rightToLeft ? header.width - 1 - x : x);
            storePixel(row + stored * bytesPerPixel, static_cast<std::int32_t>(bytesPerPixel), rgb + static_cast<std::size_t>(x) * 3,
                       alpha == nullptr ? nullptr : alpha + x);
        }
        picture.commitRow();
    }
    return true;
}

// Decodes run-length packets in file order into a temporary order: pixel i
// of the file lands at raster index i, and the orientation is fixed
// afterwards. Packets may run on from one row into the next.
bool decodeRunLengthPixels(ByteReader& reader, const TgaHeader& header, PictureRaster& picture)
{
    const std::int32_t bytesPerPixel = header.pixelBits / 8;
    const std::size_t count = picture.pixelCount();
    std::uint8_t* out = picture.rgb.data();
    std::uint8_t* alphaOut = picture.alpha.empty() ? nullptr : picture.alpha.data();
    auto alphaAt = [alphaOut](std::size_t i) { return alphaOut == nullptr ? nullptr : alphaOut + i; };
    std::size_t done = 0;
    while (done < count) {
        const std::uint8_t packet = reader.u8();
        const std::size_t length = (packet & 0x7Fu) + 1u;
        if (!reader.ok() || length > count - done)
            return false; // cut short, or a run past the last pixel
        const bool repeated = (packet & 0x80) != 0;
        const auto values = reader.take((repeated ? 1 : length) * static_cast<std::size_t>(bytesPerPixel));
        if (values.empty())
            return false;
        for (std::size_t i = 0; i < length; ++i, ++done)
            storePixel(values.data() + (repeated ? 0 : i * static_cast<std::size_t>(bytesPerPixel)), bytesPerPixel,
                       out + done * 3, alphaAt(done));
    }
    return true;
}

// The fewest bytes that can hold the pixels (runs of 128 for type 10), so a
// tiny file cannot make us allocate a large raster.
std::uint64_t smallestPixelData(const TgaHeader& header)
{
    const std::uint64_t count = static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height);
    const std::uint64_t bytesPerPixel = header.pixelBits / 8u;
    if (header.imageType == UncompressedTrueColor)
        return count * bytesPerPixel;
    return (count + 127) / 128 * (1 + bytesPerPixel);
}

// Puts one plane of `channels` bytes per pixel from file order into the
// raster's top-down, left-to-right order.
void orientPlane(const TgaHeader& header, std::int32_t width, std::int32_t height, std::size_t channels, std::uint8_t* plane)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    auto at = [&](std::int32_t x, std::int32_t y) {
        return plane + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * channels;
    };
    if ((header.descriptor & TopToBottomBit) == 0)
        for (std::int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(at(0, top), at(0, top) + rowBytes, at(0, bottom));
    if ((header.descriptor & RightToLeftBit) != 0)
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t left = 0, right = width - 1; left < right; ++left, --right)
                std::swap_ranges(at(left, y), at(left, y) + channels, at(right, y));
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

void orient(const TgaHeader& header, PictureRaster& picture)
{
    orientPlane(header, picture.width, picture.height, 3, picture.rgb.data());
    if (!picture.alpha.empty())
        orientPlane(header, picture.width, picture.height, 1, picture.alpha.data());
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
    PictureRaster raster;
    if (!raster.allocate(header.width, header.height, hasAlpha(header)) || !decodeRunLengthPixels(reader, header, raster))
        return PictureStatus::damaged;
    orient(header, raster);
    return picture.adopt(std::move(raster)) ? PictureStatus::loaded : PictureStatus::damaged;
}
