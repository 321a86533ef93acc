#include "cli/cli_info.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "icofile/ani_listing.h"
#include "icofile/ico_listing.h"

#include <iomanip>
#include <ostream>

namespace {

std::string describeFailure(const std::string& path, const IcoInspection& inspection)
{
    const std::string image = "image " + std::to_string(inspection.failedImage);
    switch (inspection.error) {
    case IcoInspectError::notAnIcon:
        return path + " is not an icon or cursor file.";
    case IcoInspectError::noImages:
        return path + " is an icon file without images.";
    case IcoInspectError::directoryCutShort:
        return path + " is damaged: the file ends inside its list of images.";
    case IcoInspectError::imageOutsideFile:
        return path + " is damaged: " + image + " reaches past the end of the file.";
    case IcoInspectError::badBitmapHeader:
        return path + " is damaged: " + image + " has no readable bitmap header.";
    case IcoInspectError::badPngHeader:
        return path + " is damaged: " + image + " has no readable PNG header.";
    case IcoInspectError::imageTooLarge:
        return path + " is damaged: " + image + " is larger than the 256 x 256 pixels an icon image may have.";
    case IcoInspectError::imageCutShort:
        return path + " is damaged: " + image + " is too short for its pixels and mask.";
    case IcoInspectError::none:
        break;
    }
    return path + " could not be inspected.";
}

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

// The table of an icon or cursor file's images, then its warnings and, when
// `verbose`, its notes, each after `prefix`.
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

std::string describeAniFailure(const std::string& path, AniInspectError error)
{
    const std::string damaged = path + " is a damaged animated cursor: ";
    switch (error) {
    case AniInspectError::notAnimatedCursor:
        return path + " is not an animated cursor.";
    case AniInspectError::chunkOutsideParent:
        return damaged + "a chunk reaches past the chunk or file that holds it.";
    case AniInspectError::repeatedChunk:
        return damaged + "its header, rates, sequence or frames come twice.";
    case AniInspectError::noHeader:
        return damaged + "it has no header (anih).";
    case AniInspectError::badHeader:
        return damaged + "its header is not 36 bytes, or its frames are not icons.";
    case AniInspectError::tooManyFrames:
        return damaged + "more than " + std::to_string(MaximumAniFrames) + " frames.";
    case AniInspectError::tooManySteps:
        return damaged + "more than " + std::to_string(MaximumAniSteps) + " steps.";
    case AniInspectError::noFrames:
        return damaged + "it has no frames.";
    case AniInspectError::unexpectedChunk:
        return damaged + "its list of frames holds something other than frames.";
    case AniInspectError::frameCountWrong:
        return damaged + "its header counts other frames than it holds.";
    case AniInspectError::stepsWrong:
        return damaged + "its rates or sequence do not match its steps.";
    case AniInspectError::frameOutOfRange:
        return damaged + "its sequence names a frame it does not hold.";
    case AniInspectError::tooManyImages:
        return damaged + "more than " + std::to_string(MaximumAniImages) + " images in all its frames.";
    case AniInspectError::frameDamaged:
    case AniInspectError::none:
        break;
    }
    return path + " could not be inspected.";
}

int printAnimatedCursor(const std::string& path, std::span<const std::uint8_t> bytes, bool verbose, std::ostream& out,
                        std::ostream& errors)
{
    // Every frame is checked before anything is listed, as an icon's images are.
    const AniListing listing = listAnimatedCursor(bytes);
    const AniInspection& animation = listing.animation;
    const std::vector<IcoInspection>& frames = listing.frames;
    if (animation.error == AniInspectError::frameDamaged) {
        errors << describeFailure(path + " frame " + std::to_string(frames.size() - 1), frames.back()) << '\n';
        return ExitFailure;
    }
    if (animation.error != AniInspectError::none) {
        errors << describeAniFailure(path, animation.error) << '\n';
        return ExitFailure;
    }
    out << path << ": animated cursor, " << frames.size() << (frames.size() == 1 ? " frame, " : " frames, ")
        << animation.steps.size() << (animation.steps.size() == 1 ? " step" : " steps") << '\n';
    out << " step  frame  jiffies       ms\n";
    for (std::size_t step = 0; step < animation.steps.size(); ++step)
        out << std::setw(5) << step << std::setw(7) << animation.steps[step].frame << std::setw(9)
            << animation.steps[step].jiffies << std::setw(9) << millisecondsFromJiffies(animation.steps[step].jiffies) << '\n';
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const std::size_t images = frames[index].images.size();
        out << "frame " << index << ": " << (frames[index].cursor ? "cursor, " : "icon, ") << images
            << (images == 1 ? " image" : " images") << '\n';
        listImages(frames[index], verbose, "frame " + std::to_string(index) + ": ", out);
    }
    return ExitSuccess;
}

} // namespace

int runInfo(const std::string& path, bool verbose, std::ostream& out, std::ostream& errors)
{
    const FileContents file = readIconFile(path, errors);
    if (file.failure != ReadFailure::none)
        return ExitFailure;
    if (startsLikeAnimatedCursor(file.bytes))
        return printAnimatedCursor(path, file.bytes, verbose, out, errors);
    const IcoInspection inspection = inspectIcon(file.bytes, CursorFiles::taken);
    if (inspection.error != IcoInspectError::none) {
        errors << describeFailure(path, inspection) << '\n';
        return ExitFailure;
    }

    out << path << ": " << (inspection.cursor ? "cursor, " : "") << inspection.images.size()
        << (inspection.images.size() == 1 ? " image" : " images") << '\n';
    listImages(inspection, verbose, "", out);
    return ExitSuccess;
}
