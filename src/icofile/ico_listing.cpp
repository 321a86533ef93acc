/*
 * Lists what an icon or cursor file says about its images and what the images say about
 * themselves, and puts the differences into words. inspectIcon reads both sides into one
 * IcoImageFacts per directory entry and stops at the first error that makes the file unreadable. A
 * successful inspection goes to inspectionWarnings, which reports contradictions that do not
 * prevent reading; a failed one goes to iconInspectionFailure for its message. Later steps work on
 * the gathered facts alone and do not need the file's bytes.
 */
#include "icofile/ico_listing.h"

#include "formats/byte_reader.h"
#include "formats/ico_records.h"
#include "formats/icon_bitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <utility>

// The directory's records are in formats/ico_records.h; each image is either
// a PNG file or a bitmap (formats/icon_bitmap.h).

namespace {

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Starts from a fresh inspection, so a failed result carries no images. The default of -1 marks
// errors that belong to no single image.
IcoInspection failure(IcoInspectError error, std::int32_t image = -1)
{
    IcoInspection inspection;
    inspection.error = error;
    inspection.failedImage = image;
    return inspection;
}

// The bytes of a PNG up to the end of its IEND chunk, walking the chunks'
// lengths; 0 when they go on past the end of `image`.
// https://www.w3.org/TR/png/#5Chunk-layout
std::uint64_t pngBytesTaken(std::span<const std::uint8_t> image)
{
    constexpr std::uint32_t largestChunk = 0x7FFFFFFF;
    constexpr std::array<std::uint8_t, 4> iend{'I', 'E', 'N', 'D'};
    std::uint64_t at = pngSignature.size();
    // A chunk's length and type, 8 bytes together, must be present before they are read.
    while (at + 8 <= image.size()) {
        const std::uint32_t length = bigEndian32(image.data() + at);
        if (length > largestChunk)
            return 0;
        // The 12 bytes are the length, type and checksum fields around the data. The header chunk
        // at 8 has 13 data bytes, so the next one starts at 33. The 64-bit sum cannot wrap, and an
        // end beyond the image stops the loop.
        const std::uint64_t end = at + 12 + length;
        // Bytes after this chunk are not counted, which lets the caller notice a surplus. The
        // checksums are not verified.
        if (std::equal(iend.begin(), iend.end(), image.begin() + static_cast<std::ptrdiff_t>(at + 4)))
            return end <= image.size() ? end : 0;
        at = end;
    }
    return 0;
}

// The PNG header (IHDR), the first chunk after the signature: edges, bit
// depth and colour type, big-endian. https://www.w3.org/TR/png/#11IHDR
IcoInspectError readPngFacts(std::span<const std::uint8_t> image, IcoImageFacts& facts)
{
    constexpr std::size_t ihdrData = 16;
    constexpr std::array<std::uint8_t, 4> ihdr{'I', 'H', 'D', 'R'};
    // 29 bytes cover the signature, the chunk's length and type, and its 13 data bytes. The size
    // test comes first, as the other tests read inside that range.
    if (image.size() < ihdrData + 13 || bigEndian32(image.data() + 8) != 13 ||
        !std::equal(ihdr.begin(), ihdr.end(), image.begin() + 12))
        return IcoInspectError::badPngHeader;
    const std::uint32_t width = bigEndian32(image.data() + ihdrData);
    const std::uint32_t height = bigEndian32(image.data() + ihdrData + 4);
    if (width == 0 || height == 0)
        return IcoInspectError::badPngHeader;
    // Compared before the casts below, while the values are still unsigned, so a huge width cannot
    // turn negative and slip through.
    if (width > LargestIconEdge || height > LargestIconEdge)
        return IcoInspectError::imageTooLarge;
    facts.imageWidth = static_cast<std::int32_t>(width);
    facts.imageHeight = static_cast<std::int32_t>(height);
    // This is the depth of one channel; imageBitsPerPixel turns it into bits per pixel with the
    // help of the colour type.
    facts.imageBits = image[ihdrData + 8];
    facts.pngColorType = image[ihdrData + 9];
    // A 0 here is not an error: the image stays listed and warnAboutFields reports it.
    facts.bytesNeeded = pngBytesTaken(image);
    return IcoInspectError::none;
}

IcoInspectError inspectError(IconBitmapFault fault)
{
    switch (fault) {
    case IconBitmapFault::badHeader:
        return IcoInspectError::badBitmapHeader;
    case IconBitmapFault::tooLarge:
        return IcoInspectError::imageTooLarge;
    case IconBitmapFault::cutShort:
        return IcoInspectError::imageCutShort;
    case IconBitmapFault::none:
        break;
    }
    return IcoInspectError::none;
}

// Reads a bitmap image's header and counts the set bits of its mask.
IcoInspectError readBitmapFacts(std::span<const std::uint8_t> image, IcoImageFacts& facts)
{
    IconBitmapLayout layout;
    // The layout may be used only once this reports no fault; the mask rows and strides below rely
    // on it.
    if (const IconBitmapFault fault = readIconBitmapLayout(image, layout); fault != IconBitmapFault::none)
        return inspectError(fault);
    const std::int32_t width = layout.pixels.width;
    const std::int32_t height = layout.pixels.height;
    facts.imageWidth = width;
    facts.imageHeight = height;
    facts.imageBits = layout.pixels.bitCount;
    facts.tableColors = static_cast<std::int32_t>(layout.tableColors);
    facts.bytesNeeded = layout.bytesNeeded();

    // Only the first `width` bits of a row are pixels; the rest is padding.
    const std::span<const std::uint8_t> mask = layout.maskRows(image);
    const std::size_t wholeBytes = static_cast<std::size_t>(width / 8);
    // Keeps the pixel bits of a row's partly used byte. At width 20 there are 2 whole bytes, and
    // 0xFF00 >> 4 leaves 0xF0, the upper four bits. At width 16 the result is 0, which means that
    // there is no such byte.
    const auto lastByteBits = static_cast<std::uint8_t>(0xFF00u >> (width % 8));
    std::int64_t& masked = facts.maskedPixels;
    masked = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const auto row = mask.subspan(static_cast<std::size_t>(layout.maskStride) * static_cast<std::size_t>(y));
        for (std::size_t x = 0; x < wholeBytes; ++x)
            masked += std::popcount(row[x]);
        // Without this test a width divisible by 8 would touch a byte that holds no pixels, which
        // for the last row may lie past the mask.
        if (lastByteBits != 0)
            masked += std::popcount(static_cast<std::uint8_t>(row[wholeBytes] & lastByteBits));
    }
    return IcoInspectError::none;
}

} // namespace

