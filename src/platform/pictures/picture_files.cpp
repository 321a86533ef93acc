#include "platform/pictures/picture_files.h"
#include "platform/large_buffer.h"
#include "platform/pictures/picture_readers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/stat.h>

namespace {

struct PictureDecoder {
    bool (*recognises)(std::span<const std::uint8_t>);
    PictureStatus (*decode)(std::span<const std::uint8_t>, PictureRaster&);
    // Judges the first bytes and the file's size before the rest is read;
    // nullptr for formats whose headers cannot refuse a large file cheaply.
    PictureStatus (*screen)(std::span<const std::uint8_t>, std::uint64_t) = nullptr;
};

// The bitmap reader is always first; the others join through
// registerPictureDecoders.
constexpr PictureDecoder BmpDecoder{looksLikeBmp, decodeBmp, screenBmp};
constexpr std::array<PictureDecoder, 4> RegisteredDecoders = {{
    {looksLikeJpeg, decodeJpeg},
    {looksLikePng, decodePng},
    {looksLikeTga, decodeTga, screenTga},
    {looksLikeTiff, decodeTiff},
}};
bool decodersRegistered = false;

// Files above this size are refused before reading: no picture within the
// pixel budget needs more, even stored uncompressed at 32 bits.
constexpr long long MaximumFileBytes = 1LL << 30;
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

// Reads `size` bytes in two steps: the head, which the chosen decoder's
// screen may refuse, then the rest.
PictureStatus readHeadThenRest(std::FILE* file, std::size_t size, LargeBuffer& bytes)
{
    try {
        bytes.resize(std::min(size, HeadBytes));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            return PictureStatus::unreadable;
        const PictureDecoder* decoder = decoderFor(bytes);
        if (decoder == nullptr)
            return PictureStatus::unknownFormat;
        if (decoder->screen != nullptr) {
            const PictureStatus screened = decoder->screen(bytes, size);
            if (screened != PictureStatus::loaded)
                return screened;
        }
        const std::size_t head = bytes.size();
        bytes.resize(size);
        return std::fread(bytes.data() + head, 1, size - head, file) == size - head ? PictureStatus::loaded
                                                                                    : PictureStatus::unreadable;
    } catch (const std::bad_alloc&) {
        return PictureStatus::unreadable;
    }
}

PictureStatus readWholeFile(const std::string& path, LargeBuffer& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return PictureStatus::unreadable;
    struct stat status {};
    PictureStatus result = PictureStatus::unreadable;
    if (fstat(fileno(file), &status) != 0)
        result = PictureStatus::unreadable;
    else if (!S_ISREG(status.st_mode))
        result = PictureStatus::notRegularFile;
    else if (status.st_size > MaximumFileBytes)
        result = PictureStatus::overBudget;
    else
        result = readHeadThenRest(file, static_cast<std::size_t>(status.st_size), bytes);
    std::fclose(file);
    return result;
}

} // namespace

void registerPictureDecoders() { decodersRegistered = true; }

PictureLoad loadPictureFromMemoryWithStatus(std::span<const std::uint8_t> file)
{
    const PictureDecoder* chosen = decoderFor(file);
    if (chosen == nullptr)
        return {FailedPicture, PictureStatus::unknownFormat};
    PictureRaster raster;
    const PictureStatus status = chosen->decode(file, raster);
    if (status != PictureStatus::loaded)
        return {FailedPicture, status};
    const PictureHandle picture = adoptPicture(std::move(raster));
    if (picture == NoPicture)
        return {FailedPicture, PictureStatus::damaged};
    return {picture, PictureStatus::loaded};
}

PictureLoad loadPictureFileWithStatus(const std::string& path)
{
    LargeBuffer bytes;
    const PictureStatus status = readWholeFile(path, bytes);
    if (status != PictureStatus::loaded)
        return {FailedPicture, status};
    return loadPictureFromMemoryWithStatus(bytes);
}

PictureHandle loadPictureFile(const std::string& path) { return loadPictureFileWithStatus(path).picture; }

PictureHandle loadPictureFromMemory(std::span<const std::uint8_t> file)
{
    return loadPictureFromMemoryWithStatus(file).picture;
}
