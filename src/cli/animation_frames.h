#pragma once

#include "cli/cli_arguments.h"
#include "cli/picture_source.h"
#include "icofile/animated_cursor.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

// One frame a picture gives to the output, and how long it is shown. An
// animated cursor's step waits as its frame's place in the file, shared by
// all its steps, until readyFrameSource loads it.
struct FrameSource {
    PictureSource source;
    std::uint32_t milliseconds = 0;
    std::shared_ptr<const FileContents> animatedCursor;
    AniFrameBytes cursorFile;
};

// The picture of `request` as the frames it makes: one, shown for its
// --delay; or, given to an animated cursor, an animated WebP's frames, each
// with its own duration, or an animated cursor's steps with their times.
// False, with the reason on `errors`, when it cannot be read.
bool loadFrameSources(const PictureRequest& request, OutputKind kind, std::vector<FrameSource>& frames, std::ostream& errors);

// Loads a waiting step's frame; true for the others.
bool readyFrameSource(const PictureRequest& request, FrameSource& frame, std::ostream& errors);

void freeFrameSources(std::vector<FrameSource>& frames);
