#include "icofile/ico_listing.h"

#include "icofile/ico_layout.h"
#include "formats/byte_reader.h"
#include "formats/dib_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <utility>

// Icon file layout: https://learn.microsoft.com/previous-versions/ms997538(v=msdn.10)
// ICONDIR (6 bytes), then one ICONDIRENTRY (16 bytes) per image; each image is
// either a PNG file or a BITMAPINFOHEADER, colour table, XOR rows and AND rows.

namespace {

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The directory stores edges in one byte, so no icon image is larger.
constexpr std::int32_t largestEdge = 256;

IcoInspection failure(IcoInspectError error, std::int32_t image = -1)
{
    IcoInspection inspection;
    inspection.error = error;
    inspection.failedImage = image;
    return inspection;
}

// Counts the set mask bits of a bitmap image, or reports what is wrong with it.
IcoInspectError countMaskedPixels(std::span<const std::uint8_t> image, std::int64_t& masked)
{
    ByteReader header(image);
    const std::uint32_t headerSize = header.u32();
    const std::int32_t width = header.i32();
    const std::int32_t doubledHeight = header.i32();
    header.skip(2); // planes
    const std::uint16_t bitCount = header.u16();
    header.skip(16); // compression, image size, resolution
    const std::uint32_t colorsUsed = header.u32();
    if (!header.ok() || headerSize < BitmapInfoHeaderBytes || width <= 0 || width > largestEdge || doubledHeight <= 0
        || doubledHeight % 2 != 0 || doubledHeight / 2 > largestEdge || dibRowStride(width, bitCount) == 0
        || (bitCount <= 8 && colorsUsed > (1u << bitCount)))
        return IcoInspectError::badBitmapHeader;

    const std::int32_t height = doubledHeight / 2;
    const std::uint64_t tableColors = bitCount > 8 ? 0 : colorsUsed != 0 ? colorsUsed : 1u << bitCount;
    const std::uint64_t maskRow = dibRowStride(width, 1);
    ByteReader rows(image);
    rows.seek(headerSize);
    rows.skip(4 * tableColors + dibRowStride(width, bitCount) * static_cast<std::uint64_t>(height));
    const std::span<const std::uint8_t> mask = rows.take(maskRow * static_cast<std::uint64_t>(height));
    if (!rows.ok())
        return IcoInspectError::imageCutShort;

    // Only the first `width` bits of a row are pixels; the rest is padding.
    const std::size_t wholeBytes = static_cast<std::size_t>(width / 8);
    const auto lastByteBits = static_cast<std::uint8_t>(0xFF00u >> (width % 8));
    masked = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const auto row = mask.subspan(static_cast<std::size_t>(maskRow) * static_cast<std::size_t>(y));
        for (std::size_t x = 0; x < wholeBytes; ++x)
            masked += std::popcount(row[x]);
        if (lastByteBits != 0)
            masked += std::popcount(static_cast<std::uint8_t>(row[wholeBytes] & lastByteBits));
    }
    return IcoInspectError::none;
}

} // namespace

IcoInspection inspectIcon(std::span<const std::uint8_t> bytes)
{
    ByteReader directory(bytes);
    const std::uint16_t reserved = directory.u16();
    const std::uint16_t type = directory.u16();
    const std::uint16_t count = directory.u16();
    if (!directory.ok() || reserved != 0 || type != 1)
        return failure(IcoInspectError::notAnIcon);
    if (count == 0)
        return failure(IcoInspectError::noImages);
    if (directory.remaining() < std::uint64_t{DirectoryEntryBytes} * count)
        return failure(IcoInspectError::directoryCutShort);

    IcoInspection inspection;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::int64_t> maskedByImage;
    for (std::int32_t index = 0; index < count; ++index) {
        IcoImageFacts facts;
        const std::uint8_t width = directory.u8();
        const std::uint8_t height = directory.u8();
        facts.width = width == 0 ? largestEdge : width;
        facts.height = height == 0 ? largestEdge : height;
        facts.colorCount = directory.u8();
        directory.skip(3); // reserved, planes
        facts.bitsPerPixel = directory.u16();
        facts.byteCount = directory.u32();
        facts.offset = directory.u32();

        ByteReader whole(bytes);
        whole.seek(facts.offset);
        const std::span<const std::uint8_t> image = whole.take(facts.byteCount);
        if (!whole.ok())
            return failure(IcoInspectError::imageOutsideFile, index);
        facts.storedAsPng = image.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), image.begin());
        if (!facts.storedAsPng) {
            // Many directory entries may name the same image; each is counted
            // once, so the work grows with the file, not with the entries.
            const auto [known, isNew] = maskedByImage.try_emplace({facts.offset, facts.byteCount}, 0);
            if (isNew) {
                if (const IcoInspectError error = countMaskedPixels(image, known->second); error != IcoInspectError::none)
                    return failure(error, index);
            }
            facts.maskedPixels = known->second;
        }
        inspection.images.push_back(facts);
    }
    return inspection;
}
