// Bitmap images of icon files held in memory: the first image of a whole
// file, found through its directory (formats/ico_records.h), as for the
// program's own artwork, or one image on its own, as pixmint-cli extract
// takes them out of any icon file. An image is a bitmap header with a doubled
// height, uncompressed rows of 1, 4, 8, 16, 24 or 32 bits (with a colour
// table up to 8 bits) and the 1-bit AND mask, which becomes the alpha unless
// a 32-bit image's own alpha bytes are in use. Images stored as PNG are not
// read here; pixmint-cli extract hands them to the PNG reader.
#include "formats/byte_reader.h"
#include "formats/dib_pixels.h"
#include "formats/ico_records.h"
#include "formats/picture_files.h"
#include "formats/pixel_budget.h"
#include "imaging/picture_raster.h"

namespace {

// The bytes of the first image, checked to lie inside the file.
bool findFirstImage(std::span<const std::uint8_t> file, std::span<const std::uint8_t>& image)
{
    ByteReader directory(file);
    const auto header = readRecord<IconDirectoryHeader>(directory);
    if (!directory.ok() || header.reserved != 0 || header.type != IconResourceType || header.count == 0)
        return false;
    const auto first = readRecord<IconDirectoryEntry>(directory);
    ByteReader whole(file);
    if (!directory.ok() || !whole.seek(first.imageOffset))
        return false;
    image = whole.take(first.bytesInRes);
    return whole.ok();
}

// Transparency from the AND mask (bit 1 = transparent) or, for 32-bit
// images whose alpha bytes are in use, from those bytes alone: there the
// mask is only a fallback for readers that ignore alpha.
void applyTransparency(std::span<const std::uint8_t> xorRows, std::span<const std::uint8_t> maskRows,
                       const DibLayout& layout, PictureRaster& raster)
{
    const std::uint64_t xorStride = dibRowStride(layout.width, layout.bitCount);
    const std::uint64_t maskStride = dibRowStride(layout.width, 1);
    bool alphaInUse = false;
    if (layout.bitCount == 32)
        for (std::size_t i = 3; i < xorRows.size(); i += 4)
            alphaInUse = alphaInUse || xorRows[i] != 0;
    for (std::int32_t stored = 0; stored < layout.height; ++stored) {
        const std::int32_t y = layout.height - 1 - stored;
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::uint8_t maskByte = maskRows[maskStride * static_cast<std::uint64_t>(stored) + static_cast<std::uint64_t>(x / 8)];
            std::uint8_t alpha = ((maskByte >> (7 - x % 8)) & 1) != 0 ? 0 : 255;
            if (alphaInUse)
                alpha = xorRows[xorStride * static_cast<std::uint64_t>(stored) + static_cast<std::uint64_t>(x) * 4 + 3];
            raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) + static_cast<std::size_t>(x)] = alpha;
        }
    }
}

bool decodeIconImage(std::span<const std::uint8_t> bytes, PictureRaster& raster)
{
    ByteReader reader(bytes);
    const auto info = readRecord<BitmapInfoHeader>(reader);
    DibLayout layout;
    layout.width = info.width;
    layout.bitCount = info.bitCount;
    if (!reader.ok() || info.size < BitmapInfoHeaderBytes || info.compression != 0 || info.height <= 0 ||
        info.height % 2 != 0 || dibRowStride(layout.width, layout.bitCount) == 0)
        return false;
    layout.height = info.height / 2;
    if (!fitsPixelBudget(layout.width, layout.height) || !reader.seek(info.size))
        return false;
    if (layout.bitCount <= 8) {
        const std::uint32_t colors = info.colorsUsed != 0 ? info.colorsUsed : 1u << layout.bitCount;
        if (!readDibPalette(reader, colors, 4, layout))
            return false;
    } else if (layout.bitCount != 24) {
        useDefaultMasks(layout);
    }
    const std::uint64_t xorBytes = dibRowStride(layout.width, layout.bitCount) * static_cast<std::uint64_t>(layout.height);
    const std::uint64_t maskBytes = dibRowStride(layout.width, 1) * static_cast<std::uint64_t>(layout.height);
    const auto xorRows = reader.take(xorBytes);
    const auto maskRows = reader.take(maskBytes);
    if (!reader.ok() || !raster.allocate(layout.width, layout.height, true))
        return false;
    if (!decodeDibRows(xorRows, layout, raster))
        return false;
    applyTransparency(xorRows, maskRows, layout, raster);
    return true;
}

} // namespace

PictureHandle readIconPicture(std::span<const std::uint8_t> iconFile)
{
    std::span<const std::uint8_t> image;
    if (!findFirstImage(iconFile, image))
        return NoPicture;
    return readIconBitmap(image);
}

PictureHandle readIconBitmap(std::span<const std::uint8_t> image)
{
    PictureRaster raster;
    if (!decodeIconImage(image, raster))
        return NoPicture;
    return adoptPicture(std::move(raster));
}
