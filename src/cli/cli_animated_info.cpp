// info on animated cursors: the steps, then each frame as info lists an icon.
#include "cli/cli_info.h"

#include "cli/exit_status.h"
#include "icofile/ani_listing.h"

#include <iomanip>
#include <ostream>

namespace {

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

} // namespace

int printAnimatedCursor(const std::string& path, std::span<const std::uint8_t> bytes, bool verbose, std::ostream& out,
                        std::ostream& errors)
{
    // Every frame is checked before anything is listed, as an icon's images are.
    const AniListing listing = listAnimatedCursor(bytes);
    const AniInspection& animation = listing.animation;
    const std::vector<IcoInspection>& frames = listing.frames;
    if (animation.error == AniInspectError::frameDamaged) {
        errors << describeIconFailure(path + " frame " + std::to_string(frames.size() - 1), frames.back()) << '\n';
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

