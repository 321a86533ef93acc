// WebP files through libwebp: a still picture, or the first frame of an
// animation placed on its canvas, decoded from the file in memory.
#include "formats/picture_readers.h"
#include "formats/pixel_budget.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct DemuxRelease {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
using Demux = std::unique_ptr<WebPDemuxer, DemuxRelease>;

// A frame decoded whole by libwebp into its own buffer, 3 or 4 bytes a
// pixel: no picture larger than the budget gets this far.
class DecodedFrame {
public:
    DecodedFrame() { WebPInitDecoderConfig(&config_); }
    DecodedFrame(const DecodedFrame&) = delete;
    DecodedFrame& operator=(const DecodedFrame&) = delete;
    ~DecodedFrame() { WebPFreeDecBuffer(&config_.output); }

    bool decode(const WebPIterator& frame)
    {
        const WebPData& data = frame.fragment;
        if (WebPGetFeatures(data.bytes, data.size, &config_.input) != VP8_STATUS_OK || config_.input.width != frame.width ||
            config_.input.height != frame.height)
            return false;
        config_.output.colorspace = hasAlpha() ? MODE_RGBA : MODE_RGB;
        return WebPDecode(data.bytes, data.size, &config_) == VP8_STATUS_OK;
    }

    bool hasAlpha() const { return config_.input.has_alpha != 0; }
    const std::uint8_t* row(std::int32_t y) const
    {
        const WebPRGBABuffer& rgba = config_.output.u.RGBA;
        return rgba.rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba.stride);
    }

private:
    WebPDecoderConfig config_{};
};

// One row of the canvas: the frame's row from `left` on, transparent black
// around it and on rows the frame does not cover.
void placeRow(const std::uint8_t* frameRow, std::int32_t left, std::int32_t frameWidth, bool frameAlpha,
              std::int32_t canvasWidth, std::uint8_t* rgb, std::uint8_t* alpha)
{
    if (alpha != nullptr)
        std::fill_n(alpha, canvasWidth, std::uint8_t{0});
    std::fill_n(rgb, static_cast<std::size_t>(canvasWidth) * 3, std::uint8_t{0});
    if (frameRow == nullptr)
        return;
    if (!frameAlpha) {
        std::memcpy(rgb + static_cast<std::size_t>(left) * 3, frameRow, static_cast<std::size_t>(frameWidth) * 3);
        if (alpha != nullptr)
            std::fill_n(alpha + left, frameWidth, std::uint8_t{255});
        return;
    }
    for (std::int32_t x = 0; x < frameWidth; ++x, frameRow += 4) {
        std::memcpy(rgb + static_cast<std::size_t>(left + x) * 3, frameRow, 3);
        alpha[left + x] = frameRow[3];
    }
}

PictureStatus decodeFirstFrame(const WebPDemuxer* demux, WorkingOriginal& picture)
{
    const auto width = static_cast<std::int64_t>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    const auto height = static_cast<std::int64_t>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    if (!fitsPixelBudget(width, height))
        return PictureStatus::overBudget;
    WebPIterator frame{};
    if (WebPDemuxGetFrame(demux, 1, &frame) == 0)
        return PictureStatus::damaged;
    DecodedFrame decoded;
    const bool ok = decoded.decode(frame);
    const std::int32_t left = frame.x_offset;
    const std::int32_t top = frame.y_offset;
    const std::int32_t frameWidth = frame.width;
    const std::int32_t frameHeight = frame.height;
    WebPDemuxReleaseIterator(&frame);
    if (!ok || left + frameWidth > width || top + frameHeight > height)
        return PictureStatus::damaged;
    const bool coversCanvas = frameWidth == width && frameHeight == height;
    WebPChunkIterator profile{};
    if (WebPDemuxGetChunk(demux, "ICCP", 1, &profile) != 0)
        picture.useColorProfile(ColorProfile({profile.chunk.bytes, profile.chunk.size}, ProfiledPixels::rgb));
    WebPDemuxReleaseChunkIterator(&profile);
    if (!picture.begin(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), decoded.hasAlpha() || !coversCanvas))
        return PictureStatus::damaged;
    for (std::int32_t y = 0; y < height; ++y) {
        const bool inFrame = y >= top && y < top + frameHeight;
        placeRow(inFrame ? decoded.row(y - top) : nullptr, left, frameWidth, decoded.hasAlpha(), static_cast<std::int32_t>(width),
                 picture.rgbRow(), picture.alphaRow());
        picture.commitRow();
    }
    return PictureStatus::loaded;
}

} // namespace

bool looksLikeWebp(std::span<const std::uint8_t> file)
{
    return file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 && std::memcmp(file.data() + 8, "WEBP", 4) == 0;
}

PictureStatus decodeWebp(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    // The demuxer refuses a file cut short, and finds the first frame and
    // the profile of the extended format; a plain file is its one frame.
    const WebPData data{file.data(), file.size()};
    const Demux demux(WebPDemux(&data));
    if (demux == nullptr)
        return PictureStatus::damaged;
    return decodeFirstFrame(demux.get(), picture);
}
