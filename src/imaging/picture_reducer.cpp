#include "imaging/picture_reducer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

namespace {

using Span = PictureReducer::Span;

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

// The most destination rows that are open at once: opened by their first
// source row, done after their last, and finished in order.
std::size_t mostOpenRows(const std::vector<Span>& rows, std::int32_t sourceHeight)
{
    std::size_t opened = 0;
    std::size_t done = 0;
    std::size_t most = 1;
    for (std::int32_t y = 0; y < sourceHeight; ++y) {
        while (opened < rows.size() && rows[opened].firstSource <= y)
            ++opened;
        most = std::max(most, opened - done);
        while (done < opened && rows[done].lastSource() <= y)
            ++done;
    }
    return most;
}

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

// A sum of up to this many bytes fits a 32-bit int, which converts to float
// in one instruction; longer spans sum in 64 bits. Either way the sum is the
// exact integer, so the float made from it is the same.
constexpr std::int32_t MostBytesInInt32Sum = std::numeric_limits<std::int32_t>::max() / 255;

// A span's value from the values of its first pixel, of the pixels between
// and of its last: one formula for every channel, with alpha or without, so
// that both round alike.
float spanValue(const Span& span, float first, float inner, float last)
{
    if (span.count == 1)
        return span.firstWeight * first;
    return span.firstWeight * first + (span.innerWeight * inner + span.lastWeight * last);
}

// One source row of R, G, B resampled to the destination width. The pixels
// between the first and the last of a span share one weight, so they are
// summed as integers first, all channels in one pass.
template <typename Sum>
void narrowRow(const std::uint8_t* row, const std::vector<Span>& columns, float* narrowed)
{
    for (const Span& span : columns) {
        const std::uint8_t* first = row + static_cast<std::size_t>(span.firstSource) * 3;
        if (span.count == 1) {
            for (std::size_t c = 0; c < 3; ++c)
                *narrowed++ = span.firstWeight * static_cast<float>(first[c]);
            continue;
        }
        const std::uint8_t* last = first + static_cast<std::size_t>(span.count - 1) * 3;
        Sum red = 0;
        Sum green = 0;
        Sum blue = 0;
        const auto add = [&](const std::uint8_t* pixel) {
            red += pixel[0];
            green += pixel[1];
            blue += pixel[2];
        };
        // Shrinking by less than seven leaves at most six pixels between the
        // first and the last, too few to pay for the set-up of a vector loop;
        // the usual working sizes leave one or two.
        const std::int32_t inside = span.count - 2;
        if (inside > 6) {
            for (const std::uint8_t* pixel = first + 3; pixel < last; pixel += 3)
                add(pixel);
        } else {
            if (inside >= 1)
                add(first + 3);
            if (inside >= 2)
                add(first + 6);
            if (inside >= 3) {
                add(first + 9);
                if (inside >= 4)
                    add(first + 12);
                if (inside >= 5)
                    add(first + 15);
                if (inside == 6)
                    add(first + 18);
            }
        }
        const auto weighted = [&](std::size_t c, Sum inner) {
            return spanValue(span, static_cast<float>(first[c]), static_cast<float>(inner), static_cast<float>(last[c]));
        };
        *narrowed++ = weighted(0, red);
        *narrowed++ = weighted(1, green);
        *narrowed++ = weighted(2, blue);
    }
}

// Alpha times colour takes up to 255 times a byte.
constexpr std::int32_t MostProductsInInt32Sum = MostBytesInInt32Sum / 255;

// A sum of alpha x colour products as colour premultiplied by alpha / 255.
// An opaque sum is 255 times the sum of its colours, and it must become the
// very float the row without alpha has for that sum. Divided in double, it
// does. A 32-bit sum covers at most 33,025 pixels, so the colours sum below
// 2^24; times the double nearest 1 / 255 it then lands far within half a
// float step of that integer and rounds to it, for a multiplication's cost.
template <typename Sum>
float premultiplied(Sum alphaTimesColour)
{
    const auto sum = static_cast<double>(alphaTimesColour);
    if constexpr (std::is_same_v<Sum, std::int32_t>)
        return static_cast<float>(sum * (1.0 / 255));
    else
        return static_cast<float>(sum / 255);
}

// The same for a row with alpha: R, G, B premultiplied as above, and alpha.
template <typename Sum>
void narrowPremultipliedRow(const std::uint8_t* rgb, const std::uint8_t* alpha, const std::vector<Span>& columns,
                            float* narrowed)
{
    auto premultiply = [&](std::size_t x, std::array<Sum, 4>& sums) {
        const Sum a = alpha[x];
        for (std::size_t c = 0; c < 3; ++c)
            sums[c] += a * rgb[x * 3 + c];
        sums[3] += a;
    };
    for (const Span& span : columns) {
        const auto first = static_cast<std::size_t>(span.firstSource);
        const std::size_t last = first + static_cast<std::size_t>(span.count - 1);
        std::array<Sum, 4> firstSums{};
        std::array<Sum, 4> inner{};
        std::array<Sum, 4> lastSums{};
        premultiply(first, firstSums);
        for (std::size_t x = first + 1; x < last; ++x)
            premultiply(x, inner);
        if (span.count > 1)
            premultiply(last, lastSums);
        for (std::size_t c = 0; c < 3; ++c)
            *narrowed++ = spanValue(span, premultiplied(firstSums[c]), premultiplied(inner[c]), premultiplied(lastSums[c]));
        *narrowed++ = spanValue(span, static_cast<float>(firstSums[3]), static_cast<float>(inner[3]),
                                static_cast<float>(lastSums[3]));
    }
}

// What narrowPremultipliedRow gives as the alpha of each column of a fully
// opaque row.
std::vector<float> opaqueColumnAlpha(const std::vector<Span>& columns)
{
    std::vector<float> opaque;
    opaque.reserve(columns.size());
    for (const Span& span : columns) {
        const auto inner = static_cast<float>(std::uint64_t{255} * static_cast<std::uint64_t>(std::max(span.count - 2, 0)));
        opaque.push_back(spanValue(span, 255.0f, inner, 255.0f));
    }
    return opaque;
}

// The alpha sum of a destination pixel over opaque source pixels, from its
// columns' opaque alpha: the rows added as addNarrowedRow adds them.
float opaqueAlpha(const Span& rowSpan, float columnAlpha)
{
    float sum = rowSpan.firstWeight * columnAlpha;
    for (std::int32_t k = 1; k < rowSpan.count; ++k)
        sum = sum + rowSpan.weight(k) * columnAlpha;
    return sum;
}

} // namespace

