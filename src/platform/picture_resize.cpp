/*
 * Resizes stored pictures, either by picking single source pixels or by smooth averaging. The
 * smooth way first works out, for each axis on its own, which source indices make each destination
 * index and with what weights; it then sums source rows into one row and that row into pixels.
 * Colour and alpha are separate planes and are resampled one after the other, except in smooth
 * mode, where a picture with alpha needs both at once. The result grows in a raster of its own, so
 * a failure leaves the source picture as it was.
 */
#include "platform/picture_raster.h"
#include "platform/picture_store.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// How one destination index along an axis is made: `count` source indices
// from `firstSource`, weighted by the `count` weights from `firstWeight` in
// the shared weight list.
struct Span {
    std::int32_t firstSource = 0;
    // An index rather than a pointer, because the weight list may move in memory while later spans
    // are added.
    std::size_t firstWeight = 0;
    std::int32_t count = 0;
};

// One span per destination index, in ascending order, with all their weights end to end in one
// list. The weights of a span add up to 1 apart from rounding, so an even colour keeps its value.
struct AxisWeights {
    std::vector<Span> spans;
    std::vector<float> weights;
};

// Shrinking: each destination pixel covers the interval [d * s, (d + 1) * s)
// of the source, s = source / destination, and takes every source pixel with
// the share of that interval it overlaps (a box filter over the covered area).
void addBoxSpans(std::int32_t source, std::int32_t destination, AxisWeights& axis)
{
    // From 5 pixels to 2 the scale is 2.5: the first destination pixel covers 0 to 2.5 and gets
    // weights 0.4, 0.4 and 0.2 from pixels 0 to 2; the second covers 2.5 to 5 and gets 0.2, 0.4
    // and 0.4 from pixels 2 to 4.
    const double scale = static_cast<double>(source) / destination;
    for (std::int32_t d = 0; d < destination; ++d) {
        const double begin = d * scale;
        const double end = (d + 1) * scale;
        const auto first = static_cast<std::int32_t>(std::floor(begin));
        // Rounding may put the end a hair above the source size, and rounding up would then name a
        // pixel past the last; the minimum prevents that.
        const auto last = std::min(static_cast<std::int32_t>(std::ceil(end)), source);
        Span span{first, axis.weights.size(), 0};
        for (std::int32_t s = first; s < last; ++s) {
            const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (covered <= 0)
                continue;
            // The span starts at the first pixel that really overlaps, so its weights and its
            // source indices stay in step even if one before it was skipped.
            if (span.count == 0)
                span.firstSource = s;
            axis.weights.push_back(static_cast<float>(covered / scale));
            ++span.count;
        }
        axis.spans.push_back(span);
    }
}

// Enlarging: linear interpolation between the two nearest source pixel
// centres, clamped at the edges.
void addLinearSpans(std::int32_t source, std::int32_t destination, AxisWeights& axis)
{
    const double scale = static_cast<double>(source) / destination;
    for (std::int32_t d = 0; d < destination; ++d) {
        // Pixel centres lie at half positions, hence the two halves. From 2 pixels to 4,
        // destination 1 lands at 1.5 * 0.5 - 0.5 = 0.25 and mixes pixels 0 and 1 by 0.75 and 0.25;
        // destination 0 would land at -0.25 and is clamped to 0.
        const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, static_cast<double>(source - 1));
        const auto left = static_cast<std::int32_t>(centre);
        const double fraction = centre - left;
        // On the last source pixel there is no right neighbour to read, and on an exact hit it
        // would weigh nothing, so one weight of 1 is enough.
        if (left + 1 < source && fraction > 0) {
            axis.spans.push_back({left, axis.weights.size(), 2});
            axis.weights.push_back(static_cast<float>(1.0 - fraction));
            axis.weights.push_back(static_cast<float>(fraction));
        } else {
            axis.spans.push_back({left, axis.weights.size(), 1});
            axis.weights.push_back(1.0f);
        }
    }
}

// An axis that keeps its length takes the linear way, where each centre falls exactly on its own
// index and is copied with weight 1.
AxisWeights smoothWeights(std::int32_t source, std::int32_t destination)
{
    AxisWeights axis;
    axis.spans.reserve(static_cast<std::size_t>(destination));
    if (destination < source)
        addBoxSpans(source, destination, axis);
    else
        addLinearSpans(source, destination, axis);
    return axis;
}

