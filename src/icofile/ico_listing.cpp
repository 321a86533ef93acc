#include "icofile/ico_listing.h"

#include "formats/byte_reader.h"
#include "formats/dib_pixels.h"
#include "formats/ico_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <utility>

// The directory's records are in formats/ico_records.h; each image is either
// a PNG file or a bitmap header, colour table, XOR rows and AND rows.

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

// The PNG header (IHDR) right after the signature: edges, bit depth and
// colour type, big-endian. https://www.w3.org/TR/png/#11IHDR
void readPngHeader(std::span<const std::uint8_t> image, IcoImageFacts& facts)
{
    constexpr std::size_t ihdrData = 16;
    if (image.size() < ihdrData + 10)
        return;
    auto bigEndian = [&](std::size_t at) {
        return static_cast<std::int32_t>(std::min<std::uint32_t>(bigEndian32(image.data() + at), 0x7FFFFFFF));
    };
    facts.imageWidth = bigEndian(ihdrData);
    facts.imageHeight = bigEndian(ihdrData + 4);
    facts.imageBits = image[ihdrData + 8];
    facts.pngColorType = image[ihdrData + 9];
}

// Counts the set mask bits of a bitmap image, or reports what is wrong with it.
IcoInspectError countMaskedPixels(std::span<const std::uint8_t> image, IcoImageFacts& facts)
{
    ByteReader header(image);
    const auto info = readRecord<BitmapInfoHeader>(header);
    const std::uint32_t headerSize = info.size;
    const std::int32_t width = info.width;
    const std::int32_t doubledHeight = info.height; // XOR and AND rows together
    const std::int32_t bitCount = info.bitCount;
    const std::uint32_t colorsUsed = info.colorsUsed;
    if (!header.ok() || headerSize < BitmapInfoHeaderBytes || width <= 0 || width > largestEdge || doubledHeight <= 0
        || doubledHeight % 2 != 0 || doubledHeight / 2 > largestEdge || dibRowStride(width, bitCount) == 0
        || (bitCount <= 8 && colorsUsed > (1u << bitCount)))
        return IcoInspectError::badBitmapHeader;

    const std::int32_t height = doubledHeight / 2;
    const std::uint64_t tableColors = bitCount > 8 ? 0 : colorsUsed != 0 ? colorsUsed : 1u << bitCount;
    const std::uint64_t maskRow = dibRowStride(width, 1);
    facts.imageWidth = width;
    facts.imageHeight = height;
    facts.imageBits = bitCount;
    facts.bytesNeeded = headerSize + 4 * tableColors + (dibRowStride(width, bitCount) + maskRow) * static_cast<std::uint64_t>(height);
    ByteReader rows(image);
    rows.seek(headerSize);
    rows.skip(4 * tableColors + dibRowStride(width, bitCount) * static_cast<std::uint64_t>(height));
    const std::span<const std::uint8_t> mask = rows.take(maskRow * static_cast<std::uint64_t>(height));
    if (!rows.ok())
        return IcoInspectError::imageCutShort;

    // Only the first `width` bits of a row are pixels; the rest is padding.
    const std::size_t wholeBytes = static_cast<std::size_t>(width / 8);
    const auto lastByteBits = static_cast<std::uint8_t>(0xFF00u >> (width % 8));
    std::int64_t& masked = facts.maskedPixels;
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
    const auto header = readRecord<IconDirectoryHeader>(directory);
    const std::uint16_t count = header.count;
    if (!directory.ok() || header.reserved != 0 || header.type != IconResourceType)
        return failure(IcoInspectError::notAnIcon);
    if (count == 0)
        return failure(IcoInspectError::noImages);
    if (directory.remaining() < std::uint64_t{DirectoryEntryBytes} * count)
        return failure(IcoInspectError::directoryCutShort);

    IcoInspection inspection;
    std::map<std::pair<std::uint32_t, std::uint32_t>, IcoImageFacts> bitmapFacts;
    for (std::int32_t index = 0; index < count; ++index) {
        const auto entry = readRecord<IconDirectoryEntry>(directory);
        IcoImageFacts facts;
        facts.width = entry.width == 0 ? largestEdge : entry.width;
        facts.height = entry.height == 0 ? largestEdge : entry.height;
        facts.colorCount = entry.colorCount;
        facts.planes = entry.planes;
        facts.bitsPerPixel = entry.bitCount;
        facts.byteCount = entry.bytesInRes;
        facts.offset = entry.imageOffset;

        ByteReader whole(bytes);
        whole.seek(facts.offset);
        const std::span<const std::uint8_t> image = whole.take(facts.byteCount);
        if (!whole.ok())
            return failure(IcoInspectError::imageOutsideFile, index);
        facts.storedAsPng = image.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), image.begin());
        if (facts.storedAsPng) {
            readPngHeader(image, facts);
        } else {
            // Many directory entries may name the same image; each is read
            // once, so the work grows with the file, not with the entries.
            const auto [known, isNew] = bitmapFacts.try_emplace({facts.offset, facts.byteCount});
            if (isNew) {
                if (const IcoInspectError error = countMaskedPixels(image, known->second); error != IcoInspectError::none)
                    return failure(error, index);
            }
            const IcoImageFacts& said = known->second;
            facts.imageWidth = said.imageWidth;
            facts.imageHeight = said.imageHeight;
            facts.imageBits = said.imageBits;
            facts.bytesNeeded = said.bytesNeeded;
            facts.maskedPixels = said.maskedPixels;
        }
        inspection.images.push_back(facts);
    }
    return inspection;
}

