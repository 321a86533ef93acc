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
};

// PNG rows are not delivered one by one yet: the whole raster becomes the
// working original.
PictureStatus decodeWholePng(std::span<const std::uint8_t> file, WorkingOriginal& picture)
{
    PictureRaster raster;
    const PictureStatus status = decodePng(file, raster);
    if (status != PictureStatus::loaded)
        return status;
    return picture.adopt(std::move(raster)) ? PictureStatus::loaded : PictureStatus::damaged;
}

// The bitmap reader is always first; the others join through
// registerPictureDecoders.
constexpr PictureDecoder BmpDecoder{looksLikeBmp, decodeBmp, screenBmp};
constexpr std::array<PictureDecoder, 4> RegisteredDecoders = {{
    {looksLikeJpeg, decodeJpeg},
    {looksLikePng, decodeWholePng},
    {looksLikeTga, decodeTga, screenTga},
    {looksLikeTiff, decodeTiff},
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

} // namespace

void registerPictureDecoders() { decodersRegistered = true; }

PictureLoad loadPictureFromMemoryWithStatus(std::span<const std::uint8_t> file, AlphaUse alpha, std::int32_t edge)
{
    const PictureDecoder* chosen = decoderFor(file);
    if (chosen == nullptr)
        return {FailedPicture, PictureStatus::unknownFormat};
    WorkingOriginal working(alpha, edge);
    const PictureStatus status = chosen->decode(file, working);
    if (status != PictureStatus::loaded)
        return {FailedPicture, status};
    const PictureHandle picture = adoptPicture(working.finish());
    if (picture == NoPicture)
        return {FailedPicture, PictureStatus::damaged};
    return {picture, PictureStatus::loaded};
}

PictureLoad loadPictureFileWithStatus(const std::string& path, AlphaUse alpha)
{
    // The chosen decoder's screen sees the head and the file's size first,
    // so a header that rules the file out costs no more reading.
    PictureStatus screened = PictureStatus::loaded;
    const HeadCheck check{HeadBytes, [&screened](std::span<const std::uint8_t> head, std::uint64_t size) {
                              const PictureDecoder* decoder = decoderFor(head);
                              if (decoder == nullptr)
                                  screened = PictureStatus::unknownFormat;
                              else if (decoder->screen != nullptr)
                                  screened = decoder->screen(head, size);
                              return screened == PictureStatus::loaded;
                          }};
    const FileContents file = readRegularFile(path, MaximumFileBytes, check);
    if (file.failure == ReadFailure::refused)
        return {FailedPicture, screened};
    if (file.failure != ReadFailure::none)
        return {FailedPicture, statusOf(file.failure)};
    return loadPictureFromMemoryWithStatus(file.bytes, alpha);
}

PictureHandle loadPictureFile(const std::string& path, AlphaUse alpha)
{
    return loadPictureFileWithStatus(path, alpha).picture;
}

PictureHandle loadPictureFromMemory(std::span<const std::uint8_t> file, AlphaUse alpha, std::int32_t edge)
{
    return loadPictureFromMemoryWithStatus(file, alpha, edge).picture;
}
