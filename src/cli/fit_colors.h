#pragma once

#include "cli/cli_arguments.h"
#include "icofile/color_reduction.h"
#include "icofile/icon_image.h"

#include <iosfwd>
#include <vector>

// Makes an image of 1, 4 or 8 bits whose picture has more colours than its
// table holds fit: by default its colours are reduced (the reduced pixels are
// appended to `reducedPixels`, which the image then views); with --no-reduce
// its depth is raised to what the colours need, as in the window. Either is
// reported on `errors`. False, with the reason, when a reduction fails.
bool fitColors(IconImage& image, const PictureRequest& request, std::vector<ReducedPixels>& reducedPixels,
               std::ostream& errors);
