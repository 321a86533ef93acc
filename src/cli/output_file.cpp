/*
 * Turns the images create made into the bytes of an icon, a cursor or an animated cursor. Images
 * and click points are parallel lists, and each frame is a run of both given by its first index
 * and count; an animation is encoded frame by frame, each as a complete cursor, and then joined.
 * An empty result stands for failure.
 */
#include "cli/output_file.h"

#include "icofile/animated_cursor.h"
#include "icofile/ico_encoder.h"

#include <algorithm>
#include <ostream>
#include <span>

namespace {

std::vector<std::int32_t> sizesOf(std::span<const IconImage> images)
{
    std::vector<std::int32_t> sizes;
    for (const IconImage& image : images)
        sizes.push_back(image.size);
    return sizes;
}

std::string listed(const std::vector<std::int32_t>& sizes)
{
    std::string text;
    for (const std::int32_t size : sizes)
        text += (text.empty() ? "" : ", ") + std::to_string(size);
    return text;
}

// Windows picks each frame's image by size; frames of different sizes would
// show some frames scaled and others not, so every frame has the first's.
std::vector<std::uint8_t> encodeAnimation(const MadeImages& made, std::ostream& errors)
{
    const std::span<const IconImage> images = made.images;
    const std::span<const ClickPoint> clickPoints = made.clickPoints;
    // What info and extract read back, create writes.
    if (made.frames.size() > MaximumAniFrames || images.size() > MaximumAniImages) {
        errors << "An animated cursor holds at most " << MaximumAniFrames << " frames and " << MaximumAniImages
               << " images in all; these pictures make " << made.frames.size() << " frames of " << images.size() << " images.\n";
        return {};
    }
    const FrameImages& first = made.frames.front();
    // The first frame sets the pattern. Sizes are compared in order, so a frame of 48, 32 does not
    // match a first frame of 32, 48.
    const std::vector<std::int32_t> sizes = sizesOf(images.subspan(first.first, first.count));
    std::vector<AniFrame> frames;
    for (std::size_t index = 0; index < made.frames.size(); ++index) {
        const FrameImages& frame = made.frames[index];
        if (sizesOf(images.subspan(frame.first, frame.count)) != sizes) {
            errors << "Frame " << index << " (" << frame.picture << ") has the sizes "
                   << listed(sizesOf(images.subspan(frame.first, frame.count))) << ", the first frame " << listed(sizes)
                   << "; every frame of an animated cursor needs the same sizes.\n";
            return {};
        }
        // The same run is cut from both lists, which keeps each click point with its image; a run
        // reaching past either list would be undefined behaviour.
        frames.push_back({encodeCursorImages(images.subspan(frame.first, frame.count), clickPoints.subspan(frame.first, frame.count)),
                          jiffiesFromMilliseconds(frame.milliseconds)});
    }
    return encodeAnimatedCursor(frames);
}

} // namespace

std::vector<std::uint8_t> encodeOutput(OutputKind kind, const MadeImages& made, std::ostream& errors)
{
    switch (kind) {
    case OutputKind::cursor:
        return encodeCursorImages(made.images, made.clickPoints);
    case OutputKind::animatedCursor:
        // encodeAnimation takes the first frame without looking, so an empty list has to be turned
        // away here.
        return made.frames.empty() ? std::vector<std::uint8_t>{} : encodeAnimation(made, errors);
    case OutputKind::icon:
        break;
    }
    return encodeIconImages(made.images);
}