IcoInspection inspectIcon(std::span<const std::uint8_t> bytes, CursorFiles cursors)
{
    // The reader keeps its position between calls: the header comes first, and then the loop takes
    // one entry at a time from the same reader.
    ByteReader directory(bytes);
    const auto header = readRecord<IconDirectoryHeader>(directory);
    const std::uint16_t count = header.count;
    const bool knownType =
        header.type == IconResourceType || (cursors == CursorFiles::taken && header.type == CursorResourceType);
    // A short header shows up here as a failed reader, so the fields read above count for nothing
    // until this test has passed.
    if (!directory.ok() || header.reserved != 0 || !knownType)
        return failure(IcoInspectError::notAnIcon);
    if (count == 0)
        return failure(IcoInspectError::noImages);
    // Once this holds, the entry reads in the loop cannot run out of bytes and need no test of
    // their own.
    if (directory.remaining() < std::uint64_t{DirectoryEntryBytes} * count)
        return failure(IcoInspectError::directoryCutShort);

    IcoInspection inspection;
    inspection.cursor = header.type == CursorResourceType;
    // Many directory entries may name the same image; each is read once, so
    // the work grows with the file, not with the entries.
    std::map<std::pair<std::uint32_t, std::uint32_t>, IcoImageFacts> imageFacts;
    for (std::int32_t index = 0; index < count; ++index) {
        const auto entry = readRecord<IconDirectoryEntry>(directory);
        const std::uint32_t offset = entry.imageOffset;
        const std::uint32_t byteCount = entry.bytesInRes;
        // Length is part of the key because the same offset with fewer bytes may be cut short. A
        // new key gets default facts, filled in below; a known one brings back the facts already
        // read. A failure returns at once, so half-filled facts are never reused.
        const auto [known, isNew] = imageFacts.try_emplace({offset, byteCount});
        IcoImageFacts& facts = known->second;
        if (isNew) {
            // A second reader, so that jumping to the image does not move the directory reader off
            // the next entry.
            ByteReader whole(bytes);
            whole.seek(offset);
            const std::span<const std::uint8_t> image = whole.take(byteCount);
            // Checked before the image bytes are looked at.
            if (!whole.ok())
                return failure(IcoInspectError::imageOutsideFile, index);
            facts.storedAsPng = image.size() >= pngSignature.size() &&
                                std::equal(pngSignature.begin(), pngSignature.end(), image.begin());
            const IcoInspectError error = facts.storedAsPng ? readPngFacts(image, facts) : readBitmapFacts(image, facts);
            if (error != IcoInspectError::none)
                return failure(error, index);
        }
        // Written for each entry, even when the image is already known, because two entries may
        // describe the same image differently. The list receives a copy, so a later entry does not
        // change an earlier one.
        facts.width = entry.width == 0 ? LargestIconEdge : entry.width;
        facts.height = entry.height == 0 ? LargestIconEdge : entry.height;
        facts.colorCount = entry.colorCount;
        facts.planes = entry.planes;
        facts.bitsPerPixel = entry.bitCount;
        // The same two fields are the click point in a cursor and the planes and bit count in an
        // icon. Both readings are stored, and the inspection's cursor flag tells which one counts.
        facts.clickPoint = {entry.planes, entry.bitCount};
        facts.byteCount = byteCount;
        facts.offset = offset;
        inspection.images.push_back(facts);
    }
    return inspection;
}