// Rounds to the nearest by adding a half before the fraction is cut off: 127.6 becomes 128. The
// clamp catches sums that rounding has carried slightly above 255.
std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

// Separable resample of one interleaved plane. Source rows are summed into
// one accumulator row first, so every source byte is read once, in order.
void resamplePlane(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t channels,
                   const AxisWeights& columns, const AxisWeights& rows, std::uint8_t* destination)
{
    const std::size_t sourceStride = static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(channels);
    std::vector<float> accumulator(sourceStride);
    // Output is written without gaps, so the destination must hold rows times columns times
    // channels bytes.
    std::uint8_t* out = destination;
    for (const Span& rowSpan : rows.spans) {
        // The accumulator is reused for each destination row and must start from zero, or the
        // previous row would shine through.
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        for (std::int32_t k = 0; k < rowSpan.count; ++k) {
            const float weight = rows.weights[rowSpan.firstWeight + static_cast<std::size_t>(k)];
            const std::uint8_t* row = source + static_cast<std::size_t>(rowSpan.firstSource + k) * sourceStride;
            for (std::size_t i = 0; i < sourceStride; ++i)
                accumulator[i] += weight * static_cast<float>(row[i]);
        }
        // The columns work on the row already summed, so each output value costs only its column
        // weights and not the product of both axes.
        for (const Span& columnSpan : columns.spans) {
            for (std::int32_t c = 0; c < channels; ++c) {
                float sum = 0;
                for (std::int32_t k = 0; k < columnSpan.count; ++k)
                    sum += columns.weights[columnSpan.firstWeight + static_cast<std::size_t>(k)] *
                           accumulator[static_cast<std::size_t>((columnSpan.firstSource + k) * channels + c)];
                *out++ = toByte(sum);
            }
        }
    }
}

// The smooth resample of a picture with alpha: colours are weighted by their
// alpha (premultiplied) while averaging and divided by the averaged alpha at
// the end, so the colour hidden under a transparent pixel adds nothing to
// its neighbours. Without this, a red disc on transparent black would get a
// dark rim when scaled down.
void resamplePremultiplied(const PictureRaster& source, const AxisWeights& columns, const AxisWeights& rows,
                           PictureRaster& destination)
{
    const auto sourceWidth = static_cast<std::size_t>(source.width);
    std::vector<float> accumulator(sourceWidth * 4); // premultiplied R, G, B and alpha
    std::uint8_t* rgbOut = destination.rgb.data();
    std::uint8_t* alphaOut = destination.alpha.data();
    for (const Span& rowSpan : rows.spans) {
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        for (std::int32_t k = 0; k < rowSpan.count; ++k) {
            const float weight = rows.weights[rowSpan.firstWeight + static_cast<std::size_t>(k)];
            const std::size_t row = static_cast<std::size_t>(rowSpan.firstSource + k) * sourceWidth;
            const std::uint8_t* rgb = source.rgb.data() + row * 3;
            const std::uint8_t* alpha = source.alpha.data() + row;
            for (std::size_t x = 0; x < sourceWidth; ++x) {
                // Alpha stays on its scale of 0 to 255 here; dividing by the summed alpha later
                // cancels that scale out of the colours.
                const float coverage = weight * static_cast<float>(alpha[x]);
                accumulator[x * 4] += coverage * static_cast<float>(rgb[x * 3]);
                accumulator[x * 4 + 1] += coverage * static_cast<float>(rgb[x * 3 + 1]);
                accumulator[x * 4 + 2] += coverage * static_cast<float>(rgb[x * 3 + 2]);
                accumulator[x * 4 + 3] += coverage;
            }
        }
        for (const Span& columnSpan : columns.spans) {
            float sums[4] = {0, 0, 0, 0};
            for (std::int32_t k = 0; k < columnSpan.count; ++k) {
                const float weight = columns.weights[columnSpan.firstWeight + static_cast<std::size_t>(k)];
                const float* pixel = accumulator.data() + static_cast<std::size_t>(columnSpan.firstSource + k) * 4;
                for (std::size_t c = 0; c < 4; ++c)
                    sums[c] += weight * pixel[c];
            }
            // The division has to wait until both axes are summed. Opaque red and transparent
            // black in equal parts give a red sum of 32512.5 and an alpha of 127.5: the colour
            // comes out as full 255 and the alpha as 128. Where alpha is 0 there is no colour to
            // recover, so black is written instead of dividing by zero.
            const float alpha = sums[3];
            for (std::size_t c = 0; c < 3; ++c)
                *rgbOut++ = alpha > 0 ? toByte(sums[c] / alpha) : std::uint8_t{0};
            *alphaOut++ = toByte(alpha);
        }
    }
}

