#include "icofile/ani_listing.h"

AniListing listAnimatedCursor(std::span<const std::uint8_t> bytes)
{
    AniListing listing;
    listing.animation = inspectAnimatedCursor(bytes);
    std::size_t images = 0;
    for (const AniFrameBytes& frame : listing.animation.frames) {
        listing.frames.push_back(inspectIcon(bytes.subspan(frame.offset, frame.byteCount), CursorFiles::taken));
        images += listing.frames.back().images.size();
        if (listing.frames.back().error != IcoInspectError::none) {
            listing.animation.error = AniInspectError::frameDamaged;
            break;
        }
        if (images > MaximumAniImages) {
            listing.animation.error = AniInspectError::tooManyImages;
            break;
        }
    }
    return listing;
}
