/*
 * Lists an icon or cursor file either as a table for people or as one line of JSON for scripts.
 * The file is read and inspected once, and both forms are made from that inspection. The table is
 * followed by the warnings and, on request, the harmless notes, while JSON carries both. Animated
 * cursors are told apart first and go to a listing of their own.
 */
#include "cli/cli_info.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "cli/icon_json.h"
#include "formats/picture_readers.h"
#include "icofile/ico_listing.h"

#include <iomanip>
#include <ostream>

namespace {

// These names go into the JSON as the rule of a finding, so changing one changes what scripts have
// to look for.
std::string_view disagreementName(IcoDisagreement about)
{
    switch (about) {
    case IcoDisagreement::edges: return "edges";
    case IcoDisagreement::bitCount: return "bit-count";
    case IcoDisagreement::colorCount: return "color-count";
    case IcoDisagreement::planes: return "planes";
    case IcoDisagreement::byteCount: return "byte-count";
    case IcoDisagreement::overlap: return "overlap";
    case IcoDisagreement::clickPoint: return "click-point";
    }
    return "";
}

// The listing for scripts: every warning and note, whatever --verbose says.
int writeInfoJson(const std::string& path, const IcoInspection& inspection, std::ostream& out)
{
    const bool failed = inspection.error != IcoInspectError::none;
    std::vector<ReportedFinding> findings;
    // A failed inspection gives no warnings here; its reason goes into the JSON line as the
    // failure text instead.
    for (const IcoWarning& warning : failed ? std::vector<IcoWarning>{} : inspectionWarnings(inspection))
        findings.push_back({warning.harmless ? "note" : "warning", disagreementName(warning.about), warning.image, warning.text});
    writeIconJson(out, path, inspection, findings, failed ? iconInspectionFailure(inspection) : std::string());
    return failed ? ExitFailure : ExitSuccess;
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
        // The widths repeat the heading's columns: 5 for "index", 7 for "  width", 8 for "
        // height" and so on. Change a heading and its width together.
        out << std::setw(5) << index << std::setw(7) << facts.width << std::setw(8) << facts.height << std::setw(6)
            << bits << std::setw(9) << facts.colorCount << std::setw(9) << facts.byteCount << std::setw(10)
            << facts.offset << "  ";
        // The point is joined into one string because setw pads only the next item written.
        // std::left stays in force on the stream, so std::right has to follow or the numbers of
        // later rows would lose their alignment.
        if (inspection.cursor)
            out << std::left << std::setw(7) << (std::to_string(facts.clickPoint.x) + "," + std::to_string(facts.clickPoint.y))
                << std::right << "  ";
        // Gives the size found in the image itself, beside the directory's width and height
        // earlier in the row, so a difference can be seen.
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
            out << "warning: " << prefix << "image " << warning.image << ": " << warning.text << '\n';
    for (const IcoWarning& warning : warnings)
        if (verbose && warning.harmless)
            out << "note: " << prefix << "image " << warning.image << ": " << warning.text << '\n';
}

int runInfo(const std::string& path, bool verbose, bool json, std::ostream& out, std::ostream& errors)
{
    const FileContents file = readIconFile(path, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    if (looksLikeAnimatedCursor(file.bytes)) {
        if (!json)
            return printAnimatedCursor(path, file.bytes, verbose, out, errors);
        errors << path << " is an animated cursor, which --json does not list yet.\n";
        return ExitFailure;
    }
    const IcoInspection inspection = inspectIcon(file.bytes, CursorFiles::taken);
    // Comes before the error test because writeInfoJson reports a damaged file inside its JSON
    // line; the other way round, scripts would get no line for it.
    if (json)
        return writeInfoJson(path, inspection, out);
    if (inspection.error != IcoInspectError::none) {
        errors << path << " is " << iconInspectionFailure(inspection) << ".\n";
        return ExitFailure;
    }

    out << path << ": " << (inspection.cursor ? "cursor, " : "") << inspection.images.size()
        << (inspection.images.size() == 1 ? " image" : " images") << '\n';
    listImages(inspection, verbose, "", out);
    return ExitSuccess;
}
