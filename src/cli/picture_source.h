#pragma once

#include "cli/cli_arguments.h"
#include "icofile/ico_listing.h"
#include "formats/picture_files.h"
#include "imaging/picture_store.h"
#include "platform/file_reading.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// A picture given to create, whatever it is: a raster picture, kept as its
// working original and resampled to each size; an icon file, whose image
// of a size is taken as it is and whose largest image gives the others; or
// an SVG, drawn afresh at each size.
// Whatever makes an icon image asks for squares of the sizes it needs and
// never learns which kind it had.
struct PictureSource {
    std::string path;  // the picture's file
    PictureKind kind = PictureKind::unknown;
    PictureHandle raster = NoPicture;
    PictureSize shape;  // the raster's proportions as its file has them
    FileContents icon;  // the icon file's bytes, empty for a raster
    std::vector<IcoImageFacts> iconImages;
    PictureHandle iconLargest = NoPicture; // its largest image that decodes, which gives the sizes it lacks
    std::size_t iconLargestIndex = 0;
    std::vector<std::size_t> iconDamaged; // the images found not to decode, each told once
    FileContents svg;  // the SVG file's bytes, empty for the others
    PictureSize svgPixels; // its own size at 96 pixels per inch, known once drawn
    bool alphaUsed = true;            // the squares keep alpha; without it they are opaque
    bool tellDroppedAlpha = false;    // the user chose no transparency for opaque squares
    bool translucentDropped = false;  // ... and the picture had alpha that they do not keep
};

// Loads the picture of `request`, with alpha only when its images use it
// (an animated cursor: its first frame, as an icon file). False, with the
// reason on `errors`, when it cannot be read.
bool loadPictureSource(const PictureRequest& request, PictureSource& source, std::ostream& errors);
// The same for the picture's file, opened by the caller.
bool loadOpenedPictureSource(const PictureRequest& request, PictureFile& opened, PictureSource& source, std::ostream& errors);
// The same for an icon or cursor file already in memory (an animated
// cursor's frame).
bool loadIconPicture(const PictureRequest& request, std::span<const std::uint8_t> iconFile, PictureSource& source,
                     std::ostream& errors);

// The picture's size (an icon: its largest healthy image's; an SVG, drawn at
// any size: the largest size Windows asks for).
PictureSize sourceSize(const PictureSource& source);

// Squares of the given edges, in that order, fitted by `rule`; NoPicture for
// each that could not be made. An SVG that cannot be drawn gives none: the
// reason goes to `errors`, as does a damaged icon image left out. The caller
// frees them.
std::vector<PictureHandle> squareImages(PictureSource& source, std::span<const std::int32_t> edges, FitRule rule,
                                        std::ostream& errors);

// The size a click point is given in: the picture's own, for an SVG its
// size at 96 pixels per inch, known once squareImages has drawn it.
PictureSize clickPointFrame(const PictureSource& source);

void freePictureSource(PictureSource& source);
