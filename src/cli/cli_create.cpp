#include "cli/cli_create.h"

#include "cli/exit_status.h"
#include "cli/fit_colors.h"
#include "cli/picture_source.h"
#include "model/icon_entry.h"
#include "model/picture_scaling.h"
#include "model/write_failure_text.h"
#include "icofile/ico_encoder.h"
#include "platform/files.h"
#include "imaging/picture_pixels.h"
#include "icofile/ico_layout.h"

#include <ostream>

namespace {

void freeScaledPictures(const std::vector<PictureHandle>& scaledPictures)
{
    for (const PictureHandle picture : scaledPictures)
        freePicture(picture);
}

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
    return request.depth == 32 && size == 256 ? ImageStorage::png : ImageStorage::bitmap;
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

// The standard sizes up to the picture's longer edge, at least the smallest.
std::vector<std::int32_t> standardSizesUpTo(std::int32_t longerEdge)
{
    std::vector<std::int32_t> sizes;
    for (const std::int32_t size : StandardIconSizes)
        if (size <= longerEdge || sizes.empty())
            sizes.push_back(size);
    return sizes;
}

std::vector<std::int32_t> sizesFor(const PictureRequest& request, PictureSize picture)
{
    if (!request.sizes.empty())
        return request.sizes;
    if (request.sizeFromPicture)
        return {sizeForPicture(picture.width, picture.height)};
    return standardSizesUpTo(std::max(picture.width, picture.height));
}

// Appends one entry per size for the picture of `request`, and the pixels
// the entries view; false when a square cannot be made or its colours
// cannot be reduced.
bool appendEntries(PictureSource& source, const PictureRequest& request, std::vector<IconImage>& icon,
                   ImagePixels& pixelsKept, std::ostream& errors)
{
    std::vector<PictureHandle>& scaledPictures = pixelsKept.scaledPictures;
    const std::vector<std::int32_t> sizes = sizesFor(request, sourceSize(source));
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
        if (icon.size() == static_cast<std::size_t>(MaximumEntries)) {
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
    }
    if (source.translucentDropped)
        errors << "Transparency dropped: " << request.path << " has transparent pixels, which a " << request.depth
               << "-bit image without a mask cannot show; add --transparent alpha for a mask, or use --depth 32.\n";
    return true;
}

} // namespace

int runCreate(const std::string& iconPath, const std::vector<PictureRequest>& pictures, std::ostream& errors)
{
    std::vector<IconImage> icon;
    ImagePixels pixelsKept;
    const std::vector<PictureHandle>& scaledPictures = pixelsKept.scaledPictures;
    for (const PictureRequest& request : pictures) {
        PictureSource source;
        if (!loadPictureSource(request, source, errors)) {
            freeScaledPictures(scaledPictures);
            return ExitFailure;
        }
        // The writer reads only the squares; the source is freed once all its
        // sizes are made, so big pictures do not pile up.
        const bool made = appendEntries(source, request, icon, pixelsKept, errors);
        freePictureSource(source);
        if (!made) {
            freeScaledPictures(scaledPictures);
            return ExitFailure;
        }
    }
    const std::vector<std::uint8_t> bytes = encodeIconImages(icon);
    freeScaledPictures(scaledPictures);
    const WriteStatus written = bytes.empty() ? WriteStatus::notEncoded : replaceFileAtomically(iconPath, bytes);
    if (written != WriteStatus::written) {
        errors << "Icon could not be written: " << iconPath << ": " << writeFailureReason(written, 0) << '\n';
        return ExitFailure;
    }
    return ExitSuccess;
}
