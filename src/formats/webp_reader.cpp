// WebP files through libwebp: a still picture, or the first frame of an
// animation placed on its canvas, decoded from the file in memory, straight
// into the working original or row band by row band.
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

// Data given to libwebp's incremental decoder at a time, so that rows go
// on to the working original (reduced on a helper thread in the command
// line) while the rest decodes. libwebp keeps the frame's decoded pixels
// whole, 3 or 4 bytes each: no frame larger than the budget gets this far.
constexpr std::size_t StepBytes = std::size_t{64} * 1024;

// The frame's header; false when it is not the frame the container announced.
bool readFeatures(const WebPIterator& frame, WebPBitstreamFeatures& features)
{
    return WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) == VP8_STATUS_OK &&
           features.width == frame.width && features.height == frame.height;
}

class FrameDecoder {
public:
    FrameDecoder() { WebPInitDecBuffer(&output_); }
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;
    ~FrameDecoder()
    {
        if (decoder_ != nullptr)
            WebPIDelete(decoder_);
        WebPFreeDecBuffer(&output_);
    }

    // False when libwebp has no memory for it.
    bool start(const WebPData& frame, bool hasAlpha)
    {
        data_ = frame;
        hasAlpha_ = hasAlpha;
        output_.colorspace = hasAlpha_ ? MODE_RGBA : MODE_RGB;
        decoder_ = WebPINewDecoder(&output_);
        return decoder_ != nullptr;
    }

    bool hasAlpha() const { return hasAlpha_; }

    // Decodes one more step of the data; false on damage. `rows` becomes
    // the count of rows decoded so far.
    bool step(std::int32_t& rows)
    {
        fed_ = std::min(data_.size, fed_ + StepBytes);
        const VP8StatusCode status = WebPIUpdate(decoder_, data_.bytes, fed_);
        if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED)
            return false;
        int lastRow = 0;
        int width = 0;
        int height = 0;
        int stride = 0;
        pixels_ = WebPIDecGetRGB(decoder_, &lastRow, &width, &height, &stride);
        stride_ = static_cast<std::size_t>(stride);
        rows = pixels_ != nullptr ? lastRow : 0;
        return status == VP8_STATUS_OK || fed_ < data_.size;
    }

    bool finished() const { return fed_ == data_.size; }

    const std::uint8_t* row(std::int32_t y) const { return pixels_ + static_cast<std::size_t>(y) * stride_; }

private:
    WebPData data_{};
    WebPDecBuffer output_{};
    WebPIDecoder* decoder_ = nullptr;
    bool hasAlpha_ = false;
    std::size_t fed_ = 0;
    const std::uint8_t* pixels_ = nullptr;
    std::size_t stride_ = 0;
};