bool PictureReducer::start(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t width, std::int32_t height,
                           bool withAlpha)
{
    *this = PictureReducer{};
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0)
        return false;
    try {
        sourceWidth_ = sourceWidth;
        sourceHeight_ = sourceHeight;
        withAlpha_ = withAlpha;
        valuesPerPixel_ = withAlpha ? 4 : 3;
        columns_ = smoothSpans(sourceWidth, width);
        if (withAlpha)
            opaqueColumnAlpha_ = opaqueColumnAlpha(columns_);
        const std::int32_t longestInt32Sum = withAlpha ? MostProductsInInt32Sum : MostBytesInInt32Sum;
        int32Sums_ = std::all_of(columns_.begin(), columns_.end(),
                                 [&](const Span& span) { return span.count <= longestInt32Sum; });
        rows_ = smoothSpans(sourceHeight, height);
        const std::size_t rowValues = columns_.size() * valuesPerPixel_;
        narrowed_.assign(rowValues, 0.0f);
        ringRows_ = mostOpenRows(rows_, sourceHeight);
        ring_.assign(ringRows_ * rowValues, 0.0f);
        if (destination_.allocate(width, height, withAlpha))
            return true;
    } catch (const std::bad_alloc&) {
    }
    *this = PictureReducer{};
    return false;
}

void PictureReducer::addRow(const std::uint8_t* rgb, const std::uint8_t* alpha)
{
    if (nextSourceRow_ >= sourceHeight_)
        return;
    if (withAlpha_)
        (int32Sums_ ? narrowPremultipliedRow<std::int32_t> : narrowPremultipliedRow<std::int64_t>)(rgb, alpha, columns_,
                                                                                                   narrowed_.data());
    else
        (int32Sums_ ? narrowRow<std::int32_t> : narrowRow<std::int64_t>)(rgb, columns_, narrowed_.data());
    addNarrowedRow(nextSourceRow_++);
}

void PictureReducer::addBlankRows(std::int32_t count)
{
    const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(sourceHeight_, std::int64_t{nextSourceRow_} + count));
    std::fill(narrowed_.begin(), narrowed_.end(), 0.0f);
    const auto height = static_cast<std::int32_t>(rows_.size());
    while (nextSourceRow_ < end) {
        addNarrowedRow(nextSourceRow_++);
        // Destination rows open and end in order: the next row that matters
        // opens the first unopened one or ends the first open one.
        std::int32_t next = end;
        if (firstUnopenedRow_ < height)
            next = std::min(next, rows_[static_cast<std::size_t>(firstUnopenedRow_)].firstSource);
        if (firstOpenRow_ < firstUnopenedRow_)
            next = std::min(next, rows_[static_cast<std::size_t>(firstOpenRow_)].lastSource());
        nextSourceRow_ = std::max(nextSourceRow_, next);
    }
}

