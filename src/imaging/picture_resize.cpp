#include "imaging/picture_raster.h"
#include "imaging/picture_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace {

// How one destination index along an axis is made: `count` source indices
// from `firstSource`. The first and the last carry their own weights, those in
// between share one; a box filter and a linear stretch both fit this, so the
// weights of an axis take memory in proportion to the destination only.
struct Span {
    std::int32_t firstSource = 0;
    std::int32_t count = 0;
    float firstWeight = 1;
    float innerWeight = 0;
    float lastWeight = 0;

    float weight(std::int32_t k) const { return k == 0 ? firstWeight : k == count - 1 ? lastWeight : innerWeight; }
};

// Shrinking: each destination pixel covers the interval [d * s, (d + 1) * s)
// of the source, s = source / destination, and takes every source pixel with
// the share of that interval it overlaps (a box filter over the covered area).
Span boxSpan(std::int32_t d, double scale, std::int32_t source)
{
    const double begin = d * scale;
    const double end = (d + 1) * scale;
    auto first = static_cast<std::int32_t>(std::floor(begin));
    auto last = std::min(static_cast<std::int32_t>(std::ceil(end)), source);
    // Rounding may leave a sliver of a pixel at either end; it has no share.
    if (first + 1 < last && std::min(end, first + 1.0) - begin <= 0)
        ++first;
    if (first + 1 < last && end - std::max(begin, last - 1.0) <= 0)
        --last;
    const auto share = [&](std::int32_t s) {
        return static_cast<float>((std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s))) / scale);
    };
    return {first, last - first, share(first), static_cast<float>(1.0 / scale), share(last - 1)};
}

// Enlarging: linear interpolation between the two nearest source pixel
// centres, clamped at the edges.
Span linearSpan(std::int32_t d, double scale, std::int32_t source)
{
    const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, static_cast<double>(source - 1));
    const auto left = static_cast<std::int32_t>(centre);
    const double fraction = centre - left;
    if (left + 1 < source && fraction > 0)
        return {left, 2, static_cast<float>(1.0 - fraction), 0, static_cast<float>(fraction)};
    return {left, 1, 1, 0, 1};
}

std::vector<Span> smoothSpans(std::int32_t source, std::int32_t destination)
{
    const double scale = static_cast<double>(source) / destination;
    std::vector<Span> spans;
    spans.reserve(static_cast<std::size_t>(destination));
    for (std::int32_t d = 0; d < destination; ++d)
        spans.push_back(destination < source ? boxSpan(d, scale, source) : linearSpan(d, scale, source));
    return spans;
}

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

// One source row resampled to the destination width. The pixels between the
// first and the last of a span share one weight, so they are summed as
// integers first, all channels in one pass.
template <std::size_t Channels>
void narrowRow(const std::uint8_t* row, const std::vector<Span>& columns, float* narrowed)
{
    for (const Span& span : columns) {
        const std::uint8_t* first = row + static_cast<std::size_t>(span.firstSource) * Channels;
        const std::uint8_t* last = first + static_cast<std::size_t>(span.count - 1) * Channels;
        std::array<std::uint64_t, Channels> inner{};
        for (const std::uint8_t* pixel = first + Channels; pixel < last; pixel += Channels)
            for (std::size_t c = 0; c < Channels; ++c)
                inner[c] += pixel[c];
        for (std::size_t c = 0; c < Channels; ++c) {
            float sum = span.firstWeight * static_cast<float>(first[c]);
            if (span.count > 1)
                sum += span.innerWeight * static_cast<float>(inner[c]) + span.lastWeight * static_cast<float>(last[c]);
            *narrowed++ = sum;
        }
    }
}

// Separable resample of one interleaved plane. Each source row a destination
// row needs is first narrowed to the destination width and then added with
// its row weight, so the working memory is two rows of the output, however
// large the source.
void resamplePlane(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t channels,
                   const std::vector<Span>& columns, const std::vector<Span>& rows, std::uint8_t* destination)
{
    const std::size_t sourceStride = static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(channels);
    const std::size_t outStride = columns.size() * static_cast<std::size_t>(channels);
    std::vector<float> narrowed(outStride);
    std::vector<float> accumulator(outStride);
    std::uint8_t* out = destination;
    for (const Span& rowSpan : rows) {
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        for (std::int32_t k = 0; k < rowSpan.count; ++k) {
            const std::uint8_t* row = source + static_cast<std::size_t>(rowSpan.firstSource + k) * sourceStride;
            if (channels == 3)
                narrowRow<3>(row, columns, narrowed.data());
            else
                narrowRow<1>(row, columns, narrowed.data());
            const float weight = rowSpan.weight(k);
            for (std::size_t i = 0; i < outStride; ++i)
                accumulator[i] += weight * narrowed[i];
        }
        for (const float value : accumulator)
            *out++ = toByte(value);
    }
}

