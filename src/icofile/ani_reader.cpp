#include "icofile/animated_cursor.h"

#include "formats/byte_reader.h"
#include "formats/picture_readers.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

bool idIs(std::span<const std::uint8_t> id, std::string_view name)
{
    return id.size() == 4 && std::equal(name.begin(), name.end(), id.begin());
}

// One chunk within its parent: its id and where its data lies in the file.
struct Chunk {
    std::span<const std::uint8_t> id;
    std::uint64_t start = 0;
    std::uint32_t length = 0;
};

// Walks the chunks of the bytes [start, end) of `file`, calling
// `visit(chunk)` for each, which may stop the walk with an error. A chunk
// whose length goes past `end` is an error; the pad byte of the last chunk
// may be missing, as many writers leave it out.
template <class Visit>
AniInspectError walkChunks(std::span<const std::uint8_t> file, std::uint64_t start, std::uint64_t end, Visit visit)
{
    ByteReader reader(file.first(static_cast<std::size_t>(end)));
    reader.seek(start);
    while (reader.remaining() > 0) {
        const std::span<const std::uint8_t> id = reader.take(4);
        const std::uint32_t length = reader.u32();
        const std::uint64_t dataStart = reader.position();
        if (!reader.ok() || !reader.skip(length))
            return AniInspectError::chunkOutsideParent;
        if (const AniInspectError error = visit(Chunk{id, dataStart, length}); error != AniInspectError::none)
            return error;
        if (length % 2 != 0 && reader.remaining() > 0)
            reader.skip(1);
    }
    return AniInspectError::none;
}

// The chunks of the list of frames: `icon` chunks and nothing else.
AniInspectError readFrames(std::span<const std::uint8_t> file, const Chunk& list, std::vector<AniFrameBytes>& frames)
{
    return walkChunks(file, list.start + 4, list.start + list.length, [&](const Chunk& chunk) {
        if (!idIs(chunk.id, "icon"))
            return AniInspectError::unexpectedChunk;
        if (frames.size() == MaximumAniFrames)
            return AniInspectError::tooManyFrames;
        frames.push_back({static_cast<std::uint32_t>(chunk.start), chunk.length});
        return AniInspectError::none;
    });
}

// A chunk of one 32-bit value per step.
std::vector<std::uint32_t> readValues(std::span<const std::uint8_t> file, const Chunk& chunk)
{
    ByteReader reader(file.subspan(static_cast<std::size_t>(chunk.start), chunk.length));
    std::vector<std::uint32_t> values(chunk.length / 4);
    for (std::uint32_t& value : values)
        value = reader.u32();
    return values;
}

AniInspection failed(AniInspectError error)
{
    AniInspection inspection;
    inspection.error = error;
    return inspection;
}

} // namespace

AniInspection inspectAnimatedCursor(std::span<const std::uint8_t> bytes)
{
    if (!looksLikeAnimatedCursor(bytes))
        return failed(AniInspectError::notAnimatedCursor);
    ByteReader riff(bytes);
    riff.skip(4);
    const std::uint64_t riffEnd = 8 + std::uint64_t{riff.u32()};
    if (riffEnd > bytes.size() || riffEnd < 12)
        return failed(AniInspectError::chunkOutsideParent);

    AniInspection inspection;
    std::optional<Chunk> header, rates, sequence, list;
    const auto once = [](std::optional<Chunk>& slot, const Chunk& chunk) {
        if (slot)
            return AniInspectError::repeatedChunk;
        slot = chunk;
        return AniInspectError::none;
    };
    const AniInspectError walked = walkChunks(bytes, 12, riffEnd, [&](const Chunk& chunk) {
        if (idIs(chunk.id, "anih"))
            return once(header, chunk);
        if (idIs(chunk.id, "rate"))
            return once(rates, chunk);
        if (idIs(chunk.id, "seq "))
            return once(sequence, chunk);
        // Lists of other forms (INFO: a title and an author) are skipped.
        if (idIs(chunk.id, "LIST") && chunk.length >= 4 &&
            idIs(bytes.subspan(static_cast<std::size_t>(chunk.start), 4), "fram"))
            return once(list, chunk);
        return AniInspectError::none;
    });
    if (walked != AniInspectError::none)
        return failed(walked);
    if (!header)
        return failed(AniInspectError::noHeader);
    ByteReader headerReader(bytes.subspan(static_cast<std::size_t>(header->start), header->length));
    inspection.header = readRecord<AniHeader>(headerReader);
    const AniHeader& fields = inspection.header;
    // Frames stored as raw bitmaps (no icon flag) are not written by any
    // tool people use, and Windows' own cursors never have them.
    if (header->length != AniHeaderBytes || fields.headerBytes != AniHeaderBytes || (fields.flags & AniFramesAreIcons) == 0)
        return failed(AniInspectError::badHeader);
    if (fields.frames > MaximumAniFrames)
        return failed(AniInspectError::tooManyFrames);
    if (fields.steps > MaximumAniSteps)
        return failed(AniInspectError::tooManySteps);
    if (!list)
        return failed(AniInspectError::noFrames);
    if (const AniInspectError error = readFrames(bytes, *list, inspection.frames); error != AniInspectError::none)
        return failed(error);
    if (inspection.frames.empty())
        return failed(AniInspectError::noFrames);
    if (inspection.frames.size() != fields.frames)
        return failed(AniInspectError::frameCountWrong);

    const std::uint64_t valueBytes = std::uint64_t{fields.steps} * 4;
    if (fields.steps == 0 || (rates && rates->length != valueBytes) || (sequence && sequence->length != valueBytes) ||
        (!sequence && fields.steps != fields.frames))
        return failed(AniInspectError::stepsWrong);
    inspection.hasRates = rates.has_value();
    inspection.hasSequence = sequence.has_value();
    const std::vector<std::uint32_t> times = rates ? readValues(bytes, *rates) : std::vector<std::uint32_t>(fields.steps, fields.displayRate);
    std::vector<std::uint32_t> shown(fields.steps);
    if (sequence)
        shown = readValues(bytes, *sequence);
    else
        for (std::uint32_t step = 0; step < fields.steps; ++step)
            shown[step] = step;
    for (std::uint32_t step = 0; step < fields.steps; ++step) {
        if (shown[step] >= fields.frames)
            return failed(AniInspectError::frameOutOfRange);
        inspection.steps.push_back({shown[step], times[step]});
    }
    return inspection;
}
