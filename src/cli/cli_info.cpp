#include "cli/cli_info.h"

#include "cli/exit_status.h"
#include "icofile/ico_listing.h"
#include "platform/file_reading.h"

#include <iomanip>
#include <ostream>

namespace {

// Far beyond any real icon (255 images of 256 x 256 at 32 bits take 70 MB),
// yet small enough to hold in memory.
constexpr std::uint64_t maximumIconBytes = std::uint64_t{256} << 20;

std::string describeFailure(const std::string& path, ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::notRegularFile:
        return path + " is not a regular file.";
    case ReadFailure::tooLarge:
        return path + " is too large for an icon file.";
    case ReadFailure::unreadable:
    case ReadFailure::refused:
    case ReadFailure::none:
        break;
    }
    return "File could not be read: " + path;
}

std::string describeFailure(const std::string& path, const IcoInspection& inspection)
{
    const std::string image = "image " + std::to_string(inspection.failedImage);
    switch (inspection.error) {
    case IcoInspectError::notAnIcon:
        return path + " is not an icon file.";
    case IcoInspectError::noImages:
        return path + " is an icon file without images.";
    case IcoInspectError::directoryCutShort:
        return path + " is damaged: the file ends inside its list of images.";
    case IcoInspectError::imageOutsideFile:
        return path + " is damaged: " + image + " reaches past the end of the file.";
    case IcoInspectError::badBitmapHeader:
        return path + " is damaged: " + image + " has no readable bitmap header.";
    case IcoInspectError::imageCutShort:
        return path + " is damaged: " + image + " is too short for its pixels and mask.";
    case IcoInspectError::none:
        break;
    }
    return path + " could not be inspected.";
}

} // namespace

int runInfo(const std::string& path, std::ostream& out, std::ostream& errors)
{
    const FileContents file = readRegularFile(path, maximumIconBytes);
    if (file.failure != ReadFailure::none) {
        errors << describeFailure(path, file.failure) << '\n';
        return ExitFailure;
    }
    const IcoInspection inspection = inspectIcon(file.bytes);
    if (inspection.error != IcoInspectError::none) {
        errors << describeFailure(path, inspection) << '\n';
        return ExitFailure;
    }

    out << path << ": " << inspection.images.size() << (inspection.images.size() == 1 ? " image" : " images") << '\n';
    out << "index  width  height  bits  colours    bytes    offset  transparent\n";
    for (std::size_t index = 0; index < inspection.images.size(); ++index) {
        const IcoImageFacts& facts = inspection.images[index];
        out << std::setw(5) << index << std::setw(7) << facts.width << std::setw(8) << facts.height << std::setw(6)
            << facts.bitsPerPixel << std::setw(9) << facts.colorCount << std::setw(9) << facts.byteCount << std::setw(10)
            << facts.offset << "  ";
        if (facts.storedAsPng)
            out << "PNG, no mask";
        else
            out << facts.maskedPixels;
        out << '\n';
    }
    return ExitSuccess;
}
