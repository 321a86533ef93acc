#pragma once

#include "cli/output_kind.h"
#include "icofile/icon_image.h"
#include "imaging/click_point.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The images of one frame of an animated cursor: a run of the images made,
// the picture they came from and how long the frame is shown. An icon or a
// still cursor is one frame.
struct FrameImages {
    std::size_t first = 0;
    std::size_t count = 0;
    std::uint32_t milliseconds = 0;
    std::string picture;
};

// Everything create made, in the output's order; click points one per image.
struct MadeImages {
    std::vector<IconImage> images;
    std::vector<ClickPoint> clickPoints;
    std::vector<FrameImages> frames;
};

// The bytes of the output file of this kind. Empty when it cannot be
// encoded; a frame whose sizes differ from the first frame's is told on
// `errors`.
std::vector<std::uint8_t> encodeOutput(OutputKind kind, const MadeImages& made, std::ostream& errors);
