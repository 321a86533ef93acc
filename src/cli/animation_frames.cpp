/*
 * Turns one requested picture into the frames that an output is made of. loadFrameSources opens
 * the file and chooses a path: cursor steps or animated WebP frames for an animated cursor, a
 * single still picture otherwise. WebP and still frames come with their pixels loaded, while
 * cursor steps carry only the shared file bytes and a range within them. That is why
 * readyFrameSource must run on a frame before its picture is used; freeFrameSources releases the
 * pictures in the end.
 */
#include "cli/animation_frames.h"

#include "cli/icon_file_bytes.h"
#include "formats/picture_files.h"
#include "formats/webp_animation.h"
#include "icofile/ani_listing.h"

#include <array>
#include <ostream>

namespace {

// Enough of a WebP file for its header to say whether it is animated.
constexpr std::size_t WebpHeaderBytes = 64;
// An animation's file is read whole; far beyond any animated cursor's.
constexpr std::uint64_t MaximumAnimationBytes = std::uint64_t{256} << 20;

// The result is false in every case, so a loader can report and fail in one return statement.
bool refuse(std::ostream& errors, const std::string& path, const std::string& reason)
{
    errors << "Image could not be loaded: " << path << ": " << reason << '\n';
    return false;
}

bool isAnimatedWebpFile(PictureFile& opened)
{
    std::array<std::uint8_t, WebpHeaderBytes> start{};
    const std::size_t got = opened.file.readAt(0, start);
    // A file shorter than WebpHeaderBytes fills only part of the array; `got` keeps the zeros
    // behind it out of the test.
    return opened.kind == PictureKind::webp && isAnimatedWebp(std::span(start).first(got));
}

bool loadWebpAnimation(const PictureRequest& request, PictureFile& opened, std::vector<FrameSource>& frames, std::ostream& errors)
{
    const FileContents file = readPictureFile(opened, MaximumAnimationBytes);
    WebpAnimation animation = readWebpAnimation(file.bytes, MaximumAniFrames);
    if (file.failure != ReadFailure::none || animation.status != PictureStatus::loaded)
        return refuse(errors, request.path,
                      animation.status == PictureStatus::overBudget ? "an animation of more frames or pixels than a cursor takes"
                                                                    : "a damaged animated WebP");
    // Classic images are made of the colours alone, as a still picture's.
    const bool alphaUsed = request.depth == 32 || request.maskFromAlpha;
    for (WebpAnimationFrame& frame : animation.frames) {
        FrameSource made;
        made.source.path = request.path;
        // The size is read before the raster is moved away on the next line.
        made.source.shape = {frame.raster.width, frame.raster.height};
        made.source.raster = adoptPicture(std::move(frame.raster));
        made.source.alphaUsed = alphaUsed;
        if (!alphaUsed) {
            // Has to be asked before discardAlpha removes what it looks for. A transparency option
            // given by the user keeps the flag false.
            made.source.translucentDropped = !request.transparencyChosen && hasTranslucentPixel(made.source.raster);
            discardAlpha(made.source.raster);
        }
        made.milliseconds = static_cast<std::uint32_t>(frame.milliseconds);
        frames.push_back(std::move(made));
    }
    return true;
}

// Every step of an animated cursor with its time; the frames are loaded one
// by one as they are made, so a frame shown at many steps is held once.
bool loadCursorSteps(const PictureRequest& request, PictureFile& opened, std::vector<FrameSource>& frames, std::ostream& errors)
{
    // One buffer serves all steps and lives until the last FrameSource that shares it is gone.
    const auto file = std::make_shared<FileContents>(readPictureFile(opened, MaximumIconBytes));
    if (file->failure != ReadFailure::none)
        return refuse(errors, request.path, iconReadFailure(file->failure));
    const AniListing listing = listAnimatedCursor(file->bytes);
    if (listing.animation.error != AniInspectError::none)
        return refuse(errors, request.path, animatedCursorFailure(listing));
    // Steps over frames 0, 1, 0 give three sources; the first and the third name the same bytes
    // but keep their own times.
    for (const AniStep& step : listing.animation.steps) {
        FrameSource made;
        made.milliseconds = millisecondsFromJiffies(step.jiffies);
        made.animatedCursor = file;
        made.cursorFile = listing.animation.frames[step.frame];
        frames.push_back(std::move(made));
    }
    return true;
}

} // namespace

bool loadFrameSources(const PictureRequest& request, OutputKind kind, std::vector<FrameSource>& frames, std::ostream& errors)
{
    PictureFile opened = openPictureFile(request.path, PictureKinds::all);
    // For other outputs, animated files take the still path below. So does a file that could not
    // be opened, whose status loadOpenedPictureSource receives in `opened`.
    if (kind == OutputKind::animatedCursor && opened.status == PictureStatus::loaded) {
        if (opened.kind == PictureKind::animatedCursor)
            return loadCursorSteps(request, opened, frames, errors);
        if (isAnimatedWebpFile(opened))
            return loadWebpAnimation(request, opened, frames, errors);
    }
    FrameSource frame;
    frame.milliseconds = static_cast<std::uint32_t>(request.delayMilliseconds);
    if (!loadOpenedPictureSource(request, opened, frame.source, errors))
        return false;
    frames.push_back(std::move(frame));
    return true;
}

bool readyFrameSource(const PictureRequest& request, FrameSource& frame, std::ostream& errors)
{
    // Without a shared file the frame was loaded by loadFrameSources already.
    if (frame.animatedCursor == nullptr)
        return true;
    const std::span<const std::uint8_t> file = frame.animatedCursor->bytes;
    // subspan does not check its range, so this relies on cursorFile coming from a listing without
    // an error.
    return loadIconPicture(request, file.subspan(frame.cursorFile.offset, frame.cursorFile.byteCount), frame.source, errors);
}

// The vector keeps its elements, and with them the shared cursor file, until the caller drops
// them.
void freeFrameSources(std::vector<FrameSource>& frames)
{
    for (FrameSource& frame : frames)
        freePictureSource(frame.source);
}
