#include "icofile/ico_encoder.h"

#include "icofile/ico_layout.h"
#include "icofile/indexed_image.h"
#include "icofile/little_endian.h"
#include "imaging/picture_pixels.h"
#include "icofile/row_packing.h"
#include "icofile/transparency.h"

namespace {

bool canEncode(const IconEntry& entry)
{
    return isIconSize(entry.size) && isIconDepth(entry.depth) &&
           picturePixels(entry.scaledImage, entry.size).rgb != nullptr;
}

void appendHeader(std::vector<std::uint8_t>& out, std::size_t imageCount)
{
    appendWord(out, 0); // reserved
    appendWord(out, 1); // resource type: icon
    appendWord(out, static_cast<std::uint32_t>(imageCount));
}

std::uint32_t directoryColorCount(std::int32_t depth)
{
    // The field only holds counts below 256; 8 and 24 bits write 0.
    return depth < 8 ? 1u << depth : 0u;
}

void appendDirectory(std::vector<std::uint8_t>& out, std::span<const IconEntry> icon)
{
    auto imageOffset = static_cast<std::uint32_t>(IconHeaderBytes + DirectoryEntryBytes * icon.size());
    for (const IconEntry& entry : icon) {
        const auto imageBytes = static_cast<std::uint32_t>(imageLayout(entry.size, entry.depth).imageBytes);
        appendByte(out, static_cast<std::uint32_t>(entry.size)); // width
        appendByte(out, static_cast<std::uint32_t>(entry.size)); // height of the picture, not of XOR + AND
        appendByte(out, directoryColorCount(entry.depth));
        appendByte(out, 0); // reserved
        appendWord(out, 1); // colour planes
        appendWord(out, static_cast<std::uint32_t>(entry.depth));
        appendLong(out, imageBytes);
        appendLong(out, imageOffset);
        imageOffset += imageBytes;
    }
}

// BITMAPINFOHEADER. The height counts the XOR rows and the AND rows together.
void appendBitmapInfoHeader(std::vector<std::uint8_t>& out, const IconEntry& entry)
{
    appendLong(out, BitmapInfoHeaderBytes);
    appendLong(out, static_cast<std::uint32_t>(entry.size));
    appendLong(out, static_cast<std::uint32_t>(2 * entry.size));
    appendWord(out, 1); // colour planes
    appendWord(out, static_cast<std::uint32_t>(entry.depth));
    for (std::int32_t field = 0; field < 6; ++field)
        appendLong(out, 0); // compression, image size, resolutions, colours used and important
}

// Blue, green, red per pixel, bottom row first; transparent pixels are black.
void appendTrueColorPixels(std::vector<std::uint8_t>& out, const IconEntry& entry, const PicturePixels& pixels,
                           const std::vector<std::uint8_t>& transparent)
{
    const ImageLayout layout = imageLayout(entry.size, entry.depth);
    for (std::int32_t y = pixels.size - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        const std::uint8_t* rowFlags = transparent.data() + static_cast<std::size_t>(y) * pixels.size;
        for (std::int32_t x = 0; x < pixels.size; ++x) {
            const ColorRef written = rowFlags[x] != 0 ? 0 : colorAt(pixels, x, y);
            appendByte(out, blueOf(written));
            appendByte(out, greenOf(written));
            appendByte(out, redOf(written));
        }
        out.resize(rowStart + static_cast<std::size_t>(layout.xorRowBytes), 0);
    }
}

// One bit per pixel, 1 where the pixel is transparent, bottom row first.
void appendMask(std::vector<std::uint8_t>& out, const IconEntry& entry, const std::vector<std::uint8_t>& transparent)
{
    if (entry.transparencyOn != 1) {
        out.resize(out.size() + static_cast<std::size_t>(imageLayout(entry.size, entry.depth).maskBytes), 0);
        return;
    }
    const auto size = static_cast<std::size_t>(entry.size);
    for (std::size_t y = size; y-- > 0;)
        packBitRow(std::span(transparent).subspan(y * size, size), out);
}

void appendImage(std::vector<std::uint8_t>& out, const IconEntry& entry)
{
    const PicturePixels pixels = picturePixels(entry.scaledImage, entry.size);
    const std::vector<std::uint8_t> transparent = transparencyFlags(entry, pixels);
    appendBitmapInfoHeader(out, entry);
    if (entry.depth == 24)
        appendTrueColorPixels(out, entry, pixels, transparent);
    else
        appendIndexedPixels(out, entry, pixels, transparent);
    appendMask(out, entry, transparent);
}

} // namespace

std::vector<std::uint8_t> encodeIcon(std::span<const IconEntry> icon)
{
    if (icon.empty() || icon.size() > static_cast<std::size_t>(MaximumEntries))
        return {};
    std::size_t fileBytes = IconHeaderBytes + DirectoryEntryBytes * icon.size();
    for (const IconEntry& entry : icon) {
        if (!canEncode(entry))
            return {};
        fileBytes += static_cast<std::size_t>(imageLayout(entry.size, entry.depth).imageBytes);
    }

    std::vector<std::uint8_t> out;
    out.reserve(fileBytes);
    appendHeader(out, icon.size());
    appendDirectory(out, icon);
    for (const IconEntry& entry : icon)
        appendImage(out, entry);
    return out;
}
