#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// An SVG file's bytes before librsvg sees them: telling an SVG document by
// its start, and inflating a gzip-compressed one (.svgz). Nothing here
// touches librsvg, so it can be fed any bytes.

// How much of a file's start is looked at, and, for a compressed file, how
// much of its inflated text: a declaration, comments, a document type and
// processing instructions longer than this before <svg> (a licence text
// runs to 35 KB) are not taken as an SVG document.
constexpr std::size_t SvgSniffedBytes = std::size_t{64} << 10;

// Whether the bytes begin an SVG document: XML text whose root element is
// <svg>, possibly gzip-compressed, even when the compressed stream is cut
// short or damaged after that start. Only the first SvgSniffedBytes are
// looked at, so the file's start is enough.
bool looksLikeSvg(std::span<const std::uint8_t> start);

bool isGzip(std::span<const std::uint8_t> file);

struct InflatedText {
    enum class End {
        complete,    // the stream ended within the limit
        beyondLimit, // `limit` bytes came out and the stream goes on
        damaged,     // cut short or corrupt after `bytes`
    };
    End end = End::damaged;
    std::vector<std::uint8_t> bytes; // what inflated before the end, at most `limit`
};

// A gzip stream inflated up to `limit` bytes. Memory grows with what comes
// out, never to `limit` up front.
InflatedText inflateGzip(std::span<const std::uint8_t> file, std::size_t limit);