// Each destination index takes the source index x * source / destination, rounded down: 4 pixels
// to 2 picks 0 and 2, 2 pixels to 4 picks 0, 0, 1, 1. As x stays below the destination size, the
// result stays below the source size. No values are mixed.
void resampleNearest(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                     std::int32_t channels, std::int32_t width, std::int32_t height, std::uint8_t* destination)
{
    const auto bytes = static_cast<std::size_t>(channels);
    std::vector<std::size_t> columnOffsets(static_cast<std::size_t>(width));
    // The offsets are the same for every row, so they are worked out once. The product is taken in
    // 64 bits because two large sides, such as 50000 by 50000, exceed 32.
    for (std::int32_t x = 0; x < width; ++x)
        columnOffsets[static_cast<std::size_t>(x)] =
            static_cast<std::size_t>(std::int64_t{x} * sourceWidth / width) * bytes;
    std::uint8_t* out = destination;
    for (std::int32_t y = 0; y < height; ++y) {
        const auto sourceY = static_cast<std::size_t>(std::int64_t{y} * sourceHeight / height);
        const std::uint8_t* row = source + sourceY * static_cast<std::size_t>(sourceWidth) * bytes;
        for (const std::size_t offset : columnOffsets)
            for (std::size_t c = 0; c < bytes; ++c)
                *out++ = row[offset + c];
    }
}

// Handles one plane, with 3 channels for colour or 1 for alpha; the destination must already have
// its full size, since it is only written into.
void resample(const LargeBuffer& source, std::int32_t sourceWidth, std::int32_t sourceHeight,
              std::int32_t channels, std::int32_t width, std::int32_t height, ResizeMode mode,
              LargeBuffer& destination)
{
    if (mode == ResizeMode::raw) {
        resampleNearest(source.data(), sourceWidth, sourceHeight, channels, width, height, destination.data());
        return;
    }
    const AxisWeights columns = smoothWeights(sourceWidth, width);
    const AxisWeights rows = smoothWeights(sourceHeight, height);
    resamplePlane(source.data(), sourceWidth, channels, columns, rows, destination.data());
}

// The source resampled into a new raster; false when memory is short.
bool resampleInto(const PictureRaster& source, std::int32_t width, std::int32_t height, ResizeMode mode,
                  PictureRaster& resized)
{
    // Memory can run short in two ways: the raster reports it by returning false, the weight
    // tables and row buffers by throwing. Both end as false.
    try {
        if (!resized.allocate(width, height, !source.alpha.empty()))
            return false;
        if (mode == ResizeMode::smooth && !source.alpha.empty()) {
            resamplePremultiplied(source, smoothWeights(source.width, width), smoothWeights(source.height, height), resized);
            return true;
        }
        resample(source.rgb, source.width, source.height, 3, width, height, mode, resized.rgb);
        // A picture with alpha gets here only in raw mode, where both planes pick the same source
        // pixels and so still belong together.
        if (!source.alpha.empty())
            resample(source.alpha, source.width, source.height, 1, width, height, mode, resized.alpha);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// Works in place: the handle stays the same and its raster is exchanged only once the new one is
// complete, so old and new are in memory together for a while. Unknown handles and sizes below 1
// are refused before anything divides by them.
bool resizePicture(PictureHandle picture, std::int32_t width, std::int32_t height, ResizeMode mode)
{
    PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || width <= 0 || height <= 0)
        return false;
    if (raster->width == width && raster->height == height)
        return true;
    PictureRaster resized;
    if (!resampleInto(*raster, width, height, mode, resized))
        return false;
    *raster = std::move(resized);
    return true;
}

// Leaves the source picture alone and returns a new handle, or NoPicture for an unknown handle, a
// size below 1 or too little memory. An unchanged size skips the resampling and makes a plain
// copy.
PictureHandle resizedCopy(PictureHandle picture, std::int32_t width, std::int32_t height, ResizeMode mode)
{
    const PictureRaster* raster = findPicture(picture);
    if (raster == nullptr || width <= 0 || height <= 0)
        return NoPicture;
    if (raster->width == width && raster->height == height)
        return copyPicture(picture);
    PictureRaster resized;
    if (!resampleInto(*raster, width, height, mode, resized))
        return NoPicture;
    return adoptPicture(std::move(resized));
}
