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

// Every frame of an animated WebP, composited as libwebp's animation
// decoder gives them, each with its duration. All frames are held at once,
// so their pixels together are held to the pixel budget, and their count to
// `maximumFrames`; beyond either the status is overBudget. The frames'
// colours are taken as sRGB.
WebpAnimation readWebpAnimation(std::span<const std::uint8_t> file, std::size_t maximumFrames);
