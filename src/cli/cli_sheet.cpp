#include "cli/cli_sheet.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "formats/picture_png.h"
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
        for (const std::int32_t edge : place.edges)
            row.cells.push_back({edge, imageShownFor(edge, images)});
        table.rows.push_back(row);
    }
    return table;
}

} // namespace

int runSheet(const std::string& iconPath, const std::string& sheetPath, std::ostream& errors)
{
    const FileContents file = readIconFile(iconPath, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    const IcoInspection inspection = inspectIcon(file.bytes);
    if (inspection.error != IcoInspectError::none) {
        errors << iconPath << " is not a readable icon file; run 'pixmint-cli info' on it for the reason.\n";
        return ExitFailure;
    }
    // Each image is held decoded until the sheet is drawn.
    if (inspection.images.size() > static_cast<std::size_t>(MaximumIconImages)) {
        errors << iconPath << " has " << inspection.images.size() << " images; a sheet shows at most " << MaximumIconImages
               << ".\n";
        return ExitFailure;
    }
    int status = ExitSuccess;
    std::vector<SheetImage> images;
    for (std::size_t index = 0; index < inspection.images.size(); ++index) {
        const IcoImageFacts& facts = inspection.images[index];
        images.push_back({decodeListedImage(file.bytes, facts), labelOf(facts)});
        if (!isValidPicture(images.back().picture)) {
            errors << "Image " << index << " of " << iconPath << " could not be decoded and is left out.\n";
            status = ExitFailure;
        }
    }
    const PictureHandle sheet = composeReviewSheet(images, windowsTable(inspection.images));
    for (const SheetImage& image : images)
        freePicture(image.picture);
    if (!isValidPicture(sheet)) {
        errors << "The sheet of " << iconPath << " would be too large to make.\n";
        return ExitFailure;
    }
    const std::vector<std::uint8_t> png = writePicturePng(sheet);
    freePicture(sheet);
    const WriteStatus written = png.empty() ? WriteStatus::notEncoded : replaceFileAtomically(sheetPath, png);
    if (written != WriteStatus::written) {
        errors << "Sheet could not be written: " << sheetPath << ": " << writeFailureReason(written, 0) << '\n';
        return ExitFailure;
    }
    return status;
}
