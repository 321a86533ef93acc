/*
 * Checks the bytes of an icon file and gathers facts about each image in it. inspectIcon walks the
 * directory, makes sure that each range lies inside the file, and hands images that are not PNG to
 * countMaskedPixels, which validates the bitmap and counts its transparent pixels. Reads are
 * unchecked at the lowest level, so every range test has to come before the read it covers. The
 * first error ends the walk.
 */
#include "icofile/ico_inspect.h"

#include <algorithm>
#include <array>

// Icon file layout: https://learn.microsoft.com/en-us/previous-versions/ms997538(v=msdn.10)
// ICONDIR (6 bytes), then one ICONDIRENTRY (16 bytes) per image; each image is
// either a PNG file or a BITMAPINFOHEADER, colour table, XOR rows and AND rows.

namespace {

constexpr std::size_t iconDirSize = 6;
constexpr std::size_t iconDirEntrySize = 16;
constexpr std::size_t bitmapInfoHeaderSize = 40;
constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The directory stores edges in one byte, so no icon image is larger.
constexpr std::int64_t largestEdge = 256;

// Callers check the range first; these only assemble little-endian values.
std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t longWord(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(word(bytes, at)) | (static_cast<std::uint32_t>(word(bytes, at + 2)) << 16);
}

// The result holds no images, so those read before the error are dropped. An image of -1 means
// that the error concerns the file as a whole.
IcoInspection failure(IcoInspectError error, std::int32_t image = -1)
{
    IcoInspection inspection;
    inspection.error = error;
    inspection.failedImage = image;
    return inspection;
}

// Rounds a row up to whole 32-bit units: 32 pixels at 1 bit take 4 bytes, 33 take 8.
std::int64_t rowBytes(std::int64_t width, std::int64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Counts the set mask bits of a bitmap image, or reports what is wrong with it.
IcoInspectError countMaskedPixels(std::span<const std::uint8_t> image, std::int64_t& masked)
{
    if (image.size() < bitmapInfoHeaderSize)
        return IcoInspectError::badBitmapHeader;
    const std::uint32_t headerSize = longWord(image, 0);
    const auto width = static_cast<std::int32_t>(longWord(image, 4));
    // Read as signed, so a negative height fails the test below instead of looking huge.
    const auto doubledHeight = static_cast<std::int32_t>(longWord(image, 8));
    const std::uint16_t bitsPerPixel = word(image, 14);
    const std::uint32_t colorsUsed = longWord(image, 32);
    constexpr std::array<std::uint16_t, 6> knownDepths{1, 4, 8, 16, 24, 32};
    // These limits also keep the size arithmetic below small. The height covers colour rows and
    // mask rows together, so it must be even.
    if (headerSize < bitmapInfoHeaderSize || headerSize > image.size() || width <= 0 || width > largestEdge
        || doubledHeight <= 0 || doubledHeight % 2 != 0 || doubledHeight / 2 > largestEdge
        || std::find(knownDepths.begin(), knownDepths.end(), bitsPerPixel) == knownDepths.end()
        || (bitsPerPixel <= 8 && colorsUsed > (1u << bitsPerPixel)))
        return IcoInspectError::badBitmapHeader;

    const std::int64_t height = doubledHeight / 2;
    std::int64_t tableColors = 0;
    // A count of 0 means a full table, so 4 bits give 16 entries of 4 bytes.
    if (bitsPerPixel <= 8)
        tableColors = colorsUsed != 0 ? colorsUsed : (std::int64_t{1} << bitsPerPixel);
    // For 16 x 16 at 4 bits: 40 + 64 + 8 * 16 = 232. The mask adds 16 rows of 4 bytes, so the
    // image needs 296 bytes; surplus bytes are accepted.
    const std::int64_t maskStart = headerSize + 4 * tableColors + rowBytes(width, bitsPerPixel) * height;
    const std::int64_t maskRow = rowBytes(width, 1);
    if (maskStart + maskRow * height > static_cast<std::int64_t>(image.size()))
        return IcoInspectError::imageCutShort;

    masked = 0;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = image.data() + maskStart + y * maskRow;
        // Stops at the width, so padding bits are not counted. The leftmost pixel is the highest
        // bit: pixel 9 is bit 6 of the row's second byte.
        for (std::int64_t x = 0; x < width; ++x)
            masked += (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return IcoInspectError::none;
}

} // namespace

IcoInspection inspectIcon(std::span<const std::uint8_t> bytes)
{
    // The length is tested first because word does not check it. Type 1 is the only one taken.
    if (bytes.size() < iconDirSize || word(bytes, 0) != 0 || word(bytes, 2) != 1)
        return failure(IcoInspectError::notAnIcon);
    const std::uint16_t count = word(bytes, 4);
    if (count == 0)
        return failure(IcoInspectError::noImages);
    if (bytes.size() < iconDirSize + iconDirEntrySize * count)
        return failure(IcoInspectError::directoryCutShort);

    IcoInspection inspection;
    for (std::int32_t index = 0; index < count; ++index) {
        const std::size_t at = iconDirSize + iconDirEntrySize * static_cast<std::size_t>(index);
        IcoImageFacts facts;
        facts.width = bytes[at] == 0 ? 256 : bytes[at];
        facts.height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
        facts.colorCount = bytes[at + 2];
        facts.bitsPerPixel = word(bytes, at + 6);
        facts.byteCount = longWord(bytes, at + 8);
        facts.offset = longWord(bytes, at + 12);
        // Added in 64 bits, since two large 32-bit values could wrap round to a small sum and
        // pass.
        if (std::uint64_t{facts.offset} + facts.byteCount > bytes.size())
            return failure(IcoInspectError::imageOutsideFile, index);

        const auto image = bytes.subspan(facts.offset, facts.byteCount);
        // A PNG is recognised by its signature alone; its contents are not examined and no mask is
        // counted.
        facts.storedAsPng = image.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), image.begin());
        if (!facts.storedAsPng) {
            if (const IcoInspectError error = countMaskedPixels(image, facts.maskedPixels); error != IcoInspectError::none)
                return failure(error, index);
        }
        inspection.images.push_back(facts);
    }
    return inspection;
}
