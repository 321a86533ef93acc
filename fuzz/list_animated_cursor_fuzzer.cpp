// Feeds arbitrary bytes to the animated cursor listing behind `pixmint-cli
// info` and `extract`, and traps when what it reports could not be true of
// the file it was given.
#include "icofile/ani_listing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const AniListing listing = listAnimatedCursor({data, size});
    const AniInspection& animation = listing.animation;
    if (animation.frames.size() > MaximumAniFrames || animation.steps.size() > MaximumAniSteps)
        __builtin_trap();
    for (const AniFrameBytes& frame : animation.frames)
        if (std::uint64_t{frame.offset} + frame.byteCount > size)
            __builtin_trap();
    for (const AniStep& step : animation.steps)
        if (step.frame >= animation.frames.size())
            __builtin_trap();
    if (animation.error == AniInspectError::none && listing.frames.size() != animation.frames.size())
        __builtin_trap();
    return 0;
}
