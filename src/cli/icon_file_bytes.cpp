/*
 * Reads an icon file whole, within a size limit, and turns single images listed in it into
 * pictures and names for messages.
 */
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
        // `none` shares this way out only to complete the switch; readIconFile asks for a reason
        // after a failure, not after a success.
        break;
    }
    return loadFailureReason(PictureStatus::unreadable, PictureKind::icon, PictureKinds::all, 0);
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
    // subspan does not check its range, so offset and byteCount must come from a listing of these
    // same bytes.
    const std::span<const std::uint8_t> image = iconFile.subspan(facts.offset, facts.byteCount);
    if (!facts.storedAsPng)
        return readIconBitmap(image);
    // An icon's image is taken at its own size; the listing has held it to
    // 256 pixels on an edge.
    const PictureHandle picture = loadPictureFromMemory(image, AlphaUse::kept, UnlimitedEdge);
    // Both failure values become NoPicture, so a caller has one value to test whichever decoder
    // ran.
    return picture == FailedPicture ? NoPicture : picture;
}

std::string listedImageName(const IcoImageFacts& facts, std::size_t index)
{
    return "image " + std::to_string(index) + " (" + std::to_string(facts.imageWidth) + " x " +
           std::to_string(facts.imageHeight) + ", " + (facts.storedAsPng ? "PNG" : "bitmap") + ")";
}