// One row of the canvas that the frame covers: the frame's row from `left`
// on, transparent black around it.
void placeRow(const std::uint8_t* frameRow, std::int32_t left, std::int32_t frameWidth, bool frameAlpha,
              std::int32_t canvasWidth, std::uint8_t* rgb, std::uint8_t* alpha)
{
    const std::int32_t right = left + frameWidth;
    if (alpha != nullptr) {
        std::fill_n(alpha, left, std::uint8_t{0});
        std::fill_n(alpha + right, canvasWidth - right, std::uint8_t{0});
    }
    std::fill_n(rgb, static_cast<std::size_t>(left) * 3, std::uint8_t{0});
    std::fill_n(rgb + static_cast<std::size_t>(right) * 3, static_cast<std::size_t>(canvasWidth - right) * 3, std::uint8_t{0});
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

// Where the first frame lies on the canvas.
struct FramePlace {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The canvas's rows top to bottom: those above and below the frame
// transparent, the frame's as they decode.
bool deliverRows(FrameDecoder& decoder, const FramePlace& place, std::int32_t width, std::int32_t height, WorkingOriginal& picture)
{
    picture.commitBlankRows(place.top);
    for (std::int32_t delivered = 0; !decoder.finished();) {
        std::int32_t decoded = 0;
        if (!decoder.step(decoded))
            return false;
        for (; delivered < std::min(decoded, place.height); ++delivered) {
            placeRow(decoder.row(delivered), place.left, place.width, decoder.hasAlpha(), width, picture.rgbRow(), picture.alphaRow());
            picture.commitRow();
        }
    }
    if (picture.rowsCommitted() != place.top + place.height)
        return false;
    picture.commitBlankRows(height - place.top - place.height);
    return true;
}

// WebPBitstreamFeatures::format of a lossless frame.
constexpr int LosslessFormat = 2;

// Whether libwebp may scale a frame larger than the kept size as it
// decodes, giving what our reducer would, so that the frame need not be
// decoded whole. A lossless frame it averages as RGB, within a level of our
// reducer. A lossy one it averages as luma and half-resolution chroma before
// making RGB of them, which costs less than making RGB of every pixel; but
// where the chroma would have to be enlarged for that (a picture less than
// twice the kept size on an edge), saturated detail comes out several
// levels off. A picture with a colour profile is converted before it is
// reduced, as in every other format, so it is decoded whole.
bool libwebpMayScale(const WebPBitstreamFeatures& features, PictureSize kept, const ColorProfile& profile)
{
    if (profile.convertsInPlace())
        return false;
    return features.format == LosslessFormat ||
           ((features.width + 1) / 2 >= kept.width && (features.height + 1) / 2 >= kept.height);
}

// An opaque frame that fills the canvas goes straight into the working
// original, kept whole or scaled by libwebp as it decodes: no copy of its
// rows, and a large one is never held at full size.
PictureStatus decodeIntoWorkingOriginal(const WebPData& frame, const WebPBitstreamFeatures& features, WorkingOriginal& picture)
{
    const PictureSize kept = picture.keptSize(features.width, features.height);
    std::uint8_t* rgb = picture.beginKeptRaster(features.width, features.height);
    WebPDecoderConfig config;
    if (rgb == nullptr || WebPInitDecoderConfig(&config) == 0)
        return PictureStatus::damaged;
    config.output.colorspace = MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rgb;
    config.output.u.RGBA.stride = kept.width * 3;
    config.output.u.RGBA.size = static_cast<std::size_t>(kept.width) * static_cast<std::size_t>(kept.height) * 3;
    config.options.use_scaling = kept.width != features.width || kept.height != features.height;
    config.options.scaled_width = kept.width;
    config.options.scaled_height = kept.height;
    if (WebPDecode(frame.bytes, frame.size, &config) != VP8_STATUS_OK)
        return PictureStatus::damaged;
    // Every row is written once the decoding succeeded.
    while (picture.rowsCommitted() < kept.height)
        picture.commitRow();
    return PictureStatus::loaded;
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
    WebPBitstreamFeatures features{};
    const bool announced = readFeatures(frame, features);
    const WebPData frameData = frame.fragment;
    const FramePlace place{frame.x_offset, frame.y_offset, frame.width, frame.height};
    WebPDemuxReleaseIterator(&frame);
    if (!announced || place.left + place.width > width || place.top + place.height > height)
        return PictureStatus::damaged;
    WebPChunkIterator profile{};
    if (WebPDemuxGetChunk(demux, "ICCP", 1, &profile) != 0)
        picture.useColorProfile(ColorProfile({profile.chunk.bytes, profile.chunk.size}, ProfiledPixels::rgb));
    WebPDemuxReleaseChunkIterator(&profile);
    const bool coversCanvas = place.width == width && place.height == height;
    const bool hasAlpha = features.has_alpha != 0;
    const PictureSize kept = picture.keptSize(features.width, features.height);
    const bool reduced = kept.width != features.width || kept.height != features.height;
    if (coversCanvas && !hasAlpha && (!reduced || libwebpMayScale(features, kept, picture.colorProfile())))
        return decodeIntoWorkingOriginal(frameData, features, picture);
    const auto canvasWidth = static_cast<std::int32_t>(width);
    const auto canvasHeight = static_cast<std::int32_t>(height);
    FrameDecoder decoder;
    if (!decoder.start(frameData, hasAlpha) || !picture.begin(canvasWidth, canvasHeight, hasAlpha || !coversCanvas) ||
        !deliverRows(decoder, place, canvasWidth, canvasHeight, picture))
        return PictureStatus::damaged;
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