// Adds the narrowed source row to every open destination row with its row
// weight (each accumulator takes its rows in source order, as a row-by-row
// resample would), then turns the destination rows it completes into bytes.
void PictureReducer::addNarrowedRow(std::int32_t sourceRow)
{
    const std::size_t rowValues = narrowed_.size();
    const auto height = static_cast<std::int32_t>(rows_.size());
    auto accumulator = [&](std::int32_t d) { return ring_.data() + static_cast<std::size_t>(d) % ringRows_ * rowValues; };
    while (firstUnopenedRow_ < height && rows_[static_cast<std::size_t>(firstUnopenedRow_)].firstSource <= sourceRow)
        ++firstUnopenedRow_;
    const float* narrowed = narrowed_.data();
    for (std::int32_t d = firstOpenRow_; d < firstUnopenedRow_; ++d) {
        const Span& span = rows_[static_cast<std::size_t>(d)];
        const std::int32_t k = sourceRow - span.firstSource;
        if (k >= span.count)
            continue;
        const float weight = span.weight(k);
        float* sums = accumulator(d);
        // A row's first source row starts its sums: no weight or value is
        // negative, so this is exactly what adding it to zeros would give.
        if (k == 0)
            std::transform(narrowed, narrowed + rowValues, sums, [weight](float value) { return weight * value; });
        else
            std::transform(narrowed, narrowed + rowValues, sums, sums,
                           [weight](float value, float sum) { return sum + weight * value; });
    }
    for (; firstOpenRow_ < firstUnopenedRow_ && rows_[static_cast<std::size_t>(firstOpenRow_)].lastSource() <= sourceRow;
         ++firstOpenRow_) {
        const float* sums = accumulator(firstOpenRow_);
        const std::size_t pixels = columns_.size();
        std::uint8_t* rgbOut = destination_.pixel(0, firstOpenRow_);
        if (!withAlpha_) {
            for (std::size_t i = 0; i < rowValues; ++i)
                rgbOut[i] = toByte(sums[i]);
            continue;
        }
        std::uint8_t* alphaOut = destination_.alpha.data() + static_cast<std::size_t>(firstOpenRow_) * pixels;
        const Span& rowSpan = rows_[static_cast<std::size_t>(firstOpenRow_)];
        for (std::size_t x = 0; x < pixels; ++x, sums += 4) {
            const float alpha = sums[3];
            // The colour is the premultiplied sum divided by the pixel's
            // share of full cover, alpha / opaque. Over opaque pixels both
            // are the same float, the share is exactly 1, and the colour is
            // the premultiplied sum itself: the sum the picture without
            // alpha has, rounded alike.
            const double unpremultiply = alpha > 0 ? opaqueAlpha(rowSpan, opaqueColumnAlpha_[x]) / double{alpha} : 0;
            for (std::size_t c = 0; c < 3; ++c)
                *rgbOut++ = toByte(static_cast<float>(sums[c] * unpremultiply));
            alphaOut[x] = toByte(alpha);
        }
    }
}

PictureRaster PictureReducer::finish()
{
    if (nextSourceRow_ < sourceHeight_) {
        try {
            std::vector<std::uint8_t> black(static_cast<std::size_t>(sourceWidth_) * 3, 0);
            const std::vector<std::uint8_t> opaque(static_cast<std::size_t>(sourceWidth_), 255);
            while (nextSourceRow_ < sourceHeight_)
                addRow(black.data(), opaque.data());
        } catch (const std::bad_alloc&) {
            destination_ = PictureRaster{};
        }
    }
    PictureRaster done = std::move(destination_);
    *this = PictureReducer{};
    return done;
}

PictureRaster reduceRaster(const PictureRaster& source, std::int32_t width, std::int32_t height, bool withAlpha)
{
    const bool alpha = withAlpha && !source.alpha.empty();
    PictureReducer reducer;
    if (!reducer.start(source.width, source.height, width, height, alpha))
        return {};
    const auto sourceWidth = static_cast<std::size_t>(source.width);
    for (std::int32_t y = 0; y < source.height; ++y)
        reducer.addRow(source.pixel(0, y), alpha ? source.alpha.data() + static_cast<std::size_t>(y) * sourceWidth : nullptr);
    return reducer.finish();
}
