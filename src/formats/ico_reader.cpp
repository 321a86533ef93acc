// Bitmap images of icon files held in memory: the first image of a whole
// file, found through its directory (formats/ico_records.h), as for the
// program's own artwork, or one image on its own, as pixmint-cli extract
// takes them out of any icon file. The image's header is read by
// formats/icon_bitmap.h; the 1-bit AND mask becomes the alpha unless a
// 32-bit image's own alpha bytes are in use. Images stored as PNG are not
// read here; pixmint-cli extract hands them to the PNG reader.
#include "formats/byte_reader.h"
#include "formats/ico_records.h"
#include "formats/icon_bitmap.h"
#include "formats/picture_files.h"
#include "formats/picture_readers.h"
#include "imaging/picture_raster.h"

#include <algorithm>
#include <array>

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

// Transparency from the AND mask (bit 1 = transparent) or, for images
// whose alpha channel is in use, from that alone: there the mask is only a
// fallback for readers that ignore alpha.
void applyTransparency(std::span<const std::uint8_t> maskRows, const IconBitmapLayout& layout, PictureRaster& raster)
{
    const DibLayout& pixels = layout.pixels;
    if (pixels.hasAlpha() && std::any_of(raster.alpha.begin(), raster.alpha.end(), [](std::uint8_t a) { return a != 0; }))
        return;
    for (std::int32_t stored = 0; stored < pixels.height; ++stored) {
        const std::int32_t y = pixels.height - 1 - stored;
        const auto row = maskRows.subspan(layout.maskStride * static_cast<std::uint64_t>(stored));
        for (std::int32_t x = 0; x < pixels.width; ++x) {
            const bool transparent = ((row[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1) != 0;
            raster.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)] =
                transparent ? 0 : 255;
        }
    }
}

bool decodeIconImage(std::span<const std::uint8_t> image, PictureRaster& raster)
{
    IconBitmapLayout layout;
    if (readIconBitmapLayout(image, layout) != IconBitmapFault::none ||
        !raster.allocate(layout.pixels.width, layout.pixels.height, true) ||
        !decodeDibRows(layout.xorRows(image), layout.pixels, raster))
        return false;
    applyTransparency(layout.maskRows(image), layout, raster);
    return true;
}

} // namespace

bool looksLikeIconFile(std::span<const std::uint8_t> file)
{
    ByteReader reader(file);
    const auto header = readRecord<IconDirectoryHeader>(reader);
    return reader.ok() && header.reserved == 0 && header.count > 0 &&
           (header.type == IconResourceType || header.type == CursorResourceType);
}

bool looksLikeAnimatedCursor(std::span<const std::uint8_t> file)
{
    constexpr std::array<std::uint8_t, 4> riff{'R', 'I', 'F', 'F'};
    constexpr std::array<std::uint8_t, 4> acon{'A', 'C', 'O', 'N'};
    return file.size() >= 12 && std::equal(riff.begin(), riff.end(), file.begin()) &&
           std::equal(acon.begin(), acon.end(), file.begin() + 8);
}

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
