#include "formats/picture_files.h"
#include "platform/file_reading.h"
#include "formats/picture_readers.h"

#include <algorithm>
#include <array>

namespace {

struct PictureDecoder {
    bool (*recognises)(std::span<const std::uint8_t>) = nullptr;
    PictureStatus (*decode)(std::span<const std::uint8_t>, WorkingOriginal&) = nullptr;
    // Judges the first bytes and the file's size before the rest is read;
    // nullptr for formats whose headers cannot refuse a large file cheaply.
    PictureStatus (*screen)(std::span<const std::uint8_t>, std::uint64_t) = nullptr;
    // Decodes straight from the opened file; nullptr for formats decoded
    // from the whole file in memory.
    PictureStatus (*decodeFile)(FileStream&, WorkingOriginal&) = nullptr;
};

// The bitmap reader is always first; the others join through
// registerPictureDecoders.
constexpr PictureDecoder BmpDecoder{looksLikeBmp, decodeBmp, screenBmp};
constexpr std::array<PictureDecoder, 5> RegisteredDecoders = {{
    {looksLikeJpeg, decodeJpeg, nullptr, decodeJpegFile},
    {looksLikePng, decodePng, nullptr, decodePngFile},
    {looksLikeTga, decodeTga, screenTga},
    {looksLikeTiff, decodeTiff, nullptr, decodeTiffFile},
    {looksLikeWebp, decodeWebp},
}};
bool decodersRegistered = false;

// Files above this size are refused before reading: no picture within the
// pixel budget needs more, even stored uncompressed at 32 bits.
constexpr std::uint64_t MaximumFileBytes = std::uint64_t{1} << 30;
// Enough for the recognition of every format and the longest bitmap or TGA
// header that decides whether the rest is worth reading.
constexpr std::size_t HeadBytes = 4096;

const PictureDecoder* decoderFor(std::span<const std::uint8_t> file)
{
    if (BmpDecoder.recognises(file))
        return &BmpDecoder;
    for (std::size_t i = 0; decodersRegistered && i < RegisteredDecoders.size(); ++i)
        if (RegisteredDecoders[i].recognises(file))
            return &RegisteredDecoders[i];
    return nullptr;
}

PictureStatus statusOf(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::notRegularFile:
        return PictureStatus::notRegularFile;
    case ReadFailure::tooLarge:
        return PictureStatus::overBudget;
    default:
        return PictureStatus::unreadable;
    }
}

// The decoded working original as a new picture, when the decoding ended well.
PictureLoad adopted(PictureStatus status, WorkingOriginal& working)
{
    if (status != PictureStatus::loaded)
        return {FailedPicture, status};
    const PictureHandle picture = adoptPicture(working.finish());
    if (picture == NoPicture)
        return {FailedPicture, PictureStatus::damaged};
    return {picture, PictureStatus::loaded, working.deliveredShape()};
}

} // namespace

void registerPictureDecoders() { decodersRegistered = true; }

PictureLoad loadPictureFromMemoryWithStatus(std::span<const std::uint8_t> file, AlphaUse alpha, std::int32_t edge)
{
    const PictureDecoder* chosen = decoderFor(file);
    if (chosen == nullptr)
        return {FailedPicture, PictureStatus::unknownFormat};
    WorkingOriginal working(alpha, edge);
    return adopted(chosen->decode(file, working), working);
}

PictureLoad loadPictureFileWithStatus(const std::string& path, AlphaUse alpha, ReducerThread thread)
{
    FileStream file = openRegularFile(path, MaximumFileBytes);
    // The chosen decoder's screen sees the head and the file's size first,
    // so a header that rules the file out costs no more reading.
    std::array<std::uint8_t, HeadBytes> headBytes{};
    const std::span<const std::uint8_t> head(headBytes.data(), file.readAt(0, headBytes));
    if (file.failure() != ReadFailure::none)
        return {FailedPicture, statusOf(file.failure())};
    const PictureDecoder* chosen = decoderFor(head);
    if (chosen == nullptr)
        return {FailedPicture, PictureStatus::unknownFormat};
    if (chosen->screen != nullptr)
        if (const PictureStatus screened = chosen->screen(head, file.size()); screened != PictureStatus::loaded)
            return {FailedPicture, screened};
    WorkingOriginal working(alpha, WorkingEdge, thread);
    if (chosen->decodeFile != nullptr) {
        const PictureStatus status = chosen->decodeFile(file, working);
        return adopted(file.failure() == ReadFailure::none ? status : statusOf(file.failure()), working);
    }
    const FileContents contents = readOpenedFile(file);
    if (contents.failure != ReadFailure::none)
        return {FailedPicture, statusOf(contents.failure)};
    return adopted(chosen->decode(contents.bytes, working), working);
}

PictureHandle loadPictureFile(const std::string& path, AlphaUse alpha)
{
    return loadPictureFileWithStatus(path, alpha).picture;
}

PictureHandle loadPictureFromMemory(std::span<const std::uint8_t> file, AlphaUse alpha, std::int32_t edge)
{
    return loadPictureFromMemoryWithStatus(file, alpha, edge).picture;
}
