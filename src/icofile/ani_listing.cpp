/*
 * Inspects an animated cursor in two stages, first its chunk structure and then each frame as a
 * file of its own, and puts a failure into words. Both stages report through the one
 * animation.error field, so the message needs only that and, for a damaged frame, the last listed
 * frame.
 */
#include "icofile/ani_listing.h"

#include <string>

AniListing listAnimatedCursor(std::span<const std::uint8_t> bytes)
{
    AniListing listing;
    listing.animation = inspectAnimatedCursor(bytes);
    std::size_t images = 0;
    // After a structural failure the inspection holds no frames, so this loop does nothing and the
    // first error stands.
    for (const AniFrameBytes& frame : listing.animation.frames) {
        listing.frames.push_back(inspectIcon(bytes.subspan(frame.offset, frame.byteCount), CursorFiles::taken));
        // A damaged frame's images count too, but its damage is tested first and so wins over too
        // many images.
        images += listing.frames.back().images.size();
        if (listing.frames.back().error != IcoInspectError::none) {
            listing.animation.error = AniInspectError::frameDamaged;
            break;
        }
        // Exactly 4096 images still pass; the frame that goes beyond them is already listed when
        // the loop stops.
        if (images > MaximumAniImages) {
            listing.animation.error = AniInspectError::tooManyImages;
            break;
        }
    }
    return listing;
}

std::string animatedCursorFailure(const AniListing& listing)
{
    const std::string damaged = "a damaged animated cursor: ";
    switch (listing.animation.error) {
    case AniInspectError::notAnimatedCursor:
        return "not an animated cursor";
    case AniInspectError::chunkOutsideParent:
        return damaged + "a chunk reaches past the chunk or file that holds it";
    case AniInspectError::repeatedChunk:
        return damaged + "its header, rates, sequence or frames come twice";
    case AniInspectError::noHeader:
        return damaged + "it has no header (anih)";
    case AniInspectError::badHeader:
        return damaged + "its header is not 36 bytes, or its frames are not icons";
    case AniInspectError::tooManyFrames:
        return damaged + "more than " + std::to_string(MaximumAniFrames) + " frames";
    case AniInspectError::tooManySteps:
        return damaged + "more than " + std::to_string(MaximumAniSteps) + " steps";
    case AniInspectError::noFrames:
        return damaged + "it has no frames";
    case AniInspectError::unexpectedChunk:
        return damaged + "its list of frames holds something other than frames";
    case AniInspectError::frameCountWrong:
        return damaged + "its header counts other frames than it holds";
    case AniInspectError::stepsWrong:
        return damaged + "its rates or sequence do not match its steps";
    case AniInspectError::frameOutOfRange:
        return damaged + "its sequence names a frame it does not hold";
    case AniInspectError::tooManyImages:
        return damaged + "more than " + std::to_string(MaximumAniImages) + " images in all its frames";
    case AniInspectError::frameDamaged:
        // The loop stops at the damaged frame, so it is last in the list: with three frames listed
        // the message names frame 2, counting from 0. An empty list would make the subtraction
        // wrap.
        return "an animated cursor whose frame " + std::to_string(listing.frames.size() - 1) + " is " +
               iconInspectionFailure(listing.frames.back());
    case AniInspectError::none:
        break;
    }
    return "not a readable animated cursor";
}
