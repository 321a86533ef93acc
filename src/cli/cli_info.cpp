#include "cli/cli_info.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "icofile/ico_listing.h"

#include <iomanip>
#include <ostream>

namespace {

// The names of the PNG colour types, https://www.w3.org/TR/png/#6Colour-values
std::string pngColorTypeName(std::int32_t colorType)
{
    switch (colorType) {
    case 0: return "grey";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "grey+alpha";
    case 6: return "RGBA";
    default: return "colour type " + std::to_string(colorType);
    }
}

} // namespace

int runInfo(const std::string& path, bool verbose, std::ostream& out, std::ostream& errors)
{
    const FileContents file = readIconFile(path, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    const IcoInspection inspection = inspectIcon(file.bytes);
    if (inspection.error != IcoInspectError::none) {
        errors << path << " is " << iconInspectionFailure(inspection) << ".\n";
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
            out << "PNG " << facts.imageWidth << "x" << facts.imageHeight << ", " << facts.imageBits << "-bit "
                << pngColorTypeName(facts.pngColorType) << ", no mask";
        else
            out << facts.maskedPixels;
        out << '\n';
    }
    // What misleads a reader first; what changes nothing after it, on request.
    const std::vector<IcoWarning> warnings = inspectionWarnings(inspection);
    for (const IcoWarning& warning : warnings)
        if (!warning.harmless)
            out << "warning: " << warning.text << '\n';
    for (const IcoWarning& warning : warnings)
        if (verbose && warning.harmless)
            out << "note: " << warning.text << '\n';
    return ExitSuccess;
}
