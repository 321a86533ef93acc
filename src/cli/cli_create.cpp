#include "cli/cli_create.h"

#include "cli/exit_status.h"
#include "cli/animation_frames.h"
#include "cli/fit_colors.h"
#include "cli/output_file.h"
#include "cli/picture_source.h"
#include "icofile/cursor_sizes.h"
#include "model/icon_entry.h"
#include "model/picture_scaling.h"
#include "model/write_failure_text.h"
#include "platform/files.h"
#include "imaging/picture_pixels.h"
#include "icofile/windows_sizes.h"

#include <ostream>

namespace {

void freeScaledPictures(const std::vector<PictureHandle>& scaledPictures)
{
    for (const PictureHandle picture : scaledPictures)
        freePicture(picture);
}

// 32-bit images from this edge up are stored as PNG. A bitmap of the
// Windows set's sizes from 64 to 96 takes 103 KB, as PNG a shaded logo's take
// a third to a half of that; with bitmaps there the whole set of a shaded
// logo or a photo went past the 200 KB Microsoft allows an icon, with PNG it
// stays below 200 KB. Qt's icon reader, Pillow, icotool, ImageMagick,
// Chromium and Windows' own icon code under Wine all read PNG images at
// these sizes.
constexpr std::int32_t SmallestPngEdge = 64;

ImageStorage storageFor(const PictureRequest& request, std::int32_t size)
{
    switch (request.storage) {
    case StorageChoice::png:
        return ImageStorage::png;
    case StorageChoice::bitmap:
        return ImageStorage::bitmap;
    case StorageChoice::automatic:
        break;
    }
    return request.depth == 32 && size >= SmallestPngEdge ? ImageStorage::png : ImageStorage::bitmap;
}

// A mask from alpha writes its transparent pixels black; making them black
// first keeps their hidden colours out of the colour count and the table.
void blackenTransparentPixels(PictureHandle scaled)
{
    const std::int32_t size = pictureWidth(scaled);
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x)
            if (readAlpha(scaled, x, y) < OpaqueAlphaThreshold)
                setPixel(scaled, x, y, 0);
}

// What the encoder reads: the scaled pictures and the reduced pixels that
// the icon images view. A vector of reduced pixels may grow: moving one keeps
// its buffers where they are.
struct ImagePixels {
    std::vector<PictureHandle> scaledPictures;
    std::vector<ReducedPixels> reduced;
};

// The default sizes up to the picture's longer edge, at least the smallest:
// a picture is not enlarged into sizes it has no detail for.
std::vector<std::int32_t> defaultSizesUpTo(std::span<const std::int32_t> defaults, std::int32_t longerEdge)
{
    std::vector<std::int32_t> sizes;
    for (const std::int32_t size : defaults)
        if (size <= longerEdge || sizes.empty())
            sizes.push_back(size);
    return sizes;
}

std::vector<std::int32_t> sizesFor(const PictureRequest& request, PictureSize picture, OutputKind kind)
{
    if (!request.sizes.empty())
        return request.sizes;
    if (request.sizeFromPicture)
        return {sizeForPicture(picture.width, picture.height)};
    const std::int32_t longerEdge = std::max(picture.width, picture.height);
    return kind == OutputKind::icon ? defaultSizesUpTo(WindowsIconSizes, longerEdge)
                                    : defaultSizesUpTo(StandardCursorSizes, longerEdge);
}

// Appends one entry per size for the picture of `request`, with its click
// point, and the pixels the entries view; false when a square cannot be
// made or its colours cannot be reduced. `frameStart` is the first image of
// the file (an animated cursor's frame) the entries go to.
bool appendEntries(PictureSource& source, const PictureRequest& request, OutputKind kind, std::size_t frameStart,
                   MadeImages& made, ImagePixels& pixelsKept, std::ostream& errors)
{
    std::vector<IconImage>& icon = made.images;
    std::vector<PictureHandle>& scaledPictures = pixelsKept.scaledPictures;
    const PictureSize shape = sourceSize(source);
    const std::vector<std::int32_t> sizes = sizesFor(request, shape, kind);
    const std::vector<PictureHandle> copies = squareImages(source, sizes, fitRuleFor(request), errors);
    if (copies.empty())
        return false; // the reason is told
    scaledPictures.insert(scaledPictures.end(), copies.begin(), copies.end());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::int32_t size = sizes[i];
        const PictureHandle scaled = copies[i];
        if (!isValidPicture(scaled)) {
            errors << "Image could not be scaled to " << size << " pixels: " << request.path << '\n';
            return false;
        }
        if (icon.size() - frameStart == static_cast<std::size_t>(MaximumEntries)) {
            errors << "An icon holds at most " << MaximumEntries << " images; " << request.path << " adds more.\n";
            return false;
        }
        if (request.maskFromAlpha && request.depth != 32)
            blackenTransparentPixels(scaled);
        IconImage image{size, request.depth, picturePixels(scaled, size), request.transparencyOn, request.transparentColor,
                        request.tolerance, storageFor(request, size), request.maskFromAlpha};
        if (!fitColors(image, request, pixelsKept.reduced, errors))
            return false;
        icon.push_back(image);
        const PictureSize frame = clickPointFrame(source);
        made.clickPoints.push_back(clickPointInSquare(request.hotspot, frame.width, frame.height, size, fitRuleFor(request)));
    }
    if (source.translucentDropped)
        errors << "Transparency dropped: " << request.path << " has transparent pixels, which a " << request.depth
               << "-bit image without a mask cannot show; add --transparent alpha for a mask, or use --depth 32.\n";
    return true;
}

} // namespace

int runCreate(const std::string& iconPath, const std::vector<PictureRequest>& pictures, std::ostream& errors)
{
    const OutputKind kind = outputKindOf(iconPath);
    MadeImages made;
    ImagePixels pixelsKept;
    const std::vector<PictureHandle>& scaledPictures = pixelsKept.scaledPictures;
    const auto fail = [&] {
        freeScaledPictures(scaledPictures);
        return ExitFailure;
    };
    for (const PictureRequest& request : pictures) {
        // An animated picture makes a frame of each of its frames.
        std::vector<FrameSource> frames;
        if (!loadFrameSources(request, kind, frames, errors))
            return fail();
        for (FrameSource& frame : frames) {
            // The writer reads only the squares; the source is freed once all
            // its sizes are made, so big pictures do not pile up.
            const std::size_t first = made.images.size();
            const std::size_t frameStart = kind == OutputKind::animatedCursor ? first : 0;
            const bool madeEntries = readyFrameSource(request, frame, errors) &&
                                     appendEntries(frame.source, request, kind, frameStart, made, pixelsKept, errors);
            freePictureSource(frame.source);
            if (!madeEntries) {
                freeFrameSources(frames);
                return fail();
            }
            made.frames.push_back({first, made.images.size() - first, frame.milliseconds, request.path});
        }
    }
    const std::vector<std::uint8_t> bytes = encodeOutput(kind, made, errors);
    freeScaledPictures(scaledPictures);
    const WriteStatus written = bytes.empty() ? WriteStatus::notEncoded : replaceFileAtomically(iconPath, bytes);
    if (written != WriteStatus::written) {
        errors << (kind == OutputKind::icon ? "Icon" : "Cursor") << " could not be written: " << iconPath << ": "
               << writeFailureReason(written, 0) << '\n';
        return ExitFailure;
    }
    return ExitSuccess;
}
