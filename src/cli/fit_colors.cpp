/*
 * Brings a picture's colours and an image's depth into agreement, by raising the depth or by
 * reducing the colours. An image whose depth already suffices passes through untouched; otherwise
 * request.reduceColors picks the way.
 */
#include "cli/fit_colors.h"

#include "icofile/color_count.h"

#include <ostream>
#include <string>
#include <utility>

namespace {

std::string describeFailure(QuantizerStatus status)
{
    return status == QuantizerStatus::outOfMemory ? "out of memory" : "the colour quantiser failed";
}

} // namespace

bool fitColors(IconImage& image, const PictureRequest& request, std::vector<ReducedPixels>& reducedPixels,
               std::ostream& errors)
{
    // Any colour fits an image of 24 bits or more; counting them would be wasted.
    if (image.depth >= 24)
        return true;
    const std::int32_t requiredDepth = requiredDepthOf(image.pixels);
    if (requiredDepth <= image.depth)
        return true;
    const std::string name = std::to_string(image.size) + "x" + std::to_string(image.size) + " image of " + request.path;
    if (!request.reduceColors) {
        // The depth is changed before the notice is written, so the notice names the depth asked
        // for from the request and the new one from the image.
        image.depth = raisedDepth(image.depth, requiredDepth);
        errors << "Depth raised from " << request.depth << " to " << image.depth << " bits: the " << name
               << " has too many colours.\n";
        return true;
    }
    ReducedPixels reduced = reduceColors(image, QuantizerSettings{.dither = request.dither});
    if (reduced.status != QuantizerStatus::done) {
        errors << "Colours could not be reduced for the " << name << ": " << describeFailure(reduced.status) << '\n';
        return false;
    }
    // No notice when the pixels left unmasked fitted as they were.
    if (reduced.colorsAfter < reduced.colorsBefore)
        errors << reduced.colorsBefore << " colours reduced to " << reduced.colorsAfter << " for the " << image.depth
               << "-bit " << name << ".\n";
    // Stored in the caller's vector before the image is rebuilt: the image views these pixels, and
    // a view of the local `reduced` would dangle once this function returns.
    reducedPixels.push_back(std::move(reduced));
    image = withReducedPixels(image, reducedPixels.back());
    return true;
}
