// The frames of an animated WebP through libwebp's animation decoder,
// which does the compositing (blending, disposal) as browsers show it.
#include "formats/webp_animation.h"

#include "formats/pixel_budget.h"

#include <webp/demux.h>

#include <algorithm>
#include <memory>

namespace {

// Ties the decoder's deletion to scope, so that every early return of readWebpAnimation releases
// it.
struct AnimDecoderRelease {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
using AnimDecoder = std::unique_ptr<WebPAnimDecoder, AnimDecoderRelease>;

WebpAnimation failed(PictureStatus status) { return WebpAnimation{status, {}}; }

} // namespace

bool isAnimatedWebp(std::span<const std::uint8_t> file)
{
    WebPBitstreamFeatures features;
    return WebPGetFeatures(file.data(), file.size(), &features) == VP8_STATUS_OK && features.has_animation != 0;
}

WebpAnimation readWebpAnimation(std::span<const std::uint8_t> file, std::size_t maximumFrames)
{
    // Only points at the caller's bytes; the decoder reads from them until it is deleted, so they
    // must outlive it.
    const WebPData data{file.data(), file.size()};
    WebPAnimDecoderOptions options;
    if (WebPAnimDecoderOptionsInit(&options) == 0)
        return failed(PictureStatus::damaged);
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const AnimDecoder decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (decoder == nullptr || WebPAnimDecoderGetInfo(decoder.get(), &info) == 0)
        return failed(PictureStatus::damaged);
    const std::int64_t canvasPixels = std::int64_t{info.canvas_width} * info.canvas_height;
    // Checked before any frame is decoded. The limit itself is allowed: at 512 x 512, 64 frames
    // make exactly 1 << 24 pixels and pass, 65 do not. A count of zero is reported as overBudget
    // too.
    if (!fitsPixelBudget(info.canvas_width, info.canvas_height) || info.frame_count == 0 || info.frame_count > maximumFrames ||
        canvasPixels * info.frame_count > MaximumAnimationPixels)
        return failed(PictureStatus::overBudget);

    WebpAnimation animation{PictureStatus::loaded, {}};
    int previousEnd = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get()) != 0) {
        std::uint8_t* rgba = nullptr;
        int end = 0;
        // A frame beyond the announced count, on which the budget was checked, fails the whole
        // animation, as does a decoding error; frames already gathered are dropped.
        if (WebPAnimDecoderGetNext(decoder.get(), &rgba, &end) == 0 || animation.frames.size() == info.frame_count)
            return failed(PictureStatus::damaged);
        WebpAnimationFrame frame;
        if (!frame.raster.allocate(static_cast<std::int32_t>(info.canvas_width), static_cast<std::int32_t>(info.canvas_height), true))
            return failed(PictureStatus::overBudget);
        // The decoder owns `rgba` and reuses it for the next frame, so the pixels are copied out
        // now. Pixel 2 takes bytes 8 to 10 as colour and 11 as alpha.
        for (std::size_t pixel = 0; pixel < frame.raster.pixelCount(); ++pixel) {
            frame.raster.rgb[pixel * 3] = rgba[pixel * 4];
            frame.raster.rgb[pixel * 3 + 1] = rgba[pixel * 4 + 1];
            frame.raster.rgb[pixel * 3 + 2] = rgba[pixel * 4 + 2];
            frame.raster.alpha[pixel] = rgba[pixel * 4 + 3];
        }
        // libwebp gives the time a frame ends, counted from the start: ends of 100 and 250 become
        // durations of 100 and 150. An end before the previous one gives 0.
        frame.milliseconds = std::max(0, end - previousEnd);
        previousEnd = end;
        animation.frames.push_back(std::move(frame));
    }
    return animation;
}
