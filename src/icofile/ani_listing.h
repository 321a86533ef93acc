#pragma once

#include "icofile/animated_cursor.h"
#include "icofile/ico_listing.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An animated cursor read through: its RIFF structure and each frame's
// listing, for info and extract alike.
struct AniListing {
    AniInspection animation;     // its error frameDamaged when a frame is
    std::vector<IcoInspection> frames; // up to the first damaged one, which is last
};

// Inspects the structure, then every frame as an icon or cursor file,
// stopping at the first damaged frame or once the images of all frames
// together exceed MaximumAniImages.
AniListing listAnimatedCursor(std::span<const std::uint8_t> bytes);

// Why the listing refused an animated cursor ("a damaged animated cursor:
// ...", "an animated cursor whose frame 2 is ...").
std::string animatedCursorFailure(const AniListing& listing);