namespace {

// Bits per pixel of a PNG of this colour type and bit depth.
std::int32_t pngBitsPerPixel(const IcoImageFacts& facts)
{
    switch (facts.pngColorType) {
    case 2: return 3 * facts.imageBits;
    case 4: return 2 * facts.imageBits;
    case 6: return 4 * facts.imageBits;
    default: return facts.imageBits; // grey, palette
    }
}

std::string edges(std::int32_t width, std::int32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

void warnAboutFields(std::size_t index, const IcoImageFacts& facts, std::vector<std::string>& warnings)
{
    const std::string image = "image " + std::to_string(index) + ": ";
    const std::string kind = facts.storedAsPng ? "the PNG" : "the bitmap";
    if (facts.width != facts.imageWidth || facts.height != facts.imageHeight)
        warnings.push_back(image + "the directory says " + edges(facts.width, facts.height) + ", " + kind + " is " +
                           edges(facts.imageWidth, facts.imageHeight));
    const std::int32_t bits = facts.storedAsPng ? pngBitsPerPixel(facts) : facts.imageBits;
    // A PNG's bit count is often left 0; only a different number misleads.
    if (facts.bitsPerPixel != bits && !(facts.storedAsPng && facts.bitsPerPixel == 0))
        warnings.push_back(image + "the directory says " + std::to_string(facts.bitsPerPixel) + " bits per pixel, " + kind +
                           " has " + std::to_string(bits));
    const std::int32_t colors = !facts.storedAsPng && bits < 8 ? 1 << bits : 0;
    if (facts.colorCount != colors)
        warnings.push_back(image + "the directory says " + std::to_string(facts.colorCount) + " colours, " +
                           (colors == 0 ? std::string("should be 0 for this image") : "the bitmap has " + std::to_string(colors)));
    if (facts.planes > 1)
        warnings.push_back(image + "the directory says " + std::to_string(facts.planes) + " colour planes, icons have 1");
    if (!facts.storedAsPng && facts.byteCount != facts.bytesNeeded)
        warnings.push_back(image + "the directory declares " + std::to_string(facts.byteCount) + " bytes, the bitmap needs " +
                           std::to_string(facts.bytesNeeded));
}

} // namespace

std::vector<std::string> inspectionWarnings(const IcoInspection& inspection)
{
    std::vector<std::string> warnings;
    for (std::size_t index = 0; index < inspection.images.size(); ++index)
        warnAboutFields(index, inspection.images[index], warnings);

    // Overlaps, in the order of the data: an image that starts before the
    // furthest end so far shares bytes with the image that reaches there.
    const std::uint64_t directoryEnd = IconHeaderBytes + std::uint64_t{DirectoryEntryBytes} * inspection.images.size();
    std::vector<std::size_t> byOffset(inspection.images.size());
    for (std::size_t index = 0; index < byOffset.size(); ++index)
        byOffset[index] = index;
    std::stable_sort(byOffset.begin(), byOffset.end(), [&](std::size_t a, std::size_t b) {
        return inspection.images[a].offset < inspection.images[b].offset;
    });
    std::uint64_t furthestEnd = directoryEnd;
    std::int64_t reachesFurthest = -1; // -1: the directory
    for (const std::size_t index : byOffset) {
        const IcoImageFacts& facts = inspection.images[index];
        if (facts.offset < furthestEnd)
            warnings.push_back("image " + std::to_string(index) + ": its data overlaps " +
                               (reachesFurthest < 0 ? std::string("the directory") : "image " + std::to_string(reachesFurthest)));
        if (const std::uint64_t end = std::uint64_t{facts.offset} + facts.byteCount; end > furthestEnd) {
            furthestEnd = end;
            reachesFurthest = static_cast<std::int64_t>(index);
        }
    }
    return warnings;
}
