/*
 * Draws the images of an icon or cursor file on one review sheet, with a table of which image
 * Windows shows at which scale, and writes it as a PNG file. The file is first split into frames,
 * a plain icon or cursor being a single one, and the images of the frames are decoded into one
 * flat list. Table cells name images by their place in that list, so the list and the tables must
 * keep the same order. Pictures stay decoded until the sheet is composed and are then freed.
 */
#include "cli/cli_sheet.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "formats/picture_png.h"
#include "formats/picture_readers.h"
#include "icofile/ani_listing.h"
#include "icofile/cursor_sizes.h"
#include "icofile/icon_check.h"
#include "icofile/icon_image.h"
#include "icofile/windows_sizes.h"
#include "imaging/review_sheet.h"
#include "model/write_failure_text.h"
#include "platform/files.h"

#include <ostream>

namespace {

// "16 32-BIT", "256 PNG", "16X32 8-BIT" for an image that is not square.
std::string labelOf(const IcoImageFacts& image)
{
    std::string label = std::to_string(image.imageWidth);
    if (image.imageHeight != image.imageWidth)
        label += "X" + std::to_string(image.imageHeight);
    return label + (image.storedAsPng ? " PNG" : " " + std::to_string(image.imageBits) + "-BIT");
}

// The places table of Windows 11, each cell naming the image shown there.
SheetTable windowsTable(const std::vector<IcoImageFacts>& images)
{
    SheetTable table;
    table.title = "WHAT WINDOWS 11 SHOWS, AT EACH DISPLAY SCALE";
    for (const std::int32_t scale : DisplayScales)
        table.columns.push_back(std::to_string(scale) + " %");
    for (const IconPlace& place : WindowsIconPlaces) {
        SheetRow row{std::string(place.name), {}};
        // Cells match the columns by position, so a place's edges must follow the order of
        // DisplayScales. The image index is used unchanged, which is right because this table is
        // made only for a file with one frame, whose images start the sheet's list.
        for (const std::int32_t edge : place.edges)
            row.cells.push_back({edge, imageShownFor(edge, images)});
        table.rows.push_back(row);
    }
    return table;
}

// One icon or cursor file: the whole file, or one frame of an animated cursor.
struct SheetFrame {
    IcoInspection inspection;
    // A view into the file's bytes, so the file contents must outlive the frames.
    std::span<const std::uint8_t> bytes;
};

// What Windows shows at each pointer scale, a row per frame; `firstImage`
// gives each frame's first image among the sheet's.
SheetTable pointerTable(const std::vector<SheetFrame>& frames, const std::vector<std::int32_t>& firstImage)
{
    SheetTable table;
    table.title = "WHAT WINDOWS SHOWS AT EACH POINTER SCALE";
    for (const std::int32_t scale : CursorPointerScales)
        table.columns.push_back(std::to_string(scale) + " %");
    for (std::size_t index = 0; index < frames.size(); ++index) {
        SheetRow row{frames.size() == 1 ? std::string("POINTER") : "FRAME " + std::to_string(index), {}};
        for (const std::int32_t edge : StandardCursorSizes) {
            const std::int32_t shown = imageShownFor(edge, frames[index].inspection.images);
            // imageShownFor counts within the frame, the sheet over all frames: with a first image
            // of 5, image 2 becomes 7. A negative answer stays -1, since adding 5 to it would name
            // image 4 of the frame before.
            row.cells.push_back({edge, shown < 0 ? -1 : firstImage[index] + shown});
        }
        table.rows.push_back(row);
    }
    return table;
}

// The file's frames: one for an icon or cursor file; empty, said on
// `errors`, when it cannot be read.
std::vector<SheetFrame> readFrames(const std::string& path, std::span<const std::uint8_t> bytes, std::ostream& errors)
{
    if (!looksLikeAnimatedCursor(bytes)) {
        const IcoInspection inspection = inspectIcon(bytes, CursorFiles::taken);
        if (inspection.error == IcoInspectError::none)
            return {{inspection, bytes}};
        errors << path << " is not a readable icon file; run 'pixmint-cli info' on it for the reason.\n";
        return {};
    }
    const AniListing listing = listAnimatedCursor(bytes);
    if (listing.animation.error != AniInspectError::none) {
        errors << path << " is not a readable animated cursor; run 'pixmint-cli info' on it for the reason.\n";
        return {};
    }
    std::vector<SheetFrame> frames;
    for (std::size_t index = 0; index < listing.frames.size(); ++index) {
        const AniFrameBytes& frame = listing.animation.frames[index];
        // The inspection is copied because the listing ends with this function; the span points
        // into the caller's buffer and not into the listing.
        frames.push_back({listing.frames[index], bytes.subspan(frame.offset, frame.byteCount)});
    }
    return frames;
}

} // namespace

