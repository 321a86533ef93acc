#pragma once

#include "formats/svg_renderer.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Drawing an SVG cannot be interrupted, and a small file can keep librsvg
// busy for minutes (a path crossing itself thousands of times, shapes used
// by shapes used by shapes). The sizes are therefore drawn in a child
// process limited to this much processor time per size (within a second
// with the process's own start), this much memory beyond what the caller
// already holds, and this much wall time per size, for a drawing that
// waits on something rather than works; a child that exceeds a limit is
// stopped and the SVG refused. The child keeps to one processor and
// librsvg's filters to one worker thread, so the verdict and the pixels do
// not depend on the machine's number of processors.
constexpr std::int64_t SvgMillisecondsPerSize = 900;
constexpr std::size_t SvgMemoryPerSize = std::size_t{64} << 20;
constexpr std::int64_t SvgWallSecondsPerSize = 3;

struct SvgSizes {
    SvgStatus status = SvgStatus::notDrawn; // ok only when every size was drawn
    std::vector<PictureRaster> rasters;     // one per asked edge, in order
    PictureSize pixels;                     // the document's own size, SvgDocument::pixels
};

// Parses the SVG once and draws it at each edge, as loadSvg and renderSvg
// do, within the limits above. The child is forked from the calling thread:
// only that thread runs in it, so no other thread may be inside librsvg,
// and librsvg must not have drawn a filter in this process before, as the
// worker threads it started for it would be missing in the child.
SvgSizes renderSvgSizes(std::span<const std::uint8_t> file, const std::filesystem::path& svgFile,
                        std::span<const std::int32_t> edges, FitRule fit);
