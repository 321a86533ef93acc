/*
 * Turns the images of an icon or cursor file into PNG files, going from stored bytes to a decoded
 * picture, to PNG bytes, to a file on disk. An animated cursor takes the same path once per frame,
 * with the frame's number added to the name. A file that cannot be listed is refused before
 * anything is written. After that, an image that fails is reported and the rest are still written,
 * but the exit status tells of the failure.
 */
#include "cli/cli_extract.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "formats/picture_readers.h"
#include "icofile/ani_listing.h"
#include "icofile/ico_listing.h"
#include "model/write_failure_text.h"
#include "platform/files.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"
#include "formats/picture_png.h"

#include <filesystem>
#include <ostream>
#include <vector>

namespace {

// Writes every image of one icon or cursor file as NAME-INDEX-WxH.png, NAME
// being `stem`; false when one fails, which is told on `errors`.
bool extractImages(std::span<const std::uint8_t> bytes, const IcoInspection& inspection, const std::string& stem,
                   const std::string& folder, const std::string& iconPath, std::ostream& out, std::ostream& errors)
{
    bool written = true;
    for (std::size_t index = 0; index < inspection.images.size(); ++index) {
        const IcoImageFacts& facts = inspection.images[index];
        const PictureHandle picture = decodeListedImage(bytes, facts);
        // The name carries the decoded picture's own size, which has to be read before the handle
        // is freed below.
        const std::int32_t width = pictureWidth(picture);
        const std::int32_t height = pictureHeight(picture);
        const std::vector<std::uint8_t> png = writePicturePng(picture);
        freePicture(picture);
        const std::string name =
            stem + "-" + std::to_string(index) + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        // With no folder given the path starts at ".", and is printed that way.
        const std::string path = (std::filesystem::path(folder.empty() ? "." : folder) / name).string();
        if (png.empty()) {
            errors << "Image " << index << " of " << iconPath << " could not be decoded.\n";
            written = false;
        } else if (const WriteStatus status = replaceFileAtomically(path, png); status != WriteStatus::written) {
            errors << "Picture could not be written: " << path << ": " << writeFailureReason(status, 0) << '\n';
            written = false;
        } else {
            // Paths go to `out` only once their file is written, so the output lists what was
            // really made.
            out << path << '\n';
        }
    }
    return written;
}

// An animated cursor's frames, each checked before any is written; the
// frame's number is padded to the width of the last one's, so that the
// names sort in the frames' order.
int extractFrames(std::span<const std::uint8_t> bytes, const std::string& stem, const std::string& folder,
                  const std::string& iconPath, std::ostream& out, std::ostream& errors)
{
    const AniListing listing = listAnimatedCursor(bytes);
    const AniInspection& animation = listing.animation;
    const std::vector<IcoInspection>& frames = listing.frames;
    if (animation.error != AniInspectError::none) {
        errors << iconPath << " is not a readable animated cursor; run 'pixmint-cli info' on it for the reason.\n";
        return ExitFailure;
    }
    // With 12 frames the last is number 11, so two digits are used and frame 3 becomes "03".
    const std::size_t digits = std::to_string(frames.size() - 1).size();
    bool written = true;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const std::string number = std::to_string(index);
        std::string frameStem = stem + "-";
        frameStem.append(digits - number.size(), '0').append(number);
        const AniFrameBytes& frame = animation.frames[index];
        // The call stands left of && on purpose: with `written` first, one failed frame would keep
        // the later ones from being extracted.
        written = extractImages(bytes.subspan(frame.offset, frame.byteCount), frames[index], frameStem, folder, iconPath,
                                out, errors) && written;
    }
    return written ? ExitSuccess : ExitFailure;
}

} // namespace

int runExtract(const std::string& iconPath, const std::string& folder, std::ostream& out, std::ostream& errors)
{
    const FileContents file = readIconFile(iconPath, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    // A view into `file`, which has to stay alive until the last image is written.
    const std::span<const std::uint8_t> bytes = file.bytes;
    registerPictureDecoders();
    // Drops the folder and the last extension: "icons/app.ico" gives "app".
    const std::string stem = std::filesystem::path(iconPath).stem().string();
    if (looksLikeAnimatedCursor(bytes))
        return extractFrames(bytes, stem, folder, iconPath, out, errors);
    const IcoInspection inspection = inspectIcon(bytes, CursorFiles::taken);
    if (inspection.error != IcoInspectError::none) {
        errors << iconPath << " is not a readable icon file; run 'pixmint-cli info' on it for the reason.\n";
        return ExitFailure;
    }
    return extractImages(bytes, inspection, stem, folder, iconPath, out, errors) ? ExitSuccess : ExitFailure;
}
