// Feeds arbitrary bytes to what runs on any SVG file before librsvg sees
// it: telling an SVG by its start, and inflating a compressed one. librsvg
// itself is not loaded. Besides crashes and leaks, a find is an answer that
// the file's start alone does not give, or a smaller limit that does not
// inflate the start of the same text.
#include "formats/svg_renderer.h"
#include "formats/svg_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (looksLikeSvg(bytes) != looksLikeSvg(bytes.first(std::min(size, SvgSniffedBytes))))
        __builtin_trap();
    if (!isGzip(bytes))
        return 0;
    constexpr std::size_t smallLimit = 1000;
    const InflatedText whole = inflateGzip(bytes, MaximumSvgBytes + 1);
    const InflatedText start = inflateGzip(bytes, smallLimit);
    const bool isStart = start.bytes.size() <= std::min(smallLimit, whole.bytes.size()) &&
        std::equal(start.bytes.begin(), start.bytes.end(), whole.bytes.begin());
    const bool sameEnd = start.end != InflatedText::End::complete || (whole.end == start.end && whole.bytes == start.bytes);
    if (!isStart || !sameEnd)
        __builtin_trap();
    return 0;
}
