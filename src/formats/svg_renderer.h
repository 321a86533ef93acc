#pragma once

#include "formats/svg_text.h"
#include "imaging/fit_rule.h"
#include "imaging/picture_raster.h"
#include "imaging/picture_store.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

// SVG pictures drawn by librsvg, which is loaded only when an SVG is given:
// linking it (and GLib, cairo, Pango, … with it) would slow every start of
// the programs, whatever picture they read.

// Larger SVG files (once inflated, for .svgz) and files of more elements are
// refused before librsvg sees them: an icon's artwork is far smaller, and
// librsvg holds about 2 KB for each element.
constexpr std::size_t MaximumSvgBytes = std::size_t{4} << 20;
constexpr std::size_t MaximumSvgElements = 20000;
// Larger renders are refused: far beyond any icon image.
constexpr std::int32_t MaximumSvgEdge = 4096;

enum class SvgStatus {
    ok,
    libraryMissing,    // librsvg cannot be loaded
    tooLarge,          // the file, its elements or the asked edge beyond the limits above
    damaged,           // librsvg cannot parse it
    noSize,            // neither a viewBox nor an absolute width and height
    outOfMemory,
    tooComplex,        // drawing it took more time or memory than an icon may
    compressedDamaged, // a gzip-compressed file cut short or corrupt
    tookTooLong,       // the drawing passed its deadline in wall time (svg_sizes.h)
    notDrawn,          // the drawing ended without giving a result
    noProcess,         // no process could be started to draw it in
};

// Whether librsvg can be loaded; loads it on the first call.
bool svgLibraryAvailable();

struct SvgRender;

// A parsed SVG document, drawn at as many sizes as asked.
class SvgDocument {
public:
    SvgDocument() = default;
    SvgDocument(void* handle, double width, double height, PictureSize pixels);

    // The document's own width and height in pixels at 96 per inch (its
    // viewBox's size when it states none), whatever it is drawn at.
    PictureSize pixels() const { return pixels_; }

private:
    struct Unref {
        void operator()(void* object) const;
    };
    friend SvgRender renderSvg(const SvgDocument& document, std::int32_t edge, FitRule fit);

    std::unique_ptr<void, Unref> handle_; // librsvg's RsvgHandle
    double width_ = 0;                    // the box drawn: its viewBox, or its size
    double height_ = 0;
    PictureSize pixels_;
};

struct SvgLoad {
    SvgStatus status = SvgStatus::damaged;
    SvgDocument document;
};

struct SvgRender {
    SvgStatus status = SvgStatus::damaged;
    PictureRaster raster; // edge x edge, straight RGBA, alpha always present
};

// Parses an SVG file's bytes. `svgFile` is where they came from: the SVG
// may refer to regular files in its own folder and below it, never
// elsewhere, to anything else (a named pipe, a device) nor to the network;
// with an empty path it may refer to none. Lengths in absolute units (pt,
// mm, in, pc) are taken at 96 pixels per inch, as CSS and browsers take them.
SvgLoad loadSvg(std::span<const std::uint8_t> file, const std::filesystem::path& svgFile);

// Draws the document's viewBox (or its width and height when it has none)
// fitted into an edge x edge square by `fit`.
SvgRender renderSvg(const SvgDocument& document, std::int32_t edge, FitRule fit);

// The message for a status other than ok, naming the package to
// install when librsvg is missing.
const char* svgStatusMessage(SvgStatus status);
