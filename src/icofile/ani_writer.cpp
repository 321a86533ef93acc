/*
 * Builds an animated cursor in one growing byte vector and converts frame times to and from
 * jiffies. A chunk's length is unknown until its data is written, so each chunk opens with a
 * placeholder that is patched on closing. Nested chunks must close innermost first, so that the
 * outer lengths cover them whole.
 */
#include "icofile/animated_cursor.h"

#include <algorithm>
#include <string_view>

namespace {

void appendId(std::vector<std::uint8_t>& out, std::string_view id) { out.insert(out.end(), id.begin(), id.end()); }

// Starts a chunk whose length is filled in by finishChunk; returns where
// the length goes.
std::size_t startChunk(std::vector<std::uint8_t>& out, std::string_view id)
{
    appendId(out, id);
    const std::size_t lengthAt = out.size();
    appendLong(out, 0);
    return lengthAt;
}

void finishChunk(std::vector<std::uint8_t>& out, std::size_t lengthAt)
{
    // The length leaves out its own four bytes: with lengthAt 100 and 5 data bytes, out.size() is
    // 109 and the result 5. The pad byte is added afterwards, so it counts only in the enclosing
    // chunks.
    const auto length = static_cast<std::uint32_t>(out.size() - lengthAt - 4);
    for (std::size_t i = 0; i < 4; ++i)
        out[lengthAt + i] = static_cast<std::uint8_t>(length >> (8 * i));
    if (length % 2 != 0)
        appendByte(out, 0);
}

} // namespace

std::uint32_t jiffiesFromMilliseconds(std::uint32_t milliseconds)
{
    // Adding 500 rounds to the nearest: 100 ms gives 6500 / 1000 = 6, while 8 ms gives 0 and is
    // raised to 1. The product is taken in 64 bits because long times would overflow 32.
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((std::uint64_t{milliseconds} * 60 + 500) / 1000));
}

std::uint32_t millisecondsFromJiffies(std::uint32_t jiffies)
{
    return static_cast<std::uint32_t>((std::uint64_t{jiffies} * 1000 + 30) / 60);
}

std::vector<std::uint8_t> encodeAnimatedCursor(std::span<const AniFrame> frames)
{
    if (frames.empty() || frames.size() > MaximumAniFrames)
        return {};
    if (std::any_of(frames.begin(), frames.end(), [](const AniFrame& frame) { return frame.cursor.empty() || frame.jiffies == 0; }))
        return {};
    const bool timesDiffer = std::any_of(frames.begin(), frames.end(),
                                         [&](const AniFrame& frame) { return frame.jiffies != frames.front().jiffies; });

    std::vector<std::uint8_t> out;
    const std::size_t riff = startChunk(out, "RIFF");
    appendId(out, "ACON");

    // The frames are icon resources, which carry their own sizes and
    // depths; Windows reads none of the header's, so they stay 0.
    AniHeader header;
    header.headerBytes = AniHeaderBytes;
    header.frames = static_cast<std::uint32_t>(frames.size());
    // With no sequence chunk the two counts must be equal, or inspectAnimatedCursor refuses the
    // file.
    header.steps = header.frames;
    header.displayRate = frames.front().jiffies;
    header.flags = AniFramesAreIcons;
    const std::size_t anih = startChunk(out, "anih");
    appendRecord(out, header);
    finishChunk(out, anih);

    if (timesDiffer) {
        const std::size_t rate = startChunk(out, "rate");
        for (const AniFrame& frame : frames)
            appendLong(out, frame.jiffies);
        finishChunk(out, rate);
    }

    const std::size_t list = startChunk(out, "LIST");
    // The form id belongs to the list's data, so it follows the length and is counted in it.
    appendId(out, "fram");
    for (const AniFrame& frame : frames) {
        const std::size_t icon = startChunk(out, "icon");
        out.insert(out.end(), frame.cursor.begin(), frame.cursor.end());
        finishChunk(out, icon);
    }
    finishChunk(out, list);
    finishChunk(out, riff);
    return out;
}
