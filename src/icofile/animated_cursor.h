#pragma once

#include "formats/ico_records.h"

#include <cstdint>
#include <span>
#include <vector>

// An animated cursor is a RIFF file of form ACON: an `anih` header, then
// optionally a `rate` chunk (one time per step) and a `seq ` chunk (the
// frame shown at each step), and a LIST of form `fram` holding one `icon`
// chunk per frame, each a whole cursor (or icon) file. Every chunk is an
// id, a little-endian length and that many bytes, padded to an even length.
// Times are in jiffies of 1/60 s.
// https://learn.microsoft.com/windows/win32/multimedia/resource-interchange-file-format-services

// ANIHEADER. With the icon flag set, the frames are icon resources and
// width, height, bit count and planes are not used.
struct AniHeader {
    std::uint32_t headerBytes = 0; // cbSize, always 36
    std::uint32_t frames = 0;
    std::uint32_t steps = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t planes = 0;
    std::uint32_t displayRate = 0; // each step's time without a `rate` chunk
    std::uint32_t flags = 0;
};
inline constexpr std::int32_t AniHeaderBytes = 36;
inline constexpr std::uint32_t AniFramesAreIcons = 1; // AF_ICON
inline constexpr std::uint32_t AniHasSequence = 2;    // AF_SEQUENCE

template <class Header>
constexpr auto fieldsOf(Header& header)
    requires std::is_same_v<std::remove_const_t<Header>, AniHeader>
{
    return std::tie(header.headerBytes, header.frames, header.steps, header.width, header.height, header.bitCount,
                    header.planes, header.displayRate, header.flags);
}
static_assert(recordBytes<AniHeader>() == AniHeaderBytes);

// Far beyond any cursor people draw (a few dozen frames), and small enough
// that a file claiming more is refused before anything is read for it.
inline constexpr std::uint32_t MaximumAniFrames = 1024;
inline constexpr std::uint32_t MaximumAniSteps = 4096;
// Images in all frames together: what extract writes of one file stays
// that of 16 full icons, however many entries a frame lets share one image.
inline constexpr std::size_t MaximumAniImages = 4096;

// Milliseconds to jiffies, rounded to the nearest, at least 1 (0 would
// stop the animation), and back.
std::uint32_t jiffiesFromMilliseconds(std::uint32_t milliseconds);
std::uint32_t millisecondsFromJiffies(std::uint32_t jiffies);

// One frame to write: a whole cursor file and how long it is shown.
struct AniFrame {
    std::vector<std::uint8_t> cursor;
    std::uint32_t jiffies = 0;
};

// The bytes of an animated cursor showing the frames in order, each once:
// as many steps as frames, no `seq ` chunk, a `rate` chunk only when the
// times differ. Empty when there are no frames or more than the maximum,
// a frame is empty, or a time is 0.
std::vector<std::uint8_t> encodeAnimatedCursor(std::span<const AniFrame> frames);

// Where one frame's cursor file lies in the animated cursor's bytes.
struct AniFrameBytes {
    std::uint32_t offset = 0;
    std::uint32_t byteCount = 0;
};

// One step of the animation: the frame shown and for how long.
struct AniStep {
    std::uint32_t frame = 0;
    std::uint32_t jiffies = 0;
};

enum class AniInspectError {
    none,
    notAnimatedCursor,  // no RIFF file of form ACON
    chunkOutsideParent, // a chunk's length reaches past its parent or the file
    repeatedChunk,      // a second header, rate, sequence or list of frames
    noHeader,
    badHeader,          // a header of another length, or without the icon flag
    tooManyFrames,      // beyond MaximumAniFrames
    tooManySteps,       // beyond MaximumAniSteps
    noFrames,           // no list of frames, or an empty one
    unexpectedChunk,    // something other than a frame in the list of frames
    frameCountWrong,    // the header counts other frames than the list holds
    stepsWrong,         // a rate or sequence of the wrong length, steps without a sequence other than the frames
    frameOutOfRange,    // the sequence names a frame the file lacks
    tooManyImages,      // beyond MaximumAniImages in all frames together
    frameDamaged,       // a frame is no readable icon or cursor file
};

struct AniInspection {
    AniInspectError error = AniInspectError::none;
    AniHeader header;
    bool hasRates = false;
    bool hasSequence = false;
    std::vector<AniFrameBytes> frames;
    std::vector<AniStep> steps;
};

// Reads the RIFF structure, checking every chunk against its parent and
// the file, never past the end of `bytes`. The frames' own bytes are left
// to the icon listing.
AniInspection inspectAnimatedCursor(std::span<const std::uint8_t> bytes);
