/*
 * Builds a whole icon or cursor file in memory from a list of images. The three public functions
 * differ in what they accept and all end in encodeImageFile, which checks the complete list,
 * encodes each image, and then writes header, directory and image data in that order. An empty
 * vector stands for a refusal throughout, and one bad image refuses the whole file. Within an
 * image, one set of transparency flags drives both the pixels and the mask, so the two agree on
 * what is see-through.
 */
#include "icofile/ico_encoder.h"

#include "icofile/ico_layout.h"
#include "icofile/indexed_image.h"
#include "icofile/rgba_rows.h"
#include "icofile/row_packing.h"
#include "icofile/transparency.h"
#include "formats/byte_writer.h"
#include "formats/ico_records.h"
#include "formats/png_writer.h"

#include <algorithm>

namespace {

bool canEncode(const IconImage& image)
{
    // PNG storage is accepted for 32 bits only, because encodeImage looks at the storage in its
    // 32-bit branch and nowhere else.
    return isEncodableSize(image.size) && isEncodableDepth(image.depth) &&
           (image.storage == ImageStorage::bitmap || image.depth == 32) &&
           holdsSquareOf(image.pixels, image.size);
}

// Depth 1 gives 2 and depth 4 gives 16.
std::uint8_t directoryColorCount(std::int32_t depth)
{
    // The field only holds counts below 256; 8, 24 and 32 bits write 0.
    return depth < 8 ? static_cast<std::uint8_t>(1u << depth) : std::uint8_t{0};
}

// The offset counts from the start of the file. A null clickPoint means an icon entry.
IconDirectoryEntry directoryEntry(const IconImage& image, std::uint32_t imageBytes, std::uint32_t imageOffset,
                                  const ClickPoint* clickPoint)
{
    // One byte cannot hold 256, so that edge is written as 0; inspectors of the format turn 0 back
    // into 256.
    const auto edge = static_cast<std::uint8_t>(image.size == 256 ? 0 : image.size);
    IconDirectoryEntry entry;
    entry.width = edge;
    entry.height = edge;
    entry.colorCount = directoryColorCount(image.depth);
    // A cursor's entry holds its click point where an icon's holds the
    // planes and the bit count.
    entry.planes = clickPoint != nullptr ? static_cast<std::uint16_t>(clickPoint->x) : std::uint16_t{1};
    entry.bitCount = clickPoint != nullptr ? static_cast<std::uint16_t>(clickPoint->y) : static_cast<std::uint16_t>(image.depth);
    entry.bytesInRes = imageBytes;
    entry.imageOffset = imageOffset;
    return entry;
}

// Uncompressed, with no resolution and a full colour table; the height
// counts the XOR rows and the AND rows together.
void appendBitmapInfoHeader(std::vector<std::uint8_t>& out, const IconImage& image)
{
    BitmapInfoHeader info;
    info.size = BitmapInfoHeaderBytes;
    info.width = image.size;
    // A picture of 32 pixels states 64 here, although the directory entry says 32.
    info.height = 2 * image.size;
    info.planes = 1;
    info.bitCount = static_cast<std::uint16_t>(image.depth);
    appendRecord(out, info);
}

// Blue, green, red per pixel, bottom row first; transparent pixels are black.
void appendTrueColorPixels(std::vector<std::uint8_t>& out, const IconImage& image, const PixelView& pixels,
                           const std::vector<std::uint8_t>& transparent)
{
    const ImageLayout layout = imageLayout(image.size, image.depth);
    for (std::int32_t y = pixels.size - 1; y >= 0; --y) {
        // Remembered before the pixels go in, so that the row can be filled up to its padded
        // length afterwards.
        const std::size_t rowStart = out.size();
        const std::uint8_t* rowFlags = transparent.data() + pixelIndex(pixels, 0, y);
        for (std::int32_t x = 0; x < pixels.size; ++x) {
            const ColorRef written = rowFlags[x] != 0 ? 0 : colorAt(pixels, x, y);
            appendByte(out, blueOf(written));
            appendByte(out, greenOf(written));
            appendByte(out, redOf(written));
        }
        // The added bytes are zero. At 17 pixels a row has 51 colour bytes and is padded to 52; at
        // 16 pixels its 48 bytes need nothing.
        out.resize(rowStart + static_cast<std::size_t>(layout.xorRowBytes), 0);
    }
}

// Blue, green, red, alpha per pixel, bottom row first; 32-bit rows need no
// padding.
void appendBgraPixels(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& rgba, std::int32_t size)
{
    const std::size_t rowBytes = static_cast<std::size_t>(size) * 4;
    for (std::int32_t y = size - 1; y >= 0; --y) {
        const std::uint8_t* row = rgba.data() + rowBytes * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < rowBytes; x += 4) {
            appendByte(out, row[x + 2]);
            appendByte(out, row[x + 1]);
            appendByte(out, row[x]);
            appendByte(out, row[x + 3]);
        }
    }
}

// One bit per pixel, 1 where the pixel is transparent, bottom row first.
void appendMask(std::vector<std::uint8_t>& out, std::int32_t size, const std::vector<std::uint8_t>& transparent)
{
    const auto edge = static_cast<std::size_t>(size);
    // The test comes before the decrement, so y runs from edge - 1 down to 0 without the unsigned
    // counter wrapping inside the loop.
    for (std::size_t y = edge; y-- > 0;)
        packBitRow(std::span(transparent).subspan(y * edge, edge), out);
}

