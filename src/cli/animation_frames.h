#pragma once

#include "cli/cli_arguments.h"
#include "cli/picture_source.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

// One frame a picture gives to the output, and how long it is shown.
struct FrameSource {
    PictureSource source;
    std::uint32_t milliseconds = 0;
};

// The picture of `request` as the frames it makes: one, shown for its
// --delay; or, given to an animated cursor, an animated WebP's frames, each
// with its own duration. False, with the reason on `errors`, when it cannot
// be read.
bool loadFrameSources(const PictureRequest& request, OutputKind kind, std::vector<FrameSource>& frames, std::ostream& errors);

void freeFrameSources(std::vector<FrameSource>& frames);
