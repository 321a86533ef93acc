#pragma once

#include "formats/picture_status.h"
#include "imaging/picture_raster.h"

#include <cstdint>
#include <span>
#include <vector>

// One frame of an animated WebP as it shows: composited on the canvas.
struct WebpAnimationFrame {
    PictureRaster raster; // the whole canvas, straight RGBA
    std::int32_t milliseconds = 0;
};

struct WebpAnimation {
    PictureStatus status = PictureStatus::damaged;
    std::vector<WebpAnimationFrame> frames;
};

// Whether the bytes are a WebP file whose header announces an animation.
bool isAnimatedWebp(std::span<const std::uint8_t> file);

// All frames are held at once, so their pixels together are held to this:
// 64 MiB, 256 frames of 256 x 256 pixels.
inline constexpr std::int64_t MaximumAnimationPixels = std::int64_t{1} << 24;

// Every frame of an animated WebP, composited as libwebp's animation
// decoder gives them, each with its duration. Beyond MaximumAnimationPixels
// or `maximumFrames` frames the status is overBudget. The frames' colours
// are taken as sRGB.
WebpAnimation readWebpAnimation(std::span<const std::uint8_t> file, std::size_t maximumFrames);
