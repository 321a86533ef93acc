#include "cli/cli_create.h"

#include "cli/exit_status.h"
#include "cli/fit_colors.h"
#include "model/icon_entry.h"
#include "model/picture_scaling.h"
#include "icofile/ico_encoder.h"
#include "platform/files.h"
#include "imaging/picture_pixels.h"
#include "formats/picture_files.h"
#include "formats/pixel_budget.h"

#include <ostream>

namespace {

std::string describeFailure(PictureStatus status)
{
    switch (status) {
    case PictureStatus::unknownFormat:
        return "unknown format (not a Windows bitmap, JPEG, PNG, TGA or TIFF file)";
    case PictureStatus::damaged:
        return "damaged";
    case PictureStatus::overBudget:
        return "larger than the pixel budget of " + std::to_string(MaximumPicturePixels) + " pixels or " +
               std::to_string(MaximumPictureWidth) + " pixels a row";
    case PictureStatus::notRegularFile:
        return "not a regular file";
    case PictureStatus::unreadable:
    case PictureStatus::loaded:
        break;
    }
    return "unreadable";
}

void freeScaledPictures(const std::vector<PictureHandle>& scaledPictures)
{
    for (const PictureHandle picture : scaledPictures)
        freePicture(picture);
}

// Only 32-bit images and masks from alpha use the picture's alpha; every
// other image is made from the colours alone, exactly as the window does.
bool usesAlpha(const PictureRequest& request) { return request.depth == 32 || request.maskFromAlpha; }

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

// Appends one entry per size for the picture at `source`, and the pixels the
// entries view; false when a scaled copy cannot be made or its colours cannot
// be reduced.
bool appendEntries(PictureHandle source, const PictureRequest& request, std::vector<IconImage>& icon,
                   ImagePixels& pixelsKept, std::ostream& errors)
{
    std::vector<PictureHandle>& scaledPictures = pixelsKept.scaledPictures;
    std::vector<std::int32_t> sizes = request.sizes;
    if (sizes.empty())
        sizes.push_back(sizeForPicture(pictureWidth(source), pictureHeight(source)));
    const std::vector<PictureHandle> copies = makeScaledCopies(source, sizes);
    scaledPictures.insert(scaledPictures.end(), copies.begin(), copies.end());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::int32_t size = sizes[i];
        const PictureHandle scaled = copies[i];
        if (!isValidPicture(scaled)) {
            errors << "Image could not be scaled to " << size << " pixels: " << request.path << '\n';
            return false;
        }
        if (request.maskFromAlpha && request.depth != 32)
            blackenTransparentPixels(scaled);
        // The writer reads only the scaled picture; the source is freed once
        // all its sizes are made, so big pictures do not pile up.
        IconImage image{size, request.depth, picturePixels(scaled, size), request.transparencyOn, request.transparentColor,
                        request.tolerance, storageFor(request, size), request.maskFromAlpha};
        if (!fitColors(image, request, pixelsKept.reduced, errors))
            return false;
        icon.push_back(image);
    }
    return true;
}

} // namespace

int runCreate(const std::string& iconPath, const std::vector<PictureRequest>& pictures, std::ostream& errors)
{
    std::vector<IconImage> icon;
    ImagePixels pixelsKept;
    const std::vector<PictureHandle>& scaledPictures = pixelsKept.scaledPictures;
    for (const PictureRequest& request : pictures) {
        const PictureLoad load = loadPictureFileWithStatus(
            request.path, usesAlpha(request) ? AlphaUse::kept : AlphaUse::dropped, ReducerThread::helper);
        const PictureHandle source = load.picture;
        if (!isValidPicture(source)) {
            errors << "Image could not be loaded: " << request.path << ": " << describeFailure(load.status) << '\n';
            freeScaledPictures(scaledPictures);
            return ExitFailure;
        }
        const bool made = appendEntries(source, request, icon, pixelsKept, errors);
        freePicture(source);
        if (!made) {
            freeScaledPictures(scaledPictures);
            return ExitFailure;
        }
    }
    const std::vector<std::uint8_t> bytes = encodeIconImages(icon);
    freeScaledPictures(scaledPictures);
    if (bytes.empty() || !replaceFileAtomically(iconPath, bytes)) {
        errors << "Icon could not be written: " << iconPath << '\n';
        return ExitFailure;
    }
    return ExitSuccess;
}
