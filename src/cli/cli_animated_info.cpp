// info on animated cursors: the steps, then each frame as info lists an icon.
#include "cli/cli_info.h"

#include "cli/exit_status.h"
#include "cli/icon_file_bytes.h"
#include "icofile/ani_listing.h"

#include <iomanip>
#include <ostream>

// Prints a table of the steps and then a block for each frame. When the listing has an error, the
// reason goes to `errors` and nothing to `out`. Steps name their frame by index, so the table can
// have more rows than there are frames.
int printAnimatedCursor(const std::string& path, std::span<const std::uint8_t> bytes, bool verbose, std::ostream& out,
                        std::ostream& errors)
{
    // Every frame is checked before anything is listed, as an icon's images are.
    const AniListing listing = listAnimatedCursor(bytes);
    const AniInspection& animation = listing.animation;
    const std::vector<IcoInspection>& frames = listing.frames;
    if (animation.error != AniInspectError::none) {
        errors << path << " is " << animatedCursorFailure(listing) << ".\n";
        return ExitFailure;
    }
    out << path << ": animated cursor, " << frames.size() << (frames.size() == 1 ? " frame, " : " frames, ")
        << animation.steps.size() << (animation.steps.size() == 1 ? " step" : " steps") << '\n';
    // The widths set below, 5, 7, 9 and 9, are those of this heading with its leading spaces, so a
    // changed title needs a changed width.
    out << " step  frame  jiffies       ms\n";
    for (std::size_t step = 0; step < animation.steps.size(); ++step)
        out << std::setw(5) << step << std::setw(7) << animation.steps[step].frame << std::setw(9)
            << animation.steps[step].jiffies << std::setw(9) << millisecondsFromJiffies(animation.steps[step].jiffies) << '\n';
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const std::size_t images = frames[index].images.size();
        out << "frame " << index << ": " << (frames[index].cursor ? "cursor, " : "icon, ") << images
            << (images == 1 ? " image" : " images") << '\n';
        // The prefix, such as "frame 0: ", tells listImages which frame its images belong to.
        listImages(frames[index], verbose, "frame " + std::to_string(index) + ": ", out);
    }
    return ExitSuccess;
}

