#include "cli/cli_extract.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "icofile/ico_listing.h"
#include "model/write_failure_text.h"
#include "platform/files.h"
#include "imaging/picture_store.h"
#include "formats/picture_files.h"
#include "formats/picture_png.h"

#include <filesystem>
#include <ostream>
#include <vector>

int runExtract(const std::string& iconPath, const std::string& folder, std::ostream& out, std::ostream& errors)
{
    const FileContents file = readIconFile(iconPath, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    const std::span<const std::uint8_t> bytes = file.bytes;
    const IcoInspection inspection = inspectIcon(bytes);
    if (inspection.error != IcoInspectError::none) {
        errors << iconPath << " is not a readable icon file; run 'pixmint-cli info' on it for the reason.\n";
        return ExitFailure;
    }
    registerPictureDecoders();
    const std::string stem = std::filesystem::path(iconPath).stem().string();
    int status = ExitSuccess;
    for (std::size_t index = 0; index < inspection.images.size(); ++index) {
        const IcoImageFacts& facts = inspection.images[index];
        const PictureHandle picture = decodeListedImage(bytes, facts);
        const std::int32_t width = pictureWidth(picture);
        const std::int32_t height = pictureHeight(picture);
        const std::vector<std::uint8_t> png = writePicturePng(picture);
        freePicture(picture);
        const std::string name =
            stem + "-" + std::to_string(index) + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        const std::string path = (std::filesystem::path(folder.empty() ? "." : folder) / name).string();
        if (png.empty()) {
            errors << "Image " << index << " of " << iconPath << " could not be decoded.\n";
            status = ExitFailure;
        } else if (const WriteStatus written = replaceFileAtomically(path, png); written != WriteStatus::written) {
            errors << "Picture could not be written: " << path << ": " << writeFailureReason(written, 0) << '\n';
            status = ExitFailure;
        } else {
            out << path << '\n';
        }
    }
    return status;
}
