#include "cli/cli_info.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "formats/picture_readers.h"
#include "icofile/animated_cursor.h"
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

void listImages(const IcoInspection& inspection, bool verbose, const std::string& prefix, std::ostream& out)
{
    out << "index  width  height  bits  colours    bytes    offset  " << (inspection.cursor ? "hotspot  " : "")
        << "transparent\n";
    for (std::size_t index = 0; index < inspection.images.size(); ++index) {
        const IcoImageFacts& facts = inspection.images[index];
        // A cursor's directory holds its click point in place of the bit count.
        const std::int32_t bits = inspection.cursor ? imageBitsPerPixel(facts) : facts.bitsPerPixel;
        out << std::setw(5) << index << std::setw(7) << facts.width << std::setw(8) << facts.height << std::setw(6)
            << bits << std::setw(9) << facts.colorCount << std::setw(9) << facts.byteCount << std::setw(10)
            << facts.offset << "  ";
        if (inspection.cursor)
            out << std::left << std::setw(7) << (std::to_string(facts.clickPoint.x) + "," + std::to_string(facts.clickPoint.y))
                << std::right << "  ";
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
            out << "warning: " << prefix << warning.text << '\n';
    for (const IcoWarning& warning : warnings)
        if (verbose && warning.harmless)
            out << "note: " << prefix << warning.text << '\n';
}

int runInfo(const std::string& path, bool verbose, std::ostream& out, std::ostream& errors)
{
    const FileContents file = readIconFile(path, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    if (looksLikeAnimatedCursor(file.bytes))
        return printAnimatedCursor(path, file.bytes, verbose, out, errors);
    const IcoInspection inspection = inspectIcon(file.bytes, CursorFiles::taken);
    if (inspection.error != IcoInspectError::none) {
        errors << path << " is " << iconInspectionFailure(inspection) << ".\n";
        return ExitFailure;
    }

    out << path << ": " << (inspection.cursor ? "cursor, " : "") << inspection.images.size()
        << (inspection.images.size() == 1 ? " image" : " images") << '\n';
    listImages(inspection, verbose, "", out);
    return ExitSuccess;
}