// One source row of a picture with alpha resampled to the destination width,
// as premultiplied R, G, B (each times its alpha) and alpha. As in
// narrowRow, the pixels inside a span are summed as integers first.
void narrowPremultipliedRow(const std::uint8_t* rgb, const std::uint8_t* alpha, const std::vector<Span>& columns,
                            float* narrowed)
{
    auto premultiplied = [&](std::size_t x, std::array<std::uint64_t, 4>& sums) {
        const std::uint64_t a = alpha[x];
        for (std::size_t c = 0; c < 3; ++c)
            sums[c] += a * rgb[x * 3 + c];
        sums[3] += a;
    };
    for (const Span& span : columns) {
        const auto first = static_cast<std::size_t>(span.firstSource);
        const std::size_t last = first + static_cast<std::size_t>(span.count - 1);
        std::array<std::uint64_t, 4> firstSums{};
        std::array<std::uint64_t, 4> inner{};
        std::array<std::uint64_t, 4> lastSums{};
        premultiplied(first, firstSums);
        for (std::size_t x = first + 1; x < last; ++x)
            premultiplied(x, inner);
        if (span.count > 1)
            premultiplied(last, lastSums);
        for (std::size_t c = 0; c < 4; ++c)
            *narrowed++ = span.firstWeight * static_cast<float>(firstSums[c]) +
                          span.innerWeight * static_cast<float>(inner[c]) + span.lastWeight * static_cast<float>(lastSums[c]);
    }
}

// The smooth resample of a picture with alpha: colours are weighted by their
// alpha (premultiplied) while averaging and divided by the averaged alpha at
// the end, so the colour hidden under a transparent pixel adds nothing to
// its neighbours. Without this, a red disc on transparent black would get a
// dark rim when scaled down. Like resamplePlane, it works in two rows of the
// output, however large the source.
void resamplePremultiplied(const PictureRaster& source, const std::vector<Span>& columns, const std::vector<Span>& rows,
                           PictureRaster& destination)
{
    const auto sourceWidth = static_cast<std::size_t>(source.width);
    const std::size_t outStride = columns.size() * 4;
    std::vector<float> narrowed(outStride);
    std::vector<float> accumulator(outStride);
    std::uint8_t* rgbOut = destination.rgb.data();
    std::uint8_t* alphaOut = destination.alpha.data();
    for (const Span& rowSpan : rows) {
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        for (std::int32_t k = 0; k < rowSpan.count; ++k) {
            const std::size_t row = static_cast<std::size_t>(rowSpan.firstSource + k) * sourceWidth;
            narrowPremultipliedRow(source.rgb.data() + row * 3, source.alpha.data() + row, columns, narrowed.data());
            const float weight = rowSpan.weight(k);
            for (std::size_t i = 0; i < outStride; ++i)
                accumulator[i] += weight * narrowed[i];
        }
        for (std::size_t x = 0; x < outStride; x += 4) {
            const float alpha = accumulator[x + 3];
            for (std::size_t c = 0; c < 3; ++c)
                *rgbOut++ = alpha > 0 ? toByte(accumulator[x + c] / alpha) : std::uint8_t{0};
            *alphaOut++ = toByte(alpha);
        }
    }
}

void resampleNearest(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                     std::int32_t channels, std::int32_t width, std::int32_t height, std::uint8_t* destination)
{
    const auto bytes = static_cast<std::size_t>(channels);
    std::vector<std::size_t> columnOffsets(static_cast<std::size_t>(width));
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

void resample(const LargeBuffer& source, std::int32_t sourceWidth, std::int32_t sourceHeight,
              std::int32_t channels, std::int32_t width, std::int32_t height, ResizeMode mode,
              LargeBuffer& destination)
{
    if (mode == ResizeMode::raw) {
        resampleNearest(source.data(), sourceWidth, sourceHeight, channels, width, height, destination.data());
        return;
    }
    resamplePlane(source.data(), sourceWidth, channels, smoothSpans(sourceWidth, width), smoothSpans(sourceHeight, height),
                  destination.data());
}

// The source resampled into a new raster; false when memory is short.
bool resampleInto(const PictureRaster& source, std::int32_t width, std::int32_t height, ResizeMode mode,
                  PictureRaster& resized)
{
    try {
        if (!resized.allocate(width, height, !source.alpha.empty()))
            return false;
        if (mode == ResizeMode::smooth && !source.alpha.empty()) {
            resamplePremultiplied(source, smoothSpans(source.width, width), smoothSpans(source.height, height), resized);
            return true;
        }
        resample(source.rgb, source.width, source.height, 3, width, height, mode, resized.rgb);
        if (!source.alpha.empty())
            resample(source.alpha, source.width, source.height, 1, width, height, mode, resized.alpha);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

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