// The mask of a 32-bit image: set where the alpha written is below 128.
std::vector<std::uint8_t> alphaMaskFlags(const std::vector<std::uint8_t>& rgba)
{
    std::vector<std::uint8_t> flags(rgba.size() / 4);
    for (std::size_t pixel = 0; pixel < flags.size(); ++pixel)
        flags[pixel] = rgba[pixel * 4 + 3] < OpaqueAlphaThreshold ? 1 : 0;
    return flags;
}

// Gives the bytes of one image as they stand in the file, without its directory entry. Needs an
// image that passed canEncode, since size, depth and pixel view are not checked again here.
std::vector<std::uint8_t> encodeImage(const IconImage& image)
{
    const PixelView& pixels = image.pixels;
    const std::vector<std::uint8_t> transparent = transparencyFlags(image, pixels);
    if (image.depth == 32) {
        const std::vector<std::uint8_t> rgba = iconRgba(pixels, transparent);
        // A PNG image is complete in itself: it gets neither the bitmap header nor an AND mask,
        // its transparency being in the alpha channel.
        if (image.storage == ImageStorage::png)
            return writeRgbaPng(rgba.data(), image.size, image.size);
        std::vector<std::uint8_t> out;
        out.reserve(static_cast<std::size_t>(imageLayout(image.size, image.depth).imageBytes));
        appendBitmapInfoHeader(out, image);
        appendBgraPixels(out, rgba, image.size);
        // The mask comes from the alpha actually written rather than from the flags, so a pixel
        // that is faint but not flagged is masked too: alpha 100 sets its bit, alpha 128 does not.
        appendMask(out, image.size, alphaMaskFlags(rgba));
        return out;
    }
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(imageLayout(image.size, image.depth).imageBytes));
    appendBitmapInfoHeader(out, image);
    if (image.depth == 24)
        appendTrueColorPixels(out, image, pixels, transparent);
    else
        appendIndexedPixels(out, image, pixels, transparent);
    appendMask(out, image.size, transparent);
    return out;
}

// An icon file, or with `clickPoints` (one per image) a cursor file.
std::vector<std::uint8_t> encodeImageFile(std::span<const IconImage> images, std::span<const ClickPoint> clickPoints)
{
    const bool cursor = !clickPoints.empty();
    if (images.empty() || images.size() > static_cast<std::size_t>(MaximumIconImages))
        return {};
    // The counts are compared first because std::equal reads as many click points as there are
    // images. Coordinates start at 0, so in an image of 32 pixels 31 is the last one allowed.
    if (cursor && (clickPoints.size() != images.size() || !std::equal(images.begin(), images.end(), clickPoints.begin(),
                                                                      [](const IconImage& image, ClickPoint point) {
                                                                          return point.x >= 0 && point.y >= 0 &&
                                                                                 point.x < image.size && point.y < image.size;
                                                                      })))
        return {};
    // Has to pass before the first encodeImage call, which relies on these checks.
    if (!std::all_of(images.begin(), images.end(), canEncode))
        return {};

    // PNG images only know their length once compressed, so every image is
    // encoded before the directory that gives the lengths is written.
    std::vector<std::vector<std::uint8_t>> encoded;
    encoded.reserve(images.size());
    std::size_t fileBytes = IconHeaderBytes + DirectoryEntryBytes * images.size();
    for (const IconImage& image : images) {
        encoded.push_back(encodeImage(image));
        // Without its bytes an image cannot be listed, so the whole file is given up rather than
        // written with a gap.
        if (encoded.back().empty())
            return {};
        fileBytes += encoded.back().size();
    }

    std::vector<std::uint8_t> out;
    out.reserve(fileBytes);
    IconDirectoryHeader header;
    header.type = cursor ? CursorResourceType : IconResourceType;
    header.count = static_cast<std::uint16_t>(images.size());
    appendRecord(out, header);
    // The first image follows directly after the directory. With two images that is 6 + 2 * 16 =
    // 38; if the first takes 1128 bytes, the second starts at 1166. The data loop below must keep
    // the same order, or the offsets would point at the wrong images.
    auto imageOffset = static_cast<std::uint32_t>(IconHeaderBytes + DirectoryEntryBytes * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto imageBytes = static_cast<std::uint32_t>(encoded[i].size());
        appendRecord(out, directoryEntry(images[i], imageBytes, imageOffset, cursor ? &clickPoints[i] : nullptr));
        imageOffset += imageBytes;
    }
    for (const std::vector<std::uint8_t>& image : encoded)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

} // namespace

std::vector<std::uint8_t> encodeIconImages(std::span<const IconImage> images) { return encodeImageFile(images, {}); }

std::vector<std::uint8_t> encodeCursorImages(std::span<const IconImage> images, std::span<const ClickPoint> clickPoints)
{
    // encodeImageFile takes an empty list of click points to mean an icon, so that case is stopped
    // here.
    return clickPoints.empty() ? std::vector<std::uint8_t>{} : encodeImageFile(images, clickPoints);
}

std::vector<std::uint8_t> encodeIcon(std::span<const IconImage> images)
{
    // True for an empty list as well; encodeImageFile then refuses it.
    const bool classic = std::all_of(images.begin(), images.end(), [](const IconImage& image) {
        return isIconSize(image.size) && isIconDepth(image.depth) && image.storage == ImageStorage::bitmap &&
               !image.maskFromAlpha;
    });
    return classic ? encodeIconImages(images) : std::vector<std::uint8_t>{};
}