int runSheet(const std::string& iconPath, const std::string& sheetPath, std::ostream& errors)
{
    const FileContents file = readIconFile(iconPath, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    const std::vector<SheetFrame> frames = readFrames(iconPath, file.bytes, errors);
    // The reason is already told by readFrames. Stopping here also matters for frames.front()
    // below, which needs at least one frame.
    if (frames.empty())
        return ExitFailure;
    // Each image is held decoded until the sheet is drawn.
    std::size_t imageCount = 0;
    for (const SheetFrame& frame : frames)
        imageCount += frame.inspection.images.size();
    // The images of all frames count together, before any is decoded: 10 frames of 3 images make
    // 30.
    if (imageCount > static_cast<std::size_t>(MaximumIconImages)) {
        errors << iconPath << " has " << imageCount << " images; a sheet shows at most " << MaximumIconImages << ".\n";
        return ExitFailure;
    }
    const bool animated = looksLikeAnimatedCursor(file.bytes);
    int status = ExitSuccess;
    std::vector<SheetImage> images;
    std::vector<std::int32_t> firstImage;
    for (std::size_t frameIndex = 0; frameIndex < frames.size(); ++frameIndex) {
        const SheetFrame& frame = frames[frameIndex];
        const std::string framePrefix = animated ? "FRAME " + std::to_string(frameIndex) + " " : "";
        // Noted before the frame's own images are added: frames with 3, 2 and 4 images start at 0,
        // 3 and 5.
        firstImage.push_back(static_cast<std::int32_t>(images.size()));
        for (std::size_t index = 0; index < frame.inspection.images.size(); ++index) {
            const IcoImageFacts& facts = frame.inspection.images[index];
            // A picture that fails to decode keeps its slot in the list; without it, the table
            // cells after it would point one image too far.
            images.push_back({decodeListedImage(frame.bytes, facts), framePrefix + labelOf(facts),
                              frame.inspection.cursor ? std::optional(facts.clickPoint) : std::nullopt,
                              static_cast<std::int32_t>(frameIndex)});
            if (!isValidPicture(images.back().picture)) {
                errors << "Image " << index << (animated ? " of frame " + std::to_string(frameIndex) : "") << " of " << iconPath
                       << " could not be decoded and is left out.\n";
                status = ExitFailure;
            }
        }
    }
    // An animated cursor gets the pointer table even when its frames are stored as icons, which
    // have no click point.
    const bool cursor = animated || frames.front().inspection.cursor;
    const PictureHandle sheet =
        composeReviewSheet(images, cursor ? pointerTable(frames, firstImage) : windowsTable(frames.front().inspection.images));
    // Freed before the sheet is tested, so the early returns below have only the sheet itself to
    // think of.
    for (const SheetImage& image : images)
        freePicture(image.picture);
    if (!isValidPicture(sheet)) {
        errors << "The sheet of " << iconPath << " would be too large to make.\n";
        return ExitFailure;
    }
    const std::vector<std::uint8_t> png = writePicturePng(sheet);
    freePicture(sheet);
    // With no PNG bytes the write is not tried, and a file already at `sheetPath` stays as it was.
    const WriteStatus written = png.empty() ? WriteStatus::notEncoded : replaceFileAtomically(sheetPath, png);
    if (written != WriteStatus::written) {
        errors << "Sheet could not be written: " << sheetPath << ": " << writeFailureReason(written, 0) << '\n';
        return ExitFailure;
    }
    // Still a failure when an image could not be decoded, although the sheet has been written.
    return status;
}
