#include "cli/animation_frames.h"

#include "formats/webp_animation.h"
#include "icofile/animated_cursor.h"
#include "platform/file_reading.h"

#include <array>
#include <ostream>

namespace {

// Enough of a WebP file for its header to say whether it is animated.
constexpr std::size_t WebpHeaderBytes = 64;
// An animation's file is read whole; far beyond any animated cursor's.
constexpr std::uint64_t MaximumAnimationBytes = std::uint64_t{256} << 20;

bool startsLikeAnimatedWebp(const std::string& path)
{
    FileStream file = openRegularFile(path, MaximumAnimationBytes);
    std::array<std::uint8_t, WebpHeaderBytes> start{};
    const std::size_t got = file.readAt(0, start);
    return isAnimatedWebp(std::span(start).first(got));
}

bool loadAnimation(const PictureRequest& request, std::vector<FrameSource>& frames, std::ostream& errors)
{
    const FileContents file = readRegularFile(request.path, MaximumAnimationBytes);
    WebpAnimation animation = readWebpAnimation(file.bytes, MaximumAniFrames);
    if (file.failure != ReadFailure::none || animation.status != PictureStatus::loaded) {
        errors << "Image could not be loaded: " << request.path << ": "
               << (animation.status == PictureStatus::overBudget ? "an animation of more frames or pixels than a cursor takes"
                                                                 : "a damaged animated WebP")
               << '\n';
        return false;
    }
    // Classic images are made of the colours alone, as a still picture's.
    const bool alphaUsed = request.depth == 32 || request.maskFromAlpha;
    for (WebpAnimationFrame& frame : animation.frames) {
        FrameSource made;
        made.source.shape = {frame.raster.width, frame.raster.height};
        made.source.raster = adoptPicture(std::move(frame.raster));
        made.source.alphaUsed = alphaUsed;
        if (!alphaUsed) {
            made.source.translucentDropped = !request.transparencyChosen && hasTranslucentPixel(made.source.raster);
            discardAlpha(made.source.raster);
        }
        made.milliseconds = static_cast<std::uint32_t>(frame.milliseconds);
        frames.push_back(std::move(made));
    }
    return true;
}

} // namespace

bool loadFrameSources(const PictureRequest& request, OutputKind kind, std::vector<FrameSource>& frames, std::ostream& errors)
{
    if (kind == OutputKind::animatedCursor && startsLikeAnimatedWebp(request.path))
        return loadAnimation(request, frames, errors);
    FrameSource frame;
    frame.milliseconds = static_cast<std::uint32_t>(request.delayMilliseconds);
    if (!loadPictureSource(request, frame.source, errors))
        return false;
    frames.push_back(std::move(frame));
    return true;
}

void freeFrameSources(std::vector<FrameSource>& frames)
{
    for (FrameSource& frame : frames)
        freePictureSource(frame.source);
}
