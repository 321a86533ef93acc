#include "cli/icon_file_bytes.h"

#include "formats/picture_files.h"
#include "model/load_failure_text.h"

#include <ostream>

std::string iconReadFailure(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::notRegularFile:
        return loadFailureReason(PictureStatus::notRegularFile, PictureKind::icon, PictureKinds::all, 0);
    case ReadFailure::tooLarge:
        return "too large for an icon file";
    case ReadFailure::unreadable:
    case ReadFailure::none:
        break;
    }
    return loadFailureReason(PictureStatus::unreadable, PictureKind::icon, PictureKinds::all, 0);
}

std::string iconInspectionFailure(const IcoInspection& inspection)
{
    const std::string image = "image " + std::to_string(inspection.failedImage);
    switch (inspection.error) {
    case IcoInspectError::notAnIcon:
        return "not an icon or cursor file";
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
    return "not a readable icon file";
}

std::string animatedCursorFailure(const AniListing& listing)
{
    const std::string damaged = "a damaged animated cursor: ";
    switch (listing.animation.error) {
    case AniInspectError::notAnimatedCursor:
        return "not an animated cursor";
    case AniInspectError::chunkOutsideParent:
        return damaged + "a chunk reaches past the chunk or file that holds it";
    case AniInspectError::repeatedChunk:
        return damaged + "its header, rates, sequence or frames come twice";
    case AniInspectError::noHeader:
        return damaged + "it has no header (anih)";
    case AniInspectError::badHeader:
        return damaged + "its header is not 36 bytes, or its frames are not icons";
    case AniInspectError::tooManyFrames:
        return damaged + "more than " + std::to_string(MaximumAniFrames) + " frames";
    case AniInspectError::tooManySteps:
        return damaged + "more than " + std::to_string(MaximumAniSteps) + " steps";
    case AniInspectError::noFrames:
        return damaged + "it has no frames";
    case AniInspectError::unexpectedChunk:
        return damaged + "its list of frames holds something other than frames";
    case AniInspectError::frameCountWrong:
        return damaged + "its header counts other frames than it holds";
    case AniInspectError::stepsWrong:
        return damaged + "its rates or sequence do not match its steps";
    case AniInspectError::frameOutOfRange:
        return damaged + "its sequence names a frame it does not hold";
    case AniInspectError::tooManyImages:
        return damaged + "more than " + std::to_string(MaximumAniImages) + " images in all its frames";
    case AniInspectError::frameDamaged:
        return "an animated cursor whose frame " + std::to_string(listing.frames.size() - 1) + " is " +
               iconInspectionFailure(listing.frames.back());
    case AniInspectError::none:
        break;
    }
    return "not a readable animated cursor";
}

FileContents readIconFile(const std::string& path, std::ostream& errors)
{
    FileContents file = readRegularFile(path, MaximumIconBytes);
    if (file.failure != ReadFailure::none)
        errors << "File could not be read: " << path << ": " << iconReadFailure(file.failure) << '\n';
    return file;
}

PictureHandle decodeListedImage(std::span<const std::uint8_t> iconFile, const IcoImageFacts& facts)
{
    const std::span<const std::uint8_t> image = iconFile.subspan(facts.offset, facts.byteCount);
    if (!facts.storedAsPng)
        return readIconBitmap(image);
    // An icon's image is taken at its own size; the listing has held it to
    // 256 pixels on an edge.
    const PictureHandle picture = loadPictureFromMemory(image, AlphaUse::kept, UnlimitedEdge);
    return picture == FailedPicture ? NoPicture : picture;
}

std::string listedImageName(const IcoImageFacts& facts, std::size_t index)
{
    return "image " + std::to_string(index) + " (" + std::to_string(facts.imageWidth) + " x " +
           std::to_string(facts.imageHeight) + ", " + (facts.storedAsPng ? "PNG" : "bitmap") + ")";
}