namespace {

std::string edges(std::int32_t width, std::int32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// A colour count byte cannot say 256: a full 8-bit table is stated as 0.
std::int32_t statedTableColors(const IcoImageFacts& facts) { return facts.tableColors < 256 ? facts.tableColors : 0; }

// Compares one entry with its image and appends a line for each difference. Serious ones go
// through warn and minor ones through note, which differ in the flag they store.
void warnAboutFields(std::size_t index, const IcoImageFacts& facts, bool cursor, std::vector<IcoWarning>& warnings)
{
    const std::string kind = facts.storedAsPng ? "the PNG" : "the bitmap";
    const auto at = static_cast<std::int32_t>(index);
    // Both lambdas capture this by reference, so it must be set to the new subject before each
    // group of tests, or the warnings would carry the previous one.
    IcoDisagreement about = IcoDisagreement::edges;
    const auto warn = [&](const std::string& text) { warnings.push_back({text, false, about, at}); };
    const auto note = [&](const std::string& text) { warnings.push_back({text, true, about, at}); };

    if (facts.width != facts.imageWidth || facts.height != facts.imageHeight)
        warn("the directory says " + edges(facts.width, facts.height) + ", " + kind + " is " +
             edges(facts.imageWidth, facts.imageHeight));
    // Readers take the bit count from the image itself.
    about = IcoDisagreement::bitCount;
    // Skipped for cursors, where this field holds the click point's y.
    if (const std::int32_t bits = imageBitsPerPixel(facts); !cursor && facts.bitsPerPixel != bits)
        note("the directory says " + std::to_string(facts.bitsPerPixel) + " bits per pixel, " + kind + " has " +
             std::to_string(bits));

    about = IcoDisagreement::colorCount;
    const std::string colors = "the directory says " + std::to_string(facts.colorCount) + " colours, ";
    if (facts.storedAsPng) {
        if (facts.colorCount != 0)
            note(colors + "should be 0 for a PNG image");
    } else if (facts.tableColors == 0) {
        // A bitmap without a table must state 0. With a table of 16 colours, 16 passes in silence,
        // 0 gives a note and 2 a warning. A full table of 256 is correctly stated as 0.
        if (facts.colorCount != 0)
            warn(colors + "the bitmap has no colour table");
    } else if (facts.colorCount != statedTableColors(facts)) {
        // 0 leaves the count to the reader, which takes it from the table.
        const std::string text = colors + "the bitmap's colour table has " + std::to_string(facts.tableColors);
        if (facts.colorCount == 0)
            note(text);
        else
            warn(text);
    }
    about = IcoDisagreement::clickPoint;
    // Measured against the image's own edges, not the directory's. Counting starts at 0, so x = 32
    // is already outside an image 32 pixels wide.
    if (cursor && (facts.clickPoint.x >= facts.imageWidth || facts.clickPoint.y >= facts.imageHeight))
        warn("the click point " + std::to_string(facts.clickPoint.x) + "," + std::to_string(facts.clickPoint.y) +
             " lies outside the image");
    about = IcoDisagreement::planes;
    // Both 0 and 1 pass without a note.
    if (!cursor && facts.planes > 1)
        note("the directory says " + std::to_string(facts.planes) + " colour planes, icons have 1");

    // A bitmap with fewer bytes than it needs is refused by inspectIcon.
    about = IcoDisagreement::byteCount;
    // Has to be tested before the comparison below, which would otherwise take the 0 for a real
    // length and report all the bytes as surplus.
    if (facts.storedAsPng && facts.bytesNeeded == 0)
        warn("the PNG goes on past the " + std::to_string(facts.byteCount) + " bytes the directory declares");
    else if (facts.byteCount > facts.bytesNeeded)
        note("the directory declares " + std::to_string(facts.byteCount) + " bytes, " + kind +
             (facts.storedAsPng ? " takes " : " needs ") + std::to_string(facts.bytesNeeded));
}

} // namespace

// Warnings about fields come first, in directory order, followed by the overlaps in order of
// offset. A failed inspection has no images and so yields none.
std::vector<IcoWarning> inspectionWarnings(const IcoInspection& inspection)
{
    std::vector<IcoWarning> warnings;
    for (std::size_t index = 0; index < inspection.images.size(); ++index)
        warnAboutFields(index, inspection.images[index], inspection.cursor, warnings);

    // Overlaps, in the order of the data: an image that starts before the
    // furthest end so far shares bytes with the image that reaches there.
    const std::uint64_t directoryEnd = IconHeaderBytes + std::uint64_t{DirectoryEntryBytes} * inspection.images.size();
    std::vector<std::size_t> byOffset(inspection.images.size());
    for (std::size_t index = 0; index < byOffset.size(); ++index)
        byOffset[index] = index;
    // Images with equal offsets stay in directory order, so of two entries naming the same image
    // the later one is reported as overlapping the earlier.
    std::stable_sort(byOffset.begin(), byOffset.end(), [&](std::size_t a, std::size_t b) {
        return inspection.images[a].offset < inspection.images[b].offset;
    });
    // Starting from the directory's end also catches data placed inside the header or the list.
    // Suppose image 0 covers 54 to 1000, image 1 covers 100 to 200 and image 2 starts at 900: both
    // later ones are reported against image 0, because image 1 does not move the furthest end. An
    // image that starts exactly at that end does not overlap.
    std::uint64_t furthestEnd = directoryEnd;
    std::int64_t reachesFurthest = -1; // -1: the directory
    for (const std::size_t index : byOffset) {
        const IcoImageFacts& facts = inspection.images[index];
        if (facts.offset < furthestEnd)
            warnings.push_back({"its data overlaps " +
                                    (reachesFurthest < 0 ? std::string("the directory") : "image " + std::to_string(reachesFurthest)),
                                false, IcoDisagreement::overlap, static_cast<std::int32_t>(index)});
        if (const std::uint64_t end = std::uint64_t{facts.offset} + facts.byteCount; end > furthestEnd) {
            furthestEnd = end;
            reachesFurthest = static_cast<std::int64_t>(index);
        }
    }
    return warnings;
}

// The names of the PNG colour types, https://www.w3.org/TR/png/#6Colour-values
std::string pngColorTypeName(std::int32_t colorType)
{
    switch (colorType) {
    case 0: return "grey";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "grey+alpha";
    case 6: return "RGBA";
    // readPngFacts accepts any colour type, so unknown numbers do arrive here.
    default: return "colour type " + std::to_string(colorType);
    }
}

// A PNG stores the depth of one channel, so it is multiplied by the number of channels: RGBA with
// 8 bits gives 32, RGB with 16 bits gives 48. A bitmap's header already states bits per pixel.
std::int32_t imageBitsPerPixel(const IcoImageFacts& facts)
{
    if (!facts.storedAsPng)
        return facts.imageBits;
    switch (facts.pngColorType) {
    case 2: return 3 * facts.imageBits;
    case 4: return 2 * facts.imageBits;
    case 6: return 4 * facts.imageBits;
    default: return facts.imageBits; // grey, palette
    }
}

std::string iconInspectionFailure(const IcoInspection& inspection)
{
    // For errors of the whole file this reads "image -1", but those cases do not use it.
    const std::string image = "image " + std::to_string(inspection.failedImage);
    switch (inspection.error) {
    case IcoInspectError::notAnIcon:
        return "not an icon file";
    case IcoInspectError::noImages:
        return "an icon file without images";
    case IcoInspectError::directoryCutShort:
        return "damaged: the file ends inside its list of images";
    case IcoInspectError::imageOutsideFile:
        return "damaged: " + image + " reaches past the end of the file";
    case IcoInspectError::badBitmapHeader:
        return "damaged: " + image + " has no readable bitmap header";
    case IcoInspectError::badPngHeader:
        return "damaged: " + image + " has no readable PNG header";
    case IcoInspectError::imageTooLarge:
        return "damaged: " + image + " is larger than the 256 x 256 pixels an icon image may have";
    case IcoInspectError::imageCutShort:
        return "damaged: " + image + " is too short for its pixels and mask";
    case IcoInspectError::none:
        break;
    }
    // Reached for an inspection without an error too, so callers should test the error before
    // asking for a message.
    return "not a readable icon file";
}
